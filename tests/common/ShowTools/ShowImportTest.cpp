// Importing chosen sections of another show file without a window: which
// sections each choice takes, what is never taken, and what a bad file does.
#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/VLAN.h"
#include "common/ShowFile/ShowFile.h"
#include "common/ShowFile/ShowImport.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolObject.h"
#include "support/DefaultFixtureLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// A pool that empties itself with Clear(false, true) when the scope ends, so the objects a test
// adds go with it.
struct OwningPool
{
    pqPool pool;
    ~OwningPool() { pool.Clear(false, true); }
};

// Records the code of every pool-changed event in order. It registers itself on the pool while
// alive and unregisters in its destructor, so it must be declared after the pool it watches and
// thus destroyed before it.
class PoolRecorder : public wxEvtHandler
{
public:
    explicit PoolRecorder(pqPool* pool) : m_Pool(pool)
    {
        Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent& e) { m_Codes.push_back(e.GetInt()); });
        m_Pool->AddReference(this);
    }
    ~PoolRecorder() override { m_Pool->RemoveReference(this); }
    std::vector<int> m_Codes;

private:
    pqPool* m_Pool;
};

// The objects of a pool counted by their kind's description.
std::map<std::string, int> Kinds(pqPool& pool)
{
    std::map<std::string, int> kinds;
    for (pqObjectWithProperties* o : pool.GetList())
        ++kinds[o->GetValueText(wxT("GenericDescription")).utf8_string()];
    return kinds;
}

// A show file holding every section with one object each (two universes),
// saved the way the program saves, then given the root version 3.0 and a
// layout and window arrangement the hooks can see.
std::string EveryShowSection(const wxString& path)
{
    OwningPool source;
    for (int id = 1; id <= 2; ++id)
    {
        auto* u = new tbUniverse();
        u->m_UniverseType.SetValue(tbUNIVERSE_ARTNET);
        u->m_Id.SetValue((uint32_t)id);
        u->ApplyIdRange();
        // Every object goes in with Add(o, false), the same call the other tests in this file use.
        source.pool.Add(u, false);
    }
    auto* item = new tbNetworkItem();
    item->m_Name.SetValue(wxT("Desk"));
    source.pool.Add(item, false);
    auto* fixture = new tbFixture();
    fixture->m_Id.SetValue(7);
    fixture->m_Name.SetValue(wxT("Spot"));
    source.pool.Add(fixture, false);
    // The group names fixture ID 7, the fixture added above.
    wxArrayInt ids;
    ids.Add(7);
    source.pool.Add(new tbGroup(wxT("Front"), ids), false);
    source.pool.Add(new pqDrawObjectRectangle(), false);
    // The VLAN is written to a VLANs section, which no import box names.
    source.pool.Add(new tbVLAN(), false);

    tbShowContext context;
    context.m_Pool = &source.pool;
    // The save hook gives the node it is handed one Layout child, so the saved file holds content
    // there for the import to pass over.
    context.m_SaveCurrentLayout = [](wxXmlNode* s) { s->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Layout"))); };
    wxString error;
    EXPECT_TRUE(tbShowFileWriter::Save(path, context, false, error)) << error.utf8_string();
    std::string text = tbtest::ReadFile(path);
    // Only the first match is replaced; the EXPECT_NE reports it when the writer's text no longer
    // holds the string, instead of the change silently missing.
    auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    // The file the import reads carries version 3.0 in its root, and each import below must still
    // succeed.
    replace("version=\"4.0\"", "version=\"3.0\"");
    // The empty Layouts element becomes one Layout named Saved, the name the layout hook checks.
    replace("<Layouts/>", "<Layouts><Layout Name=\"Saved\"/></Layouts>");
    tbtest::WriteFile(path, text);
    return text;
}
}  // namespace

