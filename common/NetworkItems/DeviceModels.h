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
class tbRVTFinch : public tbRVTNodeV1
{
    TB_NODE_MODEL_MEMBERS(tbRVTFinch)
    tbBidirectionalPortProperty m_Ports[1];
};

class tbRVTLinnet : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTLinnet)
    tbBidirectionalPortProperty m_Ports[1];
};

class tbRVTRobin : public tbRVTNodeV1
{
    TB_NODE_MODEL_MEMBERS(tbRVTRobin)
    tbBidirectionalPortProperty m_Ports[2];
};

class tbRVTThrush : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTThrush)
    tbBidirectionalPortProperty m_Ports[2];
};

class tbRVTSparrow : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTSparrow)
    tbBidirectionalPortProperty m_Ports[2];
};

class tbRVTHeron : public tbRVTNodeV2
{
    TB_NODE_MODEL_MEMBERS(tbRVTHeron)
    tbBidirectionalPortProperty m_Ports[3];
};

class tbRVTEgret : public tbRVTNodeV1
{
    TB_NODE_MODEL_MEMBERS(tbRVTEgret)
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
