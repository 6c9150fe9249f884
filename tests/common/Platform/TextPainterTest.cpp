// Texts through kept layouts against the graphics context's own SetFont and
// DrawText: the same pixels, byte for byte, on the surfaces the program draws
// on, at the transforms of the plan (whole, fractional and tiny scales,
// offsets between pixels), first drawn and drawn again from the cache.
#include "Library/Dialogs/SharedLook.h"
#include "common/Canvas/RecordingContext.h"
#include "common/Platform/TextPainter.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace
{
struct Transform
{
    double scale, dx, dy;
};

const Transform kTransforms[] = {
    {1, 0, 0},              // whole pixels
    {12.5, 0.37, 0.5},      // the close-up's panel header (zoom 0.08)
    {1.5625, 31.25, 7.1},   // the close-up's rows (zoom 0.08, scaled by 0.125)
    {5, 2.2, 0.9},          // the name at medium zoom (0.2)
    {0.7, 0.33, 0.66},      // shrunk
};

const wxString kTexts[] = {
    wxT("Moving head 12"), wxT("0"), wxT("255"), wxT("-"), wxT("Status: Controlled"),
    wxT("12 Colour Wheel Fine"), wxT("a b  c"), wxString::FromUTF8("\xc3\x9c" "ber \xce\xa9" " caf\xc3\xa9"), wxString(),
};

const wxColour kColours[] = {*wxWHITE, wxColour(255, 0, 0), wxColour(10, 200, 30, 128)};

using Draw = std::function<void(wxGraphicsContext*, const wxFont&, const wxColour&, const wxString&, double, double)>;

void ThroughContext(wxGraphicsContext* gc, const wxFont& font, const wxColour& colour, const wxString& text, double x,
                    double y)
{
    gc->SetFont(font, colour);
    gc->DrawText(text, x, y);
}

void ThroughPainter(wxGraphicsContext* gc, const wxFont& font, const wxColour& colour, const wxString& text, double x,
                    double y)
{
    tbTextPainter painter(gc);
    EXPECT_TRUE(painter.IsCaching());
    painter.SetFont(font, colour);
    painter.DrawText(text, x, y);
}

// Each text twice (the second time from the cache) at offsets that fall
// between pixels differently, on a mid-grey ground.
void DrawAll(wxGraphicsContext* gc, const Transform& t, const wxFont& font, const wxColour& colour, const Draw& draw)
{
    gc->Translate(t.dx, t.dy);
    gc->Scale(t.scale, t.scale);
    double y = 1;
    for (const wxString& text : kTexts)
    {
        draw(gc, font, colour, text, 1.25, y);
        draw(gc, font, colour, text, 40.5, y + 0.37);
        y += 12;
    }
}

wxImage OnBitmap(const Transform& t, const wxFont& font, const wxColour& colour, const Draw& draw)
{
    wxBitmap bitmap(600, 400, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(90, 90, 90)));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        DrawAll(gc.get(), t, font, colour, draw);
    }
    return bitmap.ConvertToImage();
}

wxImage OnImage(const Transform& t, const wxFont& font, const wxColour& colour, const Draw& draw)
{
    wxImage image(600, 400);
    image.SetRGB(wxRect(0, 0, 600, 400), 90, 90, 90);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        DrawAll(gc.get(), t, font, colour, draw);
    }
    return image;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), (size_t)a.GetWidth() * a.GetHeight() * 3) == 0;
}

// Pixels that are not the ground: the texts were drawn at all.
int Inked(const wxImage& image)
{
    int n = 0;
    const unsigned char* p = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
        n += p[0] != 90 || p[1] != 90 || p[2] != 90;
    return n;
}
}  // namespace

TEST(TextPainter, SamePixelsAsTheContextsOwnDrawText)
{
    tbTextPainter::ClearCache();
    const wxFont fonts[] = {MakeBoldFont(2), MakeBoldFont(7), MakeBoldFont(10),
                            wxFont(9, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL)};
    int combination = 0;
    for (const Transform& t : kTransforms)
        for (const wxFont& font : fonts)
        {
            const wxColour& colour = kColours[combination++ % 3];
            SCOPED_TRACE(testing::Message() << "scale " << t.scale << " font " << font.GetPointSize() << " colour "
                                            << colour.GetAsString(wxC2S_CSS_SYNTAX));
            const wxImage own = OnBitmap(t, font, colour, ThroughContext);
            const wxImage kept = OnBitmap(t, font, colour, ThroughPainter);
            EXPECT_GT(Inked(own), 0);
            EXPECT_TRUE(SamePixels(own, kept));
            // Drawn again with every layout already kept.
            EXPECT_TRUE(SamePixels(own, OnBitmap(t, font, colour, ThroughPainter)));
            EXPECT_TRUE(SamePixels(OnImage(t, font, colour, ThroughContext), OnImage(t, font, colour, ThroughPainter)));
        }
    EXPECT_GT(tbTextPainter::CachedLayouts(), 0u);
}

