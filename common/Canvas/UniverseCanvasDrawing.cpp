// How the universe view paints itself: channel cells with the frames of the
// patched fixtures, fixture rows, and the history curves with their time grid.
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const wxColour kStockGrey(128, 128, 128);
const wxColour kStockLightGrey(192, 192, 192);
}  // namespace

// Holds no state of its own: every paint starts again from Paint, which reads the universe only
// through TakeSnapshot and DrawHistory.
void tbUniverseCanvas::OnPaint(wxPaintEvent& event)
{
    (void)event;
    // The wxPaintDC is made before the early return so that a paint event for a hidden window
    // still validates the damaged region and is not sent again at once.
    wxPaintDC dc(this);
    if (!IsShownOnScreen())
        return;
    // The context is created per paint from this DC and deleted once Paint returns, so nothing
    // drawn keeps it.
    wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
    if (!gc)
        return;
    Paint(gc);
    delete gc;
}

// Needs a non-null m_Universe: TakeSnapshot checks it before calling. The sender walk does not
// stop at a match, so when two senders share the chosen address the last one in the list wins.
bool tbUniverseCanvas::TakeSenderLevels(uint8_t* levels) const
{
    std::lock_guard<std::mutex> lock(m_Universe->GetLock());
    const tbUniverseSenderList& senders = m_Universe->GetSenders();
    const tbUniverseSender* sender = nullptr;
    if (senders.size() > 1 && m_ChosenSender != 0)
        for (const auto& s : senders)
            if (s->m_IPv4 == m_ChosenSender)
                sender = s.get();
    // A chosen sender that left the universe gives way to the current one.
    if (!sender)
        sender = m_Universe->GetCurrentSender();
    // The 512 levels are copied while the lock is still held, so the sender record cannot leave
    // between being found and being read.
    if (!sender)
        return false;
    std::memcpy(levels, m_Universe->GetSenderLevels(sender), 512);
    return true;
}

// Both flags are cleared first, so a view with no universe paints as offline and senderless. The
// level and activity arrays then keep whatever the last snapshot left in them.
void tbUniverseCanvas::TakeSnapshot()
{
    m_Snapshot.hasSender = false;
    m_Snapshot.online = false;
    if (!m_Universe)
        return;
    m_Snapshot.online = m_Universe->GetState() >= tbUNIVERSE_STATE_RECEIVING;
    // The lock is taken only after TakeSenderLevels returns, because that call locks the same
    // mutex and a std::mutex cannot be locked twice by one thread. The levels and the activity
    // therefore come from two separate holds of the lock.
    m_Snapshot.hasSender = TakeSenderLevels(m_Snapshot.senderLevels);
    std::lock_guard<std::mutex> lock(m_Universe->GetLock());
    std::memcpy(m_Snapshot.activity, m_Universe->GetActivity(), 512);
}

// A null context draws nothing. The snapshot is taken once per paint, so every cell drawn in this
// pass shows the same levels and activity.
void tbUniverseCanvas::Paint(wxGraphicsContext* gc)
{
    if (!gc)
        return;
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    TakeSnapshot();
    // The step pens were made by the previous paint's context; clearing them makes DrawHistory
    // create its pens again from this one.
    for (auto& pen : m_StepPens)
        pen = wxNullGraphicsPen;
    gc->SetBrush(wxBrush(GetDarkColour()));
    gc->SetPen(wxPen(GetDarkColour()));
    gc->PushState();
    gc->DrawRectangle(0, 0, w, h);
    if (m_Universe)
    {
        // Mode 0 draws the channel grid, mode 1 the fixture rows, and any other value the history
        // strips.
        if (m_DisplayMode == 0)
            DrawChannels(gc);
        else if (m_DisplayMode == 1)
            DrawFixtures(gc);
        else
            DrawHistoryView(gc);
    }
    gc->PopState();
    gc->SetPen(wxPen(GetGreyColour(), 2));
    gc->SetBrush(wxBrush(GetDarkColour()));
    if (m_Universe)
    {
        // The offline notice hides canvas button 6 and going online shows it again. The buttons
        // are drawn last so they lie on top of every mode.
        if (!m_Snapshot.online)
        {
            gc->SetFont(m_OfflineFont, *wxRED);
            gc->DrawText(wxT("Universe is offline!"), 395, 3);
            m_Buttons.SetButtonVisible(6, false);
        }
        else
            m_Buttons.SetButtonVisible(6, true);
    }
    m_Buttons.Draw(gc, 3, 1);
}

