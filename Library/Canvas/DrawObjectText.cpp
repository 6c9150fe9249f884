#include "Library/Canvas/DrawObjectText.h"

#include "Library/Canvas/CanvasFont.h"

#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/intl.h>

#include <cmath>
#include <cstdint>

wxIMPLEMENT_DYNAMIC_CLASS(pqDrawObjectText, pqDrawObject);

namespace
{
constexpr double kPi = 3.14159265358979323846;
}

pqDrawObjectText::pqDrawObjectText()
{
    m_Color.Init(this, wxGetTranslation(wxT("Color")), wxPG_LABEL_STRING, 0, GetDefaultColour());
    m_FontSize.Init(this, wxGetTranslation(wxT("Font Size")), wxPG_LABEL_STRING, 0, 20);
    m_FontSize.SetRange(1, 200);
    m_FontWeight.Init(this, wxGetTranslation(wxT("Font Weigth")), wxPG_LABEL_STRING, pqPROPERTY_HIDDEN, 2);
    m_FontWeight.SetRange(1, 30);
    m_Rotation.Init(this, wxGetTranslation(wxT("Rotation")), wxPG_LABEL_STRING, 0, 0);
    AddProperty(&m_Color);
    AddProperty(&m_FontSize);
    AddProperty(&m_FontWeight);
    AddProperty(&m_Rotation);
    m_Type.SetValue(wxT("Text"));
    m_Name.SetValue(wxGetTranslation(wxT("New Text")));
    m_Name.SetFlags(pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
    m_TextSize.Init(this, wxGetTranslation(wxT("Size")), false, pqPROPERTY_HIDDEN | pqPROPERTY_NO_UNDO);
    AddProperty(&m_TextSize);
}

pqDrawObjectText::~pqDrawObjectText() = default;

void pqDrawObjectText::UpdateSize()
{
    // Until the first drawing measures the text, its box is the size it was
    // saved with, so a text read from a file is found by the view's cull.
    if (!m_Measured)
    {
        const double w = m_TextSize.GetValue(0), h = m_TextSize.GetValue(1);
        if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)
        {
            m_TextWidth = w;
            m_TextHeight = h;
        }
    }
    SetSize(false, static_cast<float>(m_TextWidth), static_cast<float>(m_TextHeight));
    m_TextSize.SetValue(0, static_cast<float>(m_TextWidth));
    m_TextSize.SetValue(1, static_cast<float>(m_TextHeight));
}

pqDrawObject* pqDrawObjectText::CreateEmpty()
{
    return new pqDrawObjectText();
}

void pqDrawObjectText::Rotate90()
{
    // Wide arithmetic: a row near the integer limit must not overflow.
    std::int64_t turned = static_cast<std::int64_t>(m_Rotation.GetValue()) + 90;
    if (turned >= 360)
        turned %= 360;
    m_Rotation.SetValue(static_cast<std::int32_t>(turned));
    UpdateSize();
}

bool pqDrawObjectText::HitTest(double x, double y)
{
    // A band along the text's middle line, as long as the text and as thick
    // as the font size.
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    const int tolerance = static_cast<int>(m_FontSize.GetValue() / 2);
    const double hw = std::trunc(m_TextWidth / 2);
    const double theta = m_Rotation.GetValue() / 360.0 * 2 * kPi;
    const double c = std::cos(theta), s = std::sin(theta);
    return HitTestSegment(tolerance, x, y, cx - hw * c, cy - hw * s, cx + hw * c, cy + hw * s);
}

void pqDrawObjectText::DrawObject(wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    const int size = static_cast<int>(m_FontSize.GetValue());
    const wxFont font = MakeCanvasFont(
        wxFont(size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString, wxFONTENCODING_DEFAULT),
        size);
    gc->SetFont(font, OutlineColour(m_Color.GetColour()));
    const wxString text = m_Name.GetValue();
    double w = 0, h = 0;
    gc->GetTextExtent(text, &w, &h, nullptr, nullptr);
    m_TextWidth = w;
    m_TextHeight = h;
    m_Measured = true;
    // The context was placed by the box from before this measurement; centre
    // by that box so that a text whose size changed is not drawn off its
    // position for one frame.
    const double placedW = m_Width, placedH = m_Height;
    UpdateSize();
    gc->PushState();
    gc->Translate(placedW / 2 - m_Margin, placedH / 2 - m_Margin);
    gc->Rotate(m_Rotation.GetValue() / 360.0 * 2 * kPi);
    gc->DrawText(text, -m_TextWidth / 2, -m_TextHeight / 2);
    gc->PopState();
}
