/*
 * Tests that every property kind survives a save to XML and a load back. `Everything` holds one
 * property of each kind, split into two categories, plus one property before any category and one
 * flagged not saved. `Fill` sets edge values, and `SaveDocument` writes the object under a `Show`
 * root. `LoadFromXml` reads it back from the root's children, and `ExpectSame` checks the result.
 * Further tests check that rewrites are byte-identical, that a decimal-comma locale changes
 * nothing, that the layout reads the same to python3's parser, and how missing, unknown and
 * out-of-range attribute values are handled.
 */
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/FileProperty.h"
#include "Library/PropertyGridBaseClasses/FloatProperty.h"
#include "Library/PropertyGridBaseClasses/IntProperty.h"
#include "Library/PropertyGridBaseClasses/MultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/MultiIntProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Choice values 0, 2 and 4 differ from their indices 0, 1 and 2, so a stored value can be told
// from a position: `Fill` stores 4, which must display as "Snap".
wxPGChoices Modes()
{
    wxPGChoices c;
    c.Add(wxT("Off"), 0);
    c.Add(wxT("Fade"), 2);
    c.Add(wxT("Snap"), 4);
    return c;
}

// Child names for both multi properties; the layout test sees them as the `x` and `y` attributes
// of the `At` element.
wxArrayString XY()
{
    wxArrayString a;
    a.Add(wxT("x"));
    a.Add(wxT("y"));
    return a;
}

// An object carrying every property kind, in three categories, with one
// property before any category and one that is never saved.
class Everything : public pqObjectWithProperties
{
public:
    // `AddProperty` order decides the layout: each property added after a category property is
    // written inside that category's element, and `loose`, added before any category, becomes an
    // attribute of the object element itself. `SetXmlName`'s space turns into the element name
    // `Every_Thing`.
    Everything()
    {
        loose.Init(this, wxT("Loose Note"));
        generic.Init(this, wxT("Generic"));
        description.Init(this, wxT("Description"));
        id.Init(this, wxT("ID"));
        offset.Init(this, wxT("Offset"));
        // Flagged `pqPROPERTY_NOT_SAVED` with the default "keep"; the tests expect it to be
        // neither written nor read.
        scratch.Init(this, wxT("Scratch"), wxPG_LABEL, pqPROPERTY_NOT_SAVED, wxT("keep"));
        look.Init(this, wxT("Look and Feel"));
        width.Init(this, wxT("Line Width"));
        visible.Init(this, wxT("Visible"));
        colour.Init(this, wxT("Colour"));
        mode.Init(this, wxT("Mode"), Modes(), wxPG_LABEL, 0, 0);
        level.Init(this, wxT("Level"), Modes(), wxPG_LABEL, 0, 0);
        level.SetRange(-10, 10);
        image.Init(this, wxT("Image (File)"));
        at.Init(this, wxT("At"), XY(), 0);
        size.Init(this, wxT("Size"), XY(), 0);
        // Category membership follows this list's order, not the declaration order of the fields.
        for (pqProperty* p : std::initializer_list<pqProperty*>{&loose, &generic, &description, &id, &offset, &scratch,
                                                                 &look, &width, &visible, &colour, &mode, &level, &image,
                                                                 &at, &size})
            AddProperty(p);
        SetXmlName(wxT("Every Thing"));
    }
    pqStringProperty loose;
    pqCategoryProperty generic;
    pqStringProperty description;
    pqUIntProperty id;
    pqIntProperty offset;
    pqStringProperty scratch;
    pqCategoryProperty look;
    pqFloatProperty width;
    pqBoolProperty visible;
    pqColorProperty colour;
    pqEnumProperty mode;
    pqEditEnumProperty level;
    pqFileProperty image;
    pqMultiIntProperty at;
    pqMultiFloatProperty size;
};

