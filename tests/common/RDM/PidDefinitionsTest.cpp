// The manufacturer-specific PID definitions: the file beside the fixture
// library, what is read of it, the debug lines, and the library's cache of
// manufacturers with and without definitions.
#include "common/App/Preferences.h"
#include "common/RDM/ManufacturerPidLoader.h"
#include "common/RDM/RdmLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace
{
// Every loading test reads this one file. The Manufacturer entries ahead of the plain "16706"
// write the same ID as hex, with a leading zero or with a leading space, so Load(16706) has to
// pass over each of them. The second plain "16706" entry comes after "Acme & Co", and the tests
// only ever get the first one's name and its five definitions.
const char* const kFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ManufacturerPIDs version=\"2.1\">\n"
                          " <Other ID=\"16706\"/>\n"
                          " <Manufacturer ID=\"0x4142\" Name=\"Hex\"/>\n"
                          " <Manufacturer ID=\"016706\" Name=\"Zero\"/>\n"
                          " <Manufacturer ID=\" 16706\" Name=\"Blank\"/>\n"
                          " <Manufacturer ID=\"16706\" Name=\"Acme &amp; Co\">\n"
                          "  <PID Value=\"32769\" Name=\"DIMMER_CURVE\" GetSubDeviceRange=\"ROOT_OR_ALL_SUBDEVICE\"\n"
                          "       SetSubDeviceRange=\"ROOT_OR_SUBDEVICE\">\n"
                          "   <GetRequest/>\n"
                          "   <GetResponse>\n"
                          "    <Field Type=\"UINT8\" Name=\"CURVE\" Max_Size=\"1\" Multiplier=\"-2\">\n"
                          "     <Label Value=\"0\" Name=\"LINEAR\"/>\n"
                          "     <Label Value=\"1\" Name=\"FULL_ON\"/>\n"
                          "     <Range Max=\"3\"/>\n"
                          "     <Junk/>\n"
                          "    </Field>\n"
                          "    <Field Type=\"uint8\" Name=\"lower\"><Label Value=\"1\" Name=\"X\"/><Range Min=\"1\"/></Field>\n"
                          "   </GetResponse>\n"
                          "   <SetRequest><F Type=\"INT32\" Name=\"x\"><Range Min=\"-5\" Max=\"9\"/><Range Min=\"-7\"/></F></SetRequest>\n"
                          "   <Unknown><F Type=\"BOOL\"/></Unknown>\n"
                          "  </PID>\n"
                          "  <!-- a comment counts -->\n"
                          "  <Anything Value=\"0x8002\" Name=\"LED ON\"/>\n"
                          "  <PID Value=\"99999999999\" Name=\"big\"/>\n"
                          "  <PID Value=\" -12abc\"/>\n"
                          " </Manufacturer>\n"
                          " <Manufacturer ID=\"16706\" Name=\"Second\"><PID Value=\"1\"/></Manufacturer>\n"
                          "</ManufacturerPIDs>\n";

// Each test runs with the fixture library path pointed into a fresh temporary folder, the
// library's caches reset and standard output captured, so the loader's debug lines can be compared
// word for word.
class PidDefinitions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so TearDown can put the preference back for the tests that run afterwards.
        m_Saved = tbPreferences::ms_FixtureLibraryLocation;
        // "." and ".." are dropped from the library path.
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.Path() + wxT("/sub/../fixture.txt");
        // Without this reset, a manufacturer that an earlier test cached or marked as unavailable
        // would change what this test gets back. LibraryCachesManufacturersAndRemembersFailures
        // shows that a reset makes a failed manufacturer loadable again.
        g_RdmLibrary.ResetForTests();
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        // Ends the capture started in SetUp or by the last Output() call and throws away whatever
        // it held, even when the test never looked at it.
        testing::internal::GetCapturedStdout();
        // Reset again so nothing cached from this test's temporary folder outlives the folder.
        g_RdmLibrary.ResetForTests();
        tbPreferences::ms_FixtureLibraryLocation = m_Saved;
    }
    std::string Output()
    {
        // Collects what was printed since SetUp or the previous call, then capture starts again at
        // once. Each check therefore sees only the lines written by the steps between two calls.
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return out;
    }
    tbtest::TempDir m_Dir;
    wxString m_Saved;
};
}  // namespace

TEST_F(PidDefinitions, FileBesideTheFixtureLibrary)
{
    // The "sub/.." in the preference drops out, so the file sits directly in the temporary folder,
    // next to where fixture.txt would be.
    EXPECT_EQ(ManufacturerSpecificPIDLoader::GetFilePath(), m_Dir.File(wxT("ManufacturerSpecificPIDs.xml")));
}

