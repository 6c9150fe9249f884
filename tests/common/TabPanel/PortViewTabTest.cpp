// Tabs that view a port of a native node: copied, dragged, saved in a layout
// and opened again, they follow the same node and port or are not made, and
// no view adds a universe to the show; when the node goes, its view's tab
// closes the way "Close active tab" does.
#include "common/Canvas/UniverseCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "support/TwoOutputNode.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <functional>

using namespace tbtest;

namespace
{
class PortViewTab : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        // g_DragTabInfo is global; clearing it here and in TearDown keeps a description stored by
        // one test out of the next.
        g_DragTabInfo = tbTabInfo();
        m_Frame->SetClientSize(900, 500);
        m_Panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
        m_Panel->SetSize(900, 500);
        m_Frame->Show();
        m_Node = AddNode(Ip(10, 0, 0, 5), wxT("Falcon"));
    }
    void TearDown() override
    {
        g_DragTabInfo = tbTabInfo();
        m_Panel->Destroy();
        PumpEvents();
        UniverseShow::TearDown();
    }
    TwoOutputNode* AddNode(uint32_t address, const wxString& name)
    {
        auto* node = new TwoOutputNode(3);
        node->m_Name.SetValue(name);
        node->SetIpAddress(address);
        // The node goes into g_Pool, the same pool that Universes() counts from.
        g_Pool->Add(node, true, false);
        return node;
    }
    // A tab of a list, named.
    void AddList(const wxString& name)
    {
        tbTabInfo list;
        list.Type = wxT("tbFilterList");
        list.Name = name;
        list.Filter = wxT("GenericDescription==Universe");
        ASSERT_TRUE(m_Panel->AddTab(&list, -1));
    }
    tbUniverseCanvas* AddPortView(int portIndex)
    {
        // The title counts ports from one, so index 1 gives "View Falcon, Port 2", as the tests
        // expect.
        auto* view = tbUniverseCanvas::MakePortView(m_Panel, wxString::Format(wxT("View Falcon, Port %d"), portIndex + 1),
                                                    m_Node, portIndex);
        m_Panel->InsertTab(view, wxString(), -1);
        return view;
    }
    // Tests compare this count before and after an action to show that no view added a universe.
    size_t Universes() const
    {
        pqObjectWithPropertiesPool universes;
        g_Pool->GetFiltered(&universes, wxT("GenericDescription==Universe"));
        return universes.GetCount();
    }
    std::vector<wxString> Names() const
    {
        std::vector<wxString> names;
        // i + 1 leaves out the last page, which is the new-tab page.
        for (size_t i = 0; i + 1 < m_Panel->GetPageCount(); ++i)
            names.push_back(m_Panel->GetPage(i)->GetName());
        return names;
    }
    void Update()
    {
        // Calls OnUpdateUI directly with a notebook-ID event; the tests rely on this step to place
        // a pending copy and to close the tab of a removed node.
        wxUpdateUIEvent event(tbTabPanel::ID_NOTEBOOK);
        m_Panel->OnUpdateUI(event);
    }

    tbTabPanel* m_Panel = nullptr;
    TwoOutputNode* m_Node = nullptr;
};

// The description through a layout's "TabInfo" element, as a saved and
// reopened show carries it.
tbTabInfo ThroughXml(const tbTabInfo& tab)
{
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("TabInfo"));
    tbTabPanel::SaveTabInfoXml(tab, &element);
    tbTabInfo back;
    tbTabPanel::LoadTabInfoXml(back, &element);
    return back;
}
}  // namespace

// Every way of describing the port view must give a new tab on the same node, port, title and mode
// without adding a universe; the new-tab page route is checked last.
TEST_F(PortViewTab, CopiedDraggedOrReopenedItFollowsItsNodeAndPort)
{
    // Two views of port index 1; the second is the one copied, so a view of that port remains
    // after each copy closes.
    AddPortView(1);
    tbUniverseCanvas* original = AddPortView(1);
    original->SetMode(2);
    const size_t universes = Universes();
    const struct
    {
        const char* what;
        std::function<tbTabInfo()> describe;
    } ways[] = {
        {"copied (the tab menu and a drag store the selected tab)",
         [this] {
             m_Panel->StoreSelectedTabInfo();
             return tbTabInfo(g_DragTabInfo);
         }},
        {"saved in a layout and read again",
         [this, original] {
             tbTabInfo stored;
             m_Panel->StoreTabInfo(m_Panel->FindPage(original), &stored);
             return ThroughXml(stored);
         }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.what);
        // The original is selected again each round, since the copy path stores whichever tab is
        // selected.
        m_Panel->SetSelection((size_t)m_Panel->FindPage(original));
        tbTabInfo description = way.describe();
        ASSERT_TRUE(m_Panel->AddTab(&description, -1));
        // The last page is the new-tab page, so the newest tab sits just before it.
        auto* copy = dynamic_cast<tbUniverseCanvas*>(m_Panel->GetPage(m_Panel->GetPageCount() - 2));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, original);
        EXPECT_TRUE(copy->IsPortMode());
        EXPECT_EQ(copy->GetNode(), m_Node);
        EXPECT_EQ(copy->GetPortIndex(), 1);
        EXPECT_EQ(copy->GetUniverse(), m_Node->GetPortMonitorUniverse(1));
        EXPECT_EQ(copy->GetName(), wxT("View Falcon, Port 2"));
        EXPECT_EQ(copy->GetMode(), 2);
        EXPECT_EQ(Universes(), universes) << "no universe added to the show";
        // The copy asks for the port's status while it lives.
        m_Panel->CloseTab(copy);
        // The other two views of port 1 still live, so the status request stays after the copy
        // closes.
        EXPECT_TRUE(m_Node->HasPortStatusRequest(1));
    }

    // Through the new-tab page ("Create copy", then "To here").
    m_Panel->SetSelection((size_t)m_Panel->FindPage(original));
    // "Create copy" stores the tab; ChangeSelection moves to the new-tab page, and Update places
    // the copy there without any modal dialog.
    m_Panel->ExecuteTabCommand(tbTabPanel::ID_CREATE_COPY);
    m_Panel->ChangeSelection(m_Panel->GetPageCount() - 1);
    ModalRecorder modal;
    Update();
    EXPECT_EQ(modal.Count(), 0u);
    auto* placed = dynamic_cast<tbUniverseCanvas*>(m_Panel->GetPage(m_Panel->GetPageCount() - 2));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetNode(), m_Node);
    EXPECT_EQ(placed->GetPortIndex(), 1);
    EXPECT_EQ(Universes(), universes);
}

