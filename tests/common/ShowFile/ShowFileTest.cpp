// The show file without a window: names, the document a save builds, the
// checks of a read, the order of a load, and the atomic replacement.
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/MainFrame/Layout.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/Platform/AtomicFile.h"
#include "common/ShowFile/ShowFile.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolObject.h"
#include "common/WebServer/WebServerController.h"
#include "support/DefaultFixtureLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// An object of any kind, described by its "Generic" properties; enough to
// stand for kinds the file sorts (fixtures by ID, groups by Group ID).
class KindObject : public pqObjectWithProperties
{
public:
    KindObject(const wxString& xmlName, const wxString& description, const wxString& keyName, const wxString& key)
    {
        SetXmlName(xmlName);
        m_Generic.Init(this, wxT("Generic"));
        AddProperty(&m_Generic);
        m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_KEY, description);
        AddProperty(&m_Description);
        m_Key.Init(this, keyName, wxPG_LABEL_STRING, pqPROPERTY_KEY, key);
        AddProperty(&m_Key);
    }
    pqCategoryProperty m_Generic;
    pqStringProperty m_Description;
    pqStringProperty m_Key;
};

std::vector<wxString> ChildNames(wxXmlNode* node)
{
    std::vector<wxString> names;
    for (wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(c->GetName());
    return names;
}

wxXmlNode* Section(wxXmlNode* root, const wxString& name)
{
    for (wxXmlNode* c = root->GetChildren(); c; c = c->GetNext())
        if (c->GetName() == name)
            return c;
    return nullptr;
}

// The "Generic" attribute of each object element of a section, in file order.
std::vector<wxString> GenericValues(wxXmlNode* section, const wxString& attribute)
{
    std::vector<wxString> values;
    for (wxXmlNode* o = section->GetChildren(); o; o = o->GetNext())
        for (wxXmlNode* c = o->GetChildren(); c; c = c->GetNext())
            if (c->GetName() == wxT("Generic"))
                values.push_back(c->GetAttribute(attribute, wxT("?")));
    return values;
}

const std::vector<wxString> kSectionOrder = {wxT("Universes"), wxT("NetworkItems"), wxT("Fixtures"),      wxT("Groups"), wxT("Scenes"),
                                             wxT("DrawObjects"), wxT("Tools"),      wxT("Layouts"), wxT("CurrentLayout"), wxT("VLANs")};

// A pool that owns what it holds, for the length of a test.
struct OwningPool
{
    pqPool pool;
    ~OwningPool() { pool.Clear(false, true); }
};

// Records the pool's notifications.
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

std::string ShowText(const std::string& sections, const std::string& rootAttributes = "version=\"4.0\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra " + rootAttributes + ">" + sections + "</Tembra>\n";
}
}  // namespace

TEST(ShowFileName, StemAndExtensionRules)
{
    const struct
    {
        const char* path;
        bool stem;
        const char* saved;
    } cases[] = {
        {"/x/show", false, "/x/show.tmb"},        // no "." at all: the save asks for a file
        {"/x.y/show", true, "/x.y/show.tmb"},     // a "." in a folder counts
        {"/x/show.tmb", true, "/x/show.tmb"},
        {"/x/show.TMB", true, "/x/show.TMB.tmb"}, // case-sensitive
        {".tmb", false, ".tmb"},                  // the only "." is the first character
        {"", false, ".tmb"},
        {"show.tmb.bak", true, "show.tmb.bak.tmb"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(tbShowFileName::HasStem(wxString::FromUTF8(c.path)), c.stem) << c.path;
        EXPECT_EQ(tbShowFileName::WithExtension(wxString::FromUTF8(c.path)), wxString::FromUTF8(c.saved)) << c.path;
    }
    EXPECT_TRUE(tbShowFileName::IsZip(wxT("/a/show.zip")));
    EXPECT_FALSE(tbShowFileName::IsZip(wxT("/a/show.ZIP")));
}

TEST(ShowFileWriter, RootAttributesSectionsInOrderSortedFixturesAndGroups)
{
    OwningPool p;
    // Made in an order the file must not keep for fixtures and groups.
    for (const char* id : {"10", "2", "1"})
        p.pool.Add(new KindObject(wxT("Fixture"), wxT("Fixture"), wxT("ID"), wxString::FromUTF8(id)));
    for (const char* id : {"B", "A"})
        p.pool.Add(new KindObject(wxT("Group"), wxT("Group"), wxT("GroupID"), wxString::FromUTF8(id)));
    for (const char* id : {"7", "3"})
        p.pool.Add(new KindObject(wxT("Universe"), wxT("Universe"), wxT("ID"), wxString::FromUTF8(id)));
    p.pool.Add(new KindObject(wxT("Thing"), wxT("Thing"), wxT("ID"), wxT("1")));  // no section: not saved

    int layoutHookCalls = 0;
    tbShowContext context;
    context.m_Pool = &p.pool;
    context.m_SaveCurrentLayout = [&](wxXmlNode* section) {
        ++layoutHookCalls;
        wxXmlNode* layout = new wxXmlNode(section, wxXML_ELEMENT_NODE, wxT("Layout"));
        layout->AddAttribute(wxT("Name"), wxT("Current"));
    };

    for (bool readOnly : {false, true})
    {
        std::unique_ptr<wxXmlDocument> doc = tbShowFileWriter::Build(context, readOnly);
        wxXmlNode* root = doc->GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetName(), wxT("Tembra"));
        wxXmlAttribute* a = root->GetAttributes();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetName(), wxT("version"));
        EXPECT_EQ(a->GetValue(), wxT("4.0"));
        if (readOnly)
        {
            ASSERT_NE(a->GetNext(), nullptr);
            EXPECT_EQ(a->GetNext()->GetName(), wxT("read-only"));
            EXPECT_EQ(a->GetNext()->GetValue(), wxT("yes"));
            EXPECT_EQ(a->GetNext()->GetNext(), nullptr);
        }
        else
            EXPECT_EQ(a->GetNext(), nullptr);
        EXPECT_EQ(ChildNames(root), kSectionOrder);

        EXPECT_EQ(GenericValues(Section(root, wxT("Fixtures")), wxT("ID")), (std::vector<wxString>{wxT("1"), wxT("2"), wxT("10")}));
        EXPECT_EQ(GenericValues(Section(root, wxT("Groups")), wxT("GroupID")), (std::vector<wxString>{wxT("A"), wxT("B")}));
        EXPECT_EQ(GenericValues(Section(root, wxT("Universes")), wxT("ID")), (std::vector<wxString>{wxT("7"), wxT("3")}));
        EXPECT_EQ(ChildNames(Section(root, wxT("CurrentLayout"))), std::vector<wxString>{wxT("Layout")});
        for (const wxChar* empty : {wxT("NetworkItems"), wxT("Scenes"), wxT("DrawObjects"), wxT("Tools"), wxT("Layouts"), wxT("VLANs")})
            EXPECT_EQ(Section(root, empty)->GetChildren(), nullptr) << empty;
    }
    EXPECT_EQ(layoutHookCalls, 2);
}

