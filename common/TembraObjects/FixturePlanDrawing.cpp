// A fixture on the plan: the box the plan always shows, and the live detail
// laid over it (in-use mark, name, close-up panel, colour preview, matrix
// pixels) drawn anew from the parameters' levels on every paint.
#include "Library/Canvas/CanvasFont.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/Platform/TextPainter.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/FixturePlanDrawing.h"
#include "common/TembraObjects/Universe.h"

#include <wx/graphics.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// Slots of fixture.m_ParameterIndexes. Each slot holds a library index, and a negative slot means
// the fixture lacks that parameter, which ParameterAt turns into nullptr.
enum
{
    kIntensity = 0,
    kPan,
    kTilt,
    kCyan,
    kMagenta,
    kYellow,
    kRed,
    kGreen,
    kBlue,
    kWhite
};

const wxColour kSelectionGrey(200, 200, 200);
const wxColour kRowGrey(100, 100, 100);
const wxColour kRedText(255, 0, 0);

// The level of the parameter of the fixture's list at the library index.
tbFixtureParameter* ParameterAt(const tbFixture& fixture, int index)
{
    // A negative index never reaches GetParameter, so an absent slot gives nullptr without asking
    // the fixture.
    return index < 0 ? nullptr : fixture.GetParameter((size_t)index);
}

// Returns -1 for an absent parameter, so callers test one value for "no parameter" and "no level".
int OutputLevel(const tbFixture& fixture, int index)
{
    const tbFixtureParameter* p = ParameterAt(fixture, index);
    return p ? p->GetOutputLevel() : -1;
}

// The fixture's parameter value bound to a library parameter: by its index
// first (the list is in library order), by a walk only when that fails.
const tbFixtureParameter* BoundParameter(const tbFixture& fixture, const tbLibParameter* lib)
{
    if (!lib)
        return nullptr;
    // The m_LibParameter check makes sure the slot at the library index really belongs to this
    // library parameter. If it does not, the slower walk by FindParameterByLibParameter finds it.
    if (lib->m_Index >= 0)
        if (const tbFixtureParameter* p = fixture.GetParameter((size_t)lib->m_Index))
            if (p->m_LibParameter == lib)
                return p;
    return fixture.FindParameterByLibParameter(lib);
}

// "%d" without the formatting machinery: a panel formats up to 60 numbers on
// every paint.
wxString Decimal(int value)
{
    // Sixteen bytes hold any int with its sign, so to_chars always fits and its end pointer bounds
    // the digits.
    char buffer[16];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return wxString::FromAscii(buffer, (size_t)(end - buffer));
}

// Shared body of both FitText overloads; only the measuring differs. Example: a 20-character text
// measured 100 wide, with limit 80 and room 75, gives k = trunc(20 × 75 / 100) = 15, so 15
// characters plus "..". The negated tests also keep the text whole when the width is NaN.
template <typename Measure>
wxString FitMeasured(const wxString& text, double limit, double room, Measure measure)
{
    if (text.empty())
        return text;
    double w = 0, h = 0;
    measure(text, &w, &h);
    if (!(w > limit) || !(w > 0))
        return text;
    const double k = std::trunc((double)text.length() * room / w);
    const size_t keep = k < 1 ? 1 : std::min(text.length(), (size_t)k);
    return text.Left(keep) + wxT("..");
}

// Intensity of the previews: the current level's low 8 bits (a missing level
// counts as full), full without an Intensity parameter.
int PreviewIntensity(const tbFixture& fixture)
{
    // A missing level is -1, and -1 & 0xFF is 255, which is how it counts as full.
    const tbFixtureParameter* p = ParameterAt(fixture, fixture.m_ParameterIndexes[kIntensity]);
    return p ? (tbFixturePlan::CurrentLevel(p) & 0xFF) : 255;
}
}  // namespace