// ---------------------------------------------------------------- channel mode

void tbUniverseCanvas::DrawChannels(wxGraphicsContext* gc)
{
    // The vertical view start p counts channels, not pixels. For example, 330 px of width gives 10
    // columns and 138 px of height gives 2 rows of 59 px below the 20 px band, so p = 0 shows
    // channels 1 to 20 and p = 10 shows 11 to 30.
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    int px = 0, p = 0;
    GetViewStart(&px, &p);
    if (h - kTopBand >= kCellHeight)
    {
        const int rows = (h - kTopBand) / kCellHeight;
        const int c = w / kCellWidth;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < c; ++k)
            {
                const int ch = p + 1 + r * c + k;
                // The break only leaves the column loop; any later row starts past 512 as well and
                // so draws nothing.
                if (ch > 512)
                    break;
                DrawChannelCell(gc, k * kCellWidth, kTopBand + r * kCellHeight, ch, kCellHeight);
            }
    }
    // Patch frames are drawn after all the cells so they lie over the cell outlines.
    for (tbFixture* fixture : m_PatchFixtures)
        DrawPatchFrames(gc, fixture);
}

// Which bar is drawn depends on the state of the channel. In activity view the bar is full height
// and coloured by the activity byte. Otherwise a channel with its set flag shows the programmed
// level in red, and otherwise the sender's level in the brand red. The value format is taken from
// the current display mode, so fixture rows keep their own setting.
void tbUniverseCanvas::DrawChannelCell(wxGraphicsContext* gc, double x, double y, int channel, int height)
{
    if (channel < 1 || channel > 512 || !m_Universe)
        return;
    const int i = channel - 1;
    const int view = m_ValueView[m_DisplayMode];
    gc->PushState();
    gc->Translate(x, y);
    gc->SetPen(*wxTRANSPARENT_PEN);
    int level = 0;
    // When the universe is offline but a sender is still known, the received value counts as 0.
    const int received = m_Snapshot.hasSender && m_Snapshot.online ? m_Snapshot.senderLevels[i] : 0;
    if (m_ActivityShown)
    {
        const int a = m_Snapshot.activity[i];
        // Activity 0 leaves the bar clear. Higher activity takes green away: a = 255 gives pure
        // red (255, 0, 0).
        gc->SetBrush(a == 0 ? *wxTRANSPARENT_BRUSH : wxBrush(wxColour(255, 255 - a, 0)));
        level = 255;
    }
    else if (m_SetFlagCopy[i])
    {
        level = m_ProgramCopy[i];
        gc->SetBrush(wxBrush(*wxRED));
    }
    else if (m_Snapshot.hasSender)
    {
        level = received;
        gc->SetBrush(wxBrush(GetBrandRedColour()));
    }
    // The level is scaled to a bar of at most 50 px: 255 gives 50 and 128 gives 25.
    const int bar = level * 50 / 255;
    if (bar > 0)
        gc->DrawRectangle(4, height - 5 - bar, 24, bar);
    gc->SetFont(m_CellFont, GetGreyColour());
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // The outline turns red when two or more patched parts cover this channel, as counted by
    // CountPatchUse.
    gc->SetPen(wxPen(m_PatchUse[i] < 2 ? GetGreyColour() : *wxRED, 2));
    gc->DrawRoundedRectangle(3, 3, 26, height - 7, 5);
    gc->PushState();
    gc->Translate(16, 4);
    // The channel number is always shown in decimal at the top. It is never 0, so hiding zero
    // values never hides it.
    DrawChannelValue(gc, channel, 0, true, false, 0);
    gc->PopState();
    gc->PushState();
    gc->Translate(16, height - 20);
    // The received value is hidden when it is 0. The programmed value below is drawn with
    // showZero, so a programmed 0 still shows.
    if (m_Snapshot.hasSender)
        DrawChannelValue(gc, received, view, true, false, 0);
    gc->PopState();
    if (m_SetFlagCopy[i])
    {
        gc->PushState();
        gc->Translate(16, height - 32);
        gc->SetFont(m_CellFont, *wxWHITE);
        DrawChannelValue(gc, m_ProgramCopy[i], view, true, true, 0);
        gc->PopState();
    }
    gc->PopState();
}

