// The universe view's drawing, read back as tables from a recording context,
// and the history curve's pixels from a real one.
#include "common/Canvas/RecordingContext.h"
#include "common/Canvas/UniverseCanvas.h"
#include "support/PatchParts.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace tbtest;

namespace
{

const wxColour kGrey(150, 150, 150);

class UniverseDrawing : public UniverseShow
{
protected:
    void SetUp() override
    {
        // Overlay scroll bars take room or none depending on when GTK last
        // settled them, so on a loaded machine the view's client width could
        // stay a scroll bar's width off the size asked for. Classic scroll bars
        // always take their room, and the size converges.
        setenv("GTK_OVERLAY_SCROLLING", "0", 1);
        UniverseShow::SetUp();
        m_Frame->SetClientSize(1200, 900);
        m_Parent = new wxPanel(m_Frame);
        m_Parent->SetSize(1200, 900);
        m_Frame->Show();
        m_SavedClock = tbUniverseTimer::ms_Clock.load();
        tbUniverseTimer::ms_Clock = 100000;
        m_Universe = Add(tbUNIVERSE_SACN, 1, wxT("U"));
        m_Universe->m_MinimumLogTime.SetValue(300);
        m_Universe->m_EnableLogging.SetValue(true);
        m_Universe->AllocateLog();
    }
    void TearDown() override
    {
        tbUniverseTimer::ms_Clock = m_SavedClock;
        UniverseShow::TearDown();
        unsetenv("GTK_OVERLAY_SCROLLING");
    }

    tbUniverseCanvas* View(int w, int h, int mode = 0)
    {
        auto* view = new tbUniverseCanvas(m_Parent, wxID_ANY, wxT("View U"), m_Universe);
        view->SetMode(mode);
        Resize(view, w, h);
        return view;
    }
    static void Resize(tbUniverseCanvas* view, int w, int h)
    {
        // GTK settles the allocation (and any scroll bar) asynchronously; on a
        // loaded machine that takes more than one round.
        for (int i = 0; i < 20; ++i)
        {
            view->SetClientSize(w, h);
            PumpEvents(i < 4 ? 0 : 20);
            view->UpdateLayout();
            if (view->GetClientSize() == wxSize(w, h))
                break;
            const wxSize outer = view->GetSize();
            const wxSize client = view->GetClientSize();
            view->SetSize(outer.x + (w - client.x), outer.y + (h - client.y));
        }
        ASSERT_EQ(view->GetClientSize(), wxSize(w, h));
        view->UpdateLayout();
    }
    static Recording Record(tbUniverseCanvas* view)
    {
        RecordingContext gc;
        view->Paint(&gc);
        return gc;
    }
    static void Tick(tbUniverseCanvas* view)
    {
        wxTimer timer;
        wxTimerEvent tick(timer);
        view->OnTimer(tick);
    }
    void Send(const std::vector<uint8_t>& levels, uint32_t address = Ip(10, 0, 0, 1))
    {
        std::vector<uint8_t> data(levels);
        data.resize(512, 0);
        m_Universe->SelectSender(address, nullptr);
        m_Universe->OnSacnFrame(address, 100, data.data(), 512);
    }
    tbFixture* Fixture(unsigned id, const wxString& name, std::vector<tbtest::PatchPart> parts)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Name.SetValue(name);
        tbtest::SetPatchParts(f, parts);
        g_Pool->Add(f, true, false);
        return f;
    }

    // The channel numbers at the cells' tops, in drawing order.
    static std::vector<int> ChannelNumbers(const Recording& gc)
    {
        std::vector<int> numbers;
        for (const auto& op : gc.Of("text"))
        {
            long n = 0;
            if (op.y >= 20 && ((int)op.y - 24) % 59 == 0 && op.font == kGrey && op.text.ToLong(&n))
                numbers.push_back((int)n);
        }
        return numbers;
    }
    // The red 1-pixel frames of patched parts.
    static std::vector<Recording::Op> PatchFrames(const Recording& gc)
    {
        std::vector<Recording::Op> frames;
        for (const auto& op : gc.Of("rrect"))
            if (op.h == 57 && op.pen == *wxRED && op.penWidth == 1)
                frames.push_back(op);
        return frames;
    }

