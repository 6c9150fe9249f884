/*
 * Turns a paint into a table of Recording::Op entries. The factory calls (DoCreatePen,
 * CreateBrush, CreateFont) note the colour each object was made with, the Set calls make one of
 * those the current state, and each draw call copies that state and the running translation into a
 * new Op. Pens are matched by their shared data, so any copy of a pen finds its own colour, while
 * brushes and fonts take the colour of the one made last. PushState and PopState save and restore
 * translation and colours together. Scale, rotation and clipping are ignored, so only translated
 * drawing is placed as on screen.
 */
#pragma once
// A graphics context that draws nothing and records every shape and text in
// client coordinates (translations applied) with the pen, brush and font
// colour in force, so a test can read a paint as a table.
#include <wx/graphics.h>

#include <map>
#include <string>
#include <vector>

namespace tbtest
{

// The table of one paint.
struct Recording
{
    struct Op
    {
        std::string kind;  // "rect", "rrect", "line", "text", "ellipse"
        double x = 0, y = 0, w = 0, h = 0;  // line: (x, y) to (w, h)
        wxString text;
        wxColour pen;  // invalid: transparent
        double penWidth = 0;
        wxColour brush;  // invalid: transparent
        wxColour font;
    };
    std::vector<Op> ops;

    // Matches come back in paint order; an unknown kind gives an empty list.
    std::vector<Op> Of(const std::string& kind) const
    {
        std::vector<Op> found;
        for (const Op& op : ops)
            if (op.kind == kind)
                found.push_back(op);
        return found;
    }
    // Whole, case-sensitive match of the drawn string, in paint order.
    std::vector<Op> Texts(const wxString& text) const
    {
        std::vector<Op> found;
        for (const Op& op : ops)
            if (op.kind == "text" && op.text == text)
                found.push_back(op);
        return found;
    }
};

// Being a Recording itself, the context exposes its ops directly to the test.
class RecordingContext : public wxGraphicsContext, public Recording
{
public:
    // The default renderer backs the inherited factories that make real pen, brush, font and
    // matrix objects.
    RecordingContext() : wxGraphicsContext(wxGraphicsRenderer::GetDefaultRenderer()) {}

    // --- what is recorded
    wxGraphicsPen DoCreatePen(const wxGraphicsPenInfo& info) const override
    {
        wxGraphicsPen pen = wxGraphicsContext::DoCreatePen(info);
        // Keyed by the pen's shared data pointer, so a pen made red and 2 wide and then copied
        // still looks up as red and 2 when the copy is set.
        m_Pens[pen.GetRefData()] = {info.GetColour(), info.GetWidth()};
        return pen;
    }
    wxGraphicsBrush CreateBrush(const wxBrush& brush) const override
    {
        // An invalid or transparent brush records as an invalid colour, which the Op reads as
        // transparent.
        m_LastBrush = brush.IsOk() && brush.GetStyle() != wxBRUSHSTYLE_TRANSPARENT ? brush.GetColour() : wxColour();
        return wxGraphicsContext::CreateBrush(brush);
    }
    wxGraphicsFont CreateFont(const wxFont& font, const wxColour& colour) const override
    {
        // The font's colour is kept for the next SetFont; the font itself is not recorded.
        m_LastFont = colour;
        return wxGraphicsContext::CreateFont(font, colour);
    }
    void SetPen(const wxGraphicsPen& pen) override
    {
        const auto found = m_Pens.find(pen.GetRefData());
        // A null pen, or one not made through this context, records as an invalid colour with
        // width 0.
        const bool known = !pen.IsNull() && found != m_Pens.end();
        m_State.pen = known ? found->second.first : wxColour();
        m_State.penWidth = known ? found->second.second : 0;
    }
    // A non-null brush takes the colour of the brush created last, not necessarily of the one
    // passed.
    void SetBrush(const wxGraphicsBrush& brush) override { m_State.brush = brush.IsNull() ? wxColour() : m_LastBrush; }
    void SetFont(const wxGraphicsFont& font) override { m_State.font = font.IsNull() ? wxColour() : m_LastFont; }

