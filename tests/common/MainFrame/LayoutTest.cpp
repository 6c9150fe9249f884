// Window layouts on a plain frame with its own pane manager (no sockets).
#include "common/MainFrame/Layout.h"
#include "tests/common/MainFrame/InjectedDisplays.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/FilterList.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/TabPanel/TabPanel.h"
#include "common/ToolBar/ToolBar.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <climits>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Collects only element children, so text and whitespace nodes do not affect the order the tests
// compare.
std::vector<wxString> ChildNames(wxXmlNode* element)
{
    std::vector<wxString> names;
    for (wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(c->GetName());
    return names;
}

// Builds a panel record with one tbFilterList tab per filter, each tab named after its filter. The
// tabs are moved into the record, which owns them.
std::unique_ptr<tbTabPanelInfo> Record(const wxString& name, std::initializer_list<const wxChar*> listFilters)
{
    auto record = std::make_unique<tbTabPanelInfo>();
    record->Name = name;
    for (const wxChar* filter : listFilters)
    {
        auto tab = std::make_unique<tbTabInfo>();
        tab->Type = wxT("tbFilterList");
        tab->Name = filter;
        tab->Filter = filter;
        record->Tabs.push_back(std::move(tab));
    }
    return record;
}

// Each test gets a fresh global pool and a 900 x 600 frame with a pane manager of its own. The
// frame holds a tool bar on the right, a log panel at the bottom, and a centre tab panel named "0"
// with a Universes tab. Tests find panels by name through Panel().
class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global pool is created before any panel and cleared and deleted in TearDown, so
        // layouts added by one test do not count in the next.
        g_Pool = new pqPool();
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("layouts"), wxPoint(100, 100), wxSize(900, 600));
        m_Manager.SetManagedWindow(m_Frame);
        m_ToolBar = new tbToolBar(m_Frame, wxID_ANY);
        m_ToolBar->SetName(wxT("ToolBar"));
        m_Manager.AddPane(m_ToolBar, wxAuiPaneInfo().Name(wxT("ToolBar")).Right().BestSize(200, 100));
        m_Log = new wxPanel(m_Frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("Log"));
        m_Manager.AddPane(m_Log, wxAuiPaneInfo().Name(wxT("Log")).Bottom().BestSize(200, 100));
        tbTabPanel* centre = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
        tbTabInfo universes;
        universes.Type = wxT("tbFilterList");
        universes.Name = wxT("Universes");
        universes.Filter = wxT("GenericDescription==Universe");
        centre->AddTab(&universes, -1);
        m_Manager.AddPane(centre, wxAuiPaneInfo().Name(wxT("0")).CentrePane());
        m_Frame->Show();
        m_Manager.Update();
    }
    void TearDown() override
    {
        // The manager is uninitialised before the frame goes, so it no longer handles the frame's
        // events.
        m_Manager.UnInit();
        m_Frame->Destroy();
        // Destroy only queues the frame's deletion. Pumping events deletes it and its panels
        // before the pool they may use is cleared.
        tbtest::PumpEvents();
        g_Pool->Clear(false, true);
        delete g_Pool;
        g_Pool = nullptr;
    }
    // The tab panels in the frame, docked or floating, with their pages.
    std::vector<tbTabPanel*> Panels() { return FindTabPanels(&m_Manager); }
    // Returns the first panel with that name, or null. When names repeat, the first one found
    // wins.
    tbTabPanel* Panel(const wxString& name)
    {
        for (tbTabPanel* p : Panels())
            if (p->GetName() == name)
                return p;
        return nullptr;
    }
    // Applies the layout of that text; the frame of its floating panel "1".
    void ApplyFloating(const wxString& text, wxRect* frame)
    {
        wxXmlDocument doc;
        wxStringInputStream in(text);
        // A failed ASSERT here returns only from this helper. Callers check HasFatalFailure before
        // using the rectangle.
        ASSERT_TRUE(doc.Load(in));
        tbLayout layout;
        layout.m_Manager = &m_Manager;
        layout.LoadFromXml(doc.GetRoot());
        layout.Apply(&m_Manager);
        tbtest::PumpEvents(100);

        // The panel named "1" must end up floating in a frame of its own; that frame's rectangle
        // is what the caller checks.
        tbTabPanel* floating = Panel(wxT("1"));
        ASSERT_NE(floating, nullptr);
        const wxAuiPaneInfo& pane = m_Manager.GetPane(floating);
        ASSERT_TRUE(pane.IsFloating());
        ASSERT_NE(pane.frame, nullptr);
        *frame = pane.frame->GetRect();
    }
    // Adds a fixed button with that number to the tool bar (layouts keep
    // the hidden fixed buttons by number).
    void AddTool(int number)
    {
        // Each added button takes the next id above 6100, so ids never repeat. The last argument
        // is the number the layout stores for the button.
        m_ToolBar->AddButton(6100 + int(m_ToolBar->GetEntryCount()), wxT("Fixed"), wxNullBitmap, true, *wxRED, *wxGREEN, number);
    }

    wxFrame* m_Frame = nullptr;
    wxAuiManager m_Manager;
    tbToolBar* m_ToolBar = nullptr;
    wxPanel* m_Log = nullptr;
};
}  // namespace

