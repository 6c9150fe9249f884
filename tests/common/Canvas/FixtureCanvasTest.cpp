// The fixture parameter view: where headers and rows go, its scrollable
// size, the menu square, the value formats, and the host's list.
#include "common/Canvas/FixtureCanvas.h"

#include "Library/ConfigFile/ConfigFile.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test gets a frame with a tbFixtureCanvas drawing m_List. Modes are library fixtures read
// from temporary files. The fixtures are owned by m_Fixtures, and m_List only points at them.
class FixtureCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("levels"), wxPoint(0, 0), wxSize(600, 400));
        m_Canvas = new tbFixtureCanvas(m_Frame, 6000, wxT("Levels"), &m_List);
        m_Frame->Show();
        tbtest::PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        tbtest::PumpEvents();
        // The list is emptied after the frame, and with it the canvas, is gone, so the canvas
        // never reads an emptied list.
        m_List.Clear();
        // Reset so a menu seam set by one test does not carry over into the next.
        tbFixtureCanvas::ms_MenuSeam = nullptr;
    }
    tbLibFixture* Mode(const wxString& name, int parameters)
    {
        // One "parameter = Pn" line for each parameter: Mode(name, 3) writes P0, P1 and P2.
        std::string body;
        for (int i = 0; i < parameters; ++i)
            body += "parameter = P" + std::to_string(i) + "\n";
        const wxString path = m_Dir.File(name + wxT(".txt"));
        tbtest::WriteFile(path, body);
        tbConfigFile reader(path);
        // m_Modes is declared before m_Fixtures, so it is destroyed after it, and the modes
        // outlive the fixtures that use them.
        m_Modes.push_back(std::make_unique<tbLibFixture>(reader, wxT("M"), wxT("F"), name));
        return m_Modes.back().get();
    }
    tbFixture* Fixture(tbLibFixture* mode, int id)
    {
        m_Fixtures.push_back(std::make_unique<tbFixture>());
        tbFixture* fixture = m_Fixtures.back().get();
        fixture->SetLibraryFixture(mode);
        fixture->m_Id.SetValue((uint32_t)id);
        // m_List holds the pointer only; ownership stays with m_Fixtures.
        m_List.Append(fixture);
        return fixture;
    }
    // The plan as (kind, fixture ID, y) triples.
    std::vector<std::tuple<char, int, int>> Plan(int width, int height, int firstRow)
    {
        std::vector<std::tuple<char, int, int>> out;
        for (const auto& step : tbFixtureCanvas::PlanPaint(&m_List, width, height, firstRow))
            out.emplace_back(step.kind == tbFixtureCanvas::Step::Header ? 'H' : 'R', (int)step.fixture->m_Id.GetValue(), step.y);
        return out;
    }
    // The colour of a pixel of the view painted at that size.
    wxColour PaintedPixel(int width, int height, int x, int y)
    {
        wxBitmap bitmap(width, height, 24);
        wxMemoryDC dc(bitmap);
        // Painted white first, so a pixel that is still (30, 30, 30) afterwards was painted by the
        // canvas.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        {
            // The inner block ends the graphics context, which flushes its drawing before the
            // bitmap is deselected and read.
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            m_Canvas->PaintOn(gc.get(), width, height);
        }
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    void Mouse(wxEventType type, int x = 0, int y = 0)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        // Calls the handler directly, so the test does not depend on how events are dispatched.
        m_Canvas->OnMouse(event);
    }

    tbtest::TempDir m_Dir;
    std::vector<std::unique_ptr<tbLibFixture>> m_Modes;
    std::vector<std::unique_ptr<tbFixture>> m_Fixtures;
    pqObjectWithPropertiesPool m_List;
    wxFrame* m_Frame = nullptr;
    tbFixtureCanvas* m_Canvas = nullptr;
};

using Steps = std::vector<std::tuple<char, int, int>>;

// g_Menus collects every menu handed to the seam instead of being shown; g_Checked holds the ids
// of the checked items of the last one.
std::vector<wxMenu*> g_Menus;
std::vector<int> g_Checked;
void RecordMenu(tbFixtureCanvas*, wxMenu* menu, const wxPoint&)
{
    g_Menus.push_back(menu);
    g_Checked.clear();
    for (wxMenuItem* item : menu->GetMenuItems())
        if (item->IsChecked())
            g_Checked.push_back(item->GetId());
}
}  // namespace

