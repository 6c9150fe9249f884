/*
 * A paint draws into PrimitiveRecorder as into any graphics context, and every drawing call
 * becomes an Op carrying the transform, pen, brush and font current at that moment. PushState and
 * PopState save and restore that state on m_Stack and record Push and Pop ops, and every transform
 * change first copies the matrix, so ops already recorded keep the transform they were drawn
 * under. Text is measured by a real context on a small memory bitmap, and that context's font
 * follows every SetFont. PlayBack walks the ops and sets a pen, brush or transform on the target
 * only when its shared data differs from the one last set. It draws text through tbTextPainter
 * when FontNotingRenderer noted the font, and otherwise through the target's own SetFont and
 * DrawText.
 */
#pragma once
// The floor of a paint: a graphics context that keeps every rectangle,
// ellipse, line, path, text and bitmap a paint draws, with the transform,
// pen, brush, font, clip, layers and drawing modes in force, and plays them
// back straight through another context: the same shapes and texts with
// nothing of the program around them (no object walks, lookups, formatting
// or text fitting). Text is measured by a real context, so fitted texts come
// out as the paint's own; on play-back each text is drawn from a kept layout
// (tbTextPainter), the cheapest way the toolkit's cairo context knows to put
// the same glyphs down, so the floor does not pay a layout per text that a
// paint keeping its layouts does not pay either.
#include "common/Platform/TextPainter.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <map>
#include <memory>
#include <vector>

namespace tbbench
{
// The default renderer, noting the font and colour each graphics font was
// made from (a graphics font does not tell them), so texts can be played
// back through kept layouts.
class FontNotingRenderer : public wxGraphicsRenderer
{
public:
    // What a noted graphics font was made from, looked up by the address of the font's shared
    // data.
    struct Noted
    {
        wxGraphicsFont graphics;  // kept, so its address is not reused
        wxFont font;
        wxColour colour;
    };
    // Gives null for a font from an overload that does not note, or from another renderer;
    // PlayBack then draws that text through the context's own font.
    const Noted* Find(const wxGraphicsFont& font) const
    {
        auto found = m_Fonts.find(font.GetRefData());
        return found == m_Fonts.end() ? nullptr : &found->second;
    }

