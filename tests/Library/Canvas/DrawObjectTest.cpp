// The drawing-object base: its generic rows and XML form, the segment test
// and the reader of a show file's "DrawObjects" section.
#include "Library/Canvas/DrawObject.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

namespace
{
// A kind that takes its box from a row, as the real kinds do.
class TestKind : public pqDrawObject
{
public:
    // Each kind starts named "New " plus its type, so the width from UpdateSize depends on the
    // type until the name is changed.
    explicit TestKind(const wxString& type)
    {
        m_Type.SetValue(type);
        m_Name.SetValue(wxT("New ") + type);
    }
    // Counts its calls so tests can see when the base asks for a new box. The width is 10 plus the
    // name's length and the height is 20, so the name "abcdef" gives a width of 16.
    void UpdateSize() override
    {
        ++m_SizeUpdates;
        SetSize(false, 10 + m_Name.GetValue().length(), 20);
    }
    int m_SizeUpdates = 0;
};

// Installs test classes for two kinds while it lives.
class KindFactories
{
public:
    // SetKindFactory returns the factory it replaces. The two returned factories are kept and put
    // back in the destructor, so later tests see the registry as it was.
    KindFactories()
    {
        m_Line = pqDrawObject::SetKindFactory(wxT("Line"), []() -> pqDrawObject* { return new TestKind(wxT("Line")); });
        m_Text = pqDrawObject::SetKindFactory(wxT("Text"), []() -> pqDrawObject* { return new TestKind(wxT("Text")); });
    }
    ~KindFactories()
    {
        pqDrawObject::SetKindFactory(wxT("Line"), m_Line);
        pqDrawObject::SetKindFactory(wxT("Text"), m_Text);
    }

private:
    pqDrawObjectFactory m_Line, m_Text;
};

// A load failure is recorded as a non-fatal expectation with the text attached, and the document
// is still returned.
std::unique_ptr<wxXmlDocument> Parse(const char* xml)
{
    auto doc = std::make_unique<wxXmlDocument>();
    wxStringInputStream in(wxString::FromUTF8(xml));
    EXPECT_TRUE(doc->Load(in)) << xml;
    return doc;
}

// The pool's objects, deleted with it.
struct OwningPool
{
    // Clears the pool when the holder goes out of scope, so objects the reader put into it do not
    // outlive the test.
    ~OwningPool() { pool.Clear(false, true); }
    // Casts each pool entry to TestKind. An entry of any other class would come back as a null
    // pointer.
    std::vector<TestKind*> Objects()
    {
        std::vector<TestKind*> list;
        for (pqObjectWithProperties* o : pool.GetList())
            list.push_back(dynamic_cast<TestKind*>(o));
        return list;
    }
    pqPool pool;
};
}  // namespace

TEST(DrawObject, PlainObjectDefaultsRowsAndXmlForm)
{
    pqUndoController undo;
    pqUndoController* before = g_UndoController;
    g_UndoController = &undo;
    pqDrawObject o;
    g_UndoController = before;

    EXPECT_EQ(o.GetValueText(wxT("GenericType")), wxT("Unknown"));
    EXPECT_EQ(o.GetValueText(wxT("GenericDescription")), wxT("Draw Object"));
    EXPECT_EQ(o.GetValueText(wxT("GenericName")), wxT("New Draw Object"));
    EXPECT_EQ(o.GetValueText(wxT("Object_InformationDraw On Top")), wxT("no"));
    EXPECT_EQ(o.FindProperty(wxT("Plan_viewPosition")), &o.m_Position);
    EXPECT_EQ(o.m_Width, 50.0);
    EXPECT_EQ(o.m_Height, 50.0);
    EXPECT_EQ(o.CreateEmpty(), nullptr);
    EXPECT_EQ(o.GetUndoController(), &undo);
    EXPECT_EQ(o.GetDefaultColour(), *wxBLACK);
    EXPECT_EQ(o.GetBackgroundColour(), *wxWHITE);
    EXPECT_EQ(o.GetHighlightColour(), *wxRED);
    EXPECT_TRUE(o.IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties)));
    EXPECT_STREQ(wxCLASSINFO(pqDrawObject)->GetBaseClassName1(), wxT("pqCanvasObjectWithProperties"));

    // Row order and flags.
    std::vector<wxString> names;
    // Rows are collected in index order, so category rows such as "Generic" and "Plan view" appear
    // among the value rows. Value rows are named by their category without the space plus their
    // label.
    for (size_t i = 0; i < o.GetPropertyCount(); ++i)
        names.push_back(o.GetProperty(i)->GetName());
    EXPECT_EQ(names, (std::vector<wxString>{wxT("Generic"), wxT("GenericName"), wxT("GenericLocation"),
                                            wxT("GenericDescription"), wxT("GenericType"), wxT("Plan view"),
                                            wxT("Plan_viewPosition"), wxT("Object Information"),
                                            wxT("Object_InformationDraw On Top")}));
    EXPECT_EQ(o.m_Type.GetFlags(), 0x41u);
    EXPECT_EQ(o.m_Description.GetFlags(), 0x01u);
    EXPECT_EQ(o.m_Position.GetFlags(), 0x40u);

    // The x value of 12.5 is saved with two decimals as "12.50". In the XML, category names take
    // an underscore in place of the blank ("Plan view" becomes "Plan_view").
    o.SetPosition(false, 12.5f, -3);
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("DrawObjects"));
    // Appends one DrawObject element under the given parent, with one child element per category
    // in row order.
    o.SaveToXml(&root);
    wxXmlNode* element = root.GetChildren();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetName(), wxT("DrawObject"));
    std::vector<wxString> categories;
    for (wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
        categories.push_back(c->GetName());
    EXPECT_EQ(categories, (std::vector<wxString>{wxT("Generic"), wxT("Plan_view"), wxT("Object_Information")}));
    wxXmlNode* generic = element->GetChildren();
    EXPECT_EQ(generic->GetAttribute(wxT("Type")), wxT("Unknown"));
    EXPECT_EQ(generic->GetAttribute(wxT("Description")), wxT("Draw Object"));
    EXPECT_TRUE(generic->HasAttribute(wxT("Location")));
    wxXmlNode* position = generic->GetNext()->GetChildren();
    ASSERT_TRUE(position);
    EXPECT_EQ(position->GetName(), wxT("Position"));
    EXPECT_EQ(position->GetAttribute(wxT("x")), wxT("12.50"));
    // The boolean row is written as "False" under an attribute name whose blanks are replaced by
    // underscores.
    EXPECT_EQ(generic->GetNext()->GetNext()->GetAttribute(wxT("Draw_On_Top")), wxT("False"));
}

