// The universe view: zoom, sources, tab state, the repaint timer, pause and
// the deletion of what it shows; drawing read back through a recording context.
#include "common/Canvas/UniverseCanvas.h"
#include "support/PatchParts.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/Canvas/RecordingContext.h"
#include "common/TabPanel/TabInfo.h"
#include "common/MainFrame/Layout.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using namespace tbtest;

namespace
{

// Test fixture for the universe view. It gives each view a shown 1200x900 panel as its parent and
// pins the shared universe clock. Its helpers make logged sACN universes, size views exactly, feed
// frames, run the repaint timer by hand, record paints and patch fixtures into the pool.
class UniverseCanvasTest : public UniverseShow
{
protected:
    // The base SetUp comes first because it creates the frame that everything below sizes and
    // shows. Views are made later by each test, so they start inside an already shown parent.
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_Frame->SetClientSize(1200, 900);
        m_Parent = new wxPanel(m_Frame);
        m_Parent->SetSize(1200, 900);
        m_Frame->Show();
        // The clock is a static shared by every test, so its value is saved here and put back in
        // TearDown. Pinning it at 100000 gives frame times a known origin; the pause test adds i *
        // 1000 to it to place one frame per second.
        m_SavedClock = tbUniverseTimer::ms_Clock.load();
        tbUniverseTimer::ms_Clock = 100000;
    }
    void TearDown() override
    {
        // The clock is restored before the base TearDown so that nothing torn down there runs on
        // this test's pinned time.
        tbUniverseTimer::ms_Clock = m_SavedClock;
        UniverseShow::TearDown();
    }

    // The default log time of 300 seconds is where the 300000 ms upper bound on the shown span in
    // the zoom tests comes from. The view also reports 300 when it has no universe.
    tbUniverse* Sacn(int id, const wxString& name, uint32_t logTime = 300)
    {
        tbUniverse* u = Add(tbUNIVERSE_SACN, id, name);
        u->m_MinimumLogTime.SetValue(logTime);
        u->m_EnableLogging.SetValue(true);
        u->AllocateLog();
        return u;
    }

    // The default size fits 20 cells of 33 pixels across, and a 20-pixel top strip above three
    // 59-pixel rows of cells.
    tbUniverseCanvas* View(tbUniverse* u, int w = 660, int h = 20 + 59 * 3)
    {
        auto* view = new tbUniverseCanvas(m_Parent, wxID_ANY, wxT("View U"), u);
        Resize(view, w, h);
        return view;
    }

    // Gives the view exactly this client size, whatever its scroll bars take.
    static void Resize(tbUniverseCanvas* view, int w, int h)
    {
        // A layout can add or drop a scroll bar, which changes the client size after it was set.
        // Each round sets the size, pumps events so it is applied, and lays out. If the size is
        // still off, it grows the outer size by the difference. Example: asking for 660 and
        // getting 645 because a 15-pixel bar appeared adds 15 to the outer width. After four
        // rounds it gives up without asserting.
        for (int i = 0; i < 4; ++i)
        {
            view->SetClientSize(w, h);
            PumpEvents();
            view->UpdateLayout();
            if (view->GetClientSize() == wxSize(w, h))
                break;
            const wxSize outer = view->GetSize();
            const wxSize client = view->GetClientSize();
            view->SetSize(outer.x + (w - client.x), outer.y + (h - client.y));
        }
        // The loop can end by its count without a layout of the final size, so the layout is
        // always run once more here.
        view->UpdateLayout();
    }

    // The levels are padded with zeros to a full 512-slot frame. The sender is selected before the
    // frame is handed over, and its priority is what the source captions show, such as "Priority
    // 150".
    static void Send(tbUniverse* u, uint32_t address, int priority, const std::vector<uint8_t>& levels)
    {
        std::vector<uint8_t> data(levels);
        data.resize(512, 0);
        u->SelectSender(address, nullptr);
        u->OnSacnFrame(address, priority, data.data(), 512);
    }

    // Calls the timer handler directly with a throwaway timer. The repaint decision then happens
    // at once, and GetRepaintRequests can be checked right after.
    static void Tick(tbUniverseCanvas* view)
    {
        wxTimer timer;
        wxTimerEvent tick(timer);
        view->OnTimer(tick);
    }

