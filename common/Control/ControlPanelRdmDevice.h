#pragma once
// The RDM device page of the control panel: one shown device, its UID as a
// title and the sections its model supports (identify, communication test,
// status, sensors, hours, reset, factory defaults, lock state, lamp,
// personality) with a row per manufacturer-specific PID. Every button acts
// on all the page's targets (the selected devices, or the devices of the
// selected fixtures when embedded in a fixture page); what the page shows
// comes from the shown device alone. GUI thread only.
#include "common/Control/ShownObject.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/panel.h>

#include <cstdint>
#include <memory>
#include <vector>

class tbControlPanelManSpecificParameter;
class tbRdmProfileHandler;
class wxChoice;
class wxScrolledWindow;
class wxSizer;
class wxSpinCtrl;
class wxStaticText;
class wxUpdateUIEvent;

typedef std::vector<tbControlPanelManSpecificParameter*> tbControlPanelManSpecificParameterList;

class tbControlPanelRdmDevice : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelRdmDevice);

public:
    enum
    {
        ID_IDENTIFY_ON = 6000,
        ID_IDENTIFY_ON_10SEC = 6001,
        ID_IDENTIFY_OFF = 6002,
        ID_IDENTIFY_REPEAT = 6003,
        ID_SAVE_PROFILE = 6004,
        ID_LOAD_PROFILE = 6005,
        ID_START_STOP_TEST = 6006,
        ID_POLL_INTERVAL = 6007,
        ID_WARM_RESET = 6008,
        ID_COLD_RESET = 6009,
        ID_REFRESH_SENSORS = 6010,
        ID_GET_STATUS = 6011,
        ID_REFRESH_LAMP = 6012,
        ID_REFRESH_DEVICE = 6013,
        ID_FACTORY_DEFAULTS = 6014,
        ID_SET_LOCK_STATE = 6015,
        ID_LOCK_STATE_CHOICE = 6016,
    };

    tbControlPanelRdmDevice();
    // embedded: the page lives in a fixture page's RDM tab.
    tbControlPanelRdmDevice(wxWindow* parent, bool embedded);
    ~tbControlPanelRdmDevice() override;

    // Shows the device and rebuilds the page; null keeps what is shown.
    void SetRdmDevice(tbRdmDevice* device);
    tbRdmDevice* GetRdmDevice() const { return m_Device; }
    void CreateControls();
    // A reply of a device (message: its 256-byte copy, or none after slot
    // information or a parameter description changed). Only the shown
    // device's replies change the page; the device is compared, not read.
    void OnRdmReply(tbRdmDevice* device, const uint8_t* message);

    // The targets, in pool order.
    void CollectSelected(std::vector<tbRdmDevice*>& targets) const;
    void QueueGetForSelected(uint16_t pid, const uint8_t* data, uint32_t length);
    void QueueSetForSelected(uint16_t pid, const uint8_t* data, uint32_t length);
    void SendIdentifyToSelected(bool on, int offAfterMs);
    void QueueResetForSelected(uint8_t type);
    bool HasStoredProfile() const;
    // A detached row whose dialog closed is about to delete itself.
    void ForgetRow(tbControlPanelManSpecificParameter* row);

    // Button handlers (the static event table sends clicks by id).
    void OnIdentifyOn(wxCommandEvent& event);
    void OnIdentifyOn10Sec(wxCommandEvent& event);
    void OnIdentifyOff(wxCommandEvent& event);
    void OnIdentifyRepeat(wxCommandEvent& event);
    void OnSaveProfile(wxCommandEvent& event);
    void OnLoadProfile(wxCommandEvent& event);
    void OnStartStopTest(wxCommandEvent& event);
    void OnWarmReset(wxCommandEvent& event);
    void OnColdReset(wxCommandEvent& event);
    void OnRefreshSensors(wxCommandEvent& event);
    void OnGetStatus(wxCommandEvent& event);
    void OnRefreshLamp(wxCommandEvent& event);
    void OnRefreshDevice(wxCommandEvent& event);
    void OnFactoryDefaults(wxCommandEvent& event);
    void OnSetLockState(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    // The PIN text as SET LOCK_STATE data (PIN high, PIN low, state); false
    // for a text that is not a whole number from 0 to 65535.
    static bool ParseLockPin(const wxString& text, int stateIndex, uint8_t data[3]);

    tbShownObject<tbRdmDevice> m_Device;
    bool m_Embedded = false;
    wxString m_Title;
    wxStaticText* m_LampText = nullptr;
    wxStaticText* m_SensorText = nullptr;
    wxStaticText* m_DeviceText = nullptr;
    wxStaticText* m_SlotText = nullptr;
    wxStaticText* m_StatusText = nullptr;
    tbControlPanelManSpecificParameterList m_ParameterRows;
    // Rows of an earlier build whose dialog is still open: they keep
    // getting their PID's replies until the dialog closes.
    tbControlPanelManSpecificParameterList m_DetachedRows;
    wxSpinCtrl* m_PollInterval = nullptr;
    wxChoice* m_LockStateChoice = nullptr;
    std::unique_ptr<tbRdmProfileHandler> m_ProfileHandler;

private:
    void AddSectionHeader(wxWindow* parent, const wxString& title, wxSizer* sizer);
    // Rows go with a rebuild; one whose dialog is open is kept aside and
    // deletes itself when its handler returns.
    void ReleaseRows();
    // The shown device's model supports the PID.
    bool Supports(uint16_t pid) const;
    // A reply's new text for one of the page's texts, laid out again when
    // it needs more or less room.
    void Relabel(wxStaticText* text, const wxString& label);

    wxDECLARE_EVENT_TABLE();
};
