#pragma once
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/list.h>
#include <wx/object.h>
#include <wx/string.h>

class wxGraphicsContext;

// A small button drawn over a canvas by the canvas's own painting code: a
// label in a rounded frame, or (icon type 0..6) a line drawing in a 16 by 16
// frame. The frame uses whatever pen and brush the owner set.
class pqCanvasButton : public wxObject
{
public:
    pqCanvasButton(int width, const wxString& label, bool visible);

    // Draws a text button at topLeft; answers its width.
    double Draw(wxPoint topLeft, wxGraphicsContext* gc);
    // Within the box where the button was last drawn, bounds included.
    bool HitTest(wxPoint point) const;

    int m_Width;
    int m_Height = 16;
    wxString m_Label;
    bool m_Visible;
    int m_IconType = -1;  // -1: a text button
    wxPoint m_TopLeft;
};

WX_DECLARE_LIST(pqCanvasButton, pqCanvasButtonList);

// The buttons of one canvas, drawn side by side in one row, 3 pixels apart.
// Owns its buttons.
class pqCanvasButtonHandler : public wxObject
{
public:
    pqCanvasButtonHandler() = default;
    ~pqCanvasButtonHandler() override;

    pqCanvasButtonHandler(const pqCanvasButtonHandler&) = delete;
    pqCanvasButtonHandler& operator=(const pqCanvasButtonHandler&) = delete;

    // The row of visible buttons from (x, y), in pixels.
    void Draw(wxGraphicsContext* gc, double x, double y);
    void DrawIcon(pqCanvasButton* button, wxGraphicsContext* gc, double x, double y);
    // Index (counting hidden buttons) of the first visible button under the
    // point, or -1.
    int HitTest(wxPoint point) const;

    // An index beyond the list changes nothing.
    void SetButtonVisible(int index, bool visible);
    void SetButtonLabel(int index, const wxString& label);
    // Where the button was last drawn; (0, 0) before that or beyond the list.
    wxPoint GetButtonPosition(int index) const;

    wxFont m_Font;
    wxColour m_Colour;
    pqCanvasButtonList m_Buttons;

private:
    pqCanvasButton* ButtonAt(int index) const;
};
