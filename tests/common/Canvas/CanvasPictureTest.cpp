// An image and a connection on a real canvas window: the picture lands
// scaled into its box and the connection's lines join the centres of its
// objects. With CANVAS_SHOW_SECONDS set the window stays up that long, for a
// look at it on the display.
#include "CanvasShow.h"

#include "../../Library/Canvas/BmpTestFiles.h"
#include "../../Library/Canvas/CanvasTestObjects.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "common/Canvas/DrawObjectSetup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdlib>

namespace
{
// A picture of w by h with a colour ramp: red across, blue down.
std::string Ramp(int w, int h)
{
    std::string s = bmptest::Solid(w, h, 0, 0, 0);
    const size_t row = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t at = 54 + static_cast<size_t>(h - 1 - y) * row + x * 3;
            s[at] = static_cast<char>(255 * y / (h - 1));      // blue
            s[at + 1] = static_cast<char>(120);                // green
            s[at + 2] = static_cast<char>(255 * x / (w - 1));  // red
        }
    return s;
}

class CanvasPicture : public tbtest::CanvasShow
{
};
}  // namespace

TEST_F(CanvasPicture, AnImageAndAConnectionOnACanvas)
{
    tbtest::TempDir dir;
    const wxString file = dir.File(wxT("stage.bmp"));
    tbtest::WriteFile(file, Ramp(64, 48));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Plan"), wxPoint(0, 0), wxSize(900, 600));
    auto* canvas = new canvastest::TestCanvas(frame);
    canvas->m_GridSize = 50;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(canvas, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    tbtest::PumpEvents(100);

    auto* image = new pqDrawObjectImage();
    image->m_File.SetValue(file);
    image->m_File.MakeRelative();
    image->m_ImageWidth.SetValue(320);
    image->m_ImageLength.SetValue(240);
    image->m_Rotation.SetValue(-8);
    image->SetPosition(false, -200, -20);
    image->UpdateSize();
    g_Pool->Add(image, true);
    // A file that is not there: the missing-image picture of the resources.
    const auto showPathBefore = pqDrawObjectImage::ms_ShowPath;
    const auto missingBefore = pqDrawObjectImage::ms_MissingPicturePath;
    tbInstallDrawObjectHooks();
    pqDrawObjectImage::ResetMissingPicture();
    auto* missing = new pqDrawObjectImage();
    missing->m_File.SetValue(dir.File(wxT("gone.bmp")));
    missing->m_ImageWidth.SetValue(96);
    missing->m_ImageLength.SetValue(96);
    missing->SetPosition(false, -300, 200);
    missing->UpdateSize();
    g_Pool->Add(missing, true);

    // Three objects joined as a chain, each marked by a rectangle and a label
    // (fixtures, universes and items draw nothing of their own yet).
    tbFixture* fixture = AddFixture(12, 150, -180);
    tbUniverse* universe = AddUniverseAt(0, 1, 350, 0);
    tbNetworkItem* item = AddItem(wxT("10.0.0.5"), 150, 180);
    auto* connection = new pqDrawObjectConnection();
    connection->m_Color.SetColour(wxColour(0, 90, 220));
    pqObjectWithPropertiesPool joined;
    joined.Append(fixture);
    joined.Append(universe);
    joined.Append(item);
    connection->BuildFromObjects(joined);
    g_Pool->Add(connection, true);
    const struct
    {
        double x, y;
        const wxChar* label;
    } marks[] = {{150, -180, wxT("Fixture 12")}, {350, 0, wxT("sACN 1")}, {150, 180, wxT("10.0.0.5")}};
    for (const auto& m : marks)
    {
        auto* box = new pqDrawObjectRectangle();
        box->m_RectWidth.SetValue(50);
        box->m_RectLength.SetValue(50);
        box->m_FillColor.SetColour(wxColour(255, 230, 160));
        box->SetPosition(false, static_cast<float>(m.x), static_cast<float>(m.y));
        box->m_DrawOnTop.SetValue(true);
        box->UpdateSize();
        g_Pool->Add(box, true);
        auto* text = new pqDrawObjectText();
        text->m_Name.SetValue(m.label);
        text->m_FontSize.SetValue(14);
        text->SetPosition(false, static_cast<float>(m.x), static_cast<float>(m.y + 45));
        g_Pool->Add(text, true);
    }
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* c = dynamic_cast<pqCanvasObjectWithProperties*>(o))
            canvas->Add(c);
    image->SetSelected(true, false);
    canvas->m_ViewChanged = true;
    canvas->Refresh();
    tbtest::PumpEvents(300);
    canvas->RenderBuffer();

    const wxImage drawn = canvas->GetBuffer().ConvertToImage();
    const wxSize size = canvas->GetClientSize();
    auto at = [&](double wx, double wy) {
        const int px = static_cast<int>(wx + size.x / 2.0), py = static_cast<int>(wy + size.y / 2.0);
        return wxColour(drawn.GetRed(px, py), drawn.GetGreen(px, py), drawn.GetBlue(px, py));
    };
    // Beside the selection cross in the picture's middle: the ramp's green,
    // some red and some blue.
    const wxColour inside = at(-170, 10);
    EXPECT_NEAR(inside.Green(), 120, 12);
    EXPECT_GT(inside.Red(), 60);
    EXPECT_GT(inside.Blue(), 60);
    EXPECT_TRUE(canvastest::IsColour(at(-200, -20), *wxRED)) << "the selection cross";
    // The missing-image picture's frame is grey, its cross red.
    EXPECT_TRUE(canvastest::IsColour(at(-300, 200), wxColour(220, 30, 30)));
    // The chain's lines: fixture to universe, universe to item; none from item back to fixture.
    EXPECT_TRUE(canvastest::IsColour(at(250, -90), wxColour(0, 90, 220)));
    EXPECT_TRUE(canvastest::IsColour(at(250, 90), wxColour(0, 90, 220)));
    EXPECT_FALSE(canvastest::IsColour(at(150, 0), wxColour(0, 90, 220)));

    if (const char* seconds = std::getenv("CANVAS_SHOW_SECONDS"))
        tbtest::PumpEvents(1000 * std::atoi(seconds));
    pqDrawObjectImage::ms_ShowPath = showPathBefore;
    pqDrawObjectImage::ms_MissingPicturePath = missingBefore;
    pqDrawObjectImage::ResetMissingPicture();
    canvas->UnregisterFromObjects();
    frame->Destroy();
    tbtest::PumpEvents();
}
