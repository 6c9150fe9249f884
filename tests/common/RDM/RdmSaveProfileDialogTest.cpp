// The save-profile dialog in a real window: which boxes it offers, the PIDs
// it stores in which order, the label cut, the file question, and the wait
// for manufacturer-specific values on an injected clock (a device that
// answers late, never, or goes away meanwhile).
#include "RdmShow.h"

#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/RDM/SaveRDMProfileDialog.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <memory>

using tbtest::ModalRecorder;
using tbtest::RdmShow;

namespace
{
// Deleter for the dialog: it calls the window's Destroy instead of delete, so resetting a
// DialogPtr tears the dialog down the way wxWidgets expects for a top-level window.
struct Closer
{
    void operator()(tbSaveRDMProfileDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<tbSaveRDMProfileDialog, Closer>;
}  // namespace

class RdmSaveProfile : public RdmShow
{
protected:
    void SetUp() override
    {
        RdmShow::SetUp();
        // Keeps the real profile location so TearDown can put it back, then points every save at a
        // file in this test's own temporary directory.
        m_SavedLocation = tbPreferences::ms_RdmFixtureProfilesLocation;
        tbPreferences::ms_RdmFixtureProfilesLocation = m_Dir.File(wxT("p.rtb"));
        tbRdmProfileHandler handler(nullptr);
        // Makes the profile file first, so Stored can open it; if opening fails, Stored returns an
        // empty vector and the counts below would not match.
        ASSERT_TRUE(handler.CreateProfileFile());
        // One parameter definition, shared by all three manufacturer PIDs that Device builds.
        m_Definition.m_Pid = 0x8001;
    }
    void TearDown() override
    {
        // Runs pending events, among them any deletion queued by Closer's Destroy, before the base
        // show takes the frame and pool down.
        tbtest::PumpEvents();
        RdmShow::TearDown();
        tbPreferences::ms_RdmFixtureProfilesLocation = m_SavedLocation;
    }
    // A device with its record; every row settable unless listed; two
    // manufacturer-specific PIDs that can be read and set (0x8001, 0x8002)
    // and one that can only be read (0x8003).
    tbRdmDevice* Device(std::vector<pqProperty*> readOnly = {})
    {
        tbRdmDevice* d = NewDevice(0x0200, 1);
        // The library record is where the dialog looks for the labels and the manufacturer PIDs;
        // it is not the device itself.
        tbRdmLibDevice* r = g_RdmLibrary.FindOrCreateDevice(d, 0x0200, 1, 3, 1);
        r->m_ManufacturerLabel = wxT("Maker");
        r->m_ModelDescription = wxT("Model");
        const struct
        {
            uint16_t pid;
            uint8_t cc;
            const wxChar* text;
        } pids[] = {{0x8001, 3, wxT("Fan Speed")}, {0x8002, 3, wxT("Curve")}, {0x8003, 1, wxT("Temperature")}};
        for (const auto& p : pids)
        {
            auto e = std::make_unique<tbRdmManufacturerSpecificPid>();
            e->m_Pid = p.pid;
            e->m_CommandClass = p.cc;
            e->m_Description = p.text;
            e->m_Definition = &m_Definition;
            r->m_ManufacturerPids.push_back(std::move(e));
        }
        // Every row is cleared first and only then are the listed ones marked, so a row named in
        // readOnly ends read-only whatever its earlier flags were.
        for (pqProperty* row : Rows(d))
            row->RemoveFlag(pqPROPERTY_READONLY);
        for (pqProperty* row : readOnly)
            row->AddFlag(pqPROPERTY_READONLY);
        return d;
    }
    static std::vector<pqProperty*> Rows(tbRdmDevice* d)
    {
        // Ten rows, the label last; with all of them settable, m_OfferedOptions has ten bits set
        // (0x3FF).
        return {&d->m_AddressRow,    &d->m_ModeRow,         &d->m_PanInvertRow,     &d->m_TiltInvertRow,
                &d->m_PanTiltSwapRow, &d->m_LampStateRow,    &d->m_LampOnModeRow,    &d->m_DisplayLevelRow,
                &d->m_DisplayInvertRow, &d->m_LabelText};
    }
    DialogPtr Open(tbRdmDevice* d)
    {
        // Shown without a modal loop, so the test can tick boxes and press Save directly.
        DialogPtr dialog(new tbSaveRDMProfileDialog(m_Frame, wxID_ANY, wxT("Save RDM Fixture Profile"), d));
        dialog->Show();
        return dialog;
    }
    static void Save(tbSaveRDMProfileDialog* d)
    {
        // ProcessEvent delivers the click even while the button is disabled, so a second press
        // tests the dialog's own handling and not the button's state.
        wxCommandEvent click(wxEVT_BUTTON, tbSaveRDMProfileDialog::ID_SAVE);
        d->GetEventHandler()->ProcessEvent(click);
    }
    // The stored PIDs of the device's profile, in file order, "PID=value".
    std::vector<std::string> Stored(tbRdmDevice* d)
    {
        wxXmlDocument doc;
        std::vector<std::string> out;
        // Returns an empty vector when the file can't be opened, and {"(none)"} when it has no
        // profile for this device.
        if (!tbRdmProfileHandler::OpenProfileFile(doc, tbPreferences::ms_RdmFixtureProfilesLocation))
            return out;
        wxXmlNode* profile = tbRdmProfileHandler::FindProfile(doc.GetRoot(), d);
        if (!profile)
            return {"(none)"};
        // Builds one "PID=Value" string per child node, in the order the file holds them, for
        // example "0600=1".
        for (wxXmlNode* p = profile->GetChildren(); p; p = p->GetNext())
            out.push_back((p->GetAttribute(wxT("PID")) + wxT("=") + p->GetAttribute(wxT("Value"))).ToStdString());
        return out;
    }
    tbtest::TempDir m_Dir;
    wxString m_SavedLocation;
    tbRdmLibManSpecificParameter m_Definition;
};

TEST_F(RdmSaveProfile, BoxesFollowTheReadOnlyRows)
{
    tbRdmDevice* all = Device();
    DialogPtr a = Open(all);
    // With every row settable, all nine option boxes exist with consecutive IDs from
    // ID_SAVE_ADDRESS, and all start ticked.
    for (int i = 0; i < 9; ++i)
    {
        auto* box = dynamic_cast<wxCheckBox*>(a->FindWindow(tbSaveRDMProfileDialog::ID_SAVE_ADDRESS + i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_TRUE(box->GetValue());
    }
    EXPECT_EQ(a->m_OfferedOptions, 0x3FFu);
    EXPECT_EQ(a->m_OfferedPids, (std::vector<int>{0x8001, 0x8002})) << "read-only PIDs are not offered";
    // A second PID box exists for 0x8002; each box is labelled "Save " plus the PID's description.
    ASSERT_NE(a->FindWindow(tbSaveRDMProfileDialog::ID_FIRST_MANUFACTURER_PID + 1), nullptr);
    EXPECT_EQ(static_cast<wxCheckBox*>(a->FindWindow(tbSaveRDMProfileDialog::ID_FIRST_MANUFACTURER_PID))->GetLabel(),
              wxT("Save Fan Speed"));
    EXPECT_EQ(a->m_CustomLabel->GetValue(), wxT("Tested $DATE"));
    // The dialog goes first, then the device, then the library, so the second device, which has
    // the same UID, gets a fresh record.
    a.reset();
    g_Pool->Remove(all, true, false, true);
    g_RdmLibrary.ResetForTests();

    tbRdmDevice* some = Device({});
    // Only pan invert stays settable, so the mask is 1 << 3 = 8, only box +2 is made, and the
    // label choice is gone while the version choice stays.
    for (pqProperty* row : Rows(some))
        row->AddFlag(pqPROPERTY_READONLY);
    some->m_PanInvertRow.RemoveFlag(pqPROPERTY_READONLY);
    DialogPtr s = Open(some);
    EXPECT_EQ(s->m_OfferedOptions, 1u << 3);
    EXPECT_EQ(s->FindWindow(tbSaveRDMProfileDialog::ID_SAVE_ADDRESS), nullptr);
    EXPECT_NE(s->FindWindow(tbSaveRDMProfileDialog::ID_SAVE_ADDRESS + 2), nullptr);
    EXPECT_EQ(s->FindWindow(tbSaveRDMProfileDialog::ID_LABEL_OPTIONS), nullptr);
    EXPECT_NE(s->FindWindow(tbSaveRDMProfileDialog::ID_VERSION_OPTIONS), nullptr);
}

TEST_F(RdmSaveProfile, StoresTheTickedOptionsInOrder)
{
    tbRdmDevice* d = Device();
    d->m_AddressRow.SetValue(17);
    d->m_PanInvertRow.SetValue(true);
    DialogPtr dialog = Open(d);
    static_cast<wxCheckBox*>(dialog->FindWindow(tbSaveRDMProfileDialog::ID_SAVE_ADDRESS))->SetValue(false);
    for (wxCheckBox* box : dialog->m_PidBoxes)
        box->SetValue(false);
    // 40 characters, cut to 32 in m_Label and in the file.
    dialog->m_CustomLabel->SetValue(wxString(wxT('L'), 40));
    dialog->m_VersionOptions->SetSelection(1);  // only this version
    ModalRecorder r;
    Save(dialog.get());
    // No manufacturer PID is chosen, so nothing waits on the device: there is no timer and no
    // message, and the profile is written and the dialog closed within the click.
    EXPECT_EQ(r.Count(), 0u);
    EXPECT_FALSE(dialog->m_Timer.IsRunning());
    EXPECT_FALSE(dialog->IsShown()) << "saved and closed at once";
    // With the address box unticked, nine PIDs remain. The file stores them in the reverse of this
    // order: 0x0082 first, then 0x0600 at index 7 and 0x00E0 at index 8.
    EXPECT_EQ(dialog->m_ChosenPids,
              (std::vector<int>{0x00E0, 0x0600, 0x0601, 0x0602, 0x0403, 0x0404, 0x0501, 0x0500, 0x0082}));
    EXPECT_EQ(dialog->m_Label, wxString(wxT('L'), 32));
    EXPECT_FALSE(dialog->m_AllVersions);
    const std::vector<std::string> stored = Stored(d);
    ASSERT_EQ(stored.size(), 9u);
    EXPECT_EQ(stored[0], "0082=" + std::string(32, 'L'));
    EXPECT_EQ(stored[7], "0600=1");
    EXPECT_EQ(stored[8], "00E0=0");
}

TEST_F(RdmSaveProfile, CollectsManufacturerValuesBeforeSaving)
{
    tbRdmDevice* d = Device();
    DialogPtr dialog = Open(d);
    for (int i = 0; i < 9; ++i)
        static_cast<wxCheckBox*>(dialog->FindWindow(tbSaveRDMProfileDialog::ID_SAVE_ADDRESS + i))->SetValue(false);
    // Selection 0 leaves the label out of the profile; Stored ends up holding only 8002.
    dialog->m_LabelOptions->SetSelection(0);
    dialog->m_PidBoxes[0]->SetValue(false);  // only the second
    ModalRecorder r;
    Save(dialog.get());
    // A chosen manufacturer PID starts the collection instead: the timer runs, Save is disabled,
    // 0x8002 is added to the device's list, and one request is queued.
    EXPECT_TRUE(dialog->m_Timer.IsRunning());
    EXPECT_FALSE(dialog->m_SaveButton->IsEnabled());
    EXPECT_EQ(d->m_ManufacturerPids.GetCount(), 1u);
    EXPECT_EQ(Requests(d).size(), 1u) << "a GET of 0x8002";
    Save(dialog.get());  // disabled: a second press changes nothing
    EXPECT_EQ(dialog->m_ChosenPids, (std::vector<int>{0x8002}));
    // CollectStep advances the dialog's clock by 200 ms. The value is still empty, so the dialog
    // keeps waiting.
    dialog->CollectStep(200);
    EXPECT_TRUE(dialog->IsShown()) << "still waiting";
    // Index 0 holds 0x8002's value, because it is the only PID on the device's list.
    d->m_ManufacturerPidValues[0] = wxT("7");
    dialog->CollectStep(200);
    EXPECT_FALSE(dialog->m_Timer.IsRunning());
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(Stored(d), (std::vector<std::string>{"8002=7"}));
    EXPECT_EQ(r.Count(), 0u);
}

TEST_F(RdmSaveProfile, ATimeOutSkipsThePidAndAGoneDeviceSavesNothing)
{
    tbRdmDevice* d = Device();
    // Listed first, 0x8001 takes index 0, so the answer for 0x8002 goes to index 1.
    d->AddManufacturerPid(0x8001);  // listed before, never answered
    DialogPtr dialog = Open(d);
    for (int i = 0; i < 9; ++i)
        static_cast<wxCheckBox*>(dialog->FindWindow(tbSaveRDMProfileDialog::ID_SAVE_ADDRESS + i))->SetValue(false);
    dialog->m_LabelOptions->SetSelection(0);
    Save(dialog.get());
    d->m_ManufacturerPidValues[1] = wxT("3");  // 0x8002 answers
    testing::internal::CaptureStdout();
    int steps = 0;
    // The cap of 1000 steps stops the loop if the timer never ends. The timeout comes after 600
    // steps of 200 ms, that is 120 000 ms, and prints one skip line for 0x8001.
    while (dialog->m_Timer.IsRunning() && steps < 1000)
    {
        dialog->CollectStep(200);
        ++steps;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Profile TimeOut, Skipping PID 8001\n");
    EXPECT_EQ(steps, 600) << "120 s of 200 ms";
    EXPECT_EQ(Stored(d), (std::vector<std::string>{"8002=3"}));
    dialog.reset();

    // The device goes while values are collected: closed, nothing saved.
    tbRdmProfileHandler handler(nullptr);
    // A fresh file, so the profile saved just above does not count in the second case.
    ASSERT_TRUE(handler.CreateProfileFile());
    DialogPtr again = Open(d);
    Save(again.get());
    // Save may already have finished if the earlier values still stand; clearing index 0 makes
    // sure there is something left to wait for.
    ASSERT_TRUE(again->m_Timer.IsRunning() || !again->IsShown());
    d->m_ManufacturerPidValues[0] = wxString();
    if (again->m_Timer.IsRunning())
    {
        // Removing the device while the timer runs makes the next step show one message, close the
        // dialog and write nothing.
        g_Pool->Remove(d, true, false, true);
        ModalRecorder r;
        again->CollectStep(200);
        ASSERT_EQ(r.Count(), 1u);
        EXPECT_EQ(r.Requests()[0].message, wxT("The RDM device is no longer there; the profile was not saved."));
        EXPECT_FALSE(again->IsShown());
        EXPECT_FALSE(again->m_Timer.IsRunning());
    }
}

TEST_F(RdmSaveProfile, AskedForAFileWhenNoneIsSetAndTellsOfAFailedSave)
{
    tbRdmDevice* d = Device();
    // No location is set, so Save must first ask for a file.
    tbPreferences::ms_RdmFixtureProfilesLocation = wxString();
    DialogPtr dialog = Open(d);
    for (wxCheckBox* box : dialog->m_PidBoxes)
        box->SetValue(false);
    {
        // The recorder cancels the file question: the dialog stays open and the location stays
        // empty.
        ModalRecorder cancel;  // the file question cancelled: nothing happens
        Save(dialog.get());
        ASSERT_EQ(cancel.Count(), 1u);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(tbPreferences::ms_RdmFixtureProfilesLocation.empty());
    }
    const wxString chosen = m_Dir.File(wxT("chosen"));
    ModalRecorder r;
    r.OnDialog([&](wxDialog* d) -> int {
        auto* f = dynamic_cast<wxFileDialog*>(d);
        // Any modal dialog other than the file question is cancelled.
        if (!f)
            return wxID_CANCEL;
        EXPECT_EQ(f->GetMessage(), wxT("Save RDM Fixture Profiles"));
        EXPECT_EQ(f->GetWildcard(), wxT("RDM Fixture Profile(*.rtb)|*.rtb"));
        f->SetPath(chosen);
        return wxID_OK;
    });
    Save(dialog.get());
    // The chosen path gets ".rtb" added and becomes the stored location.
    EXPECT_EQ(tbPreferences::ms_RdmFixtureProfilesLocation, chosen + wxT(".rtb"));
    EXPECT_FALSE(dialog->IsShown());
    // Ten entries: the nine default-ticked options plus the label, with no manufacturer PIDs.
    EXPECT_EQ(Stored(d).size(), 10u);
    dialog.reset();

    // A location that is a folder: the save says so and the dialog stays.
    tbPreferences::ms_RdmFixtureProfilesLocation = m_Dir.Path();
    DialogPtr failing = Open(d);
    for (wxCheckBox* box : failing->m_PidBoxes)
        box->SetValue(false);
    ModalRecorder told;
    Save(failing.get());
    ASSERT_EQ(told.Count(), 1u);
    EXPECT_TRUE(told.Requests()[0].message.StartsWith(wxT("The RDM fixture profile could not be saved:")));
    EXPECT_TRUE(failing->IsShown());
    EXPECT_TRUE(failing->m_SaveButton->IsEnabled());
}
