// The universe view's window: buttons and menus, the choice of source, pause
// and activity, history zoom, the repaint timer, layout and the tab state.
#include "common/Canvas/UniverseCanvas.h"

#include "Library/Canvas/CanvasFont.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/ObjectWithReference.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"

#include <wx/menu.h>

#include <algorithm>
#include <climits>
#include <cstring>

// Registers the class with wxWidgets' run-time type information, so it can be made by class name
// through the default constructor below, which does no setup of its own.
wxIMPLEMENT_DYNAMIC_CLASS(tbUniverseCanvas, wxPanel);

// Mouse and magnify events both go to OnMouse. Deletion, user and pool notices arrive as command
// events from any id. Every menu id goes to OnMenu, which sorts ids by range. Only the timer with
// kTimerId reaches OnTimer.
wxBEGIN_EVENT_TABLE(tbUniverseCanvas, wxPanel)
    EVT_MOUSE_EVENTS(tbUniverseCanvas::OnMouse)
    EVT_MAGNIFY(tbUniverseCanvas::OnMouse)
    EVT_PAINT(tbUniverseCanvas::OnPaint)
    EVT_SIZE(tbUniverseCanvas::OnSize)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DELETED, tbUniverseCanvas::OnUniverseDeleted)
    EVT_COMMAND(wxID_ANY, tbEVT_UNIVERSE_USERS_CHANGED, tbUniverseCanvas::OnUniverseUsersChanged)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, tbUniverseCanvas::OnPoolChanged)
    EVT_MENU(wxID_ANY, tbUniverseCanvas::OnMenu)
    EVT_TIMER(tbUniverseCanvas::kTimerId, tbUniverseCanvas::OnTimer)
    EVT_SCROLLWIN(tbUniverseCanvas::OnScroll)
wxEND_EVENT_TABLE()

namespace
{
// The longest log the view accepts, in seconds: its milliseconds, and the
// sums the history makes of them, stay well inside an int.
const int kMaxLogTime = 1000000;
// The widest virtual width the history asks for.
const int64_t kMaxVirtualWidth = INT_MAX / 16;

// Indexed by m_DisplayMode; SetMode clamps the mode to 0..2 before it reads this table.
const wxChar* kModeCaptions[3] = {wxT("Mode: Channel"), wxT("Mode: Fixture"), wxT("Mode: History")};
const wxChar* kValueCaptions[3] = {wxT("View: Dec"), wxT("View: Hex"), wxT("View: %")};
}  // namespace

// Returns the frame stepsBack places older than the newest, which sits at write - 1. It gives null
// for an empty ring, a step at or beyond count, or a write index past capacity. Example: capacity
// 4, count 4, write 1, stepsBack 2 gives index -2, which wraps to slot 2.
const uint8_t* tbUniverseCanvas::FrameRing::Frame(uint32_t stepsBack) const
{
    if (capacity == 0 || stepsBack >= count || write > capacity)
        return nullptr;
    int64_t index = (int64_t)write - 1 - (int64_t)stepsBack;
    if (index < 0)
        index += capacity;
    // Only one wrap is applied, so any index still out of range after it gives null.
    if (index < 0 || index >= (int64_t)capacity)
        return nullptr;
    return frames.data() + (size_t)index * tbUniverse::kFrameSize;
}

tbUniverseCanvas::tbUniverseCanvas()
{
}

