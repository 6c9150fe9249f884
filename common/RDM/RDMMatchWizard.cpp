/*
 * Builds a one-page wizard whose single checkbox is handed m_Result, then does the matching in the
 * static Apply. Apply can first unlink every device and fixture in the global pool. It then
 * collects the key of each device TakesPart accepts, and runs MatchDevice among the users of that
 * device's port universe. When any of these devices stays unmatched, it asks whether to open the
 * manual match dialog. MatchDevice links both sides, fixture to device and device to fixture, and
 * posts a change event on each.
 */
#include "common/RDM/RDMMatchWizard.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/RDM/RDMManualMatch.h"
#include "common/RDM/RdmLibrary.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"

#include <wx/msgdlg.h>

#include <memory>
#include <vector>

tbRDMMatchWizard::tbRDMMatchWizard(wxWindow* parent)
    : pqWizard(parent, _("Match RDM Devices"), pqGetLogoBitmap(218))
{
    SetPageSize(wxSize(400, -1));
}

pqWizardPage* tbRDMMatchWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    // Only PAGE_MATCHES has a page; any other id yields null.
    if (pageId != PAGE_MATCHES)
        return nullptr;
    const wxChar* const choices[] = {wxT("Remove all matches"), nullptr};
    // The choice list ends in null; Apply reads only the REMOVE_ALL_MATCHES bit of the m_Result
    // filled here.
    return new pqWizardPageCheckListBox(this, PAGE_END, previous, &m_Result, _("Existing Matches"), choices, wxString());
}

bool tbRDMMatchWizard::TakesPart(const tbRdmDevice* device)
{
    // A null device or one without a model record takes no part. Otherwise the category decides:
    // 0x0101 passes, 0x0600 does not.
    return device && device->m_LibDevice && device->m_LibDevice->m_ProductCategory <= 0x05FF;
}

void tbRDMMatchWizard::Apply()
{
    Apply(m_Result, GetParent());
}

void tbRDMMatchWizard::Apply(unsigned result, wxWindow* parent)
{
    // Without a global pool nothing happens, not even the question.
    if (!g_Pool)
        return;
    if (result & REMOVE_ALL_MATCHES)
    {
        // The fixtures keep the UID numbers they remember.
        for (pqObjectWithProperties* o : g_Pool->GetList())
        {
            if (o->IsKindOf(wxCLASSINFO(tbRdmDevice)))
            {
                auto* device = static_cast<tbRdmDevice*>(o);
                device->ForgetMatchedFixture();
                device->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
            }
            else if (tbFixture* fixture = tbFixture::FromObject(o))
            {
                tbRdmDevice::SetFixtureDevice(fixture, nullptr);
                fixture->m_RdmUidText.SetValue(wxString());
                fixture->m_RdmUidText.SetFlags(pqPROPERTY_READONLY | pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED);
                fixture->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
            }
        }
    }
    // Keys, not pointers: nothing below deletes a device, but the list is
    // walked after the matches have told their listeners.
    std::vector<uint64_t> devices;
    // Only devices that pass TakesPart are collected.
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (o->IsKindOf(wxCLASSINFO(tbRdmDevice)) && TakesPart(static_cast<tbRdmDevice*>(o)))
            devices.push_back(static_cast<tbRdmDevice*>(o)->GetKey());
    if (devices.empty())
        return;
    bool unmatched = false;
    for (uint64_t key : devices)
    {
        // Each key is looked up again; a key that no longer finds a device is skipped.
        tbRdmDevice* device = tbRdmDevice::FindByKey(key);
        // A device without a port, or whose port has no source universe 0, is skipped without
        // counting as unmatched, so it never triggers the question.
        if (!device || !device->m_Port)
            continue;
        tbUniverse* universe = device->m_Port->GetSourceUniverse(0);
        if (!universe)
            continue;
        if (!MatchDevice(universe->GetUsers(), device))
            unmatched = true;
    }
    if (!unmatched)
        return;
    if (pqMessageBox(wxGetTranslation(wxT("Some devices could not be matched. Do you want to do a manual match?")),
                     wxGetTranslation(wxT("Warning")), wxYES_NO, parent) != wxYES)
        return;
    // The Closer calls Destroy instead of delete once pqShowModal has returned and the scope ends.
    std::unique_ptr<tbRDMManualMatch, tbRDMManualMatch::Closer> dialog(
        new tbRDMManualMatch(parent, _("Manual match RDM Devices")));
    pqShowModal(dialog.get());
}

bool tbRDMMatchWizard::MatchDevice(pqPool* users, tbRdmDevice* device)
{
    if (!users || !device)
        return false;
    // Read as int so it compares directly with the patch address.
    const int address = (int)device->m_AddressRow.GetValue();
    for (pqObjectWithProperties* o : users->GetList())
    {
        tbFixture* fixture = tbFixture::FromObject(o);
        // Fixtures that already hold a UID text or a device are passed over, so pool order
        // decides. With two free fixtures at address 1, the earlier one gets the device and the
        // later stays free.
        if (!fixture || !fixture->m_RdmUidText.GetValue().empty() || fixture->m_RdmDevice)
            continue;
        // -1 and -2 (no address) never equal a device's address.
        if (fixture->m_Patch.GetAddress(0) != address)
            continue;
        tbRdmDevice::SetFixtureDevice(fixture, device);
        fixture->m_RdmUidText.SetValue(device->m_UidText.GetValue());
        fixture->m_RdmUidText.SetFlags(pqPROPERTY_READONLY | pqPROPERTY_NOT_SAVED);
        fixture->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
        device->SetMatchedFixture(fixture);
        // The device's row shows the fixture's ID.
        device->m_FixtureIdRow.SetValue((uint32_t)fixture->m_Id.GetValueAsInt());
        device->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
        return true;
    }
    return false;
}