TEST_F(FixtureCanvasTest, HeadersAndRowsOfTwoModes)
{
    tbLibFixture* a = Mode(wxT("A"), 3);
    tbLibFixture* b = Mode(wxT("B"), 2);
    Fixture(a, 1);
    Fixture(a, 2);
    Fixture(b, 3);
    // A header takes 30 px and a row 15 px: H1 at 30, R1 at 60, R2 at 75, then H3 at 75 + 30 = 105
    // and R3 at 135.
    EXPECT_EQ(Plan(800, 1000, 0), (Steps{{'H', 1, 30}, {'R', 1, 60}, {'R', 2, 75}, {'H', 3, 105}, {'R', 3, 135}}));
}

TEST_F(FixtureCanvasTest, EveryChangeOfModeAndTheFirstVisibleFixtureGetAHeader)
{
    tbLibFixture* a = Mode(wxT("A"), 3);
    tbLibFixture* b = Mode(wxT("B"), 2);
    Fixture(a, 1);
    Fixture(b, 2);
    Fixture(a, 3);
    EXPECT_EQ(Plan(800, 1000, 0), (Steps{{'H', 1, 30}, {'R', 1, 60}, {'H', 2, 90}, {'R', 2, 120}, {'H', 3, 150}, {'R', 3, 180}}));
    // With the first row set to 1, the plan starts at fixture 2, and that fixture gets a header
    // even though its mode is unchanged.
    EXPECT_EQ(Plan(800, 1000, 1), (Steps{{'H', 2, 30}, {'R', 2, 60}, {'H', 3, 90}, {'R', 3, 120}}));
    // Only R = (H - 30) / 15 fixtures are visited.
    EXPECT_EQ(Plan(800, 60, 0), (Steps{{'H', 1, 30}, {'R', 1, 60}, {'H', 2, 90}, {'R', 2, 120}}));
}

TEST_F(FixtureCanvasTest, TooSmallShowsTheBackgroundOnly)
{
    Fixture(Mode(wxT("A"), 3), 1);
    // Below 150 px of width or 45 px of height nothing is planned; at exactly 150 x 45 there is
    // one header and one row.
    EXPECT_TRUE(Plan(149, 500, 0).empty());
    EXPECT_TRUE(Plan(500, 44, 0).empty());
    EXPECT_EQ(Plan(150, 45, 0), (Steps{{'H', 1, 30}, {'R', 1, 60}}));
    const wxColour dark(30, 30, 30);
    // The menu symbol's bar at (12..18, 9) only from 150 x 45 on.
    EXPECT_EQ(PaintedPixel(149, 44, 15, 9), dark);
    // The corner of a view that is too small keeps the background.
    EXPECT_EQ(PaintedPixel(149, 44, 140, 40), dark);
    EXPECT_NE(PaintedPixel(150, 45, 15, 9), dark);
}

TEST_F(FixtureCanvasTest, EmptyListShowsTheMenuSymbolAndHasTheSmallestSize)
{
    // The smallest size, which an empty list gets.
    EXPECT_EQ(tbFixtureCanvas::ComputeVirtualSize(&m_List), wxSize(50, 60));
    EXPECT_NE(PaintedPixel(200, 100, 15, 9), wxColour(30, 30, 30));
    EXPECT_EQ(PaintedPixel(200, 100, 10, 9), wxColour(30, 30, 30));  // between dash and bar
}