TEST_F(LayoutTest, XmlKeepsPanelOrderHiddenToolsAndPerspective)
{
    // Three fixed buttons: number 3 stays shown, 5 is hidden and listed, and -1 is hidden but has
    // no number.
    AddTool(3);
    AddTool(5);
    AddTool(-1);
    m_ToolBar->HideTool(5);
    m_ToolBar->HideTool(-1);  // a tool without a number is never listed
    tbLayout layout;
    layout.m_Manager = &m_Manager;
    layout.m_Name.SetValue(wxT("Stage"));
    layout.SetShortcut(7);
    layout.m_Perspective = wxT("layout2|name=0");
    layout.m_TabPanels.push_back(Record(wxT("0"), {wxT("GenericDescription==Fixture")}));
    layout.m_TabPanels.push_back(Record(wxT("1"), {wxT("GenericDescription==Universe")}));

    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("Layouts"));
    layout.SaveToXml(&section);
    wxXmlNode* element = section.GetChildren();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetName(), wxT("Layout"));
    // Order in the element: Generic first, then one TabbedPanel per record in m_TabPanels order,
    // then Perspective, then Toolbar.
    const std::vector<wxString> expected = {wxT("Generic"), wxT("TabbedPanel"), wxT("TabbedPanel"), wxT("Perspective"), wxT("Toolbar")};
    EXPECT_EQ(ChildNames(element), expected);
    wxXmlNode* generic = element->GetChildren();
    EXPECT_EQ(generic->GetAttribute(wxT("Name")), wxT("Stage"));
    EXPECT_EQ(generic->GetAttribute(wxT("Description")), wxT("Layout"));
    EXPECT_EQ(generic->GetAttribute(wxT("Shortcut")), wxT("7"));
    wxXmlNode* toolbar = element->GetChildren();
    while (toolbar->GetName() != wxT("Toolbar"))
        toolbar = toolbar->GetNext();
    ASSERT_NE(toolbar->GetChildren(), nullptr);
    // Only number 5 is listed. Tool 3 is shown, and the hidden tool numbered -1 is left out.
    EXPECT_EQ(toolbar->GetChildren()->GetAttribute(wxT("ToolNr")), wxT("5"));
    EXPECT_EQ(toolbar->GetChildren()->GetNext(), nullptr);

    // Read back on a bar where the tool is shown: the records keep their
    // order, and reading hides the tool.
    m_ToolBar->GetEntry(1)->m_Shown = true;
    // Entry 1 is the second button added, number 5, and was set shown just before.
    // GetHiddenToolNumbers returning {5} therefore shows that LoadFromXml hid it again, which also
    // marks the bar dirty.
    tbLayout back;
    back.m_Manager = &m_Manager;
    back.LoadFromXml(element);
    EXPECT_EQ(back.m_Name.GetValue(), wxT("Stage"));
    EXPECT_EQ(back.GetShortcut(), 7);
    EXPECT_EQ(back.m_Perspective, wxT("layout2|name=0"));
    ASSERT_EQ(back.m_TabPanels.size(), 2u);
    EXPECT_EQ(back.m_TabPanels[0]->Name, wxT("0"));
    EXPECT_EQ(back.m_TabPanels[1]->Name, wxT("1"));
    EXPECT_EQ(back.m_TabPanels[1]->Tabs[0]->Filter, wxT("GenericDescription==Universe"));
    EXPECT_EQ(m_ToolBar->GetHiddenToolNumbers(), std::vector<int>{5});
    EXPECT_TRUE(m_ToolBar->IsDirty());

    // Saved again, the file is the same.
    wxXmlNode again(wxXML_ELEMENT_NODE, wxT("Layouts"));
    back.SaveToXml(&again);
    EXPECT_EQ(ChildNames(again.GetChildren()), expected);
    // Layout, then its second child (the first TabbedPanel), then that panel's first child: it
    // still names panel "0", so the records keep their order through the round trip.
    EXPECT_EQ(again.GetChildren()->GetChildren()->GetNext()->GetChildren()->GetAttribute(wxT("Name")), wxT("0"));

    // No hidden tool: no "Toolbar" element.
    m_ToolBar->GetEntry(1)->m_Shown = true;
    // Entry 1 is shown once more, and the only other hidden tool has no number, so nothing is left
    // to list.
    wxXmlNode plain(wxXML_ELEMENT_NODE, wxT("Layouts"));
    back.SaveToXml(&plain);
    EXPECT_EQ(ChildNames(plain.GetChildren()).back(), wxT("Perspective"));
}

TEST_F(LayoutTest, ApplyingALayoutWithoutPanelsChangesNothing)
{
    tbTabPanel* centre = Panel(wxT("0"));
    const wxString before = m_Manager.SavePerspective();
    tbLayout layout;
    // A perspective that would hide the tool bar, but no panel descriptions.
    layout.m_Perspective = wxT("layout2|name=Log;caption=;state=0;dir=3;layer=0;row=0;pos=0;prop=100000;bestw=20;besth=20;minw=-1;"
                               "minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|");
    // m_TabPanels is empty, so Apply leaves the arrangement as it is. An identical perspective
    // string shows the perspective was never loaded.
    layout.Apply(&m_Manager);
    tbtest::PumpEvents();
    EXPECT_EQ(m_Manager.SavePerspective(), before);
    EXPECT_EQ(Panel(wxT("0")), centre);
    EXPECT_TRUE(m_Manager.GetPane(wxT("ToolBar")).IsShown());
}

TEST_F(LayoutTest, MissingPerspectiveStillBuildsThePanelsAndKeepsTheOtherPanes)
{
    wxXmlDocument doc;
    wxStringInputStream in(wxT("<Layout><Generic Name=\"Old\" Description=\"Layout\" Shortcut=\"2\"/><TabbedPanel>"
                               "<AuiInfo Name=\"0\" SelectedTab=\"9\"/><Tabs><TabInfo Name=\"Fixtures\" "
                               "Filter=\"GenericDescription==Fixture\" Type=\"tbFilterList\"/><TabInfo Name=\"Plan\" Filter=\"\" "
                               "Type=\"tbFilterCanvas\"/></Tabs></TabbedPanel></Layout>"));
    ASSERT_TRUE(doc.Load(in));
    tbLayout layout;
    layout.LoadFromXml(doc.GetRoot());
    // Without a Perspective element the stored text lacks the "layout2" start that pane manager
    // perspectives have. Apply then builds the panels but keeps the other panes where they are.
    EXPECT_FALSE(layout.m_Perspective.StartsWith(wxT("layout2")));
    layout.Apply(&m_Manager);
    tbtest::PumpEvents();
    tbTabPanel* panel = Panel(wxT("0"));
    ASSERT_NE(panel, nullptr);
    // The added page is the new-tab page, so two tabs give three pages.
    ASSERT_EQ(panel->GetPageCount(), 3u);  // two tabs and the new-tab page
    EXPECT_EQ(panel->GetPage(0)->GetName(), wxT("Fixtures"));
    // SelectedTab 9 names no page: the last tab is selected.
    EXPECT_EQ(panel->GetSelection(), 1);
    EXPECT_TRUE(m_Manager.GetPane(wxT("ToolBar")).IsShown());
    EXPECT_TRUE(m_Manager.GetPane(wxT("Log")).IsShown());
    // A single panel shows that the rebuilt "0" replaced the fixture's centre panel rather than
    // being added beside it.
    EXPECT_EQ(Panels().size(), 1u);
}