    wxPanel* m_Parent = nullptr;
    tbUniverse* m_Universe = nullptr;
    uint32_t m_SavedClock = 0;
};

TEST_F(UniverseDrawing, ChannelGridFollowsWidthAndScroll)
{
    auto* view = View(660, 20 + 59 * 2);
    auto numbers = ChannelNumbers(Record(view));
    ASSERT_EQ(numbers.size(), 40u);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers[19], 20);
    EXPECT_EQ(numbers[20], 21);
    view->Scroll(0, 5);
    numbers = ChannelNumbers(Record(view));
    ASSERT_EQ(numbers.size(), 40u);
    EXPECT_EQ(numbers.front(), 6);
    EXPECT_EQ(numbers[19], 25);
    // Cells 33 pixels apart, frames at (x + 3, y + 3, 26, 52).
    const auto gc = Record(view);
    std::vector<double> xs;
    for (const auto& op : gc.Of("rrect"))
        if (op.h == 52 && op.y == 23)
            xs.push_back(op.x);
    ASSERT_EQ(xs.size(), 20u);
    EXPECT_EQ(xs[0], 3);
    EXPECT_EQ(xs[19], 19 * 33 + 3);
}

TEST_F(UniverseDrawing, LastChannelAndLowClients)
{
    auto* view = View(660, 20 + 59 * 2);
    view->Scroll(0, 500);
    const auto numbers = ChannelNumbers(Record(view));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), 512);
    // Under 79 pixels high no row fits, but the patch frames still show
    // (from the scroll position the last full layout left).
    Fixture(1, wxT("Dimmer"), {{m_Universe, 3, 12}});
    auto* low = View(660, 20 + 59 * 2);
    low->Scroll(0, 10);
    Resize(low, 660, 78);
    EXPECT_TRUE(low->GetPatchFixtures().empty());  // the layout empties the list first
    low->BuildPatchList();
    const auto gc = Record(low);
    EXPECT_TRUE(ChannelNumbers(gc).empty());
    EXPECT_FALSE(PatchFrames(gc).empty());
}

TEST_F(UniverseDrawing, PatchFramesWrapOverRows)
{
    Fixture(1, wxT("Wash"), {{m_Universe, 17, 12}});
    auto* view = View(330, 20 + 59 * 3);  // 10 cells a row, 3 rows
    const auto frames = PatchFrames(Record(view));
    ASSERT_EQ(frames.size(), 2u);
    // From the 7th cell of the second row off the right edge ...
    EXPECT_EQ(frames[0].x, 6 * 33);
    EXPECT_EQ(frames[0].y, 20 + 59);
    EXPECT_EQ(frames[0].w, 330 + 31);
    // ... and on the third row from the left edge to the 8th cell.
    EXPECT_EQ(frames[1].x, -33);
    EXPECT_EQ(frames[1].y, 20 + 2 * 59);
    EXPECT_EQ(frames[1].x + frames[1].w, 7 * 33 + 31);
    // A part on one row: from its first to its last cell.
    Fixture(2, wxT("Spot"), {{m_Universe, 2, 3}});
    view->UpdateLayout();
    const auto more = PatchFrames(Record(view));
    ASSERT_EQ(more.size(), 3u);
    EXPECT_EQ(more[0].x, 33);
    EXPECT_EQ(more[0].w, 2 * 33 + 31);
}

TEST_F(UniverseDrawing, OverlappingPartsGetRedCellFrames)
{
    Fixture(1, wxT("A"), {{m_Universe, 1, 6}});
    Fixture(2, wxT("B"), {{m_Universe, 5, 4}});
    auto* view = View(660, 20 + 59);
    EXPECT_EQ(view->GetPatchUse(4), 1);
    EXPECT_EQ(view->GetPatchUse(5), 2);
    EXPECT_EQ(view->GetPatchUse(6), 2);
    EXPECT_EQ(view->GetPatchUse(9), 0);
    const auto gc = Record(view);
    std::set<int> red, grey;
    for (const auto& op : gc.Of("rrect"))
        if (op.h == 52 && op.penWidth == 2)
            (op.pen == *wxRED ? red : grey).insert((int)(op.x - 3) / 33 + 1);
    EXPECT_EQ(red, (std::set<int>{5, 6}));
    EXPECT_EQ(grey.count(4), 1u);
    EXPECT_EQ(grey.count(7), 1u);
}

