#include "common/Control/ControlPanelRdmDevice.h"

#include "common/Control/PageLabel.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelRdmDevice, wxPanel);

tbControlPanelRdmDevice::tbControlPanelRdmDevice() = default;

tbControlPanelRdmDevice::tbControlPanelRdmDevice(wxWindow* parent, bool embedded)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("panel")), m_Embedded(embedded)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_Title = tbMakePageTitle(this);
    sizer->Add(m_Title, 0, wxEXPAND, 0);
    SetSizer(sizer);
}

void tbControlPanelRdmDevice::SetRdmDevice(tbRdmDevice* device)
{
    if (!device)
        return;
    m_Device.Set(device);
    m_Title->SetLabel(device->m_UidText.GetValue());
}

void tbControlPanelRdmDevice::OnRdmReply(tbRdmDevice* device, const uint8_t*)
{
    if (device && device == m_Device.Get())
        ++m_RdmReplies;
}