// Holds every XML special character, both quote kinds, LF, CRLF and a tab; the layout test expects
// all of them, the CR included, back in the attribute value.
const wxString kNasty = wxT("a & b < c > d \" e ' f\nsecond line\r\nthird\tend");

// Values chosen at the edges: `UINT32_MAX`, `INT32_MAX` in `at[1]`, a negative int, and floats
// exact in binary (2.5, 0.25, -1000.5), so float `EXPECT_EQ` can compare exactly after text round
// trips.
void Fill(Everything& e)
{
    e.loose.SetValue(wxT("outside <any> category"));
    e.description.SetValue(kNasty);
    e.id.SetValue(UINT32_MAX);
    e.offset.SetValue(-123456);
    // Changed from its default, so a reload that shows "changed" instead of "keep" would reveal
    // the unsaved property was written and read.
    e.scratch.SetValue(wxT("changed"));
    e.width.SetValue(2.5f);
    e.visible.SetValue(true);
    e.colour.SetColour(wxColour(255, 0, 0, 128));
    // The variant text is the enum value 4, not an index.
    e.mode.SetValueFromVariant(wxVariant(wxT("4")));
    // 7 is in `level`'s -10..10 range but matches no choice value, so `ExpectSame` expects index
    // -1 with the value kept.
    e.level.SetValue(7);
    e.image.SetValueFromVariant(wxVariant(wxT("/shows/a & b/<img>.png")));
    e.at.SetValue(-5, 0);
    e.at.SetValue(2147483647, 1);
    e.size.SetValue(0.25f, 0);
    e.size.SetValue(-1000.5f, 1);
}

// Leaves `scratch` out; each test checks it on its own terms.
void ExpectSame(const Everything& e)
{
    EXPECT_EQ(e.loose.GetValue(), wxT("outside <any> category"));
    EXPECT_EQ(e.description.GetValue(), kNasty);
    EXPECT_EQ(e.id.GetValue(), UINT32_MAX);
    EXPECT_EQ(e.offset.GetValue(), -123456);
    EXPECT_EQ(e.width.GetValue(), 2.5f);
    EXPECT_TRUE(e.visible.GetValue());
    EXPECT_EQ(e.colour.GetValueAsString(), wxT("(255,0,0)Alpha: 128"));
    EXPECT_EQ(e.mode.GetValue(), 4);
    EXPECT_EQ(e.mode.GetDisplayString(), wxT("Snap"));
    EXPECT_EQ(e.level.GetValue(), 7);
    EXPECT_EQ(e.level.GetIndex(), -1);
    EXPECT_EQ(e.image.GetPath(), wxT("/shows/a & b/<img>.png"));
    EXPECT_EQ(e.at.GetValue(0), -5);
    EXPECT_EQ(e.at.GetValue(1), 2147483647);
    EXPECT_EQ(e.size.GetValue(0), 0.25f);
    EXPECT_EQ(e.size.GetValue(1), -1000.5f);
}

// The object becomes a child element of a fresh `Show` root. A failed save is recorded as a
// non-fatal failure, and the path is returned so callers can pass it straight to `ReadFile`.
wxString SaveDocument(Everything& e, const wxString& path)
{
    wxXmlDocument doc;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Show"));
    doc.SetRoot(root);
    e.SaveToXml(root);
    EXPECT_TRUE(doc.Save(path));
    return path;
}
}  // namespace

TEST(PropertyKindsXml, EveryKindRoundTripsThroughAFile)
{
    tbtest::TempDir dir;
    Everything saved;
    Fill(saved);
    const wxString path = SaveDocument(saved, dir.File(wxT("show.xml")));

    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    Everything loaded;
    // The object's element is the root's first child, so the root's child list is what
    // `LoadFromXml` is given.
    loaded.LoadFromXml(doc.GetRoot()->GetChildren());
    ExpectSame(loaded);
    EXPECT_EQ(loaded.scratch.GetValue(), wxT("keep"));  // 0x10: never read

    // Written again, the file is the same byte for byte.
    const wxString again = SaveDocument(loaded, dir.File(wxT("again.xml")));
    // Loaded values must serialise exactly as the originals did, so no value drifts through text.
    EXPECT_EQ(tbtest::ReadFile(path), tbtest::ReadFile(again));
}

