/*
 * Builds and runs one manufacturer-specific PID row of the RDM device page. The constructor
 * records the device's key and the current record generation so that IsValid can later tell
 * whether the device and records still stand as they were. CreateControls lays out the label, the
 * optional description and the Get/Set button. A click only queues RunDialog through the
 * application; RunDialog shows the modal dialog and, if the page detached the row meanwhile,
 * deletes the row. OnRdmReply passes replies on only while the dialog is open and the row is
 * valid.
 */
#include "common/Control/ControlPanelManufacturerParameter.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/Control/PageLabel.h"
#include "common/RDM/ManufacturerPidDialog.h"
#include "common/RDM/RdmLibrary.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelManSpecificParameter, wxEvtHandler);

tbControlPanelManSpecificParameter::tbControlPanelManSpecificParameter()
    : m_Label(wxT("Manufacturer Specific PID: -"))
{
}

tbControlPanelManSpecificParameter::tbControlPanelManSpecificParameter(tbControlPanelRdmDevice* page,
                                                                       tbRdmDevice* device,
                                                                       tbRdmManufacturerSpecificPid* record)
    : m_Record(record), m_Device(device), m_Page(page)
{
    m_DeviceKey = device ? device->GetKey() : 0;
    // Any later change of g_RdmRecordGeneration makes IsValid false, so RunDialog and OnRdmReply
    // stop using a record pointer taken before it.
    m_Generation = g_RdmRecordGeneration;
    if (!record)
        m_Label = wxT("Manufacturer Specific PID: -");
    else if (record->m_Definition)
    {
        // Example: a definition named FAN_MODE with PID 0x8001 gives "Manufacturer Specific PID:
        // FAN MODE (8001)" once the next line turns underscores into spaces.
        m_Label = wxT("Manufacturer Specific PID: ") + record->m_Definition->m_Name +
                  wxString::Format(wxT(" (%X)"), (unsigned)record->m_Pid);
        m_Label.Replace(wxT("_"), wxT(" "));
    }
    else
        m_Label = wxString::Format(wxT("Manufacturer Specific PID: %X"), (unsigned)record->m_Pid);
    if (record)
        m_Pid = record->m_Pid;
}

tbControlPanelManSpecificParameter::~tbControlPanelManSpecificParameter() = default;

bool tbControlPanelManSpecificParameter::IsValid() const
{
    // The found pointer is compared, not just the key's presence, so a missing device or a
    // different object under that key fails.
    return m_Record && m_Device && tbRdmDevice::FindByKey(m_DeviceKey) == m_Device &&
           g_RdmRecordGeneration == m_Generation;
}

wxSizer* tbControlPanelManSpecificParameter::CreateControls(wxWindow* parent)
{
    if (!m_Record)
        return nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(tbMakePageText(parent, wxID_STATIC, m_Label), 0, wxALIGN_CENTER_VERTICAL, 0);
    header->Add(new wxStaticLine(parent, wxID_ANY), 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    sizer->Add(header, 0, wxEXPAND | wxTOP, 5);
    if (!m_Record->m_Description.empty())
    {
        m_DescriptionText = tbMakePageText(parent, wxID_ANY, m_Record->m_Description);
        sizer->Add(m_DescriptionText, 0, wxALL, 4);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_GetSetButton = new wxButton(parent, ID_GET_SET, _("Get/Set"));
    m_GetSetButton->Bind(wxEVT_BUTTON, &tbControlPanelManSpecificParameter::OnGetSetButton, this);
    row->Add(m_GetSetButton, 0, wxALL, 4);
    sizer->Add(row, 0, wxLEFT, 5);
    return sizer;
}

void tbControlPanelManSpecificParameter::OnGetSetButton(wxCommandEvent&)
{
    if (!m_Record || m_Dialog)
        return;
    // The modal loop runs after the click has returned: a rebuild of the
    // page meanwhile destroys the button, never a handler still running.
    // The call comes through the application, not this handler's own queue,
    // so that the row may delete itself in it; a row deleted before it runs
    // is not reached.
    std::weak_ptr<int> alive = m_Alive;
    // Without an application object nothing is queued and the click does nothing.
    if (wxTheApp)
        wxTheApp->CallAfter([this, alive] {
            // The weak pointer expires when m_Alive is destroyed with the row.
            if (!alive.expired())
                RunDialog();
        });
}

void tbControlPanelManSpecificParameter::RunDialog()
{
    // Checked again because the page may have been rebuilt or the records reloaded between the
    // click and this queued call.
    if (!m_Record || m_Dialog || !IsValid())
        return;
    m_Dialog = new tbManSpecificPIDDialog(g_MainFrame, wxID_ANY, m_Record, m_Device);
    const int code = pqShowModal(m_Dialog);
    if (code != 0)
        DebugPrint(wxT("Dialog Closed\n"));
    // m_Dialog is cleared so that OnRdmReply stops forwarding and a later click may open a new
    // dialog.
    m_Dialog->Destroy();
    m_Dialog = nullptr;
    // A page that let go of the row meanwhile left its deletion to it.
    if (m_Detached)
    {
        if (m_Page)
            m_Page->ForgetRow(this);
        // Nothing of the row may be touched after this; the queued lambda that called RunDialog
        // returns without using this.
        delete this;
    }
}

void tbControlPanelManSpecificParameter::OnRdmReply(const uint8_t* message)
{
    if (m_Record && m_Dialog && IsValid())
        m_Dialog->ShowResponse(message);
}
