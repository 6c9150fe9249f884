/*
 * Tests tbFixture against a small fixture library written to a temporary file. The tests cover a
 * new fixture's default rows and ranges, binding to a library fixture, and copying. The test
 * class's constructor points the library-location preference at that file before building
 * tbFixtureLibrary, and its destructor puts the saved preference back. Each test therefore sees
 * only the Acme fixtures written here and leaves the global preference as it found it.
 */
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class FixtureTest : public testing::Test
{
protected:
    FixtureTest()
    {
        // The preference is global state read when the library is built, so it is saved before
        // being overwritten and restored in the destructor.
        m_Saved = tbPreferences::ms_FixtureLibraryLocation;
        // m_Dir is a member and is already constructed when this body runs, so the file can go in
        // the per-test temporary directory.
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        // Bar in mode Cells has a colour and four parameters, the third marked break. The binding
        // test expects Bar to give two patch parts, named Red and Intensity, which are the first
        // parameter and the one marked break. Par in mode Single has Intensity alone.
        tbtest::WriteFile(tbPreferences::ms_FixtureLibraryLocation,
                          "manufacturer = Acme\n"
                          "fixture = Bar, Cells\n"
                          "color = 1, 2, 3\n"
                          "parameter = Red\n"
                          "parameter = Green\n"
                          "parameter = Intensity, break\n"
                          "parameter = Pan\n"
                          "fixture = Par, Single\n"
                          "parameter = Intensity\n");
        // The library is built only after the file is written and the preference set, so the
        // lookups below can find Acme Bar Cells.
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
    }
    ~FixtureTest() override { tbPreferences::ms_FixtureLibraryLocation = m_Saved; }

    tbtest::ModalRecorder m_Modal;
    tbtest::TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    wxString m_Saved;
};

TEST_F(FixtureTest, NewFixtureRowsAndRanges)
{
    tbFixture f;
    const char* names[] = {"GenericID",           "GenericName",         "GenericLocation", "GenericNote", "GenericInfo",
                           "GenericDescription",  "GenericManufacturer", "GenericType",     "GenericMode", "GenericStatus"};
    for (const char* name : names)
        EXPECT_NE(f.FindProperty(wxString::FromUTF8(name)), nullptr) << name;
    // A new fixture starts at ID 1, the bottom of its 1 to 100000 range.
    EXPECT_EQ(f.m_Id.GetValue(), 1u);
    EXPECT_EQ(f.m_Id.GetMin(), 1u);
    EXPECT_EQ(f.m_Id.GetMax(), 100000u);
    EXPECT_EQ(f.m_Name.GetValue(), wxT("New Fixture"));
    EXPECT_EQ(f.m_Description.GetValue(), wxT("Fixture"));
    EXPECT_EQ(f.m_Colour.GetColour(), wxColour(150, 150, 150));
    // An unbound fixture gets the single patch part All with default align 1, checked next.
    EXPECT_EQ(f.GetLibraryFixture(), nullptr);
    ASSERT_EQ(f.m_Patch.GetPartCount(), 1u);
    EXPECT_EQ(f.m_Patch.GetPatchItem(0), wxT("All"));
    EXPECT_EQ(f.m_Patch.GetDefaultAlign(0), 1);
    // The patch row is reachable by name through FindProperty.
    EXPECT_EQ(f.FindProperty(wxT("Patch_InformationPatch")), &f.m_Patch);
    // The status row carries the not-saved flag.
    EXPECT_TRUE(f.m_Status.GetFlags() & pqPROPERTY_NOT_SAVED);
}

