// The reader of XML from outside joins a text of many pieces in time linear
// in its length, and refuses a file whose declarations (attribute defaults,
// entities in attribute values) would build far more than its size; a file
// that uses them within the bound loads as the toolkit loads it.
#include "Library/Object/Pool.h"
#include "common/MainFrame/Layout.h"
#include "common/OutsideXml.h"
#include "common/ShowFile/ShowFile.h"
#include "common/ShowFile/ShowImport.h"
#include "common/TembraObjects/Universe.h"
#include "support/GrowingXml.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <time.h>

namespace
{
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The least processor time of a few runs, in seconds: the least disturbed by
// other work.
double Fastest(const std::function<void()>& work)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run)
    {
        const double start = ThreadSeconds();
        work();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

const wxXmlNode* FirstChild(const wxXmlDocument& document)
{
    return document.GetRoot() ? document.GetRoot()->GetChildren() : nullptr;
}
}  // namespace

// The parser hands a text over in pieces: one per line, per reference, per
// CDATA line. Joining each piece by copying what came before made a text of
// 100,000 line ends take seconds; now it costs about what the same number of
// bytes cost in one piece (the parser's own work per piece remains).
TEST(XmlBuildBound, TextInManyPiecesCostsAboutWhatItsBytesCostInOnePiece)
{
    const size_t n = 30000;
    const struct
    {
        const char* name;
        std::string pieces;  // the root's content
        std::string whole;   // as many bytes, handed over in one piece
        wxXmlNodeType type;
        wxString content;
    } cases[] = {
        {"line ends", "x" + std::string(n, '\n'), "x" + std::string(n, 'y'), wxXML_TEXT_NODE,
         wxT("x") + wxString(n, '\n')},
        {"character references", Repeat("&#65;", n), std::string(5 * n, 'B'), wxXML_TEXT_NODE, wxString(n, 'A')},
        {"CDATA lines", "<![CDATA[" + Repeat("c\n", n) + "]]>", "<![CDATA[" + std::string(2 * n, 'c') + "]]>",
         wxXML_CDATA_SECTION_NODE, wxString(Repeat("c\n", n))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string pieces = "<r>" + c.pieces + "</r>";
        const std::string whole = "<r>" + c.whole + "</r>";
        ASSERT_EQ(pieces.size(), whole.size());
        wxXmlDocument document;
        ASSERT_EQ(tbOutsideXml::Parse(document, pieces), tbOutsideXml::Load::Loaded);
        const wxXmlNode* text = FirstChild(document);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetType(), c.type);
        EXPECT_TRUE(text->GetContent() == c.content);
        EXPECT_EQ(text->GetNext(), nullptr);
        const double many = Fastest([&] {
            wxXmlDocument d;
            tbOutsideXml::Parse(d, pieces);
        });
        const double one = Fastest([&] {
            wxXmlDocument d;
            tbOutsideXml::Parse(d, whole);
        });
        EXPECT_LT(many, 15 * one) << many << " s against " << one << " s";
    }
}

namespace
{
struct OwningPool
{
    pqPool pool;
    ~OwningPool() { pool.Clear(false, true); }
};

// A document that holds something, to see that a refusal leaves it alone.
void FillDocument(wxXmlDocument& document)
{
    ASSERT_EQ(tbOutsideXml::Parse(document, std::string("<kept a=\"1\">text</kept>")), tbOutsideXml::Load::Loaded);
}

bool StillFilled(const wxXmlDocument& document)
{
    return document.GetRoot() && document.GetRoot()->GetName() == wxT("kept") &&
           document.GetRoot()->GetAttribute(wxT("a")) == wxT("1") && !document.GetRoot()->GetNext();
}
}  // namespace

