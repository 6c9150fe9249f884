// The RDM fixture profile file: its bytes, where new elements go, what a
// second save keeps, which profile a device finds, and applying profiles to
// devices with the address and mode held back until the user agrees.
#include "RdmShow.h"

#include "Library/Dialogs/MessageDialog.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/RDM/RdmProfileHandler.h"

#include <wx/datetime.h>
#include <wx/xml/xml.h>

#include <sys/stat.h>

using tbtest::ModalRecorder;
using tbtest::RdmShow;

namespace
{
// Returns the whole file as raw bytes, or an empty string when it does not open, so a missing file
// and an empty one look the same here. The "rb" mode keeps the bytes exactly as written, with no
// newline translation, so the exact-byte comparisons below hold on every platform.
std::string Read(const wxString& path)
{
    FILE* f = std::fopen(path.utf8_string().c_str(), "rb");
    if (!f)
        return std::string();
    std::string bytes;
    char buffer[4096];
    size_t n;
    // fread returns 0 only at the end of the file or on an error; a short last block appends just
    // its n bytes.
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}
}  // namespace

// Each test points the profile file preference at its own temporary directory and puts the old
// value back afterwards, so the saves and reads below never touch the real profile file.
class RdmProfile : public RdmShow
{
protected:
    void SetUp() override
    {
        RdmShow::SetUp();
        // Kept before it is overwritten so that TearDown can restore it.
        m_SavedLocation = tbPreferences::ms_RdmFixtureProfilesLocation;
        tbPreferences::ms_RdmFixtureProfilesLocation = m_Dir.File(wxT("profiles.rtb"));
    }
    void TearDown() override
    {
        // Pending events are handled while the base fixture's devices and frame still exist,
        // before RdmShow::TearDown removes them.
        PumpAndClear();
        RdmShow::TearDown();
        tbPreferences::ms_RdmFixtureProfilesLocation = m_SavedLocation;
    }
    void PumpAndClear() { tbtest::PumpEvents(); }
    // A device with its model record and settable rows.
    tbRdmDevice* Device(uint16_t manufacturer, uint16_t model, uint32_t version, uint32_t serial)
    {
        // The labels follow the numbers. Manufacturer 0x02A0 with model 0x0003 and version 5 gives
        // "Maker 02A0", "Model 0003" and "v5", which is what the expected file and the
        // missing-profile message match.
        tbRdmDevice* d = NewDevice(manufacturer, serial);
        tbRdmLibDevice* r = g_RdmLibrary.FindOrCreateDevice(d, manufacturer, model, version, 1);
        r->m_ManufacturerLabel = wxString::Format(wxT("Maker %04X"), manufacturer);
        r->m_ModelDescription = wxString::Format(wxT("Model %04X"), model);
        r->m_SoftwareVersionLabel = wxString::Format(wxT("v%u"), version);
        // A restart sets the read step to 1, so a device left at 0 shows that nothing restarted
        // its reading.
        d->m_ReadStep = 0;  // read: a restart shows as step 1
        return d;
    }
    // Write and File both go through the preference, so a test that changes the preference also
    // moves where these two read and write.
    void Write(const std::string& bytes) { tbtest::WriteFile(tbPreferences::ms_RdmFixtureProfilesLocation, bytes); }
    std::string File() { return Read(tbPreferences::ms_RdmFixtureProfilesLocation); }
    // Shows each queued request as its command class and PID, e.g. "SET 00F0" for a set of the
    // start address. Only class 0x30 prints as SET; every other class prints as GET.
    static std::vector<std::string> Queue(const tbRdmDevice* d)
    {
        std::vector<std::string> out;
        for (const tbRdmPacket& p : Requests(d))
            out.push_back(wxString::Format(wxT("%s %04X"), p.GetCommandClass() == 0x30 ? wxT("SET") : wxT("GET"),
                                           p.GetPid())
                              .ToStdString());
        return out;
    }
    // Sends a button event carrying the given id to the dialog's own handler, as a click would,
    // without a modal loop; the handler sees the result on its next CheckAnswer.
    static void Answer(pqMessageDialog* question, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(question);
        question->GetEventHandler()->ProcessEvent(click);
    }
    tbtest::TempDir m_Dir;
    wxString m_SavedLocation;
};

