#pragma once
// A patched fixture.
#include "common/StandIns/pqCanvasObjectWithProperties.h"

#include <vector>

extern bool g_HighlightOn;

class tbFixture : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbFixture);

public:
    tbFixture();
    static void HighlightSelected() { g_HighlightOn = true; }
    void CheckRdmLink(const std::vector<pqObjectWithProperties*>& rdmDevices) { (void)rdmDevices; }
};