    // Paints into a recording context instead of a window, so tests read the draw calls back with
    // Of and Texts.
    static Recording Record(tbUniverseCanvas* view)
    {
        RecordingContext gc;
        view->Paint(&gc);
        return gc;
    }

    // The patch is set before the fixture enters the pool, so the view sees a fully patched
    // fixture arrive.
    tbFixture* Fixture(unsigned id, const wxString& name, std::vector<tbtest::PatchPart> parts)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Name.SetValue(name);
        tbtest::SetPatchParts(f, parts);
        g_Pool->Add(f, true, false);
        return f;
    }

    wxPanel* m_Parent = nullptr;
    uint32_t m_SavedClock = 0;
};

// A new Channel-mode view shows only its mode, value-view and source buttons. A view without a
// universe still has a caption and a log time.
TEST_F(UniverseCanvasTest, NewViewCaptionsAndHiddenButtons)
{
    tbUniverse* u = Sacn(5, wxT("Stage"));
    auto* view = View(u);
    auto& buttons = view->GetButtons().m_Buttons;
    EXPECT_EQ(buttons.Item(0)->GetData()->m_Label, wxT("Mode: Channel"));
    EXPECT_EQ(buttons.Item(1)->GetData()->m_Label, wxT("View: Dec"));
    EXPECT_EQ(buttons.Item(2)->GetData()->m_Label, wxT("Source: Stage"));
    for (int i = 3; i <= 7; ++i)
        EXPECT_FALSE(buttons.Item(i)->GetData()->m_Visible) << i;
    auto* none = View(nullptr);
    EXPECT_EQ(none->GetButtons().m_Buttons.Item(2)->GetData()->m_Label, wxT("Source: -"));
    EXPECT_EQ(none->GetLogTime(), 300);
    // A paint of an online universe shows the activity button.
    u->SetState(tbUNIVERSE_STATE_RECEIVING);
    // The activity button's visibility is only updated while painting. Setting the state alone
    // would leave it hidden.
    Record(view);
    EXPECT_TRUE(buttons.Item(6)->GetData()->m_Visible);
}

// Zoom in halves the shown span and zoom out doubles it. Both stay between one second and the
// whole log.
TEST_F(UniverseCanvasTest, ZoomSequencesStayBetweenASecondAndTheLog)
{
    auto* view = View(Sacn(1, wxT("U")));
    // The zoom buttons are used in history mode, so the view is switched to it and laid out first.
    view->SetMode(2);
    view->UpdateLayout();
    std::vector<int> in;
    for (int i = 0; i < 11; ++i)
    {
        in.push_back(view->GetShownSpan());
        view->ShowPopupMenu(4);
    }
    // The halving uses integer division: 9375 gives 4687, then 2343 and 1171. Half of 1171 would
    // be below 1000, so the span stays at the 1000 ms floor.
    EXPECT_EQ(in, (std::vector<int>{300000, 150000, 75000, 37500, 18750, 9375, 4687, 2343, 1171, 1000, 1000}));
    std::vector<int> out;
    for (int i = 0; i < 11; ++i)
    {
        view->ShowPopupMenu(3);
        out.push_back(view->GetShownSpan());
    }
    // Doubling starts from the 1000 the loop above ended on. After 256000 the doubled 512000 is
    // cut to the log's 300000 ms.
    EXPECT_EQ(out, (std::vector<int>{2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000, 300000}));
}

// Restored zoom values are clamped to the range from 1000 ms to the log time in ms. A log time of
// 0 is raised to one second.
TEST_F(UniverseCanvasTest, RestoredSpansAndAZeroLogAreClamped)
{
    auto* view = View(Sacn(1, wxT("U")));
    const struct
    {
        float zoom;
        int span;
    } cases[] = {{0, 1000}, {1, 1000}, {1e9f, 300000}, {-5, 1000}, {4687, 4687}};
    for (const auto& c : cases)
    {
        tbTabInfo tab;
        tab.Zoom = c.zoom;
        // Options 0x20 sets the mode bits (0x30) to 2, history. The Record below therefore draws
        // the history grid with each clamped span.
        tab.Options = 0x20;
        view->RestoreTabInfo(tab);
        EXPECT_EQ(view->GetShownSpan(), c.span) << c.zoom;
        Record(view);  // the history grid divides by the zoom factor
    }
    // A log time of 0 becomes one second: the history still has a span.
    auto* zero = View(Sacn(2, wxT("Z"), 0));
    // A log time of 0 is reported as 1 second, so both span bounds are 1000 ms.
    EXPECT_EQ(zero->GetLogTime(), 1);
    EXPECT_EQ(zero->GetShownSpan(), 1000);
    zero->SetMode(2);
    zero->UpdateLayout();
    // With both bounds equal, neither zoom direction can move the span off 1000.
    zero->ShowPopupMenu(4);
    zero->ShowPopupMenu(3);
    EXPECT_EQ(zero->GetShownSpan(), 1000);
    // One frame gives the one-second history something to draw, so the paint divides by the
    // clamped span rather than by zero.
    Send(zero->GetUniverse(), Ip(10, 0, 0, 1), 100, {1, 2, 3});
    Record(zero);
}

