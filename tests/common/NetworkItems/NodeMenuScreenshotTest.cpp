// A look as a user would have it: an online node's context menu with its
// "View Output" submenu open, the firmware check's list filled from a local
// server, and a replaced node in the property grid. Runs only with
// TEMBRA_SCREENSHOT_HOLD set (seconds to keep each view up, for a screen
// capture); otherwise skipped.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/PropertyGridWithPool.h"
#include "common/NetworkItems/NetworkItemWizard.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <iostream>
#include <memory>

using namespace tbtest;

namespace
{
class ShotNode : public tbRVTNode
{
public:
    ShotNode()
    {
        for (int i = 0; i < 4; ++i)
        {
            m_Ports[i].Init(this, wxString::Format(wxT("Port %d"), i + 1));
            AddProperty(&m_Ports[i]);
            m_Ports[i].m_TakeOverAllowed = i != 0;  // port 1 cannot take over
        }
        BuildPortArray();
    }
    ~ShotNode() override
    {
        for (auto& p : m_Ports)
            RemoveProperty(&p);
    }
    tbOutputPortProperty m_Ports[4];
};
}  // namespace

TEST(NodeMenuScreenshot, MenuFirmwareListAndReplacement)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the node menu, the firmware list and a replacement";
    ASSERT_TRUE(EnterPrivateNetwork());
    const int ms = atoi(hold) * 1000;
    // The grid listens to the pool: the pool goes first.
    auto owned = std::make_unique<pqPool>();
    pqPool& pool = *owned;
    g_Pool = &pool;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Node"), wxPoint(20, 20), wxSize(520, 700));
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    PumpEvents(200);

    auto* node = new ShotNode();
    node->m_ItemType.SetValue(wxT("RVT Tembra Robin"));
    node->m_Name.SetValue(wxT("Stage left"));
    node->m_Id.SetValue(12);
    node->m_SoftwareVersion.SetValue(wxT("2.07"));
    node->m_State = tbNETWORK_ITEM_ONLINE;
    pool.Add(node, true);
    node->SetSelected(true, true);

    // The menu, with the submenu opened by the keyboard; Escape closes both.
    wxMenu menu;
    node->AppendContextMenu(&menu);
    wxTimer keys;
    int step = 0;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator sim;
        if (step == 0)
        {
            for (int i = 0; i < 8; ++i)
                sim.Char(WXK_DOWN);
            sim.Char(WXK_RIGHT);
            std::cout << "SHOT menu" << std::endl;
            keys.StartOnce(ms);
        }
        else
        {
            sim.Char(WXK_ESCAPE);
            sim.Char(WXK_ESCAPE);
            keys.StartOnce(300);
        }
        ++step;
    });
    keys.StartOnce(500);
    frame->PopupMenu(&menu, 40, 40);
    keys.Stop();

    // The firmware list from a local server, shown for a while.
    TempDir served;
    {
        wxMemoryOutputStream memory;
        {
            wxZipOutputStream zip(memory);
            zip.PutNextEntry(wxT("robin_2.10.dfu"));
            zip.Write("image", 5);
            zip.Close();
        }
        std::string bytes(memory.GetSize(), '\0');
        memory.CopyTo(&bytes[0], bytes.size());
        WriteFile(served.File(wxT("firmware.zip")), bytes);
    }
    PythonHttpServer server(std::string(served.Path().utf8_str()), 18037);
    ASSERT_TRUE(server.IsRunning());
    tbPreferences::ms_FirmwareArchiveUrl = wxString::FromUTF8(server.Url("firmware.zip"));
    {
        ModalRecorder modal;
        modal.OnDialog([&](wxDialog* d) {
            if (d->GetTitle() == wxT("Nodes that can be updated"))
            {
                d->Move(560, 40);
                d->Show();
                PumpEvents(300);
                std::cout << "SHOT firmware" << std::endl;
                PumpEvents(ms);
                d->Hide();
                return (int)wxID_OK;
            }
            auto* wizard = dynamic_cast<tbNetworkItemWizard*>(d);
            if (wizard)
                wizard->SelectModel(wxT("TPW Valta Curlew"));
            return (int)wxID_OK;
        });
        EXPECT_TRUE(tbRVTNode::UpdateFirmware(pool.GetList()));
        tbPreferences::ms_FirmwareArchiveUrl.clear();

        // The replacement: the new node stands in the grid with the old name.
        node->ReplaceNode(frame);
        PumpEvents(300);
        ASSERT_EQ(pool.GetList().GetCount(), 1u);
        auto* item = dynamic_cast<tbNetworkItem*>(pool.GetList().GetFirst()->GetData());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_ItemType.GetValue(), wxT("TPW Valta Curlew"));
        item->SetOwner(grid);
        item->SetSelected(true, true);
        PumpEvents(300);
        std::cout << "SHOT replaced" << std::endl;
        PumpEvents(ms);
    }
    for (wxWindow* w : wxTopLevelWindows)
        if (w != frame)
            w->Destroy();
    pool.Clear(true, true);
    owned.reset();
    g_Pool = nullptr;
    frame->Destroy();
    PumpEvents(100);
}
