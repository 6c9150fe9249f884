/*
 * Unit tests for pqStringProperty and pqCategoryProperty. They cover the length limit on every
 * path that sets the text, the modified flag, undo snapshots, and reading a masked grid row. They
 * also cover Compare's ordering of numbers and texts, variant and XML output, and how a category
 * builds its grid row. Tests that need real rows put a wxPropertyGrid in a wxFrame; the others
 * work on free-standing properties with a null owner.
 */
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <memory>

TEST(StringProperty, MaximumLengthHoldsForEveryWayOfSetting)
{
    pqStringProperty p(nullptr, wxT("Name"));
    p.SetMaxLength(4);
    p.SetValue(wxT("ABCDEF"));
    EXPECT_EQ(p.GetValue(), wxT("ABCD"));
    // Lowering the limit after the fact trims the stored text as well, so "ABCD" becomes "AB".
    p.SetMaxLength(2);
    EXPECT_EQ(p.GetValue(), wxT("AB"));

    p.SetValueFromVariant(wxVariant(wxT("XYZ")));
    EXPECT_EQ(p.GetValue(), wxT("XY"));

    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("E"));
    element.AddAttribute(wxT("Name"), wxT("LONGNAME"));
    // The attribute matching the property's "Name" is read, and its "LONGNAME" is still cut to the
    // two-character limit.
    EXPECT_TRUE(p.LoadValueFromXml(&element));
    EXPECT_EQ(p.GetValue(), wxT("LO"));

    wxStringProperty row(wxT("Name"), wxPG_LABEL, wxT("ROWTEXT"));
    // The call is expected to return false, yet the row's text is still taken and trimmed to "RO".
    EXPECT_FALSE(p.SetValueFromGrid(&row, nullptr));
    EXPECT_EQ(p.GetValue(), wxT("RO"));

    pqStringProperty source(nullptr, wxT("Other"), wxT("other"), 0x40, wxT("123456"));
    // Assignment takes the source's name, label, flags and text but not its limit, so the target
    // keeps 2 and "123456" ends as "12".
    p = source;
    EXPECT_EQ(p.GetValue(), wxT("12"));
    EXPECT_EQ(p.GetName(), wxT("other"));
    EXPECT_EQ(p.GetLabel(), wxT("Other"));
    EXPECT_EQ(p.GetFlags(), 0x40u);

    // Non-ASCII characters count as characters, not bytes.
    pqStringProperty u(nullptr, wxT("U"));
    u.SetMaxLength(3);
    u.SetValue(wxString::FromUTF8("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    EXPECT_EQ(u.GetValue().length(), 3u);
}

TEST(StringProperty, ModifiedFlagOnlyForADifferentText)
{
    pqStringProperty p(nullptr, wxT("Name"), wxPG_LABEL, 0, wxT("A"));
    p.SetModified(false);
    // Setting the text it already holds is not a change, so the flag stays clear.
    p.SetValue(wxT("A"));
    EXPECT_FALSE(p.IsModified());
    p.SetValue(wxT("B"));
    EXPECT_TRUE(p.IsModified());

    // Grid edits and undo leave the flag to the grid.
    p.SetModified(false);
    wxStringProperty row(wxT("Name"), wxPG_LABEL, wxT("C"));
    p.SetValueFromGrid(&row, nullptr);
    EXPECT_EQ(p.GetValue(), wxT("C"));
    EXPECT_FALSE(p.IsModified());
}

TEST(StringProperty, UndoStateRoundTrip)
{
    pqStringProperty p(nullptr, wxT("Name"), wxPG_LABEL, 0, wxT("before"));
    // The snapshot is opaque and stays with the caller: RestoreUndoState must not free it, because
    // DeleteUndoState is called on it afterwards.
    void* saved = p.CreateUndoState();
    ASSERT_NE(saved, nullptr);
    p.SetValue(wxT("after"));
    p.SetModified(false);
    p.RestoreUndoState(saved);
    EXPECT_EQ(p.GetValue(), wxT("before"));
    // Putting an old value back does not count as a modification.
    EXPECT_FALSE(p.IsModified());
    p.DeleteUndoState(saved);
}

TEST(StringProperty, PasswordRowGivesItsFullText)
{
    wxFrame frame(nullptr, wxID_ANY, wxT("grid"));
    auto* grid = new wxPropertyGrid(&frame, wxID_ANY);
    pqStringProperty p(nullptr, wxT("Password"), wxPG_LABEL, pqPROPERTY_PASSWORD);
    wxPGProperty* row = grid->Append(new wxStringProperty(wxT("Password"), wxPG_LABEL, wxT("secret")));
    // The password attribute makes the row's own string a mask, so reading the row through its
    // display string would yield asterisks instead of "secret".
    row->SetAttribute(wxPG_STRING_PASSWORD, true);
    ASSERT_NE(row->GetValueAsString().Find(wxT('*')), wxNOT_FOUND);  // the row itself shows a mask
    p.SetValueFromGrid(row, nullptr);
    EXPECT_EQ(p.GetValue(), wxT("secret"));
}

TEST(StringProperty, CompareOrdersNumbersThenTextsNaturally)
{
    struct Case
    {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"2", "10", -1},
        {"10", "2", 1},
        {"2.5", "2.50", 0},  // equal numbers, different texts
        {"10", "Fixture", -1},
        {"Fixture", "10", 1},
        {"Fixture 10", "Fixture 9", -1},
        {"Fixture 9", "Fixture 10", 1},
        {"abc", "abd", 1},
        {"abd", "abc", -1},
        {"ab", "abc", 1},
        {"abc", "ab", -1},
        {"same", "same", 0},
        {"", "", 0},
        {"Dimmer 2a", "Dimmer 10a", -1},  // the digits are not the whole rest: by character
        {"a01", "a1", 1},  // equal integers: the characters decide, '0' before '1'
        {"a1", "a01", -1},
        {"x123456789012345678901", "x123456789012345678902", 1},  // longer than any machine integer
        {"\xC3\xA9t\xC3\xA9", "ete", 1},  // beyond ASCII comes before every ASCII character
    };
    // Each case builds two fresh properties from UTF-8 text and expects exactly -1, 0 or 1. For
    // example, "2" against "10" compares the numbers 2 < 10 and gives -1, and a number against a
    // text gives -1. By contrast, "abc" against "abd" and "ab" against "abc" both give 1, the
    // reverse of plain string order.
    for (const auto& c : cases)
    {
        pqStringProperty a(nullptr, wxT("A"), wxPG_LABEL, 0, wxString::FromUTF8(c.a));
        pqStringProperty b(nullptr, wxT("B"), wxPG_LABEL, 0, wxString::FromUTF8(c.b));
        EXPECT_EQ(a.Compare(&b), c.result) << "'" << c.a << "' vs '" << c.b << "'";
    }
}