TEST(ShowImport, EachBoxTakesOnlyItsSectionAndNeverTheArrangementOrVlans)
{
    tbtest::DefaultFixtureLibrary library;
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("Every Section.tmb"));
    const std::string text = EveryShowSection(path);
    // The file must hold the sections that no box may take, or the last case would prove nothing.
    ASSERT_NE(text.find("<VLANs>"), std::string::npos);
    ASSERT_NE(text.find("<CurrentLayout>"), std::string::npos);

    const std::vector<tbImportBox>& boxes = tbShowImport::GetBoxes();
    std::vector<std::string> labels;
    for (const tbImportBox& box : boxes)
        labels.push_back(wxString(box.m_Label).utf8_string());
    // Labels are what the choice shows; the sections passed to Import are the boxes' m_Section
    // names, such as NetworkItems for "Network Items".
    EXPECT_EQ(labels, (std::vector<std::string>{"Universes", "Network Items", "Fixtures", "Groups", "Layouts", "Tools", "Scenes",
                                                "DrawObjects"}));

    // Tools and Scenes add nothing because the source has none; Layouts adds no object but calls
    // the layout hook once with the Saved layout.
    const struct Case
    {
        const char* name;
        std::vector<const wxChar*> sections;
        std::map<std::string, int> kinds;
        int layouts;  // calls of the layout hook
    } cases[] = {
        {"Universes", {wxT("Universes")}, {{"Universe", 2}}, 0},
        {"Network Items", {wxT("NetworkItems")}, {{"Network Item", 1}}, 0},
        {"Fixtures", {wxT("Fixtures")}, {{"Fixture", 1}}, 0},
        {"Groups", {wxT("Groups")}, {{"Group", 1}}, 0},
        {"Layouts", {wxT("Layouts")}, {}, 1},
        {"Tools", {wxT("Tools")}, {}, 0},
        {"Scenes", {wxT("Scenes")}, {}, 0},
        {"DrawObjects", {wxT("DrawObjects")}, {{"Draw Object", 1}}, 0},
        {"none", {}, {}, 0},
        {"all eight",
         {wxT("Universes"), wxT("NetworkItems"), wxT("Fixtures"), wxT("Groups"), wxT("Layouts"), wxT("Tools"), wxT("Scenes"),
          wxT("DrawObjects")},
         {{"Universe", 2}, {"Network Item", 1}, {"Fixture", 1}, {"Group", 1}, {"Draw Object", 1}},
         1},
        {"names without a box are never taken", {wxT("VLANs"), wxT("CurrentLayout"), wxT("Unknown")}, {}, 0},
    };
    for (const Case& c : cases)
    {
        OwningPool target;
        // recorder is declared after target and so is destroyed first, while the pool still
        // exists.
        PoolRecorder recorder(&target.pool);
        int layouts = 0, arrangements = 0, progress = 0;
        tbShowContext context;
        context.m_Pool = &target.pool;
        // The hook sees the section node; its first child must be the Layout named Saved.
        context.m_LoadLayouts = [&](wxXmlNode* s) {
            ++layouts;
            EXPECT_EQ(s->GetChildren()->GetAttribute(wxT("Name")), wxT("Saved"));
        };
        // The window arrangement and progress hooks must stay uncalled by an import, whatever is
        // chosen.
        context.m_ApplyCurrentLayout = [&](wxXmlNode*) { ++arrangements; };
        context.m_Progress = [&](int, const wxString&) { ++progress; };
        wxArrayString sections;
        for (const wxChar* s : c.sections)
            sections.Add(s);
        const tbShowReadResult r = tbShowImport::Import(path, context, sections);
        EXPECT_TRUE(r.Ok()) << c.name;
        EXPECT_EQ(Kinds(target.pool), c.kinds) << c.name;
        EXPECT_EQ(layouts, c.layouts) << c.name;
        EXPECT_EQ(arrangements, 0) << c.name;
        EXPECT_EQ(progress, 0) << c.name << ": an import shows no loading progress";
        // One bulk change, the objects inside it.
        EXPECT_EQ(recorder.m_Codes, (std::vector<int>{pqPOOL_BEGIN_UPDATE, pqPOOL_END_UPDATE})) << c.name;
    }

    // Twice adds twice; a draw object gets the owner the context's loader gives.
    OwningPool target;
    tbShowContext context;
    context.m_Pool = &target.pool;
    wxArrayString all;
    // Every box's section is chosen.
    for (const tbImportBox& box : boxes)
        all.Add(box.m_Section);
    ASSERT_TRUE(tbShowImport::Import(path, context, all).Ok());
    ASSERT_TRUE(tbShowImport::Import(path, context, all).Ok());
    // The second import adds beside the first rather than merging by ID: 2 universes become 4, and
    // each other kind doubles from 1 to 2.
    EXPECT_EQ(Kinds(target.pool), (std::map<std::string, int>{{"Universe", 4}, {"Network Item", 2}, {"Fixture", 2}, {"Group", 2},
                                                              {"Draw Object", 2}}));
}