// The offset moves the text left by about half its width, by the number of digits: decimal 7 gives
// -4, 42 gives -8 and 200 gives -12. The hidden-zero test uses the shown value, so in percent view
// a level of 1 (1 * 100 / 255 = 0) is hidden as well.
void tbUniverseCanvas::DrawChannelValue(wxGraphicsContext* gc, int value, int valueView, bool centred, bool showZero,
                                        double angle)
{
    int shown = value;
    wxString text;
    int offset = -4;
    switch (valueView)
    {
    case 0:
        text.Printf(wxT("%d"), value);
        offset = value >= 100 ? -12 : value >= 10 ? -8 : -4;
        break;
    case 1:
        // Negative values print as 0 in hex. A value from 16 to 255 has two hex digits and takes
        // -8.
        text.Printf(wxT("%X"), (unsigned)std::max(value, 0));
        offset = value >= 256 ? -12 : value >= 16 ? -8 : -4;
        break;
    case 2:
        shown = value * 100 / 255;
        text.Printf(wxT("%d"), shown);
        offset = shown >= 100 ? -12 : shown >= 10 ? -8 : -4;
        break;
    default:
        // A value view outside 0 to 2 draws nothing at all.
        return;
    }
    if (shown == 0 && !showZero)
        return;
    const double x = centred ? offset : 0;
    if (angle != 0)
        gc->DrawText(text, x, 0, angle);
    else
        gc->DrawText(text, x, 0);
}

// --------------------------------------------------------------- patch list

int tbUniverseCanvas::BuildPatchList()
{
    // Builds the list sorted by start address. For example, parts found with starts 10, 1 and 10
    // end up in the order 1, 10 (first found), 10 (second found). Returns the widest part's
    // default align among the listed parts, or 0 when there is no universe or no pool.
    m_PatchFixtures.clear();
    m_PatchParts.clear();
    if (!m_Universe || !g_Pool)
        return 0;
    int largest = 0;
    std::vector<int> starts;
    // The pool's fixtures in pool order: one walk over the pool's list, which
    // a text filter would walk too, at many times the cost.
    for (auto node = g_Pool->GetList().GetFirst(); node; node = node->GetNext())
    {
        auto* fixture = dynamic_cast<tbFixture*>(node->GetData());
        if (!fixture)
            continue;
        const auto parts = fixture->m_Patch.GetPartsOnUniverse(m_Universe);
        for (size_t j = 0; j < parts.size(); ++j)
        {
            const int part = parts[j];
            const int start = fixture->m_Patch.GetAddress(part);
            largest = std::max(largest, fixture->m_Patch.GetDefaultAlign(part));
            // Before the first entry that starts later: equal starts keep the
            // order in which they were found.
            const size_t at = (size_t)(std::upper_bound(starts.begin(), starts.end(), start) - starts.begin());
            starts.insert(starts.begin() + (std::ptrdiff_t)at, start);
            m_PatchFixtures.insert(m_PatchFixtures.begin() + (std::ptrdiff_t)at, fixture);
            m_PatchParts.insert(m_PatchParts.begin() + (std::ptrdiff_t)at, part);
        }
    }
    return largest;
}

void tbUniverseCanvas::CountPatchUse()
{
    // Counts how many listed parts cover each channel. A part's range is clipped to channels 1 to
    // 512: a part starting at 510 with 5 channels adds to 510, 511 and 512 only.
    std::memset(m_PatchUse, 0, sizeof(m_PatchUse));
    for (size_t e = 0; e < m_PatchFixtures.size(); ++e)
    {
        const tbMultiPatchProperty& patch = m_PatchFixtures[e]->m_Patch;
        const int s = patch.GetAddress(m_PatchParts[e]);
        const int n = patch.GetDefaultAlign(m_PatchParts[e]);
        for (int ch = std::max(s, 1); ch <= s + n - 1 && ch <= 512; ++ch)
            ++m_PatchUse[ch - 1];
    }
}

