#pragma once
// The three protocol generations between the native node base and the
// models: each fixes what differs in its generation on construction.
#include "common/NetworkItems/RVTNode.h"

// First generation: no lock, no backlight, no password.
class tbRVTNodeV1 : public tbRVTNode
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNodeV1);

public:
    tbRVTNodeV1();
};

// Second generation: the softpatch generation follows the preference at the
// moment the node is made.
class tbRVTNodeV2 : public tbRVTNode
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNodeV2);

public:
    tbRVTNodeV2();
};

// Third generation: all six presets and the keep-alive.
class tbRVTNodeV3 : public tbRVTNodeV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNodeV3);

public:
    tbRVTNodeV3();
};