TEST_F(FixtureCanvasTest, VirtualSizeAndScrollUnits)
{
    tbLibFixture* a = Mode(wxT("A"), 12);
    tbLibFixture* b = Mode(wxT("B"), 4);
    Fixture(a, 1);
    Fixture(a, 2);
    Fixture(a, 3);
    Fixture(b, 4);
    Fixture(b, 5);
    EXPECT_EQ(tbFixtureCanvas::ComputeVirtualSize(&m_List), wxSize(1250, 210));
    m_Frame->SetSize(300, 150);
    tbtest::PumpEvents();
    m_Canvas->UpdateVirtualSize();
    int ux = 0, uy = 0;
    m_Canvas->GetScrollPixelsPerUnit(&ux, &uy);
    // One horizontal unit is 100 px, and one vertical unit is 15 px, the row step of the plan.
    EXPECT_EQ(ux, 100);
    EXPECT_EQ(uy, 15);
    EXPECT_EQ(m_Canvas->GetVirtualSize().x / ux, 13);
    EXPECT_EQ(m_Canvas->GetVirtualSize().y / uy, 14);
    // A resize scrolls home, and so does a rebuild of the list.
    m_Canvas->Scroll(2, 3);
    int x = 0, y = 0;
    m_Canvas->GetViewStart(&x, &y);
    // Makes sure the Scroll really moved, so the checks that follow can see it return home.
    ASSERT_NE(x + y, 0);
    m_Frame->SetSize(320, 160);
    tbtest::PumpEvents();
    m_Canvas->GetViewStart(&x, &y);
    EXPECT_EQ(wxPoint(x, y), wxPoint(0, 0));
    m_Canvas->Scroll(1, 1);
    m_Canvas->UpdateVirtualSize();
    m_Canvas->GetViewStart(&x, &y);
    EXPECT_EQ(wxPoint(x, y), wxPoint(0, 0));
}

TEST_F(FixtureCanvasTest, MenuOpensOnlyForAPressInsideAndAReleaseOnTheSquare)
{
    g_Menus.clear();
    // With the seam set, a menu is recorded instead of popped up.
    tbFixtureCanvas::ms_MenuSeam = RecordMenu;
    // The display's real pointer may have entered the window while it was
    // shown (other tests move it): start from outside.
    Mouse(wxEVT_LEAVE_WINDOW);
    // The pointer state is 0 when outside, 1 when inside and 2 while pressed inside, as the checks
    // below show.
    ASSERT_EQ(m_Canvas->GetPointerState(), 0);
    // Before the pointer entered: dropped.
    Mouse(wxEVT_LEFT_DOWN, 100, 100);
    Mouse(wxEVT_LEFT_UP, 10, 10);
    EXPECT_TRUE(g_Menus.empty());
    Mouse(wxEVT_ENTER_WINDOW);
    // A release without a press inside the view.
    Mouse(wxEVT_LEFT_UP, 10, 10);
    EXPECT_TRUE(g_Menus.empty());
    const struct
    {
        int x, y;
        bool opens;
    } releases[] = {{21, 21, true}, {5, 5, true}, {22, 10, false}, {4, 10, false}, {10, 22, false}};
    for (const auto& r : releases)
    {
        g_Menus.clear();
        // Each round starts with a press inside the view, which moves the state from 1 to 2; the
        // release brings it back to 1.
        Mouse(wxEVT_LEFT_DOWN, 200, 100);
        EXPECT_EQ(m_Canvas->GetPointerState(), 2);
        Mouse(wxEVT_LEFT_UP, r.x, r.y);
        EXPECT_EQ(!g_Menus.empty(), r.opens) << r.x << "," << r.y;
        EXPECT_EQ(m_Canvas->GetPointerState(), 1);
    }
    g_Menus.clear();
    Mouse(wxEVT_LEFT_DOWN, 200, 100);
    Mouse(wxEVT_LEFT_UP, 21, 21);
    // The menu's position is recorded as (20, 20), not the release point (21, 21).
    EXPECT_EQ(m_Canvas->m_LastMenuPosition, wxPoint(20, 20));
    EXPECT_EQ(g_Checked, (std::vector<int>{6003}));  // range names at first
    Mouse(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(m_Canvas->GetPointerState(), 0);
}

TEST_F(FixtureCanvasTest, ReleaseReachesTheParentWindows)
{
    bool reached = false;
    m_Frame->Bind(wxEVT_LEFT_UP, [&reached](wxMouseEvent& e) {
        reached = true;
        // Skip lets the event go on after this handler.
        e.Skip();
    });
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    m_Canvas->GetEventHandler()->ProcessEvent(enter);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(300, 300));
    // Mouse events are not command events and do not rise to parents by themselves in wxWidgets,
    // so the frame only hears this release if the canvas passes it on.
    m_Canvas->GetEventHandler()->ProcessEvent(up);
    EXPECT_TRUE(reached);
}

