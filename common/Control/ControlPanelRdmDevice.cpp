/*
 * Builds and drives the RDM device page: CreateControls throws away the old controls and lays the
 * page out again from the shown device, with a section only for what its library record supports.
 * Each button collects its targets through CollectSelected and queues one request per target, so
 * every click acts on the whole selection. Replies come back through OnRdmReply, which refreshes a
 * text through Relabel or passes the reply to a manufacturer-parameter row. Rows whose dialog is
 * still open when a rebuild or the destructor comes are moved to m_DetachedRows instead of being
 * deleted, and they keep getting their PID's replies.
 */
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/MainFrame/UpdateUIMode.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanelManufacturerParameter.h"
#include "common/Control/PageLabel.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/RDM/SaveRDMProfileDialog.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// Lets wxWidgets create the page by class name through the default constructor, which builds no
// controls.
wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelRdmDevice, wxPanel);

// Clicks are sent to their handlers by id. The update-UI entry uses wxID_ANY, so every child's
// update event reaches OnUpdateUI, which picks out the test button by id.
wxBEGIN_EVENT_TABLE(tbControlPanelRdmDevice, wxPanel)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_IDENTIFY_ON, tbControlPanelRdmDevice::OnIdentifyOn)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_IDENTIFY_ON_10SEC, tbControlPanelRdmDevice::OnIdentifyOn10Sec)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_IDENTIFY_OFF, tbControlPanelRdmDevice::OnIdentifyOff)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_IDENTIFY_REPEAT, tbControlPanelRdmDevice::OnIdentifyRepeat)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_SAVE_PROFILE, tbControlPanelRdmDevice::OnSaveProfile)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_LOAD_PROFILE, tbControlPanelRdmDevice::OnLoadProfile)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_START_STOP_TEST, tbControlPanelRdmDevice::OnStartStopTest)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_WARM_RESET, tbControlPanelRdmDevice::OnWarmReset)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_COLD_RESET, tbControlPanelRdmDevice::OnColdReset)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_REFRESH_SENSORS, tbControlPanelRdmDevice::OnRefreshSensors)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_GET_STATUS, tbControlPanelRdmDevice::OnGetStatus)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_REFRESH_LAMP, tbControlPanelRdmDevice::OnRefreshLamp)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_REFRESH_DEVICE, tbControlPanelRdmDevice::OnRefreshDevice)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_FACTORY_DEFAULTS, tbControlPanelRdmDevice::OnFactoryDefaults)
    EVT_BUTTON(tbControlPanelRdmDevice::ID_SET_LOCK_STATE, tbControlPanelRdmDevice::OnSetLockState)
    EVT_UPDATE_UI(wxID_ANY, tbControlPanelRdmDevice::OnUpdateUI)
wxEND_EVENT_TABLE()

tbControlPanelRdmDevice::tbControlPanelRdmDevice() = default;

// The profile handler and the deleted callback are set before the first build, so both exist
// before any button can be clicked.
tbControlPanelRdmDevice::tbControlPanelRdmDevice(wxWindow* parent, bool embedded)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("panel")), m_Embedded(embedded)
{
    // Made once for the page's whole life; OnLoadProfile uses it to apply stored profiles.
    m_ProfileHandler = std::make_unique<tbRdmProfileHandler>(this);
    // A shown device that goes leaves the page with its title only; the
    // rebuild waits until whatever deleted the device has returned.
    m_Device.SetOnDeleted([this] { CallAfter(&tbControlPanelRdmDevice::CreateControls); });
    // No device is shown yet, so the title is empty and only the profile, identify and test
    // sections are built.
    CreateControls();
}

