/*
 * Shows a dialog that chooses which of one RDM device's parameters go into its model's profile,
 * and saves them through tbRdmProfileHandler. The constructor offers a check box per writable
 * standard row, a label choice, a box per collectable manufacturer PID and the version scope.
 * OnSave turns the choices into a PID list. When manufacturer PIDs are chosen, it first has the
 * device collect their values, and the timer calls CollectStep until they arrive or time runs out,
 * after which Save writes. DeviceAlive is checked before each step because the device may go while
 * the dialog waits.
 */
#include "common/RDM/SaveRDMProfileDialog.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "Library/Object/DebugPrint.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/App/SettingsDialog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(tbSaveRDMProfileDialog, tbBaseDialog)
    EVT_BUTTON(tbSaveRDMProfileDialog::ID_SAVE, tbSaveRDMProfileDialog::OnSave)
    EVT_TIMER(tbSaveRDMProfileDialog::ID_TIMER, tbSaveRDMProfileDialog::OnTimer)
wxEND_EVENT_TABLE()

tbSaveRDMProfileDialog::tbSaveRDMProfileDialog(wxWindow* parent, wxWindowID id, const wxString& title, tbRdmDevice* device)
    : tbBaseDialog(parent, id, title), m_Timer(this, ID_TIMER), m_Device(device), m_DeviceKey(device ? device->GetKey() : 0)
{
    auto* scrolled = new wxScrolledWindow(m_Panel, wxID_ANY, wxDefaultPosition, wxSize(400, 400), wxVSCROLL);
    scrolled->SetScrollRate(0, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);

    // The option boxes in the order of their bits and ids.
    const pqProperty* rows[] = {
        device ? &device->m_AddressRow : nullptr,        device ? &device->m_ModeRow : nullptr,
        device ? &device->m_PanInvertRow : nullptr,      device ? &device->m_TiltInvertRow : nullptr,
        device ? &device->m_PanTiltSwapRow : nullptr,    device ? &device->m_LampStateRow : nullptr,
        device ? &device->m_LampOnModeRow : nullptr,     device ? &device->m_DisplayLevelRow : nullptr,
        device ? &device->m_DisplayInvertRow : nullptr,
    };
    // Bit order of the offered options: Address, Mode, Label, Pan Invert,
    // Tilt Invert, Pan/Tilt Swap, Lamp State, Lamp On Mode, Display Level,
    // Display Invert.
    static const int kBits[] = {0, 1, 3, 4, 5, 6, 7, 8, 9};
    // rows, kBits, kLabels and kPids in OnSave are parallel by index; bit 2 belongs to the label,
    // so from index 2 on each row's bit is its index plus one.
    static const wxChar* const kLabels[] = {wxT("Save Address"),       wxT("Save Mode"),          wxT("Save Pan Invert"),
                                            wxT("Save Tilt Invert"),   wxT("Save Pan/Tilt Swap"), wxT("Save Lamp State"),
                                            wxT("Save Lamp On Mode"),  wxT("Save Display Level"), wxT("Save Display Invert")};
    // One slot per row even when no box is made, so OnSave can index the boxes and kPids alike.
    m_OptionBoxes.assign(WXSIZEOF(rows), nullptr);
    for (size_t i = 0; i < WXSIZEOF(rows); ++i)
    {
        // Read-only rows get no box and no bit in m_OfferedOptions.
        if (!rows[i] || rows[i]->HasFlag(pqPROPERTY_READONLY))
            continue;
        // Ids run from ID_SAVE_ADDRESS in row order; every offered box starts checked.
        auto* box = new wxCheckBox(scrolled, ID_SAVE_ADDRESS + (int)i, wxGetTranslation(kLabels[i]));
        box->SetValue(true);
        column->Add(box, 0, wxALL, 5);
        m_OptionBoxes[i] = box;
        m_OfferedOptions |= 1u << kBits[i];
    }
    // The label options appear only for a writable label; the custom choice is preselected with a
    // "$DATE" text that the handler expands when the profile is applied.
    if (device && !device->m_LabelText.HasFlag(pqPROPERTY_READONLY))
    {
        const wxString choices[] = {_("Don't save the label"), _("Save the current label"), _("Save a custom label:")};
        m_LabelOptions = new wxRadioBox(scrolled, ID_LABEL_OPTIONS, _("Label options"), wxDefaultPosition, wxDefaultSize,
                                        WXSIZEOF(choices), choices, 1, wxRA_SPECIFY_COLS);
        m_LabelOptions->SetSelection(2);
        column->Add(m_LabelOptions, 0, wxALL, 5);
        m_CustomLabel = new wxTextCtrl(scrolled, ID_CUSTOM_LABEL, wxT("Tested $DATE"));
        column->Add(m_CustomLabel, 0, wxALL | wxEXPAND, 5);
        m_OfferedOptions |= 1u << 2;
    }
    if (device && device->m_LibDevice)
        for (const auto& entry : device->m_LibDevice->m_ManufacturerPids)
        {
            // Only entries with command class 3 and a definition are offered; m_PidBoxes and
            // m_OfferedPids stay parallel by index.
            if (entry->m_CommandClass != 3 || !entry->m_Definition)
                continue;
            auto* box = new wxCheckBox(scrolled, ID_FIRST_MANUFACTURER_PID + m_ManufacturerBoxCount,
                                       wxT("Save ") + entry->m_Description);
            box->SetValue(true);
            column->Add(box, 0, wxALL, 5);
            m_PidBoxes.push_back(box);
            m_OfferedPids.push_back(entry->m_Pid);
            ++m_ManufacturerBoxCount;
        }
    const wxString versions[] = {_("Save for all software versions"), _("Save only for this software version")};
    m_VersionOptions = new wxRadioBox(scrolled, ID_VERSION_OPTIONS, _("Save option"), wxDefaultPosition, wxDefaultSize,
                                      WXSIZEOF(versions), versions, 1, wxRA_SPECIFY_COLS);
    // Selection 0, all software versions, is what OnSave reads as m_AllVersions.
    m_VersionOptions->SetSelection(0);
    column->Add(m_VersionOptions, 0, wxALL, 5);
    scrolled->SetSizer(column);

    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(scrolled, 1, wxEXPAND);
    m_SaveButton = new wxButton(m_Panel, ID_SAVE, _("Save"));
    panelSizer->Add(m_SaveButton, 0, wxALL | wxALIGN_RIGHT, 5);
    m_Panel->SetSizer(panelSizer);
    FitToSizer();
}

