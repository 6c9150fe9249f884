#pragma once
// The managed switch bases. The whole switch travels as one switch
// configuration block (0x0041 asks, 0x0040 writes); the second generation
// then reads its four merge outputs as a node's ports, the third its slave
// units' DMX ports. Announcements carry the ports' link states.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/CustomProperties/SlaveNodeProperty.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/NodeGenerations.h"

class tbVLAN;

// Link states of an announcement, one byte per switch port.
enum
{
    tbLINK_DOWN = 0,
    tbLINK_10MBIT = 1,
    tbLINK_100MBIT = 2,
    tbLINK_1GBIT = 3,
};

constexpr uint32_t tbSWITCH_ANNOUNCEMENT_PORTS = 43;  // byte of the port count
constexpr uint32_t tbSWITCH_ANNOUNCEMENT_LINKS = 44;  // first link-state byte
// The smallest second-generation block a read takes: through the records.
constexpr uint32_t tbSWITCH_V2_BLOCK_MIN = 194;
// Third generation: the unit nibbles and the unit version packet.
constexpr uint32_t tbSWITCH_V3_UNIT_NIBBLES = 1346;
constexpr uint32_t tbSWITCH_V3_FILL_FIRST = 322;
constexpr uint32_t tbSWITCH_V3_FILL_LAST = 1345;
constexpr uint32_t tbUNIT_VERSION_LENGTH = 56;
constexpr int tbSWITCH_MAX_UNITS = 15;
constexpr int tbSWITCH_POLL_MS = 5001;
// The context menu item of a switch with units.
constexpr int tbSWITCH_MENU_REMOVE_UNIT = 6110;

// Second generation ("GannetMk02", "CondorMk1" announcements): eight
// gigabit ports, four DMX merge outputs.
class tbRVTSwitchV2 : public tbRVTNodeV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTSwitchV2);

public:
    tbRVTSwitchV2();
    ~tbRVTSwitchV2() override;
    // The RVT-Net socket's entry for an announcement of a known switch of
    // this family: the item's own parser.
    static void ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length);
    // A switch not online verifies itself; an online one logs the link
    // states that changed and keeps them.
    void ParseAnnouncement(const uint8_t* packet, uint32_t length);

    // The DMX ports of a switch are its merge outputs.
    void BuildPortArray() override;
    // The gigabit port 0-7; null for any other index.
    tbSwitchGBPortProperty* GetSwitchPort(int index);
    // No port by index: the merge outputs are only the sequences'.
    tbBasePortProperty* GetPort(int) const override { return nullptr; }
    // Stays empty: no take-over or universe merge reaches the outputs.
    PortList& GetPortList() override { return m_EmptyPortList; }
    wxArrayString Describe() override;
    uint32_t GetUniverseRole(uint32_t number, uint32_t kind) override;
    void DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom) override;

    void StartRead() override;
    void StartVerify() override;
    void OnReadReply(const uint8_t* packet, uint32_t length) override;
    void OnVerifyReply(const uint8_t* packet, uint32_t length) override;
    void OnProgramReply(const uint8_t* packet, uint32_t length) override;
    // The accepted password's next step: the switch block.
    void ProgramGeneralConfig() override;

    // The 0x8041 reply into the switch; a block too short is not taken.
    void ApplySwitchConfig(const uint8_t* packet, uint32_t length);
    // True when the reply matches the switch (a short one never does).
    bool CompareSwitchConfig(const uint8_t* packet, uint32_t length);
    // Writes the 450-byte 0x0040 block (header left to SendRequest).
    void PackSwitchConfig(uint8_t* block);
    // Every port with a VLAN setting links to its VLAN in the list.
    void AssignVlan(pqObjectWithPropertiesPool* vlans);
    // Every port with a VLAN setting drops its VLAN link (whichever VLAN).
    void ForgetVlan(tbVLAN* vlan);

    // The models initialise these members in their constructors.
    tbSwitchGBPortProperty m_SwitchPorts[8];
    pqCategoryProperty m_MergeCategory;
    tbOutputPortProperty m_MergePorts[4];
    pqUIntProperty m_ControlVlan;
    pqCategoryProperty m_ControlCategory;
    // The link states of the ports as last announced.
    uint8_t m_LinkStates[8] = {};
    PortList m_EmptyPortList;

protected:
    // The "Merge" category with "Merge 1" to "Merge 4" (outputs without RDM),
    // then the "Control" category with "Control VLAN" (1).
    void InitMergeAndControl(wxUint32 controlCategoryFlags, wxUint32 controlVlanFlags);

private:
    // The "Port" properties in category order.
    std::vector<tbSwitchGBPortProperty*> CategoryPorts();
    // After the block: hides the merge outputs below firmware 2.11 and ends
    // the operation, else asks for output 0; a version without digits
    // ends the operation too.
    void FirmwareGate(bool verify);
    tbBasePortProperty* MergeOutput(int index) const;
    // The next output, or the end of the sequence.
    void NextOutput(bool verify);
    void SendOutputRecord();
    void SendOutputPage();
};