TEST(ShowFileWriter, EmptyShowIsTenEmptySectionsIndentedByTwo)
{
    pqPool pool;
    tbShowContext context;
    context.m_Pool = &pool;
    std::unique_ptr<wxXmlDocument> doc = tbShowFileWriter::Build(context, false);
    const std::string bytes = tbShowFileWriter::ToBytes(*doc);
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Tembra version=\"4.0\">\n"
              "  <Universes/>\n  <NetworkItems/>\n  <Fixtures/>\n  <Groups/>\n  <Scenes/>\n"
              "  <DrawObjects/>\n  <Tools/>\n  <Layouts/>\n  <CurrentLayout/>\n  <VLANs/>\n"
              "</Tembra>\n");
}

namespace
{
// A show of the kinds that exist, with texts that need escaping.
void FillShow(pqPool& pool)
{
    const char* names[] = {"Stage & \"front\"", "<wash> 'left'", "Bühne ☀", "plain"};
    for (int i = 0; i < 4; ++i)
    {
        tbUniverse* u = new tbUniverse();
        u->m_UniverseType.SetValue(i % 3);
        u->m_Id.SetValue(100 - i);
        pool.Add(u);
        tbNetworkItem* n = new tbNetworkItem();
        n->m_Name.SetValue(wxString::FromUTF8(names[i]));
        pool.Add(n);
        tbFixture* f = new tbFixture();
        f->m_Name.SetValue(wxString::FromUTF8(names[3 - i]));
        pool.Add(f);
    }
    // Texts from devices may carry white space and control characters; the
    // file must still open.
    tbNetworkItem* n = new tbNetworkItem();
    n->m_Name.SetValue(wxString::FromUTF8("tab\there\nline\r\x01end"));
    pool.Add(n);
}
}  // namespace

TEST(ShowFile, SavedOpenedAndSavedAgainIsByteIdenticalAndXmllintAcceptsIt)
{
    tbtest::DefaultFixtureLibrary library;  // the fixtures come back bound
    tbtest::TempDir dir;
    const wxString first = dir.File(wxT("first.tmb"));
    const wxString second = dir.File(wxT("second.tmb"));
    OwningPool a;
    FillShow(a.pool);
    tbShowContext ca;
    ca.m_Pool = &a.pool;
    wxString error;
    ASSERT_TRUE(tbShowFileWriter::Save(first, ca, false, error)) << error;

    const std::string check = "xmllint --noout --encode UTF-8 '" + first.utf8_string() + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << "xmllint refused " << first.utf8_string();

    tbShowReadResult read = tbShowFileReader::Read(first);
    ASSERT_TRUE(read.Ok()) << read.m_Reason;
    OwningPool b;
    tbShowContext cb;
    cb.m_Pool = &b.pool;
    tbShowFileReader::Load(read.m_Document->GetRoot(), cb);
    ASSERT_EQ(b.pool.GetCount(), a.pool.GetCount());
    ASSERT_TRUE(tbShowFileWriter::Save(second, cb, false, error)) << error;
    EXPECT_EQ(tbtest::ReadFile(first), tbtest::ReadFile(second));
    EXPECT_NE(tbtest::ReadFile(first).find("Bühne ☀"), std::string::npos);  // UTF-8 as it stands
}

namespace
{
// What the toolkit itself writes to a file from the document.
std::string ToolkitBytes(const wxXmlDocument& document)
{
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("toolkit.xml"));
    EXPECT_TRUE(document.Save(path, 2));
    return tbtest::ReadFile(path);
}
}  // namespace

