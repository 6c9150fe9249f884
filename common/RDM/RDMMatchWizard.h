#pragma once
// "Match RDM Devices": links every RDM device behind a node port to the
// first unmatched fixture of its port's universe that sits on the device's
// address, optionally after removing every match, and offers the manual
// match dialog for the devices left over.
#include "Library/Dialogs/Wizard.h"

class pqPool;
class tbRdmDevice;

class tbRDMMatchWizard : public pqWizard
{
public:
    enum
    {
        PAGE_MATCHES = 6000,
        PAGE_END = 6001,  // no page: the first one finishes
    };
    // The bit of m_Result.
    enum
    {
        REMOVE_ALL_MATCHES = 1,
    };

    explicit tbRDMMatchWizard(wxWindow* parent);

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;

    // Once, after Finish.
    void Apply();
    // The matching itself, without a window (parent of the questions).
    static void Apply(unsigned result, wxWindow* parent);
    // The automatic match of one device among the users of its universe;
    // true when a fixture was linked.
    static bool MatchDevice(pqPool* users, tbRdmDevice* device);
    // The devices the matching considers: they have a model record whose
    // product category is at most 0x05FF (fixtures, dimmers and the like).
    static bool TakesPart(const tbRdmDevice* device);

    unsigned m_Result = 0;
};
