#pragma once
// One row of the RDM device page for a manufacturer-specific PID of the
// shown device's model: its name, the device's description of it and a
// "Get/Set" button that opens the PID dialog. Not a window: it makes its
// controls in the page's inner window and hands the page a sizer. While the
// dialog is open the page hands the row the device's replies for the PID.
// GUI thread only.
#include <wx/event.h>

#include <cstdint>
#include <memory>

class tbControlPanelRdmDevice;
class tbManSpecificPIDDialog;
class tbRdmDevice;
struct tbRdmManufacturerSpecificPid;
class wxButton;
class wxSizer;
class wxStaticText;
class wxWindow;

class tbControlPanelManSpecificParameter : public wxEvtHandler
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelManSpecificParameter);

public:
    enum
    {
        ID_GET_SET = 7001
    };

    tbControlPanelManSpecificParameter();
    tbControlPanelManSpecificParameter(tbControlPanelRdmDevice* page, tbRdmDevice* device,
                                       tbRdmManufacturerSpecificPid* record);
    ~tbControlPanelManSpecificParameter() override;

    // The row's controls as children of parent; null (and nothing made)
    // without a record.
    virtual wxSizer* CreateControls(wxWindow* parent);
    void OnGetSetButton(wxCommandEvent& event);
    // The dialog, modal, then gone. Runs after the click has returned, so
    // that a rebuild of the page meanwhile may destroy the button.
    void RunDialog();
    // A reply of the page's shown device for this PID: to the open dialog.
    void OnRdmReply(const uint8_t* message);

    // A rebuild of the page let go of the row while its dialog is open: the
    // page still hands it the device's replies for the PID, and the row
    // deletes itself (and tells the page) once the dialog has closed.
    void Detach() { m_Detached = true; }
    // The page itself goes: the row no longer tells it anything.
    void Orphan()
    {
        m_Detached = true;
        m_Page = nullptr;
    }
    bool IsDetached() const { return m_Detached; }
    bool IsDialogOpen() const { return m_Dialog != nullptr; }
    // The device and the record still exist as they were when the row was
    // made.
    bool IsValid() const;
    uint16_t GetPid() const { return m_Pid; }

    wxString m_Label;
    wxStaticText* m_DescriptionText = nullptr;
    wxButton* m_GetSetButton = nullptr;
    tbRdmManufacturerSpecificPid* m_Record = nullptr;  // not owned
    tbRdmDevice* m_Device = nullptr;                   // not owned
    tbControlPanelRdmDevice* m_Page = nullptr;
    tbManSpecificPIDDialog* m_Dialog = nullptr;

private:
    uint64_t m_DeviceKey = 0;
    unsigned long m_Generation = 0;
    uint16_t m_Pid = 0;
    bool m_Detached = false;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