namespace tbFixturePlan
{
int CurrentLevel(const tbFixtureParameter* parameter)
{
    if (!parameter)
        return -1;
    // GetLayerValue is asked for the listed layers together. A -1 result means none of them holds
    // a value, and the received level is used instead.
    const int layered = parameter->GetLayerValue(tbLAYER_DIRECT | tbLAYER_LOCKED | tbLAYER_TEST | tbLAYER_HIGHLIGHT | tbLAYER_MACRO);
    return layered != -1 ? layered : parameter->GetReceivedLevel();
}

wxString FitText(wxGraphicsContext* gc, const wxString& text, double limit, double room)
{
    return FitMeasured(text, limit, room, [gc](const wxString& t, double* w, double* h) { gc->GetTextExtent(t, w, h); });
}

wxString FitText(tbTextPainter& painter, const wxString& text, double limit, double room)
{
    return FitMeasured(text, limit, room,
                       [&painter](const wxString& t, double* w, double* h) { painter.GetTextExtent(t, w, h); });
}

bool PreviewColour(const tbFixture& fixture, wxColour& colour)
{
    const tbLibFixture* lib = fixture.GetLibraryFixture();
    if (!lib)
        return false;
    // Flag 2 (CMY) is tested before flag 1 (RGB), so a fixture with both previews as CMY. With
    // neither flag, a plain Intensity parameter gives a grey.
    const int* at = fixture.m_ParameterIndexes;
    const int flags = lib->GetColourMixFlags();
    const int i = PreviewIntensity(fixture);
    if (flags & 2)
    {
        int c = OutputLevel(fixture, at[kCyan]), m = OutputLevel(fixture, at[kMagenta]), y = OutputLevel(fixture, at[kYellow]);
        if (c == -1 || m == -1 || y == -1)
            return false;
        if (lib->m_CmyInverted)
        {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
        }
        // Example: c=0, m=255, y=255 at intensity 255 gives (255, 0, 0). With m_CmyInverted, the
        // levels are flipped before this.
        colour.Set((unsigned char)((255 - c) * i / 255), (unsigned char)((255 - m) * i / 255), (unsigned char)((255 - y) * i / 255));
        return true;
    }
    if (flags & 1)
    {
        const int r = OutputLevel(fixture, at[kRed]), g = OutputLevel(fixture, at[kGreen]), b = OutputLevel(fixture, at[kBlue]);
        if (r == -1 || g == -1 || b == -1)
            return false;
        const int r1 = r * i / 255, g1 = g * i / 255, b1 = b * i / 255;
        if (flags & 4)
        {
            const int white = OutputLevel(fixture, at[kWhite]);
            if (white == -1)
                return false;
            // White is halved along with the colour. Example: r=200, white=100, i=255 gives
            // r1=200, w=100 × 255 / 510 = 50, so red = 100 + 50 = 150.
            const int w = white * i / 510;
            colour.Set((unsigned char)(r1 / 2 + w), (unsigned char)(g1 / 2 + w), (unsigned char)(b1 / 2 + w));
        }
        else
            colour.Set((unsigned char)r1, (unsigned char)g1, (unsigned char)b1);
        return true;
    }
    if (ParameterAt(fixture, at[kIntensity]))
    {
        const int level = OutputLevel(fixture, at[kIntensity]);
        if (level == -1)
            return false;
        // The grey is the intensity level itself and is not scaled again by the preview intensity.
        colour.Set((unsigned char)(level & 0xFF), (unsigned char)(level & 0xFF), (unsigned char)(level & 0xFF));
        return true;
    }
    return false;
}

wxString PartnerStateText(int state)
{
    // Any state outside 0–4 gives an empty text.
    switch (state)
    {
    case 0: return _("Loaded form File");
    case 1: return _("Offline");
    case 2: return _("Lost");
    case 3: return _("Online");
    case 4: return _("Multiple senders");
    default: return wxString();
    }
}

int MatrixSquareSide(const tbLibFixture& lib)
{
    // With explicit positions the side is fixed at 500 hundredths. Otherwise it shrinks with the
    // larger of columns and rows.
    if (lib.m_ExplicitPositions)
        return 500;
    const int m = std::max(lib.m_Columns, lib.m_Rows);
    if (m <= 0)
        return 0;
    // Example: 8 columns and 4 rows give (4050 − 400) / 8 = 456. At 81 or more the numerator goes
    // to zero or below, and the max gives 1.
    return std::max(1, (4050 - 50 * m) / m);
}
}  // namespace tbFixturePlan

namespace
{
// The close-up panel: name, patch, status and one row per parameter.
void DrawCloseUp(const tbFixture& fixture, wxGraphicsContext* gc, double W, double H)
{
    // Up to 63 short texts a panel, mostly the same ones on every paint.
    tbTextPainter text(gc);
    // The texts sit in the right half of the fixture. FitText cuts them at W/2 − 2 so they stay
    // inside it.
    const double x = W / 2 - 1;
    text.SetFont(CanvasBoldFont(2), *wxWHITE);
    text.DrawText(tbFixturePlan::FitText(text, fixture.m_Name.GetValue(), W / 2 - 2, W / 2 - 5), x, 2);
    text.DrawText(tbFixturePlan::FitText(text, fixture.m_Patch.GetValueAsString(), W / 2 - 2, W / 2 - 5), x, 5);
    // A fixture with a partner item shows the partner's detection state in place of its own
    // status.
    const wxString state = fixture.m_PartnerItem ? tbFixturePlan::PartnerStateText((int)fixture.m_PartnerItem->m_State.load())
                                         : wxGetTranslation(fixture.m_Status.GetDisplayString());
    text.DrawText(_("Status: ") + state, x, 8);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(GetGreyColour()));
    gc->DrawRoundedRectangle(2, 11, W - 9, H - 18, 1);