TEST(ShowFileWriter, BytesAreTheToolkitsOwnAndACutDocumentIsRefused)
{
    tbtest::DefaultFixtureLibrary library;
    OwningPool shown;
    FillShow(shown.pool);
    tbShowContext context;
    context.m_Pool = &shown.pool;
    // Many elements and long texts: the writer's buffer grows many times.
    auto big = std::make_unique<wxXmlDocument>();
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tembra"));
    big->SetRoot(root);
    for (int i = 0; i < 20000; ++i)
    {
        wxXmlNode* n = new wxXmlNode(root, wxXML_ELEMENT_NODE, wxT("Fixture"));
        n->AddAttribute(wxT("Name"), wxString::Format(wxString::FromUTF8("B\xC3\xBChne \xE2\x98\x80 <%d> & \"q\""), i));
    }
    new wxXmlNode(root, wxXML_TEXT_NODE, wxString(), wxString(wxT('x'), 300000) + wxString::FromUTF8("\xE2\x82\xAC"));
    struct Case
    {
        const char* what;
        std::unique_ptr<wxXmlDocument> document;
    } cases[] = {
        {"a show", tbShowFileWriter::Build(context, false)},
        {"a read-only show", tbShowFileWriter::Build(context, true)},
        {"a large document", std::move(big)},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes;
        EXPECT_TRUE(tbShowFileWriter::ToBytes(*c.document, bytes));
        EXPECT_EQ(bytes, ToolkitBytes(*c.document));
        EXPECT_EQ(tbShowFileWriter::ToBytes(*c.document), bytes);
    }

    // A document the toolkit cannot write whole is refused, not cut short.
    wxXmlDocument empty;
    std::string bytes;
    EXPECT_FALSE(tbShowFileWriter::ToBytes(empty, bytes));
    wxXmlDocument bad;
    wxXmlNode* badRoot = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Tembra"));
    bad.SetRoot(badRoot);
    new wxXmlNode(badRoot, wxXML_ELEMENT_NODE, wxT("Universes"));
    wxXmlNode* text = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Name"));
    badRoot->AddChild(text);
    new wxXmlNode(text, wxXML_TEXT_NODE, wxString(), wxString(wxT("a")) + wxUniChar(0xD800) + wxT("b"));
    EXPECT_FALSE(tbShowFileWriter::ToBytes(bad, bytes)) << bytes;
    // Made writable, the same document is written whole.
    tbShowFileWriter::MakeWritable(bad.GetRoot());
    ASSERT_TRUE(tbShowFileWriter::ToBytes(bad, bytes));
    EXPECT_NE(bytes.find("<Name>ab</Name>"), std::string::npos) << bytes;
}

