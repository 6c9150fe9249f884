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

TEST_F(ShowFileTest, ALineToOneOfSeveralObjectsUnderOneKeyStaysOnItAcrossSaveAndReopen)
{
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("show.tmb"));
    // Nodes without an address all have the key "N-"; two universes of one
    // type and ID share theirs too.
    tbNetworkItem* desk = AddItem(wxT("10.0.0.3"), 0, 0);
    AddItem(wxT("-"), 100, 0);
    tbNetworkItem* second = AddItem(wxT("-"), 200, 0);
    AddUniverseAt(1, 4, 0, 100);
    tbUniverse* secondUniverse = AddUniverseAt(1, 4, 100, 100);
    auto* connection = new pqDrawObjectConnection();
    pqObjectWithPropertiesPool objects;
    for (pqObjectWithProperties* o : std::vector<pqObjectWithProperties*>{desk, second, secondUniverse})
        objects.Append(o);
    connection->BuildFromObjects(objects);
    g_Pool->Add(connection, true);
    const std::vector<std::string> drawnTo = {"N10.0.0.3 1", "N- 2", "UA4 2"};

    // Each connected object as its key and its place among the pool's
    // objects of that key.
    auto places = [](pqDrawObjectConnection* c) {
        std::vector<std::string> at;
        for (pqObjectWithProperties* o : c->GetConnectedObjects())
        {
            const wxString key = pqDrawObjectConnection::MakeKey(o);
            int n = 0;
            for (pqObjectWithProperties* p : g_Pool->GetList())
            {
                n += pqDrawObjectConnection::MakeKey(p) == key;
                if (p == o)
                    break;
            }
            at.push_back(wxString::Format(wxT("%s %d"), key, n).utf8_string());
        }
        return at;
    };
    // Resolved again (as a drawing does when the pool changed), the keys
    // find the same objects.
    connection->ResolveItems(wxArrayString(connection->GetItems()));
    EXPECT_EQ(places(connection), drawnTo);

    Save(path);
    const std::string saved = tbtest::ReadFile(path);
    EXPECT_NE(saved.find("<Connection Item=\"N-\" Occurrence=\"2\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Connection Item=\"N10.0.0.3\"/>"), std::string::npos) << saved;
    for (int round = 0; round < 2; ++round)
    {
        g_Pool->Clear(true, true);
        tbShowReadResult read = tbShowFileReader::Read(path);
        ASSERT_TRUE(read.Ok());
        tbShowContext context;
        context.m_Pool = g_Pool;
        tbShowFileReader::Load(read.m_Document->GetRoot(), context);
        auto* reopened = FindFirst<pqDrawObjectConnection>();
        ASSERT_TRUE(reopened);
        EXPECT_EQ(places(reopened), drawnTo) << round;
        Save(path);
        EXPECT_EQ(tbtest::ReadFile(path), saved) << round;
    }

    // A file without the occurrence (older files) finds the first, as before.
    std::string older = saved;
    for (const std::string attribute : {" Occurrence=\"2\""})
        for (size_t at; (at = older.find(attribute)) != std::string::npos;)
            older.erase(at, attribute.size());
    tbtest::WriteFile(path, older);
    g_Pool->Clear(true, true);
    tbShowReadResult read = tbShowFileReader::Read(path);
    ASSERT_TRUE(read.Ok());
    tbShowContext context;
    context.m_Pool = g_Pool;
    tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    auto* reopened = FindFirst<pqDrawObjectConnection>();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(places(reopened), (std::vector<std::string>{"N10.0.0.3 1", "N- 1", "UA4 1"}));
}