TEST_F(FixtureCanvasTest, ViewModeMenuStoreRestoreAndFormats)
{
    wxCommandEvent hex(wxEVT_MENU, tbFixtureCanvas::ID_VIEW_HEX);
    m_Canvas->GetEventHandler()->ProcessEvent(hex);
    // The hex menu command sets view mode 1, and StoreTabInfo saves it in Options.
    EXPECT_EQ(m_Canvas->GetViewMode(), 1);
    tbTabInfo stored;
    m_Canvas->StoreTabInfo(&stored);
    EXPECT_EQ(stored.Options, 1);
    // 7 matches no menu entry: restoring it is accepted as is, and the menu then checks nothing.
    stored.Options = 7;
    m_Canvas->RestoreTabInfo(stored);
    EXPECT_EQ(m_Canvas->GetViewMode(), 7);
    std::unique_ptr<wxMenu> menu(m_Canvas->BuildViewMenu());
    for (wxMenuItem* item : menu->GetMenuItems())
        EXPECT_FALSE(item->IsChecked());
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), wxT("View Hex"));
    EXPECT_EQ(menu->FindItemByPosition(3)->GetHelp(), wxT("View the parameters as the range they are part of"));

    const struct
    {
        int level, mode;
        const wxChar* text;
    } formats[] = {
        {255, 1, wxT("FF")}, {10, 1, wxT("A")}, {128, 2, wxT("50%")}, {255, 2, wxT("100%")},
        {7, 0, wxT("7")},    {9, 3, wxT("9")},  {9, 7, wxT("")},
    };
    // Hex is uppercase without padding (10 gives "A"); percent rounds 128/255 = 50.2% to "50%";
    // mode 3 with no parameter gives the plain number; the unknown mode 7 gives empty text.
    for (const auto& f : formats)
        EXPECT_EQ(tbFixture::FormatParameterText(f.level, f.mode, nullptr), wxString(f.text)) << f.level << " " << f.mode;
}

namespace
{
// What a fixture row looks like in the columns of a rendered row: whether a
// column holds text in grey and whether in red.
struct ColumnInk
{
    bool grey = false;
    bool red = false;
};

ColumnInk Ink(const wxImage& image, int from, int to)
{
    ColumnInk ink;
    // Scans rows 1 to 13 of columns from..to-1. The background is 30 in each channel, below 90, so
    // it never counts as grey.
    for (int y = 1; y < 14; ++y)
        for (int x = from; x < to; ++x)
        {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r > 150 && g < 90 && b < 90)
                ink.red = true;
            if (r > 90 && std::abs(r - g) < 20 && std::abs(g - b) < 20)
                ink.grey = true;
        }
    return ink;
}
}  // namespace