// The id argument is ignored and the window is always created with wxID_ANY.
tbUniverseCanvas::tbUniverseCanvas(wxWindow* parent, wxWindowID id, const wxString& caption, tbUniverse* universe)
{
    (void)id;
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE, caption);
    m_Universe = universe;
    // Ties the timer to this window with kTimerId, so the event table's EVT_TIMER entry routes its
    // ticks to OnTimer.
    m_Timer.SetOwner(this, kTimerId);
    m_InLayout = false;
    // Mouse states used by OnMouse: 0 outside, 1 inside, 2 left button down, 6 right button down.
    m_MouseState = 1;
    m_RightOffset = 0;
    if (m_Universe)
    {
        // Registers this view with the universe. DetachUniverse and the destructor remove the
        // registration.
        m_Universe->AddReference(this);
        // OnTimer and the pause copy read this universe's log frames.
        m_Universe->EnsureLog();
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The append order fixes the indices that SetMode, ShowPopupMenu and the label calls use: 0
    // mode, 1 value view, 2 source, 3 zoom out (icon 2), 4 zoom in (icon 1), 5 pause, 6 activity,
    // 7 reset.
    m_Buttons.m_Buttons.Append(new pqCanvasButton(100, wxT("Mode"), true));
    m_Buttons.m_Buttons.Append(new pqCanvasButton(80, wxT("View"), true));
    m_Buttons.m_Buttons.Append(new pqCanvasButton(200, wxT("Source: -"), true));
    auto* zoomOut = new pqCanvasButton(16, wxString(), false);
    zoomOut->m_IconType = 2;
    m_Buttons.m_Buttons.Append(zoomOut);
    auto* zoomIn = new pqCanvasButton(16, wxString(), false);
    zoomIn->m_IconType = 1;
    m_Buttons.m_Buttons.Append(zoomIn);
    m_Buttons.m_Buttons.Append(new pqCanvasButton(45, wxT("Pause"), false));
    m_Buttons.m_Buttons.Append(new pqCanvasButton(95, wxT("Show Activity"), false));
    m_Buttons.m_Buttons.Append(new pqCanvasButton(40, wxT("Reset"), false));
    if (m_Universe)
        m_Buttons.SetButtonLabel(2, wxT("Source: ") + m_Universe->GetUniverseName());
    // Starts in channel mode. This sets the Mode and View captions and hides the history buttons 3
    // to 5.
    SetMode(0);
    SetBackgroundColour(*wxBLACK);
    m_ActivityShown = false;
    m_Paused = false;
    if (m_Universe)
    {
        // The log time is in seconds, taken from the universe's minimum and capped at kMaxLogTime
        // so that later multiplication by 1000 stays inside an int.
        m_LogTime = (int)std::min<uint32_t>(m_Universe->m_MinimumLogTime.GetValue(), kMaxLogTime);
        std::lock_guard<std::mutex> lock(m_Universe->GetLock());
        const tbUniverseSender* current = m_Universe->GetCurrentSender();
        // A chosen sender of 0 means no particular sender is picked.
        m_ChosenSender = current ? current->m_IPv4 : 0;
    }
    else
        m_LogTime = std::min(tbPreferences::ms_LogTime.load(), kMaxLogTime);
    // A log of 0 s would leave the history nothing to divide by.
    m_LogTime = std::max(m_LogTime, 1);
    // The shown span is in milliseconds and starts as the whole log. For example, a 10 s log gives
    // 10000 ms and a zoom factor of 1.
    m_ShownSpan = m_LogTime * 1000;
    // Ticks every 100 ms. Each tick compares the universe's levels with the last copies.
    m_Timer.Start(100);
    m_CellFont = CanvasBoldFont(12);
    m_OfflineFont = CanvasBoldFont(15);
    m_StripFont = CanvasBoldFont(10);
    m_GridFont = CanvasBoldFont(8);
    m_PortMode = false;
    m_Node = nullptr;
    m_Buttons.m_Colour = GetGreyColour();
    m_Buttons.m_Font = CanvasBoldFont(12);
    // A fixture's patch is set before it enters the pool, and the patch list
    // is made from the pool: the view follows what enters and leaves it.
    m_Pool = g_Pool;
    if (m_Pool)
        m_Pool->AddReference(this);
}

// The timer is stopped first, so no tick runs against a view that is being torn down.
tbUniverseCanvas::~tbUniverseCanvas()
{
    m_Timer.Stop();
    // The main frame lets go of the pool's listeners without a word before it
    // deletes the pool, and destroys the views only after that.
    if (m_Pool && m_Pool == g_Pool)
        m_Pool->RemoveReference(this);
    if (m_Universe)
        m_Universe->RemoveReference(this);
    // Only a port view holds the node: this clears the status request made by MakePortView or
    // SelectPort and drops the node reference.
    if (m_PortMode && m_Node)
    {
        m_Node->ClearPortStatusRequest(m_PortIndex);
        m_Node->RemoveReference(this);
    }
}

// Counts each request, then invalidates the window without erasing its background.
void tbUniverseCanvas::RequestRepaint()
{
    ++m_RepaintRequests;
    Refresh(false);
}

// Each mode keeps its own value view. This returns an empty caption when that mode's setting is
// outside 0..2.
wxString tbUniverseCanvas::ValueCaption() const
{
    const int view = m_ValueView[m_DisplayMode];
    return view >= 0 && view < 3 ? wxString(kValueCaptions[view]) : wxString();
}

// Shows zoom out, zoom in and pause only in history mode, and the activity button only outside it.
// It does not lay out; callers call UpdateLayout afterwards.
void tbUniverseCanvas::SetMode(int mode)
{
    if (mode < 0 || mode > 2)
        mode = 0;
    m_Buttons.SetButtonLabel(0, kModeCaptions[mode]);
    const bool history = mode == 2;
    m_Buttons.SetButtonVisible(3, history);
    m_Buttons.SetButtonVisible(4, history);
    m_Buttons.SetButtonVisible(5, history);
    m_Buttons.SetButtonVisible(6, !history);
    m_DisplayMode = mode;
    m_Buttons.SetButtonLabel(1, ValueCaption());
}