TEST_F(FixtureTest, BindingMakesOnePatchPartPerCellAndNullChangesNothing)
{
    tbFixture f;
    tbLibFixture* bar = m_Library->GetLibFixture(wxT("Acme"), wxT("Bar"), wxT("Cells"));
    ASSERT_NE(bar, nullptr);
    // SetLibraryFixture rebuilds the patch and parameter indexes, while SetColour is a separate
    // step that takes the library colour 1, 2, 3.
    f.SetLibraryFixture(bar);
    f.SetColour(bar);
    EXPECT_EQ(f.GetLibraryFixture(), bar);
    ASSERT_EQ(f.m_Patch.GetPartCount(), 2u);
    EXPECT_EQ(f.m_Patch.GetPatchItem(0), wxT("Red"));
    EXPECT_EQ(f.m_Patch.GetPatchItem(1), wxT("Intensity"));
    EXPECT_EQ(f.m_Patch.GetItemNames().GetCount(), 2u);
    // Made anew, the property is still the fixture's last row, found by its name.
    EXPECT_EQ(f.FindProperty(wxT("Patch_InformationPatch")), &f.m_Patch);
    EXPECT_EQ(f.GetProperty(f.GetPropertyCount() - 1), &f.m_Patch);
    // Both cells of a Bar get default align 2, against 1 for the unbound single part.
    EXPECT_EQ(f.m_Patch.GetDefaultAlign(0), 2);
    EXPECT_EQ(f.m_Patch.GetDefaultAlign(1), 2);
    // Slots 0 and 6 of m_ParameterIndexes hold the library fixture's intensity and red indexes.
    EXPECT_EQ(f.m_ParameterIndexes[0], bar->m_IntensityIndex);
    EXPECT_EQ(f.m_ParameterIndexes[6], bar->m_RedIndex);
    EXPECT_EQ(f.m_Colour.GetColour(), wxColour(1, 2, 3));

    // Passing null to either setter leaves the previous binding and colour in place rather than
    // clearing them.
    f.SetLibraryFixture(nullptr);
    f.SetColour(nullptr);
    EXPECT_EQ(f.GetLibraryFixture(), bar);
    EXPECT_EQ(f.m_Colour.GetColour(), wxColour(1, 2, 3));
}

TEST_F(FixtureTest, CopyTakesTextsColourStatusAndBindingButNotNoteOrPatch)
{
    tbFixture t;
    t.m_Id.SetValue(20);
    t.m_Name.SetValue(wxT("Bar"));
    t.m_Manufacturer.SetValue(wxT("Acme"));
    t.m_Type.SetValue(wxT("Bar"));
    t.m_Mode.SetValue(wxT("Cells"));
    t.m_Location.SetValue(wxT("Truss 1"));
    t.m_Note.SetValue(wxT("check lamp"));
    t.m_Info.SetValue(wxT("rented"));
    t.m_Status.SetValue(2);
    t.m_Colour.SetColour(wxColour(9, 8, 7));
    t.SetLibraryFixture(m_Library->GetLibFixture(wxT("Acme"), wxT("Bar"), wxT("Cells")));
    // The source's first part gets an address, so the copy can be seen not to take it: the copy's
    // address stays -1.
    t.m_Patch.GetPart(0)->m_Address = 100;

    struct Case
    {
        int offset;
        int base;
        unsigned id;
    } cases[] = {{0, 20, 20}, {2, 20, 22}, {1, 0, 21}, {5, 7, 12}};
    for (const Case& c : cases)
    {
        tbFixture copy;
        copy.CopyFrom(&t, c.offset, c.base);
        EXPECT_EQ(copy.m_Id.GetValue(), c.id);
        EXPECT_EQ(copy.m_Name.GetValue(), wxT("Bar"));
        EXPECT_EQ(copy.m_Manufacturer.GetValue(), wxT("Acme"));
        EXPECT_EQ(copy.m_Mode.GetValue(), wxT("Cells"));
        EXPECT_EQ(copy.m_Location.GetValue(), wxT("Truss 1"));
        EXPECT_EQ(copy.m_Status.GetValue(), 2);
        EXPECT_EQ(copy.m_Colour.GetColour(), wxColour(9, 8, 7));
        EXPECT_EQ(copy.GetLibraryFixture(), t.GetLibraryFixture());
        EXPECT_TRUE(copy.m_Note.GetValue().empty());
        EXPECT_TRUE(copy.m_Info.GetValue().empty());
        // The copy still has two patch parts because it is bound to the same Bar library fixture,
        // but none of the source's addresses.
        ASSERT_EQ(copy.m_Patch.GetPartCount(), 2u);
        EXPECT_EQ(copy.m_Patch.GetAddress(0), -1);
    }
}
}  // namespace