    // Everything except the wxFont-based font overloads goes straight to the default renderer, so
    // contexts, paths, pens, brushes and bitmaps are the default renderer's own.
    wxGraphicsContext* CreateContext(const wxWindowDC& dc) override { return R()->CreateContext(dc); }
    wxGraphicsContext* CreateContext(const wxMemoryDC& dc) override { return R()->CreateContext(dc); }
#if wxUSE_PRINTING_ARCHITECTURE
    wxGraphicsContext* CreateContext(const wxPrinterDC& dc) override { return R()->CreateContext(dc); }
#endif
    wxGraphicsContext* CreateContextFromNativeContext(void* context) override
    {
        return R()->CreateContextFromNativeContext(context);
    }
    wxGraphicsContext* CreateContextFromNativeWindow(void* window) override
    {
        return R()->CreateContextFromNativeWindow(window);
    }
    wxGraphicsContext* CreateContext(wxWindow* window) override { return R()->CreateContext(window); }
#if wxUSE_IMAGE
    wxGraphicsContext* CreateContextFromImage(wxImage& image) override { return R()->CreateContextFromImage(image); }
#endif
    wxGraphicsContext* CreateMeasuringContext() override { return R()->CreateMeasuringContext(); }
    wxGraphicsPath CreatePath() override { return R()->CreatePath(); }
    wxGraphicsMatrix CreateMatrix(wxDouble a, wxDouble b, wxDouble c, wxDouble d, wxDouble tx, wxDouble ty) override
    {
        return R()->CreateMatrix(a, b, c, d, tx, ty);
    }
    wxGraphicsPen CreatePen(const wxGraphicsPenInfo& info) override { return R()->CreatePen(info); }
    wxGraphicsBrush CreateBrush(const wxBrush& brush) override { return R()->CreateBrush(brush); }
    wxGraphicsBrush CreateLinearGradientBrush(wxDouble x1, wxDouble y1, wxDouble x2, wxDouble y2,
                                              const wxGraphicsGradientStops& stops,
                                              const wxGraphicsMatrix& matrix) override
    {
        return R()->CreateLinearGradientBrush(x1, y1, x2, y2, stops, matrix);
    }
    wxGraphicsBrush CreateRadialGradientBrush(wxDouble startX, wxDouble startY, wxDouble endX, wxDouble endY,
                                              wxDouble radius, const wxGraphicsGradientStops& stops,
                                              const wxGraphicsMatrix& matrix) override
    {
        return R()->CreateRadialGradientBrush(startX, startY, endX, endY, radius, stops, matrix);
    }
    wxGraphicsFont CreateFont(const wxFont& font, const wxColour& col) override
    {
        return Note(R()->CreateFont(font, col), font, col);
    }
    // Not noted, since no wxFont is given to keep, so texts in such a font play back through
    // gc->SetFont and gc->DrawText.
    wxGraphicsFont CreateFont(double sizeInPixels, const wxString& facename, int flags, const wxColour& col) override
    {
        return R()->CreateFont(sizeInPixels, facename, flags, col);
    }
    wxGraphicsFont CreateFontAtDPI(const wxFont& font, const wxRealPoint& dpi, const wxColour& col) override
    {
        return Note(R()->CreateFontAtDPI(font, dpi, col), font, col);
    }
    wxGraphicsBitmap CreateBitmap(const wxBitmap& bitmap) override { return R()->CreateBitmap(bitmap); }
#if wxUSE_IMAGE
    wxGraphicsBitmap CreateBitmapFromImage(const wxImage& image) override { return R()->CreateBitmapFromImage(image); }
    wxImage CreateImageFromBitmap(const wxGraphicsBitmap& bmp) override { return R()->CreateImageFromBitmap(bmp); }
#endif
    wxGraphicsBitmap CreateBitmapFromNativeBitmap(void* bitmap) override
    {
        return R()->CreateBitmapFromNativeBitmap(bitmap);
    }
    wxGraphicsBitmap CreateSubBitmap(const wxGraphicsBitmap& bitmap, wxDouble x, wxDouble y, wxDouble w,
                                     wxDouble h) override
    {
        return R()->CreateSubBitmap(bitmap, x, y, w, h);
    }
    wxString GetName() const override { return R()->GetName(); }
    void GetVersion(int* major, int* minor, int* micro) const override { R()->GetVersion(major, minor, micro); }

private:
    static wxGraphicsRenderer* R() { return wxGraphicsRenderer::GetDefaultRenderer(); }
    // A null result is not stored, so Find never answers for a font that failed; a later font with
    // the same shared data replaces the entry.
    wxGraphicsFont Note(const wxGraphicsFont& made, const wxFont& font, const wxColour& colour)
    {
        if (!made.IsNull())
            m_Fonts[made.GetRefData()] = Noted{made, font, colour};
        return made;
    }
    // Entries live as long as the renderer, each holding its graphics font.
    std::map<const void*, Noted> m_Fonts;
};

class PrimitiveRecorder : public wxGraphicsContext
{
public:
    // Drawn() counts every kind up to and including Fill as drawing, so drawing kinds must stay
    // before Push and state kinds after it.
    enum Kind
    {
        Rect,
        RoundedRect,
        Ellipse,
        Line,
        Text,
        Bitmap,
        GraphicsBitmap,
        Icon,
        Stroke,
        Fill,
        Push,
        Pop,
        ClipRect,
        ClipRegion,
        ClipReset,
        Antialias,
        Interpolation,
        Composition,
        LayerBegin,
        LayerEnd,
    };
    // One recorded call with the state in force when it was made; fields a kind does not use keep
    // their defaults, and for Line x, y, w, h hold the two end points.
    struct Op
    {
        Kind kind;
        wxGraphicsMatrix transform;
        wxGraphicsPen pen;
        wxGraphicsBrush brush;
        wxGraphicsFont font;
        double x = 0, y = 0, w = 0, h = 0, r = 0;
        int mode = 0;
        wxString text;
        wxBitmap bitmap;
        wxIcon icon;
        wxGraphicsBitmap graphicsBitmap;
        wxGraphicsPath path;
        wxRegion region;
        wxPolygonFillMode fill = wxODDEVEN_RULE;
    };

    // Delegates so the renderer exists before the base is built with its pointer; ownership then
    // moves into m_Renderer.
    PrimitiveRecorder() : PrimitiveRecorder(std::make_unique<FontNotingRenderer>()) {}

    // Public so a bench can read or clear the recording; PlayBack's first argument lets it replay
    // only the ops added after a known count.
    std::vector<Op> m_Ops;

    // A linear scan over every kept op, on each call.
    size_t Count(Kind kind) const
    {
        size_t n = 0;
        for (const Op& op : m_Ops)
            n += op.kind == kind;
        return n;
    }
    // The ops that draw something (state changes not counted).
    size_t Drawn() const
    {
        size_t n = 0;
        for (const Op& op : m_Ops)
            n += op.kind <= Fill;
        return n;
    }