// Two models of one manufacturer share one Manufacturer element, with their DeviceTypes ordered by
// ID. A save with true writes Version "All", and one with false writes the device's own version,
// here 5.
TEST_F(RdmProfile, TwoModelFileBytes)
{
    tbRdmDevice* a = Device(0x02A0, 0x0001, 7, 1);
    tbRdmDevice* b = Device(0x02A0, 0x0003, 5, 2);
    a->m_AddressRow.SetValue(17);
    a->m_PanInvertRow.SetValue(true);
    b->m_DisplayLevelRow.SetValue(200);
    tbRdmProfileHandler handler(nullptr);
    // A new file holds only the versioned root, which is empty and self-closing.
    ASSERT_TRUE(handler.CreateProfileFile());
    EXPECT_EQ(File(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Tembra_RDM_Fixture_Profiles version=\"1.0\"/>\n");
    // The chosen order of the save dialog; the file lists them reversed.
    ASSERT_TRUE(handler.SaveDeviceProfile(b, {tbRDM_PID_DISPLAY_LEVEL, tbRDM_PID_DEVICE_LABEL}, false, wxT("Tested $DATE")));
    // PID 0x0100 is given but gets no element in the expected file, and the label text keeps
    // "$DATE" as typed.
    ASSERT_TRUE(handler.SaveDeviceProfile(a, {tbRDM_PID_DMX_START_ADDRESS, tbRDM_PID_PAN_INVERT, 0x0100}, true, wxString()));
    EXPECT_EQ(File(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Tembra_RDM_Fixture_Profiles version=\"1.0\">\n"
                      "  <Manufacturer ID=\"02A0\" Name=\"Maker 02A0\">\n"
                      "    <DeviceType ID=\"0001\" Name=\"Model 0001\" Version=\"All\">\n"
                      "      <PID Description=\"PanInvert\" Value=\"1\" PID=\"0600\"/>\n"
                      "      <PID Description=\"StartAddress\" Value=\"17\" PID=\"00F0\"/>\n"
                      "    </DeviceType>\n"
                      "    <DeviceType ID=\"0003\" Name=\"Model 0003\" Version=\"5\">\n"
                      "      <PID Description=\"Label\" Value=\"Tested $DATE\" PID=\"0082\"/>\n"
                      "      <PID Description=\"DisplayLevel\" Value=\"200\" PID=\"0501\"/>\n"
                      "    </DeviceType>\n"
                      "  </Manufacturer>\n"
                      "</Tembra_RDM_Fixture_Profiles>\n");
}

TEST_F(RdmProfile, NewElementsGoInOrder)
{
    // The seed holds an element that is not a Manufacturer, and a DeviceType whose name must
    // survive later saves.
    Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<Tembra_RDM_Fixture_Profiles version=\"1.0\">\n"
          "  <Manufacturer ID=\"0050\" Name=\"A\"/>\n"
          "  <Other/>\n"
          "  <Manufacturer ID=\"0200\" Name=\"C\">\n"
          "    <DeviceType ID=\"0002\" Name=\"old name\" Version=\"All\"><PID PID=\"0600\" Value=\"1\"/></DeviceType>\n"
          "  </Manufacturer>\n"
          "</Tembra_RDM_Fixture_Profiles>\n");
    tbRdmProfileHandler handler(nullptr);
    // Manufacturer 0100 between 0050 and 0200.
    ASSERT_TRUE(handler.SaveDeviceProfile(Device(0x0100, 1, 1, 1), {}, true, wxString()));
    // Model 0002 of 0200: versions 9, 3, then all versions again (replaced),
    // and version 0xFFFFFFFF, which reads as -1: the "All" element.
    tbRdmDevice* v9 = Device(0x0200, 2, 9, 2);
    // Version 3 is saved after version 9, yet it is listed before it.
    tbRdmDevice* v3 = Device(0x0200, 2, 3, 3);
    // 0xFFFFFFFF reads back as -1, so this device's save with false still lands in the existing
    // "All" element. There its PID list is replaced with 0602, but it keeps "old name".
    tbRdmDevice* vAll = Device(0x0200, 2, 0xFFFFFFFFu, 4);
    ASSERT_TRUE(handler.SaveDeviceProfile(v9, {tbRDM_PID_TILT_INVERT}, false, wxString()));
    ASSERT_TRUE(handler.SaveDeviceProfile(v3, {tbRDM_PID_TILT_INVERT}, false, wxString()));
    // The model description is renamed only to show that an element which already exists keeps its
    // Name.
    g_RdmLibrary.FindOrCreateDevice(vAll, 0x0200, 2, 0xFFFFFFFFu, 1)->m_ModelDescription = wxT("new name");
    ASSERT_TRUE(handler.SaveDeviceProfile(vAll, {tbRDM_PID_PAN_TILT_SWAP}, false, wxString()));
    wxXmlDocument doc;
    ASSERT_TRUE(tbRdmProfileHandler::OpenProfileFile(doc, tbPreferences::ms_RdmFixtureProfilesLocation));
    std::vector<std::string> seen;
    // Flattens the tree into lines: "name ID" for each top element ("-" when it has no ID), and
    // then "  ID Version Name PIDs" for each child.
    for (wxXmlNode* m = doc.GetRoot()->GetChildren(); m; m = m->GetNext())
    {
        seen.push_back((m->GetName() + wxT(" ") + m->GetAttribute(wxT("ID"), wxT("-"))).ToStdString());
        for (wxXmlNode* t = m->GetChildren(); t; t = t->GetNext())
        {
            wxString pids;
            for (wxXmlNode* p = t->GetChildren(); p; p = p->GetNext())
                pids += wxT(" ") + p->GetAttribute(wxT("PID"), wxT("?"));
            seen.push_back(("  " + t->GetAttribute(wxT("ID")) + wxT(" ") + t->GetAttribute(wxT("Version")) + wxT(" ") +
                            t->GetAttribute(wxT("Name")) + pids)
                               .ToStdString());
        }
    }
    // Right before the element the walk stopped at (other elements skipped).
    EXPECT_EQ(seen, (std::vector<std::string>{"Manufacturer 0050", "Other -", "Manufacturer 0100", "  0001 All Model 0001",
                                              "Manufacturer 0200", "  0002 All old name 0602",
                                              "  0002 3 Model 0002 0601", "  0002 9 Model 0002 0601"}));
    // Lookups: the numbered version first, "All" for any other.
    EXPECT_EQ(tbRdmProfileHandler::FindProfile(doc.GetRoot(), v3)->GetAttribute(wxT("Version")), wxT("3"));
    // Version 4 has no element of its own, so the lookup falls back to "All".
    tbRdmDevice* v4 = Device(0x0200, 2, 4, 5);
    EXPECT_EQ(tbRdmProfileHandler::FindProfile(doc.GetRoot(), v4)->GetAttribute(wxT("Version")), wxT("All"));
    // HasProfile takes a path and opens the file itself, unlike FindProfile, which takes a node.
    EXPECT_TRUE(tbRdmProfileHandler::HasProfile(tbPreferences::ms_RdmFixtureProfilesLocation, v4));
    // Manufacturer 0300 has no element at all.
    EXPECT_FALSE(tbRdmProfileHandler::HasProfile(tbPreferences::ms_RdmFixtureProfilesLocation, Device(0x0300, 2, 3, 6)));
}

TEST_F(RdmProfile, UnreadableFilesHoldNoProfile)
{
    tbRdmDevice* d = Device(0x0200, 2, 3, 1);
    // The smallest file that matches: no XML declaration and no Name attributes, yet the "All"
    // type is still found for version 3.
    const std::string good = "<Tembra_RDM_Fixture_Profiles version=\"1.0\"><Manufacturer ID=\"0200\">"
                             "<DeviceType ID=\"0002\" Version=\"All\"/></Manufacturer></Tembra_RDM_Fixture_Profiles>";
    const struct
    {
        const char* name;
        std::string bytes;
        bool found;
    } cases[] = {
        {"good", good, true},
        {"empty", "", false},
        {"not XML", "<Tembra_RDM_Fixture_Profiles version=\"1.0\">", false},
        {"other root", "<Profiles version=\"1.0\"/>", false},
        {"other version", "<Tembra_RDM_Fixture_Profiles version=\"1.1\"/>", false},
        {"ID not a number", "<Tembra_RDM_Fixture_Profiles version=\"1.0\"><Manufacturer ID=\"zz00\">"
                            "<DeviceType ID=\"0002\" Version=\"All\"/></Manufacturer></Tembra_RDM_Fixture_Profiles>",
         false},
        {"Version not a number", "<Tembra_RDM_Fixture_Profiles version=\"1.0\"><Manufacturer ID=\"0200\">"
                                 "<DeviceType ID=\"0002\" Version=\"3x\"/></Manufacturer></Tembra_RDM_Fixture_Profiles>",
         false},
        {"missing version is 0", "<Tembra_RDM_Fixture_Profiles version=\"1.0\"><Manufacturer ID=\"0200\">"
                                 "<DeviceType ID=\"0002\"/></Manufacturer></Tembra_RDM_Fixture_Profiles>",
         false},
    };
    // Every case overwrites the same file, and HasProfile reads it again on each call.
    for (const auto& c : cases)
    {
        Write(c.bytes);
        EXPECT_EQ(tbRdmProfileHandler::HasProfile(tbPreferences::ms_RdmFixtureProfilesLocation, d), c.found) << c.name;
    }
    // Only a regular file is read: a folder and a FIFO hold nothing (and the
    // FIFO does not block).
    const wxString fifo = m_Dir.File(wxT("fifo.rtb"));
    // Opening a FIFO for reading with no writer would block, so a false result here also shows
    // that the path's type is checked before the file is read.
    ASSERT_EQ(mkfifo(fifo.utf8_string().c_str(), 0600), 0);
    EXPECT_FALSE(tbRdmProfileHandler::HasProfile(fifo, d));
    // A directory path.
    EXPECT_FALSE(tbRdmProfileHandler::HasProfile(m_Dir.Path(), d));
    EXPECT_FALSE(tbRdmProfileHandler::HasProfile(m_Dir.File(wxT("missing.rtb")), d));
    // A save to a file that does not open writes nothing and says why.
    tbPreferences::ms_RdmFixtureProfilesLocation = m_Dir.File(wxT("missing.rtb"));
    tbRdmProfileHandler handler(nullptr);
    wxString error;
    // The last argument receives the reason for the failure.
    EXPECT_FALSE(handler.SaveDeviceProfile(d, {tbRDM_PID_PAN_INVERT}, true, wxString(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(wxFileExists(tbPreferences::ms_RdmFixtureProfilesLocation));
}

// A second save of the same model with an empty list removes every PID element and leaves the
// DeviceType self-closing. Its Manufacturer and DeviceType names stay as first written, even
// though the record was renamed in between.
TEST_F(RdmProfile, SecondSaveReplacesThePidsAndKeepsTheNames)
{
    tbRdmDevice* d = Device(0x0200, 2, 3, 1);
    tbRdmProfileHandler handler(nullptr);
    ASSERT_TRUE(handler.CreateProfileFile());
    ASSERT_TRUE(handler.SaveDeviceProfile(d, {tbRDM_PID_PAN_INVERT, tbRDM_PID_TILT_INVERT}, true, wxString()));
    d->m_LibDevice->m_ManufacturerLabel = wxT("Renamed");
    d->m_LibDevice->m_ModelDescription = wxT("Renamed");
    ASSERT_TRUE(handler.SaveDeviceProfile(d, {}, true, wxString()));
    const std::string file = File();
    EXPECT_EQ(file.find("Renamed"), std::string::npos);
    EXPECT_EQ(file.find("PID="), std::string::npos) << file;
    EXPECT_NE(file.find("<DeviceType ID=\"0002\" Name=\"Model 0002\" Version=\"All\"/>"), std::string::npos) << file;
}

TEST_F(RdmProfile, ApplyHoldsAddressAndModeBackPerDevice)
{
    tbRdmProfileHandler handler(nullptr);
    ASSERT_TRUE(handler.CreateProfileFile());
    // Model 1: label, display level and address; model 2: mode only;
    // model 3: none.
    tbRdmDevice* src1 = Device(0x0200, 1, 3, 1);
    src1->m_AddressRow.SetValue(101);
    src1->m_DisplayLevelRow.SetValue(50);
    tbRdmDevice* src2 = Device(0x0200, 2, 3, 2);
    // The choice with value 2 is added first, so the mode row can hold 2.
    src2->m_ModeRow.GetChoices().Add(wxT("Second"), 2);
    src2->m_ModeRow.SetValue(2);
    // Saved for all versions. The label's "$DATE" is kept in the file and expanded only when the
    // profile is applied.
    ASSERT_TRUE(handler.SaveDeviceProfile(
        src1, {tbRDM_PID_DMX_START_ADDRESS, tbRDM_PID_DISPLAY_LEVEL, tbRDM_PID_DEVICE_LABEL}, true, wxT("Tested $DATE")));
    ASSERT_TRUE(handler.SaveDeviceProfile(src2, {tbRDM_PID_DMX_PERSONALITY}, true, wxString()));

    // Each round makes fresh devices with new serials, and answers the held-back question once
    // with Yes and once with No.
    for (int answer : {wxYES, wxNO})
    {
        SCOPED_TRACE(answer == wxYES ? "Yes" : "No");
        tbRdmDevice* m1 = Device(0x0200, 1, 3, 10);
        tbRdmDevice* m2 = Device(0x0200, 2, 3, 11);
        // Model 3 has no profile. n1 and n2 are both of that model, yet the notice below appears
        // once.
        tbRdmDevice* n1 = Device(0x0200, 3, 3, 12);
        tbRdmDevice* m1b = Device(0x0200, 1, 3, 13);
        tbRdmDevice* n2 = Device(0x0200, 3, 3, 14);
        tbRdmDevice* gone = Device(0x0200, 1, 3, 15);
        m1b->m_LabelText.SetValue(wxT("x"));
        ModalRecorder r;
        const wxDateTime before = wxDateTime::Now();
        // ApplyProfiles returns with the question still open and not modal: the recorder counts
        // only the notice about the missing profile.
        handler.ApplyProfiles({m1, m2, n1, m1b, n2, gone});
        // The type without profile, once.
        ASSERT_EQ(r.Count(), 1u);
        // The notice names the type as "manufacturer label - model description - software
        // version".
        EXPECT_EQ(r.Requests()[0].message, wxT("Could not find a RDM Fixture Profile for:\nMaker 0200 - Model 0003 - v3\n"));
        // Label (set and read back) and display level now; address and
        // mode wait for the answer.
        EXPECT_EQ(Queue(m1), (std::vector<std::string>{"SET 0082", "GET 0082", "SET 0501"}));
        EXPECT_EQ(Queue(m2), (std::vector<std::string>{}));
        const std::vector<tbRdmPacket> q = Requests(m1);
        // The label is read from the first request's payload, whose length is its PDL. It starts
        // with "Tested ", and the marker has been replaced by the day's date in the locale's %x
        // format, taken just before the call.
        const std::string label(reinterpret_cast<const char*>(q[0].GetData()), q[0].GetPdl());
        EXPECT_EQ(label.rfind("Tested ", 0), 0u) << label;
        EXPECT_NE(label.find(before.Format(wxT("%x")).ToStdString()), std::string::npos) << label;
        EXPECT_EQ(label.find("$DATE"), std::string::npos);
        pqMessageDialog* question = handler.GetQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetTitle(), wxT("Warning, Mode or Address will be changed!"));
        EXPECT_TRUE(question->IsShown());
        // The timer polls for the answer; here the test calls CheckAnswer itself instead.
        EXPECT_TRUE(handler.IsTimerRunning());
        EXPECT_EQ(m1->m_ReadStep, 0) << "the restart waits for the answer";
        // A device goes before the answer.
        g_Pool->Remove(gone, true, false, true);
        // With no button pressed yet, the check leaves the question and the timer in place.
        handler.CheckAnswer();
        EXPECT_NE(handler.GetQuestion(), nullptr) << "still open";
        Answer(question, answer == wxYES ? wxID_YES : wxID_NO);
        handler.CheckAnswer();
        EXPECT_EQ(handler.GetQuestion(), nullptr);
        EXPECT_FALSE(handler.IsTimerRunning());
        if (answer == wxYES)
        {
            // Each device its own profile's values: m2 no address, n1 nothing.
            EXPECT_EQ(Queue(m1), (std::vector<std::string>{"SET 0082", "GET 0082", "SET 0501", "SET 00F0"}));
            // The start address goes out as two bytes, high byte first: 101 is 0x0065, so byte 1
            // holds 101.
            EXPECT_EQ(Requests(m1).back().GetData()[1], 101);
            EXPECT_EQ(Queue(m2), (std::vector<std::string>{"SET 00E0"}));
            // The first data byte is the personality value 2 that was saved from src2.
            EXPECT_EQ(Requests(m2).back().GetData()[0], 2);
            EXPECT_EQ(Queue(n1), (std::vector<std::string>{}));
        }
        else
        {
            EXPECT_EQ(Queue(m1), (std::vector<std::string>{"SET 0082", "GET 0082", "SET 0501"}));
            EXPECT_EQ(Queue(m2), (std::vector<std::string>{}));
        }
        // Whatever the answer, each remaining device restarts its reading, including n1 and n2,
        // which have no profile.
        for (tbRdmDevice* d : {m1, m2, n1, m1b, n2})
            EXPECT_EQ(d->m_ReadStep, 1) << "every device of the run reads again";
        for (tbRdmDevice* d : {m1, m2, n1, m1b, n2})
            g_Pool->Remove(d, true, false, true);
    }
}

// There is no address or mode in this profile, so no question is asked. The PID "zz" is not a
// number, and no request is queued for it.
TEST_F(RdmProfile, ApplyWithoutHeldBackValuesRestartsOnlyOnChange)
{
    tbRdmProfileHandler handler(nullptr);
    Write("<Tembra_RDM_Fixture_Profiles version=\"1.0\"><Manufacturer ID=\"0200\"><DeviceType ID=\"0001\" Version=\"All\">"
          "<PID PID=\"0082\" Value=\"Plain\"/><PID PID=\"0600\" Value=\"1\"/><PID PID=\"zz\" Value=\"1\"/>"
          "</DeviceType></Manufacturer></Tembra_RDM_Fixture_Profiles>");
    // Already holds every value, so nothing is queued and nothing restarts.
    tbRdmDevice* same = Device(0x0200, 1, 3, 1);
    same->m_LabelText.SetValue(wxT("Plain"));
    same->m_PanInvertRow.SetValue(true);
    // Only the label differs, so it is set and read back, and no restart follows.
    tbRdmDevice* labelOnly = Device(0x0200, 1, 3, 2);
    labelOnly->m_PanInvertRow.SetValue(true);
    // Pan invert differs too, so it is set and the reading restarts.
    tbRdmDevice* differs = Device(0x0200, 1, 3, 3);
    ModalRecorder r;
    handler.ApplyProfiles({same, labelOnly, differs});
    EXPECT_EQ(r.Count(), 0u);
    EXPECT_EQ(handler.GetQuestion(), nullptr);
    EXPECT_EQ(Queue(same), (std::vector<std::string>{}));
    EXPECT_EQ(same->m_ReadStep, 0);
    EXPECT_EQ(Queue(labelOnly), (std::vector<std::string>{"SET 0082", "GET 0082"}));
    EXPECT_EQ(labelOnly->m_ReadStep, 0) << "a label alone is read back, not the rest";
    EXPECT_EQ(Queue(differs), (std::vector<std::string>{"SET 0082", "GET 0082", "SET 0600"}));
    EXPECT_EQ(differs->m_ReadStep, 1);
    // With no marker in the saved label, the payload is exactly the saved text.
    const std::string plain(reinterpret_cast<const char*>(Requests(labelOnly)[0].GetData()), Requests(labelOnly)[0].GetPdl());
    EXPECT_EQ(plain, "Plain");
}

TEST_F(RdmProfile, ExpandDateOnlyReplacesTheMarker)
{
    EXPECT_EQ(tbRdmProfileHandler::ExpandDate(wxT("Rig A")), wxT("Rig A"));
    // Each "$DATE" is replaced, not only the first, and the text around them is kept.
    const wxString expanded = tbRdmProfileHandler::ExpandDate(wxT("$DATE / $DATE"));
    EXPECT_FALSE(expanded.Contains(wxT("$DATE")));
    EXPECT_TRUE(expanded.Contains(wxT(" / ")));
}