    gc->PushState();
    // At one eighth, the 8-unit rows below are each one canvas unit tall.
    gc->Scale(0.125, 0.125);
    const wxFont& font = CanvasBoldFont(7);
    text.SetFont(font, *wxWHITE);
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetPen(wxPen(kRowGrey, 1));
    // r counts rows within a column and c counts columns of 150 units.
    int c = 0, r = 0;
    for (const tbFixtureParameter* p : fixture.m_Parameters)
    {
        const tbLibParameter* lib = p->m_LibParameter;
        gc->DrawRectangle(150 * c + 32, 8 * r + 92, 146, 8);
        // The font is reset on every row because a red value leaves the painter in red.
        text.SetFont(font, *wxWHITE);
        wxString label;
        if (lib)
        {
            // The library index is zero-based, so the +1 shows it one-based.
            label = Decimal(lib->m_Index + 1);
            label += wxT(' ');
            label += lib->m_Name;
            if (lib->m_Fine)
                label += wxT(" Fine");
        }
        text.DrawText(label, 150 * c + 34, 8 * r + 93);
        // A channel outside the universe has no level to show.
        if (p->m_Universe && p->m_Channel >= 0 && p->m_Channel <= 511)
        {
            // A value other than -1 is a level set on the channel here, shown in red. Without one,
            // the received level is shown only while the universe is receiving, and "-" otherwise.
            const int set = p->m_Universe->GetChannel(p->m_Channel);
            wxString value;
            if (set != -1)
            {
                text.SetFont(font, kRedText);
                value = Decimal(set);
            }
            else if (p->m_Universe->GetState() == tbUNIVERSE_STATE_RECEIVING)
                value = Decimal(p->m_Universe->GetReceivedLevel(p->m_Channel + 1));
            else
                value = wxT("-");
            text.DrawText(value, 150 * c + 164, 8 * r + 93);
        }
        // 31 rows (r 0–30) per column. Example: the 40th parameter lands at c=1, r=8.
        if (++r > 30)
        {
            r = 0;
            ++c;
        }
    }
    gc->PopState();
}

// A circle in the mixed colour, moved by pan and tilt.
void DrawColourPreview(const tbFixture& fixture, wxGraphicsContext* gc)
{
    // Without pan and tilt the circle's corner stays at (12, 12). With them, the offset is (level
    // − 127) / 10, so a pan of 227 moves x to 22.
    double x = 12, y = 12;
    if (fixture.GetLibraryFixture()->m_HasPanTilt)
    {
        x = (OutputLevel(fixture, fixture.m_ParameterIndexes[kPan]) - 127) / 10.0 + 12;
        y = (OutputLevel(fixture, fixture.m_ParameterIndexes[kTilt]) - 127) / 10.0 + 12;
    }
    wxColour colour;
    // No colour means no circle, even though the position was worked out.
    if (!tbFixturePlan::PreviewColour(fixture, colour))
        return;
    gc->SetBrush(wxBrush(colour));
    gc->SetPen(wxPen(GetGreyColour(), 1));
    gc->DrawEllipse(x, y, 20, 20);
}

