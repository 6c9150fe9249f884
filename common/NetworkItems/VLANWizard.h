#pragma once
// The "Add VLAN" wizard: the new VLAN's number, then its name. The wizard
// owns the VLAN until GetVlan hands it over; a cancelled wizard leaves
// nothing behind.
#include "Library/Dialogs/Wizard.h"

class pqPool;
class tbVLAN;

class tbVLANWizard : public pqWizard
{
public:
    enum
    {
        PAGE_ID = 6000,
        PAGE_NAME = 6002,
        PAGE_END = 6003
    };

    explicit tbVLANWizard(wxWindow* parent);
    ~tbVLANWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;

    // After Finish: the VLAN with the chosen number (moved on to a free one
    // when another VLAN of the show has it); the caller owns it from then on.
    tbVLAN* GetVlan();
    // The highest VLAN number of the pool (g_Pool unless given) + 1; 1
    // without VLANs.
    static int NextFreeVlanId(pqPool* pool = nullptr);

    tbVLAN* m_Vlan = nullptr;
    int m_ChosenId = 1;

private:
    bool m_Taken = false;
};
