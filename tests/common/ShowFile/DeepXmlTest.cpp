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
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <algorithm>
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
    // Skips declarations, comments and the DOCTYPE (any "<?" or "<!") to reach the root's start
    // tag; the chain goes right after that tag's '>'. Example: "<?xml?><r>x</r>" with 2 levels
    // becomes "<?xml?><r><x><x></x></x>x</r>".
    size_t root = base.find('<');
    while (root != std::string::npos && (base.compare(root, 2, "<?") == 0 || base.compare(root, 2, "<!") == 0))
        root = base.find('<', root + 1);
    const size_t at = base.find('>', root) + 1;
    std::string text = base.substr(0, at);
    // Each level costs 3 bytes to open and 4 to close, hence 7 per level. A million levels reserve
    // about 7 MB once, rather than growing the string step by step.
    text.reserve(text.size() + size_t(levels) * 7 + base.size());
    for (int i = 0; i < levels; ++i)
        text += "<x>";
    if (cut)
        return text;
    for (int i = 0; i < levels; ++i)
        text += "</x>";
    // The closing tags come first, then the rest of the base from after the root's '>', so the
    // chain is the root's first child and the original content follows it.
    return text + base.substr(at);
}

struct OwningPool
{
    pqPool pool;
    // The pool is cleared when the holder goes out of scope, so each reader's scratch pool is
    // emptied on every return path, including after a failed EXPECT.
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
    // The written bytes of a one-universe show serve as the base for both the show reader and the
    // import.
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
             // The universe already in the pool must still be first. A refused file leaves it
             // alone; a taken one adds the file's universe 7 beside it, for 2 in all.
             tbUniverse* u = AddUniverse(show.pool, 1);
             tbShowContext context;
             context.m_Pool = &show.pool;
             wxArrayString all;
             // Every import section is selected, so a file is never refused merely because nothing
             // was chosen.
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
             // The template is written by the program itself with backlight 5, so its bytes are a
             // file the loader accepts.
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
             // The load goes through a file dialog, and the recorder fills in the path and presses
             // OK. The backlight starts at 1, so reading 5 afterwards shows the file was applied.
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
             // Two 512-entry tables filled with zeros. The tables object holds raw pointers into
             // the vectors, which live until both reads are done.
             std::vector<int> primary(512, 0), secondary(512, 0);
             tbSoftpatchTables tables;
             tables.m_Primary = primary.data();
             tables.m_Secondary = secondary.data();
             // Read from the bytes as well: the file reader stops at a size
             // the deep file passes.
             const bool bytes = tbSoftpatchTemplate::Read(tbtest::ReadFile(path), tables, nullptr, nullptr).m_Accepted;
             const bool file = tbSoftpatchTemplate::Load(path, tables, nullptr, nullptr).m_Accepted;
             // The file path may refuse more than the byte path because of its size limit, but
             // never less: if the file load was accepted, the bytes must have been accepted too.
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
             // The unique_ptr takes the loaded result so it is freed. A null result means
             // manufacturer 9 was not found or the file was refused.
             std::unique_ptr<tbRdmLibManSpecific> found(ManufacturerSpecificPIDLoader::LoadFile(path, 9));
             return found != nullptr;
         }},
    };
    // The root counts as depth 1, so bound - 1 levels below it put the deepest element exactly at
    // the bound, and bound levels put it one past.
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
            // The same path is rewritten for each case, so every reader reads only the current
            // case's file.
            const wxString path = dir.File(wxT("deep.xml"));
            tbtest::WriteFile(path, Nest(base, f.levels, f.cut));
            EXPECT_EQ(reader.read(path), f.taken);
        }
    }
}

