#pragma once
// The floor of a paint: a graphics context that keeps every rectangle,
// ellipse, line, path, text and bitmap a paint draws, with the transform,
// pen, brush and font in force, and plays them back straight through
// another context: the same shapes and texts with nothing of the program
// around them (no object walks, lookups, formatting or text fitting).
// Text is measured by a real context, so fitted texts come out as the
// paint's own.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <map>
#include <memory>
#include <vector>

namespace tbbench
{
class PrimitiveRecorder : public wxGraphicsContext
{
public:
    enum Kind
    {
        Rect,
        RoundedRect,
        Ellipse,
        Line,
        Text,
        Bitmap,
        GraphicsBitmap,
        Stroke,
        Fill,
    };
    struct Op
    {
        Kind kind;
        wxGraphicsMatrix transform;
        wxGraphicsPen pen;
        wxGraphicsBrush brush;
        wxGraphicsFont font;
        double x = 0, y = 0, w = 0, h = 0, r = 0;
        wxString text;
        wxBitmap bitmap;
        wxGraphicsBitmap graphicsBitmap;
        wxGraphicsPath path;
        wxPolygonFillMode fill = wxODDEVEN_RULE;
    };

    PrimitiveRecorder() : wxGraphicsContext(wxGraphicsRenderer::GetDefaultRenderer()), m_Bitmap(16, 16)
    {
        m_Dc.SelectObject(m_Bitmap);
        m_Measure.reset(wxGraphicsContext::Create(m_Dc));
        m_State.transform = CreateMatrix();
    }

    std::vector<Op> m_Ops;

    size_t Count(Kind kind) const
    {
        size_t n = 0;
        for (const Op& op : m_Ops)
            n += op.kind == kind;
        return n;
    }

    // Draws what was kept onto the context.
    void PlayBack(wxGraphicsContext* gc) const
    {
        for (const Op& op : m_Ops)
        {
            gc->SetTransform(op.transform);
            switch (op.kind)
            {
            case Rect:
                gc->SetPen(op.pen);
                gc->SetBrush(op.brush);
                gc->DrawRectangle(op.x, op.y, op.w, op.h);
                break;
            case RoundedRect:
                gc->SetPen(op.pen);
                gc->SetBrush(op.brush);
                gc->DrawRoundedRectangle(op.x, op.y, op.w, op.h, op.r);
                break;
            case Ellipse:
                gc->SetPen(op.pen);
                gc->SetBrush(op.brush);
                gc->DrawEllipse(op.x, op.y, op.w, op.h);
                break;
            case Line:
                gc->SetPen(op.pen);
                gc->StrokeLine(op.x, op.y, op.w, op.h);
                break;
            case Text:
                gc->SetFont(op.font);
                gc->DrawText(op.text, op.x, op.y);
                break;
            case Bitmap: gc->DrawBitmap(op.bitmap, op.x, op.y, op.w, op.h); break;
            case GraphicsBitmap: gc->DrawBitmap(op.graphicsBitmap, op.x, op.y, op.w, op.h); break;
            case Stroke:
                gc->SetPen(op.pen);
                gc->StrokePath(op.path);
                break;
            case Fill:
                gc->SetBrush(op.brush);
                gc->FillPath(op.path, op.fill);
                break;
            }
        }
    }