    // Draws what was kept onto the context, from the op at first on.
    void PlayBack(wxGraphicsContext* gc, size_t first = 0) const
    {
        tbTextPainter text(gc);
        // Pens, brushes and transforms are set when they change, as a paint
        // that sets them once for many shapes does.
        const void* fontShown = nullptr;
        // These hold the shared-data addresses of what was last set on gc, with nullptr meaning
        // nothing set yet.
        const void* transform = nullptr;
        const void* pen = nullptr;
        const void* brush = nullptr;
        auto setPen = [&](const wxGraphicsPen& p) {
            // Null objects have no shared data, so without the IsNull test a null pen seen first
            // would match the initial nullptr and never be set, leaving the target's earlier pen
            // in use.
            if (p.GetRefData() != pen || p.IsNull())
                gc->SetPen(p);
            pen = p.GetRefData();
        };
        auto setBrush = [&](const wxGraphicsBrush& b) {
            if (b.GetRefData() != brush || b.IsNull())
                gc->SetBrush(b);
            brush = b.GetRefData();
        };
        for (size_t i = first; i < m_Ops.size(); ++i)
        {
            const Op& op = m_Ops[i];
            switch (op.kind)
            {
            case Push:
                gc->PushState();
                continue;
            case Pop:
                gc->PopState();
                transform = nullptr;  // the restored one
                continue;
            // Mode ops are replayed in their recorded order and carry no pen, brush or transform,
            // so they skip the transform step below.
            case Antialias: gc->SetAntialiasMode((wxAntialiasMode)op.mode); continue;
            case Interpolation: gc->SetInterpolationQuality((wxInterpolationQuality)op.mode); continue;
            case Composition: gc->SetCompositionMode((wxCompositionMode)op.mode); continue;
            default: break;
            }
            // Ops recorded under one transform share its matrix: for Translate, two rectangles,
            // Scale and an ellipse, play-back calls SetTransform twice. Clip ops also pass through
            // here, so their rectangles are taken under the recorded transform.
            if (op.transform.GetRefData() != transform)
            {
                gc->SetTransform(op.transform);
                transform = op.transform.GetRefData();
            }
            switch (op.kind)
            {
            case Rect:
                setPen(op.pen);
                setBrush(op.brush);
                gc->DrawRectangle(op.x, op.y, op.w, op.h);
                break;
            case RoundedRect:
                setPen(op.pen);
                setBrush(op.brush);
                gc->DrawRoundedRectangle(op.x, op.y, op.w, op.h, op.r);
                break;
            case Ellipse:
                setPen(op.pen);
                setBrush(op.brush);
                gc->DrawEllipse(op.x, op.y, op.w, op.h);
                break;
            case Line:
                setPen(op.pen);
                gc->StrokeLine(op.x, op.y, op.w, op.h);
                break;
            case Text:
                // The noted path sets the painter's font only when the font changes; the fallback
                // clears fontShown so that the next noted text sets the painter's font again.
                if (const FontNotingRenderer::Noted* noted = m_Renderer->Find(op.font))
                {
                    if (fontShown != op.font.GetRefData())
                    {
                        text.SetFont(noted->font, noted->colour);
                        fontShown = op.font.GetRefData();
                    }
                    text.DrawText(op.text, op.x, op.y);
                }
                else
                {
                    gc->SetFont(op.font);
                    gc->DrawText(op.text, op.x, op.y);
                    fontShown = nullptr;
                }
                break;
            // Bitmaps and icons need no pen or brush, only the transform set above.
            case Bitmap: gc->DrawBitmap(op.bitmap, op.x, op.y, op.w, op.h); break;
            case GraphicsBitmap: gc->DrawBitmap(op.graphicsBitmap, op.x, op.y, op.w, op.h); break;
            case Icon: gc->DrawIcon(op.icon, op.x, op.y, op.w, op.h); break;
            case Stroke:
                setPen(op.pen);
                gc->StrokePath(op.path);
                break;
            case Fill:
                setBrush(op.brush);
                gc->FillPath(op.path, op.fill);
                break;
            case ClipRect: gc->Clip(op.x, op.y, op.w, op.h); break;
            case ClipRegion: gc->Clip(op.region); break;
            case ClipReset: gc->ResetClip(); break;
            // The opacity was kept in r.
            case LayerBegin: gc->BeginLayer(op.r); break;
            case LayerEnd: gc->EndLayer(); break;
            default: break;
            }
        }
    }

