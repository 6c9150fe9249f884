// A look as a user would have it: a Falcon online on the plan with its link
// dots, its property grid with a port in Filter mode opened, and the Art-Net
// filter dialog of that port. Runs only with TEMBRA_SCREENSHOT_HOLD set
// (seconds to keep each view up, for a screen capture); otherwise skipped.
#include "common/Canvas/Canvas.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/PropertyGridWithPool.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <iostream>

using FalconScreenshot = tbtest::UniverseShow;

TEST_F(FalconScreenshot, PlanGridAndFilterDialog)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the switch";
    const int ms = atoi(hold) * 1000;
    tbSettingsDialog::ms_ArtNetHex = false;
    for (int id = 0; id < 6; ++id)
        Add(tbUNIVERSE_ARTNET, id, wxString::Format(wxT("Truss %d"), id + 1))->SetPosition(false, -170 + 60 * id, -90);
    Add(tbUNIVERSE_SACN, 20, wxT("Foyer"))->SetPosition(false, 190, -90);

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Falcon"), wxPoint(0, 0), wxSize(1100, 900));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* plan = new tbFilterCanvas(frame, wxID_ANY, g_Pool, wxT("Plan View"), wxString());
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    row->Add(plan, 1, wxEXPAND);
    row->Add(grid, 1, wxEXPAND);
    frame->SetSizer(row);
    frame->Show();
    frame->Layout();

    auto* falcon = new tbRVTFalcon();
    falcon->m_Name.SetValue(wxT("Falcon FOH"));
    falcon->m_IpAddress.SetValue(wxT("10.0.0.40"));
    falcon->SetOwner(grid);
    falcon->SetPosition(false, 0, 10);
    g_Pool->Add(falcon, true);
    falcon->m_State = tbNETWORK_ITEM_ONLINE;
    const uint8_t links[8] = {1, 1, 0, 1, 0, 0, 1, 0};
    std::copy(links, links + 8, falcon->m_LinkStates);
    tbSwitchPortProperty& port = falcon->m_SwitchPorts[2];
    port.m_Mode = tbSWITCH_PORT_FILTER;
    port.m_ArtNetFilterEnabled = 1;
    port.m_Alias = wxT("Dimmer rack");
    port.m_ArtNetFilterList.Append(tbUniverse::FindInPool(1, tbUNIVERSE_ARTNET));
    port.m_ArtNetFilterList.Append(tbUniverse::FindInPool(4, tbUNIVERSE_ARTNET));
    falcon->m_SwitchPorts[5].m_Mode = tbSWITCH_PORT_LOOP;
    falcon->m_SwitchPorts[6].m_Mode = tbSWITCH_PORT_LOOP;
    plan->GetCanvas()->SetZoom(0, 0.2f);
    falcon->SetSelected(true, true);
    tbtest::PumpEvents(300);
    grid->ExpandAll();
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory() && (*it)->GetChildCount() > 0 && !(*it)->GetLabel().StartsWith(wxT("Port 3")))
            grid->Collapse(*it);
    plan->GetCanvas()->Refresh();
    tbtest::PumpEvents(300);
    std::cout << "SHOT plan and grid" << std::endl;
    tbtest::PumpEvents(ms);

    auto* dialog = new tbSwitchPortArtNetFilterDialog(frame, port.m_ArtNetFilterList, wxT("Art-Net Filter"));
    dialog->Move(760, 300);
    dialog->m_Universes->SetSelection(2);
    dialog->Show();
    tbtest::PumpEvents(300);
    std::cout << "SHOT filter dialog" << std::endl;
    tbtest::PumpEvents(ms);
    dialog->Destroy();
    falcon->SetSelected(false, true);
    g_Pool->Remove(falcon, true, false, true);
    // The grid listens to the pool and leaves it to its owner to let go.
    g_Pool->RemoveReference(grid);
    frame->Destroy();
    tbtest::PumpEvents();
}
