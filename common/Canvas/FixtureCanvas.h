#pragma once
// The fixture parameter view: for every fixture of its host's list a row with
// the fixture's ID and the live level of each parameter, and above every run
// of fixtures of one library fixture mode a header with the parameter names.
// It repaints every 50 ms; the rows and headers are drawn by the fixtures.
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <vector>

class pqObjectWithProperties;
class pqObjectWithPropertiesPool;
class tbFixture;
class wxGraphicsContext;
class wxMenu;
struct tbTabInfo;

class tbFixtureCanvas : public wxScrolledWindow
{
    wxDECLARE_DYNAMIC_CLASS(tbFixtureCanvas);

public:
    enum
    {
        ID_VIEW_DECIMAL = 6000,
        ID_VIEW_HEX = 6001,
        ID_VIEW_PERCENTAGE = 6002,
        ID_VIEW_RANGES = 6003,
        ID_TIMER = 6004,
    };
    // Geometry shared with the fixtures' drawing.
    static const int kHeaderHeight = 30;
    static const int kRowHeight = 15;
    static const int kIdWidth = 50;
    static const int kColumnWidth = 100;

    // What one paint draws below the top strip: a header or a row of a
    // fixture, its top in window pixels.
    struct Step
    {
        enum Kind
        {
            Header,
            Row
        } kind;
        tbFixture* fixture;
        int y;
    };

    tbFixtureCanvas();
    // The id is not used; the list stays the host's.
    tbFixtureCanvas(wxWindow* parent, wxWindowID id, const wxString& name, pqObjectWithPropertiesPool* list);
    ~tbFixtureCanvas() override;

    // The scrollable size from the list; scrolls the view home.
    void UpdateVirtualSize();
    void StoreTabInfo(tbTabInfo* description);
    void RestoreTabInfo(const tbTabInfo& description);
    static void DrawMenuSymbol(wxGraphicsContext* gc, double x, double y);

    // The windowless part, for the paint and for tests.
    // The virtual size of a list (50 x 60 for an empty one).
    static wxSize ComputeVirtualSize(pqObjectWithPropertiesPool* list);
    // The headers and rows of a paint of a W x H view scrolled to first
    // column F and first row V; empty when the view shows the background only.
    static std::vector<Step> PlanPaint(pqObjectWithPropertiesPool* list, int width, int height, int firstRow);
    // Draws the whole view into a context of that size.
    void PaintOn(wxGraphicsContext* gc, int width, int height);
    // True for a release point on the menu symbol's square.
    static bool OnMenuSymbol(const wxPoint& point);
    // The value format menu as it would pop up (caller owns it).
    wxMenu* BuildViewMenu() const;

    int GetViewMode() const { return m_ViewMode; }
    int GetPointerState() const { return m_PointerState; }
    pqObjectWithPropertiesPool* GetList() const { return m_List; }
    void SetList(pqObjectWithPropertiesPool* list) { m_List = list; }
    // The menu position of the last opened menu, for tests ((-1, -1) none).
    wxPoint m_LastMenuPosition = wxPoint(-1, -1);
    // Test seam: when set, the menu is not popped up, only built and handed
    // here (the caller owns nothing; it is destroyed afterwards).
    static void (*ms_MenuSeam)(tbFixtureCanvas* canvas, wxMenu* menu, const wxPoint& at);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnContextMenu(const wxPoint& position);

private:
    int m_PointerState = 0;  // 0 outside, 1 inside, 2 left button down inside
    int m_ViewMode = 3;      // 0 decimal, 1 hex, 2 percentage, 3 range names
    pqObjectWithPropertiesPool* m_List = nullptr;  // the host's; not owned
    wxTimer m_Timer;  // 50 ms repaint, owner the view

    wxDECLARE_EVENT_TABLE();
};
