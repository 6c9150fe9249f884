#pragma once
// A native node: a network item that speaks RVT-Net and takes over output
// levels on its ports. Stand-in: what the universes and the main frame's
// tool-bar commands call on it until the native node protocol arrives.
#include "common/NetworkItems/NetworkItem.h"

#include <vector>

class pqProperty;
struct tbUniverseOutput;

class tbRVTNode : public tbNetworkItem
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNode);

public:
    tbRVTNode();
    bool IsRVTNode() const override { return true; }
    // Gives a universe's program-set levels to the ports that take it as a
    // source (stand-in: no ports yet). GUI thread.
    virtual void MergeUniverseDmx(const tbUniverseOutput& output) { (void)output; }

    // Programs the node's settings into the device.
    virtual void StartProgram() {}
    // Builds m_PortArray from the node's "Port" category.
    virtual void BuildPortArray() {}
    virtual void EnableRdm() {}
    virtual void DisableRdm() {}

    // Set when a property is edited; cleared when a programming finishes.
    bool m_ChangesPending = false;
    std::vector<pqProperty*> m_PortArray;
};