TEST(ShowFile, TheBytesOfASaveDependOnNoLocale)
{
    tbtest::DefaultFixtureLibrary library;
    tbtest::TempDir dir;
    // Every kind that writes a number with a fraction or a sign: positions,
    // sizes, turns, colours with alpha, and the numbers of the show's kinds.
    auto fill = [](pqPool& pool) {
        FillShow(pool);
        float at = -12.25f;
        for (pqObjectWithProperties* o : pool.GetList())
            if (auto* c = dynamic_cast<pqCanvasObjectWithProperties*>(o))
            {
                c->m_Position.SetValue(0, at);
                c->m_Position.SetValue(1, 1000.5f - at);
                at += 3.125f;
            }
        auto* line = new pqDrawObjectLine();
        line->m_LineLength.SetValue(2.75f);
        line->m_Rotation.SetValue(-33.5f);
        line->m_Position.SetValue(0, 0.5f);
        pool.Add(line);
        auto* rect = new pqDrawObjectRectangle();
        rect->m_RectWidth.SetValue(1.125f);
        rect->m_RectLength.SetValue(1234.0625f);
        rect->m_Rotation.SetValue(0.001f);
        rect->m_FillColor.SetColour(wxColour(1, 2, 3, 4));
        pool.Add(rect);
        auto* text = new pqDrawObjectText();
        text->m_TextSize.SetValue(0, 17.5f);
        text->m_TextSize.SetValue(1, 4.75f);
        text->m_Rotation.SetValue(-90);
        pool.Add(text);
        pool.Add(new pqDrawObjectCircel());
    };
    auto save = [&](pqPool& pool, const wxString& name) {
        tbShowContext context;
        context.m_Pool = &pool;
        wxString error;
        EXPECT_TRUE(tbShowFileWriter::Save(dir.File(name), context, false, error)) << error;
        return tbtest::ReadFile(dir.File(name));
    };
    auto reopen = [&](const wxString& name, OwningPool& into) {
        tbShowReadResult read = tbShowFileReader::Read(dir.File(name));
        ASSERT_TRUE(read.Ok()) << read.m_Reason;
        tbShowContext context;
        context.m_Pool = &into.pool;
        tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    };
    OwningPool plain;
    fill(plain.pool);
    const std::string reference = save(plain.pool, wxT("plain.tmb"));
    ASSERT_NE(reference.find("=\"2.750000\""), std::string::npos) << "the line's length";
    ASSERT_NE(reference.find("x=\"0.25\""), std::string::npos) << "a position";

    struct Case
    {
        const char* what;
        bool commaSaves;
        bool commaReads;
    } cases[] = {
        {"saved under a decimal comma, read under C", true, false},
        {"saved under C, read under a decimal comma", false, true},
        {"both under a decimal comma", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<tbtest::DecimalCommaLocale> comma;
        if (c.commaSaves)
        {
            comma.reset(new tbtest::DecimalCommaLocale());
            ASSERT_TRUE(comma->Ok()) << "no locale with a decimal comma could be built (the locales package)";
            ASSERT_EQ(wxString::Format(wxT("%.2f"), 1.5), wxT("1,50"));
        }
        OwningPool first;
        fill(first.pool);
        EXPECT_EQ(save(first.pool, wxT("first.tmb")), reference);
        comma.reset(c.commaReads ? new tbtest::DecimalCommaLocale() : nullptr);
        OwningPool back;
        reopen(wxT("first.tmb"), back);
        EXPECT_EQ(save(back.pool, wxT("second.tmb")), reference);
    }
}

TEST(ShowFileReader, RefusesWhatIsNotAVersion4Show)
{
    tbtest::TempDir dir;
    const std::string good = ShowText("<Universes/><Fixtures/>");
    const struct
    {
        const char* name;
        const char* content;  // null: nothing at the path
        tbShowReadError error;
    } cases[] = {
        {"missing.tmb", nullptr, tbShowReadError::Missing},
        {"empty.tmb", "", tbShowReadError::Empty},
        {"bad.tmb", "<Tembra version=\"4.0\"><Universes></Tembra>", tbShowReadError::NotXml},
        {"text.tmb", "just some text", tbShowReadError::NotXml},
        {"root.tmb", "<Pirova version=\"4.0\"/>", tbShowReadError::WrongRoot},
        {"case.tmb", "<tembra version=\"4.0\"/>", tbShowReadError::WrongRoot},
        {"v4.tmb", "<Tembra version=\"4\"/>", tbShowReadError::WrongVersion},
        {"v400.tmb", "<Tembra version=\"4.00\"/>", tbShowReadError::WrongVersion},
        {"vblank.tmb", "<Tembra version=\"4.0 \"/>", tbShowReadError::WrongVersion},
        {"vnone.tmb", "<Tembra/>", tbShowReadError::WrongVersion},
    };
    for (const auto& c : cases)
    {
        const wxString path = dir.File(wxString::FromUTF8(c.name));
        if (c.content)
            tbtest::WriteFile(path, c.content);
        tbShowReadResult r = tbShowFileReader::Read(path);
        EXPECT_EQ(r.m_Error, c.error) << c.name;
        EXPECT_FALSE(r.m_Reason.empty()) << c.name;
        EXPECT_EQ(r.m_Document, nullptr) << c.name;
    }
    // A folder, a FIFO (which would hold the open until a writer came), a
    // show past the size bound, and a show cut short anywhere before its end.
    EXPECT_EQ(tbShowFileReader::Read(dir.Path()).m_Error, tbShowReadError::Folder);
    const wxString fifo = dir.File(wxT("fifo.tmb"));
    ASSERT_EQ(mkfifo(fifo.utf8_str(), 0600), 0);
    EXPECT_EQ(tbShowFileReader::Read(fifo).m_Error, tbShowReadError::Unreadable);
    const wxString big = dir.File(wxT("big.tmb"));
    tbtest::WriteFile(big, good);
    const size_t bound = tbShowFileReader::ms_MaxFileSize;
    tbShowFileReader::ms_MaxFileSize = good.size() - 1;
    const tbShowReadResult tooLarge = tbShowFileReader::Read(big);
    tbShowFileReader::ms_MaxFileSize = good.size();
    const tbShowReadResult atTheBound = tbShowFileReader::Read(big);
    tbShowFileReader::ms_MaxFileSize = bound;
    EXPECT_EQ(tooLarge.m_Error, tbShowReadError::Unreadable);
    EXPECT_NE(tooLarge.m_Reason.Find(wxT("larger than")), wxNOT_FOUND) << tooLarge.m_Reason;
    EXPECT_TRUE(atTheBound.Ok()) << atTheBound.m_Reason;
    for (size_t cut : {good.size() / 3, good.size() / 2, good.size() - 3})
        EXPECT_EQ(tbShowFileReader::Parse(good.substr(0, cut)).m_Error, tbShowReadError::NotXml) << cut;
    EXPECT_TRUE(tbShowFileReader::Parse(good).Ok());
}

TEST(ShowFileReader, ReadOnlyOnlyForYes)
{
    const struct
    {
        const char* attributes;
        bool readOnly;
    } cases[] = {
        {"version=\"4.0\" read-only=\"yes\"", true},
        {"version=\"4.0\" read-only=\"no\"", false},
        {"version=\"4.0\" read-only=\"YES\"", false},
        {"version=\"4.0\"", false},
    };
    for (const auto& c : cases)
    {
        tbShowReadResult r = tbShowFileReader::Parse(ShowText("", c.attributes));
        ASSERT_TRUE(r.Ok()) << c.attributes;
        EXPECT_EQ(r.m_ReadOnly, c.readOnly) << c.attributes;
    }
}

TEST(ShowFileReader, SectionsInDocumentOrderInsideOneBulkChange)
{
    tbtest::DefaultFixtureLibrary library;  // the fixtures come back bound
    // Fixtures before universes, an unknown section, a repeated one.
    const std::string text = ShowText(
        "<Fixtures><Fixture><Generic Name=\"F1\"/></Fixture></Fixtures>"
        "<Unknown><Universe><Generic Name=\"never\"/></Universe></Unknown>"
        "<Universes><Universe><Generic Name=\"U1\" ID=\"1\" Universe_Type=\"1\"/></Universe></Universes>"
        "<DrawObjects/>"
        "<CurrentLayout><Layout Name=\"Current\"/></CurrentLayout>"
        "<Fixtures><Fixture><Generic Name=\"F2\"/></Fixture></Fixtures>");
    tbShowReadResult r = tbShowFileReader::Parse(text);
    ASSERT_TRUE(r.Ok());

    OwningPool p;
    PoolRecorder recorder(&p.pool);
    std::vector<std::pair<int, wxString>> progress;
    std::vector<wxString> applied;
    tbShowContext context;
    context.m_Pool = &p.pool;
    context.m_Progress = [&](int v, const wxString& t) { progress.emplace_back(v, t); };
    context.m_ApplyCurrentLayout = [&](wxXmlNode* s) { applied.push_back(s->GetChildren()->GetAttribute(wxT("Name"))); };
    tbShowFileReader::Load(r.m_Document->GetRoot(), context);

    std::vector<wxString> names;
    for (pqObjectWithProperties* o : p.pool.GetList())
        names.push_back(o->GetValueText(wxT("GenericName")));
    EXPECT_EQ(names, (std::vector<wxString>{wxT("F1"), wxT("U1"), wxT("F2")}));
    EXPECT_TRUE(dynamic_cast<tbFixture*>(p.pool.GetList()[0]));
    EXPECT_TRUE(dynamic_cast<tbUniverse*>(p.pool.GetList()[1]));
    EXPECT_EQ(progress, (std::vector<std::pair<int, wxString>>{
                            {30, wxT("Loading Fixtures")}, {10, wxT("Loading Universes")}, {90, wxT("Loading Current Layout")}, {30, wxT("Loading Fixtures")}}));
    EXPECT_EQ(applied, std::vector<wxString>{wxT("Current")});
    // The objects came in without a notification of their own.
    EXPECT_EQ(recorder.m_Codes, (std::vector<int>{pqPOOL_BEGIN_UPDATE, pqPOOL_END_UPDATE}));
}

namespace
{
// The show's pool as the program's global while it lives, as the web remote
// and the loaders find it.
struct GlobalPool
{
    GlobalPool() : m_Old(g_Pool) { g_Pool = &pool; }
    ~GlobalPool()
    {
        pool.Clear(false, true);
        g_Pool = m_Old;
    }
    pqPool pool;
    pqPool* m_Old;
};

std::string SaveBytes(pqPool& pool)
{
    tbShowContext context;
    context.m_Pool = &pool;
    return tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
}

void LoadText(const std::string& text, pqPool& pool)
{
    tbShowReadResult r = tbShowFileReader::Parse(text);
    ASSERT_TRUE(r.Ok()) << text;
    tbShowContext context;
    context.m_Pool = &pool;
    tbShowFileReader::Load(r.m_Document->GetRoot(), context);
}
}  // namespace

// Two elements that give no ID (the least that makes an object of the kind)
// load as two objects; where the ID is unique the second moves on, so the
// first save already holds what an open of it gives and every save after it
// is the same.
TEST(ShowFile, TwoElementsWithoutAnIdLoadWithDistinctUniqueIdsAndSaveTheSameEachTime)
{
    tbtest::DefaultFixtureLibrary library;
    const struct
    {
        const char* section;
        const char* element;  // written twice
        const char* id;       // lookup name of the ID
        size_t loaded;
        bool unique;
    } cases[] = {
        {"Tools", "<Tool/>", "GenericToolID", 2, true},
        {"VLANs", "<VLAN/>", "GenericVLAN", 2, true},
        {"Groups", "<Group/>", "GenericGroupID", 2, true},
        {"Scenes", "<Scene/>", "GenericScneneID", 2, true},
        // IDs that may repeat: both keep theirs.
        {"Fixtures", "<Fixture><Generic/></Fixture>", "GenericID", 2, false},
        {"Universes", "<Universe><Generic Universe_Type=\"1\"/></Universe>", "GenericUniverseID", 2, false},
        {"NetworkItems", "<NetworkItem/>", "GenericID", 2, false},
        // Too little to make an object of these kinds at all.
        {"Fixtures", "<Fixture/>", "GenericID", 0, false},
        {"Universes", "<Universe/>", "GenericUniverseID", 0, false},
        {"DrawObjects", "<DrawObject/>", "GenericType", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + " " + c.element);
        const std::string section = c.section;
        GlobalPool first;
        LoadText(ShowText("<" + section + ">" + c.element + c.element + "</" + section + ">"), first.pool);
        ASSERT_EQ(first.pool.GetCount(), c.loaded);
        if (c.loaded == 2)
        {
            const wxString a = first.pool.GetList()[0]->GetValueText(wxString::FromUTF8(c.id));
            const wxString b = first.pool.GetList()[1]->GetValueText(wxString::FromUTF8(c.id));
            ASSERT_FALSE(a.empty());
            if (c.unique)
                EXPECT_NE(a, b);
            else
                EXPECT_EQ(a, b);
        }
        const std::string saved = SaveBytes(first.pool);
        GlobalPool second;
        LoadText(saved, second.pool);
        ASSERT_EQ(second.pool.GetCount(), c.loaded);
        EXPECT_EQ(SaveBytes(second.pool), saved);
    }
}

// An object whose "Generic" element lacks its kind text, or carries another,
// loads as its kind and is saved again: the save picks a section's objects
// by that text.
TEST(ShowFile, ObjectsReadWithoutTheirKindTextAreSavedAgain)
{
    const struct
    {
        const char* section;
        const char* element;  // "%s" stands for the kind text's attribute
    } cases[] = {
        {"Tools", "<Tool><Generic ToolID=\"3\" Name=\"Blackout\"%s/></Tool>"},
        {"VLANs", "<VLAN><Generic VLAN=\"7\" Name=\"Stage\"%s/></VLAN>"},
        {"DrawObjects", "<DrawObject><Generic Type=\"Rectangle\" Name=\"Truss\"%s/></DrawObject>"},
        {"DrawObjects", "<DrawObject><Generic Type=\"Text\" Name=\"Label\"%s/></DrawObject>"},
        {"Layouts", "<Layout><Generic Name=\"Focus\"%s/><Perspective Info=\"None..\"/></Layout>"},
    };
    for (const auto& c : cases)
        for (const char* kind : {"", " Description=\"\"", " Description=\"Other\""})
        {
            const std::string element = wxString::Format(wxString::FromUTF8(c.element), wxString::FromUTF8(kind)).utf8_string();
            SCOPED_TRACE(element);
            const std::string section = c.section;
            GlobalPool first;
            tbShowContext context;
            context.m_Pool = &first.pool;
            context.m_LoadLayouts = [](wxXmlNode* s) { tbLayout::LoadLayouts(s, nullptr); };
            tbShowReadResult r = tbShowFileReader::Parse(ShowText("<" + section + ">" + element + "</" + section + ">"));
            ASSERT_TRUE(r.Ok());
            tbShowFileReader::Load(r.m_Document->GetRoot(), context);
            ASSERT_EQ(first.pool.GetCount(), 1u);
            const std::string saved = SaveBytes(first.pool);
            std::unique_ptr<wxXmlDocument> doc = tbShowFileReader::Parse(saved).m_Document;
            ASSERT_TRUE(doc);
            wxXmlNode* written = Section(doc->GetRoot(), wxString::FromUTF8(c.section));
            ASSERT_NE(written, nullptr);
            EXPECT_EQ(ChildNames(written).size(), 1u) << saved;

            GlobalPool second;
            tbShowContext again;
            again.m_Pool = &second.pool;
            again.m_LoadLayouts = context.m_LoadLayouts;
            tbShowReadResult back = tbShowFileReader::Parse(saved);
            tbShowFileReader::Load(back.m_Document->GetRoot(), again);
            EXPECT_EQ(second.pool.GetCount(), 1u);
            EXPECT_EQ(SaveBytes(second.pool), saved);
        }
}

namespace
{
// One grid edit of a number, recorded as the property grid records it.
void EditNumber(pqUndoController& undo, pqUIntProperty& number, std::uint32_t value)
{
    undo.BeginUndoStep();
    undo.AddUndoState(&number, number.CreateUndoState());
    number.SetValue(value);
}

std::vector<wxString> Numbers(pqPool& pool, const wxString& description, const wxString& name)
{
    std::vector<wxString> numbers;
    for (pqObjectWithProperties* o : pool.GetList())
        if (o->GetValueText(wxT("GenericDescription")) == description)
            numbers.push_back(o->GetValueText(name));
    return numbers;
}
}  // namespace

// Undo and redo never leave two scenes or two groups with one number, so the
// show reopens with the numbers it had and saves the same bytes again.
TEST(ShowFile, NumbersAfterUndoAndRedoReopenAsTheyWere)
{
    pqUndoController undo;
    GlobalPool show;
    auto* one = new tbScene(wxT("one"));
    one->SetUndoController(&undo);
    show.pool.Add(one);
    auto* two = new tbScene(wxT("two"));
    two->SetUndoController(&undo);
    two->m_Id.SetValue(2);
    show.pool.Add(two);
    ASSERT_EQ(one->GetId(), 1u);
    ASSERT_EQ(two->GetId(), 2u);
    // A redo after a new edit has nothing left to put back.
    EditNumber(undo, one->m_Id, 5);
    undo.Undo();
    EditNumber(undo, two->m_Id, 5);
    undo.Redo();
    EXPECT_EQ(one->GetId(), 1u);
    EXPECT_EQ(two->GetId(), 5u);

    std::vector<tbGroup*> groups;
    for (int i = 0; i < 4; ++i)
    {
        groups.push_back(new tbGroup(wxString::Format(wxT("G%d"), i + 1), wxArrayInt()));
        groups.back()->SetUndoController(&undo);
        groups.back()->m_Id.SetValue(1);
        show.pool.Add(groups.back());
    }
    ASSERT_EQ(groups[3]->GetId(), 4u);
    EditNumber(undo, groups[0]->m_Id, 5);
    undo.Undo();
    // A group made between undo and redo takes the lowest free number, 5.
    auto* made = new tbGroup(wxT("made"), wxArrayInt());
    made->m_Id.SetValue(1);
    show.pool.Add(made);
    ASSERT_EQ(made->GetId(), 5u);
    undo.Redo();
    EXPECT_EQ(groups[0]->GetId(), 6u);
    EXPECT_EQ(made->GetId(), 5u);

    const std::vector<wxString> scenes = Numbers(show.pool, wxT("Scene"), wxT("GenericScneneID"));
    const std::vector<wxString> groupIds = Numbers(show.pool, wxT("Group"), wxT("GenericGroupID"));
    EXPECT_EQ(scenes, (std::vector<wxString>{wxT("1"), wxT("5")}));
    EXPECT_EQ(groupIds, (std::vector<wxString>{wxT("6"), wxT("2"), wxT("3"), wxT("4"), wxT("5")}));
    const std::string saved = SaveBytes(show.pool);
    GlobalPool reopened;
    LoadText(saved, reopened.pool);
    EXPECT_EQ(Numbers(reopened.pool, wxT("Scene"), wxT("GenericScneneID")), scenes);
    EXPECT_EQ(Numbers(reopened.pool, wxT("Group"), wxT("GenericGroupID")),
              (std::vector<wxString>{wxT("2"), wxT("3"), wxT("4"), wxT("5"), wxT("6")}));  // the file sorts groups
    EXPECT_EQ(SaveBytes(reopened.pool), saved);
    undo.Clear();
}

TEST(ShowFile, TheWebRemoteReachesEachOfTwoToolsWithoutANumber)
{
    GlobalPool show;
    LoadText(ShowText("<Tools><Tool/><Tool/></Tools>"), show.pool);
    ASSERT_EQ(show.pool.GetCount(), 2u);
    auto* first = dynamic_cast<tbToolObject*>(show.pool.GetList()[0]);
    auto* second = dynamic_cast<tbToolObject*>(show.pool.GetList()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(tbWebServerController::FindTool(1), first);
    EXPECT_EQ(tbWebServerController::FindTool(2), second);
}

namespace
{
// Files of a folder, so a failed write can be seen to leave no temporary file.
std::vector<wxString> FolderEntries(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    std::vector<wxString> list(files.begin(), files.end());
    std::sort(list.begin(), list.end());
    return list;
}

constexpr uid_t kNobody = 65534;

// Root of the system, who may give files to other users (as CI runs). A
// developer's run is root only inside a user namespace that maps nobody
// else: there the user's files are root's, and nobody is no user at all.
bool IsSystemRoot()
{
    if (geteuid() != 0)
        return false;
    unsigned long inside = 1, outside = 1, count = 0;
    FILE* map = std::fopen("/proc/self/uid_map", "r");
    const bool read = map && std::fscanf(map, "%lu %lu %lu", &inside, &outside, &count) == 3;
    if (map)
        std::fclose(map);
    return read && inside == 0 && outside == 0 && count == 4294967295UL;
}

// Runs the call with the rights of an unprivileged user. As root it runs on
// a thread of its own that becomes nobody (the system's root) or, as root of
// a user namespace, keeps its user and gives up its capabilities: the raw
// system calls change the calling thread only, and they go with the thread.
bool AsUnprivileged(const std::function<bool()>& call)
{
    if (geteuid() != 0)
        return call();
    bool result = false;
    std::thread([&] {
        if (IsSystemRoot())
        {
            if (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setresgid, kNobody, kNobody, kNobody) != 0 ||
                syscall(SYS_setresuid, kNobody, kNobody, kNobody) != 0)
            {
                ADD_FAILURE() << "could not become nobody: " << strerror(errno);
                return;
            }
        }
        else
        {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
            if (syscall(SYS_capset, &header, none) != 0)
            {
                ADD_FAILURE() << "could not give up the capabilities: " << strerror(errno);
                return;
            }
        }
        result = call();
    }).join();
    return result;
}
}  // namespace

TEST(AtomicFile, FailedWritesLeaveTheOldFileByteForByte)
{
    tbtest::TempDir dir;
    const wxString show = dir.File(wxT("show.tmb"));
    const std::string old = ShowText("<Universes/>");
    tbtest::WriteFile(show, old);
    chmod(show.utf8_str(), 0640);
    const std::vector<wxString> before = FolderEntries(dir.Path());
    const std::string big(1 << 20, 'x');
    wxString error;

    // A full disk: the file-size limit stands in for it.
    EXPECT_FALSE(tbtest::WithFileSizeLimit(4096, [&] { return tbAtomicFile::Write(show, big, error); }));
    EXPECT_NE(error.Find(wxT("write")), wxNOT_FOUND) << error;
    EXPECT_EQ(tbtest::ReadFile(show), old);
    EXPECT_EQ(FolderEntries(dir.Path()), before);

    // A folder that is not there, and a "folder" that is a file.
    EXPECT_FALSE(tbAtomicFile::Write(dir.File(wxT("gone/show.tmb")), big, error));
    EXPECT_FALSE(tbAtomicFile::Write(show + wxT("/inner.tmb"), big, error));
    // The target is a folder.
    EXPECT_FALSE(tbAtomicFile::Write(dir.Path(), big, error));
    // A folder that may not be written (root may write anyway).
    if (geteuid() != 0)
    {
        chmod(dir.Path().utf8_str(), 0555);
        EXPECT_FALSE(tbAtomicFile::Write(show, big, error));
        chmod(dir.Path().utf8_str(), 0755);
    }
    EXPECT_EQ(tbtest::ReadFile(show), old);
    EXPECT_EQ(FolderEntries(dir.Path()), before);

    // A good write replaces the content and keeps the file's permissions.
    ASSERT_TRUE(tbAtomicFile::Write(show, big, error)) << error;
    EXPECT_EQ(tbtest::ReadFile(show), big);
    struct stat st{};
    stat(show.utf8_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(dir.Path()), before);
}

TEST(AtomicFile, ANameOfTheLongestLengthIsSavedWholeOrNotAtAll)
{
    // 255 bytes, the most a file system takes: the temporary file beside it
    // must not need a longer name.
    tbtest::TempDir dir;
    const wxString name = wxString(251, 'n') + wxT(".tmb");
    ASSERT_EQ(name.utf8_string().size(), 255u);
    const wxString show = dir.File(name);
    const std::string old = ShowText("<Universes/>"), fresh = ShowText("<Fixtures/>");
    wxString error;

    ASSERT_TRUE(tbAtomicFile::Write(show, old, error)) << error;  // made new
    EXPECT_EQ(tbtest::ReadFile(show), old);
    ASSERT_TRUE(tbAtomicFile::Write(show, fresh, error)) << error;  // replaced
    EXPECT_EQ(tbtest::ReadFile(show), fresh);
    const std::vector<wxString> before = FolderEntries(dir.Path());
    EXPECT_EQ(before, std::vector<wxString>{show});

    // A save that fails on the way (the file-size limit stands in for a full
    // disk) leaves the file whole and no temporary file.
    EXPECT_FALSE(tbtest::WithFileSizeLimit(4096, [&] { return tbAtomicFile::Write(show, std::string(1 << 20, 'x'), error); }));
    EXPECT_NE(error.Find(wxT("write")), wxNOT_FOUND) << error;
    EXPECT_EQ(tbtest::ReadFile(show), fresh);
    EXPECT_EQ(FolderEntries(dir.Path()), before);

    // One byte more is the file system's refusal, not the temporary file's.
    EXPECT_FALSE(tbAtomicFile::Write(dir.File(name + wxT("x")), fresh, error));
    EXPECT_EQ(FolderEntries(dir.Path()), before);
}

TEST(AtomicFile, FullAndReadOnlyFileSystemsLeaveTheOldFile)
{
    // Real file systems: a tiny tmpfs that fills up, and one mounted
    // read-only (which stops root too), in a mount namespace of this process.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        TEMBRA_SKIP_ENV() << "needs a private mount namespace";
    tbtest::TempDir dir;
    const std::string root(dir.Path().utf8_string());
    ASSERT_EQ(mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k"), 0);
    const wxString show = dir.File(wxT("show.tmb"));
    const std::string old = ShowText("<Fixtures/>");
    tbtest::WriteFile(show, old);
    const std::vector<wxString> before = FolderEntries(dir.Path());
    wxString error;

    EXPECT_FALSE(tbAtomicFile::Write(show, std::string(256 * 1024, 'x'), error));  // the disk is full
    EXPECT_NE(error.Find(wxT("write")), wxNOT_FOUND) << error;
    EXPECT_EQ(tbtest::ReadFile(show), old);
    EXPECT_EQ(FolderEntries(dir.Path()), before);

    ASSERT_EQ(mount(nullptr, root.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_FALSE(tbAtomicFile::Write(show, "<Tembra version=\"4.0\"/>", error));  // read-only
    EXPECT_EQ(tbtest::ReadFile(show), old);
    EXPECT_EQ(FolderEntries(dir.Path()), before);
    umount2(root.c_str(), MNT_DETACH);
}

TEST(AtomicFile, LinksAndWriteProtectionKeepTheirRules)
{
    tbtest::TempDir dir;
    wxFileName::Mkdir(dir.File(wxT("real")), 0755);
    const wxString real = dir.File(wxT("real/show.tmb"));
    const std::string old = ShowText("<Universes/>"), fresh = ShowText("<Fixtures/>");
    wxString error;

    // A symbolic link (relative, into another folder) stays a link and its
    // target gets the new show.
    tbtest::WriteFile(real, old);
    const wxString viaLink = dir.File(wxT("link.tmb"));
    ASSERT_EQ(symlink("real/show.tmb", viaLink.utf8_str()), 0);
    ASSERT_TRUE(tbAtomicFile::Write(viaLink, fresh, error)) << error;
    struct stat st{};
    ASSERT_EQ(lstat(viaLink.utf8_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a regular file";
    EXPECT_EQ(tbtest::ReadFile(real), fresh) << "the linked file keeps the old show";
    EXPECT_EQ(FolderEntries(dir.File(wxT("real"))), std::vector<wxString>{real}) << "a temporary file was left";

    // A link whose target does not exist yet makes that target.
    const wxString dangling = dir.File(wxT("dangling.tmb"));
    ASSERT_EQ(symlink("real/new.tmb", dangling.utf8_str()), 0);
    ASSERT_TRUE(tbAtomicFile::Write(dangling, fresh, error)) << error;
    ASSERT_EQ(lstat(dangling.utf8_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("real/new.tmb"))), fresh);

    // A hard-linked show: the name saved to gets the new show whole (the
    // replacement is atomic); the other name keeps the old one.
    const wxString a = dir.File(wxT("a.tmb")), b = dir.File(wxT("b.tmb"));
    tbtest::WriteFile(a, old);
    ASSERT_EQ(::link(a.utf8_str(), b.utf8_str()), 0);
    ASSERT_TRUE(tbAtomicFile::Write(a, fresh, error)) << error;
    EXPECT_EQ(tbtest::ReadFile(a), fresh);
    EXPECT_EQ(tbtest::ReadFile(b), old);

    // A write-protected show is refused with the reason, also for root, and
    // also through a link.
    tbtest::WriteFile(real, old);
    chmod(real.utf8_str(), 0444);
    for (const wxString& path : {real, viaLink})
    {
        error.clear();
        EXPECT_FALSE(tbAtomicFile::Write(path, fresh, error)) << path;
        EXPECT_NE(error.Find(wxT("Permission denied")), wxNOT_FOUND) << error;
        EXPECT_EQ(tbtest::ReadFile(real), old);
    }
    chmod(real.utf8_str(), 0644);

    // A new file gets the mode the umask gives.
    const mode_t mask = umask(027);
    const wxString made = dir.File(wxT("made.tmb"));
    ASSERT_TRUE(tbAtomicFile::Write(made, fresh, error)) << error;
    umask(mask);
    ASSERT_EQ(stat(made.utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A folder that may be written but not read takes a new show and a
// replacement: mode 0333 owned by the saver, and 0733 owned by someone else.
TEST(AtomicFile, AFolderThatMayBeWrittenButNotReadTakesSaves)
{
    tbtest::TempDir dir;
    chmod(dir.Path().utf8_str(), 0711);  // nobody passes through
    const bool root = IsSystemRoot();
    struct Case
    {
        const char* what;
        mode_t mode;
        bool ownedBySaver;
    } cases[] = {{"0333, the saver's", 0333, true}, {"0733, another user's", 0733, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.ownedBySaver && !root)
            continue;  // only root can make a folder for another user here
        const wxString folder = dir.File(wxString::FromUTF8(c.mode == 0333 ? "own" : "other"));
        ASSERT_TRUE(wxFileName::Mkdir(folder, 0755));
        if (root && c.ownedBySaver)
            ASSERT_EQ(chown(folder.utf8_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(folder.utf8_str(), c.mode), 0);
        const wxString show = folder + wxT("/show.tmb");
        const std::string old = ShowText("<Universes/>"), fresh = ShowText("<Fixtures/>");
        wxString error;
        EXPECT_TRUE(AsUnprivileged([&] { return tbAtomicFile::Write(show, old, error); })) << error;  // made new
        EXPECT_TRUE(AsUnprivileged([&] { return tbAtomicFile::Write(show, fresh, error); })) << error;  // replaced
        chmod(folder.utf8_str(), 0755);
        EXPECT_EQ(tbtest::ReadFile(show), fresh);
        EXPECT_EQ(FolderEntries(folder), std::vector<wxString>{show}) << "a temporary file was left";
    }
}

// The temporary file never lets more users read the new content than could
// read the old: it has the old file's mode from its creation on, and the
// replacement keeps the owner and group where the saver may give them.
TEST(AtomicFile, TheTemporaryFileHasTheFinalModeFromItsCreation)
{
    tbtest::TempDir dir;
    const mode_t mask = umask(022);
    std::vector<mode_t> created;
    // Reset however the body ends: the hook writes into its locals.
    struct HookBack
    {
        ~HookBack() { tbAtomicFile::ms_CreatedHook = nullptr; }
    } hookBack;
    tbAtomicFile::ms_CreatedHook = [&](int fd) {
        struct stat st{};
        fstat(fd, &st);
        created.push_back(st.st_mode & 07777);
    };
    struct Case
    {
        mode_t old;     // 0: no file yet
        mode_t atMost;  // the mode at creation
    } cases[] = {{0600, 0600}, {0640, 0640}, {0444 | 0200, 0644}, {0, 0644}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.old);
        const wxString show = dir.File(wxT("show.tmb"));
        wxRemoveFile(show);
        if (c.old)
        {
            tbtest::WriteFile(show, "old");
            chmod(show.utf8_str(), c.old);
        }
        created.clear();
        wxString error;
        ASSERT_TRUE(tbAtomicFile::Write(show, "new", error)) << error;
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0], c.atMost);
        struct stat st{};
        ASSERT_EQ(stat(show.utf8_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.old ? c.old : 0644u);
    }
    tbAtomicFile::ms_CreatedHook = nullptr;
    umask(mask);

    // Root saving another user's show gives the new one back to that user.
    if (IsSystemRoot())
    {
        const wxString show = dir.File(wxT("theirs.tmb"));
        tbtest::WriteFile(show, "old");
        ASSERT_EQ(chown(show.utf8_str(), kNobody, kNobody), 0);
        chmod(show.utf8_str(), 0600);
        wxString error;
        ASSERT_TRUE(tbAtomicFile::Write(show, "new", error)) << error;
        struct stat st{};
        ASSERT_EQ(stat(show.utf8_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, (gid_t)kNobody);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(tbtest::ReadFile(show), "new");
    }
}
