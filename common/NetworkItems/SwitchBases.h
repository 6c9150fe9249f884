#pragma once
// The managed switch bases: what the RVT-Net socket needs of them (kind
// tests, the announcement parsers), the defaults their constructors set and
// the port members the switch models initialise.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/NodeGenerations.h"

// Second generation ("GannetMk02", "CondorMk1" announcements): eight
// gigabit ports, four DMX merge outputs.
class tbRVTSwitchV2 : public tbRVTNodeV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTSwitchV2);

public:
    tbRVTSwitchV2();
    ~tbRVTSwitchV2() override;
    // Takes an announcement's link states into the switch (not parsed yet).
    static void ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length);
    // The DMX ports of a switch are its merge outputs.
    void BuildPortArray() override;
    // The gigabit port 0-7; null for any other index.
    tbSwitchGBPortProperty* GetSwitchPort(int index);

    // The models initialise these members in their constructors.
    tbSwitchGBPortProperty m_SwitchPorts[8];
    pqCategoryProperty m_MergeCategory;
    tbOutputPortProperty m_MergePorts[4];
    pqUIntProperty m_ControlVlan;
    pqCategoryProperty m_ControlCategory;
    // The link states of the ports as last announced.
    uint8_t m_LinkStates[8] = {};

protected:
    // The "Merge" category with "Merge 1" to "Merge 4" (outputs without RDM),
    // then the "Control" category with "Control VLAN" (1).
    void InitMergeAndControl(wxUint32 controlCategoryFlags, wxUint32 controlVlanFlags);

};

// Third generation ("SkuaSerie" announcements): up to eighteen gigabit ports.
class tbRVTSwitchV3 : public tbRVTNodeV3
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTSwitchV3);

public:
    tbRVTSwitchV3();
    ~tbRVTSwitchV3() override;
    static void ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length);
    // The port at that position of the port array; null outside it.
    tbSwitchGBPortProperty* GetSwitchPort(int index);

    tbSwitchGBPortProperty m_SwitchPorts[18];

protected:
    // Initialises count port members from first on, labelled by the
    // format ("Front %d") numbered from 1, each filed under "Port".
    void AddSwitchPorts(int first, int count, const wxString& format, uint32_t optionMask, int32_t partners);

};
