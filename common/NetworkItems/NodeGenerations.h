#pragma once
// The three protocol generations between the native node base and the
// models: each fixes what differs in its generation on construction and in
// how programming starts.
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"
#include "common/NetworkItems/RVTNode.h"

// First generation: no lock, no backlight, no password.
class tbRVTNodeV1 : public tbRVTNode
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNodeV1);

public:
    tbRVTNodeV1();
    // Programs with the general record at once (no password step).
    void StartProgram() override;
    // First-generation nodes have no password.
    void ChangePassword(const wxString& oldPassword, const wxString& newPassword) override;
};

// Second generation: the softpatch generation follows the preference at the
// moment the node is made.
class tbRVTNodeV2 : public tbRVTNode
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNodeV2);

public:
    tbRVTNodeV2();
};

// Third generation: all six presets, the keep-alive and the two intensities
// sent in a 222-byte general record.
class tbRVTNodeV3 : public tbRVTNodeV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTNodeV3);

public:
    tbRVTNodeV3();
    ~tbRVTNodeV3() override;
    void ProgramGeneralConfig() override;

    pqEditEnumProperty m_BacklightIntensity;
    pqEditEnumProperty m_LedsIntensity;
};