TEST_F(LayoutTest, CaptureAndApplyBringBackAFloatingPanelWhereItWas)
{
    tbTabPanel* floating = new tbTabPanel(m_Frame, wxID_ANY, wxT("1"));
    tbTabInfo fixtures;
    fixtures.Type = wxT("tbFilterList");
    fixtures.Name = wxT("Fixtures");
    fixtures.Filter = wxT("GenericDescription==Fixture");
    floating->AddTab(&fixtures, -1);
    m_Manager.AddPane(floating, wxAuiPaneInfo().Name(wxT("1")).Float().FloatingPosition(700, 450).FloatingSize(400, 250));
    m_Manager.Update();
    tbtest::PumpEvents();

    // Building a layout from the manager captures the current panels: here the docked "0" and the
    // floating "1".
    tbLayout layout(&m_Manager, wxT("Two panels"));
    ASSERT_EQ(layout.m_TabPanels.size(), 2u);
    const tbTabPanelInfo* docked = nullptr;
    const tbTabPanelInfo* floated = nullptr;
    for (const auto& r : layout.m_TabPanels)
        (r->Floating ? floated : docked) = r.get();
    ASSERT_NE(docked, nullptr);
    ASSERT_NE(floated, nullptr);
    EXPECT_EQ(docked->Name, wxT("0"));
    EXPECT_EQ(docked->SizeX, m_Frame->GetSize().x);  // panel "0" keeps the window's geometry
    EXPECT_EQ(floated->Name, wxT("1"));
    EXPECT_NE(floated->Frame, nullptr);
    EXPECT_EQ(floated->Tabs[0]->Filter, wxT("GenericDescription==Fixture"));
    // The captured floating position, compared below against where the rebuilt frame stands.
    const wxPoint recorded(floated->PositionX, floated->PositionY);

    // Another arrangement: the floating panel gone.
    m_Manager.DetachPane(floating);
    floating->Destroy();
    m_Manager.Update();
    tbtest::PumpEvents();
    ASSERT_EQ(Panels().size(), 1u);
    // Keeps the old centre panel so the test can watch it being marked and then removed.
    tbTabPanel* oldCentre = Panel(wxT("0"));

    layout.Apply(&m_Manager);
    // The old panel waits, hidden and renamed, until the event is handled.
    EXPECT_EQ(oldCentre->GetName(), wxT("~delete~"));
    EXPECT_FALSE(oldCentre->IsShown());
    // Once events are handled, only the rebuilt "0" and "1" remain, and no child of the frame
    // still carries the deletion mark.
    tbtest::PumpEvents(100);
    std::set<wxString> names;
    for (tbTabPanel* p : Panels())
        names.insert(p->GetName());
    EXPECT_EQ(names, (std::set<wxString>{wxT("0"), wxT("1")}));
    size_t stillThere = 0;
    for (wxWindow* w : m_Frame->GetChildren())
        stillThere += w->GetName() == wxT("~delete~");
    EXPECT_EQ(stillThere, 0u);

    tbTabPanel* back = Panel(wxT("1"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(m_Manager.GetPane(back).IsFloating());
    // A floating pane's parent is the floating frame, not the main frame. Its name and the colours
    // of the shared look are checked on it.
    wxWindow* frame = back->GetParent();
    ASSERT_NE(frame, m_Frame);
    EXPECT_EQ(frame->GetName(), wxT("frame"));
    EXPECT_EQ(frame->GetBackgroundColour(), GetDarkColour());
    EXPECT_EQ(frame->GetForegroundColour(), GetGreyColour());
    // The rebuilt floating frame stands where the capture recorded the panel before it was
    // destroyed.
    EXPECT_EQ(frame->GetPosition(), recorded);
    ASSERT_EQ(back->GetPageCount(), 2u);  // the tab and the new-tab page
    EXPECT_EQ(back->GetPage(0)->GetName(), wxT("Fixtures"));
}

// MainWindowRect takes the record of panel "0" and returns whether the main window is placed. It
// also rewrites the record's display number and position in place. For example, a display number
// of 5 with two displays becomes 1.
TEST(LayoutGeometry, MainWindowCorrectionTable)
{
    const std::vector<wxRect> displays = {wxRect(0, 0, 1600, 1000), wxRect(1600, 0, 1920, 1080)};
    struct Case
    {
        const char* what;
        int display, x, y, w, h;
        bool placed;
        wxRect rect;
        int recordDisplay, recordX, recordY;
    };
    // For example, "on the second display seen from a docked record" keeps display 0 even though x
    // 2000 lies on display 1. The window is placed at 0,22 on display 0, so the record's display
    // number wins over its coordinates.
    const Case cases[] = {
        {"as saved", 0, 100, 50, 800, 600, true, {100, 50, 800, 600}, 0, 100, 50},
        {"y 0 comes back at 22", 0, 100, 0, 800, 600, true, {100, 22, 800, 600}, 0, 100, 22},
        {"larger than the display fills its client area", 0, 10, 10, 3000, 2000, true, {0, 0, 1600, 1000}, 0, 10, 10},
        {"on the second display seen from a docked record", 0, 2000, 100, 800, 600, true, {0, 22, 800, 600}, 0, 0, 22},
        {"display gone: the last one that exists", 5, 1700, 100, 800, 600, true, {1700, 100, 800, 600}, 1, 1700, 100},
        {"negative display number", -3, 100, 100, 800, 600, true, {100, 100, 800, 600}, 0, 100, 100},
        {"off every display to the left", 0, -5000, 300, 800, 600, true, {0, 22, 800, 600}, 0, 0, 22},
        {"above the display: 22", 1, 1700, -4000, 800, 600, true, {1700, 22, 800, 600}, 1, 1700, 22},
        {"off every display left of the second", 1, -5000, 300, 800, 600, true, {1600, 22, 800, 600}, 1, 1600, 22},
        {"no position: the window stays", 0, -1, 40, 800, 600, false, {}, 0, -1, 40},
        {"far too wide: kept within the display", 0, 100, 50, 2000000000, 600, true, {100, 50, 1600, 600}, 0, 100, 50},
        {"no area", 0, 100, 50, -5, 0, true, {100, 50, 800, 350}, 0, 100, 50},
        {"display number at the int limit: the last display", 2147483647, 1700, 100, 800, 600, true,
         {1700, 100, 800, 600}, 1, 1700, 100},
    };
    // Each case starts from a fresh record, because MainWindowRect changes the record it is given.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbTabPanelInfo record;
        record.Name = wxT("0");
        record.DisplayNr = c.display;
        record.PositionX = c.x;
        record.PositionY = c.y;
        record.SizeX = c.w;
        record.SizeY = c.h;
        wxRect rect;
        // When nothing is placed, rect is not checked; only the record must stay as it was (x -1,
        // y 40).
        EXPECT_EQ(tbLayoutGeometry::MainWindowRect(record, displays, &rect), c.placed);
        if (c.placed)
            EXPECT_EQ(rect, c.rect);
        // The record is corrected along with the rectangle. For example, y 0 is stored back as 22
        // and a display number at the int limit as 1.
        EXPECT_EQ(record.DisplayNr, c.recordDisplay);
        EXPECT_EQ(record.PositionX, c.recordX);
        EXPECT_EQ(record.PositionY, c.recordY);
    }
}

// A floating frame comes back as saved when all of it lies on the displays;
// otherwise it is fitted to the display its top edge lies on (the first when
// it lies off every display) and moved wholly onto that display.
TEST(LayoutGeometry, FloatingFrameLiesWhollyOnADisplayTable)
{
    // A smaller display and, to its right, a larger one.
    const std::vector<wxRect> two = {wxRect(0, 0, 1600, 1000), wxRect(1600, 0, 1920, 1080)};
    // A portrait display, higher but of smaller area, right of a landscape one.
    const std::vector<wxRect> portrait = {wxRect(0, 0, 2560, 1440), wxRect(2560, 0, 1080, 1920)};
    // Three side by side, the middle one shorter and aligned to the bottom.
    const std::vector<wxRect> three = {wxRect(0, 0, 1920, 1080), wxRect(1920, 280, 1280, 800), wxRect(3200, 0, 1920, 1080)};
    // One display smaller than the others: a frame saved on a larger screen must come back wholly
    // on this one.
    const std::vector<wxRect> small = {wxRect(0, 0, 1200, 700)};
    // Mirrored displays: the same area twice.
    const std::vector<wxRect> mirrored = {wxRect(0, 0, 1600, 1000), wxRect(0, 0, 1600, 1000)};
    // Holds a reference to a displays vector, so the vectors above must outlive the cases array.
    struct Case
    {
        const char* what;
        const std::vector<wxRect>& displays;
        wxRect saved;
        wxRect expected;
    };
    // Worked case: "past the larger display's right and bottom edges", 3400,1000 at 800 x 600. Its
    // top edge lies on display 1 (x 1600 to 3520, height 1080). It moves to 3520-800 = 2720 and
    // 1080-600 = 480.
    const Case cases[] = {
        {"wholly on its display: stays", two, {300, 200, 500, 300}, {300, 200, 500, 300}},
        {"as large as the display, near its bottom-right", two, {1500, 900, 1600, 1000}, {0, 0, 1600, 1000}},
        {"past the bottom edge", two, {300, 900, 500, 300}, {300, 700, 500, 300}},
        {"past the larger display's right and bottom edges", two, {3400, 1000, 800, 600}, {2720, 480, 800, 600}},
        {"across both displays side by side: stays", two, {1400, 100, 500, 300}, {1400, 100, 500, 300}},
        {"its bottom off the smaller display beside the larger", two, {1400, 900, 500, 300}, {1100, 700, 500, 300}},
        {"larger than the display it lies on: fitted to that one", two, {100, 100, 1900, 1050}, {0, 0, 1600, 1000}},
        {"larger than every display: fitted to the one it lies on", two, {500, 500, 4000, 3000}, {0, 0, 1600, 1000}},
        {"off every display", two, {-9000, 200, 500, 300}, {200, 200, 500, 300}},
        {"off every display and as large as the first", two, {-9000, 200, 1600, 1000}, {0, 0, 1600, 1000}},
        {"at the int limit", two, {INT_MAX - 10, INT_MAX - 10, 1600, 1000}, {0, 0, 1600, 1000}},
        {"wholly on a portrait display higher than the larger one: kept", portrait, {2600, 50, 900, 1770}, {2600, 50, 900, 1770}},
        {"past the portrait display's bottom: fitted to it", portrait, {2600, 300, 900, 1800}, {2600, 120, 900, 1800}},
        {"higher than the portrait display: as high as it", portrait, {2700, 10, 600, 2500}, {2700, 0, 600, 1920}},
        {"corners on the outer displays, middle above the shorter one", three, {1700, 100, 1700, 900}, {220, 100, 1700, 900}},
        {"across the three above their shared bottom: kept", three, {1700, 400, 1700, 600}, {1700, 400, 1700, 600}},
        {"saved on a larger screen: back wholly on this one", small, {1050, 536, 540, 400}, {660, 300, 540, 400}},
        {"saved larger than this screen", small, {100, 50, 1600, 1000}, {0, 0, 1200, 700}},
        {"half off mirrored displays", mirrored, {1000, 500, 800, 600}, {800, 400, 800, 600}},
    };
    // Every result, whatever the case, must also pass WhollyOnDisplays against the same displays.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxRect r = tbLayoutGeometry::FloatingRect(c.saved, c.displays);
        EXPECT_EQ(r, c.expected) << r.x << ", " << r.y << " size " << r.width << " x " << r.height;
        EXPECT_TRUE(tbLayoutGeometry::WhollyOnDisplays(r, c.displays));
    }
}