TEST_F(UniverseCanvasTest, OptionsRoundTrip)
{
    tbUniverse* u = Sacn(9, wxT("Nine"));
    auto* view = View(u);
    tbTabInfo in;
    // 0x26 decodes to mode bits 0x20, which is history. The low two bits, 0x2, give value view 2
    // for Channel mode. Bits 0x4 give value view 1 for Fixture mode.
    in.Options = 0x26;
    in.Zoom = 75000;
    view->RestoreTabInfo(in);
    EXPECT_EQ(view->GetMode(), 2);
    EXPECT_EQ(view->GetValueView(1), 1);
    EXPECT_EQ(view->GetValueView(0), 2);
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(0)->GetData()->m_Label, wxT("Mode: History"));
    tbTabInfo out;
    view->StoreTabInfo(&out);
    // The stored options must carry the same bits that were restored.
    EXPECT_EQ(out.Options, 0x26);
    EXPECT_EQ(out.Type, wxT("tbUniverseCanvas"));
    EXPECT_EQ(out.Name, wxT("View U"));
    EXPECT_EQ(out.UniverseID, 9u);
    // The universe is recorded by id and type, and an sACN universe stores type 0. That is what
    // lets a restored tab find it again.
    EXPECT_EQ(out.UniverseType, 0);
    EXPECT_FLOAT_EQ(out.Zoom, 75000);
    // Mode bits 3 give Channel mode.
    in.Options = 0x30;
    view->RestoreTabInfo(in);
    EXPECT_EQ(view->GetMode(), 0);
}

// The view's tab state is saved by a tab panel to XML, loaded back, and used to build a fresh view
// in a second panel.
TEST_F(UniverseCanvasTest, TabStateRoundTripsThroughTheLayoutXml)
{
    tbUniverse* u = Sacn(12, wxT("Twelve"));
    auto* panel = new tbTabPanel(m_Parent, wxID_ANY, wxT("0"));
    panel->SetSize(900, 600);
    auto* view = new tbUniverseCanvas(panel, wxID_ANY, wxT("View Twelve"), u);
    // The view must be one of the panel's tabs for StoreTabInfos to collect its description.
    panel->InsertTab(view, wxString(), -1);
    tbTabInfo state;
    state.Options = 0x16;  // Fixture mode, hex in Fixture, percent in Channel
    state.Zoom = 37500;
    view->RestoreTabInfo(state);

    tbTabInfoList stored;
    panel->StoreTabInfos(stored);
    // The root element only serves as a container for the save and the load.
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("Tabs"));
    tbTabPanelInfo info;
    info.Tabs = std::move(stored);
    tbTabPanel::SaveTabPanelInfoXml(info, &root);
    tbTabPanelInfo loaded;
    tbTabPanel::LoadTabPanelInfoXml(loaded, &root);

    tbTabInfo* description = nullptr;
    for (auto& tab : loaded.Tabs)
        if (tab->Type == wxT("tbUniverseCanvas"))
            description = tab.get();
    ASSERT_NE(description, nullptr);
    auto* again = new tbTabPanel(m_Parent, wxID_ANY, wxT("1"));
    // AddTab builds a new view from the loaded description, which names the view type and universe
    // id 12.
    ASSERT_TRUE(again->AddTab(description, -1));
    tbUniverseCanvas* back = nullptr;
    // The rebuilt view is looked up by type across all pages rather than assumed at a fixed index.
    for (size_t i = 0; i < again->GetPageCount(); ++i)
        if (auto* v = dynamic_cast<tbUniverseCanvas*>(again->GetPage(i)))
            back = v;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUniverse(), u);
    EXPECT_EQ(back->GetName(), wxT("View Twelve"));
    EXPECT_EQ(back->GetMode(), 1);
    EXPECT_EQ(back->GetValueView(0), 2);
    EXPECT_EQ(back->GetValueView(1), 1);
    EXPECT_EQ(back->GetShownSpan(), 37500);
}