TEST_F(UniverseDrawing, PatchListByStartAddressTiesInPoolOrder)
{
    tbFixture* a = Fixture(1, wxT("A"), {{m_Universe, 10, 2}});
    tbFixture* b = Fixture(2, wxT("B"), {{m_Universe, 3, 8}, {nullptr, 0, 4}, {m_Universe, 40, 1}});
    tbFixture* c = Fixture(3, wxT("C"), {{m_Universe, 10, 1}});
    Fixture(4, wxT("Elsewhere"), {{nullptr, 5, 1}});
    auto* view = View(660, 200);
    EXPECT_EQ(view->BuildPatchList(), 8);
    EXPECT_EQ(view->GetPatchFixtures(), (std::vector<tbFixture*>{b, a, c, b}));
    EXPECT_EQ(view->GetPatchParts(), (std::vector<int>{0, 0, 0, 2}));
}

TEST_F(UniverseDrawing, ValueTexts)
{
    auto* view = View(660, 200);
    const struct
    {
        int value, view;
        const char* text;  // null: nothing drawn
        double x;
    } cases[] = {
        {255, 0, "255", -12}, {255, 1, "FF", -8}, {255, 2, "100", -12}, {128, 0, "128", -12}, {128, 1, "80", -8},
        {128, 2, "50", -8},   {2, 0, "2", -4},    {2, 1, "2", -4},      {2, 2, nullptr, 0},    {10, 1, "A", -4},
        {1, 2, nullptr, 0},   {0, 0, nullptr, 0}, {9, 0, "9", -4},      {15, 1, "F", -4},      {16, 1, "10", -8},
        {7, 3, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        RecordingContext gc;
        view->DrawChannelValue(&gc, c.value, c.view, true, false, 0);
        if (!c.text)
        {
            EXPECT_TRUE(gc.ops.empty()) << c.value << "/" << c.view;
            continue;
        }
        ASSERT_EQ(gc.ops.size(), 1u) << c.value << "/" << c.view;
        EXPECT_EQ(gc.ops[0].text, wxString(c.text)) << c.value << "/" << c.view;
        EXPECT_EQ(gc.ops[0].x, c.x) << c.value << "/" << c.view;
    }
    RecordingContext zero;
    view->DrawChannelValue(&zero, 0, 2, true, true, 0);
    ASSERT_EQ(zero.ops.size(), 1u);
    EXPECT_EQ(zero.ops[0].text, wxT("0"));
}

TEST_F(UniverseDrawing, CellsShowReceivedAndProgramSetLevels)
{
    m_Universe->SetState(tbUNIVERSE_STATE_RECEIVING);
    Send({255, 128, 0, 0});
    m_Universe->SetChannel(3, 0);    // channel 4: program-set 0
    m_Universe->SetChannel(4, 200);  // channel 5: program-set 200
    auto* view = View(660, 20 + 59);
    Tick(view);
    auto gc = Record(view);
    // The received value at the bottom of cell 1 (x 16 - 12, y 20 + 59 - 20).
    auto texts = gc.Texts(wxT("255"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 4);
    EXPECT_EQ(texts[0].y, 59);
    // The bar: brand red, 50 high for 255, 25 for 128.
    std::vector<Recording::Op> bars;
    for (const auto& op : gc.Of("rect"))
        if (op.w == 24)
            bars.push_back(op);
    ASSERT_EQ(bars.size(), 3u);  // channels 1, 2 and 5 (4 is set to 0: no bar)
    EXPECT_EQ(bars[0].brush, wxColour(178, 25, 42));
    EXPECT_EQ(bars[0].h, 50);
    EXPECT_EQ(bars[0].y, 20 + 59 - 5 - 50);
    EXPECT_EQ(bars[1].h, 25);
    EXPECT_EQ(bars[2].brush, *wxRED);
    EXPECT_EQ(bars[2].x, 4 * 33 + 4);
    // A program-set 0 shows a white 0 above the received value.
    bool whiteZero = false;
    for (const auto& op : gc.Texts(wxT("0")))
        whiteZero |= op.font == *wxWHITE && op.x == 3 * 33 + 16 - 4 && op.y == 20 + 59 - 32;
    EXPECT_TRUE(whiteZero);
    EXPECT_TRUE(gc.Texts(wxT("Universe is offline!")).empty());

    // Offline: no received values or bars, the notice; program-set stays.
    m_Universe->SetState(tbUNIVERSE_STATE_LOST);
    gc = Record(view);
    EXPECT_TRUE(gc.Texts(wxT("255")).empty());
    EXPECT_EQ(gc.Texts(wxT("Universe is offline!")).size(), 1u);
    EXPECT_EQ(gc.Texts(wxT("200")).size(), 1u);
    EXPECT_FALSE(view->GetButtons().m_Buttons.Item(6)->GetData()->m_Visible);
}

TEST_F(UniverseDrawing, ActivityBars)
{
    m_Universe->SetState(tbUNIVERSE_STATE_RECEIVING);
    auto* view = View(660, 20 + 59);
    view->ShowPopupMenu(6);
    for (int i = 0; i < 20; ++i)
        Send({(uint8_t)i, 0, (uint8_t)(i < 3 ? i : 3)});
    Tick(view);
    const auto gc = Record(view);
    std::vector<Recording::Op> bars;
    for (const auto& op : gc.Of("rect"))
        if (op.w == 24)
            bars.push_back(op);
    // Channel 1 changes all the time: full red; 2 never changed: no bar;
    // 3 stopped and faded to the faintest yellow (activity 1).
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars[0].h, 50);
    EXPECT_EQ(bars[0].brush, wxColour(255, 0, 0));
    EXPECT_FALSE(bars[1].brush.IsOk());
    EXPECT_EQ(bars[2].brush, wxColour(255, 254, 0));
}

TEST_F(UniverseDrawing, FixtureRowsAndTheirScrolling)
{
    m_Universe->SetState(tbUNIVERSE_STATE_RECEIVING);
    Fixture(7, wxT("Wash"), {{m_Universe, 20, 30}});
    Fixture(3, wxT("Spot"), {{m_Universe, 5, 4}});
    auto* view = View(330, 20 + 72 * 2, 1);  // 10 cells, 2 rows
    auto gc = Record(view);
    ASSERT_EQ(gc.Texts(wxT("3 Spot, All")).size(), 1u);
    EXPECT_EQ(gc.Texts(wxT("3 Spot, All"))[0].y, 20);
    ASSERT_EQ(gc.Texts(wxT("7 Wash, All")).size(), 1u);
    EXPECT_EQ(gc.Texts(wxT("7 Wash, All"))[0].y, 20 + 72);
    // Row 1: channels 5 to 8; row 2: 20 to 29 (10 cells fit).
    std::vector<int> row2;
    for (const auto& op : gc.Of("text"))
    {
        long n = 0;
        if (op.y == 20 + 72 + 13 + 4 && op.font == kGrey && op.text.ToLong(&n))
            row2.push_back((int)n);
    }
    ASSERT_EQ(row2.size(), 10u);
    EXPECT_EQ(row2.front(), 20);
    EXPECT_EQ(row2.back(), 29);
    // One horizontal step moves every row by a channel, one vertical by a part.
    Resize(view, 330, 20 + 72);
    view->Scroll(1, 1);
    gc = Record(view);
    EXPECT_TRUE(gc.Texts(wxT("3 Spot, All")).empty());
    ASSERT_EQ(gc.Texts(wxT("7 Wash, All")).size(), 1u);
    EXPECT_EQ(gc.Texts(wxT("7 Wash, All"))[0].y, 20);
    bool first21 = false;
    for (const auto& op : gc.Texts(wxT("21")))
        first21 |= op.x == 16 - 8 && op.y == 33 + 4;
    EXPECT_TRUE(first21);
}

TEST_F(UniverseDrawing, EmptyFixtureModeShowsTheNotice)
{
    auto* view = View(330, 200, 1);
    EXPECT_EQ(Record(view).Texts(wxT("No fixtures patched to this universe")).size(), 1u);
}

// ----------------------------------------------------------------- history

// Frames one a second for the given seconds, level by the function.
template <typename F>
void Fill(UniverseDrawing* test, tbUniverse* u, int seconds, F level)
{
    (void)test;
    for (int i = 0; i < seconds; ++i)
    {
        tbUniverseTimer::ms_Clock = 100000 + (uint32_t)i * 1000;
        std::vector<uint8_t> data(512, 0);
        data[0] = level(i);
        u->SelectSender(Ip(10, 0, 0, 1), nullptr);
        u->OnSacnFrame(Ip(10, 0, 0, 1), 100, data.data(), 512);
    }
}

// Seconds between two "h:m:s" labels.
long SecondsBetween(const wxString& later, const wxString& earlier)
{
    wxDateTime a, b;
    a.ParseFormat(later, wxT("%H:%M:%S"));
    b.ParseFormat(earlier, wxT("%H:%M:%S"));
    return (a - b).GetSeconds().ToLong();
}

TEST_F(UniverseDrawing, HistoryTicksFollowTheZoom)
{
    auto* view = View(1000, 20 + 118, 2);
    view->m_Now = [] { return wxDateTime(14, wxDateTime::Dec, 2026, 12, 0, 0); };
    Fill(this, m_Universe, 10, [](int) { return 0; });
    auto labels = [&](Recording gc) {
        std::vector<Recording::Op> found;
        for (const auto& op : gc.Of("text"))
            if (op.y == 20 + 20 + 78 && op.text.Find(wxT(':')) != wxNOT_FOUND)
                found.push_back(op);
        return found;
    };
    // k = 1: the right end is now, ticks 30 s apart (the window's borders
    // stretch them by a fraction of a second).
    auto k1 = labels(Record(view));
    ASSERT_GE(k1.size(), 4u);
    EXPECT_EQ(k1[0].text, wxT("12:0:0"));
    for (size_t i = 1; i + 1 < k1.size(); ++i)
        EXPECT_NEAR(SecondsBetween(k1[i].text, k1[i + 1].text), 30, 1) << i;

    // k = 2: at the layout's start the right end lies about a window of log
    // (150 s) back; ticks 15 s apart.
    view->ShowPopupMenu(4);
    EXPECT_GT(view->GetRightOffset(), 900);
    auto start = labels(Record(view));
    ASSERT_GE(start.size(), 4u);
    EXPECT_NEAR(SecondsBetween(wxT("12:0:0"), start[0].text), 150, 3);
    for (size_t i = 1; i + 1 < start.size(); ++i)
        EXPECT_NEAR(SecondsBetween(start[i].text, start[i + 1].text), 15, 1) << i;

    // Scrolled to the newest end: the right end is now again.
    wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBTRACK, 1000000, wxHORIZONTAL);
    view->OnScroll(thumb);
    EXPECT_LT(view->GetRightOffset(), 40);
    auto end = labels(Record(view));
    ASSERT_FALSE(end.empty());
    EXPECT_NEAR(SecondsBetween(wxT("12:0:0"), end[0].text), 0, 6);
}