// `plain` is written under the process's current locale. Each case switches a decimal-comma locale
// on for only the write or only the read, and both the file and the values read back must match.
TEST(PropertyKindsXml, EveryKindWritesAndReadsTheSameBytesUnderADecimalCommaLocale)
{
    tbtest::TempDir dir;
    Everything reference;
    Fill(reference);
    const std::string plain = tbtest::ReadFile(SaveDocument(reference, dir.File(wxT("plain.xml"))));
    struct Case
    {
        const char* what;
        bool commaWrites;
        bool commaReads;
    } cases[] = {
        {"written under a decimal comma, read under C", true, false},
        {"written under C, read under a decimal comma", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<tbtest::DecimalCommaLocale> comma;
        if (c.commaWrites)
        {
            comma.reset(new tbtest::DecimalCommaLocale());
            ASSERT_TRUE(comma->Ok()) << "no locale with a decimal comma could be built (the locales package)";
        }
        Everything saved;
        Fill(saved);
        // Each case overwrites the same file name; `plain` is compared by content, not by path.
        const wxString path = SaveDocument(saved, dir.File(wxT("saved.xml")));
        EXPECT_EQ(tbtest::ReadFile(path), plain);
        // Ends a writing-case locale before reading, or builds one just for reading, so each case
        // covers exactly one side.
        comma.reset(c.commaReads ? new tbtest::DecimalCommaLocale() : nullptr);
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(path));
        Everything loaded;
        loaded.LoadFromXml(doc.GetRoot()->GetChildren());
        ExpectSame(loaded);
        EXPECT_EQ(tbtest::ReadFile(SaveDocument(loaded, dir.File(wxT("again.xml")))), plain);
    }
}

// Needs `python3` on the PATH, and its exit status must be 0. The script lists the object's sorted
// attributes, then each category's attribute names and child elements in document order, so the
// expected report also pins their order.
TEST(PropertyKindsXml, LayoutSeenByAnIndependentReader)
{
    tbtest::TempDir dir;
    Everything e;
    Fill(e);
    const wxString path = SaveDocument(e, dir.File(wxT("show.xml")));
    const wxString out = dir.File(wxT("report.txt"));
    // python3's own XML parser reports the element tree and the attribute values.
    const wxString script = wxT(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "obj = root[0]\n"
        "lines = [obj.tag, repr(sorted(obj.attrib.items()))]\n"
        "for c in obj:\n"
        "    lines.append(c.tag + ' ' + repr(list(c.attrib.keys())) + ' ' + repr([g.tag for g in c]))\n"
        "lines.append(repr(obj.find('Generic').get('Description')))\n"
        "lines.append(repr(obj.find('Look_and_Feel').find('At').attrib))\n"
        "open(sys.argv[2], 'w').write('\\n'.join(lines) + '\\n')\n");
    tbtest::WriteFile(dir.File(wxT("read.py")), script.ToStdString());
    const std::string command = "python3 '" + dir.File(wxT("read.py")).ToStdString() + "' '" + path.ToStdString() +
                                "' '" + out.ToStdString() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string report = tbtest::ReadFile(out);
    // The object element carries only `Loose_Note`; `Scratch` appears nowhere. "Image (File)"
    // becomes `Image_File`, and the multi properties become child elements of their category
    // rather than attributes.
    const std::string expected =
        "Every_Thing\n"
        "[('Loose_Note', 'outside <any> category')]\n"
        "Generic ['Description', 'ID', 'Offset'] []\n"
        "Look_and_Feel ['Line_Width', 'Visible', 'Colour', 'Mode', 'Level', 'Image_File'] ['Size', 'At']\n"
        "'a & b < c > d \" e \\' f\\nsecond line\\r\\nthird\\tend'\n"
        "{'x': '-5', 'y': '2147483647'}\n";
    EXPECT_EQ(report, expected);
}

