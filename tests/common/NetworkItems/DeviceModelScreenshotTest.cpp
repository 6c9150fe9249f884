// A look as a user would have it: the property grid of a Kestrel, a Quensa
// Crane (a port set to Korvalink), a Harrier (a port set to Serial LED) and
// a Gannet, then the program-node question. Runs only with
// TEMBRA_SCREENSHOT_HOLD set (seconds to keep each view up, for a screen
// capture); otherwise skipped.
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/ProgramNodeDialog.h"
#include "common/PropertyGridWithPool.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <iostream>

using DeviceModelScreenshot = tbtest::UniverseShow;

TEST_F(DeviceModelScreenshot, GridsAndQuestion)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the grids and the question";
    const int ms = atoi(hold) * 1000;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Device models"), wxPoint(0, 0), wxSize(560, 980));
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();

    struct View
    {
        const char* shot;
        tbRVTNode* node;
        const wxChar* port1;  // a compact text for the first port, or none
        const wxChar* expand;  // the label of a port row to open, or none
    } views[] = {
        {"kestrel", new tbRVTKestrel(), wxT("o,s1"), nullptr},
        {"crane", new tbQuensaCrane(), wxT("v,5"), wxT("Port 1")},
        {"harrier", new tbRVTHarrier(), wxT("s,s3"), wxT("Port 1")},
        {"gannet", new tbRVTGannet(), nullptr, nullptr},
    };
    for (View& v : views)
    {
        v.node->SetOwner(grid);
        v.node->m_Name.SetValue(wxString::FromUTF8(v.shot));
        if (v.port1)
            if (auto* bidi = dynamic_cast<tbBidirectionalPortProperty*>(v.node->m_PortList[0]))
                bidi->FromPortString(v.port1);
        if (auto* kestrel = dynamic_cast<tbRVTKestrel*>(v.node))
            kestrel->m_Inputs[0].FromPortString(wxT("s2"));
        g_Pool->Add(v.node, true);
        v.node->SetSelected(true, true);
        tbtest::PumpEvents(200);
        // Categories open, port rows closed but the one to look into.
        grid->ExpandAll();
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            if (!(*it)->IsCategory() && (*it)->GetChildCount() > 0 &&
                !(v.expand && (*it)->GetLabel().StartsWith(v.expand)))
                grid->Collapse(*it);
        tbtest::PumpEvents(200);
        std::cout << "SHOT " << v.shot << std::endl;
        tbtest::PumpEvents(ms);
        v.node->SetSelected(false, true);
    }

    auto* question = new tbProgramNodeDialog(frame, 1, wxT("Inequalities Detected for 'kestrel' (ID: 12)"),
                                             wxT("To (re)program the network node press [Program]\nTo read the "
                                                 "current configuration press [Read]\nOtherwise press [Dismiss]"));
    question->Move(600, 120);
    question->Show();
    tbtest::PumpEvents(200);
    std::cout << "SHOT question" << std::endl;
    tbtest::PumpEvents(ms);
    question->Destroy();
    for (View& v : views)
        g_Pool->Remove(v.node, true, false, true);
    g_Pool->RemoveAllReferences();
    frame->Destroy();
    tbtest::PumpEvents();
}