// Each bad file gives its own error and leaves the pool with no object and without even a
// begin/end pair, so the file is read and rejected before the pool is touched.
TEST(ShowImport, AFileThatIsNoShowChangesNothing)
{
    tbtest::TempDir dir;
    wxLogNull quiet;  // the XML parser's own complaints
    const struct
    {
        const char* name;
        const char* text;  // null: no file
        tbShowReadError error;
    } cases[] = {
        {"missing file", nullptr, tbShowReadError::Missing},
        {"empty file", "", tbShowReadError::Empty},
        {"bad XML", "<Tembra version=\"4.0\"><Universes>", tbShowReadError::NotXml},
        {"wrong root",
         "<?xml version=\"1.0\"?><Other version=\"4.0\"><Universes><Universe><Generic ID=\"1\"/></Universe></Universes></Other>",
         tbShowReadError::WrongRoot},
    };
    for (const auto& c : cases)
    {
        // The case name becomes the file name, so each case has its own path.
        const wxString path = dir.File(wxString::FromUTF8(c.name) + wxT(".tmb"));
        // Without text no file is written, which gives the Missing case.
        if (c.text)
            tbtest::WriteFile(path, c.text);
        OwningPool target;
        PoolRecorder recorder(&target.pool);
        tbShowContext context;
        context.m_Pool = &target.pool;
        wxArrayString all;
        for (const tbImportBox& box : tbShowImport::GetBoxes())
            all.Add(box.m_Section);
        const tbShowReadResult r = tbShowImport::Import(path, context, all);
        EXPECT_EQ(r.m_Error, c.error) << c.name;
        EXPECT_EQ(target.pool.GetCount(), 0u) << c.name;
        EXPECT_TRUE(recorder.m_Codes.empty()) << c.name;
    }
}

namespace
{
wxArrayString Sections(std::initializer_list<const wxChar*> names)
{
    wxArrayString sections;
    for (const wxChar* n : names)
        sections.Add(n);
    return sections;
}

// Saves the pool to path, opens that file into reopened and saves it again
// beside it: the bytes of both saves (equal when the show reopens as saved).
std::pair<std::string, std::string> SaveOpenSave(pqPool& pool, const wxString& path, pqPool& reopened)
{
    wxString error;
    tbShowContext context;
    context.m_Pool = &pool;
    EXPECT_TRUE(tbShowFileWriter::Save(path, context, false, error)) << error.utf8_string();
    tbShowReadResult read = tbShowFileReader::Read(path);
    EXPECT_TRUE(read.Ok()) << read.m_Reason.utf8_string();
    // On a failed read both strings come back empty; the EXPECT_TRUE above has already reported
    // it.
    if (!read.Ok())
        return {};
    tbShowContext again;
    again.m_Pool = &reopened;
    // The reopened objects go into a second pool, and that pool is what the second save writes.
    tbShowFileReader::Load(read.m_Document->GetRoot(), again);
    // The first save is read before the second overwrites the same path.
    const std::string first = tbtest::ReadFile(path);
    EXPECT_TRUE(tbShowFileWriter::Save(path, again, false, error)) << error.utf8_string();
    return {first, tbtest::ReadFile(path)};
}

template <class T>
std::vector<T*> OfKind(pqPool& pool)
{
    // Pool order is kept, and objects of other classes are passed over.
    std::vector<T*> objects;
    for (pqObjectWithProperties* o : pool.GetList())
        if (auto* t = dynamic_cast<T*>(o))
            objects.push_back(t);
    return objects;
}

// The open show's path as the images see it.
struct ShowPathScope
{
    // The previous provider is kept and put back by the destructor, so nested scopes, as in the
    // loop below, unwind in reverse order.
    explicit ShowPathScope(const wxString& path) : m_Before(pqDrawObjectImage::ms_ShowPath)
    {
        // The path is captured by value, so the provider still answers after the constructor's
        // argument is gone.
        pqDrawObjectImage::ms_ShowPath = [path] { return path; };
    }
    ~ShowPathScope() { pqDrawObjectImage::ms_ShowPath = m_Before; }
    std::function<wxString()> m_Before;
};
}  // namespace

