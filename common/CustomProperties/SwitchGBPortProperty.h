#pragma once
// One Ethernet port of the maker's gigabit switches: its name, index, the
// options the switch model gives it and the number of loop partners it
// offers. Modes, VLANs, filters, records, rows and the show-file element
// come with the port's own work; until then the port shows its name and
// mode and saves nothing.
#include "common/CustomProperties/BasePortProperty.h"

// Bits of the option mask a switch model gives each port.
enum
{
    tbGBPORT_FIBRE = 0x01,     // "Fiber" offered as port type
    tbGBPORT_FILTER = 0x02,    // the Filter mode offered
    tbGBPORT_NO_VLAN = 0x04,   // the port takes no part in VLANs
};

class tbSwitchGBPortProperty : public tbBasePortProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbSwitchGBPortProperty);

public:
    tbSwitchGBPortProperty();
    ~tbSwitchGBPortProperty() override;

    tbSwitchGBPortProperty* Create(pqObjectWithProperties* owner, const wxString& name, uint32_t optionMask,
                                   wxUint32 flags, int32_t portCount);
    void InitFields(const wxString& name, uint32_t optionMask, int32_t portCount);

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode*) override {}
    bool LoadValueFromXml(wxXmlNode*) override { return true; }
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return GetValueAsString(); }
    int Compare(const pqProperty*) const override { return 0; }
    wxString GetAlias() const override { return m_Alias; }

    wxString m_PortName;
    int32_t m_PortIndex = -1;
    wxString m_Alias;
    int32_t m_Mode = 0;  // -1 Disabled, 0 Normal, 1 Trunk/Loop, 2 Filter, 3 Monitor
    int32_t m_PortCount = 8;
    uint32_t m_OptionMask = 0;
    bool m_FibrePort = false;
    bool m_FilterAllowed = false;
    bool m_NoVlan = false;
};
