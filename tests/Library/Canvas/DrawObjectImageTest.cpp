// The image drawing object: defaults and XML, grips with one undo step per
// drag, quarter turns, where its file is looked for (a show never saved, a
// show saved to another folder, a show moved with its pictures), the picture
// cache, and files that are no usable BMP.
#include "BmpTestFiles.h"
#include "Library/Canvas/BmpPicture.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const wxColour kPictureColour(200, 30, 40);
const wxColour kMissingColour(20, 180, 60);

// The undo controller, the open show's path and the missing-image picture
// are the image's surroundings; each test sets its own.
class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_UndoBefore = g_UndoController;
        g_UndoController = &m_Undo;
        m_ShowBefore = pqDrawObjectImage::ms_ShowPath;
        m_MissingBefore = pqDrawObjectImage::ms_MissingPicturePath;
        pqDrawObjectImage::ms_ShowPath = [this] { return m_ShowPath; };
        m_MissingPath = m_Dir.File(wxT("missing.bmp"));
        tbtest::WriteFile(m_MissingPath,
                          bmptest::Solid(8, 8, kMissingColour.Red(), kMissingColour.Green(), kMissingColour.Blue()));
        pqDrawObjectImage::ms_MissingPicturePath = [this] { return m_MissingPath; };
        pqDrawObjectImage::ResetMissingPicture();
    }
    void TearDown() override
    {
        g_UndoController = m_UndoBefore;
        pqDrawObjectImage::ms_ShowPath = m_ShowBefore;
        pqDrawObjectImage::ms_MissingPicturePath = m_MissingBefore;
        pqDrawObjectImage::ResetMissingPicture();
    }

    wxString MakeFolder(const wxString& relative)
    {
        const wxString path = m_Dir.Path() + wxT("/") + relative;
        wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return path + wxT("/");
    }

    wxString WritePicture(const wxString& path)
    {
        tbtest::WriteFile(path, bmptest::Solid(4, 4, kPictureColour.Red(), kPictureColour.Green(), kPictureColour.Blue()));
        return path;
    }

    // The colour at the centre of an image drawn at (100, 100) with its
    // default 200 by 200 box, on white.
    wxColour DrawnCentre(pqDrawObjectImage& image)
    {
        wxBitmap bitmap(220, 220, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            image.SetPosition(false, 100, 100);
            image.UpdateSize();
            gc->PushState();
            image.DrawObjectAt(gc.get(), true, 1);
            gc->PopState();
        }
        const wxImage drawn = bitmap.ConvertToImage();
        return wxColour(drawn.GetRed(100, 100), drawn.GetGreen(100, 100), drawn.GetBlue(100, 100));
    }

    // The "File" attribute the image writes.
    static wxString SavedFile(pqDrawObjectImage& image)
    {
        wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
        image.SaveToXml(&root);
        for (wxXmlNode* c = root.GetChildren()->GetChildren(); c; c = c->GetNext())
            if (c->GetName() == wxT("Object_Information"))
                return c->GetAttribute(wxT("File"), wxT("(none)"));
        return wxT("(none)");
    }

    std::unique_ptr<pqDrawObjectImage> Selected(double x, double y)
    {
        auto image = std::make_unique<pqDrawObjectImage>();
        image->SetPosition(false, static_cast<float>(x), static_cast<float>(y));
        image->UpdateSize();
        image->SetSelected(true, false);
        return image;
    }

    tbtest::TempDir m_Dir;
    wxString m_ShowPath;
    wxString m_MissingPath;
    pqUndoController m_Undo;
    pqUndoController* m_UndoBefore = nullptr;
    std::function<wxString()> m_ShowBefore, m_MissingBefore;
};
}  // namespace