TEST(ShowImport, AnImageFindsItsFileBesideTheImportedShowAndKeepsItAfterSaveAndReopen)
{
    tbtest::TempDir dir;
    const wxString touring = dir.File(wxT("touring")), venue = dir.File(wxT("venue"));
    ASSERT_TRUE(wxFileName::Mkdir(touring) && wxFileName::Mkdir(venue));
    const wxString picture = touring + wxT("/stage.bmp");
    tbtest::WriteFile(picture, "BM");
    const wxString touringShow = touring + wxT("/touring.tmb"), venueShow = venue + wxT("/venue.tmb");
    {
        // Saved in the touring show, beside its picture: "stage.bmp".
        ShowPathScope open(touringShow);
        OwningPool source;
        auto* image = new pqDrawObjectImage();
        image->m_File.SetValue(picture);
        // MakeRelative runs while the touring show's path is in scope, which makes the stored name
        // "stage.bmp", as checked below.
        image->m_File.MakeRelative();
        source.pool.Add(image, false);
        tbShowContext context;
        context.m_Pool = &source.pool;
        wxString error;
        ASSERT_TRUE(tbShowFileWriter::Save(touringShow, context, false, error)) << error.utf8_string();
        ASSERT_NE(tbtest::ReadFile(touringShow).find("File=\"stage.bmp\""), std::string::npos);
    }
    // Once with the venue show's path in scope and once with an empty path, the case of a show
    // never saved.
    for (const bool saved : {true, false})
    {
        // The venue show is open (or a new one never saved) and takes the
        // touring show's drawing objects.
        ShowPathScope open(saved ? venueShow : wxString());
        OwningPool target;
        tbShowContext context;
        context.m_Pool = &target.pool;
        ASSERT_TRUE(tbShowImport::Import(touringShow, context, Sections({wxT("DrawObjects")})).Ok());
        std::vector<pqDrawObjectImage*> images = OfKind<pqDrawObjectImage>(target.pool);
        ASSERT_EQ(images.size(), 1u);
        // Right after the import the image resolves to the touring picture, whether or not the
        // open show has a path.
        EXPECT_TRUE(wxFileName(images[0]->GetPicturePath()).SameAs(wxFileName(picture))) << images[0]->GetPicturePath();

        // The venue path is put in scope before the save, so the image's file is written relative
        // to the venue folder: "../touring/stage.bmp".
        ShowPathScope reopen(venueShow);
        OwningPool reopened;
        const auto bytes = SaveOpenSave(target.pool, venueShow, reopened.pool);
        EXPECT_NE(bytes.first.find("File=\"../touring/stage.bmp\""), std::string::npos) << saved << bytes.first;
        // Equal bytes mean the reopened image keeps the same relative name.
        EXPECT_EQ(bytes.first, bytes.second) << saved;
        images = OfKind<pqDrawObjectImage>(reopened.pool);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_TRUE(wxFileName(images[0]->GetPicturePath()).SameAs(wxFileName(picture))) << images[0]->GetPicturePath();
    }
}