// Third generation ("SkuaSerie" announcements): up to eighteen gigabit ports
// and up to fifteen slave units whose DMX ports the switch serves.
class tbRVTSwitchV3 : public tbRVTNodeV3
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTSwitchV3);

public:
    tbRVTSwitchV3();
    ~tbRVTSwitchV3() override;
    static void ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length);
    void ParseAnnouncement(const uint8_t* packet, uint32_t length);

    // ------------------------------------------------ ports and units
    // The port at that position of the port array; null outside it.
    tbSwitchGBPortProperty* GetSwitchPort(int index);
    // The unit port of a port address (high nibble the unit number 1-15,
    // low nibble the port within the unit); null when there is none.
    tbBasePortProperty* GetPort(int address) const override;
    PortList& GetPortList() override { return m_UnitPortList; }
    // The units' ports into the port list (under the item list's lock),
    // then the switch ports into the port array.
    void BuildPortArray() override;
    int FindNextRdmPort(int after) override;
    uint32_t GetUniverseRole(uint32_t number, uint32_t kind) override;
    wxArrayString Describe() override { return wxArrayString(); }
    // "Unit A" to "Unit O".
    static wxString UnitName(int index);
    // Adds the node as the next unit; a 16th is refused and destroyed, with
    // a message box when the user's action added it (ask), else with one log
    // line per switch: a switch's replies never open a box.
    void AddSlaveUnit(tbRVTNode* node, bool ask = true);
    void RemoveLastSlaveUnit();
    // The unit nibbles of a block into the port counts: units found, lost
    // and back.
    void UpdateSlave(const uint8_t* block);
    // Relabels the units by their nodes' states; state 3 or 6.
    void UpdateUnitStates();
    int GetUnitCount() const { return m_UnitCount; }
    tbRVTNode* GetUnitNode(int index) const;
    // The port count of unit i in a block's nibbles.
    static int UnitNibble(const uint8_t* block, int unit);

    // ------------------------------------------------ network item
    void LoadExtraXml(wxXmlNode* element) override;
    void GetCellInfo(const wxString& name, wxListItem& cell) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr) override;
    void DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom) override;

    // ------------------------------------------------ configuration protocol
    void OnTimer(int elapsedMs) override;
    // It polls its units online or not.
    bool NeedsTick() const override { return true; }
    void HandleUnsolicitedPacket(const uint8_t* packet, uint32_t length, uint32_t sender) override;
    void StartRead() override;
    void StartVerify() override;
    void OnReadReply(const uint8_t* packet, uint32_t length) override;
    void OnVerifyReply(const uint8_t* packet, uint32_t length) override;
    void OnProgramReply(const uint8_t* packet, uint32_t length) override;
    // The accepted password's next step: the switch block.
    void ProgramGeneralConfig() override;
    void ReadDone() override;
    void VerifyDone(bool ok) override;
    void ApplySwitchConfig(const uint8_t* block, uint32_t length);
    bool CompareSwitchConfig(const uint8_t* block, uint32_t length);
    // Writes the 1354-byte 0x0040 block (header left to SendRequest).
    void PackSwitchConfig(uint8_t* block);
    void OnUnitVersion(const uint8_t* packet, uint32_t length);
    bool SendUnitPortRecord(int unit, int record, uint8_t* buffer);

    pqCategoryProperty m_ControlCategory;
    pqUIntProperty m_ControlVlan;
    pqCategoryProperty m_UnitCategories[tbSWITCH_MAX_UNITS];
    tbSwitchGBPortProperty m_SwitchPorts[18];
    tbSlaveNodeProperty m_Units[tbSWITCH_MAX_UNITS];
    int m_UnitCount = 0;
    int m_PortCounts[16] = {};
    int m_RecordIndex = 0;
    int m_UnitIndex = 0;
    int m_PollTime = 0;
    PortList m_UnitPortList;
    uint8_t m_LinkStates[24] = {};
    // Units reported after a gap, logged once.
    uint16_t m_GapLogged = 0;
    // A unit past the last refused from a reply, logged once.
    bool m_TooManyUnitsLogged = false;

protected:
    // Initialises count port members from first on, labelled by the
    // format ("Front %d") numbered from 1, each filed under "Port".
    void AddSwitchPorts(int first, int count, const wxString& format, uint32_t optionMask, int32_t partners);

private:
    // Takes a unit port record (0x8031) in a read or verify; the port its
    // address names, or null.
    tbBasePortProperty* UnitPortOf(const uint8_t* packet, uint32_t length) const;
    // Advances the unit and record indices; false past the last unit.
    bool AdvanceRecord();
    void RequestUnitRecord();
    // Destroys a unit's node once the port list no longer holds its ports.
    void DropUnit(int index);
};
