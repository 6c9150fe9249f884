// Texts through kept pango layouts. The context's own DrawText makes a pango
// context from the cairo context (device transform without its offset, the
// surface's and the cairo context's font options), a layout in it with the
// font's description and the text, moves to (x, y) and shows the layout in
// the font's colour; GetTextExtent takes the same layout's pixel size. Here
// the pango context is made once per transform and font options and each
// layout once per font and text. Showing a kept one-line layout goes straight
// to cairo with the glyphs and positions the pango renderer would give it,
// skipping the renderer's walk over lines, runs and attributes.
#include "common/Platform/TextPainter.h"

#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/module.h>
#include <wx/thread.h>

#ifdef TEMBRA_HAVE_PANGOCAIRO
#include <cairo.h>
#include <pango/pangocairo.h>
#endif

#include <memory>
#include <unordered_map>
#include <vector>

#ifdef TEMBRA_HAVE_PANGOCAIRO
namespace
{
// Bounds of the cache: past them it starts again (a paint that shows more
// distinct texts than this lays them out as the context would), and the
// least used transform goes.
const size_t kMaxLayouts = tbTextPainter::kMaxLayouts;
const size_t kMaxDevices = 8;

std::vector<cairo_glyph_t> g_Glyphs;  // scratch of ShowRuns (GUI thread)

// A layout and, for a plain one-line text, its glyph runs as the pango
// renderer shows them: positions in pango units from the current point.
struct KeptText
{
    struct Glyph
    {
        unsigned long index;
        int x;  // from the run's start: advance so far + the glyph's x offset
        int y;  // the glyph's y offset
    };
    struct Run
    {
        PangoFont* font = nullptr;  // a reference, for the scaled font's life
        cairo_scaled_font_t* scaledFont = nullptr;
        int x = 0, y = 0;  // the run's origin on the baseline
        std::vector<Glyph> glyphs;
    };

    PangoLayout* layout = nullptr;  // owned
    guint serial = 0;               // of the layout when the runs were taken
    bool plain = false;             // the runs show it
    std::vector<Run> runs;

    explicit KeptText(PangoLayout* made) : layout(made) {}
    KeptText(const KeptText&) = delete;
    KeptText& operator=(const KeptText&) = delete;
    ~KeptText()
    {
        DropRuns();
        g_object_unref(layout);
    }
    void DropRuns()
    {
        for (Run& run : runs)
            g_object_unref(run.font);
        runs.clear();
        plain = false;
    }

    // Takes the runs anew when the layout changed (fonts, context).
    void Update()
    {
        const guint now = pango_layout_get_serial(layout);
        if (now == serial && serial != 0)
            return;
        DropRuns();
        serial = now;
        if (pango_layout_get_line_count(layout) != 1)
            return;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(iter);
        pango_layout_iter_free(iter);
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        int x = logical.x;
        bool ok = line != nullptr;
        for (GSList* l = line ? line->runs : nullptr; l && ok; l = l->next)
        {
            const PangoGlyphItem* item = static_cast<const PangoGlyphItem*>(l->data);
            // Shifted, spaced, vertical or decorated runs stay with pango.
            ok = item->y_offset == 0 && item->start_x_offset == 0 && item->end_x_offset == 0 &&
                 !(item->item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) &&
                 item->item->analysis.extra_attrs == nullptr && PANGO_IS_CAIRO_FONT(item->item->analysis.font);
            if (!ok)
                break;
            Run run;
            run.font = item->item->analysis.font;
            g_object_ref(run.font);
            run.scaledFont = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.font));
            run.x = x;
            run.y = baseline;
            int advance = 0;
            for (int i = 0; i < item->glyphs->num_glyphs && ok; ++i)
            {
                const PangoGlyphInfo& g = item->glyphs->glyphs[i];
                if (g.glyph != PANGO_GLYPH_EMPTY)
                {
                    // Unknown glyphs are drawn as boxes by pango.
                    ok = !(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG);
                    run.glyphs.push_back({g.glyph, advance + g.geometry.x_offset, g.geometry.y_offset});
                }
                advance += g.geometry.width;
            }
            ok = ok && run.scaledFont && cairo_scaled_font_status(run.scaledFont) == CAIRO_STATUS_SUCCESS;
            runs.push_back(std::move(run));
            x += advance;
        }
        plain = ok;
        if (!plain)
            DropRuns();
    }
};

struct FontLayouts
{
    PangoFontDescription* description = nullptr;  // owned
    std::unordered_map<wxString, std::unique_ptr<KeptText>, wxStringHash, wxStringEqual> layouts;
};

// One pango context and its layouts per device transform and font options.
struct Device
{
    cairo_matrix_t matrix{};
    cairo_font_options_t* surfaceOptions = nullptr;  // owned
    cairo_font_options_t* contextOptions = nullptr;  // owned
    PangoContext* pango = nullptr;                   // owned
    std::vector<FontLayouts> fonts;
    unsigned long lastUse = 0;

