#pragma once
// One Ethernet port of the first native 8-port switch: its mode, its Art-Net
// filter (a list of universes with an on/off flag), whether MA-Net traffic
// is blocked, and an alias. One collapsible grid row with four children, one
// element of the switch's show-file element, undo around the filter dialog,
// and the port's share of the switch configuration block. It carries no DMX:
// take-over off, no port index. GUI thread.
#include "common/CustomProperties/BasePortProperty.h"
#include "common/TembraObjects/UniverseRefList.h"

class wxWindow;

// Port modes (m_Mode).
enum SwitchPortMode : int32_t
{
    tbSWITCH_PORT_DISABLED = -1,
    tbSWITCH_PORT_NORMAL = 0,
    tbSWITCH_PORT_LOOP = 1,
    tbSWITCH_PORT_FILTER = 2,
    tbSWITCH_PORT_MONITOR = 3,
};

// The switch configuration block (request 0x0041, program 0x0040).
enum
{
    tbSWITCH_BLOCK_SIZE = 1438,
    tbSWITCH_BLOCK_NAME = 8,          // bytes 8-23: the name, byte 24 zero
    tbSWITCH_BLOCK_NAME_FIELD = 17,   // the name and its ending zero
    tbSWITCH_BLOCK_NAME_BYTES = 16,
    tbSWITCH_BLOCK_PORTS = 26,        // eight 16-byte port records
    tbSWITCH_BLOCK_PORT_SIZE = 16,
    tbSWITCH_BLOCK_PASS_TABLE = 154,  // one byte per Art-Net universe 0-255
    tbSWITCH_BLOCK_USED = 410,        // the part of the block the system reads
};

// What the undo controller keeps of a port.
struct tbSwitchPortUndoState
{
    wxString m_PortName;
    wxString m_Alias;
    int32_t m_Mode = tbSWITCH_PORT_NORMAL;
    tbUniverseRefList m_ArtNetFilterList;
    uint32_t m_ArtNetFilterEnabled = 0;
    uint32_t m_MANetBlocked = 0;
};

class tbSwitchPortProperty : public tbBasePortProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbSwitchPortProperty);

public:
    tbSwitchPortProperty();
    tbSwitchPortProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name, wxUint32 flags);
    ~tbSwitchPortProperty() override;

    tbSwitchPortProperty* Create(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                 wxUint32 flags);
    void CreateChildren();

    // ------------------------------------------------------------ grid
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void UpdateRowStates(wxPGProperty* row);
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    // The short-letter rule of a text typed into the port row.
    void ReadModeFromGrid(const wxString& text);
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return GetValueAsString(); }
    int Compare(const pqProperty*) const override { return 0; }
    wxVariant GetValueAsVariant() const override { return wxVariant(); }
    // Opens the Art-Net filter dialog on the port's list, inside one undo step.
    bool OnGridButton(wxPropertyGrid* grid, wxWindow* editor, wxEvent& event) override;
    wxString GetAlias() const override { return m_Alias; }
    // "Disabled", "Normal", "Loop", "Filter", "Monitor"; empty for another mode.
    static wxString ModeName(int32_t mode);

    // ------------------------------------------------------------ undo
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;

    // ------------------------------------------------------------ show file
    void SaveToXml(wxXmlNode* parent) override;
    bool LoadValueFromXml(wxXmlNode* element) override;

    // ----------------------------------------- switch configuration block
    // block: the whole block packet, at least tbSWITCH_BLOCK_USED bytes;
    // index: the port's place (0-7) in the switch's "Port" category.
    void PackSwitchConfig(uint8_t* block, int index) const;
    // False (the port unchanged) for a mode code the port has no mode for.
    bool ApplySwitchConfig(const uint8_t* block, int index);
    bool CompareSwitchConfig(const uint8_t* block, int index) const;
    // The Art-Net IDs 0-255 of the filter list, each once: what the pass
    // table can hold of it.
    std::vector<int> GetPassTableUniverses() const;

    wxString m_PortName;
    wxString m_Alias;
    int32_t m_Mode = tbSWITCH_PORT_NORMAL;
    tbUniverseRefList m_ArtNetFilterList;
    uint32_t m_ArtNetFilterEnabled = 0;
    uint32_t m_MANetBlocked = 0;
};
