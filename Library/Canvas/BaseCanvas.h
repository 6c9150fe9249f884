#pragma once
#include "Library/Canvas/AnimatedValue.h"
#include "Library/Canvas/CanvasButton.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <unordered_set>

class pqCanvasObjectWithProperties;

// Base of every zoomable, pannable drawing panel. It shows an ordered list of
// canvas objects in world units; the view is a pan centre (the world point
// at the middle of the client area) and a zoom (world units per pixel, kept
// within 0.08 .. 10), both moving smoothly as animated values. The scene is
// rendered into an off-screen buffer only when something changed, and only
// the objects that touch the view are drawn; a 50 ms timer steps the
// animations and refreshes the window.
//
// A derived canvas supplies the scene (DrawScene), how the buffer reaches
// the screen (Paint), its colours, font and logo, and fills m_Objects,
// registering itself as a listener of each object it adds.
class pqBaseCanvas : public wxPanel
{
public:
    enum
    {
        ID_TIMER = 6000
    };
    static constexpr float MinZoom = 0.08f;
    static constexpr float MaxZoom = 10.0f;
    // The zoom snapshot never holds more pixels than this, whatever its sides,
    // nor a side longer than the toolkit's drawing surfaces take here.
    static constexpr double MaxSnapshotPixels = 16.0 * 1024 * 1024;
    static constexpr double MaxSnapshotSide = 32767;

    pqBaseCanvas(wxWindow* parent, wxWindowID id);
    ~pqBaseCanvas() override;

    // --- virtual operations, in the order of their slots ---
    virtual void OnTimer(wxTimerEvent& event);
    virtual void InvalidateView(wxSizeEvent& event);
    virtual void OnMouseEvent(wxMouseEvent& event);
    virtual void OnLeftClick(wxMouseEvent& event);
    virtual void EndDrag();
    // Every object lets go of a grip it grabbed.
    void ReleaseGrips();
    virtual void RenderBuffer();
    virtual void GetViewSize(double& width, double& height);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnPaint(wxPaintEvent& event);
    virtual void Paint(wxGraphicsContext* gc, float zoom);
    virtual void DrawScene(wxGraphicsContext* gc, float zoom, double width, double height, double panX, double panY,
                           pqObjectWithPropertiesPool& objects, pqObjectWithPropertiesPool& drawObjects);
    virtual void OnObjectDoubleClick(pqObjectWithProperties* object);
    virtual void OnObjectContextMenu(pqObjectWithProperties* object);
    virtual void SelectOnly(pqObjectWithProperties* object);
    virtual void RenderZoomSnapshot();
    virtual void OnCanvasButton(int index);
    virtual void ApplyArrange();
    virtual void DrawGrid(wxGraphicsContext* gc, const wxColour& colour, float zoom, double width, double height,
                          double panX, double panY);
    virtual void DrawObjects(wxGraphicsContext* gc, pqObjectWithPropertiesPool& objects, bool movedPass);
    virtual void DrawObjectsDetails(wxGraphicsContext* gc, pqObjectWithPropertiesPool& objects, bool movedPass);
    virtual void RotateAll90();
    virtual void MoveOrigin(double x, double y);
    virtual wxColour GetCanvasHighlightColour() = 0;
    virtual wxColour GetCanvasDefaultColour() = 0;
    virtual wxColour GetCanvasBackgroundColour() = 0;
    virtual wxFont GetCanvasFont(int pointSize) = 0;
    virtual const char* const* GetCanvasLogo(int size) = 0;
    virtual bool IsRenderReady();

    // --- interaction ---
    // The canvas object under the point that is painted last, so on top:
    // drawing objects on top, then the other objects from the end of
    // m_Objects, then drawing objects below. Drawing objects are passed over
    // while they are locked.
    pqCanvasObjectWithProperties* HitTestObject(double x, double y);
    void SelectOnlyInList(pqObjectWithProperties* object, pqObjectWithPropertiesPool& list);
    void SelectInRubberBand();
    void DragSelection(double deltaX, double deltaY);
    // Nearest grid point when within a quarter grid of it (a grid of 0 snaps nothing).
    void SnapNearGrid(double& x, double& y) const;
    void SnapToGrid(double& x, double& y) const;
    void AutoScrollAtEdge();
    // Off while arrange or origin points are being picked.
    bool HandleCanvasButtonClick(wxPoint point);
    // The world point of a pixel of the client area, at the current view.
    wxRealPoint PixelToWorld(const wxPoint& pixel) const;

    // --- commands and arranging ---
    // Runs the arrange wizard over the selected objects in sight; on OK the
    // canvas waits for the points of the arrangement.
    void ArrangeSelection();
    // Picks the next arrange or origin point (a left click in arrange mode).
    void PickArrangePoint();
    // The point (x, y) subtracted from every canvas object of the list; the
    // pan follows so the picture stays where it is on the screen.
    void MoveObjectsOrigin(pqObjectWithPropertiesPool& list, double x, double y);
    // A quarter turn clockwise on the screen around the world origin.
    void RotateObjects90(pqObjectWithPropertiesPool& list);
    // The markers that guide the picking, over a context in pixels.
    void DrawArrangeOverlay(wxGraphicsContext* gc);
    void DrawOriginMarker(wxGraphicsContext* gc, double x, double y, const wxString& text);
    // The point at distance from (x0, y0) towards (x1, y1).
    static wxRealPoint PointAlongLine(double x0, double y0, double x1, double y1, float distance);