// An object-changed notification makes the base call UpdateSize, so the width becomes 10 + 6 = 16.
// A change of selection asks for exactly one more size update.
TEST(DrawObject, EveryNotificationLeavesTheBoxMatchingTheRows)
{
    TestKind o(wxT("Line"));
    o.m_Name.SetValue(wxT("abcdef"));
    o.NotifyListeners(pqEVT_OBJECT_CHANGED);
    EXPECT_EQ(o.m_Width, 16.0);
    const int updates = o.m_SizeUpdates;
    o.SetSelected(true);
    EXPECT_EQ(o.m_SizeUpdates, updates + 1);
}

TEST(DrawObject, SegmentTest)
{
    struct Case
    {
        int tolerance;
        double x, y, x1, y1, x2, y2;
        bool hit;
    } cases[] = {
        {20, 50, 15, 0, 0, 100, 0, true},
        {20, 50, 25, 0, 0, 100, 0, false},
        {20, 115, 0, 0, 0, 100, 0, true},    // beyond the end, within the widened box
        {20, 121, 0, 0, 0, 100, 0, false},
        {5, 14, 6, 10, 10, 10, 10, true},    // a point segment: only the box decides
        {5, 16, 10, 10, 10, 10, 10, false},
        {3, 10, 50, 10, 0, 10, 100, true},   // vertical
        {3, 14, 50, 10, 0, 10, 100, false},
        {3, 50, 52, 0, 0, 100, 100, true},   // diagonal, about 1.4 off
        {3, 50, 56, 0, 0, 100, 100, false},  // about 4.2 off
        {2, 0, 0, 0, 0, 100, 40, true},      // on the first end (0/0 does not reject)
        {2, -1.5, 0.9, 0.9, 0.9, 100.9, 0.9, true},  // the box starts at 0 (0.9 truncated), less 2
    };
    // The coordinates go into the failure message so that a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(pqDrawObject::HitTestSegment(c.tolerance, c.x, c.y, c.x1, c.y1, c.x2, c.y2), c.hit)
            << "(" << c.x << "," << c.y << ") to (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

// Only elements named exactly "DrawObject" are read, and the kind comes from the Type of their
// first child element. So "untyped" is skipped despite its later Type="Line". "line", "Polygon",
// the text-only and empty elements, "drawObject" and "Shape" also make nothing. Leading whitespace
// does not hide "last"'s Generic element. Of the eleven elements, three objects result.
TEST(DrawObject, ReaderChoosesTheClassByTheTypeOfTheFirstChildElement)
{
    KindFactories kinds;
    auto doc = Parse(R"(<DrawObjects>
        <DrawObject><Generic Name="first" Type="Line"/><Plan_view><Position x="10.00" y="20.00"/></Plan_view>
            <Object_Information Draw_On_Top="True"/></DrawObject>
        <DrawObject><Generic Name="second" Type="Text"/></DrawObject>
        <DrawObject><Generic Name="third" Type="Polygon"/></DrawObject>
        <DrawObject><Generic Name="lower" Type="line"/></DrawObject>
        <DrawObject><Generic Name="untyped"/><Other Type="Line"/></DrawObject>
        <DrawObject> text only </DrawObject>
        <DrawObject/>
        <drawObject><Generic Name="case" Type="Line"/></drawObject>
        <Shape><Generic Name="other" Type="Line"/></Shape>
        <DrawObject>
            <Generic Name="last" Type="Text"/>
        </DrawObject>
    </DrawObjects>)");
    OwningPool pool;
    pqDrawObject::CreateFromXml(doc->GetRoot(), &pool.pool, nullptr);
    const std::vector<TestKind*> objects = pool.Objects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->m_Type.GetValue(), wxT("Line"));
    EXPECT_EQ(objects[0]->m_Name.GetValue(), wxT("first"));
    EXPECT_EQ(objects[0]->m_Position.GetValue(0), 10.0f);
    EXPECT_EQ(objects[0]->m_Position.GetValue(1), 20.0f);
    EXPECT_TRUE(objects[0]->m_DrawOnTop.GetValue());
    // A width of 15 is 10 plus the length of "first", so the box is recomputed after the rows are
    // read.
    EXPECT_EQ(objects[0]->m_Width, 15.0) << "the box follows the rows read";
    EXPECT_EQ(objects[1]->m_Type.GetValue(), wxT("Text"));
    EXPECT_EQ(objects[1]->m_Name.GetValue(), wxT("second"));
    EXPECT_EQ(objects[2]->m_Name.GetValue(), wxT("last"));
    for (TestKind* o : objects)
        EXPECT_EQ(o->GetOwner(), nullptr);
}