// Each broken default layout file is refused with a reason, and the arrangement stays: the same
// centre panel object and an unchanged perspective.
TEST_F(LayoutTest, DefaultLayoutFileFailureTable)
{
    tbtest::TempDir dir;
    // The accepted shape: a Tembra root with version 4.0 holding a CurrentLayout with one Layout.
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"><CurrentLayout><Layout>"
                             "<Generic Name=\"Current\" Description=\"Layout\" Shortcut=\"0\"/><TabbedPanel><AuiInfo Name=\"0\"/><Tabs>"
                             "<TabInfo Name=\"Scenes\" Filter=\"GenericDescription==Fixture\" Type=\"tbFilterList\"/></Tabs>"
                             "</TabbedPanel><Perspective Info=\"x\"/></Layout></CurrentLayout></Tembra>";
    struct Case
    {
        const char* what;
        const char* file;  // null: no file at all
        std::string bytes;
    };
    const Case cases[] = {
        {"no file", nullptr, ""},
        {"empty file", "empty.tmb", ""},
        {"bad XML", "bad.tmb", "<Tembra version=\"4.0\"><CurrentLayout>"},
        {"wrong root", "root.tmb", "<Show version=\"4.0\"><CurrentLayout/></Show>"},
        {"other version", "version.tmb", "<Tembra version=\"4.1\"><CurrentLayout/></Tembra>"},
        {"no version", "noversion.tmb", "<Tembra><CurrentLayout/></Tembra>"},
        {"no CurrentLayout", "nolayout.tmb", "<Tembra version=\"4.0\"><Layouts/></Tembra>"},
    };
    tbTabPanel* centre = Panel(wxT("0"));
    const wxString perspective = m_Manager.SavePerspective();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A case without a file uses a path that is never written, so the file does not exist.
        const wxString path = dir.File(c.file ? wxString::FromUTF8(c.file) : wxString(wxT("missing.tmb")));
        if (c.file)
            tbtest::WriteFile(path, c.bytes);
        wxString reason;
        EXPECT_FALSE(tbLayout::LoadDefaultLayoutFile(&m_Manager, path, &reason));
        EXPECT_FALSE(reason.empty());
        tbtest::PumpEvents();
        EXPECT_EQ(Panel(wxT("0")), centre);
        EXPECT_EQ(m_Manager.SavePerspective(), perspective);
    }
    // A folder is no file either.
    EXPECT_FALSE(tbLayout::LoadDefaultLayoutFile(&m_Manager, dir.Path()));

    // The good file (with other sections beside it, as a show has) applies.
    const wxString path = dir.File(wxT("good.tmb"));
    // Cuts the nine characters of the closing "</Tembra>" and adds a Fixtures section before
    // closing the root again, so the layout sits beside other sections.
    tbtest::WriteFile(path, good.substr(0, good.size() - 9) + "<Fixtures/></Tembra>");
    EXPECT_TRUE(tbLayout::LoadDefaultLayoutFile(&m_Manager, path));
    tbtest::PumpEvents();
    tbTabPanel* applied = Panel(wxT("0"));
    ASSERT_NE(applied, nullptr);
    // A different panel object named "0" shows the file's layout was applied, with its Scenes tab
    // in place of Universes.
    EXPECT_NE(applied, centre);
    EXPECT_EQ(applied->GetPage(0)->GetName(), wxT("Scenes"));
}

