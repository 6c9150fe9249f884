/*
 * Tests the shared behaviour of base properties: names, labels, XML names, flags and field
 * defaults, and the single name-cleaning function behind `MakeXmlName`, `pqXmlName`, `MakeKey` and
 * labels. It also covers category-aware `LoadFromXml`, change-confirmation text with password
 * masking, and the `SplitString` and `ParseSeriesValue` helpers, driven by tables.
 */
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <memory>

TEST(Property, NameLabelAndXmlName)
{
    // Without a name argument the label also serves as the name; the XML name turns the space into
    // an underscore.
    pqStringProperty byLabel(nullptr, wxT("Universe Type"));
    EXPECT_EQ(byLabel.GetName(), wxT("Universe Type"));
    EXPECT_EQ(byLabel.GetLabel(), wxT("Universe Type"));
    EXPECT_EQ(byLabel.GetXmlName(), wxT("Universe_Type"));
    EXPECT_TRUE(byLabel.GetCategory().empty());

    // The test expects flags 0x53 to set read-only, hidden, not saved and key, and to leave
    // password clear.
    pqStringProperty named(nullptr, wxT("Rate (Hz)"), wxT("rate"), 0x53);
    EXPECT_EQ(named.GetName(), wxT("rate"));
    EXPECT_EQ(named.GetXmlName(), wxT("Rate_Hz"));
    EXPECT_EQ(named.GetFlags(), 0x53u);
    EXPECT_TRUE(named.HasFlag(pqPROPERTY_READONLY));
    EXPECT_TRUE(named.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_TRUE(named.HasFlag(pqPROPERTY_NOT_SAVED));
    EXPECT_TRUE(named.HasFlag(pqPROPERTY_KEY));
    EXPECT_FALSE(named.HasFlag(pqPROPERTY_PASSWORD));

    // Characters a name cannot hold leave the XML name.
    pqStringProperty odd(nullptr, wxT("A & B's"));
    // "A & B's" traced: each space becomes "_", while "&" and "'" are dropped, giving "A__Bs".
    EXPECT_EQ(odd.GetXmlName(), wxT("A__Bs"));
    // SetLabel leaves the XML name alone.
    odd.SetLabel(wxT("Other Label"));
    EXPECT_EQ(odd.GetXmlName(), wxT("A__Bs"));

    // Defaults of the shared fields.
    EXPECT_TRUE(byLabel.IsModified());
    EXPECT_EQ(byLabel.GetId(), -1);
    EXPECT_EQ(byLabel.GetSeriesStep(), 1);
    EXPECT_EQ(byLabel.GetSelectionIndex(), 0);
    EXPECT_FALSE(byLabel.IsMulti());
}

// Element, category and attribute names all come from one function; names
// that were valid before stay as they were, so existing files keep loading.
TEST(Property, XmlNamesAreValidAndKeepTheOldValidForms)
{
    // `p`'s own label matters only for the empty input, which `MakeXmlName` maps to "Own_Label".
    pqStringProperty p(nullptr, wxT("Own Label"));
    // Some characters are dropped (& ' " < > ( )), while others become "_" (space, tab, "/", "%").
    // A leading digit or "-" gains a "_" prefix, as in "3D View" giving "_3D_View". Letters such
    // as ö and ß, and ". - :", stay.
    struct Case
    {
        const wxChar* in;
        const wxChar* out;
    } cases[] = {
        // unchanged: valid before
        {wxT("Generic"), wxT("Generic")},
        {wxT("Universe Type"), wxT("Universe_Type")},
        {wxT("Rate (Hz)"), wxT("Rate_Hz")},
        {wxT("A & B (x)"), wxT("A__B_x")},
        {wxT("a'b\"c<d>e"), wxT("abcde")},
        {wxT("x.y-z:w"), wxT("x.y-z:w")},
        {wxT("Gr\u00f6\u00dfe"), wxT("Gr\u00f6\u00dfe")},
        // made valid
        {wxT("Fade In/Out"), wxT("Fade_In_Out")},
        {wxT("Art-Net & sACN"), wxT("Art-Net__sACN")},
        {wxT("Level %"), wxT("Level__")},
        {wxT("3D View"), wxT("_3D_View")},
        {wxT("-x"), wxT("_-x")},
        {wxT("tab\there"), wxT("tab_here")},
        {wxT(""), wxT("Own_Label")},  // the empty text gives the property's XML name
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(p.MakeXmlName(c.in), wxString(c.out)) << c.in;
        // The empty input is checked only through `MakeXmlName`, the one form with a property to
        // fall back on.
        if (*c.in)
        {
            EXPECT_EQ(pqXmlName(c.in), wxString(c.out)) << c.in;
            EXPECT_EQ(pqObjectWithProperties::MakeKey(c.in), wxString(c.out)) << c.in;
            pqStringProperty labelled(nullptr, c.in);
            EXPECT_EQ(labelled.GetXmlName(), wxString(c.out)) << c.in;
        }
    }
}

// A property with a category reads its attribute from the child element named by that category. It
// returns true only when the attribute was found.
TEST(Property, LoadFromXmlReadsFromTheCategoryElement)
{
    wxXmlNode object(wxXML_ELEMENT_NODE, wxT("Fixture"));
    // This constructor appends the node to `object`, which owns and frees it.
    auto* generic = new wxXmlNode(&object, wxXML_ELEMENT_NODE, wxT("Generic"));
    generic->AddAttribute(wxT("Universe_Type"), wxT("sACN"));

    pqStringProperty p(nullptr, wxT("Universe Type"), wxPG_LABEL, 0, wxT("old"));
    p.SetCategory(wxT("Generic"));
    EXPECT_TRUE(p.LoadFromXml(&object));
    EXPECT_EQ(p.GetValue(), wxT("sACN"));

    // A category key that names no child: unchanged, false.
    pqStringProperty other(nullptr, wxT("Universe Type"), wxPG_LABEL, 0, wxT("kept"));
    other.SetCategory(wxT("Position"));
    EXPECT_FALSE(other.LoadFromXml(&object));
    EXPECT_EQ(other.GetValue(), wxT("kept"));

    // The attribute missing: the value becomes the empty text, false.
    pqStringProperty missing(nullptr, wxT("Name"), wxPG_LABEL, 0, wxT("gone"));
    missing.SetCategory(wxT("Generic"));
    EXPECT_FALSE(missing.LoadFromXml(&object));
    EXPECT_TRUE(missing.GetValue().empty());

    // No category key: read from the element itself.
    object.AddAttribute(wxT("Top"), wxT("t"));
    pqStringProperty top(nullptr, wxT("Top"));
    EXPECT_TRUE(top.LoadFromXml(&object));
    EXPECT_EQ(top.GetValue(), wxT("t"));
    // A null node reads nothing and returns false.
    EXPECT_FALSE(top.LoadFromXml(nullptr));
}

// The question names the label, the stored value and the grid row's new value.
TEST(Property, ChangeConfirmationText)
{
    pqStringProperty p(nullptr, wxT("Name"), wxPG_LABEL, pqPROPERTY_CONFIRM, wxT("Old"));
    wxStringProperty row(wxT("Name"), wxPG_LABEL, wxT("New"));
    EXPECT_EQ(p.GetChangeConfirmation(&row), wxT("Are you sure you want to change the Name from 'Old' to 'New'?"));

    // A password is masked in the question.
    pqStringProperty secret(nullptr, wxT("Password"), wxPG_LABEL, pqPROPERTY_CONFIRM | pqPROPERTY_PASSWORD, wxT("abc"));
    // Masking keeps the length: "abc" shows as three asterisks and "hunter2" as seven.
    wxStringProperty secretRow(wxT("Password"), wxPG_LABEL, wxT("hunter2"));
    EXPECT_EQ(secret.GetChangeConfirmation(&secretRow),
              wxT("Are you sure you want to change the Password from '***' to '*******'?"));
}

// Parts are trimmed and empty parts inside stay. One trailing empty part is dropped ("a," gives
// [a], "a, ," gives [a, ""]), a leading one stays, and empty text gives no parts.
TEST(SplitString, Table)
{
    struct Case
    {
        const wxChar* text;
        wxChar sep;
        std::vector<wxString> parts;
    } cases[] = {
        {wxT("a, b ,c"), wxT(','), {wxT("a"), wxT("b"), wxT("c")}},
        {wxT("a,,b"), wxT(','), {wxT("a"), wxT(""), wxT("b")}},
        {wxT("a,"), wxT(','), {wxT("a")}},
        {wxT(""), wxT(','), {}},
        {wxT("  x  "), wxT(','), {wxT("x")}},
        {wxT("10 / 2"), wxT('/'), {wxT("10"), wxT("2")}},
        {wxT(",a"), wxT(','), {wxT(""), wxT("a")}},
        {wxT("a, ,"), wxT(','), {wxT("a"), wxT("")}},
    };
    for (const auto& c : cases)
    {
        const wxArrayString got = SplitString(c.text, c.sep);
        ASSERT_EQ(got.GetCount(), c.parts.size()) << c.text;
        for (size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(got[i], c.parts[i]) << c.text << " part " << i;
    }
}

// "start/step" gives start + index × step: "10/2" at index 3 is 10 + 3 × 2 = 16, and "-3/-1" at
// index 2 is -5. A single number ignores the index. A second slash, non-numeric text, empty text,
// nan and inf all fail.
TEST(ParseSeriesValue, Table)
{
    struct Case
    {
        const wxChar* text;
        int index;
        bool ok;
        double value;
    } cases[] = {
        {wxT("5"), 0, true, 5},       {wxT("5"), 7, true, 5},     {wxT("10/2"), 0, true, 10},
        {wxT("10/2"), 3, true, 16},   {wxT(" 1.5 / 0.5 "), 2, true, 2.5},
        {wxT("-3/-1"), 2, true, -5},  {wxT("a/2"), 0, false, 0},  {wxT("1/2/3"), 0, false, 0},
        {wxT(""), 0, false, 0},       {wxT("abc"), 0, false, 0},  {wxT("1/x"), 1, false, 0},
        {wxT("nan"), 0, false, 0},    {wxT("inf/1"), 0, false, 0},
    };
    for (const auto& c : cases)
    {
        // Preset so a success must overwrite it; the value is not checked after a failure.
        double value = -999;
        EXPECT_EQ(ParseSeriesValue(c.text, c.index, value), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text << " index " << c.index;
        }
    }
}
