// Stand-in of a fixture's picture on the plan: a rounded box in the
// fixture's colour, framed in red while selected, with its ID inside.
#include "common/TembraObjects/Fixture.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/graphics.h>

void tbFixture::DrawObject(wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    float w = 0, h = 0;
    GetInnerSize(w, h);
    wxColour fill = m_Colour.GetColour();
    if (!fill.IsOk())
        fill = GetGreyColour();
    gc->SetBrush(wxBrush(fill));
    gc->SetPen(wxPen(IsSelected() ? GetBrandRedColour() : GetGreyColour(), IsSelected() ? 3 : 1));
    gc->DrawRoundedRectangle(0, 0, w, h, 6);
    gc->SetFont(MakeBoldFont(10), GetDarkColour());
    const wxString id = wxString::Format(wxT("%u"), (unsigned)m_Id.GetValue());
    double tw = 0, th = 0;
    gc->GetTextExtent(id, &tw, &th);
    gc->DrawText(id, (w - tw) / 2, (h - th) / 2);
}