namespace
{
std::string Chain(int levels, const std::string& inner)
{
    // Chain(2, "t") gives "<a><a>t</a></a>": levels nested a elements, with inner at the bottom.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

// Elements from the root down along first element children... and every
// other path: the deepest element of the tree.
int Depth(const wxXmlNode* node)
{
    int deepest = 0;
    // Returns 0 for null and for a node without element children; text, comment and CDATA children
    // add nothing. For the document node over "<a><a/></a>" it gives 2.
    for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            deepest = std::max(deepest, 1 + Depth(child));
    return deepest;
}

// What differs between two trees, or empty: node types, names, contents,
// line numbers, attributes in order, and the children.
std::string Difference(const wxXmlNode* a, const wxXmlNode* b, const std::string& at)
{
    // Two nulls match. A null against a node means one tree has fewer siblings or children at this
    // point.
    if (!a || !b)
        return a == b ? std::string() : at + ": one tree ends";
    const std::string here = at + "/" + std::string(a->GetName().utf8_str());
    // Line numbers are compared too, so the reader must count lines the way the toolkit does.
    if (a->GetType() != b->GetType() || a->GetName() != b->GetName() || a->GetContent() != b->GetContent() ||
        a->GetLineNumber() != b->GetLineNumber())
        return here + ": node differs from " + std::string(b->GetName().utf8_str()) + " \"" +
               std::string(b->GetContent().utf8_str()) + "\" vs \"" + std::string(a->GetContent().utf8_str()) + "\"";
    const wxXmlAttribute* x = a->GetAttributes();
    const wxXmlAttribute* y = b->GetAttributes();
    // The attributes are walked in step, so the same attributes in another order count as a
    // difference.
    for (; x && y; x = x->GetNext(), y = y->GetNext())
        if (x->GetName() != y->GetName() || x->GetValue() != y->GetValue())
            return here + ": attribute " + std::string(x->GetName().utf8_str()) + " differs";
    if (x || y)
        return here + ": attribute count differs";
    const wxXmlNode* p = a->GetChildren();
    const wxXmlNode* q = b->GetChildren();
    // The first differing child in document order is reported, with a path built from the element
    // names leading down to it.
    for (; p && q; p = p->GetNext(), q = q->GetNext())
    {
        const std::string d = Difference(p, q, here);
        if (!d.empty())
            return d;
    }
    return p || q ? here + ": child count differs" : std::string();
}
}  // namespace

TEST(DeepXml, TheReaderCountsElementsAsItBuildsThem)
{
    // wxLogNull silences, while it lives, the errors the toolkit logs for the refused inputs.
    wxLogNull quiet;
    const int bound = tbOutsideXml::kMaxDepth;
    // An FF FE byte-order mark followed by each ASCII character and a zero byte is UTF-16 little
    // endian; this chain is one level past the bound.
    std::string utf16 = "\xff\xfe";
    for (char ch : Chain(bound + 1, ""))
        utf16 += std::string{ch, '\0'};
    const struct
    {
        const char* name;
        std::string text;
        tbOutsideXml::Load load;
    } cases[] = {
        {"at the bound, with text, a comment, CDATA and an instruction",
         Chain(bound, "t<!-- c --><![CDATA[<b><b>]]><?pi x?>&amp;"), tbOutsideXml::Load::Loaded},
        {"past the bound", Chain(bound + 1, ""), tbOutsideXml::Load::TooDeep},
        {"past the bound with empty elements", Chain(bound, "<b/>"), tbOutsideXml::Load::TooDeep},
        // The document's own entities are not expanded.
        {"entities that would nest past the bound",
         "<!DOCTYPE a [<!ENTITY e \"" + Chain(8, "") + "\">]>" + Chain(bound - 1, "&e;"), tbOutsideXml::Load::Loaded},
        {"past the bound before a syntax error", Chain(bound + 1, "") + "<", tbOutsideXml::Load::TooDeep},
        {"a syntax error before the bound", "<a><b></a>" + Chain(bound + 1, ""), tbOutsideXml::Load::NotXml},
        {"past the bound, cut short", Chain(bound + 1, "").substr(0, size_t(bound + 1) * 3), tbOutsideXml::Load::TooDeep},
        {"in an 8-bit encoding",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + Chain(bound + 1, "\x80\xff"), tbOutsideXml::Load::TooDeep},
        {"past the bound in UTF-16", utf16, tbOutsideXml::Load::TooDeep},
        {"no element", "<?xml version=\"1.0\"?><!-- c -->", tbOutsideXml::Load::NotXml},
        {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><a/>", tbOutsideXml::Load::NotXml},
    };
    for (const auto& c : cases)
    {
        wxXmlDocument document;
        EXPECT_EQ(tbOutsideXml::Parse(document, c.text), c.load) << c.name;
        // A loaded tree never goes past the bound, and a refused parse leaves the document with no
        // node.
        if (c.load == tbOutsideXml::Load::Loaded)
            EXPECT_LE(Depth(document.GetDocumentNode()), bound) << c.name;
        else
            EXPECT_EQ(document.GetDocumentNode(), nullptr) << c.name;
    }
    wxXmlDocument document;
    // Chain(bound, "text") reaches exactly the bound and must load with a depth equal to it, which
    // pins where the bound falls.
    ASSERT_EQ(tbOutsideXml::Parse(document, Chain(bound, "text")), tbOutsideXml::Load::Loaded);
    EXPECT_EQ(Depth(document.GetDocumentNode()), bound);
}

// A byte that an 8-bit encoding leaves undefined, in a start tag, once made
// a separate depth scan stop early and say "not too deep" while the
// toolkit's load, mapping the byte its own way, built the whole tree. Over
// many encodings and every high byte in a tag name, no tree deeper than the
// bound is ever built. Each defined byte reads as its character; an
// undefined one is refused.
TEST(DeepXml, NoByteOfAnEightBitEncodingLoadsPastTheBound)
{
    wxLogNull quiet;
    const char* const encodings[] = {
        "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1257", "windows-1258", "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-5",
        "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "ISO-8859-13",  "ISO-8859-15",
        "KOI8-R",
    };
    auto head = [](const std::string& encoding) { return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>"; };
    auto deep = [&](const std::string& encoding, const std::string& tag) {
        // The tag wraps a chain of kMaxDepth + 1 levels, so whatever byte the tag holds, the full
        // tree would be past the bound.
        return head(encoding) + "<" + tag + ">" + Chain(tbOutsideXml::kMaxDepth + 1, "") + "</" + tag + ">";
    };
    // The bytes that were found to pass the old scan.
    const struct
    {
        const char* encoding;
        unsigned char byte;
    } found[] = {{"windows-1252", 0x8D}, {"windows-1252", 0x8F}, {"windows-1252", 0x90},
                 {"windows-1252", 0x9D}, {"windows-1250", 0x90}, {"ISO-8859-6", 0xF7}};
    for (const auto& f : found)
    {
        SCOPED_TRACE(std::string(f.encoding) + " byte " + std::to_string(f.byte));
        wxXmlDocument document;
        // Each listed pair of encoding and byte must be refused as not XML and leave no node.
        EXPECT_EQ(tbOutsideXml::Parse(document, deep(f.encoding, std::string("r") + char(f.byte))),
                  tbOutsideXml::Load::NotXml);
        EXPECT_EQ(document.GetDocumentNode(), nullptr);
    }
    for (const char* encoding : encodings)
    {
        SCOPED_TRACE(encoding);
        wxCSConv conv(encoding);
        // The test fails at once if the platform's converter lacks one of the listed encodings.
        ASSERT_TRUE(conv.IsOk());
        std::string text = head(encoding) + "<r>";
        std::vector<wchar_t> expected;
        for (int byte = 0x80; byte <= 0xFF; ++byte)
        {
            const char c = char(byte);
            // Converts the byte on its own. A defined byte gives exactly one character; any other
            // length counts as undefined.
            const wxString one = wxString(std::string(1, c).c_str(), conv);
            const bool defined = one.length() == 1;
            wxXmlDocument document;
            const tbOutsideXml::Load load = tbOutsideXml::Parse(document, deep(encoding, std::string("r") + c));
            // For every byte, defined or not, the deep file must not load, and must leave no node.
            ASSERT_NE(load, tbOutsideXml::Load::Loaded) << byte << ": a tree of " << Depth(document.GetDocumentNode());
            EXPECT_EQ(document.GetDocumentNode(), nullptr) << byte;
            if (!defined)
            {
                EXPECT_EQ(load, tbOutsideXml::Load::NotXml) << byte;
                // An undefined byte is refused even in a shallow file, so the refusal comes from
                // the byte and not from the depth.
                EXPECT_EQ(tbOutsideXml::Parse(document, head(encoding) + "<r>" + c + "</r>"), tbOutsideXml::Load::NotXml)
                    << byte;
                continue;
            }
            // Each defined byte becomes a c child holding it, and expected keeps the converter's
            // character for it, in byte order.
            text += "<c>" + std::string(1, c) + "</c>";
            expected.push_back(wchar_t(one[0].GetValue()));
        }
        wxXmlDocument document;
        ASSERT_EQ(tbOutsideXml::Parse(document, text + "</r>"), tbOutsideXml::Load::Loaded);
        std::vector<wchar_t> read;
        for (const wxXmlNode* c = document.GetRoot()->GetChildren(); c; c = c->GetNext())
            read.push_back(c->GetNodeContent().length() == 1 ? wchar_t(c->GetNodeContent()[0].GetValue()) : 0);
        EXPECT_EQ(read, expected);
        // At least 64 of the 128 high bytes must be defined, so an encoding that is mostly refused
        // cannot pass with a near-empty list.
        EXPECT_GE(expected.size(), 64u);
    }
}

// The reader builds the tree the toolkit's own load builds from the same
// bytes, so every reader sees a file as before.
TEST(DeepXml, LoadsTheTreeTheToolkitBuilds)
{
    wxLogNull quiet;
    std::string show;
    {
        OwningPool many;
        // A show of 200 universes written by the program's own writer is compared alongside the
        // hand-written cases.
        for (int id = 1; id <= 200; ++id)
            AddUniverse(many.pool, id);
        tbShowContext context;
        context.m_Pool = &many.pool;
        show = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    }
    std::string utf16 = "\xff\xfe";
    // Each ASCII character followed by a zero byte, after an FF FE mark, is UTF-16 little endian.
    // The CR LF line ends test both line numbers and text content.
    for (char ch : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r a=\"1\">t\r\n<b/></r>"))
        utf16 += std::string{ch, '\0'};
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"a show the program wrote", show},
        {"everything a document holds",
         "<?xml version=\"1.1\" encoding='UTF-8' standalone=\"yes\"?>\n"
         "<!DOCTYPE r PUBLIC \"-//p\" \"r.dtd\" [<!ENTITY e \"x\">]>\n"
         "<?top instruction?><!-- before -->\n"
         "<r z=\"1\" a=\"&lt;2&gt;\" m='3'>\n  lead &amp; &#x263A; &e; tail\n"
         "  <e/>  <![CDATA[ raw <b> ]]>  after\n"
         "  <![CDATA[]]>\n  <x:y xmlns:x=\"u\" x:q=\"\xC3\xA9\"><!--c--><?pi?></x:y>\r\n"
         "  <w>   </w><w>\t\n</w>text<n>1</n>\n</r>\n<!-- after -->"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r\xe9 a=\"\x80\">\x93q\x94</r\xe9>"},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xff</r>"},
        {"UTF-16 with CR LF", utf16},
        {"no declaration", "<r/>"},
    };
    for (const auto& c : cases)
    {
        // The same bytes are parsed both ways: ours by tbOutsideXml::Parse, theirs by
        // wxXmlDocument::Load from memory. The tree, version, encoding and doctype must all match.
        wxXmlDocument ours, theirs;
        ASSERT_EQ(tbOutsideXml::Parse(ours, c.text), tbOutsideXml::Load::Loaded) << c.name;
        wxMemoryInputStream in(c.text.data(), c.text.size());
        ASSERT_TRUE(theirs.Load(in)) << c.name;
        EXPECT_EQ(Difference(ours.GetDocumentNode(), theirs.GetDocumentNode(), ""), "") << c.name;
        EXPECT_EQ(ours.GetVersion(), theirs.GetVersion()) << c.name;
        EXPECT_EQ(ours.GetFileEncoding(), theirs.GetFileEncoding()) << c.name;
        EXPECT_EQ(ours.GetDoctype().GetRootName(), theirs.GetDoctype().GetRootName()) << c.name;
        EXPECT_EQ(ours.GetDoctype().GetSystemId(), theirs.GetDoctype().GetSystemId()) << c.name;
        EXPECT_EQ(ours.GetDoctype().GetPublicId(), theirs.GetDoctype().GetPublicId()) << c.name;
    }
}