// --------------------------------------------------------------------- layout

int tbUniverseCanvas::ClampSpan(int64_t span) const
{
    // Keeps the span between one second and the whole log. With a 10 s log, 25000 becomes 10000
    // and 400 becomes 1000. Because m_LogTime is at least 1, the upper bound is never below 1000.
    return (int)std::max<int64_t>(1000, std::min<int64_t>(span, (int64_t)m_LogTime * 1000));
}

int tbUniverseCanvas::ZoomFactor() const
{
    // The integer ratio of the whole log to the shown span, never below 1. For example, a 10 s log
    // with a 3000 ms span gives 3.
    return std::max(1, m_LogTime * 1000 / std::max(1, m_ShownSpan));
}

void tbUniverseCanvas::UpdateRightOffset()
{
    // The pixel distance from the view's right edge to the virtual area's right end, using the
    // 10-pixel horizontal scroll unit of history mode. Example: virtual width 3000, window width
    // 1000, view start 150 gives 500. The result is clamped to 0..INT_MAX.
    int vw = 0, vh = 0;
    GetVirtualSize(&vw, &vh);
    int px = 0, py = 0;
    GetViewStart(&px, &py);
    const int64_t offset = (int64_t)vw - GetSize().GetWidth() - (int64_t)px * 10;
    m_RightOffset = (int)std::max<int64_t>(0, std::min<int64_t>(offset, INT_MAX));
}

void tbUniverseCanvas::UpdateLayout()
{
    // SetVirtualSize and SetScrollbars can send size events that call back here. The flag stops
    // that nested pass.
    if (m_InLayout)
        return;
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    // A client narrower than 32 pixels either way, including 0 before the window is shown, keeps
    // the previous layout and patch lists.
    if (w > -32 && w < 32)
        return;
    // Only channel and fixture modes rebuild these lists, so they stay empty in history mode.
    m_PatchFixtures.clear();
    m_PatchParts.clear();
    m_InLayout = true;
    if (m_DisplayMode == 0)
    {
        const int c = w / kCellWidth;
        // Not one row of cells fits (a client of 32 pixels gives no column).
        if (h - kTopBand < kCellHeight || c <= 0)
        {
            m_InLayout = false;
            return;
        }
        // The row count is 512 channels divided by the columns, rounded up. For example, 10
        // columns give 51 rows, and 510 < 512 adds one more, making 52.
        int rows = 512 / c;
        if (c * (512 / c) < 512)
            ++rows;
        BuildPatchList();
        CountPatchUse();
        SetVirtualSize(w, rows * kCellHeight + kTopBand);
        // The vertical range is 512 steps of one cell height each. ScrollRowsByWheel keeps wheel
        // scrolling on whole rows of these steps.
        SetScrollbars(kCellWidth, kCellHeight, 0, 512, 0, 0);
    }
    else if (m_DisplayMode == 1)
    {
        // The counts of columns and rows that fit in the client area, used only to decide whether
        // each scroll bar is needed.
        const int vc = w / kCellWidth;
        const int vr = (h - kTopBand) / kFixtureRow;
        const int n = BuildPatchList();
        CountPatchUse();
        const int entries = (int)m_PatchFixtures.size();
        SetVirtualSize(n * kCellWidth, entries * kFixtureRow + kTopBand);
        // A scroll bar is set up only when the content outgrows the view. The vertical range then
        // gets one spare step beyond the entries.
        SetScrollbars(kCellWidth, kFixtureRow, n > vc ? n : 0, entries > vr ? entries + 1 : 0, 0, 0);
    }
    else
    {
        // History draws the client width times the zoom factor, capped at kMaxVirtualWidth. For
        // example, 800 pixels at factor 3 gives 2400.
        const int64_t k = ZoomFactor();
        const int vw = (int)std::min<int64_t>((int64_t)w * k, kMaxVirtualWidth);
        SetVirtualSize(vw, kTopBand + 512 * kStrip);
        // The horizontal unit is 10 pixels, which UpdateRightOffset assumes. The vertical range is
        // one step per channel strip.
        SetScrollbars(10, kStrip, vw / 10, 512, 0, 0);
        UpdateRightOffset();
    }
    m_InLayout = false;
    // Every completed layout repaints; the early returns above do not.
    RequestRepaint();
}

void tbUniverseCanvas::OnSize(wxSizeEvent& event)
{
    (void)event;
    UpdateLayout();
}

void tbUniverseCanvas::OnUniverseUsersChanged(wxCommandEvent& event)
{
    (void)event;
    UpdateLayout();
}

