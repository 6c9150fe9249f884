// The position property: its texts, its XML element, typing into its grid
// rows for one or several objects, undo, order and index reports.
#include "CanvasTestObjects.h"
#include "Library/PropertyGridBaseClasses/KindsTestSupport.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

using canvastest::PlainObject;
using kindstest::AssertCapture;
using kindstest::GridFrame;

// A default-constructed property has no coordinates and no element name until it is set up.
// PlainObject's position is set up under "Plan view", which gives the name "Plan_viewPosition".
TEST(PositionProperty, SetUpOnceWithItsLabelAndCoordinates)
{
    pqCanvasPositionProperty bare;
    EXPECT_EQ(bare.GetChildrenCount(), 0);
    EXPECT_TRUE(bare.GetElementName().empty());

    PlainObject o;
    EXPECT_EQ(o.m_Position.GetLabel(), wxT("Position"));
    EXPECT_EQ(o.m_Position.GetName(), wxT("Plan_viewPosition"));
    EXPECT_EQ(o.FindProperty(wxT("Plan_viewPosition")), &o.m_Position);
    EXPECT_EQ(o.m_Position.GetChildNames(), wxArrayString(2, std::vector<wxString>{wxT("x"), wxT("y")}.data()));
    EXPECT_TRUE(o.m_Position.GetValueAsVariant().IsNull());
    EXPECT_STREQ(wxCLASSINFO(pqCanvasPositionProperty)->GetBaseClassName1(), wxT("pqObject"));

    // Passing true as the third argument adds a z coordinate, which shows up in the value text.
    pqCanvasPositionProperty withZ;
    withZ.Init(nullptr, wxT("Size"), true, 0);
    EXPECT_EQ(withZ.GetValueAsString(), wxT("x=0.00, y=0.00, z=0.00"));
}

// Each case holds the coordinates, the value text "x=..., y=..." with two decimals, and the
// summary "x: ... y: ... " with its trailing blank.
TEST(PositionProperty, ValueSummaryAndGridTexts)
{
    struct Case
    {
        float x, y;
        const wxChar* value;
        const wxChar* summary;
    } cases[] = {
        {0, 0, wxT("x=0.00, y=0.00"), wxT("x: 0.00 y: 0.00 ")},
        {7.5f, 3, wxT("x=7.50, y=3.00"), wxT("x: 7.50 y: 3.00 ")},
        {120, 45.5f, wxT("x=120.00, y=45.50"), wxT("x: 120.00 y: 45.50 ")},
        {-0.125f, 1e6f, wxT("x=-0.12, y=1000000.00"), wxT("x: -0.12 y: 1000000.00 ")},
    };
    PlainObject o;
    for (const Case& c : cases)
    {
        o.SetPosition(false, c.x, c.y);
        EXPECT_EQ(o.m_Position.GetValueAsString(), c.value);
        EXPECT_EQ(o.m_Position.GetSummaryString(), c.summary);
        // Without a grid, the row is returned unattached, so the unique_ptr frees it. Its two
        // children show texts made by FormatCoordinate.
        std::unique_ptr<wxPGProperty> row(o.m_Position.AddPropertyToPropertyGrid(nullptr));
        EXPECT_EQ(row->GetValue().GetString(), c.summary);
        EXPECT_EQ(row->GetLabel(), wxT("Position"));
        ASSERT_EQ(row->GetChildCount(), 2u);
        EXPECT_EQ(row->Item(0)->GetLabel(), wxT("x"));
        EXPECT_EQ(row->Item(1)->GetValue().GetString(), pqCanvasPositionProperty::FormatCoordinate(c.y));
    }
}