void tbUniverseCanvas::DrawPatchFrames(wxGraphicsContext* gc, tbFixture* fixture)
{
    // A fixture that left the show since the last layout is not drawn.
    if (!fixture || !g_Pool || !g_Pool->Contains(fixture))
        return;
    // first and last are the channels of the top-left and bottom-right cells in view. A part
    // wholly outside that range is skipped, and a part with no channels or on another universe is
    // passed over.
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    int px = 0, p = 0;
    GetViewStart(&px, &p);
    const int c = w / kCellWidth;
    if (c <= 0)
        return;
    const int rows = (h - kTopBand) / kCellHeight;
    const int first = p + 1;
    const int last = p + rows * c;
    const tbMultiPatchProperty& patch = fixture->m_Patch;
    for (int i = 0; i < (int)patch.GetPartCount(); ++i)
    {
        const int n = patch.GetDefaultAlign(i);
        if (n <= 0 || patch.GetUniverse(i) != m_Universe)
            continue;
        const int s = patch.GetAddress(i);
        // The first part of this universe with a start below 1 ends the walk; no later part of the
        // fixture gets a frame.
        if (s < 1)
            break;
        if (s > last || s + n - 1 < first)
            continue;
        const int rs = s - first;
        const int re = rs + n - 1;
        // A part starting above the view gets column -1 on row 0, which puts its left end off
        // screen. A part running past the view gets column c + 1 on the last row, which puts its
        // right end off screen. For example, with c = 10, first = 1, s = 8 and n = 5: rs = 7 and
        // re = 11, so the frame runs on row 0 from column 7 and on row 1 up to column 1.
        int r0 = 0, k0 = -1;
        if (rs >= 0)
        {
            r0 = rs / c;
            k0 = rs % c;
        }
        int r1 = rows - 1, k1 = c + 1;
        if (re / c < rows)
        {
            r1 = re / c;
            k1 = re % c;
        }
        DrawPatchFrameRows(gc, r0, k0, r1, k1);
    }
}

// Each frame is 57 px high and ends 31 px into its last cell. A one-row frame from column 7 to
// column 9 is 2 * 33 + 31 = 97 px wide. On more rows the first row runs past the right edge, the
// middle rows also start one cell left of the view, and the last row ends at column lastColumn:
// -33 + (lastColumn + 2) * 33 - 2 = lastColumn * 33 + 31.
void tbUniverseCanvas::DrawPatchFrameRows(wxGraphicsContext* gc, int firstRow, int firstColumn, int lastRow,
                                          int lastColumn)
{
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    gc->SetPen(wxPen(*wxRED, 1));
    auto frame = [&](int row, double x, double width) {
        gc->DrawRoundedRectangle(x, kTopBand + row * kCellHeight, width, 57, 5);
    };
    if (lastRow == firstRow)
    {
        frame(firstRow, firstColumn * kCellWidth, (lastColumn - firstColumn) * kCellWidth + 31);
        return;
    }
    frame(firstRow, firstColumn * kCellWidth, w + 31);
    for (int row = firstRow + 1; row < lastRow; ++row)
        frame(row, -kCellWidth, w + 31 + kCellWidth);
    frame(lastRow, -kCellWidth, (lastColumn + 2) * kCellWidth - 2);
}

// ---------------------------------------------------------------- fixture mode

void tbUniverseCanvas::DrawFixtures(wxGraphicsContext* gc)
{
    // In this mode the horizontal view start is a channel offset inside every row and the vertical
    // one is an index into the patch list, one 72 px row per entry.
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    int pc = 0, pr = 0;
    GetViewStart(&pc, &pr);
    if (m_PatchFixtures.empty())
    {
        gc->SetFont(m_CellFont, *wxWHITE);
        gc->DrawText(wxT("No fixtures patched to this universe"), 3, 25);
        return;
    }
    const int visible = (h - kTopBand) / kFixtureRow;
    const int maxCells = w / kCellWidth;
    int j = 0;
    // j counts rows even for an entry that left the pool, so that entry's row stays blank instead
    // of moving the rows below it up.
    for (int e = pr; e < pr + visible && e < (int)m_PatchFixtures.size(); ++e, ++j)
    {
        tbFixture* fixture = m_PatchFixtures[(size_t)e];
        if (!g_Pool || !g_Pool->Contains(fixture))
            continue;
        const int part = m_PatchParts[(size_t)e];
        gc->SetFont(m_CellFont, *wxWHITE);
        gc->DrawText(wxString::Format(wxT("%u "), fixture->m_Id.GetValue()) + fixture->m_Name.GetValue() + wxT(", ") +
                         fixture->m_Patch.GetPatchItem(part),
                     4, kTopBand + j * kFixtureRow);
        const int s = fixture->m_Patch.GetAddress(part);
        const int n = fixture->m_Patch.GetDefaultAlign(part);
        int column = 0;
        // Cells run from the part's start plus the horizontal offset, as many as fit across. A
        // channel outside 1 to 512 still takes up a column but DrawChannelCell leaves it empty.
        for (int ch = s + pc; ch <= s + n - 1 && column < maxCells; ++ch, ++column)
            DrawChannelCell(gc, column * kCellWidth, 33 + j * kFixtureRow, ch, kCellHeight);
    }
}