    // --- view ---
    // 0 stands for 1.0; clamped to 0.08 .. 10; a non-finite zoom is refused.
    void SetZoom(int durationMs, float zoom);
    // From the current pan centre; duration 0 moves at once.
    void PanBy(int durationMs, float deltaX, float deltaY);
    void ZoomToFit();
    // Box of the selected objects (all: of every object), from each position
    // +- half its size; the corners keep their values when none is taken.
    int GetObjectsBounds(bool all, wxRealPoint& topLeft, wxRealPoint& bottomRight);
    bool IsAnimating() const;
    // Visible world rectangle of a zoom and pan centre, corners in whole units.
    wxRect GetViewRect(float zoom, float panX, float panY) const;

    // --- object lists ---
    void CollectVisibleObjects(float zoom, float panX, float panY, pqObjectWithPropertiesPool& list, bool drawObjects);
    void CollectObjectsInRect(pqObjectWithPropertiesPool& list, const wxRect& rect, bool drawObjects);
    void CollectDrawObjects(pqObjectWithPropertiesPool& list);
    // Leaves the listeners of every object of m_Objects; the list stays.
    void UnregisterFromObjects();

    // --- drawing building blocks ---
    void DrawDrawObjects(wxGraphicsContext* gc, bool topPass);
    // The current view for a derived Paint: the snapshot cut and scaled while
    // an animation runs, else the buffer at the client size. Without a device
    // context it uses the one of the paint under way, if any.
    void DrawCurrentView(wxGraphicsContext* gc, wxDC* dc = nullptr);

    // "(%d,%d,%d)": each part read as a decimal integer, its low 8 bits taken.
    static wxColour ParseColour(const wxString& text);
    static bool IsCanvasObject(const wxObject* object);
    static bool IsDrawObject(const wxObject* object);

    // --- object events ---
    void OnObjectChanged(wxCommandEvent& event);
    void OnObjectSelected(wxCommandEvent& event);
    void OnObjectDeselected(wxCommandEvent& event);
    // A deleted object leaves every list the canvas keeps.
    void OnObjectDeleted(wxCommandEvent& event);

    float GetZoom() const { return m_Zoom.m_Value; }
    float GetPanX() const { return m_PanX.m_Value; }
    float GetPanY() const { return m_PanY.m_Value; }
    const wxBitmap& GetBuffer() const { return m_Buffer; }
    // The buffer as a graphics bitmap, made on the first call after a render.
    const wxGraphicsBitmap& GetBufferBitmap();

    wxTimer m_Timer;
    bool m_Dirty = true;
    int m_TickTime = 0;
    pqAnimatedFloat m_Zoom{1.0f};
    pqAnimatedFloatList m_Animations;
    bool m_ViewChanged = true;
    int m_PanMode = 0;
    bool m_SpaceDown = false;
    wxRealPoint m_MousePos;
    bool m_FitAll = false;
    bool m_DragLock = false;
    bool m_GridOn = true;
    bool m_SnapToGrid = true;
    bool m_DragRendered = false;
    float m_GridSize = 50.0f;
    bool m_SelectionClicked = false;
    bool m_DrawObjectsLocked = false;
    bool m_ShowDetails = false;
    pqCanvasButtonHandler m_ButtonHandler;
    pqCanvasObjectWithProperties* m_DragObject = nullptr;
    pqCanvasObjectWithProperties* m_DoubleClickedObject = nullptr;
    pqObjectWithPropertiesPool m_MovedObjects;
    wxRealPoint m_DragObjectStart;
    wxRealPoint m_DragStart;
    pqObjectWithPropertiesPool m_Objects;
    pqObjectWithPropertiesPool m_VisibleObjects;
    pqObjectWithPropertiesPool m_VisibleDrawObjects;
    pqObjectWithPropertiesPool m_Selection;
    wxBitmap m_Buffer;
    wxGraphicsBitmap m_BufferBitmap;
    wxRealPoint m_PressPos;
    int m_MouseState = 1;
    pqAnimatedFloat m_PanX{0.0f};
    pqAnimatedFloat m_PanY{0.0f};
    int m_ArrangeType = 0;          // 0 array, 1 line, 2 circle
    wxRealPoint m_ArrangePoints[3];  // array: UL, UR, LL; line: start, end; circle: centre, start, end
    int m_ArrangeStep = 0;
    int m_ArrayWidth = 10;
    int m_ArrangeSnap = 0;  // 1: picked points on the grid; 2: placed objects on the grid
    bool m_ArrangeMode = false;
    bool m_ArrangeAlign = false;
    int m_ArrangeDirection = 0;  // 0 clockwise, 1 counter-clockwise
    bool m_SetOriginMode = false;
    pqObjectWithPropertiesPool m_ArrangeObjects;
    wxBitmap m_Snapshot;
    wxRealPoint m_SnapshotCentre;
    wxRealPoint m_SnapshotSize;
    float m_SnapshotZoom = 1.0f;

private:
    // True when m_SelectionIndex holds exactly the objects of m_Selection,
    // each listed once (rebuilt first when the counts differ, as after a
    // direct change of the list).
    bool SelectionIndexed();

    wxDC* m_PaintDC = nullptr;  // while OnPaint runs Paint
    // The objects of m_Selection: deselecting thousands of objects one event
    // at a time must not walk the whole list for each.
    std::unordered_set<const wxObject*> m_SelectionIndex;

    wxDECLARE_EVENT_TABLE();
};
