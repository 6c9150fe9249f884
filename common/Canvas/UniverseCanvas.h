#pragma once
// The live view of one universe: what really arrives on it, from whom and
// when. Three display modes: Channel (a grid of channel cells), Fixture (one
// row of cells per patched fixture part) and History (one level curve per
// channel over the universe's frame log). A view can also follow one port of
// a native node through the port's monitor universe.
//
// GUI thread only. The universe's senders, levels, activity bytes and frame
// log are shared with the receive threads: they are read under the
// universe's lock, or from a copy taken under it. The chosen sender is kept
// by its address and found again under the lock at each use, so a sender
// record that leaves the universe is never touched.
#include "Library/Canvas/CanvasButton.h"

#include <wx/datetime.h>
#include <wx/graphics.h>
#include <wx/dynarray.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class pqPool;
class tbFixture;
class tbRVTNode;
class tbUniverse;
struct tbTabInfo;
class wxGraphicsContext;
class wxMenu;

class tbUniverseCanvas : public wxScrolled<wxPanel>
{
    wxDECLARE_DYNAMIC_CLASS(tbUniverseCanvas);
    wxDECLARE_EVENT_TABLE();

public:
    enum
    {
        kTimerId = 6000,
        kMenuChannel = 6001,
        kMenuFixture = 6002,
        kMenuHistory = 6003,
        kMenuDecimal = 6004,
        kMenuHex = 6005,
        kMenuPercent = 6006,
        kMenuSource = 6008,
        kMenuPort = 6012,
    };
    // Cell and strip geometry, in pixels.
    static const int kCellWidth = 33, kCellHeight = 59, kTopBand = 20, kFixtureRow = 72, kStrip = 118;

    // One entry of the source menu: a universe, or one of its senders by
    // address when it has two or more.
    struct SourceEntry
    {
        tbUniverse* universe = nullptr;
        bool isSender = false;
        uint32_t address = 0;
        int32_t priority = -1;
        wxString text;
        bool checked = false;
    };

    // A copy of a frame ring: frames of 516 bytes (clock ms, 512 levels).
    struct FrameRing
    {
        std::vector<uint8_t> frames;
        uint32_t capacity = 0;
        uint32_t count = 0;
        uint32_t write = 0;
        // The frame stepsBack before the newest, or null.
        const uint8_t* Frame(uint32_t stepsBack) const;
    };

    tbUniverseCanvas();
    tbUniverseCanvas(wxWindow* parent, wxWindowID id, const wxString& caption, tbUniverse* universe);
    ~tbUniverseCanvas() override;

    // A view of the node's port (its monitor universe), with the port's
    // status asked for while the view lives; null when the node has no such
    // port.
    static tbUniverseCanvas* MakePortView(wxWindow* parent, const wxString& caption, tbRVTNode* node, int portIndex);

    void SetMode(int mode);
    void SetSourcePort(tbRVTNode* node, int portIndex);
    void SelectPort(int portIndex);
    void StoreTabInfo(tbTabInfo* description);
    void RestoreTabInfo(const tbTabInfo& description);
    void UpdateLayout();
    void ShowPopupMenu(int buttonIndex);

    // The source menu's entries, numbered from 6008 in list order.
    std::vector<SourceEntry> BuildSourceList() const;
    // The menu a canvas button opens, or null (the caller owns it).
    wxMenu* MakeMenu(int buttonIndex) const;

    // ------------------------------------------------------------ drawing
    // Paints the whole client area into the context.
    void Paint(wxGraphicsContext* gc);
    void DrawChannels(wxGraphicsContext* gc);
    void DrawChannelCell(wxGraphicsContext* gc, double x, double y, int channel, int height);
    void DrawChannelValue(wxGraphicsContext* gc, int value, int valueView, bool centred, bool showZero, double angle);
    void DrawPatchFrames(wxGraphicsContext* gc, tbFixture* fixture);
    void DrawPatchFrameRows(wxGraphicsContext* gc, int firstRow, int firstColumn, int lastRow, int lastColumn);
    int BuildPatchList();
    void CountPatchUse();
    void DrawFixtures(wxGraphicsContext* gc);
    void DrawHistoryView(wxGraphicsContext* gc);
    void DrawHistory(wxGraphicsContext* gc, wxPoint position, wxSize size, int channelIndex, const wxDateTime& now);
    void DrawTimeGrid(wxGraphicsContext* gc, int stripWidth, const wxDateTime& reference);