// ------------------------------------------------------------------ sources

TEST_F(UniverseCanvasTest, SourceEntriesPerSenderWithPriorities)
{
    tbUniverse* stage = Sacn(5, wxT("Stage"));
    tbUniverse* quiet = Sacn(6, wxT("Quiet"));
    // An Art-Net universe fed by three senders sits next to two sACN universes. ms_ArtNetHex is
    // cleared so that its captions are written as shown below.
    tbUniverse* art = Add(tbUNIVERSE_ARTNET, 3, wxT("Art"));
    tbSettingsDialog::ms_ArtNetHex = false;
    Send(stage, Ip(10, 0, 0, 7), 100, {1});
    Send(stage, Ip(10, 0, 0, 8), 150, {2});
    Send(quiet, Ip(10, 0, 0, 9), 100, {3});
    uint8_t artDmx[18 + 512] = {};
    artDmx[17] = 0;
    artDmx[16] = 2;
    for (int s = 1; s <= 3; ++s)
    {
        art->SelectSender(Ip(10, 0, 1, s), nullptr);
        art->OnArtDmx(artDmx, sizeof(artDmx), Ip(10, 0, 1, s));
    }
    auto* view = View(stage);
    // A universe with several senders gets one entry per sender, newest first. Quiet, with a
    // single sender, gets one entry without an address.
    const auto entries = view->BuildSourceList();
    std::vector<wxString> texts;
    for (const auto& e : entries)
        texts.push_back(e.text);
    // Senders in the universe's order: the newest first.
    EXPECT_EQ(texts, (std::vector<wxString>{wxT("5-150: Stage, 10.0.0.8, Priority 150"),
                                            wxT("5-100: Stage, 10.0.0.7, Priority 100"), wxT("6: Quiet"),
                                            wxT("4: Art, 10.0.1.3"), wxT("4: Art, 10.0.1.2"),
                                            wxT("4: Art, 10.0.1.1")}));

    // The menu shows them as check items from 6008, the chosen sender checked.
    wxMenu* menu = view->MakeMenu(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 6u);
    EXPECT_EQ(menu->FindItem(6009)->GetItemLabelText(), wxT("5-100: Stage, 10.0.0.7, Priority 100"));
    EXPECT_TRUE(menu->FindItem(6008)->IsCheckable());
    delete menu;

    // Choosing 10.0.0.7 shows its levels while the universe has two senders.
    wxCommandEvent choose(wxEVT_MENU, 6009);
    view->OnMenu(choose);
    EXPECT_EQ(view->GetChosenSender(), Ip(10, 0, 0, 7));
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(2)->GetData()->m_Label, wxT("Source: Stage, 100"));
    // In the multiple-senders state with one row of cells, the chosen sender's level 1 shows in
    // cell 1.
    stage->SetState(tbUNIVERSE_STATE_MULTIPLE);
    Resize(view, 660, 20 + 59);
    auto gc = Record(view);
    ASSERT_EQ(gc.Texts(wxT("1")).size(), 2u);  // the channel number and the received level
    menu = view->MakeMenu(2);
    EXPECT_TRUE(menu->IsChecked(6009));
    EXPECT_FALSE(menu->IsChecked(6008));
    delete menu;

    // The chosen sender leaves: the universe's current sender is shown, and
    // the record that went is never read.
    stage->RemoveSender(Ip(10, 0, 0, 7));
    gc = Record(view);
    EXPECT_EQ(gc.Texts(wxT("1")).size(), 1u);
    EXPECT_EQ(gc.Texts(wxT("2")).size(), 2u);

    // A menu id that no longer names an entry selects nothing.
    wxCommandEvent stale(wxEVT_MENU, 6008 + 40);
    // 6048 lies past the end of the entries, so the view keeps its universe.
    view->OnMenu(stale);
    EXPECT_EQ(view->GetUniverse(), stage);

    // An Art-Net sender's caption carries its address.
    // Stage has one sender left: one entry, then Quiet, then Art's three.
    wxCommandEvent artSender(wxEVT_MENU, 6008 + 2);
    // 6010 is entry 2. With Stage down to one entry, the list runs Stage, Quiet, then Art's newest
    // sender, 10.0.1.3.
    view->OnMenu(artSender);
    EXPECT_EQ(view->GetUniverse(), art);
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(2)->GetData()->m_Label, wxT("Source: Art, 10.0.1.3"));
    // Switching universes moves the view's reference from the old universe to the new one.
    EXPECT_TRUE(stage->GetReferences().IndexOf(view) == wxNOT_FOUND);
    EXPECT_TRUE(art->HasReference(view));
}