TEST_F(UniverseDrawing, HistoryPixelsGreenWhenFlatStepColourOnChange)
{
    auto* view = View(700, 20 + 118, 2);
    view->m_Now = [] { return wxDateTime(14, wxDateTime::Dec, 2026, 12, 0, 0); };
    // 300 s of log: level 0 for the older half, 100 for the newer.
    Fill(this, m_Universe, 300, [](int i) { return i < 150 ? 0 : 100; });
    tbUniverseTimer::ms_Clock = 100000 + 299 * 1000;

    // The recorded lines: green where flat, one step of colour (255, 155, 0).
    const auto gc = Record(view);
    int green = 0, step = 0;
    for (const auto& op : gc.Of("line"))
    {
        if (op.pen == *wxGREEN)
            ++green;
        if (op.pen == wxColour(255, 155, 0))
            ++step;
    }
    EXPECT_GT(green, 50);
    EXPECT_EQ(step, 1);

    // And in pixels: the newer half's plateau is green at level 100's height.
    wxBitmap bitmap(view->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        wxGraphicsContext* real = wxGraphicsContext::Create(dc);
        ASSERT_NE(real, nullptr);
        real->SetAntialiasMode(wxANTIALIAS_NONE);
        view->Paint(real);
        delete real;
    }
    const wxImage image = bitmap.ConvertToImage();
    const int W = 700 - 5;
    const int right = 2 + W - 30;  // x of the plot's right end
    const int top = 20 + 20;       // y of level 255
    auto isGreen = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (image.GetRed(x, y + dy) < 80 && image.GetGreen(x, y + dy) > 200 && image.GetBlue(x, y + dy) < 80)
                return true;
        return false;
    };
    const int y100 = top + 78 - 100 * 78 / 255;
    const int y0 = top + 78;
    EXPECT_TRUE(isGreen(right - 50, y100));
    EXPECT_TRUE(isGreen(right - (W - 40) + 50, y0));
    // The step: a vertical run of orange near the plot's middle.
    int orange = 0;
    for (int x = right - (W - 40); x <= right; ++x)
        for (int y = top; y <= y0; ++y)
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 120 && image.GetGreen(x, y) < 190 &&
                image.GetBlue(x, y) < 80)
                ++orange;
    EXPECT_GT(orange, 5);
}