tbControlPanelRdmDevice::~tbControlPanelRdmDevice()
{
    // Drops the callback so a device deleted from now on queues no CallAfter rebuild of a page
    // that is being destroyed.
    m_Device.SetOnDeleted(nullptr);
    // Deletes the current rows whose dialog is closed and moves those with an open dialog to
    // m_DetachedRows, so the loop below also reaches them.
    ReleaseRows();
    // Rows whose dialog is still open outlive the page.
    for (tbControlPanelManSpecificParameter* row : m_DetachedRows)
        row->Orphan();
    m_DetachedRows.clear();
}

// Null returns before anything changes, so the shown device and the controls stay as they were.
void tbControlPanelRdmDevice::SetRdmDevice(tbRdmDevice* device)
{
    if (!device)
        return;
    m_Device.Set(device);
    // The UID is copied, so a rebuild after the device is deleted can still show it as the title.
    m_Title = device->m_UidText.GetValue();
    CreateControls();
}

// The rows' controls are children of the inner window and go with DestroyChildren; this handles
// only the row objects themselves.
void tbControlPanelRdmDevice::ReleaseRows()
{
    for (tbControlPanelManSpecificParameter* row : m_ParameterRows)
    {
        if (row->IsDialogOpen())
        {
            // A row with an open dialog is still in use, so it is detached and kept, and it gets
            // its PID's replies through OnRdmReply.
            row->Detach();
            m_DetachedRows.push_back(row);
        }
        else
            delete row;
    }
    // After this every row is either deleted or in m_DetachedRows, never in both lists.
    m_ParameterRows.clear();
}

// Erase-remove drops every copy of the row; a row not in the list leaves it unchanged.
void tbControlPanelRdmDevice::ForgetRow(tbControlPanelManSpecificParameter* row)
{
    m_DetachedRows.erase(std::remove(m_DetachedRows.begin(), m_DetachedRows.end(), row), m_DetachedRows.end());
}

// False with no shown device, or when its library record has not been read yet.
bool tbControlPanelRdmDevice::Supports(uint16_t pid) const
{
    const tbRdmDevice* device = m_Device;
    return device && device->m_LibDevice && device->m_LibDevice->IsPidSupported(pid);
}

// ---------------------------------------------------------------- layout

void tbControlPanelRdmDevice::AddSectionHeader(wxWindow* parent, const wxString& title, wxSizer* sizer)
{
    // The title text followed by a line with proportion 1, which fills the rest of the row's
    // width.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(tbMakePageText(parent, wxID_STATIC, title), 0, wxALIGN_CENTER_VERTICAL, 0);
    row->Add(new wxStaticLine(parent, wxID_ANY), 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxTOP, 5);
}