// The file has unknown attributes (`Stranger`, `Unknown`), an unknown element (`Foreign`), a
// `Scratch` value and no `Look_and_Feel` element; the first three must be ignored.
TEST(PropertyKindsXml, MissingUnknownAndUnsavedAttributes)
{
    const char* text =
        "<?xml version=\"1.0\"?>\n"
        "<Show><Every_Thing Loose_Note=\"n\" Stranger=\"1\">"
        "<Generic Description=\"d\" Unknown=\"u\" Scratch=\"from file\"/>"
        "<Foreign><Child/></Foreign>"
        "</Every_Thing></Show>";
    wxStringInputStream in(wxString::FromUTF8(text));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(in));
    Everything e;
    Fill(e);
    // Set after `Fill`, so reading the file's `Scratch="from file"` would show.
    e.scratch.SetValue(wxT("mine"));
    e.LoadFromXml(doc.GetRoot()->GetChildren());
    EXPECT_EQ(e.loose.GetValue(), wxT("n"));
    EXPECT_EQ(e.description.GetValue(), wxT("d"));
    EXPECT_EQ(e.scratch.GetValue(), wxT("mine"));
    // Missing attributes in a present category read the empty text.
    EXPECT_EQ(e.id.GetValue(), 0u);
    EXPECT_EQ(e.offset.GetValue(), 0);
    // The missing category leaves its properties alone.
    EXPECT_EQ(e.width.GetValue(), 2.5f);
    EXPECT_EQ(e.colour.GetValueAsString(), wxT("(255,0,0)Alpha: 128"));
    EXPECT_EQ(e.at.GetValue(1), 2147483647);
}

// Overflowing integers clamp to `UINT32_MAX` or `INT32_MIN`. Non-finite or overflowing float text
// reads as 0, and ints read as 0 from 1e999 and as `INT32_MIN` from -1e300.
TEST(PropertyKindsXml, HostileNumbersNeverReachAValue)
{
    const char* text =
        "<Show><Every_Thing>"
        "<Generic ID=\"99999999999999999999999\" Offset=\"-99999999999999999999\"/>"
        "<Look_and_Feel Line_Width=\"1e999\" Mode=\"nan\" Level=\"inf\" Colour=\"(1e9,2,3)\">"
        "<At x=\"1e999\" y=\"-1e300\"/><Size x=\"nan\" y=\"1e300\"/>"
        "</Look_and_Feel></Every_Thing></Show>";
    wxStringInputStream in(wxString::FromUTF8(text));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(in));
    Everything e;
    // Starts at 3 so that reading 0 proves "inf" was applied rather than skipped.
    e.level.SetValue(3);
    e.LoadFromXml(doc.GetRoot()->GetChildren());
    EXPECT_EQ(e.id.GetValue(), UINT32_MAX);
    EXPECT_EQ(e.offset.GetValue(), INT32_MIN);
    EXPECT_EQ(e.width.GetValue(), 0.0f);
    EXPECT_EQ(e.mode.GetValue(), 0);
    EXPECT_EQ(e.level.GetValue(), 0);  // "inf" reads as 0, the entry Off
    // The component "1e9" is expected to read as 1, not to be clamped.
    EXPECT_EQ(e.colour.GetValueAsString(), wxT("(1,2,3)"));
    EXPECT_EQ(e.at.GetValue(0), 0);
    EXPECT_EQ(e.at.GetValue(1), INT32_MIN);
    EXPECT_EQ(e.size.GetValue(0), 0.0f);
    // Only finiteness is checked for 1e300 in a float; the exact value is not pinned.
    EXPECT_TRUE(std::isfinite(e.size.GetValue(1)));
}
