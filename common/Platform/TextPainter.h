#pragma once
// Texts drawn on a graphics context exactly as the context's own SetFont and
// DrawText draw them, but with the laid-out text kept between calls where the
// toolkit draws through cairo and pango. Laying out a short text costs far
// more than drawing its glyphs, and views that redraw many short texts on
// every paint (the plan's fixture panels) draw the same texts again and again.
//
// The kept layouts are filed by the device transform (without its offset),
// the font options, the font and the text: each layout is exactly the one the
// context would make for that call. Only the GUI thread uses them; another
// thread, another renderer, a context without a cairo surface or a font with
// decorations goes through the context's own calls. Meant for window and
// bitmap contexts: a printer context scales its fonts, which this does not.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <cstddef>

class wxGraphicsContext;

class tbTextPainter
{
public:
    explicit tbTextPainter(wxGraphicsContext* gc);
    tbTextPainter(const tbTextPainter&) = delete;
    tbTextPainter& operator=(const tbTextPainter&) = delete;

    // The font and colour of the texts that follow, as the context's SetFont.
    void SetFont(const wxFont& font, const wxColour& colour);
    // The text with its top-left corner at (x, y), as the context's DrawText.
    void DrawText(const wxString& text, double x, double y);
    // The text's width and height in the current font, as the context's
    // GetTextExtent.
    void GetTextExtent(const wxString& text, double* width, double* height);

    // Whether this painter draws through kept layouts (false: through the
    // context's own calls).
    bool IsCaching() const { return m_Native != nullptr; }

    // At most this many layouts are kept; past it the cache starts again.
    static constexpr size_t kMaxLayouts = 4096;

    // The number of kept layouts, and dropping them all (also done when the
    // application ends).
    static size_t CachedLayouts();
    static void ClearCache();
    // Off: every painter made afterwards draws through the context's own
    // calls (the pictures must not change; tests compare both ways).
    static void EnableCache(bool on);

private:
    void* Layout(const wxString& text);

    wxGraphicsContext* m_Gc;
    void* m_Native = nullptr;  // the cairo context, when caching
    wxFont m_Font;
    wxColour m_Colour;
};