TEST_F(UniverseDrawing, NoHistoryWithoutFramesOrLogging)
{
    auto* view = View(700, 20 + 118 * 2, 2);
    auto gc = Record(view);
    EXPECT_EQ(gc.Texts(wxT("No channel history available")).size(), 2u);
    EXPECT_EQ(gc.Texts(wxT("Channel 1")).size(), 1u);
    EXPECT_EQ(gc.Texts(wxT("Channel 2")).size(), 1u);
    Fill(this, m_Universe, 5, [](int) { return 1; });
    gc = Record(view);
    EXPECT_TRUE(gc.Texts(wxT("No channel history available")).empty());
    m_Universe->m_EnableLogging.SetValue(false);
    gc = Record(view);
    EXPECT_EQ(gc.Texts(wxT("No channel history available")).size(), 2u);
}

}  // namespace

namespace
{
// A scroll-bar step through the window's handlers moves the view one step and
// takes the history's right offset along.
TEST_F(UniverseDrawing, ScrollBarStepMovesOneStep)
{
    auto* view = View(660, 20 + 59 * 2);
    wxScrollWinEvent down(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    down.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(down);
    int x = 0, y = 0;
    view->GetViewStart(&x, &y);
    EXPECT_EQ(y, 1);
    view->SetMode(2);
    view->ShowPopupMenu(4);  // k = 2: the start lies a window before the newest end
    const int before = view->GetRightOffset();
    wxScrollWinEvent right(wxEVT_SCROLLWIN_LINEDOWN, 0, wxHORIZONTAL);
    right.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(right);
    view->GetViewStart(&x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(view->GetRightOffset(), before - 10);
}
}  // namespace

namespace
{
// Clients too narrow for a cell lay out and paint nothing in every mode, and
// divide by nothing.
TEST_F(UniverseDrawing, NarrowClientsInEveryMode)
{
    Fixture(1, wxT("Wash"), {{m_Universe, 1, 4}});
    for (int w : {32, 33, 1})
        for (int mode : {0, 1, 2})
        {
            auto* view = new tbUniverseCanvas(m_Parent, wxID_ANY, wxT("View U"), m_Universe);
            view->SetMode(mode);
            view->SetClientSize(w, 300);
            PumpEvents();
            view->UpdateLayout();
            Record(view);
            view->Destroy();
        }
    PumpEvents();
}
}  // namespace

namespace
{
// A fixture gets its patch before it enters the pool (Add Fixture, a batch in
// one bulk change): the frames follow it in and out of the pool at once, and
// a fixture of another universe leaves the view where it was.
TEST_F(UniverseDrawing, PatchFramesFollowFixturesInAndOutOfThePool)
{
    auto* view = View(330, 20 + 59 * 3);  // 10 cells a row, 3 rows
    tbFixture* wash = Fixture(1, wxT("Wash"), {{m_Universe, 17, 12}});
    EXPECT_EQ(view->GetPatchFixtures(), (std::vector<tbFixture*>{wash}));
    EXPECT_EQ(PatchFrames(Record(view)).size(), 2u);
    EXPECT_EQ(view->GetPatchUse(17), 1);

    // A batch: the last fixture of it is framed too.
    g_Pool->BeginUpdate();
    std::vector<tbFixture*> batch;
    for (int i = 0; i < 3; ++i)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(10 + i);
        tbtest::SetPatchParts(f, {{m_Universe, 1 + 4 * i, 4}});
        g_Pool->Add(f, false, false);
        batch.push_back(f);
    }
    g_Pool->EndUpdate();
    EXPECT_EQ(view->GetPatchFixtures(), (std::vector<tbFixture*>{batch[0], batch[1], batch[2], wash}));
    EXPECT_EQ(view->GetPatchUse(12), 1);
    EXPECT_EQ(PatchFrames(Record(view)).size(), 6u);  // the third wraps over a row end

    // Out of the pool: no longer framed, before and after it is deleted.
    g_Pool->Remove(batch[2], true, false, false);
    EXPECT_EQ(view->GetPatchFixtures(), (std::vector<tbFixture*>{batch[0], batch[1], wash}));
    EXPECT_EQ(view->GetPatchUse(12), 0);
    delete batch[2];
    EXPECT_EQ(PatchFrames(Record(view)).size(), 4u);

    // A fixture of another universe does not lay the view out again.
    tbUniverse* other = Add(tbUNIVERSE_SACN, 2, wxT("Other"));
    view->Scroll(-1, 10);
    Fixture(20, wxT("Elsewhere"), {{other, 1, 4}});
    int x = 0, y = 0;
    view->GetViewStart(&x, &y);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(view->GetPatchFixtures().size(), 3u);
}

// The wheel moves the channel grid by whole rows, so every row starts at the
// channel after a row's end, also after the scroll bar left it between two.
TEST_F(UniverseDrawing, TheWheelMovesTheGridByWholeRows)
{
    auto* view = View(660, 20 + 59 * 3);  // 20 cells a row, 3 rows
    auto wheel = [view](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(view);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        view->GetEventHandler()->ProcessEvent(event);
        int x = 0, y = 0;
        view->GetViewStart(&x, &y);
        return y;
    };
    EXPECT_EQ(wheel(-120), 60);  // one notch down: three rows
    EXPECT_EQ(ChannelNumbers(Record(view)).front(), 61);
    EXPECT_EQ(wheel(120), 0);
    // Smooth scrolling sends parts of a notch.
    EXPECT_EQ(wheel(-40), 0);
    EXPECT_EQ(wheel(-40), 0);
    EXPECT_EQ(wheel(-40), 60);
    // Left between rows by the scroll bar: the wheel goes back to a row start.
    view->Scroll(-1, 65);
    EXPECT_EQ(wheel(-120), 120);
    // At the end the last rows show channel 512, from a row's start.
    int y = 0;
    for (int i = 0; i < 20; ++i)
        y = wheel(-120);
    EXPECT_EQ(y % 20, 0);
    const std::vector<int> shown = ChannelNumbers(Record(view));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), y + 1);
    EXPECT_EQ(shown.back(), 512);
    for (int i = 0; i < 20; ++i)
        y = wheel(120);
    EXPECT_EQ(y, 0);
}
}  // namespace