void tbUniverseCanvas::OnPoolChanged(wxCommandEvent& event)
{
    // History mode keeps no patch list, and without a universe no fixture can be patched to this
    // view.
    if (!m_Universe || m_DisplayMode == 2)
        return;
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
        case pqPOOL_OBJECT_ADDED:
        {
            auto* fixture = dynamic_cast<tbFixture*>(object);
            // An added fixture forces a layout only if it has parts patched on this view's
            // universe.
            if (fixture && !fixture->m_Patch.GetPartsOnUniverse(m_Universe).empty())
                UpdateLayout();
            break;
        }
        case pqPOOL_OBJECT_REMOVED:
            // A removed object forces a layout only if it appeared in the current patch list.
            if (std::find(m_PatchFixtures.begin(), m_PatchFixtures.end(), object) != m_PatchFixtures.end())
                UpdateLayout();
            break;
        case pqPOOL_END_UPDATE:
        case pqPOOL_CLEARED:
            // Objects of a bulk change come in without a word of their own.
            RefreshPatchList();
            break;
        default:
            break;
    }
}

// Rebuilds the patch list and lays out only when the fixtures or their parts differ from the
// snapshot, so a bulk pool change that leaves this universe untouched causes no relayout.
void tbUniverseCanvas::RefreshPatchList()
{
    const std::vector<tbFixture*> fixtures = m_PatchFixtures;
    const std::vector<int> parts = m_PatchParts;
    BuildPatchList();
    if (m_PatchFixtures != fixtures || m_PatchParts != parts)
        UpdateLayout();
}

void tbUniverseCanvas::OnScroll(wxScrollWinEvent& event)
{
    // Let the window scroll first, then take its new position.
    HandleOnScroll(event);
    // The right offset follows the new scroll position, which history drawing measures from.
    UpdateRightOffset();
    RequestRepaint();
}

// -------------------------------------------------------------------- sources

void tbUniverseCanvas::OnUniverseDeleted(wxCommandEvent& event)
{
    // The deleted object is matched by pointer against the node, the universe and the pool in
    // turn.
    wxObject* gone = event.GetEventObject();
    if (m_Node && gone == (wxObject*)m_Node)
    {
        // The node takes its ports' monitor universes with it.
        m_Node = nullptr;
        m_Universe = nullptr;
        m_ChosenSender = 0;
        // A port view has nothing left to show: its tab closes once the
        // deletion is over (a pending call dies with the view).
        CallAfter([this] {
            if (auto* panel = dynamic_cast<tbTabPanel*>(GetParent()))
                panel->CloseTab(this);
        });
        return;
    }
    // After its universe is deleted, the view stays open with no source. The timer then returns at
    // once.
    if (m_Universe && gone == (wxObject*)m_Universe)
    {
        m_Universe = nullptr;
        m_ChosenSender = 0;
    }
    if (m_Pool && gone == (wxObject*)m_Pool)
        m_Pool = nullptr;
}

// Also turns activity counting off on the universe. m_ActivityShown is kept, so AttachUniverse can
// turn it back on.
void tbUniverseCanvas::DetachUniverse()
{
    if (!m_Universe)
        return;
    m_Universe->RemoveReference(this);
    m_Universe->SetActivityEnabled(false);
    m_Universe = nullptr;
    m_ChosenSender = 0;
}

// A null universe leaves the view without a source. Otherwise the log is ensured, and activity is
// reset and enabled if the view is showing it.
void tbUniverseCanvas::AttachUniverse(tbUniverse* universe)
{
    m_Universe = universe;
    if (!m_Universe)
        return;
    m_Universe->EnsureLog();
    if (m_ActivityShown)
    {
        m_Universe->ResetActivity();
        m_Universe->SetActivityEnabled(true);
    }
    m_Universe->AddReference(this);
}

// Produces one entry for each universe with fewer than two senders, and one for each sender
// otherwise. OnMenu rebuilds this list and picks an entry by its position, so the menu ids
// kMenuSource + i depend on this order.
std::vector<tbUniverseCanvas::SourceEntry> tbUniverseCanvas::BuildSourceList() const
{
    std::vector<SourceEntry> entries;
    if (!g_Pool)
        return entries;
    pqObjectWithPropertiesPool universes;
    g_Pool->GetFiltered(&universes, wxT("GenericDescription==Universe"));
    for (auto node = universes.GetFirst(); node; node = node->GetNext())
    {
        auto* u = dynamic_cast<tbUniverse*>(node->GetData());
        if (!u)
            continue;
        const wxString id = tbUniverse::FormatId(u->GetType(), u->GetId());
        const bool sacn = u->GetType() == tbUNIVERSE_SACN;
        // The sender list is read under the universe's lock.
        std::lock_guard<std::mutex> lock(u->GetLock());
        const tbUniverseSenderList& senders = u->GetSenders();
        if (senders.size() < 2)
        {
            SourceEntry entry;
            entry.universe = u;
            entry.text = id + wxT(": ") + u->GetUniverseName();
            entry.checked = u == m_Universe;
            entries.push_back(entry);
            continue;
        }
        for (const auto& s : senders)
        {
            SourceEntry entry;
            entry.universe = u;
            entry.isSender = true;
            entry.address = s->m_IPv4;
            entry.priority = s->m_Priority;
            entry.text = id;
            // sACN senders add their priority to both the id and the text.
            if (sacn)
                entry.text += wxString::Format(wxT("-%d"), s->m_Priority);
            entry.text += wxT(": ") + u->GetUniverseName() + wxT(", ") + FormatIpAddress(s->m_IPv4);
            if (sacn)
                entry.text += wxString::Format(wxT(", Priority %d"), s->m_Priority);
            // A sender entry is checked only when both the universe and the chosen address match.
            entry.checked = u == m_Universe && s->m_IPv4 == m_ChosenSender;
            entries.push_back(entry);
        }
    }
    return entries;
}

