// Every reader of an XML file from outside refuses a file nested deeper than
// the bound, closed or cut short, without a crash and without adding
// anything; a file just inside the bound still loads.
#include "Library/Object/Pool.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/MainFrame/Layout.h"
#include "common/NetworkItems/NodeGenerations.h"
#include "common/OutsideXml.h"
#include "common/RDM/ManufacturerPidLoader.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/ShowFile/ShowFile.h"
#include "common/ShowFile/ShowImport.h"
#include "common/Softpatch/SoftpatchTemplate.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// `base` with a chain of `levels` elements right after its root's start
// tag, so the deepest element stands at 1 + levels; a cut chain is never
// closed and the file ends with it.
std::string Nest(const std::string& base, int levels, bool cut)
{
    size_t root = base.find('<');
    while (root != std::string::npos && (base.compare(root, 2, "<?") == 0 || base.compare(root, 2, "<!") == 0))
        root = base.find('<', root + 1);
    const size_t at = base.find('>', root) + 1;
    std::string text = base.substr(0, at);
    text.reserve(text.size() + size_t(levels) * 7 + base.size());
    for (int i = 0; i < levels; ++i)
        text += "<x>";
    if (cut)
        return text;
    for (int i = 0; i < levels; ++i)
        text += "</x>";
    return text + base.substr(at);
}

struct OwningPool
{
    pqPool pool;
    ~OwningPool() { pool.Clear(false, true); }
};

// An Art-Net universe of this number in the pool.
tbUniverse* AddUniverse(pqPool& pool, int id)
{
    auto* u = new tbUniverse();
    u->m_UniverseType.SetValue(1);
    u->m_Id.SetValue(id);
    pool.Add(u);
    return u;
}

std::string ShowWithOneUniverse()
{
    OwningPool show;
    AddUniverse(show.pool, 7);
    tbShowContext context;
    context.m_Pool = &show.pool;
    std::unique_ptr<wxXmlDocument> document = tbShowFileWriter::Build(context, false);
    return tbShowFileWriter::ToBytes(*document);
}

struct Reader
{
    const char* name;
    std::function<std::string()> base;  // a file the reader loads
    // Reads the file; true when it was taken.
    std::function<bool(const wxString& path)> read;
};
}  // namespace

TEST(DeepXml, EveryReaderRefusesPastTheBoundAndLoadsJustInside)
{
    tbtest::TempDir dir;
    const std::vector<Reader> readers = {
        {"show open", ShowWithOneUniverse, [](const wxString& path) { return tbShowFileReader::Read(path).Ok(); }},
        {".tmb import", ShowWithOneUniverse,
         [](const wxString& path) {
             // The open show keeps what it has unless the file is taken.
             OwningPool show;
             tbUniverse* u = AddUniverse(show.pool, 1);
             tbShowContext context;
             context.m_Pool = &show.pool;
             wxArrayString all;
             for (const tbImportBox& box : tbShowImport::GetBoxes())
                 all.Add(box.m_Section);
             const bool ok = tbShowImport::Import(path, context, all).Ok();
             EXPECT_EQ(show.pool.GetCount(), ok ? 2u : 1u);
             EXPECT_EQ(show.pool.GetList()[0], u);
             return ok;
         }},
        {"layout", [] { return std::string("<Tembra version=\"4.0\"><CurrentLayout/></Tembra>"); },
         [](const wxString& path) {
             wxXmlDocument doc;
             return tbLayout::ReadDefaultLayoutFile(path, doc, nullptr) != nullptr;
         }},
        {"node template",
         [] {
             tbRVTNodeV2 node;
             node.m_Backlight.SetValue(5);
             tbtest::TempDir saved;
             wxString error;
             EXPECT_TRUE(node.SaveTemplateFile(saved.File(wxT("t.ntx")), error)) << error;
             return tbtest::ReadFile(saved.File(wxT("t.ntx")));
         },
         [](const wxString& path) {
             tbRVTNodeV2 node;
             node.m_Backlight.SetValue(1);
             tbtest::ModalRecorder modal;
             modal.OnDialog([&](wxDialog* dialog) {
                 static_cast<wxFileDialog*>(dialog)->SetPath(path);
                 return int(wxID_OK);
             });
             node.LoadTemplateDialog(nullptr);
             return node.m_Backlight.GetValue() == 5;
         }},
        {"softpatch template",
         [] { return std::string("<softpatch_template version=\"4.0\"><config channel=\"1\"/></softpatch_template>"); },
         [](const wxString& path) {
             std::vector<int> primary(512, 0), secondary(512, 0);
             tbSoftpatchTables tables;
             tables.m_Primary = primary.data();
             tables.m_Secondary = secondary.data();
             // Read from the bytes as well: the file reader stops at a size
             // the deep file passes.
             const bool bytes = tbSoftpatchTemplate::Read(tbtest::ReadFile(path), tables, nullptr, nullptr).m_Accepted;
             const bool file = tbSoftpatchTemplate::Load(path, tables, nullptr, nullptr).m_Accepted;
             EXPECT_TRUE(bytes || !file);
             return bytes;
         }},
        {"RDM profiles",
         [] { return std::string("<Tembra_RDM_Fixture_Profiles version=\"1.0\"></Tembra_RDM_Fixture_Profiles>"); },
         [](const wxString& path) {
             wxXmlDocument doc;
             return tbRdmProfileHandler::OpenProfileFile(doc, path);
         }},
        {"adjustment file", [] { return std::string("<Adjustment flavour=\"xml\"></Adjustment>"); },
         [](const wxString& path) {
             wxXmlDocument doc;
             return tbAdjustmentFile::LoadDocument(path, doc) == tbAdjustmentRead::Read;
         }},
        {"PID definitions",
         [] { return std::string("<ManufacturerPIDs version=\"1\"><Manufacturer ID=\"9\" Name=\"M\"/></ManufacturerPIDs>"); },
         [](const wxString& path) {
             std::unique_ptr<tbRdmLibManSpecific> found(ManufacturerSpecificPIDLoader::LoadFile(path, 9));
             return found != nullptr;
         }},
    };
    const int bound = tbOutsideXml::kMaxDepth;
    const struct
    {
        const char* name;
        int levels;  // below the root
        bool cut;
        bool taken;
    } files[] = {
        {"plain", 0, false, true},
        {"at the bound", bound - 1, false, true},
        {"one past the bound", bound, false, false},
        {"a million levels", 1000000, false, false},
        {"a million levels, cut short", 1000000, true, false},
    };
    for (const Reader& reader : readers)
    {
        const std::string base = reader.base();
        ASSERT_FALSE(base.empty()) << reader.name;
        for (const auto& f : files)
        {
            SCOPED_TRACE(std::string(reader.name) + ", " + f.name);
            const wxString path = dir.File(wxT("deep.xml"));
            tbtest::WriteFile(path, Nest(base, f.levels, f.cut));
            EXPECT_EQ(reader.read(path), f.taken);
        }
    }
}

