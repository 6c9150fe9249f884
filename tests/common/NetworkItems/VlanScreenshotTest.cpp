// A look as a user would have it: a Condor and an Albatross on the plan with
// their ports in VLAN colours, a Condor's port rows (one Trunk/Loop, one in
// a VLAN), a VLAN list, then the Add VLAN and Add Network Item wizards and
// the Art-Net filter dialog. Runs only with TEMBRA_SCREENSHOT_HOLD set
// (seconds to keep each view up; "SHOT <name>" marks each view on standard
// output); otherwise skipped.
#include "../PlanRender.h"
#include "Library/Dialogs/WizardPages.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/Dialogs/FilterList.h"
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItemWizard.h"
#include "common/NetworkItems/VLAN.h"
#include "common/NetworkItems/VLANWizard.h"
#include "common/PropertyGridWithPool.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <iostream>

using VlanScreenshot = tbtest::UniverseShow;

TEST_F(VlanScreenshot, PlanRowsListWizardsAndFilter)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the switches, VLANs and wizards";
    // Seconds become milliseconds. A value atoi cannot read gives 0, leaving each view up only for
    // the short settling pump.
    const int ms = atoi(hold) * 1000;

    // Makes a VLAN that is not yet in the pool. It is linked and added only after the switches are
    // in.
    auto vlan = [](int id, const wxChar* name, const wxColour& colour) {
        auto* v = new tbVLAN();
        v->m_Vlan.SetValue((uint32_t)id);
        v->m_Name.SetValue(name);
        v->m_Colour.SetColour(colour);
        return v;
    };
    tbVLAN* vlans[] = {vlan(10, wxT("Lighting"), wxColour(40, 120, 220)), vlan(20, wxT("Video"), wxColour(230, 160, 30)),
                       vlan(30, wxT("Audio"), wxColour(150, 60, 200))};
    auto* condor = new tbRVTCondor();
    condor->m_Name.SetValue(wxT("FOH Condor"));
    auto* albatross = new tbRVTAlbatross();
    albatross->m_Name.SetValue(wxT("Stage Albatross"));
    std::vector<tbSwitchGBPortProperty*> ports;
    tbSwitchGBPortProperty::ForEachPort(albatross, [&](tbSwitchGBPortProperty& p) { ports.push_back(&p); });
    // Ports cycle through VLANs 10, 20 and 30 in turn, so all three colours show on each switch.
    for (size_t i = 0; i < ports.size(); ++i)
        ports[i]->m_Vlan = 10 * (int)(1 + i % 3);
    for (int i = 0; i < 8; ++i)
        condor->m_SwitchPorts[i].m_Vlan = 10 * (1 + i % 3);
    // Ports 0 and 7 are Trunk ports, each naming the other as its loop partner.
    condor->m_SwitchPorts[0].m_Mode = tbGBPORT_TRUNK;
    condor->m_SwitchPorts[0].m_LoopPartner = 7;
    condor->m_SwitchPorts[7].m_Mode = tbGBPORT_TRUNK;
    condor->m_SwitchPorts[7].m_LoopPartner = 0;
    condor->m_SwitchPorts[2].m_Alias = wxT("desk");
    condor->m_SwitchPorts[4].m_Mode = tbGBPORT_FILTER_MODE;
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 4, wxT("Truss"));
    // Floor is in the pool but not in port 4's filter.
    Add(tbUNIVERSE_ARTNET, 5, wxT("Floor"));
    condor->m_SwitchPorts[4].AddFilterUniverse(u);
    g_Pool->Add(condor, true);
    g_Pool->Add(albatross, true);
    for (tbVLAN* v : vlans)
    {
        // Links the ports that already carry the VLAN's number before the VLAN enters the pool.
        v->UpdateSwitchPorts();
        g_Pool->Add(v, true);
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Switches and VLANs"), wxPoint(0, 0), wxSize(1500, 980));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    for (tbNetworkItem* item : {(tbNetworkItem*)condor, (tbNetworkItem*)albatross})
    {
        // Each switch is drawn at 0.2 scale on a dark background, under its name.
        wxImage image = tbtest::RenderOnPlan(*item, 0.2f, wxColour(30, 30, 30));
        left->Add(new wxStaticText(frame, wxID_ANY, item->GetName()), 0, wxALL, 4);
        left->Add(new wxStaticBitmap(frame, wxID_ANY, wxBitmap(image)), 0, wxALL, 4);
    }
    auto* panel = new tbTabPanel(frame, wxID_ANY, wxT("0"));
    tbVLAN templ;
    // The list shows objects whose GenericDescription is VLAN. Its columns come from a template
    // VLAN that never enters the pool.
    auto* list = new tbFilterList(panel, wxID_ANY, g_Pool, wxT("VLANs"), wxT("GenericDescription==VLAN"));
    panel->InsertTab(list, wxString(), -1);
    list->SetColumnsFromObject(&templ);
    list->Refresh();
    left->Add(panel, 1, wxEXPAND | wxALL, 4);
    top->Add(left, 1, wxEXPAND);
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    top->Add(grid, 1, wxEXPAND);
    frame->SetSizer(top);
    frame->Show();
    // Selecting the Condor with the grid as owner puts its rows in the grid. The pump lets them
    // fill before ExpandAll.
    condor->SetOwner(grid);
    condor->SetSelected(true, true);
    tbtest::PumpEvents(300);
    grid->ExpandAll();
    // Collapses every parent row except those labelled Port 1 and Port 3, so only those two ports
    // show their rows.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (!(*it)->IsCategory() && (*it)->GetChildCount() > 0 && !(*it)->GetLabel().StartsWith(wxT("Port 1")) &&
            !(*it)->GetLabel().StartsWith(wxT("Port 3")))
            grid->Collapse(*it);
    frame->Layout();
    tbtest::PumpEvents(300);
    // The marker is printed after the view has settled, then the view is held for the requested
    // time.
    std::cout << "SHOT plan-rows-list" << std::endl;
    tbtest::PumpEvents(ms);

    // The Add VLAN wizard, on its ID page.
    auto* vw = new tbVLANWizard(frame);
    pqWizardPage* first = vw->CreatePage(6000, nullptr);
    vw->GetPageAreaSizer()->Add(first);
    vw->ShowPage(first);
    vw->Move(300, 200);
    vw->Show();
    tbtest::PumpEvents(300);
    std::cout << "SHOT vlan-wizard" << std::endl;
    tbtest::PumpEvents(ms);
    vw->Destroy();

    // The Add Network Item wizard, on its model page.
    auto* nw = new tbNetworkItemWizard(frame, false);
    first = nw->CreatePage(6000, nullptr);
    nw->GetPageAreaSizer()->Add(first);
    nw->ShowPage(first);
    nw->Move(300, 200);
    nw->Show();
    tbtest::PumpEvents(300);
    std::cout << "SHOT item-wizard" << std::endl;
    tbtest::PumpEvents(ms);
    nw->Destroy();

    // The dialog is given port 4's filter list, which holds Truss.
    auto* dialog = new tbSwitchPortArtNetFilterDialog(frame, condor->m_SwitchPorts[4].m_ArtNetFilter, _("Art-Net Filter"));
    dialog->Move(300, 200);
    dialog->Show();
    tbtest::PumpEvents(300);
    std::cout << "SHOT filter-dialog" << std::endl;
    tbtest::PumpEvents(ms);
    dialog->Destroy();

    condor->SetSelected(false, true);
    g_Pool->Clear(true, true);
    // The list and the grid listen to the pool; they go with the frame.
    g_Pool->RemoveAllReferences();
    g_Pool->AddReference(g_UniverseList);
    g_Pool->AddReference(g_NetworkItemList);
    frame->Destroy();
    tbtest::PumpEvents(100);
}