TEST(ShowImport, ToolsFollowTheImportedScenesAndGroupsToTheirNewNumbers)
{
    tbtest::TempDir dir;
    const wxString touringShow = dir.File(wxT("touring.tmb"));
    {
        OwningPool source;
        for (std::uint32_t id : {1u, 2u})
        {
            auto* scene = new tbScene(wxString::Format(wxT("touring %u"), id));
            // Each scene and group gets the source pool before its ID; IDs 1 and 2 are the numbers
            // the tools below name.
            scene->m_Id.SetPool(&source.pool);
            scene->m_Id.SetValue(id);
            source.pool.Add(scene, false);
            wxArrayInt ids;
            // Group i holds fixture ID i.
            ids.Add(int(id));
            auto* group = new tbGroup(wxString::Format(wxT("touring %u"), id), ids);
            group->m_Id.SetPool(&source.pool);
            group->m_Id.SetValue(id);
            source.pool.Add(group, false);
        }
        struct
        {
            // scene is the scene ID of a scene tool; number is a group for the group tool and
            // SELECT_GROUP, and a fixture ID for SELECT_FIXTURE.
            int type, select;
            std::uint32_t scene, number;
        } tools[] = {
            {tbToolObject::TOOL_SCENE, tbToolObject::SELECT_ALL, 1, 0},
            {tbToolObject::TOOL_SCENE, tbToolObject::SELECT_ALL, 2, 0},
            {tbToolObject::TOOL_GROUP_SELECT, tbToolObject::SELECT_ALL, 0, 1},
            {tbToolObject::TOOL_FIXTURE, tbToolObject::SELECT_GROUP, 0, 2},
            {tbToolObject::TOOL_FIXTURE, tbToolObject::SELECT_FIXTURE, 0, 1},  // fixture 1
            {tbToolObject::TOOL_SCENE, tbToolObject::SELECT_ALL, 7, 0},        // a scene the file lacks
        };
        for (const auto& t : tools)
        {
            auto* tool = new tbToolObject();
            tool->m_ToolType.SetValue(t.type);
            tool->m_SelectType.SetValue(t.select);
            tool->m_SceneId.SetValue(t.scene);
            tool->m_SelectNr.SetValue(t.number);
            source.pool.Add(tool, false);
        }
        tbShowContext context;
        context.m_Pool = &source.pool;
        wxString error;
        ASSERT_TRUE(tbShowFileWriter::Save(touringShow, context, false, error)) << error.utf8_string();
    }

    // The open show has scene 1 and group 1; the imported ones move on to 2
    // and 3, and the imported tools with them. Without the scenes and groups
    // the tools name those of the open show, as the file says.
    const struct
    {
        const char* name;
        wxArrayString sections;
        std::vector<std::uint32_t> scenes, numbers;  // of the imported tools
    } cases[] = {
        {"all three", Sections({wxT("Scenes"), wxT("Groups"), wxT("Tools")}), {2, 3, 0, 0, 0, 7}, {0, 0, 2, 3, 1, 0}},
        {"tools only", Sections({wxT("Tools")}), {1, 2, 0, 0, 0, 7}, {0, 0, 1, 2, 1, 0}},
    };
    // Traced for "all three": scene tools 1 and 2 become 2 and 3, the group-select tool's 1
    // becomes 2 and the group-selecting tool's 2 becomes 3; the fixture tool's 1 is a fixture ID
    // and stays, and scene 7 is not in the file and stays 7.
    for (const auto& c : cases)
    {
        OwningPool target;
        auto* scene = new tbScene(wxT("venue"));
        target.pool.Add(scene, false);
        wxArrayInt ids;
        ids.Add(5);
        target.pool.Add(new tbGroup(wxT("venue"), ids), false);
        tbShowContext context;
        context.m_Pool = &target.pool;
        ASSERT_TRUE(tbShowImport::Import(touringShow, context, c.sections).Ok()) << c.name;

        OwningPool reopened;
        const auto bytes = SaveOpenSave(target.pool, dir.File(wxT("venue.tmb")), reopened.pool);
        EXPECT_EQ(bytes.first, bytes.second) << c.name;
        // The imported pool and its reopened copy must hold the same numbers, so the new numbers
        // survive a save.
        for (pqPool* pool : {&target.pool, &reopened.pool})
        {
            std::vector<std::uint32_t> scenes, numbers;
            for (tbToolObject* tool : OfKind<tbToolObject>(*pool))
            {
                scenes.push_back(tool->m_SceneId.GetValue());
                numbers.push_back(tool->m_SelectNr.GetValue());
            }
            EXPECT_EQ(scenes, c.scenes) << c.name;
            EXPECT_EQ(numbers, c.numbers) << c.name;
        }
    }
}
