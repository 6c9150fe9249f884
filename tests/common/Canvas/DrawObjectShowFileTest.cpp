// Drawing objects in the show file: written under "DrawObjects" after the
// kinds they refer to, read back into the pool with the main grid as owner,
// connections joined to the objects read before them, and image files
// stored relative to the folder each save goes to.
#include "CanvasShow.h"

#include "../../Library/Canvas/BmpTestFiles.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "common/ShowFile/ShowFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include "support/DefaultFixtureLibrary.h"

namespace
{
class ShowFileTest : public tbtest::CanvasShow
{
protected:
    void SetUp() override
    {
        CanvasShow::SetUp();
        m_ShowBefore = pqDrawObjectImage::ms_ShowPath;
        pqDrawObjectImage::ms_ShowPath = [this] { return m_ShowPath; };
    }
    void TearDown() override
    {
        pqDrawObjectImage::ms_ShowPath = m_ShowBefore;
        CanvasShow::TearDown();
    }
    // The show's fixtures come back bound to it.
    tbtest::DefaultFixtureLibrary m_Library;

    void Save(const wxString& path)
    {
        tbShowContext context;
        context.m_Pool = g_Pool;
        wxString error;
        ASSERT_TRUE(tbShowFileWriter::Save(path, context, false, error)) << error;
    }

    // The "File" attribute of the first image in a saved show.
    static wxString SavedImageFile(const wxString& path)
    {
        tbShowReadResult read = tbShowFileReader::Read(path);
        if (!read.Ok())
            return wxT("(unreadable)");
        for (wxXmlNode* s = read.m_Document->GetRoot()->GetChildren(); s; s = s->GetNext())
            if (s->GetName() == wxT("DrawObjects"))
                for (wxXmlNode* d = s->GetChildren(); d; d = d->GetNext())
                    for (wxXmlNode* c = d->GetChildren(); c; c = c->GetNext())
                        if (c->GetName() == wxT("Object_Information") && c->HasAttribute(wxT("File")))
                            return c->GetAttribute(wxT("File"));
        return wxT("(none)");
    }

    template <class T>
    T* FindFirst()
    {
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* t = dynamic_cast<T*>(o))
                return t;
        return nullptr;
    }

    wxString m_ShowPath;
    std::function<wxString()> m_ShowBefore;
};
}  // namespace

TEST_F(ShowFileTest, DrawingObjectsRoundTripAndImagesFollowTheSavedFolder)
{
    tbtest::TempDir dir;
    wxFileName::Mkdir(dir.Path() + wxT("/pics"));
    wxFileName::Mkdir(dir.Path() + wxT("/shows"));
    const wxString picture = dir.Path() + wxT("/pics/stage.bmp");
    tbtest::WriteFile(picture, bmptest::Solid(2, 2, 1, 2, 3));

    // A show never saved: the image's file is chosen before there is a folder.
    m_ShowPath.clear();
    tbFixture* fixture = AddFixture(12, 100, 100);
    tbUniverse* universe = AddUniverseAt(0, 1, 300, 100);
    auto* connection = new pqDrawObjectConnection();
    pqObjectWithPropertiesPool both;
    both.Append(fixture);
    both.Append(universe);
    connection->BuildFromObjects(both);
    g_Pool->Add(connection, true);
    auto* image = new pqDrawObjectImage();
    image->m_File.SetValue(picture);
    image->m_File.MakeRelative();
    g_Pool->Add(image, true);

    const wxString first = dir.Path() + wxT("/shows/show.tmb");
    Save(first);
    EXPECT_EQ(SavedImageFile(first), wxT("../pics/stage.bmp"));
    m_ShowPath = first;

    // Opened again: the connection finds the fixture and universe read before it.
    g_Pool->Clear(true, true);
    tbShowReadResult read = tbShowFileReader::Read(first);
    ASSERT_TRUE(read.Ok());
    tbShowContext context;
    context.m_Pool = g_Pool;
    tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    auto* readConnection = FindFirst<pqDrawObjectConnection>();
    auto* readImage = FindFirst<pqDrawObjectImage>();
    ASSERT_TRUE(readConnection && readImage);
    EXPECT_EQ(readConnection->GetConnectedObjects().GetCount(), 2u);
    EXPECT_EQ(readConnection->GetFirstObject(), FindFirst<tbFixture>());
    EXPECT_EQ(readConnection->GetOwner(), g_PropertyGrid);
    EXPECT_TRUE(wxFileName(readImage->m_File.GetFullPath()).SameAs(wxFileName(picture)));

    // Save As two folders deeper elsewhere: stored relative to the new folder.
    wxFileName::Mkdir(dir.Path() + wxT("/other/deep"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString second = dir.Path() + wxT("/other/deep/copy.tmb");
    Save(second);
    EXPECT_EQ(SavedImageFile(second), wxT("../../pics/stage.bmp"));
    m_ShowPath = second;
    EXPECT_TRUE(wxFileName(readImage->GetPicturePath()).SameAs(wxFileName(picture)));
    // Saving to the first place again writes the first form back.
    Save(first);
    EXPECT_EQ(SavedImageFile(first), wxT("../pics/stage.bmp"));
}