TEST_F(UniverseCanvasTest, ChoosingAnotherUniverseMovesTheActivityFlag)
{
    tbUniverse* a = Sacn(1, wxT("A"));
    tbUniverse* b = Sacn(2, wxT("B"));
    auto* view = View(a);
    a->SetState(tbUNIVERSE_STATE_RECEIVING);
    Record(view);
    // Button 6 toggles activity, and showing it makes button 7 visible.
    view->ShowPopupMenu(6);
    EXPECT_TRUE(view->IsActivityShown());
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(6)->GetData()->m_Label, wxT("Hide Activity"));
    EXPECT_TRUE(view->GetButtons().m_Buttons.Item(7)->GetData()->m_Visible);
    Send(a, Ip(10, 0, 0, 1), 100, {9});
    // A has one sender, so its list is A then B, and 6009 picks B.
    wxCommandEvent choose(wxEVT_MENU, 6009);
    view->OnMenu(choose);
    EXPECT_EQ(view->GetUniverse(), b);
    // The old universe marks no more activity, the new one does.
    Send(a, Ip(10, 0, 0, 1), 100, {10});
    Send(b, Ip(10, 0, 0, 2), 100, {10});
    {
        std::lock_guard<std::mutex> lock(a->GetLock());
        EXPECT_EQ(a->GetActivity()[0], 20);  // only the frame before the switch
    }
    {
        std::lock_guard<std::mutex> lock(b->GetLock());
        EXPECT_EQ(b->GetActivity()[0], 20);
    }
}

// ------------------------------------------------------------ the timer

TEST_F(UniverseCanvasTest, RepaintsOnlyOnChangeExceptInHistory)
{
    // GetRepaintRequests counts the repaints the view asks for. The baseline is taken after a
    // first tick, so later counts only reflect changes since then.
    tbUniverse* u = Sacn(1, wxT("U"));
    auto* view = View(u);
    Tick(view);
    const unsigned long start = view->GetRepaintRequests();
    Tick(view);
    EXPECT_EQ(view->GetRepaintRequests(), start);
    Send(u, Ip(10, 0, 0, 1), 100, {5});
    Tick(view);
    EXPECT_EQ(view->GetRepaintRequests(), start + 1);
    Tick(view);
    EXPECT_EQ(view->GetRepaintRequests(), start + 1);
    // The level was already 0. The count still goes up because the program-set flag is part of
    // what a tick compares.
    u->SetChannel(3, 0);  // program-set level 0: the flag alone changed
    Tick(view);
    EXPECT_EQ(view->GetRepaintRequests(), start + 2);
    Tick(view);
    EXPECT_EQ(view->GetRepaintRequests(), start + 2);
    // History curves move with time, so in history mode every tick asks for a repaint, even with
    // no new frame. The baseline is taken after the menu event, which may itself request one.
    wxCommandEvent history(wxEVT_MENU, 6003);
    view->OnMenu(history);
    const unsigned long inHistory = view->GetRepaintRequests();
    Tick(view);
    Tick(view);
    EXPECT_EQ(view->GetRepaintRequests(), inHistory + 2);
}