// Only a regular file is read as the default layout: a FIFO (also through a
// link), a device or a folder is refused as such, the FIFO without a writer
// does not hold the GUI thread, and the arrangement stays.
TEST_F(LayoutTest, DefaultLayoutThatIsNoRegularFileIsRefused)
{
    tbtest::TempDir dir;
    const wxString fifo = dir.File(wxT("layout.tmb"));
    // A FIFO with no writer: any attempt to read it would wait for one.
    ASSERT_EQ(mkfifo(fifo.utf8_str(), 0600), 0);
    const wxString link = dir.File(wxT("link.tmb"));
    // The link points at the FIFO, so refusing it shows the check looks at what the link resolves
    // to.
    ASSERT_EQ(symlink(fifo.utf8_str(), link.utf8_str()), 0);
    const wxString perspective = m_Manager.SavePerspective();
    // A FIFO, a link to it, a device and a folder must all be refused before any reading, with the
    // same reason.
    for (const wxString& path : {fifo, link, wxString(wxT("/dev/zero")), dir.Path()})
    {
        SCOPED_TRACE(path);
        wxString reason;
        EXPECT_FALSE(tbLayout::LoadDefaultLayoutFile(&m_Manager, path, &reason));
        EXPECT_EQ(reason, wxString(wxT("not a regular file")));
        tbtest::PumpEvents();
        EXPECT_EQ(m_Manager.SavePerspective(), perspective);
    }
}

