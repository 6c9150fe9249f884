#pragma once
// The RDM device page of the control panel. Stand-in: the device's UID as a
// title, until the RDM device page arrives; it counts the replies of its
// device that reach it.
#include "common/Control/ShownObject.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/panel.h>

#include <cstdint>

class wxStaticText;

class tbControlPanelRdmDevice : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelRdmDevice);

public:
    tbControlPanelRdmDevice();
    // embedded: the page lives in a fixture page's tab.
    tbControlPanelRdmDevice(wxWindow* parent, bool embedded);

    // Shows the device's UID; null keeps the device shown before.
    void SetRdmDevice(tbRdmDevice* device);
    tbRdmDevice* GetRdmDevice() const { return m_Device; }
    // A reply of any device; only the shown device's count. The device is
    // compared, never read: a posted reply may name one deleted since.
    void OnRdmReply(tbRdmDevice* device, const uint8_t* message);

    tbShownObject<tbRdmDevice> m_Device;
    wxStaticText* m_Title = nullptr;
    bool m_Embedded = false;
    // Replies of the shown device (read by tests until the page arrives).
    int m_RdmReplies = 0;
};
