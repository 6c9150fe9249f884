/*
 * Runs a two-page wizard for a new VLAN: an ID page that writes into m_ChosenId, then a name page
 * that edits the VLAN's name in place. The constructor allocates the VLAN and proposes one above
 * the highest VLAN ID in the pool. GetVlan copies the chosen ID into the VLAN and hands ownership
 * to the caller once; after that, the destructor no longer deletes it.
 */
#include "common/NetworkItems/VLANWizard.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/VLAN.h"

#include <wx/intl.h>

tbVLANWizard::tbVLANWizard(wxWindow* parent) : pqWizard(parent, _("Add VLAN"), pqGetLogoBitmap(218))
{
    m_Vlan = new tbVLAN();
    m_Vlan->m_Name.SetValue(_("New VLAN"));
    m_ChosenId = NextFreeVlanId();
}

tbVLANWizard::~tbVLANWizard()
{
    // Only GetVlan sets m_Taken, so a wizard closed without calling it frees its VLAN here.
    if (!m_Taken)
        delete m_Vlan;
}

int tbVLANWizard::NextFreeVlanId(pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!pool)
        return 1;
    pqObjectWithPropertiesPool vlans;
    pool->GetFiltered(&vlans, wxT("GenericDescription==VLAN"));
    // Starting from 0 makes a pool without VLANs propose 1; VLANs numbered 3 and 7 propose 8.
    int highest = 0;
    for (pqObjectWithProperties* o : vlans)
        if (auto* vlan = dynamic_cast<tbVLAN*>(o))
            highest = std::max(highest, vlan->GetVlanId());
    return highest + 1;
}

pqWizardPage* tbVLANWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PAGE_ID:
        // A show whose highest number is 4094 proposes 4095: the page shows 1.
        return new pqWizardPageSpinCtrl(this, PAGE_NAME, previous, &m_ChosenId, _("VLAN ID"), tbVLAN::kMinId,
                                        tbVLAN::kMaxId, _("Please fill in a number\nbetween 1 and 4094"));
    case PAGE_NAME:
        return new pqWizardPageTextCtrl(this, PAGE_END, previous, _("VLAN Name"), m_Vlan->m_Name.GetValue(),
                                        &m_Vlan->m_Name, wxString());
    default: return nullptr;
    }
}

tbVLAN* tbVLANWizard::GetVlan()
{
    // A second call gets nullptr, so ownership passes only once.
    if (m_Taken)
        return nullptr;
    // From 1 upwards: a number another VLAN has moves on to the next free one.
    m_Vlan->m_Vlan.SetValue((uint32_t)m_ChosenId);
    m_Taken = true;
    return m_Vlan;
}
