#pragma once
// One Ethernet port of the maker's gigabit switches: its name, index, the
// options the switch model gives it and the number of loop partners it
// offers. Modes, VLANs, filters, records, rows and the show-file element
// come with the port's own work; until then the port shows its name and
// mode and saves nothing.
#include "common/CustomProperties/BasePortProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/colour.h>

class tbVLAN;

// The switch configuration blocks the ports' records travel in.
constexpr uint32_t tbSWITCH_V2_BLOCK_LENGTH = 450;
constexpr uint32_t tbSWITCH_V3_BLOCK_LENGTH = 1354;
constexpr uint32_t tbSWITCH_RECORDS_OFFSET = 66;
constexpr uint32_t tbSWITCH_V2_RECORD_SIZE = 16;
constexpr uint32_t tbSWITCH_V3_RECORD_SIZE = 8;
// Second generation: one byte per Art-Net universe 0-255, bit i for port i.
constexpr uint32_t tbSWITCH_V2_PASS_TABLE = 194;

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

    // The port's record in a switch configuration block (port index i). The
    // block holds at least the record (and, second generation, the pass
    // table when length is the whole block).
    void PackSwitchConfigV2(uint8_t* block, int index) const;
    void ApplySwitchConfigV2(const uint8_t* block, int index, uint32_t length);
    bool CompareSwitchConfigV2(const uint8_t* block, int index, uint32_t length) const;
    void PackSwitchConfigV3(uint8_t* block, int index) const;
    void ApplySwitchConfigV3(const uint8_t* block, int index, uint32_t length);
    bool CompareSwitchConfigV3(const uint8_t* block, int index, uint32_t length) const;

    // The port takes part in VLANs (it has a VLAN setting).
    bool HasVlan() const { return !m_NoVlan; }
    // Leaves its VLAN object and links to the one of its VLAN number in the
    // list (the whole pool when null); none when no VLAN matches.
    void LinkVlan(pqObjectWithPropertiesPool* vlans);
    // The linked VLAN's colour, else the default.
    wxColour GetVlanColour(const wxColour& defaultColour) const;

    wxString m_PortName;
    int32_t m_PortIndex = -1;
    wxString m_Alias;
    int32_t m_Mode = 0;  // -1 Disabled, 0 Normal, 1 Trunk/Loop, 2 Filter, 3 Monitor
    int32_t m_LoopPartner = -1;  // partner port index on the same switch, -1 none
    int32_t m_Vlan = 1;          // VLAN number in Normal mode
    int32_t m_PortType = 0;      // 0 Auto, 1 100 MBit, 2 10 MBit, 3 Fiber
    wxString m_VlanName;
    // Universes passed in Filter mode and the VLANs the VLAN row offers;
    // references only, the pool owns them.
    pqObjectWithPropertiesPool m_ArtNetFilter;
    pqObjectWithPropertiesPool m_VlanChoices;
    tbVLAN* m_LinkedVlan = nullptr;  // not owned
    int32_t m_PortCount = 8;
    uint32_t m_OptionMask = 0;
    bool m_FibrePort = false;
    bool m_FilterAllowed = false;
    bool m_NoVlan = false;
};
