#pragma once
// A native node: a network item that speaks RVT-Net. Base of the maker's
// nodes and switches and of the OEM models; the models derive through the
// generation and switch bases (NodeGenerations.h, SwitchBases.h).
#include "Library/Object/DialogList.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "common/NetworkItems/NetworkItem.h"

#include <wx/arrstr.h>

#include <cstdint>
#include <vector>

class pqProperty;
struct tbUniverseOutput;

// Bits of m_PresetMask, in the order of PortPresetNames.
enum
{
    tbPRESET_ALL_DISABLED = 0x01,
    tbPRESET_ALL_INPUT = 0x02,
    tbPRESET_ALL_OUTPUT = 0x04,
    tbPRESET_HALF_INPUT_OUTPUT = 0x08,
    tbPRESET_ALL_SAME_OUTPUT = 0x10,
    tbPRESET_SPLITTER = 0x20,
};

// Running sequences (m_Operation).
enum
{
    tbNODE_IDLE = 0,
    tbNODE_READ = 1,
    tbNODE_VERIFY = 2,
    tbNODE_PROGRAM = 3,
    tbNODE_PASSWORD = 4,
    tbNODE_CONNECTION_TEST = 5,
};

class tbRVTNode : public tbNetworkItem
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNode);

public:
    // The port properties of a node, in port order. The object's property
    // list owns them.
    using PortList = std::vector<pqProperty*>;

    tbRVTNode();
    ~tbRVTNode() override;

    // ------------------------------------------------ network item overrides
    void OnDetected() override;
    void OnDetectedLoaded() override;
    void OnLost() override;
    void OnBack() override;
    bool IsRVTNode() const override { return true; }

    // ------------------------------------------------ native node operations
    // A model sets its ports' texts for a preset; the base does nothing.
    virtual void ApplyPortPreset(int preset, int firstUniverse, int universeKind);
    // Entry of every RVT-Net packet the socket hands to this node (the
    // request protocol's dispatch; nothing yet).
    virtual void HandlePacket(const uint8_t* packet, uint32_t length, uint32_t sender);
    // Writes the port index into byte 8 of a take-over frame; models may map
    // it to a device port number or refuse (false).
    virtual bool FillTakeOverFrame(uint32_t portIndex, uint8_t* frame);
    virtual void StartRead();
    virtual void StartVerify();
    virtual void StartProgram();
    // Gives a universe's program-set levels to the ports that take it as a
    // source (no port kinds yet). GUI thread.
    virtual void MergeUniverseDmx(const tbUniverseOutput& output);
    virtual void OnStatusPacket(const uint8_t* packet, uint32_t length);
    virtual void OnOtherPacket(const uint8_t* packet, uint32_t length);
    // RDM on or off for every RDM port (the RDM commands; nothing yet).
    virtual void EnableRdm();
    virtual void DisableRdm();
    // Gives the ports their elapsed time, only while the node is online.
    virtual void TickPorts(int elapsedMs);
    virtual bool IsGeneration3() const { return m_IsGeneration3; }
    // The port at that index of the port array; null outside it.
    virtual pqProperty* GetPort(int index) const;
    virtual wxString GetFirmwareName();
    virtual PortList& GetPortList() { return m_PortList; }
    // Fills the port array and list from the "Port" category, in order.
    virtual void BuildPortArray();
    // How a port of the node uses the universe of that kind and number: 0 not
    // at all, 1 input normal or resend, 2 input backup, 3 single output, 4
    // merge source. Stand-in until the port kinds exist: not used.
    virtual int GetUniverseRole(int universeType, int universeId) { (void)universeType; (void)universeId; return 0; }

    // The labels of the offered presets, in bit order.
    wxArrayString PortPresetNames() const;
    // The short universe text a preset writes into a compact port text.
    static wxString FormatUniverseShortName(int number, int universeKind);
    // Stores the Korvalink offer (the ports take it once they exist).
    void SetPortFlag(bool flag);

    // ------------------------------------------------------------ properties
    pqCategoryProperty m_NodeInformation;
    pqStringProperty m_SoftwareVersion;
    pqBoolProperty m_Lock;
    pqUIntProperty m_NodeGeneration;
    pqEnumProperty m_Backlight;
    pqCategoryProperty m_PortCategory;

    // ------------------------------------------------------------------- state
    uint32_t m_PresetMask = tbPRESET_ALL_DISABLED | tbPRESET_ALL_INPUT | tbPRESET_ALL_OUTPUT | tbPRESET_HALF_INPUT_OUTPUT;
    // The show holds settings not yet programmed into the device.
    bool m_Modified = false;
    PortList m_PortList;
    std::vector<pqProperty*> m_PortArray;
    int32_t m_PortCount = 0;
    bool m_Korvalink = false;
    bool m_SerialLed = false;
    bool m_ReportDifferences = false;
    pqDialogList m_Dialogs;
    uint32_t m_Operation = tbNODE_IDLE;
    uint32_t m_Step = 0;
    int32_t m_PortIndex = 0;
    uint32_t m_Page = 0;
    uint8_t m_PendingRequest[1536] = {};
    uint32_t m_PendingLength = 0;  // 0: no request outstanding
    bool m_Dismissed = false;
    bool m_DialogOpen = false;
    bool m_VerifyPending = false;
    bool m_ReadPending = false;
    // Connection test: packets sent, replies, finish countdown (ms), start
    // time (ms), sum of the reply times (ms).
    int32_t m_TestSent = 0;
    int32_t m_TestReceived = 0;
    int32_t m_TestCountdown = 0;
    int64_t m_TestStart = 0;
    uint32_t m_TestTimeSum = 0;
    bool m_IsGeneration3 = false;
    bool m_RdmCapable = false;
    uint32_t m_RdmControlMode = 0;
    int32_t m_RdmPortCursor = 0;
    // 0: the first tick restarts the RDM cycle.
    int32_t m_RdmCycleCountdown = 0;
    pqPool m_RdmDevices;

private:
    // The "ID" row is read-only exactly while the node counts as detected.
    void SetIdReadOnly(bool readOnly);
};