TEST(DrawObject, ReaderGivesTheOwnerAndKindsWithoutAClassAreSkipped)
{
    auto doc = Parse(R"(<DrawObjects><DrawObject><Generic Type="Line"/></DrawObject>
                        <DrawObject><Generic Type="Circle"/></DrawObject></DrawObjects>)");
    // The circle's class is taken away for this test.
    pqDrawObjectFactory circle = pqDrawObject::SetKindFactory(wxT("Circle"), nullptr);
    {
        // No class for a kind: nothing is made.
        pqDrawObjectFactory line = pqDrawObject::SetKindFactory(wxT("Line"), nullptr);
        // With both Line and Circle factories removed, neither element yields an object.
        OwningPool pool;
        pqDrawObject::CreateFromXml(doc->GetRoot(), &pool.pool, nullptr);
        EXPECT_EQ(pool.pool.GetCount(), 0u);
        // Restores the Line factory before KindFactories reinstalls its own, so KindFactories
        // saves the real one.
        pqDrawObject::SetKindFactory(wxT("Line"), line);
    }
    // Line and Text have factories again, but Circle is still null, so only the line element is
    // made.
    KindFactories kinds;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"));
    auto* grid = new pqPropertyGrid(frame);
    {
        OwningPool pool;
        // The grid passed as the third argument becomes each object's owner.
        pqDrawObject::CreateFromXml(doc->GetRoot(), &pool.pool, grid);
        ASSERT_EQ(pool.pool.GetCount(), 1u);
        TestKind* line = pool.Objects()[0];
        EXPECT_EQ(line->GetOwner(), grid);
        line->SetSelected(true);
        EXPECT_TRUE(grid->IsShowing(line)) << "a read object reports its selection to its grid";
    }
    {
        // A full pool does not take the object; it is not leaked either.
        pqPool small(1);
        pqDrawObject::CreateFromXml(Parse(R"(<DrawObjects><DrawObject><Generic Type="Line"/></DrawObject>
            <DrawObject><Generic Type="Text"/></DrawObject></DrawObjects>)")->GetRoot(), &small, nullptr);
        EXPECT_EQ(small.GetCount(), 1u);
        small.Clear(false, true);
    }
    // Destroy on a top-level frame is deferred, so events are pumped to let the deletion run
    // before the test ends.
    frame->Destroy();
    tbtest::PumpEvents();

    pqDrawObject::SetKindFactory(wxT("Circle"), circle);
    // A kind that was never registered reports a null previous factory. Setting it to null leaves
    // GetKindFactory returning null.
    EXPECT_EQ(pqDrawObject::SetKindFactory(wxT("Polygon"), nullptr), nullptr);
    EXPECT_EQ(pqDrawObject::GetKindFactory(wxT("Polygon")), nullptr);
    // A null root, pool and owner must simply return.
    pqDrawObject::CreateFromXml(nullptr, nullptr, nullptr);
}
