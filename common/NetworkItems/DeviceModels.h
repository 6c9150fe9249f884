#pragma once
// The device models: each turns a generation or switch base into one
// product: its type name, device type code, ports (members, created in port
// order), the rows it hides or changes, its port presets and firmware name.
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/CustomProperties/InputPortProperty.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/NetworkItems/NodeGenerations.h"
#include "common/NetworkItems/SwitchBases.h"

#include <wx/arrstr.h>

// The compact port texts a preset writes into the node's ports, in port
// order; empty when the model has no layout for it (or refuses the universe
// kind), in which case the preset changes nothing.
wxArrayString tbGetPortPresetTexts(tbRVTNode* node, int preset, int firstUniverse, int universeKind);
// Writes those texts through each port kind's text setter.
void tbApplyPortPresetTexts(tbRVTNode* node, const wxArrayString& texts);

// The model word: the type name from index 11 up to the first blank.
wxString tbGetModelWord(const wxString& typeName);

#define TB_NODE_MODEL_MEMBERS(Class)                                                  \
    wxDECLARE_DYNAMIC_CLASS(Class);                                                   \
                                                                                      \
public:                                                                               \
    Class();                                                                          \
    ~Class() override;                                                                \
    void ApplyPortPreset(int preset, int firstUniverse, int universeKind) override;

// ------------------------------------------------------------ the maker's nodes
// The first-generation port dialect: a port request names the port from 1
// and a side (1 input, 2 output), and both sides' replies land on the one
// bidirectional port. The Finch and the Linnet ask two sides of their port;
// only the first cursor programs (as port number 1).
class tbRVTFinch : public tbRVTNodeV1
{
    TB_NODE_MODEL_MEMBERS(tbRVTFinch)
    void RequestPortConfig(int cursor) override;
    void RequestPortPage(int cursor, uint32_t page) override;
    uint32_t BuildPortPacket(pqProperty* port, int cursor, uint8_t* buffer) override;
    uint32_t BuildPortPagePacket(pqProperty* port, int cursor, uint8_t* buffer) override;
    void OnReadReply(const uint8_t* packet, uint32_t length) override;
    void OnVerifyReply(const uint8_t* packet, uint32_t length) override;
    tbBidirectionalPortProperty m_Ports[1];
    // Ports of which a verify saw a record of the port's type (bit per port).
    uint32_t m_SidesMatched = 0;
};

class tbRVTLinnet : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTLinnet)
    void RequestPortConfig(int cursor) override;
    void RequestPortPage(int cursor, uint32_t page) override;
    uint32_t BuildPortPacket(pqProperty* port, int cursor, uint8_t* buffer) override;
    uint32_t BuildPortPagePacket(pqProperty* port, int cursor, uint8_t* buffer) override;
    void OnReadReply(const uint8_t* packet, uint32_t length) override;
    void OnVerifyReply(const uint8_t* packet, uint32_t length) override;
    tbBidirectionalPortProperty m_Ports[1];
    // Ports of which a verify saw a record of the port's type (bit per port).
    uint32_t m_SidesMatched = 0;
};

// Reads the input sides of its two ports, then the output sides; programs
// exactly two port packets (port numbers 0 and 1) and no softpatch pages.
class tbRVTRobin : public tbRVTNodeV1
{
    TB_NODE_MODEL_MEMBERS(tbRVTRobin)
    void RequestPortConfig(int cursor) override;
    void OnReadReply(const uint8_t* packet, uint32_t length) override;
    void OnVerifyReply(const uint8_t* packet, uint32_t length) override;
    void OnProgramReply(const uint8_t* packet, uint32_t length) override;
    tbBidirectionalPortProperty m_Ports[2];
    uint32_t m_SidesMatched = 0;
};

class tbRVTThrush : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTThrush)
    tbBidirectionalPortProperty m_Ports[2];
};

// Its general record carries one setting more: the LED's address (0 the
// status LED, else 1-510) in bytes 90-93 of a 222-byte record.
class tbRVTSparrow : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTSparrow)
    void ProgramGeneralConfig() override;
    // A reply too short for the LED address is refused (a read takes
    // nothing, a verify fails).
    void ApplyGeneralReply(const uint8_t* packet, uint32_t length) override;
    bool CompareGeneralReply(const uint8_t* packet, uint32_t length) override;
    tbBidirectionalPortProperty m_Ports[2];
    pqCategoryProperty m_LedOptions;
    pqEditEnumProperty m_LedAddress;
};

