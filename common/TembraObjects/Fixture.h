#pragma once
// A patched fixture.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/StandIns/pqCanvasObjectWithProperties.h"

#include <vector>

extern bool g_HighlightOn;

class tbFixture : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbFixture);

public:
    tbFixture();
    static void HighlightSelected() { g_HighlightOn = true; }
    static void UnhighlightSelected() { g_HighlightOn = false; }
    void CheckRdmLink(pqObjectWithPropertiesPool& rdmDevices) { (void)rdmDevices; }

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
};