    // ------------------------------------------------------- event handlers
    void OnMouse(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnUniverseDeleted(wxCommandEvent& event);
    void OnUniverseUsersChanged(wxCommandEvent& event);
    void OnPoolChanged(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    // ------------------------------------------------------------ queries
    tbUniverse* GetUniverse() const { return m_Universe; }
    tbRVTNode* GetNode() const { return m_Node; }
    int GetPortIndex() const { return m_PortIndex; }
    bool IsPortMode() const { return m_PortMode; }
    int GetMode() const { return m_DisplayMode; }
    int GetValueView(int mode) const { return mode >= 0 && mode < 3 ? m_ValueView[mode] : -1; }
    int GetShownSpan() const { return m_ShownSpan; }
    int GetLogTime() const { return m_LogTime; }
    int GetRightOffset() const { return m_RightOffset; }
    bool IsPaused() const { return m_Paused; }
    bool IsActivityShown() const { return m_ActivityShown; }
    uint32_t GetChosenSender() const { return m_ChosenSender; }
    pqCanvasButtonHandler& GetButtons() { return m_Buttons; }
    const std::vector<tbFixture*>& GetPatchFixtures() const { return m_PatchFixtures; }
    const std::vector<int>& GetPatchParts() const { return m_PatchParts; }
    int GetPatchUse(int channel) const { return channel >= 1 && channel <= 512 ? m_PatchUse[channel - 1] : 0; }
    // How often the view asked for a repaint.
    unsigned long GetRepaintRequests() const { return m_RepaintRequests; }
    const FrameRing& GetPausedLog() const { return m_PausedLog; }

    // Seams for tests: the local date and time, and the popup of a menu.
    std::function<wxDateTime()> m_Now;
    std::function<void(wxMenu& menu, wxPoint at)> m_PopupHook;

private:
    void RequestRepaint();
    // Unregisters from the universe (and its activity flag off); null universe.
    void DetachUniverse();
    void AttachUniverse(tbUniverse* universe);
    void SetSourceCaption();
    int ZoomFactor() const;
    int ClampSpan(int64_t span) const;
    void UpdateRightOffset();
    // The levels the cells show, taken under the universe's lock: the chosen
    // sender's when the universe has more than one sender and it is still one
    // of them, else the current sender's. False without a sender.
    bool TakeSenderLevels(uint8_t* levels) const;
    void TakeSnapshot();
    wxString ValueCaption() const;
    // Lays the view out again when the patch list the pool now gives differs
    // from the one shown.
    void RefreshPatchList();
    // Channel mode: the wheel moves the grid by whole rows.
    void ScrollRowsByWheel(const wxMouseEvent& event);

    tbUniverse* m_Universe = nullptr;  // not owned; null after its deletion
    uint32_t m_ChosenSender = 0;        // the chosen sender's address, 0 none
    int m_DisplayMode = 0;
    int m_ValueView[3] = {0, 0, 0};
    bool m_ActivityShown = false;
    uint8_t m_ReceivedCopy[512] = {};
    uint8_t m_ProgramCopy[512] = {};
    uint8_t m_SetFlagCopy[512] = {};
    wxTimer m_Timer;
    pqCanvasButtonHandler m_Buttons;
    // The patch list: fixtures (in the pool) and part indexes, by start address.
    std::vector<tbFixture*> m_PatchFixtures;
    std::vector<int> m_PatchParts;
    int m_LogTime = 300;
    wxFont m_CellFont;
    wxFont m_OfflineFont, m_StripFont, m_GridFont;
    int m_RightOffset = 0;
    uint8_t m_ActivityCopy[512] = {};
    int m_ShownSpan = 300000;
    FrameRing m_PausedLog;
    uint32_t m_PauseClock = 0;
    bool m_Paused = false;
    wxDateTime m_PauseTime;
    int m_PatchUse[512] = {};
    bool m_InLayout = false;
    int m_MouseState = 1;
    bool m_PortMode = false;
    tbRVTNode* m_Node = nullptr;  // not owned; null after its deletion
    int m_PortIndex = 0;
    // The show's pool, whose fixtures the patch list follows; not owned, null
    // after its deletion.
    pqPool* m_Pool = nullptr;
    // Wheel rotation short of a whole notch (smooth scrolling sends parts).
    int m_WheelRest = 0;

    // What one paint reads of the universe, copied under its lock.
    struct Snapshot
    {
        bool hasSender = false;
        bool online = false;
        uint8_t senderLevels[512] = {};
        uint8_t activity[512] = {};
    } m_Snapshot;
    // History points of one strip, gathered under the lock and drawn after.
    std::vector<std::pair<int, int>> m_Points;
    // The history's pens of one paint, by level step (0 green).
    std::array<wxGraphicsPen, 256> m_StepPens;
    unsigned long m_RepaintRequests = 0;
};
