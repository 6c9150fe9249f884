/*
 * Checks the fixed look the dialogs share: the three colours and their setters, the default bold
 * font, the built-in logos, and which sizes GetLogo maps. It also checks that a folder set with
 * pqSetLogoFolder overrides a built-in logo only with a readable image of the right size. The logo
 * folder is global, so its test puts back the previous folder before ending.
 */
#include "Library/Dialogs/SharedLook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

// Colours compare with alpha 255 included, so a colour that is not fully opaque would fail even
// with the right red, green and blue.
TEST(SharedLook, ColoursAreFixedAndOpaque)
{
    struct Case
    {
        wxColour (*fn)();
        int r, g, b;
    } cases[] = {{&GetDarkColour, 30, 30, 30}, {&GetGreyColour, 150, 150, 150}, {&GetBrandRedColour, 178, 25, 42}};
    for (const Case& c : cases)
    {
        wxColour colour = c.fn();
        EXPECT_EQ(colour, wxColour(c.r, c.g, c.b, 255));
        EXPECT_EQ(colour.Alpha(), 255);
        colour.Set(1, 2, 3);  // a caller's copy changes nothing for the next call
        EXPECT_EQ(c.fn(), wxColour(c.r, c.g, c.b, 255));
    }
}

TEST(SharedLook, SettersApplyTheColoursToAWindow)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("look"));
    SetDarkBackground(frame);
    SetGreyForeground(frame);
    EXPECT_EQ(frame->GetBackgroundColour(), GetDarkColour());
    EXPECT_EQ(frame->GetForegroundColour(), GetGreyColour());
    frame->Destroy();
}

TEST(SharedLook, BoldFontDefaultsToTenPoints)
{
    // -1 asks for the default size of 10 points; a positive size such as 14 is used as given.
    const wxFont font = MakeBoldFont(-1);
    EXPECT_EQ(font.GetPointSize(), 10);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(font.GetFamily(), wxFONTFAMILY_SWISS);
    EXPECT_FALSE(font.GetUnderlined());
    EXPECT_EQ(MakeBoldFont(14).GetPointSize(), 14);
}

TEST(SharedLook, LogoSizesAndLookup)
{
    struct Case
    {
        const char* const* xpm;
        int size;
    } cases[] = {{GetLogoSmall(), 32}, {GetLogoMedium(), 64}, {GetLogoLarge(), 218}};
    for (const Case& c : cases)
    {
        ASSERT_NE(c.xpm, nullptr);
        wxImage image = wxBitmap(c.xpm).ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), c.size);
        EXPECT_EQ(image.GetHeight(), c.size);
        // transparent corners, red in the middle of the rim
        EXPECT_TRUE(image.IsTransparent(0, 0));
        EXPECT_TRUE(image.IsTransparent(c.size - 1, c.size - 1));
        // (size / 2, 2) is the middle of the top rim, two pixels in, e.g. (32, 2) for the 64-pixel
        // logo.
        EXPECT_GT(image.GetRed(c.size / 2, 2), 150);
        EXPECT_LT(image.GetGreen(c.size / 2, 2), 60);
    }
    EXPECT_EQ(GetLogo(64), GetLogoMedium());
    EXPECT_EQ(GetLogo(218), GetLogoLarge());
    // GetLogo maps only 64 and 218. Size 32 has a built-in logo yet still gives nullptr, as does a
    // size with no logo at all.
    EXPECT_EQ(GetLogo(32), nullptr);
    EXPECT_EQ(GetLogo(100), nullptr);
}

TEST(SharedLook, LogoFolderOverridesOnlyWithAnImageOfTheRightSize)
{
    tbtest::TempDir dir;
    // Saving a PNG needs its handler, which is added only when missing so it is not registered
    // twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage blue(64, 64);
    blue.SetRGB(wxRect(0, 0, 64, 64), 0, 0, 255);
    ASSERT_TRUE(blue.SaveFile(dir.File(wxT("logo64.png")), wxBITMAP_TYPE_PNG));
    wxImage wrong(10, 10);
    ASSERT_TRUE(wrong.SaveFile(dir.File(wxT("logo218.png")), wxBITMAP_TYPE_PNG));
    tbtest::WriteFile(dir.File(wxT("logo32.png")), "not a png");

    // Every ASSERT in this test comes before this line, so the folder is always restored at the
    // end.
    const wxString before = pqGetLogoFolder();
    pqSetLogoFolder(dir.Path());
    const wxImage medium = pqGetLogoBitmap(64).ConvertToImage();
    // (32, 4) lies on the top rim, red in the built-in logo and blue in the file.
    EXPECT_EQ(medium.GetBlue(32, 4), 255);  // from the folder
    EXPECT_EQ(medium.GetRed(32, 4), 0);
    const wxImage large = pqGetLogoBitmap(218).ConvertToImage();
    EXPECT_EQ(large.GetWidth(), 218);  // built-in: the file has the wrong size
    const wxImage small = pqGetLogoBitmap(32).ConvertToImage();
    EXPECT_EQ(small.GetWidth(), 32);  // built-in: the file is broken
    EXPECT_FALSE(pqGetLogoBitmap(100).IsOk());
    pqSetLogoFolder(before);
    EXPECT_GT(pqGetLogoBitmap(64).ConvertToImage().GetRed(32, 4), 150);  // built-in red rim again
}
