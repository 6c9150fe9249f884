#pragma once
// "Save RDM Fixture Profile": which values of one RDM device go into its
// model's profile, how the label is stored and for which software versions.
// Manufacturer-specific values are read from the device first; the dialog
// waits for them (at most 120 s) before it saves.
#include "common/Dialogs/BaseDialog.h"

#include <wx/timer.h>

#include <cstdint>
#include <vector>

class tbRdmDevice;
class wxCheckBox;
class wxRadioBox;
class wxTextCtrl;
class wxButton;

class tbSaveRDMProfileDialog : public tbBaseDialog
{
public:
    enum
    {
        ID_SAVE_ADDRESS = 6299,  // the nine option boxes follow in order
        ID_LABEL_OPTIONS = 6308,
        ID_VERSION_OPTIONS = 6309,
        ID_CUSTOM_LABEL = 6310,
        ID_SAVE = 6311,
        ID_TIMER = 6312,
        ID_FIRST_MANUFACTURER_PID = 6313,
    };
    static constexpr int ms_CollectInterval = 200;
    static constexpr int ms_CollectTime = 120000;
    static constexpr size_t ms_MaxLabel = 32;

    tbSaveRDMProfileDialog(wxWindow* parent, wxWindowID id, const wxString& title, tbRdmDevice* device);
    ~tbSaveRDMProfileDialog() override;

    void OnSave(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    // One collection step after elapsedMs (the timer's interval).
    void CollectStep(int elapsedMs);

    wxTimer m_Timer;
    uint32_t m_OfferedOptions = 0;
    std::vector<int> m_OfferedPids;
    std::vector<int> m_ChosenPids;
    int m_ManufacturerBoxCount = 0;
    tbRdmDevice* m_Device = nullptr;  // not owned; checked by its key
    int m_TimeLeft = 0;
    wxString m_Label;
    wxTextCtrl* m_CustomLabel = nullptr;
    bool m_AllVersions = false;

    std::vector<wxCheckBox*> m_OptionBoxes;  // one per option, null when not offered
    std::vector<wxCheckBox*> m_PidBoxes;
    wxRadioBox* m_LabelOptions = nullptr;
    wxRadioBox* m_VersionOptions = nullptr;
    wxButton* m_SaveButton = nullptr;

private:
    // The device still lives; otherwise the dialog closes, saying so.
    bool DeviceAlive();
    void Save();
    void Finish(int code);

    uint64_t m_DeviceKey = 0;

    wxDECLARE_EVENT_TABLE();
};
