/*
 * Tests the colour property: parsing of "(r,g,b)" texts with an optional "Alpha: n" suffix, the
 * text written back to an XML attribute, the defaults and setters that leave the modified flag
 * alone, and the grid row that carries alpha. Every table case starts from (9,9,9), so a text the
 * property refuses shows up as that colour left in place.
 */
#include "KindsTestSupport.h"

#include "Library/PropertyGridBaseClasses/ColorProperty.h"

#include <gtest/gtest.h>

#include <wx/propgrid/advprops.h>
#include <wx/xml/xml.h>

using kindstest::GridFrame;

TEST(ColorProperty, TextsReadAndWritten)
{
    struct Case
    {
        const wxChar* text;
        // A component outside 0..255 reads as 0 (300, -5 and 99999999999 all give 0). An alpha of
        // 300 keeps its low eight bits: 300 - 256 = 44. A text with two or four components, or an
        // empty text, leaves (9,9,9). An alpha of 255 is written without the suffix.
        int r, g, b, a;        // expected colour; the start is (9,9,9)
        const wxChar* written;
    } cases[] = {
        {wxT("(255,0,0)Alpha: 128"), 255, 0, 0, 128, wxT("(255,0,0)Alpha: 128")},
        {wxT("(10,20,30)"), 10, 20, 30, 255, wxT("(10,20,30)")},
        {wxT("(300,20,30)"), 0, 20, 30, 255, wxT("(0,20,30)")},
        {wxT("( 1 , 2 , 3 )"), 1, 2, 3, 255, wxT("(1,2,3)")},
        {wxT("(1,2,3)Alpha: 300"), 1, 2, 3, 44, wxT("(1,2,3)Alpha: 44")},
        {wxT("(-5,2,3)"), 0, 2, 3, 255, wxT("(0,2,3)")},
        {wxT("(1,2)"), 9, 9, 9, 255, wxT("(9,9,9)")},
        {wxT(""), 9, 9, 9, 255, wxT("(9,9,9)")},
        {wxT("(1,2,3,4)"), 9, 9, 9, 255, wxT("(9,9,9)")},
        {wxT("(99999999999,2,3)"), 0, 2, 3, 255, wxT("(0,2,3)")},
    };
    for (const Case& c : cases)
    {
        pqColorProperty p(nullptr, wxT("Line Colour"), wxPG_LABEL, 0, wxColour(9, 9, 9));
        p.SetValueFromVariant(wxVariant(wxString(c.text)));
        const wxColour got = p.GetColour();
        EXPECT_EQ(got.Red(), c.r) << wxString(c.text);
        EXPECT_EQ(got.Green(), c.g) << wxString(c.text);
        EXPECT_EQ(got.Blue(), c.b) << wxString(c.text);
        EXPECT_EQ(got.Alpha(), c.a) << wxString(c.text);
        // The attribute name is the label with its space turned into an underscore: "Line Colour"
        // becomes "Line_Colour".
        wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Generic"));
        p.SaveToXml(&element);
        EXPECT_EQ(element.GetAttribute(wxT("Line_Colour")), wxString(c.written));
    }
}

TEST(ColorProperty, DefaultsIntNeverModifiedNoOrder)
{
    pqColorProperty white;
    EXPECT_EQ(white.GetValueAsString(), wxT("(255,255,255)"));
    // 16777215 is 0xFFFFFF, which is white packed into one integer.
    EXPECT_EQ(white.GetValueAsInt(), 16777215);
    white.SetModified(false);
    // Neither the variant setter nor SetColour sets the modified flag, and Compare reports red and
    // blue as equal.
    white.SetValueFromVariant(wxVariant(wxT("(1,2,3)")));
    white.SetColour(*wxRED);
    EXPECT_FALSE(white.IsModified());
    pqColorProperty other(nullptr, wxT("c"), wxPG_LABEL, 0, *wxBLUE);
    EXPECT_EQ(white.Compare(&other), 0);
    EXPECT_TRUE(white.GetValueAsVariant().IsNull());
    // A missing attribute leaves the colour alone.
    wxXmlNode empty(wxXML_ELEMENT_NODE, wxT("Generic"));
    white.LoadValueFromXml(&empty);
    EXPECT_EQ(white.GetColour(), *wxRED);
}

TEST(ColorProperty, GridRowWithAlpha)
{
    GridFrame frame;
    pqColorProperty p(nullptr, wxT("Fill"), wxPG_LABEL, 0, wxColour(255, 0, 0, 128));
    wxPGProperty* row = p.AddPropertyToPropertyGrid(frame.Grid());
    EXPECT_TRUE(wxDynamicCast(row, wxColourProperty));
    EXPECT_TRUE(row->GetAttribute(wxT("HasAlpha")).GetBool());
    pqColorProperty same(nullptr, wxT("Fill"), wxPG_LABEL, 0, wxColour(255, 0, 0, 128));
    // Merging another object's colour leaves the row specified when the colours match. A colour
    // that differs only in alpha (128 against 255) makes the row unspecified.
    same.MergeGridValue(row);
    EXPECT_FALSE(row->IsValueUnspecified());
    pqColorProperty opaque(nullptr, wxT("Fill"), wxPG_LABEL, 0, wxColour(255, 0, 0));
    opaque.MergeGridValue(row);
    EXPECT_TRUE(row->IsValueUnspecified());

    wxVariant v;
    v << wxColour(1, 2, 3, 4);
    row->SetValue(v);
    // A false return means the row can stay as it is; the alpha 4 comes across from the grid's
    // colour.
    EXPECT_FALSE(p.SetValueFromGrid(row, nullptr));
    EXPECT_EQ(p.GetValueAsString(), wxT("(1,2,3)Alpha: 4"));
}