class tbRVTHeron : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTHeron)
    tbBidirectionalPortProperty m_Ports[3];
};

// Four connectors, each an input and an output: positions 0-3 are "Input 1"
// to "Input 4", 4-7 "Output 1" to "Output 4". The device names a connector
// from 1 with a side in its port requests and from 0 in its packets; only
// outputs carry softpatch pages and take-over frames.
class tbRVTEgret : public tbRVTNodeV1
{
    TB_NODE_MODEL_MEMBERS(tbRVTEgret)
    void RequestPortConfig(int position) override;
    void RequestPortPage(int position, uint32_t page) override;
    uint32_t BuildPortPacket(pqProperty* port, int position, uint8_t* buffer) override;
    uint32_t BuildPortPagePacket(pqProperty* port, int position, uint8_t* buffer) override;
    // Take-over thread: reads only its arguments.
    bool FillTakeOverFrame(uint32_t position, uint8_t* frame) override;
    // An output set to Softpatch disables the input of its connector, after
    // telling the user.
    void OnPropertyChanged(const wxString& name) override;
    tbInputPortProperty m_Inputs[4];
    tbOutputPortProperty m_Outputs[4];
};

class tbRVTOsprey : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTOsprey)
    // The model word with its case kept, less its last character.
    wxString GetFirmwareName() override;
    tbBidirectionalPortProperty m_Ports[6];
};

class tbRVTKestrel : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTKestrel)
    tbBidirectionalPortProperty m_Ports[8];
    tbInputPortProperty m_Inputs[2];
};

class tbRVTMerlin : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTMerlin)
    // The model word with its case kept, cut before its last "/" when it
    // has one ("Merlin/gb" and "Merlin" both give "Merlin").
    wxString GetFirmwareName() override;
    tbBidirectionalPortProperty m_Ports[8];
};

// The third-generation node with eight bidirectional ports, each of which
// may also be a Serial LED port with a status LED.
class tbRVTHarrier : public tbRVTNodeV3
{
    TB_NODE_MODEL_MEMBERS(tbRVTHarrier)
    // As the Merlin's: "Harrier".
    wxString GetFirmwareName() override;
    tbBidirectionalPortProperty m_Ports[8];
};

class tbRVTPlover : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTPlover)
    tbInputPortProperty m_Inputs[2];
    tbOutputPortProperty m_Outputs[2];
};

// ------------------------------------------------------------ the edition firm's nodes
class tbTPWStarling : public tbRVTLinnet
{
    wxDECLARE_DYNAMIC_CLASS(tbTPWStarling);

public:
    tbTPWStarling();
};

class tbTPWCurlew : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbTPWCurlew)
    tbBidirectionalPortProperty m_Ports[5];
};

// ------------------------------------------------------------ the second brand's nodes
class tbQuensaIbis : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbQuensaIbis)
    tbBidirectionalPortProperty m_Ports[1];
};

class tbQuensaCrane : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbQuensaCrane)
    tbBidirectionalPortProperty m_Ports[2];
};

class tbQuensaStork : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbQuensaStork)
    tbBidirectionalPortProperty m_Ports[3];
};

class tbQuensaStorkDin : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbQuensaStorkDin)
    tbBidirectionalPortProperty m_Ports[3];
};

class tbQuensaStorkEmb : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbQuensaStorkEmb)
    tbBidirectionalPortProperty m_Ports[3];
};

class tbQuensaPelican : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbQuensaPelican)
    tbBidirectionalPortProperty m_Ports[8];
};

#undef TB_NODE_MODEL_MEMBERS

// ------------------------------------------------------------ switches
class tbRVTGannet : public tbRVTSwitchV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTGannet);

public:
    tbRVTGannet();
};

class tbRVTCondor : public tbRVTSwitchV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTCondor);

public:
    tbRVTCondor();
};


// The two third-generation switches register no class information of their
// own: every class-name test sees a tbRVTSwitchV3, and neither is made by
// class name.
class tbRVTPetrel : public tbRVTSwitchV3
{
public:
    tbRVTPetrel();
};

class tbRVTAlbatross : public tbRVTSwitchV3
{
public:
    tbRVTAlbatross();
};