// ---------------------------------------------------------------- history mode

void tbUniverseCanvas::DrawHistoryView(wxGraphicsContext* gc)
{
    // The time is read once, so every strip of this paint measures its frames from the same
    // moment. Strip i shows channel p + i and is 109 px high; when less than one 118 px strip
    // fits, nothing is drawn.
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    int px = 0, p = 0;
    GetViewStart(&px, &p);
    const wxDateTime now = m_Now ? m_Now() : wxDateTime::Now();
    if (h < kStrip)
        return;
    for (int i = 0; i < h / kStrip; ++i)
        DrawHistory(gc, wxPoint(2, kTopBand + i * kStrip), wxSize(w - 5, 109), p + i, now);
}

// An index outside 0 to 511 or a missing universe draws nothing.
void tbUniverseCanvas::DrawHistory(wxGraphicsContext* gc, wxPoint position, wxSize size, int channelIndex,
                                   const wxDateTime& now)
{
    if (channelIndex < 0 || channelIndex >= 512 || !m_Universe)
        return;
    const int W = size.GetWidth();
    gc->PushState();
    gc->Translate(position.x, position.y);
    gc->SetPen(wxPen(kStockGrey, 3));
    gc->DrawRoundedRectangle(0, 0, W, 109, 5);
    gc->SetBrush(wxBrush(GetDarkColour()));
    gc->PushState();

    // The points of the curve, newest first, gathered under the universe's
    // lock (or from the paused copy) and drawn after it is released.
    const double span = m_ShownSpan;
    const int pw = W - 40;
    // A paused view measures frame age from the clock saved when it paused, so its curves stand
    // still.
    const uint32_t clock = m_Paused ? m_PauseClock : tbUniverseTimer::Now();
    m_Points.clear();
    bool haveFrame = false;
    auto walk = [&](auto frameAt) {
        for (uint32_t i = 0;; ++i)
        {
            const uint8_t* frame = frameAt(i);
            if (!frame)
                break;
            haveFrame = true;
            uint32_t time = 0;
            // Each frame holds its clock time in its first 4 bytes and the 512 levels after them.
            std::memcpy(&time, frame, 4);
            // Whole pixels: a line is drawn only where the pixel column changes.
            const double at = (double)(uint32_t)(clock - time) / span * pw;
            // Frames newer than the right offset fall to the right of the plot, which has been
            // scrolled back in time.
            if (at < m_RightOffset)
                continue;
            const int shown = (int)std::min(at - m_RightOffset, (double)pw);
            m_Points.emplace_back(shown, frame[4 + channelIndex]);
            // Older frames all fall on the plot's left end.
            if (shown >= pw)
                break;
        }
    };
    if (m_Paused)
        walk([this](uint32_t i) { return m_PausedLog.Frame(i); });
    else
    {
        std::lock_guard<std::mutex> lock(m_Universe->GetLock());
        const uint32_t write = m_Universe->GetLogWriteIndex();
        walk([this, write](uint32_t i) { return m_Universe->GetLogFrame(i, write); });
    }

    // The notice is shown when no frame lies back far enough to be plotted, or when logging is
    // turned off for the universe.
    if (!haveFrame || !m_Universe->m_EnableLogging.GetValue())
    {
        gc->SetFont(m_CellFont, *wxWHITE);
        gc->DrawText(wxT("No channel history available"), 5, 20);
    }
    else
    {
        // The origin moves to the plot's right end, so the curve and the grid are drawn leftwards
        // with negative x.
        gc->Translate(W - 30, 20);
        DrawTimeGrid(gc, W, m_Paused ? m_PauseTime : now);
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        bool remembered = false;
        int penStep = -1;
        double rx = 0;
        int rl = 0;
        for (const auto& point : m_Points)
        {
            if (!remembered)
            {
                remembered = true;
                rx = point.first;
                rl = point.second;
                continue;
            }
            // Points arrive newest first with x never falling, so only the first (newest) point of
            // each pixel column starts or ends a segment.
            if (point.first == rx)
                continue;
            // The colour follows the level step between two points: no change is green, and a step
            // of d is (255, 255 - d, 0), from yellow for a small step to red for a full one.
            const int d = std::min(255, std::abs(point.second - rl));
            if (d != penStep)
            {
                // One graphics pen per step size and paint: most segments
                // keep the pen of the one before.
                wxGraphicsPen& pen = m_StepPens[(size_t)d];
                if (pen.IsNull())
                    pen = gc->CreatePen(wxGraphicsPenInfo(d == 0 ? *wxGREEN : wxColour(255, 255 - d, 0), 1));
                gc->SetPen(pen);
                penStep = d;
            }
            // A level of 0 to 255 maps to y = 78 down to 0: a level of 128 gives 78 - 39 = 39.
            gc->StrokeLine(-rx, 78 - rl * 78 / 255, -point.first, 78 - point.second * 78 / 255);
            rx = point.first;
            rl = point.second;
        }
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
    }
    gc->PopState();
    gc->SetFont(m_StripFont, GetGreyColour());
    gc->DrawText(wxString::Format(wxT("Channel %d"), channelIndex + 1), 20, 3);
    gc->PopState();
}