TEST_F(PidDefinitions, WhatIsReadOfTheFile)
{
    tbtest::WriteFile(m_Dir.File(wxT("ManufacturerSpecificPIDs.xml")), kFile);
    // Load gives back an object owned by the caller, so it is held in a unique_ptr here.
    std::unique_ptr<tbRdmLibManSpecific> m(ManufacturerSpecificPIDLoader::Load(16706));
    ASSERT_NE(m, nullptr);
    // All four "Added Field" lines are printed before any "Added PID" line. The PID lines then
    // follow the five definitions in file order: 32769, the comment, the "Anything" element, the
    // oversized value and " -12abc".
    EXPECT_EQ(Output(), "Manufacturer Specific PIDs version: 2.1\n"
                        "Found Manufacturer: Acme & Co\n"
                        "Added Field\nAdded Field\nAdded Field\nAdded Field\n"
                        "Added PID: 32769\nAdded PID: 0\nAdded PID: 0\nAdded PID: -1\nAdded PID: -12\n");
    EXPECT_EQ(m->m_Name, wxT("Acme & Co"));  // as written
    EXPECT_EQ(m->m_ManufacturerId, 16706u);
    ASSERT_EQ(m->m_Pids.size(), 5u);

    const tbRdmLibManSpecificParameter& curve = *m->m_Pids[0];
    EXPECT_EQ(curve.m_Pid, 32769);
    // "DIMMER_CURVE" goes through the same conversion that MakeDisplayName is tested for below:
    // underscores become spaces, the first letter is upper case and the rest lower case.
    EXPECT_EQ(curve.m_Name, wxT("Dimmer curve"));
    // The word "ROOT_OR_ALL_SUBDEVICE" is read as 2, and "ROOT_OR_SUBDEVICE" on the Set side as 1.
    EXPECT_EQ(curve.m_GetSubDeviceRange, 2);
    EXPECT_EQ(curve.m_SetSubDeviceRange, 1);
    // An empty list carries no data: one field of type 0.
    ASSERT_EQ(curve.m_GetRequest.size(), 1u);
    EXPECT_EQ(curve.m_GetRequest[0]->m_DataType, 0);
    ASSERT_EQ(curve.m_GetResponse.size(), 2u);
    const tbRdmLibManSpecificParameterField& f = *curve.m_GetResponse[0];
    // Type "UINT8" is read as data type 3.
    EXPECT_EQ(f.m_DataType, 3);
    EXPECT_EQ(f.m_Name, wxT("Curve"));
    EXPECT_EQ(f.m_MaxSize, 1);
    EXPECT_EQ(f.m_MinSize, -1);
    EXPECT_EQ(f.m_Multiplier, -2);
    EXPECT_EQ(f.m_RangeMin, -1);
    EXPECT_EQ(f.m_RangeMax, 3);
    ASSERT_EQ(f.m_LabelValues.GetCount(), 2u);
    EXPECT_EQ(f.m_LabelValues[1], 1);
    EXPECT_EQ(f.m_LabelNames[0], wxT("Linear"));
    EXPECT_EQ(f.m_LabelNames[1], wxT("Full on"));
    // A type word out of the table stops the field's reading.
    const tbRdmLibManSpecificParameterField& lower = *curve.m_GetResponse[1];
    EXPECT_EQ(lower.m_DataType, 0);
    // The element has a Name, a Label and a Range, yet all of them stay at their defaults once the
    // type word is not recognised.
    EXPECT_EQ(lower.m_Name, wxT(""));
    EXPECT_EQ(lower.m_LabelValues.GetCount(), 0u);
    EXPECT_EQ(lower.m_RangeMin, -1);
    // A later "Range" overwrites what it sets.
    ASSERT_EQ(curve.m_SetRequest.size(), 1u);
    // "INT32" is read as data type 8. The first Range sets Min -5 and Max 9. The second sets only
    // Min, to -7, so the field ends at Min -7 and Max 9.
    EXPECT_EQ(curve.m_SetRequest[0]->m_DataType, 8);
    EXPECT_EQ(curve.m_SetRequest[0]->m_RangeMin, -7);
    EXPECT_EQ(curve.m_SetRequest[0]->m_RangeMax, 9);
    // With no SetResponse element the list stays empty, while the empty GetRequest still holds one
    // placeholder field. The BOOL field inside "Unknown" does not appear in any of the four lists.
    EXPECT_TRUE(curve.m_SetResponse.empty());

    // The comment is a definition with PID 0 and no name; a hexadecimal value
    // reads 0; a value that does not fit matches nothing; C reading rules.
    EXPECT_EQ(m->m_Pids[1]->m_Pid, 0);
    EXPECT_EQ(m->m_Pids[1]->m_Name, wxT(""));
    // The "Anything" element is read as a definition even though it is not called PID. Its
    // "0x8002" stops at the x and reads 0.
    EXPECT_EQ(m->m_Pids[2]->m_Pid, 0);
    EXPECT_EQ(m->m_Pids[2]->m_Name, wxT("Led on"));
    // ReadNumber reports that "99999999999" does not fit, and the definition is stored with PID
    // -1. " -12abc" skips the space, takes the sign and stops at the letters, giving -12.
    EXPECT_EQ(m->m_Pids[3]->m_Pid, -1);
    EXPECT_EQ(m->m_Pids[4]->m_Pid, -12);
    EXPECT_EQ(m->FindPid(32769), m->m_Pids[0].get());
    // FindPid compares against m_Pid, and none of the five definitions holds 0xFFFF.
    EXPECT_EQ(m->FindPid(0xFFFF), nullptr);
}