    // Only x and y are shifted by the translation; w and h are sizes and stay as given.
    void DrawRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override { Add("rect", x, y, w, h); }
    void DrawRoundedRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h, wxDouble) override
    {
        Add("rrect", x, y, w, h);
    }
    void DrawEllipse(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override { Add("ellipse", x, y, w, h); }
    void StrokeLine(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2) override
    {
        // Both ends are shifted: after Translate(10, 5), StrokeLine(0, 0, 20, 0) records (10, 5)
        // to (30, 5).
        Op op = Make("line", x1, y1);
        op.w = x2 + m_State.tx;
        op.h = y2 + m_State.ty;
        ops.push_back(op);
    }
    void DoDrawText(const wxString& str, wxDouble x, wxDouble y) override
    {
        Op op = Make("text", x, y);
        op.text = str;
        ops.push_back(op);
    }
    // The angle is dropped; the text is recorded as if drawn level.
    void DoDrawRotatedText(const wxString& str, wxDouble x, wxDouble y, wxDouble) override { DoDrawText(str, x, y); }
    void DoDrawFilledText(const wxString& str, wxDouble x, wxDouble y, const wxGraphicsBrush&) override
    {
        // The brush passed is ignored; the Op keeps the current font colour.
        DoDrawText(str, x, y);
    }
    void DoDrawRotatedFilledText(const wxString& str, wxDouble x, wxDouble y, wxDouble, const wxGraphicsBrush&) override
    {
        DoDrawText(str, x, y);
    }

    // Saves the translation and all colours together, since State holds them all.
    void PushState() override { m_Stack.push_back(m_State); }
    void PopState() override
    {
        // A PopState with nothing saved leaves the current state unchanged.
        if (!m_Stack.empty())
        {
            m_State = m_Stack.back();
            m_Stack.pop_back();
        }
    }
    void Translate(wxDouble dx, wxDouble dy) override
    {
        // Translations add up: Translate(10, 0) twice gives tx 20 until PopState restores the
        // saved value.
        m_State.tx += dx;
        m_State.ty += dy;
    }

    // --- the rest does nothing
    void Clip(const wxRegion&) override {}
    void Clip(wxDouble, wxDouble, wxDouble, wxDouble) override {}
    void ResetClip() override {}
    // Reports an empty box at the origin, unlike the plan's recording context.
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        if (x)
            *x = 0;
        if (y)
            *y = 0;
        if (w)
            *w = 0;
        if (h)
            *h = 0;
    }
    void* GetNativeContext() override { return nullptr; }
    bool SetAntialiasMode(wxAntialiasMode) override { return true; }
    bool SetInterpolationQuality(wxInterpolationQuality) override { return true; }
    bool SetCompositionMode(wxCompositionMode) override { return true; }
    void BeginLayer(wxDouble) override {}
    void EndLayer() override {}
    void Scale(wxDouble, wxDouble) override {}
    void Rotate(wxDouble) override {}
    void ConcatTransform(const wxGraphicsMatrix&) override {}
    void SetTransform(const wxGraphicsMatrix&) override {}
    // Reports just the running translation, the only transform this context applies.
    wxGraphicsMatrix GetTransform() const override { return CreateMatrix(1, 0, 0, 1, m_State.tx, m_State.ty); }
    void StrokePath(const wxGraphicsPath&) override {}
    void FillPath(const wxGraphicsPath&, wxPolygonFillMode) override {}
    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* externalLeading) const override
    {
        if (width)
            *width = 7.0 * text.length();
        if (height)
            *height = 12;
        // Descent is 0 here, so text is placed as if it had no part below the baseline.
        if (descent)
            *descent = 0;
        if (externalLeading)
            *externalLeading = 0;
    }
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override
    {
        widths.clear();
        for (size_t i = 0; i < text.length(); ++i)
            widths.push_back(7.0 * (i + 1));
    }
    void DrawBitmap(const wxGraphicsBitmap&, wxDouble, wxDouble, wxDouble, wxDouble) override {}
    void DrawBitmap(const wxBitmap&, wxDouble, wxDouble, wxDouble, wxDouble) override {}
    void DrawIcon(const wxIcon&, wxDouble, wxDouble, wxDouble, wxDouble) override {}

private:
    // Everything the current drawing state holds, and all that PushState saves.
    struct State
    {
        double tx = 0, ty = 0;
        wxColour pen, brush, font;
        double penWidth = 0;
    };
    // Copies the current colours and pen width into the Op and shifts its first point by the
    // running translation.
    Op Make(const char* kind, double x, double y) const
    {
        Op op;
        op.kind = kind;
        op.x = x + m_State.tx;
        op.y = y + m_State.ty;
        op.pen = m_State.pen;
        op.penWidth = m_State.penWidth;
        op.brush = m_State.brush;
        op.font = m_State.font;
        return op;
    }
    // For shapes given by a corner and a size.
    void Add(const char* kind, double x, double y, double w, double h)
    {
        Op op = Make(kind, x, y);
        op.w = w;
        op.h = h;
        ops.push_back(op);
    }

    State m_State;
    std::vector<State> m_Stack;
    // Mutable because the factory calls that fill them are const.
    mutable wxColour m_LastBrush, m_LastFont;
    // The pens made, by their shared data (which every copy of a pen keeps).
    mutable std::map<const void*, std::pair<wxColour, double>> m_Pens;
};

}  // namespace tbtest