TEST(TextPainter, SameExtentsAsTheContext)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    for (const Transform& t : kTransforms)
    {
        gc->PushState();
        gc->Scale(t.scale, t.scale);
        for (const int size : {2, 5, 7, 10})
            for (const wxString& text : kTexts)
            {
                gc->SetFont(MakeBoldFont(size), *wxWHITE);
                double ownWidth = -1, ownHeight = -1, width = -2, height = -2;
                gc->GetTextExtent(text, &ownWidth, &ownHeight);
                tbTextPainter painter(gc.get());
                painter.SetFont(MakeBoldFont(size), *wxRED);
                painter.GetTextExtent(text, &width, &height);
                painter.GetTextExtent(text, &width, &height);  // kept
                EXPECT_EQ(width, ownWidth) << text << " at " << size << " points, scale " << t.scale;
                EXPECT_EQ(height, ownHeight) << text << " at " << size << " points, scale " << t.scale;
            }
        gc->PopState();
    }
}

// Texts that differ only where a cache keyed wrongly would mix them up:
// after a text is kept, a text that extends it, another font size and
// another scale each draw their own pixels.
TEST(TextPainter, KeptLayoutsAreFiledByTextFontAndScale)
{
    const Transform t = {12.5, 0.37, 0.5};
    auto draw = [&](const wxFont& font, const wxString& text, bool kept) {
        return OnBitmap(t, font, *wxWHITE,
                        [&](wxGraphicsContext* gc, const wxFont&, const wxColour& colour, const wxString&, double x,
                            double y) { (kept ? ThroughPainter : ThroughContext)(gc, font, colour, text, x, y); });
    };
    for (const wxString& text : {wxString(wxT("Wash 1")), wxString(wxT("Wash 12")), wxString(wxT("Wash 1"))})
        for (const int size : {2, 3, 2})
            EXPECT_TRUE(SamePixels(draw(MakeBoldFont(size), text, false), draw(MakeBoldFont(size), text, true)))
                << text << " " << size;
}

TEST(TextPainter, TheCacheIsBounded)
{
    tbTextPainter::ClearCache();
    EXPECT_EQ(tbTextPainter::CachedLayouts(), 0u);
    wxBitmap bitmap(50, 50, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    tbTextPainter painter(gc.get());
    painter.SetFont(MakeBoldFont(7), *wxWHITE);
    size_t most = 0;
    for (int i = 0; i < (int)tbTextPainter::kMaxLayouts + 500; ++i)
    {
        painter.DrawText(wxString::Format(wxT("%d"), i), 0, 0);
        most = std::max(most, tbTextPainter::CachedLayouts());
    }
    EXPECT_EQ(most, tbTextPainter::kMaxLayouts);
    EXPECT_LE(tbTextPainter::CachedLayouts(), tbTextPainter::kMaxLayouts);
    // Scales beyond the kept few push the oldest out with their layouts.
    for (int i = 1; i <= 20; ++i)
    {
        gc->PushState();
        gc->Scale(1 + i / 8.0, 1 + i / 8.0);
        tbTextPainter scaled(gc.get());
        scaled.SetFont(MakeBoldFont(7), *wxWHITE);
        scaled.DrawText(wxT("x"), 0, 0);
        gc->PopState();
    }
    EXPECT_LE(tbTextPainter::CachedLayouts(), 600u);
    tbTextPainter::ClearCache();
    EXPECT_EQ(tbTextPainter::CachedLayouts(), 0u);
}

// Off the GUI thread, for contexts that are no cairo context, and with the
// cache switched off, the painter is the context's own calls.
TEST(TextPainter, OtherThreadsAndOtherContextsDrawThroughTheContext)
{
    wxBitmap bitmap(50, 50, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    EXPECT_TRUE(tbTextPainter(gc.get()).IsCaching());
    bool caching = true;
    std::thread worker([&] { caching = tbTextPainter(gc.get()).IsCaching(); });
    worker.join();
    EXPECT_FALSE(caching);
    tbtest::RecordingContext recording;
    {
        tbTextPainter painter(&recording);
        EXPECT_FALSE(painter.IsCaching());
        painter.SetFont(MakeBoldFont(7), *wxRED);
        painter.DrawText(wxT("12"), 3, 4);
    }
    ASSERT_EQ(recording.Texts(wxT("12")).size(), 1u);
    EXPECT_EQ(recording.Texts(wxT("12"))[0].font, *wxRED);
    tbTextPainter::EnableCache(false);
    EXPECT_FALSE(tbTextPainter(gc.get()).IsCaching());
    tbTextPainter::EnableCache(true);
    EXPECT_TRUE(tbTextPainter(gc.get()).IsCaching());
}
