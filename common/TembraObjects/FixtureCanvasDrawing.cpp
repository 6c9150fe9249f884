// What a fixture draws for the fixture parameter view: the header block of
// its library fixture mode and its own row of live levels, the level arriving
// on each parameter's address and, beside it in red, the level we set there.
#include "Library/Canvas/CanvasFont.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/graphics.h>

namespace
{
// The fixture's bold 10-point font, shared by every fixture.
const wxFont& DrawingFont() { return CanvasBoldFont(10); }

// Sets a 2-pixel pen of one colour and a solid brush of another; every shape drawn after it takes
// both until the next call.
void Fill(wxGraphicsContext* gc, const wxColour& pen, const wxColour& brush)
{
    gc->SetPen(wxPen(pen, 2));
    gc->SetBrush(wxBrush(brush));
}
}  // namespace

// Draws two header rows: a red band naming the mode, then a grey "ID" cell 50 wide and one dark
// cell 100 wide per parameter from firstParameter on. Column j counts from 0, so cell j starts at
// x = 51 + 100 * j. Nothing is drawn without a context or a bound mode.
void tbFixture::DrawParameterList(wxGraphicsContext* gc, int firstParameter)
{
    const tbLibFixture* mode = GetLibraryFixture();
    if (!gc || !mode)
        return;
    const int n = (int)mode->m_Parameters.GetCount();
    Fill(gc, GetBrandRedColour(), GetBrandRedColour());
    gc->SetFont(DrawingFont(), *wxWHITE);
    // The band covers the ID cell plus every column shown: 12 parameters from firstParameter 4
    // give 50 + 100 * 8 = 850. When firstParameter is past the count, only the ID width is left.
    gc->DrawRectangle(1, 0, n >= firstParameter ? 50 + 100 * (n - firstParameter) : 50, 15);
    gc->DrawText(mode->m_Manufacturer + wxT(" ") + mode->m_Fixture + wxT(" ") + mode->m_Mode, 3, 1);
    Fill(gc, GetGreyColour(), GetGreyColour());
    gc->SetFont(DrawingFont(), GetDarkColour());
    gc->DrawRectangle(1, 15, 50, 15);
    gc->DrawText(wxT("ID"), 3, 16);
    gc->SetBrush(wxBrush(GetDarkColour()));
    gc->SetFont(DrawingFont(), GetGreyColour());
    int j = 0;
    int i = 0;
    for (auto node = mode->m_Parameters.GetFirst(); node; node = node->GetNext(), ++i)
    {
        if (i < firstParameter)
            continue;
        const tbLibParameter* parameter = node->GetData();
        gc->DrawRectangle(51 + 100 * j, 15, 100, 15);
        // A fine parameter shares its name with its coarse one, so the suffix tells the two
        // columns apart.
        gc->DrawText(parameter->m_Fine ? parameter->m_Name + _(" (Fine)") : parameter->m_Name, 53 + 100 * j, 16);
        ++j;
    }
}

// Draws one row under the header: the ID cell with the fixture's colour dot, then per parameter
// column the arriving level at x0 and the set level 50 pixels to its right. A firstParameter at or
// past the count draws nothing, not even the ID.
void tbFixture::DrawOnFixtureCanvas(wxGraphicsContext* gc, int firstParameter, int viewMode)
{
    const tbLibFixture* mode = GetLibraryFixture();
    if (!gc || !mode || firstParameter >= (int)mode->m_Parameters.GetCount())
        return;
    Fill(gc, GetGreyColour(), GetGreyColour());
    gc->SetFont(DrawingFont(), GetDarkColour());
    gc->DrawRectangle(1, 0, 50, 15);
    gc->DrawText(wxString::Format(wxT("%d"), (int)m_Id.GetValue()), 3, 1);
    Fill(gc, m_Colour.GetColour(), m_Colour.GetColour());
    // The colour dot sits inside the ID cell, right of the number.
    gc->DrawRoundedRectangle(40, 4, 7, 7, 4);
    Fill(gc, GetGreyColour(), GetDarkColour());
    int k = 0;
    int i = 0;
    for (auto node = mode->m_Parameters.GetFirst(); node; node = node->GetNext(), ++i)
    {
        if (i < firstParameter)
            continue;
        const tbLibParameter* parameter = node->GetData();
        const int x0 = 53 + 100 * k;
        gc->DrawRectangle(x0 - 2, 0, 100, 15);
        tbUniverse* universe = nullptr;
        int channel = -1;
        // The parameter values are in library order; a walk only if not.
        const tbFixtureParameter* value = GetParameter((size_t)i);
        if (!value || value->m_LibParameter != parameter)
            value = FindParameterByLibParameter(parameter);
        if (value)
        {
            universe = value->m_Universe;
            channel = value->m_Channel;
            // Only channel indexes 0 to 511 are drawn; anything above counts as unpatched.
            if (channel > 511)
                channel = -1;
        }
        if (!universe || channel < 0)
        {
            gc->SetFont(DrawingFont(), GetGreyColour());
            gc->DrawText(_("Unpatched"), x0, 2);
        }
        else
        {
            gc->SetFont(DrawingFont(), GetGreyColour());
            // The arriving level is shown only while the universe receives. GetSenderLevel is
            // given channel + 1, and the result is cut to one byte.
            if (universe->GetState() >= tbUNIVERSE_STATE_RECEIVING)
                FormatParameterValue(gc, universe->GetSenderLevel(channel + 1) & 0xff, viewMode, parameter, k, 0);
            else
                gc->DrawText(_("N/A"), x0, 2);
            // GetChannel gives -1 where nothing is set; any other level is drawn in red in the
            // right half of the cell.
            const int set = universe->GetChannel(channel);
            if (set != -1)
            {
                gc->SetFont(DrawingFont(), wxColour(255, 0, 0));
                FormatParameterValue(gc, set, viewMode, parameter, k, 50);
            }
        }
        ++k;
    }
}

// Mode 0 is decimal, 1 hex (200 gives "C8"), 2 a whole percent (128 * 100 / 255 = 50, "50%"), 3
// the range name when the parameter has ranges, else decimal. Any other mode gives an empty text.
wxString tbFixture::FormatParameterText(int level, int viewMode, const tbLibParameter* parameter)
{
    switch (viewMode)
    {
        case 0:
            return wxString::Format(wxT("%d"), level);
        case 1:
            return wxString::Format(wxT("%X"), level);
        case 2:
            return wxString::Format(wxT("%d%%"), level * 100 / 255);
        case 3:
            if (parameter && !parameter->m_Ranges.IsEmpty())
                return parameter->GetRangeName(level);
            return wxString::Format(wxT("%d"), level);
        default:
            return wxString();
    }
}

// The text goes at x = 53 + 100 * column + offset. An empty text is not drawn, so an unknown view
// mode leaves the cell blank.
void tbFixture::FormatParameterValue(wxGraphicsContext* gc, int level, int viewMode, const tbLibParameter* parameter, int column,
                                     int offset)
{
    const wxString text = FormatParameterText(level, viewMode, parameter);
    if (gc && !text.empty())
        gc->DrawText(text, 100 * column + 53 + offset, 2);
}