void tbUniverseCanvas::SetSourceCaption()
{
    // A port view's caption shows the node name and the port number counted from 1.
    if (m_PortMode)
    {
        m_Buttons.SetButtonLabel(2, wxT("Source: ") + (m_Node ? m_Node->m_Name.GetValue() : wxString()) +
                                        wxString::Format(wxT(", Port %d"), m_PortIndex + 1));
        return;
    }
    m_Buttons.SetButtonLabel(2, m_Universe ? wxT("Source: ") + m_Universe->GetUniverseName() : wxString(wxT("Source: -")));
}

tbUniverseCanvas* tbUniverseCanvas::MakePortView(wxWindow* parent, const wxString& caption, tbRVTNode* node, int portIndex)
{
    // Returns null when there is no node or the port is not listed. Otherwise the view shows that
    // port's monitor universe.
    if (!node || !node->GetListedPort(portIndex))
        return nullptr;
    auto* view = new tbUniverseCanvas(parent, wxID_ANY, caption, node->GetPortMonitorUniverse(portIndex));
    view->SetSourcePort(node, portIndex);
    // The view clears it when it closes.
    node->SetPortStatusRequest(portIndex);
    return view;
}

void tbUniverseCanvas::SetSourcePort(tbRVTNode* node, int portIndex)
{
    if (!node)
        return;
    // Switching to a different node drops the reference held on the old one.
    if (m_Node && m_Node != node)
        m_Node->RemoveReference(this);
    m_PortMode = true;
    m_Node = node;
    m_PortIndex = portIndex;
    // Told when the node goes, so neither the destructor nor SelectPort
    // touches it afterwards.
    m_Node->AddReference(this);
    SetSourceCaption();
}

// Clears the old port's status request first. If the new port is not listed, the caption names it
// but the old monitor universe stays attached and no request is made.
void tbUniverseCanvas::SelectPort(int portIndex)
{
    if (!m_PortMode || !m_Node)
        return;
    m_Node->ClearPortStatusRequest(m_PortIndex);
    m_PortIndex = portIndex;
    SetSourceCaption();
    if (!m_Node->GetListedPort(portIndex))
        return;
    m_Node->SetPortStatusRequest(portIndex);
    DetachUniverse();
    AttachUniverse(m_Node->GetPortMonitorUniverse(portIndex));
}

// ---------------------------------------------------------------------- menus

