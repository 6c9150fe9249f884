#pragma once
// The maker's native node. Stand-in: what the main frame's tool-bar commands
// call on it until the native node protocol arrives.
#include "common/NetworkItems/NetworkItem.h"

#include <vector>

class pqProperty;

class tbRVTNode : public tbNetworkItem
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNode);

public:
    tbRVTNode() = default;
    bool IsRVTNode() const override { return true; }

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