TEST_F(PidDefinitions, ManufacturerFoundOnlyByItsPlainDecimalId)
{
    tbtest::WriteFile(m_Dir.File(wxT("ManufacturerSpecificPIDs.xml")), kFile);
    // 0x4142 is 16706: only the plain text matches, and only the first.
    std::unique_ptr<tbRdmLibManSpecific> m(ManufacturerSpecificPIDLoader::Load(0x4142));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_Name, wxT("Acme & Co"));
    // Throws away the lines from the successful load, so the next check sees only the failing
    // lookup.
    Output();
    EXPECT_EQ(ManufacturerSpecificPIDLoader::Load(1), nullptr);
    // For an ID that is not in the file, the loader prints only the version line, with no "Found
    // Manufacturer" line and no error, and returns null.
    EXPECT_EQ(Output(), "Manufacturer Specific PIDs version: 2.1\n");
}

TEST_F(PidDefinitions, FailedLoadsAndTheirDebugLines)
{
    const wxString path = m_Dir.File(wxT("ManufacturerSpecificPIDs.xml"));
    struct Case
    {
        const char* what;
        const char* content;  // null: no file
        const char* lines;
    } cases[] = {
        {"no file", nullptr, "Could not find ManufacturerSpecificPIDs.xml\n"},
        {"empty file", "", "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"not XML", "<ManufacturerPIDs><", "Could not load ManufacturerSpecificPIDs.xml\n"},
        {"wrong root", "<PIDs/>", "Incorrect Root name\n"},
        {"no version", "<ManufacturerPIDs/>", "Manufacturer Specific PIDs version: \n"},
    };
    // Each case starts by removing the file left by the previous case, so "no file" really has no
    // file and the others see only their own content.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (wxFileExists(path))
            wxRemoveFile(path);
        if (c.content)
            tbtest::WriteFile(path, c.content);
        EXPECT_EQ(ManufacturerSpecificPIDLoader::Load(16706), nullptr);
        // The "no version" case still fails: a root with no Manufacturer children has nothing for
        // 16706, and the version line prints empty.
        EXPECT_EQ(Output(), c.lines);
    }
    // A folder or a FIFO by that name is not read.
    if (wxFileExists(path))
        wxRemoveFile(path);
    // A folder and a FIFO at the path both give the same line as a missing file and are never
    // opened as XML.
    ASSERT_TRUE(wxMkdir(path));
    EXPECT_EQ(ManufacturerSpecificPIDLoader::Load(16706), nullptr);
    wxRmdir(path);
    // mkfifo creates a named pipe at the file's path. The unlink afterwards removes it before
    // TearDown.
    ASSERT_EQ(mkfifo(path.utf8_string().c_str(), 0600), 0);
    EXPECT_EQ(ManufacturerSpecificPIDLoader::Load(16706), nullptr);
    EXPECT_EQ(Output(), "Could not find ManufacturerSpecificPIDs.xml\nCould not find ManufacturerSpecificPIDs.xml\n");
    ::unlink(path.utf8_string().c_str());
}

