/*
 * Lays out a row of small buttons over a canvas and maps points back to them. The handler walks
 * its list in order, places each visible button at the running x, stores that corner in the
 * button, and draws either a text button through pqCanvasButton::Draw or an icon through DrawIcon.
 * HitTest and GetButtonPosition read only the stored corners, so they reflect the last Draw. Every
 * setter that takes an index goes through the bounds check in ButtonAt.
 */
#include "Library/Canvas/CanvasButton.h"

#include <wx/graphics.h>
#include <wx/listimpl.cpp>

WX_DEFINE_LIST(pqCanvasButtonList);

pqCanvasButton::pqCanvasButton(int width, const wxString& label, bool visible)
    : m_Width(width), m_Label(label), m_Visible(visible)
{
}

double pqCanvasButton::Draw(wxPoint topLeft, wxGraphicsContext* gc)
{
    // The corner is kept so that HitTest tests the box where the button actually appeared; the
    // label sits 3 pixels right and 2 down inside the frame.
    m_TopLeft = topLeft;
    gc->DrawRoundedRectangle(topLeft.x, topLeft.y, m_Width, m_Height, 2.0);
    gc->DrawText(m_Label, topLeft.x + 3, topLeft.y + 2);
    return m_Width;
}

bool pqCanvasButton::HitTest(wxPoint point) const
{
    // Bounds are included: a button drawn at (10, 5) with width 40 and height 16 is hit for x from
    // 10 to 50 and y from 5 to 21.
    return point.x >= m_TopLeft.x && point.x <= m_TopLeft.x + m_Width && point.y >= m_TopLeft.y &&
           point.y <= m_TopLeft.y + m_Height;
}

pqCanvasButtonHandler::~pqCanvasButtonHandler()
{
    // The list holds raw pointers, so each button is deleted here before the list is emptied.
    for (auto node = m_Buttons.GetFirst(); node; node = node->GetNext())
        delete node->GetData();
    m_Buttons.Clear();
}

void pqCanvasButtonHandler::Draw(wxGraphicsContext* gc, double x, double y)
{
    if (!gc)
        return;
    // The state is saved so that the font, and the transparent brush that icon 6 sets, do not
    // reach the caller's later drawing.
    gc->PushState();
    gc->SetFont(m_Font.IsOk() ? m_Font : *wxNORMAL_FONT, m_Colour.IsOk() ? m_Colour : *wxBLACK);
    for (auto node = m_Buttons.GetFirst(); node; node = node->GetNext())
    {
        pqCanvasButton* button = node->GetData();
        if (!button->m_Visible)
            continue;
        // The corner is stored here as well because DrawIcon never stores it; x and y are
        // truncated to whole pixels.
        const wxPoint corner(static_cast<int>(x), static_cast<int>(y));
        button->m_TopLeft = corner;
        double width;
        if (button->m_IconType == -1)
        {
            width = button->Draw(corner, gc);
        }
        else
        {
            DrawIcon(button, gc, x, y);
            // An icon advances 16 whatever its m_Width: from x 0, a text button of width 40 and
            // then an icon put the next button at 43 + 19 = 62.
            width = 16;
        }
        // A button whose width truncates to 0 adds neither width nor gap.
        if (static_cast<int>(width) != 0)
            x += static_cast<int>(width) + 3;
    }
    gc->PopState();
}

void pqCanvasButtonHandler::DrawIcon(pqCanvasButton* button, wxGraphicsContext* gc, double x, double y)
{
    gc->DrawRoundedRectangle(x, y, button->m_Width, button->m_Height, 2.0);
    auto line = [&](double a, double b, double c, double d) { gc->StrokeLine(x + a, y + b, x + c, y + d); };
    switch (button->m_IconType)
    {
    case 0:  // magnifier
        gc->DrawRoundedRectangle(x + 3, y + 3, 7, 7, 3.0);
        line(9, 9, 13, 13);
        break;
    case 1:  // plus
        line(4, 8, 12, 8);
        line(8, 4, 8, 12);
        break;
    case 2:  // minus
        line(4, 8, 12, 8);
        break;
    case 3:  // list
        for (double row : {4.0, 8.0, 12.0})
        {
            line(3, row, 4, row);
            line(7, row, 13, row);
        }
        break;
    case 4:  // double arrow
        line(4, 8, 12, 8);
        line(3, 8, 6, 6);
        line(3, 8, 6, 10);
        line(13, 8, 10, 6);
        line(13, 8, 10, 10);
        break;
    case 5:  // pointer
        line(6, 3, 6, 9.6);
        line(6, 3, 11, 8);
        line(6, 9.6, 11, 8);
        line(6, 3, 10, 13);
        break;
    case 6:  // shapes; the brush stays transparent for the rest of the row
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->DrawEllipse(x + 2, y + 6, 8, 8);
        gc->DrawRectangle(x + 7, y + 3, 7, 7);
        break;
    default:
        break;
    }
}

int pqCanvasButtonHandler::HitTest(wxPoint point) const
{
    // Hidden buttons still count, so the index matches ButtonAt and the setters.
    int index = 0;
    for (auto node = m_Buttons.GetFirst(); node; node = node->GetNext(), ++index)
    {
        const pqCanvasButton* button = node->GetData();
        if (button->m_Visible && button->HitTest(point))
            return index;
    }
    return -1;
}

pqCanvasButton* pqCanvasButtonHandler::ButtonAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Buttons.GetCount())
        return nullptr;
    return m_Buttons.Item(static_cast<size_t>(index))->GetData();
}

void pqCanvasButtonHandler::SetButtonVisible(int index, bool visible)
{
    if (pqCanvasButton* button = ButtonAt(index))
        button->m_Visible = visible;
}

void pqCanvasButtonHandler::SetButtonLabel(int index, const wxString& label)
{
    if (pqCanvasButton* button = ButtonAt(index))
        button->m_Label = label;
}

wxPoint pqCanvasButtonHandler::GetButtonPosition(int index) const
{
    if (const pqCanvasButton* button = ButtonAt(index))
        return button->m_TopLeft;
    return wxPoint(0, 0);
}
