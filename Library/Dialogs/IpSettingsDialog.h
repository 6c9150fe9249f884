#pragma once
// Modal dialog for a device's IP settings: the mode ("Dynamic" or "Static")
// and, for a static setting, address, network mask and gateway as dotted text.
// Addresses are unsigned 32-bit values with the first dotted octet in the
// most significant byte.

#include <wx/dialog.h>

#include <cstdint>

class wxRadioBox;
class wxTextCtrl;

class pqIpSettingsDialog : public wxDialog
{
public:
    pqIpSettingsDialog(wxWindow* parent, wxWindowID id, uint32_t address, uint32_t netmask, uint32_t gateway,
                       const wxString& title);

    // The fields read back through ParseAddress: 0 when a text is no address.
    uint32_t GetIpAddress() const;
    uint32_t GetNetmask() const;
    uint32_t GetGateway() const;

    // Reads "a.b.c.d": exactly four parts, each a decimal 0..255 (leading blanks,
    // an optional sign and the digits up to the first other character; no
    // digits read as 0). A dot at the very end adds no part. Anything else is 0.
    static uint32_t ParseAddress(const wxString& text);
    // The dotted form of an address.
    static wxString FormatAddress(uint32_t address);

    wxRadioBox* m_IpMode = nullptr;  // 0 "Dynamic", 1 "Static"
    wxTextCtrl* m_IpText = nullptr;
    wxTextCtrl* m_NetmaskText = nullptr;
    wxTextCtrl* m_GatewayText = nullptr;

private:
    void OnIpModeChanged(wxCommandEvent& event);
    void EnableFields(bool enable);

    wxDECLARE_EVENT_TABLE();
};
