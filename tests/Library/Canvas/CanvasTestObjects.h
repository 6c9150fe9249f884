/*
 * Supplies the test doubles for canvas tests and the helpers that read pixels back. PlainObject
 * and FilledShape draw themselves and count their draws in m_Draws. TestCanvas renders through
 * pqBaseCanvas while counting scenes, zoom snapshots and button clicks. Add registers the canvas
 * with an object and marks the view changed, so the next Paint renders the buffer again. PixelAt,
 * IsColour and LineNear compare what ended up in a bitmap with a wanted colour, within a
 * tolerance.
 */
#pragma once
// Canvas objects and a canvas for the tests: a plain object that fills its
// inner box in one colour, and a canvas whose scene is a white background,
// the grid and its objects, with selected objects framed in red.
#include "Library/Canvas/BaseCanvas.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Canvas/DrawObject.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"

#include <wx/graphics.h>

namespace canvastest
{

// A 50 by 50 object placed at (x, y) with a category row and a position row; its fill colour is
// fixed when it is built.
class PlainObject : public pqCanvasObjectWithProperties
{
public:
    explicit PlainObject(double x = 0, double y = 0, const wxColour& colour = *wxBLUE, pqPropertyGrid* owner = nullptr)
        : pqCanvasObjectWithProperties(owner), m_Colour(colour)
    {
        // Each row is tied to this object by Init before AddProperty lists it, so the plan
        // category is listed ahead of the position.
        m_Plan.Init(this, wxT("Plan view"));
        AddProperty(&m_Plan);
        m_Position.Init(this, wxT("Position"), false, 0);
        AddProperty(&m_Position);
        SetSize(false, 50, 50);
        SetPosition(false, static_cast<float>(x), static_cast<float>(y));
    }

    // Draws in the object's own coordinates from (0, 0) to the inner size: first a borderless
    // fill, then, only when selected, a red frame 3 wide set 4 units outside each side, so a 50 by
    // 50 box gets a 58 by 58 frame starting at (-4, -4).
    void DrawObject(wxGraphicsContext* gc, float) override
    {
        float w = 0, h = 0;
        GetInnerSize(w, h);
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(m_Colour));
        gc->DrawRectangle(0, 0, w, h);
        if (IsSelected())
        {
            gc->SetPen(wxPen(*wxRED, 3));
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->DrawRectangle(-4, -4, w + 8, h + 8);
        }
        // Counting every call lets a test tell whether a render reached this object.
        ++m_Draws;
    }

    pqCategoryProperty m_Plan;
    wxColour m_Colour;
    int m_Draws = 0;
};

// A drawing object that fills its inner box.
class FilledShape : public pqDrawObject
{
public:
    FilledShape(double x, double y, const wxColour& colour) : m_Colour(colour)
    {
        m_Type.SetValue(wxT("Rectangle"));
        SetPosition(false, static_cast<float>(x), static_cast<float>(y));
    }
    // Paints an ellipse inscribed in the inner box, with a black outline 2 wide, and counts the
    // call like PlainObject does.
    void DrawObject(wxGraphicsContext* gc, float) override
    {
        float w = 0, h = 0;
        GetInnerSize(w, h);
        gc->SetPen(wxPen(*wxBLACK, 2));
        gc->SetBrush(wxBrush(m_Colour));
        gc->DrawEllipse(0, 0, w, h);
        ++m_Draws;
    }
    wxColour m_Colour;
    int m_Draws = 0;
};

class TestCanvas : public pqBaseCanvas
{
public:
    explicit TestCanvas(wxWindow* parent) : pqBaseCanvas(parent, wxID_ANY) {}
    // Add registered this canvas with each object, so the registrations are dropped here, while
    // the derived part still exists.
    ~TestCanvas() override { UnregisterFromObjects(); }

    // Appends the object, records this canvas on it and sets m_ViewChanged, so the next Paint
    // renders the buffer instead of reusing the old one.
    void Add(pqCanvasObjectWithProperties* object)
    {
        m_Objects.Append(object);
        object->AddReference(this);
        m_ViewChanged = true;
    }