wxMenu* tbUniverseCanvas::MakeMenu(int buttonIndex) const
{
    // The caller owns the returned menu. Mode ids run from kMenuChannel in display-mode order, and
    // OnMenu relies on that contiguous range.
    if (buttonIndex == 0)
    {
        auto* menu = new wxMenu();
        menu->AppendCheckItem(kMenuChannel, _("Channel"));
        menu->AppendCheckItem(kMenuFixture, _("Fixture"));
        menu->AppendCheckItem(kMenuHistory, _("History"));
        menu->Check(kMenuChannel + m_DisplayMode, true);
        return menu;
    }
    if (buttonIndex == 1)
    {
        auto* menu = new wxMenu();
        menu->AppendCheckItem(kMenuDecimal, _("View Decimal"), _("View the parameters as a decimal value"));
        menu->AppendCheckItem(kMenuHex, _("View Hex"), _("View the parameters as a hexadecimal value"));
        menu->AppendCheckItem(kMenuPercent, _("View Percentage"), _("View the parameters as a percentage"));
        // No item is checked when the stored view is outside 0..2.
        const int view = m_ValueView[m_DisplayMode];
        if (view >= 0 && view < 3)
            menu->Check(kMenuDecimal + view, true);
        return menu;
    }
    // Buttons other than 0..2, or a source menu with no universe, give null.
    if (buttonIndex != 2 || !m_Universe)
        return nullptr;
    auto* menu = new wxMenu();
    if (m_PortMode)
    {
        // In port mode the four sender addresses are disabled, display-only items. Below them,
        // each port of the node is a checkable item, enabled only when that port can take over.
        const uint32_t* sources = m_Universe->m_PortSenders;
        const wxChar* labels[4] = {wxT("Primary: "), wxT("Secondary: "), wxT("Tertiary: "), wxT("Control: ")};
        for (int i = 0; i < 4; ++i)
        {
            const wxString address = sources[i] ? FormatIpAddress(sources[i]) : wxString(wxT("-"));
            menu->Append(kMenuSource + i, labels[i] + address);
            menu->Enable(kMenuSource + i, false);
        }
        menu->AppendSeparator();
        if (m_Node)
        {
            const int ports = (int)m_Node->GetPortList().size();
            for (int i = 0; i < ports; ++i)
            {
                menu->AppendCheckItem(kMenuPort + i, wxString::Format(_("View Port %d"), i + 1),
                                      _("View the values currently coming out of this port"));
                menu->Enable(kMenuPort + i, m_Node->CanPortTakeOver(i));
                if (i == m_PortIndex)
                    menu->Check(kMenuPort + i, true);
            }
        }
        return menu;
    }
    const std::vector<SourceEntry> entries = BuildSourceList();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Each source entry's menu id is kMenuSource plus its position in the list.
        menu->AppendCheckItem(kMenuSource + (int)i, entries[i].text, wxString());
        if (entries[i].checked)
            menu->Check(kMenuSource + (int)i, true);
    }
    return menu;
}

// Buttons 0..2 open a menu, and the others act at once. Each built menu goes to the test hook if
// one is set, otherwise it pops up, and is deleted afterwards.
void tbUniverseCanvas::ShowPopupMenu(int buttonIndex)
{
    if (buttonIndex < 0 || buttonIndex > 7)
        return;
    if (buttonIndex <= 2)
    {
        wxMenu* menu = MakeMenu(buttonIndex);
        if (!menu)
            return;
        const wxPoint at = m_Buttons.GetButtonPosition(buttonIndex) + wxPoint(8, 10);
        if (m_PopupHook)
            m_PopupHook(*menu, at);
        else
            PopupMenu(menu, at);
        delete menu;
        return;
    }
    switch (buttonIndex)
    {
    case 3:
        // Zoom out: the span doubles up to the whole log. With a 10 s log, 4000 becomes 8000, then
        // 10000.
        m_ShownSpan = ClampSpan((int64_t)m_ShownSpan * 2);
        UpdateLayout();
        break;
    case 4:
        // Zoom in: the span halves down to one second. For example, 3000 becomes 1500, then 1000.
        m_ShownSpan = m_ShownSpan >= 2000 ? m_ShownSpan / 2 : 1000;
        UpdateLayout();
        break;
    case 5:
        if (m_Paused)
        {
            m_Paused = false;
            m_Buttons.SetButtonLabel(5, wxT("Pause"));
            // Resuming drops the frozen copy of the log.
            m_PausedLog = FrameRing();
        }
        else if (m_Universe)
        {
            m_Paused = true;
            m_Buttons.SetButtonLabel(5, wxT("Run"));
            FrameRing ring;
            {
                std::lock_guard<std::mutex> lock(m_Universe->GetLock());
                // The copy is made under the universe's lock. Without a log, the capacity and so
                // the copy are empty.
                const uint32_t capacity = m_Universe->HasLog() ? m_Universe->GetLogFrameCount() : 0;
                const uint32_t count = std::min(m_Universe->GetLogFillCount(), capacity);
                const uint32_t write = m_Universe->GetLogWriteIndex();
                ring.capacity = capacity;
                ring.count = count;
                // Frames are copied oldest first into slots 0..count-1, so the copy's write index
                // is count mod capacity. For example, capacity 100 and count 40 give write 40,
                // with the newest frame in slot 39. A full ring gets write 0, and Frame wraps -1
                // to the last slot.
                ring.write = capacity ? count % capacity : 0;
                ring.frames.assign((size_t)capacity * tbUniverse::kFrameSize, 0);
                // Oldest first, so the copy's newest frame lies just before its write index.
                for (uint32_t i = 0; i < count; ++i)
                    if (const uint8_t* frame = m_Universe->GetLogFrame(count - 1 - i, write))
                        std::memcpy(ring.frames.data() + (size_t)i * tbUniverse::kFrameSize, frame, tbUniverse::kFrameSize);
            }
            m_PausedLog = std::move(ring);
            // Records when the pause began, using the m_Now hook instead of the system clock when
            // the hook is set.
            m_PauseClock = tbUniverseTimer::Now();
            m_PauseTime = m_Now ? m_Now() : wxDateTime::Now();
        }
        break;
    // The Reset button (7) is shown only while activity is shown.
    case 6:
        if (!m_Universe)
            break;
        if (m_ActivityShown)
        {
            m_ActivityShown = false;
            m_Universe->SetActivityEnabled(false);
            m_Buttons.SetButtonLabel(6, wxT("Show Activity"));
            m_Buttons.SetButtonVisible(7, false);
        }
        else
        {
            m_ActivityShown = true;
            m_Universe->ResetActivity();
            m_Universe->SetActivityEnabled(true);
            m_Buttons.SetButtonLabel(6, wxT("Hide Activity"));
            m_Buttons.SetButtonVisible(7, true);
        }
        break;
    case 7:
        if (m_Universe)
            m_Universe->ResetActivity();
        break;
    default:
        break;
    }
}