// The row shows the level that arrives on the parameter's channel in grey
// and, beside it, the level this program sets there in red.
TEST_F(FixtureCanvasTest, RowShowsReceivedLevelsInGreyAndOursInRed)
{
    tbLibFixture* mode = Mode(wxT("A"), 2);
    tbFixture* fixture = Fixture(mode, 12);
    tbUniverse universe;
    universe.m_UniverseType.SetValue(1);
    // The first parameter resolved onto channel 1 of a universe outside any show.
    tbFixtureParameter* dimmer = fixture->GetParameter(0);
    ASSERT_NE(dimmer, nullptr);
    dimmer->m_Universe = &universe;
    // Channel index 0 is the first channel of the frame.
    dimmer->m_Channel = 0;

    // An 18-byte ArtDmx header followed by 512 channel bytes.
    std::vector<uint8_t> dmx(18 + 512, 0);
    // The OpCode is sent low byte first and the length high byte first, so bytes 0x02, 0x00 mean
    // 512.
    const uint8_t header[] = {'A', 'r', 't', '-', 'N', 'e', 't', 0,  // ID
                              0x00, 0x50,                            // OpDmx
                              0x00, 14,                              // protocol version
                              0, 0,                                  // sequence, physical
                              0, 0,                                  // SubUni, Net
                              0x02, 0x00};                           // length 512
    std::copy(std::begin(header), std::end(header), dmx.begin());
    dmx[18] = 255;  // channel 1: the first parameter
    universe.OnArtDmx(dmx.data(), (uint32_t)dmx.size(), 0x7f000002);

    auto render = [&]() {
        // One 15 px row on the dark background.
        wxBitmap bitmap(400, 15, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(30, 30, 30)));
        dc.Clear();
        {
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            fixture->DrawOnFixtureCanvas(gc.get(), 0, 1);
        }
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    // Not received yet: "N/A" in grey, nothing in red.
    universe.SetState(tbUNIVERSE_STATE_LOST);
    // Columns 53 to 99 hold the first parameter's received level, and 103 to 149 the level set by
    // this program.
    ColumnInk first = Ink(render(), 53, 100);
    EXPECT_TRUE(first.grey);
    EXPECT_FALSE(first.red);
    EXPECT_FALSE(Ink(render(), 103, 150).red);

    universe.SetState(tbUNIVERSE_STATE_RECEIVING);
    universe.SetChannel(0, 10);
    const wxImage image = render();
    // A received 255 and our own 10 show in hex as FF and A.
    EXPECT_TRUE(Ink(image, 53, 100).grey);   // FF received
    EXPECT_FALSE(Ink(image, 53, 100).red);
    EXPECT_TRUE(Ink(image, 103, 150).red);   // A set by us
    EXPECT_FALSE(Ink(image, 153, 200).red);  // the second parameter: nothing set
    // -1 removes our level from the channel, and the red column goes away.
    universe.SetChannel(0, -1);
    EXPECT_FALSE(Ink(render(), 103, 150).red);

    // From the first parameter on there is nothing to draw: no row at all.
    wxBitmap bitmap(400, 15, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(30, 30, 30)));
    dc.Clear();
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        fixture->DrawOnFixtureCanvas(gc.get(), 2, 1);
    }
    dc.SelectObject(wxNullBitmap);
    EXPECT_FALSE(Ink(bitmap.ConvertToImage(), 0, 400).grey);
    // The universe is local to this test, while the fixture lives until TearDown, so the pointer
    // is cleared before the universe goes away.
    dimmer->m_Universe = nullptr;
}

TEST(FilterFixtureCanvas, ListFollowsThePoolAndLetsGoOfDeletedFixtures)
{
    pqPool pool;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("host"));
    auto* keep = new tbFixture();
    auto* gone = new tbFixture();
    pool.Add(keep);
    pool.Add(gone);
    auto* host = new tbFilterFixtureCanvas(frame, wxID_ANY, &pool, wxT("Levels"), wxString());
    // An empty filter still gets the fixture condition.
    EXPECT_EQ(host->GetFilter(), wxT("GenericDescription==Fixture"));
    EXPECT_EQ(host->GetList().GetCount(), 2u);
    EXPECT_EQ(host->GetFixtureCanvas()->GetName(), wxT("Levels"));
    // Leaving the pool leaves the list at once, before any repaint.
    pool.Remove(gone, true, false, true);
    EXPECT_EQ(host->GetList().GetCount(), 1u);
    EXPECT_EQ(host->GetList().GetFirst()->GetData(), keep);
    // A clear without notifications empties it before deleting anything.
    pool.Clear(false, true);
    EXPECT_EQ(host->GetList().GetCount(), 0u);
    host->SetFilter(wxT("Name==x"));
    EXPECT_EQ(host->GetFilter(), wxT("Name==x,GenericDescription==Fixture"));
    tbTabInfo stored;
    host->StoreTabInfo(&stored);
    EXPECT_EQ(stored.Type, wxT("tbFilterFixtureCanvas"));
    EXPECT_EQ(stored.Name, wxT("Levels"));
    // Options holds the inner canvas's view mode, 3 at first, the same range view the menu test
    // finds checked.
    EXPECT_EQ(stored.Options, 3);
    host->DetachObjects();
    // After detaching, the pool holds no reference to the host, so nothing calls it when the frame
    // destroys it.
    EXPECT_EQ(pool.GetReferenceCount(), 0u);
    frame->Destroy();
    tbtest::PumpEvents();
}
