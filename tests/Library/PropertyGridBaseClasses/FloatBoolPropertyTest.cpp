/*
 * Tests the float and bool properties. Files hold six decimals while the value text holds two, so
 * copying through that text rounds. Only finite decimals are read, and pqFormatCDouble must match
 * the C library's fixed format. Bool texts are read by exact spelling. Shape gives both kinds an
 * owner so CopyPropertiesFrom can be tried.
 */
#include "KindsTestSupport.h"

#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/FloatProperty.h"
#include "Library/PropertyGridBaseClasses/NumberText.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

using kindstest::GridFrame;

namespace
{
class Shape : public pqObjectWithProperties
{
public:
    Shape()
    {
        generic.Init(this, wxT("Generic"));
        width.Init(this, wxT("Width"));
        visible.Init(this, wxT("Visible"));
        AddProperty(&generic);
        AddProperty(&width);
        AddProperty(&visible);
        SetXmlName(wxT("Shape"));
    }
    pqCategoryProperty generic;
    pqFloatProperty width;
    pqBoolProperty visible;
};
}  // namespace

TEST(FloatProperty, FileTextSixDecimalsValueTextTwo)
{
    pqFloatProperty p(nullptr, wxT("Width"), wxPG_LABEL, 0, 1.5f);
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
    p.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute(wxT("Width")), wxT("1.500000"));
    EXPECT_EQ(p.GetValueAsString(), wxT("1.50"));
    pqFloatProperty q(nullptr, wxT("Width"));
    EXPECT_TRUE(q.LoadValueFromXml(&element));
    EXPECT_EQ(q.GetValue(), 1.5f);
    // A missing or empty attribute gives 0.
    wxXmlNode empty(wxXML_ELEMENT_NODE, wxT("Generic"));
    // A missing attribute makes the load return false and sets the value to 0.
    EXPECT_FALSE(q.LoadValueFromXml(&empty));
    EXPECT_EQ(q.GetValue(), 0.0f);
}

TEST(NumberText, FixedTextIsTheCLibrarysUnderTheCLocale)
{
    // What files held before stays byte for byte: the C library's "%.*f" in
    // the C locale is the reference, halfway cases and extremes included.
    const double values[] = {0.0,     -0.0,   1.5,      -1000.5, 0.125,   0.375,  2.675,   1e-7,
                             -1e-7,   1e15,   123456.789, FLT_MAX, -FLT_MAX, DBL_MAX, 0.005, 999.995};
    // Each value is checked at 0, 2 and 6 decimals against snprintf. The 512-byte buffer holds
    // DBL_MAX at six decimals, which needs 309 integer digits.
    for (double v : values)
        for (int decimals : {0, 2, 6})
        {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            EXPECT_EQ(pqFormatCDouble(v, decimals), wxString::FromAscii(expected)) << expected;
        }
}

TEST(FloatProperty, ReadsOnlyFiniteDecimals)
{
    struct Case
    {
        const wxChar* text;
        float expected;
    } cases[] = {
        {wxT("2.25"), 2.25f},   {wxT("-3.5xyz"), -3.5f}, {wxT("1e2"), 100.0f},    {wxT("1e"), 1.0f},
        {wxT("nan"), 0.0f},     {wxT("inf"), 0.0f},      {wxT("-infinity"), 0.0f}, {wxT("1e999"), 0.0f},
        {wxT("0x10"), 0.0f},    {wxT("abc"), 0.0f},      {wxT("1e300"), FLT_MAX},  {wxT("-1e300"), -FLT_MAX},
    };
    pqFloatProperty p(nullptr, wxT("Width"));
    for (const Case& c : cases)
    {
        // Each case starts from 7, so a 0 result shows a reset rather than an untouched value.
        p.SetValue(7.0f);
        p.SetValueFromVariant(wxVariant(wxString(c.text)));
        EXPECT_EQ(p.GetValue(), c.expected) << wxString(c.text);
        EXPECT_TRUE(std::isfinite(p.GetValue()));
    }
}

TEST(FloatProperty, CopyPassesTheTwoDecimalText)
{
    Shape a, b;
    a.width.SetValue(1.234f);
    b.CopyPropertiesFrom(&a);
    // 1.234 passes through its two-decimal text "1.23".
    EXPECT_FLOAT_EQ(b.width.GetValue(), 1.23f);
}