TEST_F(UniverseCanvasTest, MouseOpensTheButtonUnderThePointerOnRelease)
{
    auto* view = View(Sacn(1, wxT("U")));
    Record(view);  // places the buttons
    int opened = 0;
    wxString first;
    // The hook takes the place of the real popup, so no modal menu opens. It counts openings and
    // reads the first item's label.
    view->m_PopupHook = [&](wxMenu& menu, wxPoint) {
        ++opened;
        first = menu.FindItemByPosition(0)->GetItemLabelText();
    };
    auto send = [&](wxEventType type, wxPoint at) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        view->OnMouse(e);
    };
    // Button positions are only known after a paint, which Record did above.
    const wxPoint mode = view->GetButtons().GetButtonPosition(0) + wxPoint(5, 5);
    // What counts is where the release happens: a press elsewhere followed by a release over the
    // mode button still opens its menu.
    send(wxEVT_LEFT_DOWN, wxPoint(300, 300));
    send(wxEVT_LEFT_UP, mode);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(first, wxT("Channel"));
    send(wxEVT_LEFT_DOWN, mode);
    send(wxEVT_LEFT_UP, wxPoint(300, 300));  // over no button
    EXPECT_EQ(opened, 1);
    // Outside the window every event but the enter is dropped.
    send(wxEVT_LEAVE_WINDOW, wxPoint(0, 0));
    const unsigned long before = view->GetRepaintRequests();
    send(wxEVT_LEFT_DOWN, mode);
    send(wxEVT_LEFT_UP, mode);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(view->GetRepaintRequests(), before);
    // Entering the window makes events count again and asks for one repaint.
    send(wxEVT_ENTER_WINDOW, mode);
    EXPECT_EQ(view->GetRepaintRequests(), before + 1);
    send(wxEVT_LEFT_DOWN, mode);
    send(wxEVT_LEFT_UP, mode);
    EXPECT_EQ(opened, 2);
}

TEST_F(UniverseCanvasTest, ModeAndValueMenus)
{
    auto* view = View(Sacn(1, wxT("U")));
    // Menu ids: 6001 is Channel mode, 6002 Fixture mode, 6005 Hex and 6006 percent.
    wxCommandEvent fixture(wxEVT_MENU, 6002);
    view->OnMenu(fixture);
    EXPECT_EQ(view->GetMode(), 1);
    wxCommandEvent hex(wxEVT_MENU, 6005);
    // A value-view choice applies only to the current mode. Here that is Fixture (index 1), and
    // Channel keeps Dec.
    view->OnMenu(hex);
    EXPECT_EQ(view->GetValueView(1), 1);
    EXPECT_EQ(view->GetValueView(0), 0);
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(1)->GetData()->m_Label, wxT("View: Hex"));
    std::unique_ptr<wxMenu> menu(view->MakeMenu(1));
    EXPECT_TRUE(menu->IsChecked(6005));
    EXPECT_EQ(menu->FindItem(6006)->GetHelp(), wxT("View the parameters as a percentage"));
    menu.reset(view->MakeMenu(0));
    EXPECT_TRUE(menu->IsChecked(6002));
    wxCommandEvent channel(wxEVT_MENU, 6001);
    view->OnMenu(channel);
    // The view caption follows the current mode's own value view, so going back to Channel shows
    // Dec again.
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(1)->GetData()->m_Label, wxT("View: Dec"));
}

// ------------------------------------------------------------ pause

TEST_F(UniverseCanvasTest, PauseFreezesCurvesAndLabels)
{
    tbUniverse* u = Sacn(1, wxT("U"));
    auto* view = View(u, 800, 20 + 118 * 2);
    // The view paints on after the test body, until TearDown destroys it:
    // its clock must not read a local of the body.
    auto now = std::make_shared<wxDateTime>(14, wxDateTime::Dec, 2026, 12, 0, 0);
    view->m_Now = [now] { return *now; };
    view->SetMode(2);
    view->UpdateLayout();
    u->SetState(tbUNIVERSE_STATE_RECEIVING);
    for (int i = 0; i < 50; ++i)
    {
        tbUniverseTimer::ms_Clock = 100000 + i * 1000;
        Send(u, Ip(10, 0, 0, 1), 100, {(uint8_t)(i * 5)});
    }
    // Pausing copies the universe's log: all 50 frames, within the copy's capacity.
    view->ShowPopupMenu(5);
    EXPECT_TRUE(view->IsPaused());
    EXPECT_EQ(view->GetButtons().m_Buttons.Item(5)->GetData()->m_Label, wxT("Run"));
    EXPECT_EQ(view->GetPausedLog().count, 50u);
    EXPECT_LE(view->GetPausedLog().count, view->GetPausedLog().capacity);
    const auto frozen = Record(view);
    for (int i = 50; i < 80; ++i)
    {
        tbUniverseTimer::ms_Clock = 100000 + i * 1000;
        Send(u, Ip(10, 0, 0, 1), 100, {(uint8_t)(i * 3)});
    }
    *now += wxTimeSpan::Seconds(30);
    const auto later = Record(view);
    ASSERT_EQ(frozen.ops.size(), later.ops.size());
    for (size_t i = 0; i < frozen.ops.size(); ++i)
    {
        EXPECT_EQ(frozen.ops[i].text, later.ops[i].text) << i;
        EXPECT_EQ(frozen.ops[i].x, later.ops[i].x) << i;
        EXPECT_EQ(frozen.ops[i].y, later.ops[i].y) << i;
    }
    // Resuming frees the copied log, so its capacity drops to 0, and the live paint puts the moved
    // clock at the right end.
    view->ShowPopupMenu(5);
    EXPECT_FALSE(view->IsPaused());
    EXPECT_EQ(view->GetPausedLog().capacity, 0u);
    const auto live = Record(view);
    EXPECT_FALSE(live.Texts(wxT("12:0:30")).empty());
    EXPECT_TRUE(frozen.Texts(wxT("12:0:30")).empty());
}