// One square per matrix cell in the cell's colour.
void DrawMatrixPixels(const tbFixture& fixture, wxGraphicsContext* gc)
{
    const tbLibFixture& lib = *fixture.GetLibraryFixture();
    const int s = tbFixturePlan::MatrixSquareSide(lib);
    if (s <= 0)
        return;
    gc->PushState();
    // One hundredth, to match MatrixSquareSide's unit.
    gc->Scale(0.01, 0.01);
    const int intensity = PreviewIntensity(fixture);
    // Half the side, used to centre each square on its cell position.
    const int h = s / 2;
    const wxPen pen(GetGreyColour(), 1);
    for (const tbParameterList* cell : lib.m_CellLists)
    {
        if (!cell || cell->IsEmpty())
            continue;
        // Only the first four levels are kept, but missing covers every bound parameter of the
        // cell.
        int levels[4] = {0, 0, 0, 0};
        bool missing = false;
        int n = 0;
        for (const tbLibParameter* bound : *cell)
        {
            const int level = tbFixturePlan::CurrentLevel(BoundParameter(fixture, bound));
            missing |= level == -1;
            if (n < 4)
                levels[n] = level;
            ++n;
        }
        int r, g, b;
        // Class 0 reads only the first level, so it ignores missing levels elsewhere. Classes 1
        // and 2 skip a cell with any missing level, and any other class draws nothing.
        switch (lib.m_ColourClass)
        {
        case 0:
            if (levels[0] == -1)
                continue;
            r = g = b = levels[0];
            break;
        case 1:
            if (missing)
                continue;
            r = levels[0];
            g = levels[1];
            b = levels[2];
            break;
        case 2:
            if (missing)
                continue;
            // The white level is halved into each channel. Example: levels 200, 100, 0, 50 give r
            // = 100 + 25 = 125.
            r = levels[0] / 2 + levels[3] / 2;
            g = levels[1] / 2 + levels[3] / 2;
            b = levels[2] / 2 + levels[3] / 2;
            break;
        default:
            continue;
        }
        // Every cell is dimmed by the same intensity as the circle preview.
        gc->SetBrush(wxBrush(wxColour((unsigned char)(r * intensity / 255), (unsigned char)(g * intensity / 255),
                                      (unsigned char)(b * intensity / 255))));
        gc->SetPen(pen);
        const tbLibParameter* first = cell->GetFirst()->GetData();
        // Positions are scaled by 4000 hundredths. With explicit positions s=500, so h=250 cancels
        // the +250 and the corner sits at exactly 4000 × position.
        const float fx = 4000.0f * first->m_PositionX - (float)h + 250.0f;
        const float fy = 4000.0f * first->m_PositionY - (float)h + 250.0f;
        gc->DrawRectangle(fx, fy, s, s);
    }
    gc->PopState();
}
}  // namespace

// Draws only the always-shown box and its number. The detail comes from DrawObjectDetails.
void tbFixture::DrawObject(wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    float w = 0, h = 0;
    GetInnerSize(w, h);
    wxColour fill = m_Colour.GetColour();
    // An invalid fixture colour falls back to the shared grey.
    if (!fill.IsOk())
        fill = GetGreyColour();
    gc->SetBrush(wxBrush(fill));
    // Unselected, the outline matches the fill, so only a selected box shows a border.
    gc->SetPen(wxPen(IsSelected() ? kSelectionGrey : fill, 2));
    gc->DrawRoundedRectangle(0, 0, w, h, 2);
    // Thousands of boxes on a wide view: their numbers from kept layouts.
    tbTextPainter text(gc);
    text.SetFont(CanvasBoldFont(10), *wxWHITE);
    text.DrawText(Decimal((int)m_Id.GetValue()), 2, 2);
}

void tbFixture::DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom)
{
    if (!gc)
        return;
    float iw = 0, ih = 0;
    GetInnerSize(iw, ih);
    // A non-zero status marks the fixture in red. A selected fixture gets its number redrawn in
    // red over the white one; an unselected fixture gets a red outline.
    if (m_Status.GetValue() != 0)
    {
        if (IsSelected())
        {
            gc->SetFont(CanvasBoldFont(10), kRedText);
            gc->DrawText(wxString::Format(wxT("%d"), (int)m_Id.GetValue()), 2, 2);
        }
        else
        {
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->SetPen(wxPen(kRedText, 2));
            gc->DrawRoundedRectangle(0, 0, iw, ih, 2);
        }
    }
    // The panel and name use the full m_Width/m_Height, not the inner size used for the box.
    const double W = m_Width, H = m_Height;
    // At zoom up to 0.08 only the close-up panel is drawn.
    if (zoom <= 0.08f)
    {
        DrawCloseUp(*this, gc, W, H);
        return;
    }
    if (zoom < 0.3f)
    {
        tbTextPainter text(gc);
        text.SetFont(CanvasBoldFont(5), *wxWHITE);
        text.DrawText(tbFixturePlan::FitText(text, m_Name.GetValue(), W - 10, W - 12), 2, 37);
    }
    // At zoom 5 or more, or without a library fixture, no colour preview is drawn.
    if (zoom >= 5.0f || !m_LibFixture)
        return;
    // Bit 1 of option picks per-cell pixels for matrix fixtures. Every other case draws the single
    // circle.
    if ((option & 1) && m_LibFixture->m_IsMatrix)
        DrawMatrixPixels(*this, gc);
    else
        DrawColourPreview(*this, gc);
}