// Ids are sorted by range in this order: mode items, value items, then ids from kMenuSource up,
// which are sources or, in port mode, ports.
void tbUniverseCanvas::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id >= kMenuChannel && id <= kMenuHistory)
    {
        SetMode(id - kMenuChannel);
        UpdateLayout();
        return;
    }
    if (id >= kMenuDecimal && id <= kMenuPercent)
    {
        // Stores the value view for the current mode only. SetMode then relabels the View button.
        m_ValueView[m_DisplayMode] = id - kMenuDecimal;
        SetMode(m_DisplayMode);
        RequestRepaint();
        return;
    }
    if (id < kMenuSource)
        return;
    if (m_PortMode)
    {
        // In port mode, the disabled sender items below kMenuPort do nothing.
        if (id >= kMenuPort)
            SelectPort(id - kMenuPort);
        return;
    }
    const std::vector<SourceEntry> entries = BuildSourceList();
    const size_t number = (size_t)(id - kMenuSource);
    // A position past the end of the rebuilt list is ignored.
    if (number >= entries.size())
        return;
    const SourceEntry& entry = entries[number];
    // DetachUniverse zeroes the chosen sender, so the new address must be set after it.
    DetachUniverse();
    if (entry.isSender)
        m_ChosenSender = entry.address;
    AttachUniverse(entry.universe);
    wxString label = wxT("Source: ") + entry.universe->GetUniverseName();
    if (entry.isSender)
    {
        if (entry.universe->GetType() == tbUNIVERSE_SACN)
            label += wxString::Format(wxT(", %d"), entry.priority);
        else
            label += wxT(", ") + FormatIpAddress(entry.address);
    }
    m_Buttons.SetButtonLabel(2, label);
    UpdateLayout();
    RequestRepaint();
}

// ----------------------------------------------------------------- the timer

void tbUniverseCanvas::OnTimer(wxTimerEvent& event)
{
    (void)event;
    // Without a universe nothing is compared or repainted.
    if (!m_Universe)
        return;
    uint8_t received[512];
    uint8_t activity[512];
    {
        std::lock_guard<std::mutex> lock(m_Universe->GetLock());
        // Copies the 512 bytes starting 4 bytes into the newest log frame, or zeros when there is
        // no frame.
        const uint8_t* frame = m_Universe->GetLogFrame(0, m_Universe->GetLogWriteIndex());
        if (frame)
            std::memcpy(received, frame + 4, 512);
        else
            std::memset(received, 0, 512);
        std::memcpy(activity, m_Universe->GetActivity(), 512);
    }
    uint8_t program[512];
    uint8_t flags[512];
    // A negative level from GetChannel counts as unset: its level is stored as 0 and its flag as
    // 0.
    for (int i = 0; i < 512; ++i)
    {
        const int level = m_Universe->GetChannel(i);
        program[i] = level < 0 ? 0 : (uint8_t)level;
        flags[i] = level < 0 ? 0 : 1;
    }
    // Compares against the copies from the last repaint. In history mode every tick repaints, even
    // with nothing changed.
    const bool changed = std::memcmp(received, m_ReceivedCopy, 512) != 0 ||
                         std::memcmp(program, m_ProgramCopy, 512) != 0 || std::memcmp(flags, m_SetFlagCopy, 512) != 0;
    const bool activityChanged = std::memcmp(activity, m_ActivityCopy, 512) != 0;
    // The activity copy is refreshed on its own, while the other copies are refreshed only when a
    // repaint follows.
    if (activityChanged)
        std::memcpy(m_ActivityCopy, activity, 512);
    if (activityChanged || changed || m_DisplayMode == 2)
    {
        std::memcpy(m_ReceivedCopy, received, 512);
        std::memcpy(m_ProgramCopy, program, 512);
        std::memcpy(m_SetFlagCopy, flags, 512);
        RequestRepaint();
    }
}

// ---------------------------------------------------------------- the mouse