// ------------------------------------------------------------ deletions

TEST_F(UniverseCanvasTest, DeletedUniverseLeavesAWorkingView)
{
    tbUniverse* u = Sacn(1, wxT("U"));
    auto* view = View(u);
    Send(u, Ip(10, 0, 0, 1), 100, {5});
    view->ShowPopupMenu(6);
    // When the universe leaves the pool, the view lets go of it. After that, a tick asks for no
    // repaint.
    g_Pool->Remove(u, true, false, true);
    EXPECT_EQ(view->GetUniverse(), nullptr);
    const unsigned long before = view->GetRepaintRequests();
    Tick(view);
    EXPECT_EQ(view->GetRepaintRequests(), before);
    for (int mode : {0, 1, 2})
    {
        view->SetMode(mode);
        view->UpdateLayout();
        const auto gc = Record(view);
        EXPECT_TRUE(gc.Texts(wxT("Universe is offline!")).empty());
        EXPECT_TRUE(gc.Texts(wxT("No fixtures patched to this universe")).empty());
        // No cell frames, no history strips: background and buttons only.
        for (const auto& op : gc.Of("rrect"))
            EXPECT_TRUE(op.h == 16) << mode << " " << op.h;
    }
    // Every button's action with no universe must leave pause off, and the source menu cannot be
    // built.
    for (int b = 2; b <= 7; ++b)
        view->ShowPopupMenu(b);
    EXPECT_FALSE(view->IsPaused());
    EXPECT_EQ(view->MakeMenu(2), nullptr);
    // Destroy defers the deletion; pumping events carries it out inside the test.
    view->Destroy();
    PumpEvents();
}

// A node whose port array holds two ports of the test's own.
class PortNode : public tbRVTNode
{
public:
    // m_Ports is built before this body runs, so pointers to its two members stay valid for the
    // node's life. m_PortCount matches them.
    PortNode()
    {
        for (auto& p : m_Ports)
        {
            m_PortArray.push_back(&p);
            m_PortList.push_back(&p);
        }
        m_PortCount = 2;
    }
    tbOutputPortProperty m_Ports[2];
};