// A 20 kB file declaring a default of 10,000 characters for 2,500 elements
// built 25 million characters; entities in attribute values grew a file of
// 200 kB into 16 million. Both are refused now by what they would build,
// whatever the reader; the same declarations within the bound load, with the
// defaults and expansions the toolkit's own load gives them.
TEST(XmlBuildBound, DeclarationsThatWouldGrowPastTheBoundAreRefused)
{
    wxLogNull quiet;
    const std::string root = "Tembra";
    const std::string version = " version=\"4.0\"";
    const struct
    {
        const char* name;
        std::string text;
        bool refused;
        bool everyReader;  // else the reader itself and the show reader only
    } cases[] = {
        {"declared defaults", tbtest::DeclaredDefaultsXml(root, 10000, 2500, version), true, true},
        {"entities in attribute values", tbtest::AttributeEntitiesXml(root, 1000, 16000, version), true, false},
        {"a declared default naming an entity",
         "<!DOCTYPE Tembra [<!ENTITY e \"" + std::string(1000, 'e') + "\"><!ATTLIST a v CDATA \"" + Repeat("&e;", 100) +
             "\">]><Tembra version=\"4.0\">" + Repeat("<a/>", 500) + "</Tembra>",
         true, false},
        {"declared defaults within the bound", tbtest::DeclaredDefaultsXml(root, 1000, 1000, version), false, true},
        {"entities within the bound", tbtest::AttributeEntitiesXml(root, 1000, 1000, version), false, true},
    };
    tbtest::TempDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.text.size(), 300000u);
        wxXmlDocument document;
        FillDocument(document);
        const tbOutsideXml::Load load = tbOutsideXml::Parse(document, c.text);
        if (c.refused)
        {
            EXPECT_EQ(load, tbOutsideXml::Load::TooLarge);
            EXPECT_TRUE(StillFilled(document));
        }
        else
        {
            ASSERT_EQ(load, tbOutsideXml::Load::Loaded);
            wxXmlDocument theirs;
            wxMemoryInputStream in(c.text.data(), c.text.size());
            ASSERT_TRUE(theirs.Load(in));
            size_t elements = 0;
            const wxXmlNode* t = theirs.GetRoot()->GetChildren();
            for (const wxXmlNode* a = document.GetRoot()->GetChildren(); a; a = a->GetNext(), t = t->GetNext())
            {
                ASSERT_NE(t, nullptr);
                ASSERT_EQ(a->GetAttribute(wxT("v")).length(), 1000u);
                EXPECT_EQ(a->GetAttribute(wxT("v")), t->GetAttribute(wxT("v")));
                ++elements;
            }
            EXPECT_EQ(elements, 1000u);
        }

        // The show reader says why; the import and the layout reader take nothing.
        const wxString path = dir.File(wxT("grown.tmb"));
        tbtest::WriteFile(path, c.text);
        const tbShowReadResult read = tbShowFileReader::Read(path);
        EXPECT_EQ(read.Ok(), !c.refused);
        if (c.refused)
        {
            EXPECT_EQ(read.m_Error, tbShowReadError::NotXml);
            EXPECT_NE(read.m_Reason.Find(tbOutsideXml::TooLargeText()), wxNOT_FOUND) << read.m_Reason;
        }
        if (!c.everyReader)
            continue;
        OwningPool show;
        auto* u = new tbUniverse();
        u->m_UniverseType.SetValue(1);
        u->m_Id.SetValue(1);
        show.pool.Add(u);
        tbShowContext context;
        context.m_Pool = &show.pool;
        wxArrayString all;
        for (const tbImportBox& box : tbShowImport::GetBoxes())
            all.Add(box.m_Section);
        EXPECT_EQ(tbShowImport::Import(path, context, all).Ok(), !c.refused);
        ASSERT_EQ(show.pool.GetCount(), 1u);
        EXPECT_EQ(show.pool.GetList()[0], u);
        wxXmlDocument layout;
        wxString reason;
        EXPECT_EQ(tbLayout::ReadDefaultLayoutFile(path, layout, &reason), nullptr);
        if (c.refused)
            EXPECT_NE(reason.Find(tbOutsideXml::TooLargeText()), wxNOT_FOUND) << reason;
    }
}
