#pragma once
// A native node: a network item that speaks RVT-Net and takes over output
// levels on its ports.
#include "common/NetworkItems/NetworkItem.h"

struct tbUniverseOutput;

class tbRVTNode : public tbNetworkItem
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNode);

public:
    bool IsRVTNode() const override { return true; }
    // Gives a universe's program-set levels to the ports that take it as a
    // source (stand-in: no ports yet). GUI thread.
    virtual void MergeUniverseDmx(const tbUniverseOutput& output) { (void)output; }
};