TEST(PositionProperty, XmlElementRoundTripAndLoadingRules)
{
    PlainObject saved(120, 45.5);
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Show"));
    saved.SaveToXml(&parent);
    wxXmlNode* element = parent.GetChildren();
    ASSERT_TRUE(element);
    wxXmlNode* category = element->GetChildren();
    ASSERT_TRUE(category);
    EXPECT_EQ(category->GetName(), wxT("Plan_view"));
    wxXmlNode* position = category->GetChildren();
    ASSERT_TRUE(position);
    EXPECT_EQ(position->GetName(), wxT("Position"));
    EXPECT_EQ(position->GetAttribute(wxT("x")), wxT("120.00"));
    EXPECT_EQ(position->GetAttribute(wxT("y")), wxT("45.50"));

    PlainObject loaded;
    loaded.LoadFromXml(element);
    EXPECT_EQ(loaded.m_Position.GetValue(0), 120.0f);
    EXPECT_EQ(loaded.m_Position.GetValue(1), 45.5f);

    // Each case holds a category element, whether LoadValueFromXml reports a value, and the
    // coordinates that result from starting at (1, 2). Only a category without a child element
    // reports false. The first child element is read whatever its name. A missing attribute keeps
    // the old coordinate. Text that is not a number, and non-finite values, give 0, while a
    // leading number is taken, so "12px" gives 12.
    struct Case
    {
        const char* xml;  // the category element
        bool found;
        float x, y;
    } cases[] = {
        {"<Plan_view/>", false, 1, 2},                                      // no child element
        {"<Plan_view><Other a=\"1\"/><Position x=\"9\"/></Plan_view>", true, 1, 2},  // the first one counts
        {"<Plan_view><Where x=\"9\"/></Plan_view>", true, 9, 2},             // whatever its name
        {"<Plan_view><Position y=\"-4.25\"/></Plan_view>", true, 1, -4.25f},  // missing x stays
        {"<Plan_view><Position x=\"abc\" y=\"12px\"/></Plan_view>", true, 0, 12},
        {"<Plan_view><Position x=\"1e999\" y=\"nan\"/></Plan_view>", true, 0, 0},  // not finite: no number
    };
    for (const Case& c : cases)
    {
        wxXmlDocument doc;
        wxString text = wxString::FromUTF8(c.xml);
        wxStringInputStream in(text);
        ASSERT_TRUE(doc.Load(in)) << c.xml;
        PlainObject o(1, 2);
        EXPECT_EQ(o.m_Position.LoadValueFromXml(doc.GetRoot()), c.found) << c.xml;
        EXPECT_EQ(o.m_Position.GetValue(0), c.x) << c.xml;
        EXPECT_EQ(o.m_Position.GetValue(1), c.y) << c.xml;
    }
}

// Each case names a row (the summary or coordinate 0 or 1), the typed text, and the expected x and
// y starting from (1, 2). A coordinate row takes a number only when the whole text is one, apart
// from leading blanks. "inf" and out-of-range values are refused. In "20/5", only 20 applies to a
// single object. The summary splits on commas, where "*" or a missing part keeps the old value, a
// third part is ignored, and the displayed summary text parses as no number.
TEST(PositionProperty, TypingIntoTheRowsOfOneObject)
{
    GridFrame frame;
    struct Case
    {
        bool summary;
        int row;  // coordinate row (ignored for the summary)
        const wxChar* text;
        float x, y;
    } cases[] = {
        {false, 1, wxT("300"), 1, 300},
        {false, 1, wxT("300 "), 1, 2},    // a trailing blank: no number
        {false, 1, wxT("300a"), 1, 2},    // a trailing letter: no number
        {false, 1, wxT(" 300"), 1, 300},  // leading blanks are allowed
        {false, 0, wxT("-7.25"), -7.25f, 2},
        {false, 0, wxT("inf"), 1, 2},
        {false, 0, wxT("1e999"), 1, 2},  // out of range: no number
        {false, 0, wxT("20/5"), 20, 2},  // the step serves the following objects only
        {true, 0, wxT("10, *"), 10, 2},
        {true, 0, wxT("10"), 10, 2},
        {true, 0, wxT("10,20,30"), 10, 20},
        {true, 0, wxT("*,8"), 1, 8},
        {true, 0, wxT("x: 5.00 y: 6.00 "), 1, 2},  // the shown summary is no number
    };
    for (const Case& c : cases)
    {
        PlainObject o(1, 2);
        frame.Grid()->Clear();
        wxPGProperty* summary = o.m_Position.AddPropertyToPropertyGrid(frame.Grid());
        wxPGProperty* row = c.summary ? summary : summary->Item(static_cast<unsigned>(c.row));
        row->SetValue(wxVariant(wxString(c.text)));
        // For every one of these single-object edits, SetValueFromGrid returns false.
        EXPECT_FALSE(o.m_Position.SetValueFromGrid(row, nullptr)) << c.text;
        EXPECT_EQ(o.m_Position.GetValue(0), c.x) << c.text;
        EXPECT_EQ(o.m_Position.GetValue(1), c.y) << c.text;
        // The other rows follow the new values.
        if (c.summary)
        {
            EXPECT_EQ(summary->Item(0)->GetValueAsString(), pqCanvasPositionProperty::FormatCoordinate(c.x));
            EXPECT_EQ(summary->Item(1)->GetValueAsString(), pqCanvasPositionProperty::FormatCoordinate(c.y));
        }
        else
        {
            EXPECT_EQ(summary->GetValueAsString(), o.m_Position.GetSummaryString()) << c.text;
        }
    }
}

