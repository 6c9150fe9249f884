/*
 * Builds a dialog with a Dynamic/Static radio box and three text rows for the address, mask and
 * gateway, each filled in through FormatAddress. Changing the mode calls EnableFields, which
 * enables the rows only for Static. A nonzero address at construction starts in Static; a zero
 * address starts in Dynamic with the rows disabled. The getters parse the current text with
 * ParseAddress, which reads each dotted part with ReadDecimal, so text that is not an address
 * reads back as 0.
 */
#include "Library/Dialogs/IpSettingsDialog.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{
// Fixed ids: the event table binds the radio box by ID_IP_MODE, and EnableFields finds the labels
// by their ids because no pointers to them are kept.
enum
{
    ID_IP_MODE = 6000,
    ID_IP_LABEL = 6001,
    ID_NETMASK_LABEL = 6002,
    ID_GATEWAY_LABEL = 6003,
    ID_IP_TEXT = 6004,
    ID_NETMASK_TEXT = 6005,
    ID_GATEWAY_TEXT = 6006
};

// Decimal integer as the C library reads it, saturated so that no text can
// overflow: what matters is only whether it lies in 0..255.
long ReadDecimal(const wxString& part)
{
    size_t i = 0;
    while (i < part.length() && (part[i] == ' ' || part[i] == '\t' || part[i] == '\n' || part[i] == '\r' || part[i] == '\f' ||
                                 part[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < part.length() && (part[i] == '+' || part[i] == '-'))
    {
        negative = part[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < part.length() && part[i] >= '0' && part[i] <= '9'; ++i)
    {
        // Digits stop counting once the value reaches 100000, so a long run such as "99999999999"
        // stays far above 255 without overflowing long, and it is still rejected.
        if (value < 100000)
            value = value * 10 + (part[i] - '0');
    }
    return negative ? -value : value;
}
}  // namespace

wxBEGIN_EVENT_TABLE(pqIpSettingsDialog, wxDialog)
    EVT_RADIOBOX(ID_IP_MODE, pqIpSettingsDialog::OnIpModeChanged)
wxEND_EVENT_TABLE()

pqIpSettingsDialog::pqIpSettingsDialog(wxWindow* parent, wxWindowID id, uint32_t address, uint32_t netmask, uint32_t gateway,
                                       const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog"))
{
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);

    const wxString modes[] = {_("Dynamic"), _("Static")};
    m_IpMode = new wxRadioBox(this, ID_IP_MODE, _("IP Mode"), wxDefaultPosition, wxDefaultSize, 2, modes, 1, wxRA_SPECIFY_COLS,
                              wxDefaultValidator, wxT("radioBox"));
    main->Add(m_IpMode, 0, wxALL | wxEXPAND, 5);

    // Each row is a fixed-width label and a text box; the lambda returns the text control so the
    // constructor can keep it.
    auto addRow = [&](int labelId, const wxString& label, int textId, uint32_t value) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, labelId, label, wxDefaultPosition, wxSize(100, -1), 0, wxT("staticText")), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, 5);
        wxTextCtrl* text = new wxTextCtrl(this, textId, FormatAddress(value), wxDefaultPosition, wxSize(150, -1), 0,
                                          wxDefaultValidator, wxT("text"));
        row->Add(text, 0, wxALL, 5);
        main->Add(row, 0, wxALL | wxEXPAND, 5);
        return text;
    };
    m_IpText = addRow(ID_IP_LABEL, _("IP Address"), ID_IP_TEXT, address);
    m_NetmaskText = addRow(ID_NETMASK_LABEL, _("Network Mask"), ID_NETMASK_TEXT, netmask);
    m_GatewayText = addRow(ID_GATEWAY_LABEL, _("Gateway"), ID_GATEWAY_TEXT, gateway);

    main->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);

    if (address != 0)
        m_IpMode->SetSelection(1);
    else
        EnableFields(false);

    SetSizer(main);
    main->Fit(this);
    main->SetSizeHints(this);
    Layout();
    Centre(wxBOTH);
}

void pqIpSettingsDialog::EnableFields(bool enable)
{
    m_IpText->Enable(enable);
    m_NetmaskText->Enable(enable);
    m_GatewayText->Enable(enable);
    for (int labelId : {ID_IP_LABEL, ID_NETMASK_LABEL, ID_GATEWAY_LABEL})
        if (wxWindow* label = FindWindow(labelId))
            label->Enable(enable);
}

void pqIpSettingsDialog::OnIpModeChanged(wxCommandEvent&)
{
    // Selection 1 (Static) enables the rows; selection 0 (Dynamic) disables them.
    EnableFields(m_IpMode->GetSelection() != 0);
}

uint32_t pqIpSettingsDialog::GetIpAddress() const
{
    return ParseAddress(m_IpText->GetValue());
}

uint32_t pqIpSettingsDialog::GetNetmask() const
{
    return ParseAddress(m_NetmaskText->GetValue());
}

uint32_t pqIpSettingsDialog::GetGateway() const
{
    return ParseAddress(m_GatewayText->GetValue());
}

uint32_t pqIpSettingsDialog::ParseAddress(const wxString& text)
{
    // Cut at dots from the left until nothing is left: a final dot adds no
    // part, two dots in a row give an empty one.
    std::vector<wxString> parts;
    wxString rest = text;
    // For example, "10.0.0.1." gives "10", "0", "0", "1" and then an empty rest, so it has four
    // parts. "1..2.3" gives "1", "", "2", "3", and the empty part reads as 0.
    while (!rest.empty())
    {
        const int dot = rest.Find(wxT('.'));
        if (dot == wxNOT_FOUND)
        {
            parts.push_back(rest);
            break;
        }
        parts.push_back(rest.Left(dot));
        rest = rest.Mid(dot + 1);
        // The loop stops as soon as a fifth part appears, so text with many dots is rejected
        // without splitting all of it.
        if (parts.size() > 4)
            return 0;
    }
    if (parts.size() != 4)
        return 0;

    uint32_t address = 0;
    for (const wxString& part : parts)
    {
        const long value = ReadDecimal(part);
        if (value < 0 || value > 255)
            return 0;
        address = (address << 8) | static_cast<uint32_t>(value);
    }
    return address;
}

wxString pqIpSettingsDialog::FormatAddress(uint32_t address)
{
    return wxString::Format(wxT("%d.%d.%d.%d"), static_cast<int>((address >> 24) & 0xFF), static_cast<int>((address >> 16) & 0xFF),
                            static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF));
}