    // --- what is kept
    void SetPen(const wxGraphicsPen& pen) override { m_State.pen = pen; }
    void SetBrush(const wxGraphicsBrush& brush) override { m_State.brush = brush; }
    // The measuring context gets the same font, so GetTextExtent answers for the font the next
    // text will be recorded with, and the paint fits its texts as it would on a real context.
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
    // A text op keeps its string, position and the font in force; w and h stay 0.
    void DoDrawText(const wxString& text, wxDouble x, wxDouble y) override { Add(Text, x, y, 0, 0).text = text; }
    // The angle is not kept: the text is recorded and played back upright at its position.
    void DoDrawRotatedText(const wxString& text, wxDouble x, wxDouble y, wxDouble) override { DoDrawText(text, x, y); }
    // The brush argument is not kept; the text is recorded as plain text.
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
    void DrawIcon(const wxIcon& icon, wxDouble x, wxDouble y, wxDouble w, wxDouble h) override
    {
        Add(Icon, x, y, w, h).icon = icon;
    }
    void Clip(const wxRegion& region) override { Add(ClipRegion, 0, 0, 0, 0).region = region; }
    void Clip(wxDouble x, wxDouble y, wxDouble w, wxDouble h) override { Add(ClipRect, x, y, w, h); }
    void ResetClip() override { Add(ClipReset, 0, 0, 0, 0); }
    // Besides recording, the base's mode member is updated so the getter reports the mode; true is
    // returned every time.
    bool SetAntialiasMode(wxAntialiasMode mode) override
    {
        Add(Antialias, 0, 0, 0, 0).mode = mode;
        m_antialias = mode;
        return true;
    }
    bool SetInterpolationQuality(wxInterpolationQuality quality) override
    {
        Add(Interpolation, 0, 0, 0, 0).mode = quality;
        m_interpolation = quality;
        return true;
    }
    bool SetCompositionMode(wxCompositionMode mode) override
    {
        Add(Composition, 0, 0, 0, 0).mode = mode;
        m_composition = mode;
        return true;
    }
    void BeginLayer(wxDouble opacity) override { Add(LayerBegin, 0, 0, 0, 0).r = opacity; }
    void EndLayer() override { Add(LayerEnd, 0, 0, 0, 0); }

    // Each recorded Push has its saved State here, mirroring the state stack the target gets on
    // play-back.
    void PushState() override
    {
        m_Stack.push_back(m_State);
        Add(Push, 0, 0, 0, 0);
    }
    void PopState() override
    {
        // An unmatched PopState records nothing, so the recorded Push and Pop ops stay paired.
        if (m_Stack.empty())
            return;
        m_State = m_Stack.back();
        m_Stack.pop_back();
        Add(Pop, 0, 0, 0, 0);
    }
    // Each transform change goes through Changed(), which gives the state a fresh matrix first, so
    // ops already recorded keep theirs.
    void Translate(wxDouble dx, wxDouble dy) override { Changed().Translate(dx, dy); }
    void Scale(wxDouble sx, wxDouble sy) override { Changed().Scale(sx, sy); }
    void Rotate(wxDouble angle) override { Changed().Rotate(angle); }
    void ConcatTransform(const wxGraphicsMatrix& matrix) override { Changed().Concat(matrix); }
    void SetTransform(const wxGraphicsMatrix& matrix) override { Changed() = Copy(matrix); }
    // A copy, so a caller changing the returned matrix does not change the one that recorded ops
    // share.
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
    void GetClipBox(wxDouble* x, wxDouble* y, wxDouble* w, wxDouble* h) override
    {
        // Reports a box of zeros; any of the pointers may be null.
        for (wxDouble* v : {x, y, w, h})
            if (v)
                *v = 0;
    }
    void* GetNativeContext() override { return nullptr; }

private:
    // Members are built in declaration order, the bitmap before the DC; the body then selects the
    // bitmap into the DC and makes the measuring context on it.
    explicit PrimitiveRecorder(std::unique_ptr<FontNotingRenderer> renderer)
        : wxGraphicsContext(renderer.get()), m_Renderer(std::move(renderer)), m_Bitmap(16, 16)
    {
        m_Dc.SelectObject(m_Bitmap);
        m_Measure.reset(wxGraphicsContext::Create(m_Dc));
        // Starts from the identity matrix made through this context's renderer.
        m_State.transform = CreateMatrix();
    }

    struct State
    {
        wxGraphicsMatrix transform;
        wxGraphicsPen pen;
        wxGraphicsBrush brush;
        wxGraphicsFont font;
    };
    // Rebuilds the matrix from its six components, giving a matrix with shared data of its own.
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
    // The returned reference lasts only until the next push_back, so callers fill in their extra
    // field at once.
    Op& Add(Kind kind, double x, double y, double w, double h)
    {
        Op op;
        op.kind = kind;
        op.transform = m_State.transform;  // shared until the next change, which copies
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

    // Owns the renderer the base context was given; Find on it decides how PlayBack draws each
    // text.
    std::unique_ptr<FontNotingRenderer> m_Renderer;
    State m_State;
    std::vector<State> m_Stack;
    // 16 by 16 pixels, used only for measuring and never drawn on.
    wxBitmap m_Bitmap;
    wxMemoryDC m_Dc;
    std::unique_ptr<wxGraphicsContext> m_Measure;
};
}  // namespace tbbench