namespace
{
// Several objects in a real property grid, edited as the user edits.
class PositionGridTest : public ::testing::Test
{
protected:
    // A real, shown frame lets the grid lay out and handle its events. The pump gives the window
    // time to appear.
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(400, 500));
        m_Grid = new pqPropertyGrid(m_Frame);
        m_Grid->SetUndoController(&m_Undo);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Grid, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->Show();
        tbtest::PumpEvents(50);
    }
    // The undo history is cleared first, then the objects are deleted. The frame is destroyed
    // last, and events are pumped so that its deferred deletion runs.
    void TearDown() override
    {
        m_Undo.Clear();
        m_Objects.clear();
        m_Frame->Destroy();
        tbtest::PumpEvents();
    }
    // Each object is blue, owned by the grid, and shares the fixture's undo controller. Its height
    // is 50 and its width is as given.
    PlainObject* Make(double x, double y, double width = 50)
    {
        m_Objects.push_back(std::make_unique<PlainObject>(x, y, *wxBLUE, m_Grid));
        PlainObject* o = m_Objects.back().get();
        o->SetUndoController(&m_Undo);
        o->SetSize(false, static_cast<float>(width), 50);
        return o;
    }
    // Selecting makes the grid refill later. Events are pumped up to 30 times, 100 ms each, until
    // no refill is pending and the position row exists.
    void SelectAll()
    {
        for (auto& o : m_Objects)
            o->SetSelected(true);
        for (int i = 0; i < 30 && (m_Grid->IsRefillPending() || !m_Grid->GetPropertyByName(wxT("Plan_viewPosition"))); ++i)
            tbtest::PumpEvents(100);
        ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("Plan_viewPosition")));
    }
    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (auto& o : m_Objects)
            xs.push_back(o->m_Position.GetValue(0));
        return xs;
    }

    wxFrame* m_Frame = nullptr;
    pqPropertyGrid* m_Grid = nullptr;
    pqUndoController m_Undo;
    std::vector<std::unique_ptr<PlainObject>> m_Objects;
};
}  // namespace

// Each case gives typed x text and the expected x of all three objects. With one number, each next
// object starts at the previous x plus the previous width of 50, giving 100, 150, 200. The third
// object's width of 80.9 never counts because nothing follows it. "a/b" uses b as a fixed step.
// Text that is no number keeps the first x and still lines the others up after it. A step that is
// no number, or three parts, changes only the first.
TEST_F(PositionGridTest, SeriesAndEdgeToEdgeOverSeveralObjects)
{
    Make(0, 0);
    Make(0, 0);
    Make(0, 0, 80.9);  // only the objects before count
    SelectAll();
    struct Case
    {
        const wxChar* text;
        std::vector<float> xs;
    } cases[] = {
        {wxT("100"), {100, 150, 200}},      // edge to edge after the first
        {wxT("100/80"), {100, 180, 260}},   // a fixed step
        {wxT("100/-30"), {100, 70, 40}},
        {wxT("word"), {100, 150, 200}},     // the first keeps its x, the others follow it
        {wxT("100/x"), {100, 150, 200}},    // a step that is no number: only the first changes
        {wxT("1/2/3"), {1, 150, 200}},      // three parts: the others keep theirs
    };
    for (const Case& c : cases)
    {
        m_Grid->ChangePropertyValue(wxT("Plan_viewPosition.x"), c.text);
        EXPECT_EQ(Xs(), c.xs) << c.text;
    }
    // The summary row places all coordinates the same way.
    m_Grid->ChangePropertyValue(wxT("Plan_viewPosition"), wxT("10/5,*"));
    EXPECT_EQ(Xs(), (std::vector<float>{10, 15, 20}));
    // Edge to edge uses the whole units of size and coordinate of the object before.
    m_Objects[0]->SetSize(false, 60.7f, 50);
    m_Grid->ChangePropertyValue(wxT("Plan_viewPosition.x"), wxT("0.9"));
    EXPECT_EQ(Xs(), (std::vector<float>{0.9f, 60, 110}));
    // Y works alike with the heights.
    m_Grid->ChangePropertyValue(wxT("Plan_viewPosition.y"), wxT("-20"));
    EXPECT_EQ(m_Objects[1]->m_Position.GetValue(1), 30.0f);
    EXPECT_EQ(m_Objects[2]->m_Position.GetValue(1), 80.0f);
}

