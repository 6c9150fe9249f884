// The print sheet's HTML: heading from the path, the dated line, kinds in the
// order they first occur, natural order when sorted, escaped texts, and the
// print path through the modal seam.
#include "Library/Object/PoolPrint.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <vector>

namespace
{
// A printable object with Description and ID properties and the XML name set to its kind. It
// writes "[kind:" as its header, "id " as each row and "]" as its footer, or nothing at all when
// writes is false.
class Printed : public pqObjectWithProperties
{
public:
    Printed(const wxString& kind, const wxString& id, bool writes = true) : m_Writes(writes)
    {
        m_Description.Init(this, wxT("Description"), wxPG_LABEL, 0, kind);
        AddProperty(&m_Description);
        m_Id.Init(this, wxT("ID"), wxPG_LABEL, 0, id);
        AddProperty(&m_Id);
        SetXmlName(kind);
    }
    // Sorting goes by Description first, then ID, so sorted sheets order kinds and then ids within
    // each kind.
    wxArrayString GetSortKeys() override
    {
        wxArrayString keys;
        keys.Add(wxT("Description"));
        keys.Add(wxT("ID"));
        return keys;
    }
    // With m_Writes false, all three pieces are empty, so such a kind leaves no trace in the
    // sheet.
    wxString GetHtmlHeader() override { return m_Writes ? wxT("[") + GetXmlName() + wxT(":") : wxString(); }
    wxString GetHtmlRow() override { return m_Writes ? m_Id.GetValue() + wxT(" ") : wxString(); }
    wxString GetHtmlFooter() override { return m_Writes ? wxString(wxT("]")) : wxString(); }
    pqStringProperty m_Description;
    pqStringProperty m_Id;
    bool m_Writes;
};

class PoolPrintTest : public ::testing::Test
{
protected:
    // The fixture owns each object, and the list holds raw pointers in the order they were added.
    Printed* Add(const wxString& kind, const wxString& id, bool writes = true)
    {
        m_Objects.push_back(std::make_unique<Printed>(kind, id, writes));
        m_List.Append(m_Objects.back().get());
        return m_Objects.back().get();
    }
    // The part of the sheet after the head.
    wxString Body(bool sort)
    {
        // Builds the sheet with the fixed date so the output does not depend on when the test
        // runs.
        const wxString sheet = pqPoolPrint::MakeSheet(wxT("Show"), wxT("x"), m_List, sort, m_When);
        const wxString head = wxT("\n<hr/>\n");
        const wxString tail = wxT("</html></body>\n");
        EXPECT_TRUE(sheet.EndsWith(tail));
        // Keeps the text after the first "\n<hr/>\n" and cuts at the last '<' twice. For example,
        // "[Fixture:1 ]</html></body>\n" becomes "[Fixture:1 ]</html>" and then "[Fixture:1 ]".
        return sheet.Mid(sheet.Find(head) + head.length()).BeforeLast(wxT('<')).BeforeLast(wxT('<'));
    }

    wxDateTime m_When = wxDateTime(14, wxDateTime::Dec, 2026, 9, 30, 0);
    std::vector<std::unique_ptr<Printed>> m_Objects;
    pqObjectWithPropertiesPool m_List;
};
}  // namespace