// Each view asks for status of its own port. Requests are counted per view, and the node's
// deletion clears the view's pointers.
TEST_F(UniverseCanvasTest, PortViewsCountTheirRequestsAndSurviveTheNode)
{
    auto* node = new PortNode();
    node->m_Name.SetValue(wxT("Falcon"));
    tbUniverse* monitor0 = node->GetPortMonitorUniverse(0);
    auto* a = new tbUniverseCanvas(m_Parent, wxID_ANY, wxT("View Falcon, Port 1"), monitor0);
    a->SetSourcePort(node, 0);
    node->SetPortStatusRequest(0);
    EXPECT_EQ(a->GetButtons().m_Buttons.Item(2)->GetData()->m_Label, wxT("Source: Falcon, Port 1"));

    // The port menu: four disabled address items, then one item per port.
    monitor0->m_PortSenders[0] = Ip(10, 0, 0, 7);
    std::unique_ptr<wxMenu> menu(a->MakeMenu(2));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FindItem(6008)->GetItemLabelText(), wxT("Primary: 10.0.0.7"));
    EXPECT_EQ(menu->FindItem(6011)->GetItemLabelText(), wxT("Control: -"));
    EXPECT_FALSE(menu->IsEnabled(6008));
    EXPECT_EQ(menu->FindItem(6013)->GetItemLabelText(), wxT("View Port 2"));
    EXPECT_TRUE(menu->IsChecked(6012));

    wxCommandEvent port2(wxEVT_MENU, 6013);
    // Choosing port 2 moves this view's request from port 0 to port 1 and shows port 2's monitor
    // universe.
    a->OnMenu(port2);
    EXPECT_EQ(a->GetPortIndex(), 1);
    EXPECT_FALSE(node->HasPortStatusRequest(0));
    EXPECT_TRUE(node->HasPortStatusRequest(1));
    EXPECT_EQ(a->GetUniverse(), node->GetPortMonitorUniverse(1));
    EXPECT_EQ(a->GetButtons().m_Buttons.Item(2)->GetData()->m_Label, wxT("Source: Falcon, Port 2"));

    // A second view of port 2: closing one leaves the other's request live.
    auto* b = new tbUniverseCanvas(m_Parent, wxID_ANY, wxT("View Falcon, Port 2"), node->GetPortMonitorUniverse(1));
    b->SetSourcePort(node, 1);
    node->SetPortStatusRequest(1);
    // Deleting b drops only its own request, and a's request for port 1 keeps it live.
    delete b;
    EXPECT_TRUE(node->HasPortStatusRequest(1));

    // A port index the node does not have: no request, no universe change.
    a->SelectPort(7);
    EXPECT_FALSE(node->HasPortStatusRequest(1));
    EXPECT_EQ(a->GetUniverse(), node->GetPortMonitorUniverse(1));
    a->SelectPort(1);

    // The node goes: the view drops node and monitor universe, and neither
    // its paint, its timer, SelectPort nor its destructor touches them.
    delete node;
    EXPECT_EQ(a->GetNode(), nullptr);
    EXPECT_EQ(a->GetUniverse(), nullptr);
    Tick(a);
    Record(a);
    a->SelectPort(0);
    EXPECT_EQ(a->MakeMenu(2), nullptr);
    delete a;
}

}  // namespace

namespace
{
// A receive thread stores frames of two senders while the view ticks, paints
// every mode, lists its sources and a sender is removed: the view reads
// senders, levels, activity and log only under the universe's lock.
TEST_F(UniverseCanvasTest, ReadsWhileAReceiveThreadStoresFrames)
{
    // A 10-second log keeps the ring small, so the receive thread wraps it many times during the
    // test.
    tbUniverse* u = Sacn(5, wxT("Stage"), 10);
    u->SetState(tbUNIVERSE_STATE_MULTIPLE);
    auto* view = View(u, 660, 20 + 118 * 2);
    Send(u, Ip(10, 0, 0, 7), 100, {1});
    Send(u, Ip(10, 0, 0, 8), 150, {2});
    wxCommandEvent choose(wxEVT_MENU, 6009);
    view->OnMenu(choose);
    view->ShowPopupMenu(6);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        std::vector<uint8_t> data(512, 0);
        for (uint32_t i = 0; !stop.load(); ++i)
        {
            const uint32_t from = i % 2 ? Ip(10, 0, 0, 7) : Ip(10, 0, 0, 8);
            data[0] = (uint8_t)i;
            u->SelectSender(from, nullptr);
            u->OnSacnFrame(from, i % 2 ? 100 : 150, data.data(), 512);
        }
    });
    // Each round switches mode, lays out, ticks, paints and lists the sources while frames keep
    // arriving.
    for (int round = 0; round < 30; ++round)
    {
        view->SetMode(round % 3);
        view->UpdateLayout();
        Tick(view);
        Record(view);
        view->BuildSourceList();
        if (round == 10)
            u->RemoveSender(Ip(10, 0, 0, 7));  // the chosen sender goes
        if (round == 20)
            view->ShowPopupMenu(5);  // pause takes a copy of the ring
    }
    // The thread is joined before the final paint, so that paint reads a universe no thread is
    // still writing to.
    stop = true;
    receiver.join();
    Record(view);
}
}  // namespace
