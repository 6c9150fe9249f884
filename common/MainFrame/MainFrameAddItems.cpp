// The Add Network Item and Add VLAN commands: each runs its wizard and adds
// what the user finished to the show.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/NetworkItemWizard.h"
#include "common/NetworkItems/VLAN.h"
#include "common/NetworkItems/VLANWizard.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <memory>

namespace
{
struct WizardDeleter
{
    void operator()(pqWizard* w) const { w->Destroy(); }
};
}  // namespace

void tbMainFrame::OnAddNetworkItem(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    std::unique_ptr<tbNetworkItemWizard, WizardDeleter> wizard(new tbNetworkItemWizard(this, false));
    if (!wizard->Run() || wizard->GetReturnCode() != wxID_OK)
        return;  // the wizard deletes its new item
    tbNetworkItem* item = wizard->ConfigureNewItem();
    if (!item)
        return;
    PlaceNewObject(item);
    item->SetSelected(true, true);
    if (!g_Pool->Add(item, true, false))
        delete item;
}

void tbMainFrame::OnAddVLAN(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    std::unique_ptr<tbVLANWizard, WizardDeleter> wizard(new tbVLANWizard(this));
    if (!wizard->Run() || wizard->GetReturnCode() != wxID_OK)
        return;
    tbVLAN* vlan = wizard->GetVlan();
    if (!vlan)
        return;
    vlan->UpdateSwitchPorts();
    if (!g_Pool->Add(vlan, true, false))
        delete vlan;
}