TEST(DeepXml, TheScanCountsElementsAsTheToolkitBuildsThem)
{
    wxLogNull quiet;
    const int bound = tbOutsideXml::kMaxDepth;
    auto chain = [](int levels, const std::string& inner) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<a>";
        text += inner;
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text;
    };
    const struct
    {
        const char* name;
        std::string text;
        bool tooDeep;
    } cases[] = {
        {"at the bound, with text, a comment, CDATA and an instruction",
         chain(bound, "t<!-- c --><![CDATA[<b><b>]]><?pi x?>&amp;"), false},
        {"past the bound", chain(bound + 1, ""), true},
        // The toolkit does not expand a document's own entities: neither does the scan.
        {"entities that would nest past the bound",
         "<!DOCTYPE a [<!ENTITY e \"" + chain(8, "") + "\">]>" + chain(bound - 1, "&e;"), false},
        {"past the bound before a syntax error", chain(bound + 1, "") + "<", true},
        {"a syntax error before the bound", "<a><b></a>" + chain(bound + 1, ""), false},
        {"in an 8-bit encoding",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + chain(bound + 1, "\x80\xff"), true},
        {"past the bound in UTF-16", std::string(), true},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        if (text.empty())
        {
            const std::string narrow = chain(bound + 1, "");
            text = "\xff\xfe";
            for (char ch : narrow)
                text += std::string{ch, '\0'};
        }
        EXPECT_EQ(tbOutsideXml::TooDeep(text.data(), text.size()), c.tooDeep) << c.name;
        wxXmlDocument document;
        const tbOutsideXml::Load load = tbOutsideXml::Parse(document, text);
        if (c.tooDeep)
            EXPECT_EQ(load, tbOutsideXml::Load::TooDeep) << c.name;
        else
            EXPECT_NE(load, tbOutsideXml::Load::TooDeep) << c.name;
    }
    // What the scan lets through, the toolkit loads as deep as counted.
    wxXmlDocument document;
    ASSERT_EQ(tbOutsideXml::Parse(document, chain(bound, "text")), tbOutsideXml::Load::Loaded);
    int depth = 0;
    for (wxXmlNode* n = document.GetRoot(); n && n->GetType() == wxXML_ELEMENT_NODE; n = n->GetChildren())
        ++depth;
    EXPECT_EQ(depth, bound);
}
