/*
 * Tests of the int and float properties that hold several values: child names and lookup through
 * the owning object, their texts, grid rows with one summary row and one child row per value,
 * merging, XML round trips and undo. The local kind Placed puts all three such properties after
 * the Generic category, so their names carry that prefix, as in "GenericOffset.y". Grid tests need
 * a GridFrame for the rows to live in. The last test installs AssertCapture before the
 * out-of-range calls, so their wx assertions are recorded rather than failing the test.
 */
#include "KindsTestSupport.h"

#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/MultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/MultiIntProperty.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <memory>

using kindstest::AssertCapture;
using kindstest::GridFrame;

namespace
{
// Builds a wxArrayString from literals, both to give child names and to compare with
// GetChildNames.
wxArrayString Names(std::initializer_list<const wxChar*> names)
{
    wxArrayString a;
    for (const wxChar* n : names)
        a.Add(n);
    return a;
}

// Offset and triple hold ints and scale holds floats. Being added after the category, each is
// named "Generic" plus its label.
class Placed : public pqObjectWithProperties
{
public:
    Placed()
    {
        generic.Init(this, wxT("Generic"));
        offset.Init(this, wxT("Offset"), Names({wxT("x"), wxT("y")}), 0);
        triple.Init(this, wxT("Triple"), Names({wxT("a"), wxT("b"), wxT("c")}), 0);
        scale.Init(this, wxT("Scale"), Names({wxT("x"), wxT("y")}), 0);
        AddProperty(&generic);
        AddProperty(&offset);
        AddProperty(&triple);
        AddProperty(&scale);
        SetXmlName(wxT("Placed"));
    }
    pqCategoryProperty generic;
    pqMultiIntProperty offset, triple;
    pqMultiFloatProperty scale;
};
}  // namespace

// A child name is the property's name, a full stop and the child label, matched with case. The
// name alone, a trailing full stop or the bare label do not match. SetChildName at index 5, with
// only two names, leaves the list as it was.
TEST(MultiProperty, ChildNamesAndLookup)
{
    pqMultiIntProperty p(nullptr, wxT("Offset"), Names({wxT("x"), wxT("y")}));
    EXPECT_TRUE(p.IsMulti());
    EXPECT_TRUE(p.HasChildName(wxT("Offset.x")));
    EXPECT_FALSE(p.HasChildName(wxT("Offset.X")));
    EXPECT_FALSE(p.HasChildName(wxT("Offset")));
    EXPECT_FALSE(p.HasChildName(wxT("Offset.")));
    EXPECT_FALSE(p.HasChildName(wxT("x")));
    p.SetChildName(1, wxT("z"));
    p.SetChildName(5, wxT("w"));
    EXPECT_EQ(p.GetChildNames(), Names({wxT("x"), wxT("z")}));

    Placed o;
    EXPECT_EQ(o.FindProperty(wxT("GenericOffset.y")), &o.offset);
    o.offset.SetValue(10, 0);
    o.offset.SetValue(20, 1);
    // A child name gives the text of the whole property, not of the one child.
    EXPECT_EQ(o.GetValueText(wxT("GenericOffset.y")), wxT("x=10,y=20,"));
}

TEST(MultiProperty, TextsOfBothKinds)
{
    Placed o;
    o.offset.SetValue(10, 0);
    o.offset.SetValue(20, 1);
    o.scale.SetValue(10.0f, 0);
    o.scale.SetValue(20.0f, 1);
    EXPECT_EQ(o.offset.GetValueAsString(), wxT("x=10,y=20,"));
    EXPECT_EQ(o.offset.GetDisplayString(), wxT("x=10,y=20,"));
    EXPECT_EQ(o.offset.GetSummaryString(), wxT("x=10,y=20,"));
    // The float text keeps six decimals, while the grid rows further down show two.
    EXPECT_EQ(o.scale.GetValueAsString(), wxT("x=10.000000,y=20.000000,"));
    EXPECT_EQ(o.offset.GetValueAsVariant().GetString(), wxT("x=10,y=20,"));
    EXPECT_EQ(o.offset.Compare(&o.triple), 0);

    GridFrame frame;
    wxPGProperty* row = o.offset.AddPropertyToPropertyGrid(frame.Grid());
    // The summary row writes "label: value " for each child, unlike the "x=10," form of
    // GetValueAsString.
    EXPECT_EQ(row->GetValueAsString(), wxT("x: 10 y: 20 "));
    ASSERT_EQ(row->GetChildCount(), 2u);
    EXPECT_EQ(row->Item(1)->GetValueAsString(), wxT("20"));
    // Child rows are named with the property's full name, so HasChildName accepts a row's name.
    EXPECT_EQ(row->Item(1)->GetName(), wxT("GenericOffset.y"));
    EXPECT_TRUE(o.offset.HasChildName(row->Item(1)->GetName()));
    wxPGProperty* frow = o.scale.AddPropertyToPropertyGrid(frame.Grid());
    EXPECT_EQ(frow->GetValueAsString(), wxT("x: 10.00 y: 20.00 "));
    EXPECT_EQ(frow->Item(0)->GetValueAsString(), wxT("10.00"));
}

