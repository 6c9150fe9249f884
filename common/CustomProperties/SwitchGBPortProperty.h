#pragma once
// One Ethernet port of the maker's gigabit switches: a mode (Disabled,
// Normal, Trunk/Loop, Filter, Monitor), a VLAN number for Normal mode, a loop
// partner for Trunk/Loop, a port type, the Art-Net universes it passes in
// Filter mode and an alias. One grid row with six children, one element of
// the show file, one undo snapshot; the switch drawing takes its VLAN colour
// through the port's link to the VLAN object.
//
// Partners are positions among the switch's gigabit ports (the order in
// which the switch lists them): on the second generation that is the number
// in the port's name, on the third the place in the port array, as the
// "Port %d" choices count them.
#include "common/CustomProperties/BasePortProperty.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "common/TembraObjects/UniverseRefList.h"

#include <wx/colour.h>

#include <functional>

class tbVLAN;
class tbUniverse;
class pqPool;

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

// Modes (m_Mode); the record code is the mode + 1.
enum
{
    tbGBPORT_DISABLED = -1,
    tbGBPORT_NORMAL = 0,
    tbGBPORT_TRUNK = 1,
    tbGBPORT_FILTER_MODE = 2,
    tbGBPORT_MONITOR = 3,
};

// Children of the port's grid row, at fixed positions.
enum
{
    tbGBPORT_ROW_MODE = 0,
    tbGBPORT_ROW_VLAN = 1,
    tbGBPORT_ROW_PARTNER = 2,
    tbGBPORT_ROW_TYPE = 3,
    tbGBPORT_ROW_FILTER = 4,
    tbGBPORT_ROW_ALIAS = 5,
    tbGBPORT_ROW_COUNT = 6,
};

class tbSwitchGBPortProperty : public tbBasePortProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbSwitchGBPortProperty);

public:
    tbSwitchGBPortProperty();
    tbSwitchGBPortProperty(pqObjectWithProperties* owner, const wxString& name, uint32_t optionMask, wxUint32 flags,
                           int32_t portCount);
    ~tbSwitchGBPortProperty() override;

    tbSwitchGBPortProperty* Create(pqObjectWithProperties* owner, const wxString& name, uint32_t optionMask,
                                   wxUint32 flags, int32_t portCount);
    void InitFields(const wxString& name, uint32_t optionMask, int32_t portCount);
    void CreateChildren();

    // ------------------------------------------------------------ grid rows
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    // Shows, hides, fills and colours the port's rows (a row without
    // children is left alone).
    void UpdateRowStates(wxPGProperty* portRow);
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    // A short command typed into the port's own row.
    void ApplyTypedCommand(const wxString& text);
    static int ColourDistance(const wxColour& a, const wxColour& b);
    // Fills m_VlanChoices with the show's VLANs in pool order; the list is
    // emptied again after each use, so it never names a VLAN that went.
    void CollectVlanChoices();

    // ----------------------------------------------------------- show file
    void SaveToXml(wxXmlNode* parent) override;
    bool LoadValueFromXml(wxXmlNode* parent) override;

    // ---------------------------------------------------------------- undo
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;

    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return GetValueAsString(); }
    int Compare(const pqProperty*) const override { return 0; }
    bool OnGridButton(wxPropertyGrid* grid, wxWindow* editor, wxEvent& event) override;
    wxVariant GetValueAsVariant() const override { return wxVariant(); }
    wxString GetAlias() const override { return m_Alias; }

    // ------------------------------------------------------------- records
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

    // ------------------------------------------- loop partners, VLAN links
    // Changes mode and partner together with the ports involved; false when
    // the user cancelled the question (then nothing changed).
    bool ChangeLoopPartner(int newMode, int newPartner, bool ask);
    // Makes this port Trunk/Loop with partner k (a former partner of it
    // falls back to Normal).
    void SetLoopPartner(int k);
    void ResetToNormal();
    // Links the port to the VLAN of the list (of the show's VLANs when null)
    // that carries its number; none when no VLAN does.
    void LinkVlan(pqObjectWithPropertiesPool* vlans);
    void SetVlan(tbVLAN* vlan);
    // Drops the link when it names that VLAN (any VLAN when null).
    void ForgetVlan(const tbVLAN* vlan);
    wxColour GetVlanColour(const wxColour& defaultColour) const;
    tbVLAN* GetLinkedVlan() const { return m_LinkedVlan; }

    // This port's position among its switch's gigabit ports; m_PortIndex
    // without a switch.
    int GetPosition() const;
    // The gigabit port at a position of this port's switch, or null.
    tbSwitchGBPortProperty* GetSiblingPort(int position) const;

    // The gigabit ports of a switch, in the order the switch lists them.
    static void ForEachPort(pqObjectWithProperties* owner, const std::function<void(tbSwitchGBPortProperty&)>& f);
    // The VLAN ports of the switch drop their links and link against the list.
    static void AssignVlanOnSwitch(pqObjectWithProperties* owner, pqObjectWithPropertiesPool* vlans);
    // The ports of the switch linked to the VLAN drop their links.
    static void ForgetVlanOnSwitch(pqObjectWithProperties* owner, const tbVLAN* vlan);

    // ----------------------------------------------------- filter universes
    // Adds or removes one entry (the list may hold a universe once or more).
    void AddFilterUniverse(tbUniverse* universe) { m_ArtNetFilter.Append(universe); }
    void RemoveFilterUniverse(tbUniverse* universe) { m_ArtNetFilter.RemoveFirst(universe); }
    void ClearFilter() { m_ArtNetFilter.Clear(); }

    wxString m_PortName;
    int32_t m_PortIndex = -1;
    wxString m_Alias;
    int32_t m_Mode = 0;
    int32_t m_LoopPartner = -1;
    int32_t m_Vlan = 1;
    int32_t m_PortType = 0;  // 0 Auto, 1 100 MBit, 2 10 MBit, 3 Fiber
    int32_t m_PortCount = 8;
    wxString m_VlanName;
    // The universes passed in Filter mode; a universe deleted from the show
    // leaves the list by itself.
    tbUniverseRefList m_ArtNetFilter;
    pqObjectWithPropertiesPool m_VlanChoices;
    uint32_t m_OptionMask = 0;
    bool m_FibrePort = false;
    bool m_FilterAllowed = false;
    bool m_NoVlan = false;

    // A VLAN number the port takes: 1 to 4094.
    static bool IsValidVlan(long vlan) { return vlan >= 1 && vlan <= 4094; }

private:
    // Records the port's settings in the newest undo step of its owner.
    void RecordUndo();
    void NotifyOwner();

    tbVLAN* m_LinkedVlan = nullptr;
};
