#pragma once
// A patched fixture.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "common/CustomProperties/MultiPatchProperty.h"

#include <vector>

extern bool g_HighlightOn;
class tbNetworkItem;
class tbUniverse;

class tbFixture : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbFixture);

public:
    tbFixture();
    // A fixture that goes takes its partner link with it.
    ~tbFixture() override;
    static void HighlightSelected() { g_HighlightOn = true; }
    static void UnhighlightSelected() { g_HighlightOn = false; }
    void CheckRdmLink(pqObjectWithPropertiesPool& rdmDevices) { (void)rdmDevices; }
    // Forgets a universe that is being deleted: its patch parts lose it.
    void RemoveUniverse(tbUniverse* universe)
    {
        for (auto& part : m_Patch.m_Parts)
            if (part.universe == universe)
                part.universe = nullptr;
    }

    // Drops this side of the partner link with a network item.
    void UnlinkPartner() { m_PartnerItem = nullptr; }

    // The network item that is also this fixture (set by its LinkPartner).
    tbNetworkItem* m_PartnerItem = nullptr;
    pqCategoryProperty m_Generic;
    pqUIntProperty m_ID;  // "GenericID": connections key fixtures by it
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    tbMultiPatchProperty m_Patch;
};