void tbUniverseCanvas::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    // After the pointer leaves, every event except a new enter is ignored.
    if (type == wxEVT_LEAVE_WINDOW)
    {
        m_MouseState = 0;
        return;
    }
    if (m_MouseState == 0 && type != wxEVT_ENTER_WINDOW)
        return;
    if (type == wxEVT_ENTER_WINDOW)
    {
        m_MouseState = 1;
        event.Skip();
    }
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        m_MouseState = 2;
    else if (type == wxEVT_RIGHT_DOWN)
        m_MouseState = 6;
    else if (type == wxEVT_LEFT_UP)
    {
        // A release is passed on to parent windows as well. A menu or action follows only if the
        // left button went down inside the view (state 2).
        event.Skip();
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
        const bool pressed = m_MouseState == 2;
        m_MouseState = 1;
        if (pressed)
            ShowPopupMenu(m_Buttons.HitTest(event.GetPosition()));
    }
    else if (type == wxEVT_RIGHT_UP)
        m_MouseState = 1;
    else if (type == wxEVT_MOUSEWHEEL && m_DisplayMode == 0 && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
        ScrollRowsByWheel(event);
    else if (type != wxEVT_MOTION)
        event.Skip();
    // Every event that gets this far repaints, pointer motion included.
    RequestRepaint();
}

void tbUniverseCanvas::ScrollRowsByWheel(const wxMouseEvent& event)
{
    // A scroll step is one channel, so the toolkit's wheel (a few steps a
    // notch) would start the rows at any channel: here a notch moves the grid
    // by as many whole rows as the wheel moves lines.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // Leftover rotation carries over to the next event. With a delta of 120, two turns of 60 give
    // no notch, then one notch.
    m_WheelRest += event.GetWheelRotation();
    const int notches = m_WheelRest / delta;
    m_WheelRest -= notches * delta;
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    const int c = w / kCellWidth;
    if (notches == 0 || c <= 0)
        return;
    const int lines = std::max(1, event.GetLinesPerAction());
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // The last position the scroll bar reaches, down to a row's start.
    const int last = std::max(0, GetScrollRange(wxVERTICAL) - GetScrollThumb(wxVERTICAL)) / c * c;
    // A positive rotation moves up. For example, view start 47, 10 columns, one notch and 3 lines
    // give 40 - 30 = 10.
    const int64_t wanted = (int64_t)(y / c) * c - (int64_t)notches * lines * c;
    // The target is clamped to 0..last, and -1 keeps the horizontal position.
    Scroll(-1, (int)std::max<int64_t>(0, std::min<int64_t>(wanted, last)));
}

// --------------------------------------------------------------- tab state

void tbUniverseCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    // A null description is ignored.
    description->Type = wxT("tbUniverseCanvas");
    description->Name = GetName();
    if (m_Universe)
    {
        description->UniverseID = (uint32_t)m_Universe->GetId();
        description->UniverseType = m_Universe->GetType();
    }
    description->Zoom = (float)m_ShownSpan;
    // Packs the state into one number: bits 0-1 hold the channel view, bits 2-3 the fixture view,
    // and bits 4 up the mode. For example, history mode with views 1 and 0 gives 32 + 0 + 1 = 33.
    // The history mode's own value view is not stored.
    description->Options = m_DisplayMode * 16 + m_ValueView[1] * 4 + m_ValueView[0];
    // A port view is rebuilt from its node and port, never from the port's
    // monitor universe, which belongs to no show. A node without an address
    // cannot be found again: such a view is not rebuilt.
    description->NodeAddress = m_PortMode && m_Node ? (uint32_t)m_Node->m_IPv4 : 0;
    // The port number is counted from 1, and 0 means the view is not a port view.
    description->PortNumber = m_PortMode ? m_PortIndex + 1 : 0;
}

// Restores only the value views, the span and the mode, not the universe or the port.
void tbUniverseCanvas::RestoreTabInfo(const tbTabInfo& description)
{
    m_ValueView[0] = description.Options & 3;
    m_ValueView[1] = (description.Options >> 2) & 3;
    // A span outside a second and the whole log (a missing "Zoom" reads 1)
    // is taken to the nearer end.
    const double zoom = description.Zoom;
    // The double is clamped before it is converted, so huge or negative zooms do not overflow.
    // Then ClampSpan applies: a stored 1 becomes 1000.
    const int64_t span = zoom >= 1e12 ? (int64_t)1e12 : zoom <= 0 ? 0 : (int64_t)zoom;
    m_ShownSpan = ClampSpan(span);
    // SetMode runs after the value views are read, so the View caption shows the restored setting.
    // UpdateLayout then resizes the view for that mode.
    SetMode((description.Options >> 4) & 3);
    UpdateLayout();
}