    // --- what is kept
    void SetPen(const wxGraphicsPen& pen) override { m_State.pen = pen; }
    void SetBrush(const wxGraphicsBrush& brush) override { m_State.brush = brush; }
    void SetFont(const wxGraphicsFont& font) override
    {
        m_State.font = font;
        m_Measure->SetFont(font);
    }
    void DrawRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override { Add(Rect, x, y, w, h); }
    void DrawRoundedRectangle(wxDouble x, wxDouble y, wxDouble w, wxDouble h, wxDouble r) override
    {
        Add(RoundedRect, x, y, w, h).r = r;
    }
    void DrawEllipse(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override { Add(Ellipse, x, y, w, h); }
    void StrokeLine(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2) override { Add(Line, x1, y1, x2, y2); }
    void StrokePath(const wxGraphicsPath& path) override { Add(Stroke, 0, 0, 0, 0).path = path; }
    void FillPath(const wxGraphicsPath& path, wxPolygonFillMode fill) override
    {
        Op& op = Add(Fill, 0, 0, 0, 0);
        op.path = path;
        op.fill = fill;
    }
    void DoDrawText(const wxString& text, wxDouble x, wxDouble y) override { Add(Text, x, y, 0, 0).text = text; }
    void DoDrawRotatedText(const wxString& text, wxDouble x, wxDouble y, wxDouble) override { DoDrawText(text, x, y); }
    void DoDrawFilledText(const wxString& text, wxDouble x, wxDouble y, const wxGraphicsBrush&) override
    {
        DoDrawText(text, x, y);
    }
    void DoDrawRotatedFilledText(const wxString& text, wxDouble x, wxDouble y, wxDouble, const wxGraphicsBrush&) override
    {
        DoDrawText(text, x, y);
    }
    void DrawBitmap(const wxGraphicsBitmap& bitmap, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        Add(GraphicsBitmap, x, y, w, h).graphicsBitmap = bitmap;
    }
    void DrawBitmap(const wxBitmap& bitmap, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        Add(Bitmap, x, y, w, h).bitmap = bitmap;
    }
    void DrawIcon(const wxIcon&, wxDouble, wxDouble, wxDouble, wxDouble) override {}

    void PushState() override { m_Stack.push_back(m_State); }
    void PopState() override
    {
        if (m_Stack.empty())
            return;
        m_State = m_Stack.back();
        m_Stack.pop_back();
    }
    void Translate(wxDouble dx, wxDouble dy) override { Changed().Translate(dx, dy); }
    void Scale(wxDouble sx, wxDouble sy) override { Changed().Scale(sx, sy); }
    void Rotate(wxDouble angle) override { Changed().Rotate(angle); }
    void ConcatTransform(const wxGraphicsMatrix& matrix) override { Changed().Concat(matrix); }
    void SetTransform(const wxGraphicsMatrix& matrix) override { Changed() = Copy(matrix); }
    wxGraphicsMatrix GetTransform() const override { return Copy(m_State.transform); }

    void GetTextExtent(const wxString& text, wxDouble* width, wxDouble* height, wxDouble* descent,
                       wxDouble* leading) const override
    {
        m_Measure->GetTextExtent(text, width, height, descent, leading);
    }
    void GetPartialTextExtents(const wxString& text, wxArrayDouble& widths) const override
    {
        m_Measure->GetPartialTextExtents(text, widths);
    }

    // --- the rest does nothing
    void Clip(const wxRegion&) override {}
    void Clip(wxDouble, wxDouble, wxDouble, wxDouble) override {}
    void ResetClip() override {}
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        for (wxDouble* v : {x, y, w, h})
            if (v)
                *v = 0;
    }
    void* GetNativeContext() override { return nullptr; }
    bool SetAntialiasMode(wxAntialiasMode) override { return true; }
    bool SetInterpolationQuality(wxInterpolationQuality) override { return true; }
    bool SetCompositionMode(wxCompositionMode) override { return true; }
    void BeginLayer(wxDouble) override {}
    void EndLayer() override {}

private:
    struct State
    {
        wxGraphicsMatrix transform;
        wxGraphicsPen pen;
        wxGraphicsBrush brush;
        wxGraphicsFont font;
    };
    wxGraphicsMatrix Copy(const wxGraphicsMatrix& m) const
    {
        wxDouble a, b, c, d, tx, ty;
        m.Get(&a, &b, &c, &d, &tx, &ty);
        return CreateMatrix(a, b, c, d, tx, ty);
    }
    // The transform in force, as a matrix of its own (kept ops share none).
    wxGraphicsMatrix& Changed()
    {
        m_State.transform = Copy(m_State.transform);
        return m_State.transform;
    }
    Op& Add(Kind kind, double x, double y, double w, double h)
    {
        Op op;
        op.kind = kind;
        op.transform = Copy(m_State.transform);
        op.pen = m_State.pen;
        op.brush = m_State.brush;
        op.font = m_State.font;
        op.x = x;
        op.y = y;
        op.w = w;
        op.h = h;
        m_Ops.push_back(op);
        return m_Ops.back();
    }

    State m_State;
    std::vector<State> m_Stack;
    wxBitmap m_Bitmap;
    wxMemoryDC m_Dc;
    std::unique_ptr<wxGraphicsContext> m_Measure;
};
}  // namespace tbbench