TEST_F(LayoutTest, SaveCurrentLayoutWritesAFileThatLoadsBack)
{
    wxXmlDocument doc;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tembra"));
    root->AddAttribute(wxT("version"), wxT("4.0"));
    doc.SetRoot(root);
    wxXmlNode* current = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("CurrentLayout"));
    // Writes the current arrangement as a Layout under CurrentLayout, the element
    // LoadDefaultLayoutFile reads.
    tbLayout::SaveCurrentLayout(current, &m_Manager);
    ASSERT_NE(current->GetChildren(), nullptr);
    // First child of CurrentLayout is the Layout; its first child is Generic, named "Current" with
    // shortcut 0.
    wxXmlNode* generic = current->GetChildren()->GetChildren();
    EXPECT_EQ(generic->GetAttribute(wxT("Name")), wxT("Current"));
    EXPECT_EQ(generic->GetAttribute(wxT("Shortcut")), wxT("0"));
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("default.tmb"));
    ASSERT_TRUE(doc.Save(path, 2));

    // Change the arrangement, then load the file: the panel and its tab return.
    Panel(wxT("0"))->SetName(wxT("7"));
    // Panel "0" was renamed to "7" just before. Loading the file leaves exactly one panel, named
    // "0" again, with the saved Universes tab.
    EXPECT_TRUE(tbLayout::LoadDefaultLayoutFile(&m_Manager, path));
    tbtest::PumpEvents();
    ASSERT_EQ(Panels().size(), 1u);
    EXPECT_EQ(Panels()[0]->GetName(), wxT("0"));
    EXPECT_EQ(Panels()[0]->GetPage(0)->GetName(), wxT("Universes"));
}

TEST_F(LayoutTest, SaveNewLayoutOffersFreeShortcutsAndAddsTheLayout)
{
    // Two layouts in the pool use shortcuts 0 and 3. Only 3 must disappear from the offer, because
    // 0 is the "No shortcut" entry.
    for (int used : {0, 3})
    {
        tbLayout* l = new tbLayout();
        l->SetShortcut(used);
        g_Pool->Add(l);
    }
    tbtest::ModalRecorder rec(0x0004, wxID_OK);
    wxArrayString offered;
    // Only the string-and-options dialog is answered OK. Any other dialog is cancelled, so an
    // unexpected dialog makes SaveNewLayout fail.
    rec.OnDialog([&offered](wxDialog* d) {
        auto* dialog = dynamic_cast<tbStringAndOptionsDialog*>(d);
        if (!dialog)
            return (int)wxID_CANCEL;
        offered = dialog->m_Choice->GetStrings();
        dialog->m_Text->SetValue(wxT("Stage"));
        // Index 2 of the offered list is "Ctrl + 2": index 0 is "No shortcut" and index 1 is "Ctrl
        // + 1".
        dialog->m_Choice->SetSelection(2);
        return (int)wxID_OK;
    });
    tbLayout* made = tbLayout::SaveNewLayout(&m_Manager);
    ASSERT_NE(made, nullptr);
    // Ctrl + 3 is missing because a pool layout holds it. Every other shortcut from 1 to 9 is
    // offered.
    const std::vector<wxString> expected = {wxT("No shortcut"), wxT("Ctrl + 1"), wxT("Ctrl + 2"), wxT("Ctrl + 4"), wxT("Ctrl + 5"),
                                            wxT("Ctrl + 6"), wxT("Ctrl + 7"), wxT("Ctrl + 8"), wxT("Ctrl + 9")};
    EXPECT_EQ(std::vector<wxString>(offered.begin(), offered.end()), expected);
    EXPECT_EQ(made->m_Name.GetValue(), wxT("Stage"));
    EXPECT_EQ(made->GetShortcut(), 2);
    EXPECT_EQ(made->m_Shortcut.GetChoiceLabel(), wxT("Ctrl + 2"));
    // The two layouts made above plus the new one.
    EXPECT_EQ(g_Pool->GetCount(), 3u);
    // The frame has one tab panel, so the captured layout has one panel record.
    EXPECT_EQ(made->m_TabPanels.size(), 1u);

    // Cancelled: nothing is made.
    rec.OnDialog([](wxDialog*) { return (int)wxID_CANCEL; });
    // A cancelled dialog returns null and adds nothing to the pool.
    EXPECT_EQ(tbLayout::SaveNewLayout(&m_Manager), nullptr);
    EXPECT_EQ(g_Pool->GetCount(), 3u);
}

TEST_F(LayoutTest, AFloatingPanelZeroLeavesTheMainWindowAlone)
{
    // A layout whose panel "0" floats (a floating frame's 400 x 250).
    wxXmlDocument doc;
    wxStringInputStream in(wxT("<Layout><Generic Name=\"Float\" Description=\"Layout\" Shortcut=\"3\"/><TabbedPanel>"
                               "<AuiInfo Name=\"0\" Floating=\"1\" DisplayNr=\"0\" PositionX=\"300\" PositionY=\"200\" "
                               "SizeX=\"400\" SizeY=\"250\"/><Tabs><TabInfo Name=\"Fixtures\" "
                               "Filter=\"GenericDescription==Fixture\" Type=\"tbFilterList\"/></Tabs></TabbedPanel></Layout>"));
    ASSERT_TRUE(doc.Load(in));
    tbLayout layout;
    layout.LoadFromXml(doc.GetRoot());
    ASSERT_EQ(layout.m_TabPanels.size(), 1u);
    ASSERT_TRUE(layout.m_TabPanels[0]->Floating);
    // The main frame's size before applying, compared below against the floating record's 400 x
    // 250.
    const wxSize before = m_Frame->GetSize();
    layout.Apply(&m_Manager);
    tbtest::PumpEvents(100);
    EXPECT_EQ(m_Frame->GetSize(), before) << "the main window took the floating panel's size";
    EXPECT_NE(Panel(wxT("0")), nullptr);
}