// The heading is the file name of the path without its last extension, so "Main Stage.v2.tmb"
// gives "Main Stage.v2". An empty path gives "Print Sheet".
TEST_F(PoolPrintTest, HeadingComesFromTheFileNameOfThePath)
{
    struct
    {
        const wxChar* title;
        const wxChar* heading;
    } cases[] = {
        {wxT("/home/op/shows/Main Stage.v2.tmb"), wxT("Main Stage.v2")},
        {wxT("Festival.tmb"), wxT("Festival")},
        {wxT("/shows/NoExtension"), wxT("NoExtension")},
        {wxT(""), wxT("Print Sheet")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pqPoolPrint::HeadingFromTitle(c.title), wxString(c.heading)) << c.title;
}

TEST_F(PoolPrintTest, TheHeadOfTheSheet)
{
    Add(wxT("Fixture"), wxT("1"));
    const wxString date = m_When.Format(wxT("%c"));
    // The expected head includes the line break inside the closing h1 tag, the subtitle, and the
    // date formatted with %c.
    EXPECT_TRUE(pqPoolPrint::MakeSheet(wxT("Lighting"), wxT("/shows/Gala.tmb"), m_List, false, m_When)
                    .StartsWith(wxT("<html><body>\n<h1>Gala</h1\n><h4>Lighting, Printed On ") + date +
                                wxT("</h4>\n\n<hr/>\n")));
    // An empty subtitle: the line starts with "Printed On ".
    EXPECT_TRUE(pqPoolPrint::MakeSheet(wxEmptyString, wxEmptyString, m_List, false, m_When)
                    .StartsWith(wxT("<html><body>\n<h1>Print Sheet</h1\n><h4>Printed On ") + date + wxT("</h4>")));
}

TEST_F(PoolPrintTest, TextsFromDevicesAndFilesAreEscaped)
{
    Add(wxT("Fixture"), wxT("1"));
    const wxString sheet =
        pqPoolPrint::MakeSheet(wxT("<b>Node</b> & 'co'"), wxT("/shows/<script>.tmb"), m_List, false, m_When);
    EXPECT_NE(sheet.Find(wxT("<h1>&lt;script&gt;</h1")), wxNOT_FOUND);
    EXPECT_NE(sheet.Find(wxT("<h4>&lt;b&gt;Node&lt;/b&gt; &amp; &#39;co&#39;, Printed On ")), wxNOT_FOUND);
    // No raw "<script>" survives anywhere in the sheet.
    EXPECT_EQ(sheet.Find(wxT("<script>")), wxNOT_FOUND);
    EXPECT_EQ(pqPoolPrint::EscapeHtml(wxT("a\"b")), wxT("a&quot;b"));
}

TEST_F(PoolPrintTest, KindsInFirstOccurrenceOrderEachWithOneHeadingAndClosing)
{
    Add(wxT("Fixture"), wxT("10"));
    Add(wxT("Universe"), wxT("2"));
    Add(wxT("Fixture"), wxT("9"));
    Add(wxT("Universe"), wxT("1"));
    Add(wxT("Fixture"), wxT("Spot"));
    Add(wxT("Fixture"), wxT("3"))->SetPrintable(false);
    // List order is F10, U2, F9, U1, FSpot, with F3 dropped as not printable. Each kind is opened
    // once, where it first occurs, and collects all its rows.
    EXPECT_EQ(Body(false), wxT("[Fixture:10 9 Spot ][Universe:2 1 ]")) << "list order without sorting";
    EXPECT_EQ(Body(true), wxT("[Fixture:9 10 Spot ][Universe:1 2 ]")) << "natural order: 9 before 10, texts after";
    // Sorting works on a copy, so the list keeps its count and its order.
    EXPECT_EQ(m_List.GetCount(), 6u) << "the list is left as it was";
    EXPECT_EQ(m_List[0], m_Objects[0].get());
}

TEST_F(PoolPrintTest, AKindThatWritesNothingAddsNothing)
{
    Add(wxT("Silent"), wxT("1"), false);
    Add(wxT("Fixture"), wxT("1"));
    Add(wxT("Silent"), wxT("2"), false);
    EXPECT_EQ(Body(true), wxT("[Fixture:1 ]"));
}

TEST_F(PoolPrintTest, AnEmptyListPrintsNothingAndPrintingAsksThroughTheSeam)
{
    // Created on the heap because a frame is destroyed through Destroy, and pumping afterwards
    // lets that complete.
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("print"));
    {
        tbtest::ModalRecorder modal;
        // An empty list prints nothing and asks for no dialog.
        EXPECT_FALSE(pqPoolPrint::Print(frame, wxEmptyString, wxEmptyString, m_List, false, true));
        EXPECT_EQ(modal.Count(), 0u);

        Add(wxT("Fixture"), wxT("1"));
        // The print dialog is answered with Cancel: nothing is printed.
        EXPECT_FALSE(pqPoolPrint::Print(frame, wxEmptyString, wxT("show.tmb"), m_List, false, true));
        ASSERT_EQ(modal.Count(), 1u);
        // The one request made was the print dialog.
        EXPECT_EQ(modal.Requests()[0].kind, pqModalRequest::Dialog);
    }
    frame->Destroy();
    tbtest::PumpEvents();
}