    // Renders the buffer only when the view changed or no valid buffer exists yet; otherwise the
    // stored view is drawn again without a new scene. The arrange overlay and the buttons are
    // drawn over it.
    void Paint(wxGraphicsContext* gc, float) override
    {
        if (m_ViewChanged || !m_Buffer.IsOk())
            RenderBuffer();
        DrawCurrentView(gc);
        if (m_ArrangeMode)
            DrawArrangeOverlay(gc);
        gc->SetPen(wxPen(wxColour(150, 150, 150)));
        gc->SetBrush(*wxWHITE_BRUSH);
        m_ButtonHandler.Draw(gc, 6, 6);
    }

    void OnCanvasButton(int) override { ++m_ButtonClicks; }

    // Counts the snapshot before handing the work to the base class.
    void RenderZoomSnapshot() override
    {
        ++m_Snapshots;
        pqBaseCanvas::RenderZoomSnapshot();
    }

    // Each call is one render: it bumps m_Scenes and stores the zoom and pan it was given. Then it
    // paints the background over the whole area and the grid if enabled, and only after that sets
    // up the world transform for the objects.
    void DrawScene(wxGraphicsContext* gc, float zoom, double width, double height, double panX, double panY,
                   pqObjectWithPropertiesPool& objects, pqObjectWithPropertiesPool&) override
    {
        ++m_Scenes;
        m_SceneZoom = zoom;
        m_ScenePan = wxRealPoint(panX, panY);
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(*wxWHITE_BRUSH);
        gc->DrawRectangle(0, 0, width, height);
        gc->SetAntialiasMode(wxANTIALIAS_NONE);  // whole-pixel lines the tests can find
        if (m_GridOn)
            DrawGrid(gc, wxColour(200, 200, 200), zoom, width, height, panX, panY);
        // World to pixels: the pan centre at the middle of the area.
        gc->Translate(width / 2, height / 2);
        // The scale is 1/zoom, so zoom is world units per pixel. At zoom 2, a world point 100
        // units right of the pan centre lands 50 pixels right of the middle.
        gc->Scale(1 / zoom, 1 / zoom);
        gc->Translate(-panX, -panY);
        // Drawing objects and canvas objects are each drawn with the flag false before the flag
        // true, so everything of the true passes lies over everything of the false passes.
        DrawDrawObjects(gc, false);
        DrawObjects(gc, objects, false);
        DrawDrawObjects(gc, true);
        DrawObjects(gc, objects, true);
    }

    wxColour GetCanvasHighlightColour() override { return *wxRED; }
    wxColour GetCanvasDefaultColour() override { return *wxBLACK; }
    wxColour GetCanvasBackgroundColour() override { return *wxWHITE; }
    wxFont GetCanvasFont(int pointSize) override
    {
        return wxFont(pointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    }
    const char* const* GetCanvasLogo(int) override { return nullptr; }

    // Counts DrawScene calls; tests compare it before and after an action to see whether that
    // action cost a render.
    int m_Scenes = 0;
    int m_Snapshots = 0;
    int m_ButtonClicks = 0;
    float m_SceneZoom = 0;
    wxRealPoint m_ScenePan;
};

// The colour of one pixel of a bitmap.
inline wxColour PixelAt(const wxBitmap& bitmap, int x, int y)
{
    // The whole bitmap is converted on each call; to check many pixels, convert once and read the
    // wxImage, as LineNear does.
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

inline bool IsColour(const wxColour& seen, const wxColour& want)
{
    // Channels match when they differ by at most 7: 200 matches 193 or 207, but not 192.
    auto near = [](int a, int b) { return a - b < 8 && b - a < 8; };
    return near(seen.Red(), want.Red()) && near(seen.Green(), want.Green()) && near(seen.Blue(), want.Blue());
}

// A line one pixel wide at x lights x - 1 or x, depending on rounding.
inline bool LineNear(const wxImage& image, int x, int y, const wxColour& want)
{
    // Only the row y is searched, at x - 1, x and x + 1, skipping columns outside the image; the
    // caller must keep y inside it.
    for (int dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && x + dx < image.GetWidth() &&
            IsColour(wxColour(image.GetRed(x + dx, y), image.GetGreen(x + dx, y), image.GetBlue(x + dx, y)), want))
            return true;
    return false;
}

}  // namespace canvastest