// The tick is 30 s divided by the zoom factor, and never less than 1 s. Pixel positions use the
// window width over the shown span, while the time labels use the log time over the virtual width.
void tbUniverseCanvas::DrawTimeGrid(wxGraphicsContext* gc, int stripWidth, const wxDateTime& reference)
{
    gc->SetPen(wxPen(kStockLightGrey, 1));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetFont(m_GridFont, GetGreyColour());
    const int pw = stripWidth - 40;
    const int k = ZoomFactor();
    int tick = 30 / k;
    if (tick == 0)
        tick = 1;
    int vw = 0, vh = 0;
    GetVirtualSize(&vw, &vh);
    const double msPerPixel = (double)m_LogTime * 1000.0 / std::max(1, vw);
    // With a width of 800 px, a span of 300000 ms and a 30 s tick, there are 10 ticks across, 80
    // px apart.
    const double pixelsPerTick = GetSize().GetWidth() / ((double)m_ShownSpan / (tick * 1000.0));
    auto label = [&](double msBack, double x) {
        const wxDateTime t = reference - wxTimeSpan::Milliseconds((wxLongLong)(long long)msBack);
        gc->DrawText(wxString::Format(wxT("%d:%d:%d"), (int)t.GetHour(), (int)t.GetMinute(), (int)t.GetSecond()), x, 78);
    };
    if (pw > 0)
    {
        gc->StrokeLine(0, 0, 0, 78);
        // The label at the right edge gives the time at the current right offset.
        label(std::floor(m_RightOffset * msPerPixel), -15);
        // Ticks closer than two pixels would only paint the strip grey.
        if (pixelsPerTick >= 2)
        {
            const int step = (int)pixelsPerTick;
            int r = m_RightOffset;
            if (r > pixelsPerTick)
                r = r - (r - 1) / step * step;  // what repeated subtraction of the step leaves
            // With a step of 80 and a right offset of 200, r becomes 200 - 2 * 80 = 40, so the
            // first tick stands 40 px from the right end.
            for (double pos = pixelsPerTick - r; pos >= 0 && pos < pw; pos += pixelsPerTick)
            {
                gc->StrokeLine(-pos, 0, -pos, 78);
                label(std::floor((m_RightOffset + pos) * msPerPixel), -(pos + 15));
            }
        }
    }
    // The left border and the five level lines (0, 19, 39, 58 and 78) divide the 78 px plot into
    // quarters. They are drawn even when no tick fits.
    gc->StrokeLine(-pw, 0, -pw, 78);
    for (int y : {0, 19, 39, 58, 78})
        gc->StrokeLine(0, y, -pw, y);
}