namespace
{
// A show's layout whose floating panel "1" is w by h pixels at (x, y), by its
// record and by the perspective alike.
wxString FloatingPanelLayout(int x, int y, int w, int h)
{
    // Pane 1's size and position appear in the perspective (bestw, besth, then floatx to floath,
    // matching the w, h, x, y, w, h arguments) and again in its AuiInfo record, so both sources
    // agree.
    const wxString perspective = wxString::Format(
        wxT("layout2|name=0;caption=;state=2044;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=150;besth=50;minw=150;minh=50;"
            "maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=500;floath=300|name=1;caption=;state=2045;dir=4;layer=0;row=0;pos=0;"
            "prop=100000;bestw=%d;besth=%d;minw=150;minh=50;maxw=-1;maxh=-1;floatx=%d;floaty=%d;floatw=%d;floath=%d|"
            "name=Log;caption=;state=2044;dir=3;layer=0;row=0;pos=0;prop=100000;bestw=200;besth=100;minw=-1;minh=-1;maxw=-1;"
            "maxh=-1;floatx=-1;floaty=-1;floatw=-1;floath=-1|"),
        w, h, x, y, w, h);
    return wxT("<Layout><Generic Name=\"Wide\" Description=\"Layout\" Shortcut=\"2\"/>"
               "<TabbedPanel><AuiInfo Name=\"0\" Floating=\"0\" DisplayNr=\"0\" PositionX=\"-1\" PositionY=\"-1\" "
               "SizeX=\"-1\" SizeY=\"-1\"/><Tabs><TabInfo Name=\"Universes\" Filter=\"GenericDescription==Universe\" "
               "Type=\"tbFilterList\"/></Tabs></TabbedPanel>") +
           wxString::Format(wxT("<TabbedPanel><AuiInfo Name=\"1\" Floating=\"1\" DisplayNr=\"0\" PositionX=\"%d\" "
                                "PositionY=\"%d\" SizeX=\"%d\" SizeY=\"%d\"/><Tabs><TabInfo Name=\"Fixtures\" "
                                "Filter=\"GenericDescription==Fixture\" Type=\"tbFilterList\"/></Tabs></TabbedPanel>"),
                            x, y, w, h) +
           wxT("<Perspective Info=\"") + perspective + wxT("\"/></Layout>");
}

wxString HugeFloatingPanelLayout(int x, int y)
{
    // 40000 x 30000 is larger than any display the tests run on, so the panel must always be
    // fitted.
    return FloatingPanelLayout(x, y, 40000, 30000);
}

}  // namespace

TEST_F(LayoutTest, AFloatingPanelLargerThanTheScreenIsFittedToIt)
{
    wxXmlDocument doc;
    wxStringInputStream in(HugeFloatingPanelLayout(10, 10));
    ASSERT_TRUE(doc.Load(in));
    tbLayout layout;
    layout.m_Manager = &m_Manager;
    layout.LoadFromXml(doc.GetRoot());
    layout.Apply(&m_Manager);
    tbtest::PumpEvents(100);

    // Takes the largest width and the largest height over all client areas, separately. The frame
    // must be no larger than that in either direction.
    wxSize screen(0, 0);
    for (const wxRect& area : tbLayoutGeometry::DisplayClientAreas())
        screen.IncTo(area.GetSize());
    tbTabPanel* floating = Panel(wxT("1"));
    ASSERT_NE(floating, nullptr);
    const wxAuiPaneInfo& pane = m_Manager.GetPane(floating);
    ASSERT_TRUE(pane.IsFloating());
    ASSERT_NE(pane.frame, nullptr);
    EXPECT_LE(pane.frame->GetSize().x, screen.x);
    EXPECT_LE(pane.frame->GetSize().y, screen.y);
    // The docked panes keep their places in the main window.
    EXPECT_TRUE(m_Manager.GetPane(wxT("Log")).IsShown());
    // The Log pane still has height on screen, so the huge floating size did not spread into the
    // docked arrangement.
    EXPECT_GT(m_Log->GetSize().y, 0);
    EXPECT_TRUE(m_Log->IsShownOnScreen());
}

// Saved near the display's right and bottom edges (or past its left and top),
// the fitted panel is moved so all of it, its resize corner included, lies on
// the display.
TEST_F(LayoutTest, AFloatingPanelLargerThanTheScreenLiesWhollyOnIt)
{
    // Uses the real displays; only the first one is checked.
    const std::vector<wxRect> displays = tbLayoutGeometry::DisplayClientAreas();
    ASSERT_FALSE(displays.empty());
    const wxRect display = displays.front();
    // Saved 100 x 80 in from the bottom-right corner, 40 in from the right edge near the top, and
    // near the bottom-left. Each spot leaves most of the huge panel past an edge.
    const wxPoint saved[] = {display.GetBottomRight() - wxPoint(100, 80), wxPoint(display.GetRight() - 40, display.y + 5),
                             wxPoint(display.x + 5, display.GetBottom() - 30)};
    for (const wxPoint& at : saved)
    {
        SCOPED_TRACE(testing::Message() << "saved at " << at.x << ", " << at.y);
        wxRect rect;
        ApplyFloating(HugeFloatingPanelLayout(at.x, at.y), &rect);
        // ApplyFloating's fatal assertions return only from the helper, so the loop stops here
        // instead of checking an unset rectangle.
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(display.Contains(rect)) << "panel at " << rect.x << ", " << rect.y << " size " << rect.width << " x "
                                            << rect.height;
    }
}

