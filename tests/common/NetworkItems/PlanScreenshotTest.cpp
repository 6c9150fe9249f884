// A look as a user would have it: universes and network items drawn at each
// zoom tier of the plan, beside the universe and network item lists with
// their state icons. Runs only with TEMBRA_SCREENSHOT_HOLD set (seconds to
// keep the window up, for a screen capture); otherwise skipped.
#include "Library/Object/Pool.h"
#include "common/Dialogs/FilterList.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/SingleTypeList.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/Universe.h"
#include "../PlanRender.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdlib>

TEST(PlanScreenshot, TiersAndLists)
{
    // The value is read as a number of seconds. Half of it is spent on each tab below.
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the drawings";
    g_Pool = new pqPool();
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);

    const uint32_t states[] = {tbNETWORK_ITEM_LOADED, tbNETWORK_ITEM_ONLINE, tbNETWORK_ITEM_DUPLICATE,
                               tbNETWORK_ITEM_LOST};
    const char* names[] = {"Loaded node", "olad peer", "Two senders here", "Gone away node"};
    std::vector<tbNetworkItem*> items;
    for (int i = 0; i < 4; ++i)
    {
        auto* item = new tbNetworkItem();
        item->m_State = states[i];
        item->m_Name.SetValue(wxString::FromUTF8(names[i]));
        item->m_IpAddress.SetValue(wxString::Format(wxT("10.213.7.%d"), i + 2));
        item->m_Colour.SetColour(wxColour(60, 90, 140));
        g_Pool->Add(item, true);
        items.push_back(item);
    }
    std::vector<tbUniverse*> universes;
    for (int i = 0; i < 4; ++i)
    {
        auto* u = new tbUniverse();
        u->m_Id.SetValue((uint32_t)(i + 1));
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)tbUNIVERSE_ARTNET));
        u->m_Name.SetValue(wxString::Format(wxT("Stage universe %d"), i + 1));
        u->m_Colour.SetColour(wxColour(110, 40, 40));
        // Each universe gets a different state, from 0 to 3.
        u->SetState((uint32_t)i);
        g_Pool->Add(u, true);
        universes.push_back(u);
    }
    // The second universe receives: the close view shows its bars.
    {
        // An ArtDmx packet: the "Art-Net" ID, OpCode 0x5000 (low byte first), protocol version 14,
        // sequence 1, physical 0, SubUni 2, Net 0, and length 0x0200 (512). Channel c carries c*7
        // mod 256, so channel 40 carries 24.
        std::vector<uint8_t> packet = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0x00, 0x0E, 1, 0, 2, 0, 0x02, 0x00};
        for (int c = 0; c < 512; ++c)
            packet.push_back((uint8_t)((c * 7) % 256));
        universes[1]->SelectSender(0x0AD50702, nullptr);
        universes[1]->OnArtDmx(packet.data(), (uint32_t)packet.size(), 0x0AD50702);
        // The timer tick runs first, and then channel 100 is set directly to 200.
        universes[1]->OnTimer(1000);
        universes[1]->SetChannel(100, 200);
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Plan tiers and lists"), wxPoint(0, 0), wxSize(1600, 1000));
    auto* top = new wxBoxSizer(wxVERTICAL);
    // In the first row, zooms 0.2 and 0.08 draw item 1 (online), zoom 1.0 draws item 3 (lost), and
    // zoom 5.0 draws item 2 (duplicate). The second row always draws the universe that receives.
    const float tiers[] = {5.0f, 1.0f, 0.2f, 0.08f};
    for (int row = 0; row < 2; ++row)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (float zoom : tiers)
        {
            auto* cell = new wxBoxSizer(wxVERTICAL);
            cell->Add(new wxStaticText(frame, wxID_ANY, wxString::Format(wxT("zoom %.2f"), zoom)));
            pqCanvasObjectWithProperties* o = row == 0 ? (pqCanvasObjectWithProperties*)items[zoom < 1 ? 1 : (zoom < 5 ? 3 : 2)]
                                                       : (pqCanvasObjectWithProperties*)universes[1];
            wxImage image = tbtest::RenderOnPlan(*o, zoom, wxColour(30, 30, 30));
            // Images wider than 330 are squeezed to 330 by 330, without keeping their shape.
            // Smaller ones are grown to at least 60 in each direction.
            if (image.GetWidth() > 330)
                image.Rescale(330, 330, wxIMAGE_QUALITY_HIGH);
            else
                image.Rescale(std::max(image.GetWidth(), 60), std::max(image.GetHeight(), 60));
            cell->Add(new wxStaticBitmap(frame, wxID_ANY, wxBitmap(image)));
            line->Add(cell, 0, wxALL, 6);
        }
        top->Add(line);
    }
    auto* panel = new tbTabPanel(frame, wxID_ANY, wxT("0"));
    // These templates live on the stack and are never added to the pool. They give the lists their
    // columns and the class name for the state icons.
    tbUniverse universeTemplate;
    tbNetworkItem itemTemplate;
    struct
    {
        const wxChar* name;
        const wxChar* filter;
        pqObjectWithProperties* templ;
    } lists[] = {{wxT("Universes"), wxT("GenericDescription==Universe"), &universeTemplate},
                 {wxT("Network Items"), wxT("GenericDescription==Network Item"), &itemTemplate}};
    for (auto& l : lists)
    {
        auto* list = new tbFilterList(panel, wxID_ANY, g_Pool, l.name, l.filter);
        panel->InsertTab(list, wxString(), -1);
        list->SetColumnsFromObject(l.templ);
        AddListStateIcons(list, l.templ->GetClassInfo()->GetClassName());
        list->Refresh();
    }
    top->Add(panel, 1, wxEXPAND | wxALL, 6);
    frame->SetSizer(top);
    frame->Show();
    frame->Layout();
    // The network items first, then the universes.
    tbtest::PumpEvents(atoi(hold) * 500);
    panel->SetSelection(0);
    tbtest::PumpEvents(atoi(hold) * 500);

    // The window is destroyed and its events pumped before the pool it lists is cleared.
    frame->Destroy();
    tbtest::PumpEvents();
    g_Pool->Clear(true, true);
    // The pool's references to the lists are removed before the lists are deleted, and the pool is
    // deleted last.
    g_Pool->RemoveReference(g_UniverseList);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_UniverseList;
    delete g_NetworkItemList;
    g_UniverseList = nullptr;
    g_NetworkItemList = nullptr;
    delete g_Pool;
    g_Pool = nullptr;
}