// A file that is not well-formed is logged as the toolkit's load logs it (the
// show reader passes that line on as the reason).
TEST(DeepXml, LogsAParsingErrorAsTheToolkitDoes)
{
    struct Capture : wxLog
    {
        wxString m_Text;
        // Collects every logged text into m_Text, whatever its level.
        void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override { m_Text += text; }
    };
    const std::string broken = "<r>\n<a></r>";
    // Swaps in the capture target and runs the load. It flushes so that buffered messages reach
    // the capture, and restores the old target before returning the text.
    auto logged = [&](const std::function<void(wxXmlDocument&)>& load) {
        Capture capture;
        wxLog* old = wxLog::SetActiveTarget(&capture);
        wxXmlDocument document;
        load(document);
        wxLog::FlushActive();
        wxLog::SetActiveTarget(old);
        return capture.m_Text;
    };
    const wxString ours = logged([&](wxXmlDocument& d) { tbOutsideXml::Parse(d, broken); });
    const wxString theirs = logged([&](wxXmlDocument& d) {
        wxMemoryInputStream in(broken.data(), broken.size());
        d.Load(in);
    });
    // Both the message wording and its line must match the toolkit's own log, since the show
    // reader passes that text on as the reason.
    EXPECT_NE(ours.Find(wxT("mismatched tag' at line 2")), wxNOT_FOUND) << ours;
    EXPECT_EQ(ours, theirs);
}