tbSaveRDMProfileDialog::~tbSaveRDMProfileDialog()
{
    m_Timer.Stop();
}

// The pointer must still be set and the key must still resolve to the same object; otherwise the
// user is told, the dialog closes with wxID_CANCEL and false is returned, so every caller must
// stop at once.
bool tbSaveRDMProfileDialog::DeviceAlive()
{
    if (m_Device && tbRdmDevice::FindByKey(m_DeviceKey) == m_Device)
        return true;
    m_Device = nullptr;
    m_Timer.Stop();
    pqMessageBox(_("The RDM device is no longer there; the profile was not saved."), wxT("Message"), wxOK | wxCENTRE, this);
    Finish(wxID_CANCEL);
    return false;
}

void tbSaveRDMProfileDialog::Finish(int code)
{
    m_Timer.Stop();
    SetReturnCode(code);
    // Serves both modal and modeless use; the return code is set either way.
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

void tbSaveRDMProfileDialog::OnSave(wxCommandEvent&)
{
    // Presses while values are being collected are ignored.
    if (!DeviceAlive() || m_Timer.IsRunning())
        return;
    // Without a profile location the user picks one, the settings dialog is refreshed, and an
    // empty file is created there before saving; an empty path saves nothing.
    if (tbPreferences::ms_RdmFixtureProfilesLocation.empty())
    {
        const wxString path =
            pqAskSavePath(this, _("Save RDM Fixture Profiles"), wxT("RdmProfiles.rtb"), wxT("RDM Fixture Profile(*.rtb)|*.rtb"), wxT(".rtb"));
        if (path.empty())
            return;
        tbPreferences::ms_RdmFixtureProfilesLocation = path;
        if (g_MainFrame && g_MainFrame->m_SettingsDialog)
            g_MainFrame->m_SettingsDialog->ApplyPathSettings();
        tbRdmProfileHandler handler(this);
        wxString error;
        if (!handler.CreateProfileFile(&error))
        {
            pqMessageBox(_("The RDM fixture profile file could not be written:\n") + error, wxT("Message"), wxOK | wxCENTRE,
                         this);
            return;
        }
        // The device may have gone while the path was chosen, so it is checked again.
        if (!DeviceAlive())
            return;
    }
    // A second press starts over instead of appending to the first list.
    m_ChosenPids.clear();
    static const uint16_t kPids[] = {tbRDM_PID_DMX_START_ADDRESS, tbRDM_PID_DMX_PERSONALITY, tbRDM_PID_PAN_INVERT,
                                     tbRDM_PID_TILT_INVERT,       tbRDM_PID_PAN_TILT_SWAP,   tbRDM_PID_LAMP_STATE,
                                     tbRDM_PID_LAMP_ON_MODE,      tbRDM_PID_DISPLAY_LEVEL,   tbRDM_PID_DISPLAY_INVERT};
    // Box i matches kPids[i]; unchecked boxes and empty slots add nothing.
    for (size_t i = 0; i < m_OptionBoxes.size() && i < WXSIZEOF(kPids); ++i)
        if (m_OptionBoxes[i] && m_OptionBoxes[i]->GetValue())
            m_ChosenPids.push_back(kPids[i]);
    m_Label.clear();
    if (m_LabelOptions)
    {
        const int choice = m_LabelOptions->GetSelection();
        // Choice 0 saves no label, 1 the device's current label, 2 the custom text cut to
        // ms_MaxLabel characters.
        if (choice != 0)
            m_ChosenPids.push_back(tbRDM_PID_DEVICE_LABEL);
        if (choice == 1)
            m_Label = m_Device->m_LabelText.GetValue();
        else if (choice == 2)
            m_Label = m_CustomLabel->GetValue().Left(ms_MaxLabel);
    }
    m_AllVersions = m_VersionOptions->GetSelection() == 0;
    bool collecting = false;
    for (size_t n = 0; n < m_PidBoxes.size(); ++n)
        if (m_PidBoxes[n]->GetValue())
        {
            m_ChosenPids.push_back(m_OfferedPids[n]);
            // Each checked manufacturer PID is also registered with the device, whose collected
            // values CollectStep waits for.
            m_Device->AddManufacturerPid((uint16_t)m_OfferedPids[n]);
            collecting = true;
        }
    if (collecting)
    {
        // The button stays disabled until a save fails; the timer calls CollectStep every
        // ms_CollectInterval milliseconds.
        m_TimeLeft = ms_CollectTime;
        m_SaveButton->Disable();
        m_Timer.Start(ms_CollectInterval, wxTIMER_CONTINUOUS);
        return;
    }
    Save();
}

void tbSaveRDMProfileDialog::OnTimer(wxTimerEvent&)
{
    CollectStep(ms_CollectInterval);
}

void tbSaveRDMProfileDialog::CollectStep(int elapsedMs)
{
    if (!DeviceAlive())
        return;
    // The elapsed time is passed in, so a direct call counts the same as a tick.
    m_TimeLeft -= elapsedMs;
    const wxArrayString& values = m_Device->m_ManufacturerPidValues;
    const bool missing = std::any_of(values.begin(), values.end(), [](const wxString& v) { return v.empty(); });
    // Waits while any collected value is still empty and time remains; after about ms_CollectTime
    // / ms_CollectInterval ticks it saves anyway.
    if (missing && m_TimeLeft > 0)
        return;
    // On timeout each PID whose value is still empty leaves the chosen list, so the profile holds
    // only values that arrived; the device's value and PID arrays are read in parallel.
    if (missing)
        for (size_t i = 0; i < values.GetCount() && i < m_Device->m_ManufacturerPids.GetCount(); ++i)
        {
            if (!values[i].empty())
                continue;
            const int pid = m_Device->m_ManufacturerPids[i];
            m_ChosenPids.erase(std::remove(m_ChosenPids.begin(), m_ChosenPids.end(), pid), m_ChosenPids.end());
            DebugPrint(wxString::Format(wxT("Profile TimeOut, Skipping PID %04X\n"), pid));
        }
    m_Timer.Stop();
    Save();
}

void tbSaveRDMProfileDialog::Save()
{
    tbRdmProfileHandler handler(this);
    wxString error;
    // The local handler writes to the location in the preferences at this moment.
    if (!handler.SaveDeviceProfile(m_Device, m_ChosenPids, m_AllVersions, m_Label, &error))
    {
        // The dialog stays open: the user can pick another file in the
        // preferences or press Save again.
        m_SaveButton->Enable();
        pqMessageBox(_("The RDM fixture profile could not be saved:\n") + tbPreferences::ms_RdmFixtureProfilesLocation +
                         wxT("\n") + error,
                     wxT("Message"), wxOK | wxCENTRE, this);
        return;
    }
    // Only a successful save closes the dialog, with wxID_OK.
    Finish(wxID_OK);
}