// Descriptions that name a missing port, an unknown address or only a universe number are refused,
// and no page or universe is added; after the node is removed, this still holds when another item
// takes its address.
TEST_F(PortViewTab, WithoutItsNodeOrPortNoTabIsMadeAndNoUniverseAdded)
{
    tbUniverseCanvas* view = AddPortView(1);
    m_Panel->SetSelection((size_t)m_Panel->FindPage(view));
    m_Panel->StoreSelectedTabInfo();
    const tbTabInfo copied = g_DragTabInfo;
    tbTabInfo saved;
    m_Panel->StoreTabInfo(m_Panel->FindPage(view), &saved);
    // PortNumber is stored from one, so port index 1 is saved as 2, beside the node's address.
    EXPECT_EQ(saved.PortNumber, 2);
    EXPECT_EQ(saved.NodeAddress, Ip(10, 0, 0, 5));
    const size_t universes = Universes();
    const size_t pages = m_Panel->GetPageCount();

    struct Case
    {
        const char* what;
        std::function<tbTabInfo()> describe;
    };
    const Case cases[] = {
        {"a port the node does not have",
         [&] {
             tbTabInfo d = copied;
             d.PortNumber = 3;
             return d;
         }},
        {"an address no node of the show has",
         [&] {
             // This case passes through the XML element first, so the changed address is tried on
             // a reopened description.
             tbTabInfo d = ThroughXml(saved);
             d.NodeAddress = Ip(10, 0, 0, 6);
             return d;
         }},
        {"a port view of an older file: the monitor universe's number alone",
         [&] {
             tbTabInfo d = saved;
             d.NodeAddress = 0;
             d.PortNumber = 0;
             return d;
         }},
    };
    for (const Case& c : cases)
    {
        tbTabInfo d = c.describe();
        EXPECT_FALSE(m_Panel->AddTab(&d, -1)) << c.what;
        EXPECT_EQ(m_Panel->GetPageCount(), pages) << c.what;
        EXPECT_EQ(Universes(), universes) << c.what;
    }

    // The node goes between the copy and its placement, or before the show
    // is opened again; another item takes its address meanwhile.
    g_Pool->Remove(m_Node, true, false, true);
    m_Node = nullptr;
    PumpEvents();
    // A plain network item takes the removed node's address, so a match by address alone would
    // find the wrong object.
    auto* plain = new tbNetworkItem();
    plain->SetIpAddress(Ip(10, 0, 0, 5));
    g_Pool->Add(plain, true, false);
    for (tbTabInfo d : {copied, ThroughXml(saved)})
    {
        EXPECT_FALSE(m_Panel->AddTab(&d, -1));
        EXPECT_EQ(Universes(), universes);
    }
    // Only the new-tab page is left.
    EXPECT_EQ(m_Panel->GetPageCount(), 1u) << "the view closed with its node";
}

// Each case lists the tabs, the selected index, the names expected to remain and the selection
// afterwards, the way "Close active tab" picks a neighbour.
TEST_F(PortViewTab, TheNodesDeletionClosesTheTabLikeCloseActiveTab)
{
    enum Kind
    {
        List,
        View
    };
    const struct
    {
        const char* what;
        std::vector<Kind> tabs;
        int selected;
        std::vector<wxString> left;
        int selectedAfter;
    } cases[] = {
        {"selected between two tabs: the one before", {List, View, List}, 1, {wxT("L0"), wxT("L2")}, 0},
        {"selected last: the one before", {List, View}, 1, {wxT("L0")}, 0},
        {"selected first: the one after", {View, List}, 0, {wxT("L1")}, 0},
        {"not selected: the selection stays", {List, List, View}, 1, {wxT("L0"), wxT("L1")}, 1},
        {"the only tab: the new-tab page alone", {View}, 0, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The previous case removed the node, so a new one is added at the same address.
        if (!m_Node)
            m_Node = AddNode(Ip(10, 0, 0, 5), wxT("Falcon"));
        for (size_t i = 0; i < c.tabs.size(); ++i)
        {
            if (c.tabs[i] == List)
                AddList(wxString::Format(wxT("L%d"), (int)i));
            else
                AddPortView(0);
        }
        m_Panel->SetSelection((size_t)c.selected);
        PumpEvents();
        ModalRecorder modal;
        g_Pool->Remove(m_Node, true, false, true);
        m_Node = nullptr;
        PumpEvents();
        Update();
        PumpEvents();
        EXPECT_EQ(modal.Count(), 0u) << "no wizard opens";
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(m_Panel->GetSelection(), c.selectedAfter);
        // Pages are deleted from the front until only the new-tab page remains, so the next case
        // starts empty.
        while (m_Panel->GetPageCount() > 1)
            m_Panel->DeletePage(0);
    }
}