// Typed into the summary row, "5,*,7,9" sets values by position: "*" keeps the middle value 2, and
// the fourth part has no child and is dropped. SetValueFromGrid returns false, and the modified
// flag stays off.
TEST(MultiProperty, SummaryRowTyping)
{
    GridFrame frame;
    Placed o;
    o.triple.SetValue(1, 0);
    o.triple.SetValue(2, 1);
    o.triple.SetValue(3, 2);
    wxPGProperty* row = o.triple.AddPropertyToPropertyGrid(frame.Grid());
    o.triple.SetModified(false);
    row->SetValue(wxVariant(wxT("5,*,7,9")));
    EXPECT_FALSE(o.triple.SetValueFromGrid(row, nullptr));
    EXPECT_EQ(o.triple.GetValue(0), 5);
    EXPECT_EQ(o.triple.GetValue(1), 2);
    EXPECT_EQ(o.triple.GetValue(2), 7);
    EXPECT_EQ(row->Item(0)->GetValueAsString(), wxT("5"));
    EXPECT_EQ(row->Item(1)->GetValueAsString(), wxT("2"));
    EXPECT_EQ(row->GetValueAsString(), wxT("5,*,7,9"));  // keeps what was typed
    EXPECT_FALSE(o.triple.IsModified());
    // A part that is no number leaves its value; 2.7 is stored and shown as 2.
    row->SetValue(wxVariant(wxT("x,2.7")));
    o.triple.SetValueFromGrid(row, nullptr);
    EXPECT_EQ(o.triple.GetValue(0), 5);
    EXPECT_EQ(o.triple.GetValue(1), 2);
    EXPECT_EQ(row->Item(1)->GetValueAsString(), wxT("2"));
}

// "10/2" typed into a child row and applied to three objects in turn gives a series that starts at
// 10 and steps by 2: 10, 12, 14. Each object gets its selection index before the row is applied.
TEST(MultiProperty, ChildRowValueSeriesOverSeveralObjects)
{
    GridFrame frame;
    Placed objects[3];
    wxPGProperty* row = objects[0].offset.AddPropertyToPropertyGrid(frame.Grid());
    wxPGProperty* x = row->Item(0);
    x->SetValueFromString(wxT("10/2"));
    for (int i = 0; i < 3; ++i)
    {
        objects[i].offset.SetSelectionIndex(i);
        // Every object after the first gets the previous object's property.
        EXPECT_FALSE(objects[i].offset.SetValueFromGrid(x, i ? &objects[i - 1].offset : nullptr));
    }
    EXPECT_EQ(objects[0].offset.GetValue(0), 10);
    EXPECT_EQ(objects[1].offset.GetValue(0), 12);
    EXPECT_EQ(objects[2].offset.GetValue(0), 14);
    EXPECT_EQ(row->GetValueAsString(), wxT("x: 14 y: 0 "));  // the summary follows
    // 2.7 typed into a child row is stored as 2.
    x->SetValueFromString(wxT("2.7"));
    objects[0].offset.SetSelectionIndex(0);
    objects[0].offset.SetValueFromGrid(x, nullptr);
    EXPECT_EQ(objects[0].offset.GetValue(0), 2);
}

// The typed 1.000001 still counts as equal to b's 1.0, so the child row stays specified. Once b
// holds 1.5, the child row becomes unspecified, and so does the summary row above it.
TEST(MultiProperty, MergeOfChildRows)
{
    GridFrame frame;
    Placed a, b;
    a.scale.SetValue(1.0f, 0);
    b.scale.SetValue(1.0f, 0);
    wxPGProperty* row = a.scale.AddPropertyToPropertyGrid(frame.Grid());
    wxPGProperty* x = row->Item(0);
    x->SetValueFromString(wxT("1.000001"));
    b.scale.MergeGridValue(row);  // summary rows are not compared
    b.scale.MergeGridValue(x);
    EXPECT_FALSE(x->IsValueUnspecified());
    b.scale.SetValue(1.5f, 0);
    b.scale.MergeGridValue(x);
    EXPECT_TRUE(x->IsValueUnspecified());
    EXPECT_TRUE(row->IsValueUnspecified());
}