    ~Device()
    {
        for (FontLayouts& font : fonts)
        {
            font.layouts.clear();
            pango_font_description_free(font.description);
        }
        if (pango)
            g_object_unref(pango);
        cairo_font_options_destroy(surfaceOptions);
        cairo_font_options_destroy(contextOptions);
    }
};

class LayoutCache
{
public:
    ~LayoutCache() { Clear(); }

    KeptText* Find(cairo_t* cr, const PangoFontDescription* description, const wxString& text)
    {
        Device* device = DeviceFor(cr);
        if (!device)
            return nullptr;
        FontLayouts* font = nullptr;
        for (FontLayouts& candidate : device->fonts)
            if (pango_font_description_equal(candidate.description, description))
            {
                font = &candidate;
                break;
            }
        if (!font)
        {
            device->fonts.emplace_back();
            font = &device->fonts.back();
            font->description = pango_font_description_copy(description);
        }
        const auto found = font->layouts.find(text);
        if (found != font->layouts.end())
            return found->second.get();
        if (m_Layouts >= kMaxLayouts)
        {
            // Start again, keeping the pango contexts.
            for (auto& kept : m_Devices)
                for (FontLayouts& other : kept->fonts)
                    other.layouts.clear();
            m_Layouts = 0;
        }
        PangoLayout* layout = pango_layout_new(device->pango);
        pango_layout_set_font_description(layout, font->description);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        pango_layout_set_text(layout, utf8.data(), (int)utf8.length());
        KeptText* kept = font->layouts.emplace(text, std::make_unique<KeptText>(layout)).first->second.get();
        ++m_Layouts;
        return kept;
    }

    void Clear()
    {
        m_Devices.clear();
        m_Layouts = 0;
        if (m_SurfaceScratch)
            cairo_font_options_destroy(m_SurfaceScratch);
        if (m_ContextScratch)
            cairo_font_options_destroy(m_ContextScratch);
        m_SurfaceScratch = m_ContextScratch = nullptr;
    }

    size_t Layouts() const { return m_Layouts; }

private:
    Device* DeviceFor(cairo_t* cr)
    {
        if (!m_SurfaceScratch)
        {
            m_SurfaceScratch = cairo_font_options_create();
            m_ContextScratch = cairo_font_options_create();
        }
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        cairo_surface_get_font_options(cairo_get_target(cr), m_SurfaceScratch);
        cairo_get_font_options(cr, m_ContextScratch);
        ++m_Clock;
        for (auto& device : m_Devices)
            if (device->matrix.xx == matrix.xx && device->matrix.yx == matrix.yx && device->matrix.xy == matrix.xy &&
                device->matrix.yy == matrix.yy && cairo_font_options_equal(device->surfaceOptions, m_SurfaceScratch) &&
                cairo_font_options_equal(device->contextOptions, m_ContextScratch))
            {
                device->lastUse = m_Clock;
                return device.get();
            }
        if (m_Devices.size() >= kMaxDevices)
        {
            auto oldest = m_Devices.begin();
            for (auto it = m_Devices.begin(); it != m_Devices.end(); ++it)
                if ((*it)->lastUse < (*oldest)->lastUse)
                    oldest = it;
            for (const FontLayouts& font : (*oldest)->fonts)
                m_Layouts -= font.layouts.size();
            m_Devices.erase(oldest);
        }
        auto device = std::make_unique<Device>();
        device->matrix = matrix;
        device->surfaceOptions = cairo_font_options_copy(m_SurfaceScratch);
        device->contextOptions = cairo_font_options_copy(m_ContextScratch);
        // Made as the context's DrawText makes it, then never updated again:
        // an update marks the pango context changed, which would lay out
        // every kept layout anew.
        device->pango = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_update_context(cr, device->pango);
        device->lastUse = m_Clock;
        m_Devices.push_back(std::move(device));
        return m_Devices.back().get();
    }

    std::vector<std::unique_ptr<Device>> m_Devices;
    size_t m_Layouts = 0;
    unsigned long m_Clock = 0;
    cairo_font_options_t* m_SurfaceScratch = nullptr;
    cairo_font_options_t* m_ContextScratch = nullptr;
};