TEST_F(PidDefinitions, LibraryCachesManufacturersAndRemembersFailures)
{
    // No file: the first demand tries and fails, the second does not try.
    EXPECT_EQ(g_RdmLibrary.GetManufacturer(16706), nullptr);
    // The first request prints the loader's line and then the library's own failure line. After
    // that, 16706 is on the unavailable list, so the second request only reports it as not
    // available.
    EXPECT_EQ(Output(), "Could not find ManufacturerSpecificPIDs.xml\nCould not find this manufacturer\n");
    EXPECT_EQ(g_RdmLibrary.GetManufacturer(16706), nullptr);
    EXPECT_EQ(Output(), "This manufacturer is not available\n");
    // The file that appears now reaches only manufacturers not asked for yet.
    tbtest::WriteFile(m_Dir.File(wxT("ManufacturerSpecificPIDs.xml")), kFile);
    // Still null even though the file now exists, because 16706 stays on the unavailable list
    // until ResetForTests empties it.
    EXPECT_EQ(g_RdmLibrary.GetManufacturer(16706), nullptr);
    g_RdmLibrary.ResetForTests();
    Output();

    tbRdmLibManSpecific* m = g_RdmLibrary.GetManufacturer(16706);
    ASSERT_NE(m, nullptr);
    // The second request returns the same pointer, so the library keeps the loaded object and owns
    // it.
    EXPECT_EQ(g_RdmLibrary.GetManufacturer(16706), m);
    EXPECT_EQ(g_RdmLibrary.GetManufacturers().size(), 1u);
    Output();
    // A PID without definition is remembered, repeats included.
    EXPECT_EQ(g_RdmLibrary.FindManufacturerParameter(16706, 32769), m->m_Pids[0].get());
    EXPECT_EQ(g_RdmLibrary.FindManufacturerParameter(16706, 0x8005), nullptr);
    EXPECT_EQ(g_RdmLibrary.FindManufacturerParameter(16706, 0x8005), nullptr);
    // Two misses on 0x8005 give two entries, one per call, with no check for duplicates.
    ASSERT_EQ(m->m_UndefinedPids.GetCount(), 2u);
    EXPECT_EQ(m->m_UndefinedPids[0], 0x8005);
    // ...but never without bound.
    for (int i = 0; i < 5000; ++i)
        g_RdmLibrary.FindManufacturerParameter(16706, 0x8006);
    // Adding the 5000 misses to the 2 entries already there stops at ms_MaxUndefinedPids, so the
    // list never grows past that bound.
    EXPECT_EQ(m->m_UndefinedPids.GetCount(), tbRdmLibManSpecific::ms_MaxUndefinedPids);
    // A manufacturer without definitions remembers nothing.
    EXPECT_EQ(g_RdmLibrary.FindManufacturerParameter(7, 0x8005), nullptr);
    // 7 is not in the file, so it goes to index 0 of the unavailable list, which the reset left
    // empty, and no manufacturer object exists to hold undefined PIDs.
    EXPECT_EQ(g_RdmLibrary.GetUnavailableManufacturers().Index(7), 0);
    // A new model record asks for its manufacturer's definitions.
    Output();
    // Creating a model record that is not yet known starts a definitions load. The load finds the
    // file and reads its version, but not the manufacturer.
    g_RdmLibrary.FindOrCreateDevice(nullptr, 9, 1, 1, 1);
    EXPECT_EQ(Output(), "Creating new Lib Device\nManufacturer Specific PIDs version: 2.1\n"
                        "Could not find this manufacturer\n");
}

TEST(PidDefinitionNames, DisplayFormAndNumbers)
{
    struct Name
    {
        const char* in;
        const char* out;
    } names[] = {{"DIMMER_CURVE", "Dimmer curve"}, {"LED ON", "Led on"}, {"", ""}, {"_x", " x"}, {"a", "A"}};
    for (const Name& n : names)
        EXPECT_EQ(ManufacturerSpecificPIDLoader::MakeDisplayName(n.in), wxString(n.in ? n.out : "")) << n.in;
    struct Number
    {
        const char* text;
        int32_t value;
        bool fits;
    } numbers[] = {{"42", 42, true},          {"  -7x", -7, true},          {"+3", 3, true},
                   {"x1", 0, true},           {"", 0, true},                {"0x8001", 0, true},
                   {"2147483647", INT32_MAX, true}, {"2147483648", INT32_MAX, false},
                   {"-2147483648", INT32_MIN, true}, {"-2147483649", INT32_MIN, false},
                   {"99999999999999999999999", INT32_MAX, false}};
    // ReadNumber skips leading spaces, takes an optional sign, reads digits up to the first
    // non-digit and gives 0 when there are none, so "0x8001" reads only its 0. A value beyond
    // int32 is clamped to INT32_MAX or INT32_MIN and the call returns false.
    for (const Number& n : numbers)
    {
        // Starting from 1 proves that ReadNumber writes the value even when the result is 0.
        int32_t value = 1;
        EXPECT_EQ(ManufacturerSpecificPIDLoader::ReadNumber(n.text, value), n.fits) << n.text;
        EXPECT_EQ(value, n.value) << n.text;
    }
}