void tbControlPanelRdmDevice::CreateControls()
{
    // Destroys every child window, including the old inner window and all the controls the cached
    // pointers below point to.
    DestroyChildren();
    ReleaseRows();
    // The pointers are reset so a section this build skips stays null; Relabel and OnSetLockState
    // do nothing for a null control.
    m_PollInterval = nullptr;
    m_LockStateChoice = nullptr;
    m_LampText = m_SensorText = m_DeviceText = m_SlotText = m_StatusText = nullptr;

    // Only the inner window scrolls, and only vertically; the page itself just holds it.
    auto* inner = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, wxT("panel"));
    inner->SetBackgroundColour(GetDarkColour());
    inner->SetForegroundColour(GetGreyColour());
    auto* sections = new wxBoxSizer(wxVERTICAL);
    sections->Add(tbMakePageText(inner, wxID_STATIC, m_Title), 0, wxALIGN_CENTER_HORIZONTAL, 0);
    // Adds a button with a 4-pixel border and returns it, so the callers can keep the load button
    // and pass the test button on.
    auto button = [inner](wxSizer* row, int id, const wxString& label) {
        auto* b = new wxButton(inner, id, label);
        row->Add(b, 0, wxALL, 4);
        return b;
    };
    // Adds a text as a section of its own and returns it, so the caller can keep it for Relabel.
    auto info = [inner, sections](const wxString& text) {
        wxStaticText* t = tbMakePageText(inner, wxID_ANY, text);
        sections->Add(t, 0, wxALL, 4);
        return t;
    };
    // May be null; the sections above are built either way, and the rest only when there is a
    // device.
    tbRdmDevice* device = m_Device;

    AddSectionHeader(inner, _("Profile Settings"), sections);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    button(row, ID_SAVE_PROFILE, _("Save"));
    wxButton* load = button(row, ID_LOAD_PROFILE, _("Load"));
    sections->Add(row, 0, 0, 0);

    AddSectionHeader(inner, _("Identify"), sections);
    row = new wxBoxSizer(wxHORIZONTAL);
    button(row, ID_IDENTIFY_ON, _("Identify On"));
    button(row, ID_IDENTIFY_OFF, _("Identify Off"));
    sections->Add(row, 0, 0, 0);
    row = new wxBoxSizer(wxHORIZONTAL);
    button(row, ID_IDENTIFY_ON_10SEC, _("Identify On (10 Sec)"));
    button(row, ID_IDENTIFY_REPEAT, _("Identify Repeat"));
    sections->Add(row, 0, 0, 0);

    AddSectionHeader(inner, _("Test RDM Communication"), sections);
    row = new wxBoxSizer(wxHORIZONTAL);
    // Its label follows the device's test at idle time.
    tbAskForUpdateUI(button(row, ID_START_STOP_TEST, device && device->m_TestRunning == 1 ? _("Stop Test") : _("Start Test")));
    row->Add(tbMakePageText(inner, wxID_STATIC, _("Poll Interval (ms)")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    // Poll interval in milliseconds, from 50 to 10000, starting at 500.
    m_PollInterval = new wxSpinCtrl(inner, ID_POLL_INTERVAL, wxT("500"), wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS | wxALIGN_RIGHT, 50, 10000, 500);
    row->Add(m_PollInterval, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    sections->Add(row, 0, 0, 0);

    // Without a library record the model's PIDs are not known, so none of the sections below is
    // built.
    tbRdmLibDevice* record = device ? device->m_LibDevice : nullptr;
    if (record)
    {
        // Load is enabled only when a profile for the shown device is stored in the preferences'
        // profile location.
        load->Enable(HasStoredProfile());
        if (Supports(tbRDM_PID_STATUS_MESSAGES))
        {
            AddSectionHeader(inner, _("Status Message"), sections);
            row = new wxBoxSizer(wxHORIZONTAL);
            button(row, ID_GET_STATUS, _("Get Status"));
            sections->Add(row, 0, 0, 0);
            m_StatusText = info(device->FormatStatusMessage());
        }
        // Shown when the device has reported at least one sensor; no PID check is made here.
        if (device->m_SensorCount > 0)
        {
            AddSectionHeader(inner, _("Sensors"), sections);
            row = new wxBoxSizer(wxHORIZONTAL);
            button(row, ID_REFRESH_SENSORS, _("Refresh"));
            sections->Add(row, 0, 0, 0);
            m_SensorText = info(device->FormatSensorValues());
        }
        if (Supports(tbRDM_PID_DEVICE_HOURS) || Supports(tbRDM_PID_DEVICE_POWER_CYCLES))
        {
            AddSectionHeader(inner, _("Device"), sections);
            row = new wxBoxSizer(wxHORIZONTAL);
            button(row, ID_REFRESH_DEVICE, _("Refresh"));
            sections->Add(row, 0, 0, 0);
            m_DeviceText = info(device->FormatDeviceHours());
        }
        if (Supports(tbRDM_PID_RESET_DEVICE))
        {
            AddSectionHeader(inner, _("Reset"), sections);
            row = new wxBoxSizer(wxHORIZONTAL);
            button(row, ID_WARM_RESET, _("Warm Reset"));
            button(row, ID_COLD_RESET, _("Cold Reset"));
            sections->Add(row, 0, 0, 0);
        }
        if (Supports(tbRDM_PID_FACTORY_DEFAULTS))
        {
            AddSectionHeader(inner, _("Factory Defaults"), sections);
            row = new wxBoxSizer(wxHORIZONTAL);
            button(row, ID_FACTORY_DEFAULTS, _("Set Factory Defaults"));
            sections->Add(row, 0, 0, 0);
        }
        if (Supports(tbRDM_PID_LOCK_STATE))
        {
            AddSectionHeader(inner, _("Lock State"), sections);
            row = new wxBoxSizer(wxHORIZONTAL);
            button(row, ID_SET_LOCK_STATE, _("Set Lock State"));
            m_LockStateChoice = new wxChoice(inner, ID_LOCK_STATE_CHOICE, wxDefaultPosition, wxDefaultSize,
                                             record->m_LockStateDescriptions);
            // Selected only when the current state is a valid index into the listed descriptions.
            // For example -1, or 4 with three descriptions, leaves nothing chosen, and
            // OnSetLockState then asks the user to choose.
            if (device->m_LockState >= 0 && device->m_LockState < (int)m_LockStateChoice->GetCount())
                m_LockStateChoice->SetSelection(device->m_LockState);
            row->Add(m_LockStateChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
            sections->Add(row, 0, wxEXPAND, 0);
        }
        if (Supports(tbRDM_PID_LAMP_HOURS) || Supports(tbRDM_PID_LAMP_STRIKES))
        {
            AddSectionHeader(inner, _("Lamp"), sections);
            m_LampText = tbMakePageText(inner, wxID_ANY, device->FormatLampHours());
            sections->Add(m_LampText, 0, wxEXPAND | wxALL, 4);
            row = new wxBoxSizer(wxHORIZONTAL);
            button(row, ID_REFRESH_LAMP, _("Refresh Lamp Info"));
            sections->Add(row, 0, 0, 0);
        }
        if (Supports(tbRDM_PID_SLOT_INFO))
        {
            AddSectionHeader(inner, _("DMX Personality"), sections);
            m_SlotText = tbMakePageText(inner, wxID_ANY, device->FormatSlotInfo());
            // Width 200 pixels, height left to the text's own size.
            m_SlotText->SetInitialSize(wxSize(200, -1));
            sections->Add(m_SlotText, 0, wxEXPAND | wxALL, 4);
        }
        // One row per manufacturer PID of the record. The row is kept even when it adds no
        // controls (null sizer), so it still gets that PID's replies.
        for (const auto& entry : record->m_ManufacturerPids)
        {
            auto* parameter = new tbControlPanelManSpecificParameter(this, device, entry.get());
            m_ParameterRows.push_back(parameter);
            if (wxSizer* sizer = parameter->CreateControls(inner))
                sections->Add(sizer, 0, wxEXPAND, 0);
        }
    }

    inner->SetSizer(sections);
    // A standalone page scrolls itself: the virtual size is the sections' minimum size, scrolled
    // vertically in steps of 10 pixels. An embedded page leaves scrolling to its parent.
    if (!m_Embedded)
    {
        inner->SetVirtualSize(sections->GetMinSize());
        inner->SetScrollRate(0, 10);
    }
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(inner, 1, wxEXPAND, 0);
    SetSizer(page);
    Layout();
}

// ---------------------------------------------------------------- targets

void tbControlPanelRdmDevice::CollectSelected(std::vector<tbRdmDevice*>& targets) const
{
    // Without a pool there are no targets. The vector is only appended to, so callers pass an
    // empty one.
    if (!g_Pool)
        return;
    if (!m_Embedded)
    {
        // Standalone: every selected RDM device of the pool.
        for (tbRdmDevice* device : tbRdmDevice::GetDevicesIn(g_Pool))
            if (device->IsSelected())
                targets.push_back(device);
        return;
    }
    // Embedded: the RDM device of each selected fixture; fixtures without an RDM device are
    // skipped.
    for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
        if (auto* fixture = dynamic_cast<tbFixture*>(object); fixture && fixture->IsSelected() && fixture->m_RdmDevice)
            targets.push_back(fixture->m_RdmDevice);
}

// Collects the targets again on each call, so a handler that calls this n times also collects them
// n times.
void tbControlPanelRdmDevice::QueueGetForSelected(uint16_t pid, const uint8_t* data, uint32_t length)
{
    std::vector<tbRdmDevice*> targets;
    CollectSelected(targets);
    for (tbRdmDevice* device : targets)
        device->QueueGet(pid, data, length);
}

void tbControlPanelRdmDevice::QueueSetForSelected(uint16_t pid, const uint8_t* data, uint32_t length)
{
    std::vector<tbRdmDevice*> targets;
    CollectSelected(targets);
    for (tbRdmDevice* device : targets)
        device->QueueSet(pid, data, length);
}

// An off-delay of 0 sets no delay; only the 10-second button passes another value.
void tbControlPanelRdmDevice::SendIdentifyToSelected(bool on, int offAfterMs)
{
    std::vector<tbRdmDevice*> targets;
    CollectSelected(targets);
    for (tbRdmDevice* device : targets)
        device->SendIdentify(on, offAfterMs);
}

void tbControlPanelRdmDevice::QueueResetForSelected(uint8_t type)
{
    std::vector<tbRdmDevice*> targets;
    CollectSelected(targets);
    for (tbRdmDevice* device : targets)
        device->QueueReset(type);
}

bool tbControlPanelRdmDevice::HasStoredProfile() const
{
    const tbRdmDevice* device = m_Device;
    return device && tbRdmProfileHandler::HasProfile(tbPreferences::ms_RdmFixtureProfilesLocation, device);
}

// ---------------------------------------------------------------- buttons

void tbControlPanelRdmDevice::OnIdentifyOn(wxCommandEvent&)
{
    SendIdentifyToSelected(true, 0);
}

void tbControlPanelRdmDevice::OnIdentifyOn10Sec(wxCommandEvent&)
{
    // 10000 ms is the 10 seconds of the button's label.
    SendIdentifyToSelected(true, 10000);
}

void tbControlPanelRdmDevice::OnIdentifyOff(wxCommandEvent&)
{
    SendIdentifyToSelected(false, 0);
    // Off is sent to every target, but the blink state is set to -1 only on the shown device.
    if (tbRdmDevice* device = m_Device)
        device->m_IdentifyBlink = -1;
}

void tbControlPanelRdmDevice::OnIdentifyRepeat(wxCommandEvent&)
{
    // Sends nothing: only the shown device's blink state is set to 0.
    if (tbRdmDevice* device = m_Device)
        device->m_IdentifyBlink = 0;
}

void tbControlPanelRdmDevice::OnSaveProfile(wxCommandEvent&)
{
    tbRdmDevice* device = m_Device;
    if (!device || !device->m_LibDevice)
        return;
    std::vector<tbRdmDevice*> targets;
    CollectSelected(targets);
    if (targets.empty())
        return;
    // The dialog is built for the first target in pool order, which need not be the shown device.
    auto* dialog = new tbSaveRDMProfileDialog(this, wxID_ANY, _("Save RDM Fixture Profile"), targets.front());
    pqShowModal(dialog);
    // Destroyed only after the modal loop has returned.
    dialog->Destroy();
}

void tbControlPanelRdmDevice::OnLoadProfile(wxCommandEvent&)
{
    if (!m_Device)
        return;
    std::vector<tbRdmDevice*> targets;
    CollectSelected(targets);
    if (targets.empty())
        return;
    // A target whose model is not read yet has no profile to compare: it
    // counts as another model.
    const tbRdmLibDevice* reference = targets.front()->m_LibDevice;
    // True only when both devices have a record with the same manufacturer, model and software
    // version. If the first target has no record, no target matches.
    auto sameModel = [reference](const tbRdmDevice* device) {
        const tbRdmLibDevice* r = device->m_LibDevice;
        return reference && r && r->m_ManufacturerId == reference->m_ManufacturerId &&
               r->m_DeviceModelId == reference->m_DeviceModelId &&
               r->m_SoftwareVersionId == reference->m_SoftwareVersionId;
    };
    std::vector<tbRdmDevice*> taken;
    bool loadAll = false, asked = false;
    // The question runs a nested event loop: targets are checked again
    // after it by their keys.
    std::vector<uint64_t> keys;
    // Keys are taken before the loop, because the question below may delete devices; each target
    // is looked up again by key before it is used.
    for (tbRdmDevice* target : targets)
        keys.push_back(target->GetKey());
    // Example: targets A, B and C, where only B is another model. A is taken and B brings the
    // question. With Yes, B and C are taken. With No, B is left out and C is taken; the question
    // is asked only once.
    for (size_t i = 0; i < targets.size(); ++i)
    {
        tbRdmDevice* target = tbRdmDevice::FindByKey(keys[i]);
        if (!target)
            continue;
        if (loadAll || sameModel(target))
            taken.push_back(target);
        else if (!asked)
        {
            asked = true;
            const int answer = pqMessageBox(_("Various Fixture Types / Software versions are selected.\nDo you want "
                                              "to load the fixture profiles for all fixtures"),
                                            _("Warning"), wxYES_NO, this);
            if (answer == wxYES)
            {
                loadAll = true;
                taken.push_back(target);
            }
        }
    }
    // A device taken before the question may have been deleted during it, so only devices still
    // found by their key get a profile.
    std::vector<tbRdmDevice*> alive;
    for (tbRdmDevice* device : taken)
        if (tbRdmDevice::FindByKey(device->GetKey()) == device)
            alive.push_back(device);
    if (!alive.empty())
        m_ProfileHandler->ApplyProfiles(alive);
}

// The shown device decides the direction: if it is running, every running target stops; if not,
// every target whose state is 0 starts. A target in any other state is left alone.
void tbControlPanelRdmDevice::OnStartStopTest(wxCommandEvent&)
{
    tbRdmDevice* shown = m_Device;
    if (!shown || !m_PollInterval)
        return;
    // The same interval is used for every target that is started.
    const int interval = m_PollInterval->GetValue();
    DebugPrint(wxString::Format(wxT("Start Test with interval: %d\n"), interval));
    std::vector<tbRdmDevice*> targets;
    CollectSelected(targets);
    const bool running = shown->m_TestRunning == 1;
    for (tbRdmDevice* device : targets)
    {
        if (running && device->m_TestRunning == 1)
            device->StopConnectionTest();
        else if (!running && device->m_TestRunning == 0)
            device->StartConnectionTest(interval);
    }
}

void tbControlPanelRdmDevice::OnWarmReset(wxCommandEvent&)
{
    QueueResetForSelected(0x01);
}

void tbControlPanelRdmDevice::OnColdReset(wxCommandEvent&)
{
    QueueResetForSelected(0xFF);
}

void tbControlPanelRdmDevice::OnRefreshSensors(wxCommandEvent&)
{
    tbRdmDevice* shown = m_Device;
    if (!shown)
        return;
    // One GET per sensor number from 0 to count minus 1, each with that one-byte number. For
    // example 3 sensors send 3 requests to each target.
    for (int n = 0; n < shown->m_SensorCount; ++n)
    {
        const uint8_t sensor = (uint8_t)n;
        QueueGetForSelected(tbRDM_PID_SENSOR_VALUE, &sensor, 1);
    }
}

void tbControlPanelRdmDevice::OnGetStatus(wxCommandEvent&)
{
    const uint8_t advisory = 0x02;
    QueueGetForSelected(tbRDM_PID_STATUS_MESSAGES, &advisory, 1);
}

void tbControlPanelRdmDevice::OnRefreshLamp(wxCommandEvent&)
{
    // Only PIDs the shown device's model supports are asked, but they are asked of every target;
    // strikes go before hours.
    if (Supports(tbRDM_PID_LAMP_STRIKES))
        QueueGetForSelected(tbRDM_PID_LAMP_STRIKES, nullptr, 0);
    if (Supports(tbRDM_PID_LAMP_HOURS))
        QueueGetForSelected(tbRDM_PID_LAMP_HOURS, nullptr, 0);
}

void tbControlPanelRdmDevice::OnRefreshDevice(wxCommandEvent&)
{
    if (Supports(tbRDM_PID_DEVICE_HOURS))
        QueueGetForSelected(tbRDM_PID_DEVICE_HOURS, nullptr, 0);
    if (Supports(tbRDM_PID_DEVICE_POWER_CYCLES))
        QueueGetForSelected(tbRDM_PID_DEVICE_POWER_CYCLES, nullptr, 0);
}

void tbControlPanelRdmDevice::OnFactoryDefaults(wxCommandEvent&)
{
    // Every target gets the SET, but only the shown device restarts its reading.
    QueueSetForSelected(tbRDM_PID_FACTORY_DEFAULTS, nullptr, 0);
    if (tbRdmDevice* shown = m_Device)
        shown->RestartReading();
}

// Example: "1234" is 0x04D2, so data becomes {0x04, 0xD2, state}. "65536", "" and "12a" are
// rejected, and data is left unchanged.
bool tbControlPanelRdmDevice::ParseLockPin(const wxString& text, int stateIndex, uint8_t data[3])
{
    // Digits only: no sign, no blanks.
    if (text.empty() || !text.IsNumber() || text.StartsWith(wxT("-")) || text.StartsWith(wxT("+")))
        return false;
    unsigned long pin = 0;
    if (!text.ToULong(&pin, 10) || pin > 65535)
        return false;
    data[0] = (uint8_t)(pin >> 8);
    data[1] = (uint8_t)pin;
    // The state is the choice's index, cast to one byte.
    data[2] = (uint8_t)stateIndex;
    return true;
}

void tbControlPanelRdmDevice::OnSetLockState(wxCommandEvent&)
{
    if (!m_Device || !m_LockStateChoice)
        return;
    const int state = m_LockStateChoice->GetSelection();
    // Nothing is chosen when the device's state was not a valid index at build time and the user
    // has not chosen since.
    if (state == wxNOT_FOUND)
    {
        // Sending "no state" (0xFF) would ask the device for a state it
        // never listed.
        pqMessageBox(_("Please choose a lock state first."), _("Message"), wxOK | wxCENTRE, this);
        return;
    }
    // The PIN is typed hidden and kept in no log or debug line.
    auto* dialog = new tbStringDialog(this, wxID_ANY, _("Lock State PIN Code"), _("Please enter the PIN code"),
                                      wxEmptyString, true);
    const int answer = pqShowModal(dialog);
    // The text is read before the dialog is destroyed; it is read even when the dialog was
    // cancelled, but is then not used.
    wxString text = dialog->m_Text ? dialog->m_Text->GetValue() : wxString();
    dialog->Destroy();
    if (answer != wxID_OK)
        return;
    uint8_t data[3] = {};
    if (!ParseLockPin(text, state, data))
    {
        pqMessageBox(_("Invalid PIN Code"), _("Message"), wxOK | wxCENTRE, this);
        return;
    }
    // The same PIN and state go to every target.
    QueueSetForSelected(tbRDM_PID_LOCK_STATE, data, 3);
}

void tbControlPanelRdmDevice::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Skipped first, so other handlers still see every update event, including those this one
    // ignores.
    event.Skip();
    // Every child's update passes here at idle time: only the test button's
    // is looked at.
    const tbRdmDevice* shown = m_Device;
    if (!shown || event.GetId() != ID_START_STOP_TEST)
        return;
    auto* test = dynamic_cast<wxButton*>(event.GetEventObject());
    if (!test)
        return;
    const wxString label = test->GetLabel();
    // The label only flips between the two known texts, and only when it differs from the shown
    // device's state. A label set any other way is left as it is.
    if (label == _("Start Test") && shown->m_TestRunning == 1)
        test->SetLabel(_("Stop Test"));
    else if (label == _("Stop Test") && shown->m_TestRunning != 1)
        test->SetLabel(_("Start Test"));
}

// ---------------------------------------------------------------- replies

void tbControlPanelRdmDevice::Relabel(wxStaticText* text, const wxString& label)
{
    // A null text (a section this build left out) or an unchanged label needs no work.
    if (!text || text->GetLabel() == label)
        return;
    const wxSize before = text->GetBestSize();
    text->SetLabel(label);
    // Same best size: the text still fits in its place, so no layout is needed.
    if (text->GetBestSize() == before)
        return;
    // A text of other lines (slots read after the build, sensors, status):
    // the page makes room, and so does the scrolled window around it when
    // embedded.
    auto* inner = static_cast<wxScrolledWindow*>(text->GetParent());
    // The text's parent is the inner window made in CreateControls, which the static cast relies
    // on.
    if (!m_Embedded)
        inner->SetVirtualSize(inner->GetSizer()->GetMinSize());
    Layout();
    inner->Layout();
    // Embedded, the parent's scrolled window gets a virtual size from its own sizer's minimum
    // size, so the bigger page can still be scrolled into view.
    if (auto* content = dynamic_cast<wxScrolledWindow*>(GetParent()); content && m_Embedded && content->GetSizer())
    {
        content->SetVirtualSize(content->GetSizer()->GetMinSize());
        content->Layout();
    }
}

void tbControlPanelRdmDevice::OnRdmReply(tbRdmDevice* device, const uint8_t* message)
{
    tbRdmDevice* shown = m_Device;
    // Replies of other devices are ignored; the pointer is compared and the device is not read.
    if (!device || device != shown)
        return;
    // No message: slot information or a parameter description changed, and only the slot text is
    // refreshed.
    if (!message)
    {
        Relabel(m_SlotText, shown->FormatSlotInfo());
        return;
    }
    // The PID is read big-endian from bytes 20 and 21 of the copy: for example 0x10 and 0x01 give
    // 0x1001.
    const uint16_t pid = (uint16_t)((message[20] << 8) | message[21]);
    switch (pid)
    {
    case tbRDM_PID_STATUS_MESSAGES:
        Relabel(m_StatusText, shown->FormatStatusMessage());
        return;
    case tbRDM_PID_SENSOR_VALUE:
        Relabel(m_SensorText, shown->FormatSensorValues());
        return;
    case tbRDM_PID_LAMP_HOURS:
    case tbRDM_PID_LAMP_STRIKES:
        Relabel(m_LampText, shown->FormatLampHours());
        return;
    case tbRDM_PID_DEVICE_HOURS:
    case tbRDM_PID_DEVICE_POWER_CYCLES:
        Relabel(m_DeviceText, shown->FormatDeviceHours());
        return;
    default: break;
    }
    // A dialog opened before a rebuild still shows this device's PID; the
    // row checks that its device and record are still the ones it was made
    // for.
    for (tbControlPanelManSpecificParameter* row : m_DetachedRows)
        if (row->GetPid() == pid && row->m_Device == device)
            row->OnRdmReply(message);
    // Only the first current row with this PID and a record gets the reply; the rest are not
    // looked at.
    for (tbControlPanelManSpecificParameter* row : m_ParameterRows)
        if (row->GetPid() == pid && row->m_Record)
        {
            row->OnRdmReply(message);
            return;
        }
}