// Shows the kept runs at the current point as pango_cairo_show_layout does:
// the same glyphs at the same positions (the same arithmetic from the same
// current point) in the same scaled fonts, and the current point kept. Not
// the renderer's save and restore around each run: they only undo setting
// the scaled font, which nothing drawn here reads. False: pango shows it.
bool ShowRuns(cairo_t* cr, KeptText& kept)
{
    kept.Update();
    if (!kept.plain || cairo_surface_has_show_text_glyphs(cairo_get_target(cr)) || !cairo_has_current_point(cr))
        return false;
    double originX = 0, originY = 0;
    cairo_get_current_point(cr, &originX, &originY);
    std::vector<cairo_glyph_t>& glyphs = g_Glyphs;
    for (const KeptText::Run& run : kept.runs)
    {
        const double baseX = originX + (double)run.x / PANGO_SCALE;
        const double baseY = originY + (double)run.y / PANGO_SCALE;
        glyphs.resize(run.glyphs.size());
        for (size_t i = 0; i < run.glyphs.size(); ++i)
        {
            const KeptText::Glyph& g = run.glyphs[i];
            glyphs[i].index = g.index;
            glyphs[i].x = baseX + (double)g.x / PANGO_SCALE;
            glyphs[i].y = g.y == 0 ? baseY : baseY + (double)g.y / PANGO_SCALE;
        }
        cairo_set_scaled_font(cr, run.scaledFont);
        cairo_show_glyphs(cr, glyphs.data(), (int)glyphs.size());
    }
    cairo_move_to(cr, originX, originY);
    return true;
}

LayoutCache* g_Cache = nullptr;  // the GUI thread's
bool g_Enabled = true;

LayoutCache& Cache()
{
    if (!g_Cache)
        g_Cache = new LayoutCache;
    return *g_Cache;
}

// Drops the layouts while pango is still there.
class TextPainterModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        delete g_Cache;
        g_Cache = nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(TextPainterModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(TextPainterModule, wxModule);
}  // namespace
#endif

tbTextPainter::tbTextPainter(wxGraphicsContext* gc) : m_Gc(gc)
{
#ifdef TEMBRA_HAVE_PANGOCAIRO
    if (gc && g_Enabled && wxThread::IsMain() && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer())
        m_Native = gc->GetNativeContext();
#endif
}

void tbTextPainter::SetFont(const wxFont& font, const wxColour& colour)
{
    m_Font = font;
    m_Colour = colour;
    if (!m_Native)
        m_Gc->SetFont(font, colour);
}

#ifdef TEMBRA_HAVE_PANGOCAIRO
void* tbTextPainter::Layout(const wxString& text)
{
    // The context would add attributes for these; leave them to it.
    if (!m_Font.IsOk() || m_Font.GetUnderlined() || m_Font.GetStrikethrough())
        return nullptr;
    const wxNativeFontInfo* info = m_Font.GetNativeFontInfo();
    if (!info || !info->description)
        return nullptr;
    return Cache().Find(static_cast<cairo_t*>(m_Native), info->description, text);
}
#else
void* tbTextPainter::Layout(const wxString&)
{
    return nullptr;
}
#endif

void tbTextPainter::DrawText(const wxString& text, double x, double y)
{
#ifdef TEMBRA_HAVE_PANGOCAIRO
    if (m_Native)
    {
        if (text.empty())
            return;
        if (KeptText* kept = static_cast<KeptText*>(Layout(text)))
        {
            cairo_t* cr = static_cast<cairo_t*>(m_Native);
            cairo_set_source_rgba(cr, m_Colour.Red() / 255.0, m_Colour.Green() / 255.0, m_Colour.Blue() / 255.0,
                                  m_Colour.Alpha() / 255.0);
            cairo_move_to(cr, x, y);
            if (!ShowRuns(cr, *kept))
                pango_cairo_show_layout(cr, kept->layout);
            return;
        }
        m_Gc->SetFont(m_Font, m_Colour);
    }
#endif
    m_Gc->DrawText(text, x, y);
}

void tbTextPainter::GetTextExtent(const wxString& text, double* width, double* height)
{
#ifdef TEMBRA_HAVE_PANGOCAIRO
    if (m_Native)
    {
        // The context measures nothing for no text.
        if (text.empty())
        {
            if (width)
                *width = 0;
            if (height)
                *height = 0;
            return;
        }
        if (KeptText* kept = static_cast<KeptText*>(Layout(text)))
        {
            int w = 0, h = 0;
            pango_layout_get_pixel_size(kept->layout, &w, &h);
            if (width)
                *width = w;
            if (height)
                *height = h;
            return;
        }
        m_Gc->SetFont(m_Font, m_Colour);
    }
#endif
    m_Gc->GetTextExtent(text, width, height);
}

size_t tbTextPainter::CachedLayouts()
{
#ifdef TEMBRA_HAVE_PANGOCAIRO
    return g_Cache ? g_Cache->Layouts() : 0;
#else
    return 0;
#endif
}

void tbTextPainter::EnableCache(bool on)
{
#ifdef TEMBRA_HAVE_PANGOCAIRO
    g_Enabled = on;
#else
    (void)on;
#endif
}

void tbTextPainter::ClearCache()
{
#ifdef TEMBRA_HAVE_PANGOCAIRO
    if (g_Cache)
        g_Cache->Clear();
#endif
}