// SaveToXml writes the object's element, then one element per category, then one element per multi
// property, with one attribute per child name.
TEST(MultiProperty, XmlElementsPerProperty)
{
    Placed o;
    o.offset.SetValue(10, 0);
    o.offset.SetValue(20, 1);
    o.triple.SetValue(-3, 2);
    o.scale.SetValue(0.5f, 1);
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Show"));
    o.SaveToXml(&parent);
    // The parent's first child is the object's element, and that element's first child is the
    // Generic category's element.
    wxXmlNode* generic = parent.GetChildren()->GetChildren();
    ASSERT_NE(generic, nullptr);
    wxXmlNode* offset = generic->GetChildren();
    while (offset && offset->GetName() != wxT("Offset"))
        offset = offset->GetNext();
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->GetAttribute(wxT("x")), wxT("10"));
    EXPECT_EQ(offset->GetAttribute(wxT("y")), wxT("20"));

    // Each of the three properties reads its own element back.
    Placed back;
    back.LoadFromXml(parent.GetChildren());
    EXPECT_EQ(back.offset.GetValue(0), 10);
    EXPECT_EQ(back.offset.GetValue(1), 20);
    EXPECT_EQ(back.triple.GetValue(2), -3);
    EXPECT_EQ(back.scale.GetValue(1), 0.5f);
}

TEST(MultiProperty, LoadingAnswers)
{
    pqMultiIntProperty p(nullptr, wxT("Offset"), Names({wxT("x"), wxT("y")}));
    p.SetValue(5, 0);
    p.SetValue(6, 1);
    wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Generic"));
    EXPECT_FALSE(p.LoadValueFromXml(&category));  // no element: nothing changes
    EXPECT_EQ(p.GetValue(0), 5);
    wxXmlNode* element = new wxXmlNode(&category, wxXML_ELEMENT_NODE, wxT("Offset"));
    element->AddAttribute(wxT("x"), wxEmptyString);
    EXPECT_FALSE(p.LoadValueFromXml(&category));  // empty attribute: false, x = 0
    EXPECT_EQ(p.GetValue(0), 0);
    EXPECT_EQ(p.GetValue(1), 6);  // missing attribute keeps its value
    element->AddAttribute(wxT("y"), wxT("1e999"));
    p.LoadValueFromXml(&category);
    EXPECT_EQ(p.GetValue(1), 0);  // not finite: no value

    pqMultiIntProperty none;
    // A default-built property, with no name and no child names, returns true on the same node.
    EXPECT_TRUE(none.LoadValueFromXml(&category));
}

// The undo state is an opaque pointer. It is made with CreateUndoState, restored into the property
// and then freed with DeleteUndoState. Restoring brings back 1.5 and leaves the modified flag off.
TEST(MultiProperty, UndoAndIndexAssertions)
{
    pqMultiFloatProperty p(nullptr, wxT("Scale"), Names({wxT("x"), wxT("y")}));
    p.SetValue(1.5f, 0);
    void* saved = p.CreateUndoState();
    p.SetValue(9.0f, 0);
    p.SetModified(false);
    p.RestoreUndoState(saved);
    p.DeleteUndoState(saved);
    EXPECT_EQ(p.GetValue(0), 1.5f);
    EXPECT_FALSE(p.IsModified());

    // Index 2 on a two-child float property asserts in SetValue and again in GetValue, which
    // returns 0. Index 1 on a one-child int property asserts once, in MultiIntProperty's own file.
    // That makes three conditions.
    AssertCapture asserts;
    p.SetValue(3.0f, 2);
    EXPECT_EQ(p.GetValue(2), 0.0f);
    pqMultiIntProperty i(nullptr, wxT("Offset"), Names({wxT("x")}));
    i.SetValue(1, 1);
    ASSERT_EQ(asserts.Conditions().size(), 3u);
    EXPECT_EQ(asserts.Conditions()[0], "GetChildrenCount()>(int)index");
    EXPECT_EQ(asserts.Conditions()[2], "GetChildrenCount()>index");
    EXPECT_NE(asserts.Files()[2].find("Library/PropertyGridBaseClasses/MultiIntProperty"), std::string::npos) << asserts.Files()[2];
}