// x is equal across both objects, so it is shown. y differs (2 versus 3), so both the y row and
// the summary show no value.
TEST_F(PositionGridTest, OneEditIsOneUndoStepAndDifferingValuesShowUnspecified)
{
    PlainObject* a = Make(1, 2);
    PlainObject* b = Make(1, 3);
    SelectAll();
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("Plan_viewPosition.x"))->IsValueUnspecified());
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("Plan_viewPosition.y"))->IsValueUnspecified());
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("Plan_viewPosition"))->IsValueUnspecified());

    const size_t steps = m_Undo.GetUndoCount();
    // Gives 500 and 510 across the two objects as a single undo step. Undoing that step restores
    // both objects' x and leaves b's y untouched.
    m_Grid->ChangePropertyValue(wxT("Plan_viewPosition.x"), wxT("500/10"));
    EXPECT_EQ(a->m_Position.GetValue(0), 500.0f);
    EXPECT_EQ(b->m_Position.GetValue(0), 510.0f);
    EXPECT_EQ(m_Undo.GetUndoCount(), steps + 1);
    m_Undo.Undo();
    EXPECT_EQ(a->m_Position.GetValue(0), 1.0f);
    EXPECT_EQ(b->m_Position.GetValue(0), 1.0f);
    EXPECT_EQ(b->m_Position.GetValue(1), 3.0f);
}

// Clearing the modified mark and notifying with the fixture as sender stands in for a drag.
// RefreshValues must then update the summary and both child rows in place.
TEST_F(PositionGridTest, ARefreshInPlaceShowsTheSummaryAndTheChildRowsFollow)
{
    PlainObject* a = Make(1, 2);
    SelectAll();
    // A change from elsewhere (a drag on a canvas) while the grid shows the object.
    a->m_Position.SetModified(false);
    a->SetPosition(false, 40, 50.5f);
    a->NotifyListeners(pqEVT_OBJECT_CHANGED, this, a->m_Position.GetId(), wxT("moved"));
    m_Grid->RefreshValues();
    EXPECT_EQ(m_Grid->GetPropertyByName(wxT("Plan_viewPosition"))->GetValueAsString(), wxT("x: 40.00 y: 50.50 "));
    EXPECT_EQ(m_Grid->GetPropertyByName(wxT("Plan_viewPosition.x"))->GetValueAsString(), wxT("40.00"));
    EXPECT_EQ(m_Grid->GetPropertyByName(wxT("Plan_viewPosition.y"))->GetValueAsString(), wxT("50.50"));
}

// CreateUndoState hands back a state that the caller frees with DeleteUndoState. Restoring it
// brings back (1.5, 2) and leaves the property unmodified.
TEST(PositionProperty, UndoStateOrderAndIndexReports)
{
    PlainObject o(1.5, 2);
    void* saved = o.m_Position.CreateUndoState();
    o.SetPosition(false, 9, 9);
    o.m_Position.SetModified(false);
    o.m_Position.RestoreUndoState(saved);
    o.m_Position.DeleteUndoState(saved);
    EXPECT_EQ(o.m_Position.GetValue(0), 1.5f);
    EXPECT_EQ(o.m_Position.GetValue(1), 2.0f);
    EXPECT_FALSE(o.m_Position.IsModified());

    // p(1,5) against q(1,3) gives 1 on y. s(0,9) against q gives -1, because x is compared before
    // y.
    PlainObject p(1, 5), q(1, 3), r(1, 3), s(0, 9);
    EXPECT_EQ(p.m_Position.Compare(&q.m_Position), 1);
    EXPECT_EQ(q.m_Position.Compare(&p.m_Position), -1);
    EXPECT_EQ(q.m_Position.Compare(&r.m_Position), 0);
    EXPECT_EQ(s.m_Position.Compare(&q.m_Position), -1);  // x decides first

    // Copying properties between objects leaves the position.
    o.CopyPropertiesFrom(&p);
    EXPECT_EQ(o.m_Position.GetValue(1), 2.0f);

    // An index outside 0 and 1 raises an assertion, three in all. The getters then return 0, and
    // setting index 2 leaves the value unchanged.
    AssertCapture asserts;
    o.m_Position.SetValue(2, 7);
    EXPECT_EQ(o.m_Position.GetValue(2), 0.0f);
    EXPECT_EQ(o.m_Position.GetValue(-1), 0.0f);
    ASSERT_EQ(asserts.Conditions().size(), 3u);
    EXPECT_EQ(asserts.Conditions()[0], "GetChildrenCount()>index");
    EXPECT_EQ(o.m_Position.GetValueAsString(), wxT("x=1.50, y=2.00"));
}