TEST(StringProperty, VariantAndXml)
{
    pqStringProperty p(nullptr, wxT("Universe Type"), wxPG_LABEL, 0, wxT("v"));
    EXPECT_EQ(p.GetValueAsVariant().GetString(), wxT("v"));
    EXPECT_EQ(p.GetValueAsString(), wxT("v"));
    EXPECT_EQ(p.GetDisplayString(), wxT("v"));
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("E"));
    element.AddAttribute(wxT("First"), wxT("1"));
    p.SaveToXml(&element);
    ASSERT_NE(element.GetAttributes()->GetNext(), nullptr);
    // The new attribute goes after the existing "First" one, and the label's space becomes an
    // underscore because an XML attribute name cannot hold a space.
    EXPECT_EQ(element.GetAttributes()->GetNext()->GetName(), wxT("Universe_Type"));
    EXPECT_EQ(element.GetAttributes()->GetNext()->GetValue(), wxT("v"));
}

TEST(CategoryProperty, HasNoValueAndIsNeverAnAttribute)
{
    pqCategoryProperty c(nullptr, wxT("Generic Settings"));
    EXPECT_TRUE(c.IsCategory());
    EXPECT_EQ(c.GetName(), wxT("Generic Settings"));
    EXPECT_TRUE(c.GetValueAsString().empty());
    EXPECT_TRUE(c.GetValueAsVariant().IsNull());
    EXPECT_EQ(c.Compare(&c), 0);
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("E"));
    c.SaveToXml(&element);
    // A category writes no attribute at all, so the element keeps an empty attribute list.
    EXPECT_EQ(element.GetAttributes(), nullptr);
    EXPECT_FALSE(pqStringProperty().IsCategory());
}

TEST(CategoryProperty, RowsFollowTheExpandedState)
{
    wxFrame frame(nullptr, wxID_ANY, wxT("grid"));
    auto* grid = new wxPropertyGrid(&frame, wxID_ANY);

    pqCategoryProperty c(nullptr, wxT("Generic"));
    pqStringProperty s(nullptr, wxT("Name"), wxPG_LABEL, 0, wxT("v"));
    c.SetExpanded(false);
    // The expanded state set before the row is made decides whether the row starts with
    // wxPG_PROP_COLLAPSED.
    wxPGProperty* row = c.AddPropertyToPropertyGrid(grid);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsCategory());
    EXPECT_EQ(row->GetLabel(), wxT("Generic"));
    EXPECT_EQ(row->GetName(), wxT("Generic"));
    EXPECT_TRUE(row->HasFlag(wxPG_PROP_COLLAPSED));
    // The string row is appended after the category row. The category row is then found under its
    // label, which also serves as its name.
    wxPGProperty* textRow = s.AddPropertyToPropertyGrid(grid);
    EXPECT_EQ(textRow->GetValueAsString(), wxT("v"));
    EXPECT_EQ(grid->GetProperty(wxT("Generic")), row);

    // The user expands the row; the next fill makes an expanded row.
    grid->Clear();
    c.SetExpanded(true);
    row = c.AddPropertyToPropertyGrid(grid);
    EXPECT_FALSE(row->HasFlag(wxPG_PROP_COLLAPSED));

    // Without a grid the row is made but not appended.
    wxPGProperty* loose = c.AddPropertyToPropertyGrid(nullptr);
    EXPECT_NE(loose, nullptr);
    // A row that was never appended belongs to the caller, which must delete it.
    delete loose;
}

TEST(StringProperty, MergeGridValueBlanksADifferingRow)
{
    pqStringProperty p(nullptr, wxT("Name"), wxPG_LABEL, 0, wxT("same"));
    wxStringProperty row(wxT("Name"), wxPG_LABEL, wxT("same"));
    // Equal texts leave the row's value alone; once the property's text differs from the row,
    // merging marks the row's value unspecified.
    p.MergeGridValue(&row);
    EXPECT_FALSE(row.IsValueUnspecified());
    p.SetValue(wxT("other"));
    p.MergeGridValue(&row);
    EXPECT_TRUE(row.IsValueUnspecified());
}