// Each floating panel is fitted to the display it lies on, not to the largest
// one: a panel on a portrait display, higher than the landscape display
// beside it, keeps its height; one that lies partly off it is fitted to it.
TEST_F(LayoutTest, AFloatingPanelIsFittedToTheDisplayItLiesOn)
{
    // Replaces the display source until the end of the test and restores the old one on
    // destruction. Apply then sees the same portrait pair as the FloatingRect table.
    const tbtest::InjectedDisplays displays({wxRect(0, 0, 2560, 1440), wxRect(2560, 0, 1080, 1920)});
    const struct
    {
        const char* what;
        wxRect saved;
        wxRect expected;
    } cases[] = {
        {"wholly on the portrait display", {2600, 50, 900, 1770}, {2600, 50, 900, 1770}},
        {"its bottom past the portrait display", {2600, 300, 900, 1800}, {2600, 120, 900, 1800}},
    };
    // Worked case: saved at y 300 with height 1800 on the 1920-high portrait display, the panel
    // moves up to 1920-1800 = 120, and x 2600 stays.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxRect rect;
        ApplyFloating(FloatingPanelLayout(c.saved.x, c.saved.y, c.saved.width, c.saved.height), &rect);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(rect, c.expected) << "panel at " << rect.x << ", " << rect.y << " size " << rect.width << " x " << rect.height;
    }
}

// Renaming, read from the table: names that are plain free numbers keep them, and "2" keeps 2
// although it comes last. The others take the free numbers 3 to 7 in record order, so kept numbers
// are reserved before free ones are handed out.
TEST_F(LayoutTest, PanelNamesThatClashTakeFreeNumbersAndEveryTabShows)
{
    // Panels of a file named like the mark of a panel waiting for deletion,
    // like a pane of the program, twice alike, empty, and as no plain number.
    const struct
    {
        const char* name;
        const char* tab;
        bool floating;
        const char* readAs;
    } panels[] = {
        {"~delete~", "A", false, "3"}, {"Log", "B", true, "4"}, {"1", "C", false, "1"}, {"1", "D", false, "5"},
        {"0", "E", false, "0"},        {"", "F", false, "6"},   {"01", "G", false, "7"}, {"2", "H", false, "2"},
    };
    // Builds one perspective entry for a pane of that name, dock direction and position.
    auto pane = [](const char* name, int dir, int pos) {
        return wxString::Format(wxT("name=%s;caption=;state=2044;dir=%d;layer=0;row=0;pos=%d;prop=100000;bestw=150;besth=50;"
                                    "minw=150;minh=50;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=500;floath=300|"),
                                name, dir, pos);
    };
    // The perspective uses the names as written in the file, including "~delete~", "Log" and
    // "ToolBar", not the numbers the panels are read as.
    wxString perspective = wxT("layout2|") + pane("0", 5, 0) + pane("1", 2, 0) + pane("2", 2, 1) + pane("~delete~", 3, 0) +
                           pane("Log", 3, 1) + pane("ToolBar", 2, 2);
    wxString xml = wxT("<Layout><Generic Name=\"Clash\" Description=\"Layout\" Shortcut=\"1\"/>");
    for (const auto& p : panels)
        xml += wxString::Format(wxT("<TabbedPanel><AuiInfo Name=\"%s\" SelectedTab=\"0\" Floating=\"%d\" DisplayNr=\"0\" "
                                    "PositionX=\"150\" PositionY=\"150\" SizeX=\"300\" SizeY=\"200\"/><Tabs><TabInfo Name=\"%s\" "
                                    "Filter=\"GenericDescription==Universe\" Type=\"tbFilterList\"/></Tabs></TabbedPanel>"),
                                p.name, p.floating ? 1 : 0, p.tab);
    xml += wxT("<Perspective Info=\"") + perspective + wxT("\"/></Layout>");
    wxXmlDocument doc;
    wxStringInputStream in(xml);
    ASSERT_TRUE(doc.Load(in));
    tbLayout layout;
    layout.m_Manager = &m_Manager;
    layout.LoadFromXml(doc.GetRoot());
    // Every record is read, none dropped, even the duplicate and the empty name.
    ASSERT_EQ(layout.m_TabPanels.size(), sizeof panels / sizeof panels[0]);
    for (size_t i = 0; i < layout.m_TabPanels.size(); ++i)
        EXPECT_EQ(layout.m_TabPanels[i]->Name, wxString::FromUTF8(panels[i].readAs)) << "read " << panels[i].name;

    layout.Apply(&m_Manager);
    tbtest::PumpEvents(100);
    // A layout that follows reads the arrangement: a resize and an update.
    m_Frame->SetSize(1000, 700);
    m_Manager.Update();
    tbtest::PumpEvents(50);

    // The program's own Log pane still holds its log panel, so the file's panel named "Log" did
    // not take it over.
    EXPECT_EQ(m_Manager.GetPane(wxT("Log")).window, m_Log);
    EXPECT_TRUE(m_Manager.GetPane(wxT("Log")).IsShown());
    std::set<wxString> names;
    for (tbTabPanel* p : Panels())
        names.insert(p->GetName());
    // Eight distinct names: no two panels share a name after renaming.
    EXPECT_EQ(names.size(), sizeof panels / sizeof panels[0]);
    for (const auto& p : panels)
    {
        tbTabPanel* panel = Panel(wxString::FromUTF8(p.readAs));
        ASSERT_NE(panel, nullptr) << p.tab;
        ASSERT_EQ(panel->GetTabCount(), 1u) << p.tab;
        EXPECT_EQ(panel->GetPage(0)->GetName(), wxString::FromUTF8(p.tab));
        const wxAuiPaneInfo& info = m_Manager.GetPane(panel);
        // Each panel has a valid, shown pane, docked or floating as its record says.
        EXPECT_TRUE(info.IsOk() && info.IsShown()) << "tab " << p.tab << " shows";
        EXPECT_EQ(info.IsFloating(), p.floating) << p.tab;
    }
    // No child of the frame is left with the deletion mark after applying.
    for (wxWindow* w : m_Frame->GetChildren())
        EXPECT_NE(w->GetName(), wxT("~delete~"));
}