TEST_F(ImageTest, DefaultsXmlAndReader)
{
    pqDrawObjectImage image;
    EXPECT_EQ(image.m_Type.GetValue(), wxT("Image"));
    EXPECT_EQ(image.m_Name.GetValue(), wxT("New Image"));
    EXPECT_EQ(image.m_ImageWidth.GetFlags(), 0x200u);
    EXPECT_EQ(image.m_ImageLength.GetFlags(), 0x200u);
    EXPECT_EQ(image.m_ImageWidth.GetName(), wxT("Object_InformationWidth"));
    EXPECT_TRUE(image.m_File.m_UseRelative);
    image.UpdateSize();
    EXPECT_EQ(image.m_Width, 200);
    EXPECT_EQ(image.m_Height, 200);

    image.m_ImageWidth.SetValue(120);
    image.m_Rotation.SetValue(30);
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    image.SaveToXml(&root);
    wxXmlNode* info = root.GetChildren()->GetChildren();
    while (info && info->GetName() != wxT("Object_Information"))
        info = info->GetNext();
    ASSERT_TRUE(info);
    std::vector<wxString> names;
    for (wxXmlAttribute* a = info->GetAttributes(); a; a = a->GetNext())
        names.push_back(a->GetName());
    EXPECT_EQ(names, (std::vector<wxString>{wxT("Draw_On_Top"), wxT("Width"), wxT("Length"), wxT("Rotation"), wxT("File")}));

    pqPool pool;
    pqDrawObject::CreateFromXml(&root, &pool, nullptr);
    ASSERT_EQ(pool.GetCount(), 1u);
    auto* read = dynamic_cast<pqDrawObjectImage*>(pool.GetList()[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_ImageWidth.GetValue(), 120);
    EXPECT_EQ(read->m_Width, 120) << "the reader sizes the box";
    EXPECT_EQ(read->m_Rotation.GetValue(), 30);
    std::unique_ptr<pqDrawObject> empty(image.CreateEmpty());
    ASSERT_TRUE(dynamic_cast<pqDrawObjectImage*>(empty.get()));
    pool.Clear(false, true);
}

TEST_F(ImageTest, GripDragsAndTheirUndoStep)
{
    struct Case
    {
        const char* what;
        double gripX, gripY, toX, toY;
        float width, length, rotation;  // after the drag
        size_t recorded;
    };
    const Case cases[] = {
        // Top-right corner (100, -100) to (150, -50): 300 by 100, centre kept.
        {"resize", 103, -98, 150, -50, 300, 100, 0, 2},
        // Towards the centre: stops at 5 by 5.
        {"smallest", 100, -100, 2, 1, 5, 5, 0, 2},
        // Top-left corner (-100, -100) to straight above: turned 45 degrees.
        {"turn", -100, -100, 0, -80, 200, 200, 45, 1},
        // Grips lie outside the picture box, yet within 5 units they are hit.
        {"beside the box", 104, -102, 104, -102, 208, 204, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto image = Selected(0, 0);
        const size_t steps = m_Undo.GetUndoCount();
        ASSERT_TRUE(image->HitTest(c.gripX, c.gripY));
        EXPECT_TRUE(image->m_ResizeGripHit);
        EXPECT_TRUE(image->HitTest(9000, 9000)) << "a drag under way hits everywhere";
        image->DragResizeTo(c.gripX, c.gripY);
        image->DragResizeTo(c.toX, c.toY);
        EXPECT_NEAR(image->m_ImageWidth.GetValue(), c.width, 1e-3);
        EXPECT_NEAR(image->m_ImageLength.GetValue(), c.length, 1e-3);
        EXPECT_NEAR(image->m_Rotation.GetValue(), c.rotation, 1e-3);
        EXPECT_EQ(image->m_Width, std::max(6.0, static_cast<double>(image->m_ImageWidth.GetValue()))) << "the box follows";
        EXPECT_EQ(image->m_Position.GetValue(0), 0) << "the centre stays";
        ASSERT_EQ(m_Undo.GetUndoCount(), steps + 1) << "one step for the whole drag";
        EXPECT_EQ(m_Undo.GetNewestStep()->size(), c.recorded);
        m_Undo.Undo();
        EXPECT_EQ(image->m_ImageWidth.GetValue(), 200);
        EXPECT_EQ(image->m_ImageLength.GetValue(), 200);
        EXPECT_EQ(image->m_Rotation.GetValue(), 0);
    }

    // Not selected: no grip, and the corner lies outside the box.
    pqDrawObjectImage idle;
    idle.UpdateSize();
    EXPECT_FALSE(idle.HitTest(103, -103));
    EXPECT_FALSE(idle.m_ResizeGripHit);
    // The pointer on the centre changes nothing and records nothing.
    auto image = Selected(10, 10);
    ASSERT_TRUE(image->HitTest(110, -90));
    image->DragResizeTo(10, 10);
    EXPECT_EQ(image->m_ImageWidth.GetValue(), 200);
    EXPECT_EQ(m_Undo.GetUndoCount(), 0u);
}

TEST_F(ImageTest, BodyHitUsesWholeHalfSizesAndTheTurn)
{
    pqDrawObjectImage image;
    image.m_ImageWidth.SetValue(9);
    image.m_ImageLength.SetValue(40);
    image.SetPosition(false, 50, 50);
    image.UpdateSize();
    EXPECT_TRUE(image.HitTest(53.5, 50));
    EXPECT_FALSE(image.HitTest(54.5, 50)) << "half of 9 counts as 4";
    image.m_ImageWidth.SetValue(10);
    EXPECT_TRUE(image.HitTest(54.5, 50));
    image.m_ImageWidth.SetValue(9);
    EXPECT_TRUE(image.HitTest(46, 69));
    EXPECT_FALSE(image.HitTest(50, 71));
    image.m_Rotation.SetValue(90);  // now 40 wide, 9 high
    EXPECT_TRUE(image.HitTest(69, 50));
    EXPECT_FALSE(image.HitTest(50, 60));
}

TEST_F(ImageTest, QuarterTurnsAndGridEdits)
{
    const std::pair<float, float> turns[] = {{300, 30}, {-45, 45}, {270, 0}, {0, 90}};
    for (const auto& t : turns)
    {
        pqDrawObjectImage image;
        image.m_Rotation.SetValue(t.first);
        image.Rotate90();
        EXPECT_NEAR(image.m_Rotation.GetValue(), t.second, 1e-4) << t.first;
    }
    pqDrawObjectImage image;
    image.m_ImageLength.SetValue(80);
    image.OnPropertyChanged(wxT("Object_InformationLength"));
    EXPECT_EQ(image.m_Height, 80);
    image.m_ImageWidth.SetValue(60);
    image.OnPropertyChanged(wxT("Object_InformationRotation"));
    EXPECT_EQ(image.m_Width, 200) << "a rotation edit does not resize";
}

TEST_F(ImageTest, NeverSavedShowKeepsTheFullPathUntilTheFirstSave)
{
    const wxString pictures = MakeFolder(wxT("pictures"));
    const wxString picture = WritePicture(pictures + wxT("plan.bmp"));
    const wxString shows = MakeFolder(wxT("shows/spring"));

    m_ShowPath.clear();
    pqDrawObjectImage image;
    EXPECT_EQ(image.m_File.m_BaseFolder, wxString()) << "no show folder yet";
    image.m_File.SetValue(picture);
    image.m_File.MakeRelative();
    // Whatever the working folder, the picture of a never-saved show is its full path.
    EXPECT_EQ(image.GetPicturePath(), picture);
    EXPECT_EQ(DrawnCentre(image), kPictureColour);

    // The first save stores the path relative to the folder saved to.
    image.RebaseFile(shows);
    EXPECT_EQ(SavedFile(image), wxT("../../pictures/plan.bmp"));
    m_ShowPath = shows + wxT("show.tmb");
    EXPECT_EQ(DrawnCentre(image), kPictureColour);
    EXPECT_EQ(wxFileName(image.GetPicturePath()).SameAs(wxFileName(picture)), true);
}

TEST_F(ImageTest, SaveAsElsewhereAndAMovedShowFindTheirPictures)
{
    const wxString showA = MakeFolder(wxT("a"));
    MakeFolder(wxT("a/pics"));
    WritePicture(showA + wxT("pics/logo.bmp"));

    // A show in folder a that holds "pics/logo.bmp".
    m_ShowPath = showA + wxT("show.tmb");
    pqDrawObjectImage saved;
    saved.m_File.SetValue(showA + wxT("pics/logo.bmp"));
    saved.m_File.MakeRelative();
    EXPECT_EQ(SavedFile(saved), wxT("pics/logo.bmp"));
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    saved.SaveToXml(&root);

    // Opened again from a: the full path is made against a's folder.
    pqPool pool;
    pqDrawObject::CreateFromXml(&root, &pool, nullptr);
    auto* read = dynamic_cast<pqDrawObjectImage*>(pool.GetList()[0]);
    ASSERT_TRUE(read);
    EXPECT_TRUE(wxFileName(read->m_File.GetFullPath()).SameAs(wxFileName(showA + wxT("pics/logo.bmp"))));
    EXPECT_EQ(DrawnCentre(*read), kPictureColour);

    // Save As into b/deeper: the file is stored relative to the new folder
    // and the picture is still found once b's show is the open one.
    const wxString showB = MakeFolder(wxT("b/deeper"));
    read->RebaseFile(showB);
    EXPECT_EQ(SavedFile(*read), wxT("../../a/pics/logo.bmp"));
    m_ShowPath = showB + wxT("show.tmb");
    EXPECT_EQ(DrawnCentre(*read), kPictureColour);
    EXPECT_EQ(SavedFile(*read), wxT("../../a/pics/logo.bmp"));
    // A save that went to another folder and failed: drawing goes by the open show.
    read->RebaseFile(MakeFolder(wxT("c/d/e")));
    EXPECT_EQ(DrawnCentre(*read), kPictureColour);
    pool.Clear(false, true);

    // The show of folder a moved with its pictures to m: found under m.
    const wxString moved = MakeFolder(wxT("m"));
    MakeFolder(wxT("m/pics"));
    tbtest::WriteFile(moved + wxT("pics/logo.bmp"), bmptest::Solid(4, 4, 10, 20, 250));
    m_ShowPath = moved + wxT("show.tmb");
    pqDrawObject::CreateFromXml(&root, &pool, nullptr);
    read = dynamic_cast<pqDrawObjectImage*>(pool.GetList()[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(DrawnCentre(*read), wxColour(10, 20, 250));
    pool.Clear(false, true);
}

TEST_F(ImageTest, BadFilesDrawTheMissingPictureAndGoodOnesAreReadOnce)
{
    m_ShowPath = m_Dir.Path() + wxT("/show.tmb");
    const std::string good = bmptest::Solid(4, 4, 1, 2, 3);
    std::string huge = good;
    bmptest::Put32(huge, 18, 100000);  // width
    bmptest::Put32(huge, 22, 100000);  // height
    std::string manyPixels = good;
    bmptest::Put32(manyPixels, 18, 16384);
    bmptest::Put32(manyPixels, 22, 16384);
    std::string negativeWidth = good;
    bmptest::Put32(negativeWidth, 18, static_cast<std::uint32_t>(-4));
    std::string palette = good;
    bmptest::Put16(palette, 28, 8);
    bmptest::Put32(palette, 46, 70000);  // colours used
    std::string jpeg = good;
    bmptest::Put32(jpeg, 30, 4);  // embedded JPEG
    std::string outside = good;
    bmptest::Put32(outside, 10, 5000);  // pixel data beyond the end
    // Indexes past the colours the palette counts (found by the fuzzer: the
    // decoder read outside its palette).
    const std::string pastPalette8 = bmptest::Indexed(2, 2, 8, 3, 255);
    const std::string pastPalette1 = bmptest::Indexed(9, 3, 1, 1, 1);
    // A header counting 24 colours with room for 4 before the pixels.
    std::string shortPalette = bmptest::Indexed(2, 2, 8, 4, 3);
    bmptest::Put32(shortPalette, 46, 24);
    struct Case
    {
        const char* what;
        std::string bytes;  // empty: no file at all
    };
    const Case cases[] = {
        {"no file", ""},
        {"empty file", std::string()},
        {"truncated", good.substr(0, good.size() - 5)},
        {"header only", good.substr(0, 30)},
        {"not an image", "This is a text file, not a picture.\n"},
        {"huge dimensions", huge},
        {"too many pixels", manyPixels},
        {"negative width", negativeWidth},
        {"lying palette", palette},
        {"embedded JPEG", jpeg},
        {"data beyond the end", outside},
        {"8-bit index past a palette of 3", pastPalette8},
        {"1-bit index past a palette of 1", pastPalette1},
        {"palette overlapping the pixels", shortPalette},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString file = m_Dir.File(wxString::Format(wxT("bad%d.bmp"), n++));
        if (std::string(c.what) != "no file")
            tbtest::WriteFile(file, c.bytes);
        wxImage decoded;
        EXPECT_FALSE(pqBmp::LoadFile(file, decoded));
        pqDrawObjectImage image;
        image.m_File.SetValue(file);
        image.m_File.MakeRelative();
        EXPECT_EQ(DrawnCentre(image), kMissingColour);
    }
    // Indexes within the palette are pictures: the last of 3 colours, the
    // last of a full 16, and a 1-bit picture of width 9 (a padded row).
    for (const std::string& bytes : {bmptest::Indexed(2, 2, 8, 3, 2), bmptest::Indexed(5, 2, 4, 0, 15),
                                     bmptest::Indexed(9, 3, 1, 2, 1)})
    {
        wxImage decoded;
        EXPECT_TRUE(pqBmp::Decode(bytes.data(), bytes.size(), decoded));
        EXPECT_TRUE(decoded.IsOk());
    }

    // No file chosen: the show's folder itself is looked at, which is no picture.
    pqDrawObjectImage unset;
    EXPECT_EQ(unset.GetPicturePath(), m_Dir.Path() + wxT("/"));
    EXPECT_EQ(DrawnCentre(unset), kMissingColour);

    // A good file is read at the first drawing and then drawn from memory,
    // until the file changes.
    const wxString file = WritePicture(m_Dir.File(wxT("good.bmp")));
    pqDrawObjectImage image;
    image.m_File.SetValue(file);
    image.m_File.MakeRelative();
    EXPECT_EQ(DrawnCentre(image), kPictureColour);
    EXPECT_EQ(DrawnCentre(image), kPictureColour);
    EXPECT_EQ(image.m_PictureReads, 1);
    tbtest::WriteFile(file, bmptest::Solid(4, 4, 0, 0, 255));
    const wxDateTime later = wxDateTime::Now() + wxTimeSpan::Hour();
    wxFileName(file).SetTimes(nullptr, &later, nullptr);
    EXPECT_EQ(DrawnCentre(image), wxColour(0, 0, 255));
    EXPECT_EQ(image.m_PictureReads, 2);
    // Without a missing-image picture a bad file draws nothing at all.
    pqDrawObjectImage::ms_MissingPicturePath = [] { return wxString(); };
    pqDrawObject* none = image.CreateEmpty();
    EXPECT_EQ(DrawnCentre(*static_cast<pqDrawObjectImage*>(none)), *wxWHITE);
    delete none;
}

TEST_F(ImageTest, TheKindThatChoseTheClassStaysTheObjectsType)
{
    // The first child element names "Image"; a later "Generic" names another
    // kind. Read and saved again, the object stays an image.
    const char* xml = "<DrawObjects><DrawObject>"
                      "<First Type=\"Image\"/>"
                      "<Generic Name=\"Stage\" Description=\"Draw Object\" Type=\"Connection\"/>"
                      "</DrawObject></DrawObjects>";
    wxStringInputStream in(wxString::FromUTF8(xml));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(in));
    pqPool pool;
    pqDrawObject::CreateFromXml(doc.GetRoot(), &pool, nullptr);
    ASSERT_EQ(pool.GetCount(), 1u);
    auto* image = dynamic_cast<pqDrawObjectImage*>(pool.GetList()[0]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->m_Name.GetValue(), wxT("Stage"));
    EXPECT_EQ(image->m_Type.GetValue(), wxT("Image"));
    wxXmlNode again(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    image->SaveToXml(&again);
    pqPool second;
    pqDrawObject::CreateFromXml(&again, &second, nullptr);
    ASSERT_EQ(second.GetCount(), 1u);
    EXPECT_TRUE(dynamic_cast<pqDrawObjectImage*>(second.GetList()[0]));
    pool.Clear(false, true);
    second.Clear(false, true);
}