TEST(FloatProperty, ModifiedFlagAndGrid)
{
    GridFrame frame;
    pqFloatProperty p(nullptr, wxT("Width"), wxPG_LABEL, 0, 2.0f);
    p.SetModified(false);
    // Storing the same value leaves the flag clear, but a NaN counts as a change.
    p.SetValue(2.0f);
    EXPECT_FALSE(p.IsModified());
    p.SetValue(std::nanf(""));
    EXPECT_TRUE(p.IsModified());

    wxPGProperty* row = p.AddPropertyToPropertyGrid(frame.Grid());
    EXPECT_EQ(row->GetAttribute(wxT("Precision")).GetLong(), 6);
    p.SetModified(false);
    row->SetValue(wxVariant(0.5));
    EXPECT_FALSE(p.SetValueFromGrid(row, nullptr));  // exact as a float
    row->SetValue(wxVariant(0.1));
    EXPECT_TRUE(p.SetValueFromGrid(row, nullptr));   // narrowed: rewrite the row
    EXPECT_FALSE(p.IsModified());

    // p now holds 0.1 as a float, which differs from the row's double 0.1, so merging marks the
    // row unspecified.
    p.MergeGridValue(row);
    EXPECT_TRUE(row->IsValueUnspecified());  // 0.1 as float differs from 0.1
    row->SetValue(wxVariant(0.5));
    p.SetValue(0.5f);
    p.MergeGridValue(row);
    EXPECT_FALSE(row->IsValueUnspecified());
    EXPECT_EQ(p.GetValueAsInt(), 0);
}

TEST(BoolProperty, SpellingsTable)
{
    struct Case
    {
        const wxChar* text;
        bool expected;
    } cases[] = {
        {wxT("True"), true},   {wxT("yes"), true},   {wxT("true"), false}, {wxT("TRUE"), false},
        {wxT("Yes"), false},   {wxT("1"), false},    {wxT(""), false},     {wxT("False"), false},
    };
    pqBoolProperty p(nullptr, wxT("Visible"));
    for (const Case& c : cases)
    {
        p.SetValue(!c.expected);
        p.SetValueFromVariant(wxVariant(wxString(c.text)));
        EXPECT_EQ(p.GetValue(), c.expected) << wxString(c.text);
    }
    p.SetValue(true);
    // The value text is yes/no, the display is Yes/No, and the file holds True.
    EXPECT_EQ(p.GetValueAsString(), wxT("yes"));
    EXPECT_EQ(p.GetDisplayString(), wxT("Yes"));
    wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
    p.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute(wxT("Visible")), wxT("True"));
    p.SetValue(false);
    EXPECT_EQ(p.GetValueAsString(), wxT("no"));
    EXPECT_EQ(p.GetDisplayString(), wxT("No"));
    EXPECT_EQ(p.GetValueAsInt(), 0);

    Shape a, b;
    a.visible.SetValue(true);
    b.CopyPropertiesFrom(&a);
    EXPECT_TRUE(b.visible.GetValue());
}

TEST(BoolProperty, GridRowAndMergeOfSeveralObjects)
{
    GridFrame frame;
    Shape a, b;
    a.visible.SetValue(true);
    b.visible.SetValue(true);
    wxPGProperty* row = a.visible.AddPropertyToPropertyGrid(frame.Grid());
    EXPECT_TRUE(row->GetAttribute(wxT("UseCheckbox")).GetBool());
    // The row stays specified while both objects agree and becomes unspecified once b differs.
    b.visible.MergeGridValue(row);
    EXPECT_FALSE(row->IsValueUnspecified());
    b.visible.SetValue(false);
    b.visible.MergeGridValue(row);
    EXPECT_TRUE(row->IsValueUnspecified());

    row->SetValue(wxVariant(false));
    a.visible.SetModified(false);
    // Grid writes return false, take the row's value and never set the modified flag.
    EXPECT_FALSE(a.visible.SetValueFromGrid(row, nullptr));
    EXPECT_FALSE(a.visible.GetValue());
    row->SetValue(wxVariant(true));
    a.visible.SetValueFromGrid(row, nullptr);
    EXPECT_TRUE(a.visible.GetValue());
    EXPECT_FALSE(a.visible.IsModified());
}
