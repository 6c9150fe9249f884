#pragma once
// The network plan: the show's network items, universes, fixtures and draw
// objects placed on one zoomable canvas, with the lines from native nodes to
// the universes they use, nine view options kept in a tab description, and
// the commands of its buttons, menus, keys and context menu.
#include "Library/Canvas/BaseCanvas.h"

#include <wx/geometry.h>

#include <unordered_map>
#include <unordered_set>

class pqDialogList;
class wxMenu;
struct tbTabInfo;

class tbCanvas : public pqBaseCanvas
{
public:
    enum
    {
        ID_GRID_ON = 6000,
        ID_SNAP_TO_GRID = 6001,
        ID_DRAG_LOCK = 6002,
        ID_GRID_SIZE = 6003,
        ID_SHOW_MOUSE = 6004,
        ID_SHOW_CONNECTIONS = 6005,
        ID_SHOW_DETAILS = 6006,
        ID_SHOW_MATRIX = 6007,
        ID_ARRANGE = 6009,
        ID_REMOVE_SELECTED = 6010,
        ID_SET_ORIGIN = 6011,
        ID_ROTATE = 6012,
        ID_ADD_DRAW_OBJECT = 6013,
        ID_DISABLE_SELECT_DRAW = 6014,
        ID_SHOW_DRAW_OBJECTS = 6015,
        ID_ADD_CONNECTION = 6016,
        ID_CREATE_HYBRID = 6017,
        ID_REMOVE_HYBRID = 6018,
        ID_FIT = 6019,
        ID_PAN_LEFT = 6020,
        ID_PAN_RIGHT = 6021,
        ID_PAN_UP = 6022,
        ID_PAN_DOWN = 6023,
        ID_DELETE_QUESTION = 0,
    };
    // The bits of the nine options in a tab description's Options word.
    enum
    {
        OPT_GRID = 1 << 0,
        OPT_DRAG_LOCK = 1 << 1,
        OPT_SNAP = 1 << 2,
        OPT_MOUSE = 1 << 3,
        OPT_CONNECTIONS = 1 << 4,
        OPT_DETAILS = 1 << 5,
        OPT_DRAW_OBJECTS = 1 << 6,
        OPT_NO_SELECT_DRAW = 1 << 7,
        OPT_MATRIX = 1 << 8,
        OPT_ALL = 0x1ff,
    };
    static constexpr float DefaultGridSize = 50.0f;

    // The name is not used: the base always names its panel "panel".
    tbCanvas(wxWindow* parent, wxWindowID id, const wxString& name);
    ~tbCanvas() override;

    // --- pqBaseCanvas ---
    void OnTimer(wxTimerEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnKeyUp(wxKeyEvent& event) override;
    void Paint(wxGraphicsContext* gc, float zoom) override;
    void DrawScene(wxGraphicsContext* gc, float zoom, double width, double height, double panX, double panY,
                   pqObjectWithPropertiesPool& objects, pqObjectWithPropertiesPool& drawObjects) override;
    void OnObjectDoubleClick(pqObjectWithProperties* object) override;
    void OnObjectContextMenu(pqObjectWithProperties* object) override;
    void SelectOnly(pqObjectWithProperties* object) override;
    void OnCanvasButton(int index) override;
    void RotateAll90() override;
    void MoveOrigin(double x, double y) override;
    wxColour GetCanvasHighlightColour() override;
    wxColour GetCanvasDefaultColour() override;
    wxColour GetCanvasBackgroundColour() override;
    wxFont GetCanvasFont(int pointSize) override;
    const char* const* GetCanvasLogo(int size) override;

    // The lines from native nodes to the universes they use; with a view (in
    // plan units), only those that come into it.
    void DrawConnections(wxGraphicsContext* gc, const wxRect2DDouble* view = nullptr);

    void StoreTabInfo(tbTabInfo* description);
    void RestoreTabInfo(const tbTabInfo& description);
    int GetOptions() const;
    void SetOptions(int options);

    // --- the shown objects ---
    // Replaces them with the canvas objects of the list (none: shows nothing).
    // The canvas listens to exactly the objects it shows: those that leave
    // lose it as a listener, those that come get it.
    void SetObjects(pqObjectWithPropertiesPool* list);
    // One object more (appended) or less, for a single change of the show.
    bool AddShownObject(pqObjectWithProperties* object);
    bool RemoveShownObject(pqObjectWithProperties* object);
    bool IsObjectShown(const pqObjectWithProperties* object) const { return m_ObjectNodes.count(object) != 0; }
    size_t GetShownCount() const { return m_ObjectNodes.size(); }

    // --- commands ---
    void OnMenuCommand(wxCommandEvent& event);
    void RunCommand(int id);
    void DeleteSelectedObjects();
    // A typed grid size: a finite number above 0; anything else changes nothing.
    bool SetGridSizeText(const wxString& text);
    // The menus as they would pop up (the caller owns them).
    wxMenu* BuildOptionsMenu() const;
    wxMenu* BuildDrawObjectMenu() const;
    wxMenu* BuildContextMenu(pqObjectWithProperties* object) const;
    // The letter or arrow key's command, or -1.
    static int CommandForKey(int keyCode);
    // Test seam: when set, a menu is handed here instead of popping up
    // (destroyed afterwards).
    static void (*ms_MenuSeam)(tbCanvas* canvas, wxMenu* menu, const wxPoint& at);

    pqDialogList* GetQuestions() const { return m_Questions; }
    // "Mouse: x, y" in whole plan units, or "Mouse: N/A" outside the canvas.
    wxString MouseText() const;

    bool m_ShowConnections = true;
    bool m_DetailsOn = true;
    bool m_ShowMousePosition = true;
    bool m_ShowDrawObjects = true;
    // Off: the scene strokes every line, also those outside the view (for
    // tests: the picture must be the same).
    bool m_CullConnections = true;

private:
    void PopUp(wxMenu* menu, const wxPoint& at);
    void OnMenuEvent(wxCommandEvent& event);
    // Before the base canvas drops a deleted object from its lists.
    void OnShownObjectDeleted(wxCommandEvent& event);

    pqDialogList* m_Questions = nullptr;
    // The commands of the letters and arrows pressed here as plain keys and
    // not yet released.
    std::unordered_set<int> m_PressedCommands;
    // The shown objects, each with its node in m_Objects so that one leaves
    // without a walk. Keyed by address only: a deleted object is half
    // destroyed when it is told.
    std::unordered_map<const void*, pqObjectWithPropertiesPool::compatibility_iterator> m_ObjectNodes;
};
