// The fixture's own entries of the context menus of lists and the plan, and
// the commands behind them: groups and scenes from the selection, duplicate,
// replace with another library fixture, and the matched RDM device.
#include "common/TembraObjects/Fixture.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/PatchProperty.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/SceneWizard.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

tbFixture* tbFixture::FromObject(pqObjectWithProperties* object)
{
    // A fixture's kind text is fixed (read-only, set again when read from a
    // file), so the class answers without the filter engine's text lookup,
    // and without reading the text at all, which on a large show costs a
    // cache miss per object.
    if (!object)
        return nullptr;
    if (object->GetClassInfo() == wxCLASSINFO(tbFixture))
        return static_cast<tbFixture*>(object);
    auto* fixture = dynamic_cast<tbFixture*>(object);
    static const wxString kind(wxT("Fixture"));
    return fixture && fixture->m_Description.GetValue() == kind ? fixture : nullptr;
}

std::vector<tbFixture*> tbFixture::GetSelectedFixtures()
{
    std::vector<tbFixture*> selected;
    if (!g_Pool)
        return selected;
    for (pqObjectWithProperties* object : g_Pool->GetList())
    {
        if (!object->IsSelected())
            continue;
        if (tbFixture* fixture = FromObject(object))
            selected.push_back(fixture);
    }
    return selected;
}

void tbFixture::AppendContextMenu(wxMenu* menu)
{
    if (!menu || !IsSelected())
        return;
    menu->Append(ID_CREATE_GROUP, _("Create Group"), _("Create a group from the selected fixture(s)"));
    menu->Append(ID_CREATE_SCENE, _("Create Scene"), _("Create a scene from the current output with the selected fixture(s)"));
    menu->Append(ID_DUPLICATE, _("Duplicate Fixture"), _("Duplicate the selected fixture"));
    menu->Append(ID_REPLACE, _("Replace Fixture(s)"), _("Replace fixture(s) with another fixture"));
    if (m_RdmDevice)
        menu->Append(ID_SELECT_RDM_DEVICE, _("Select matched RDM Device"), _("Select the RDM device matched to this fixture"));
    // Also when the device itself is gone: the kept UID text can be dropped.
    if (tbPreferences::ms_SaveRdmMatch.load() && !m_RdmUidText.GetValue().empty())
        menu->Append(ID_REMOVE_RDM_DEVICE, _("Remove matched RDM Device"), _("Remove the RDM device matched to this fixture"));
}

void tbFixture::OnContextMenu(wxCommandEvent& event, wxWindow* parent)
{
    switch (event.GetId())
    {
    case ID_CREATE_GROUP: CreateGroupFromSelection(parent); break;
    case ID_CREATE_SCENE: CreateSceneFromSelection(parent); break;
    case ID_DUPLICATE: Duplicate(); break;
    case ID_REPLACE: ReplaceSelected(parent); break;
    case ID_SELECT_RDM_DEVICE: SelectMatchedRdmDevice(); break;
    case ID_REMOVE_RDM_DEVICE: RemoveMatchedRdmDevices(); break;
    default: break;
    }
}

void tbFixture::CreateGroupFromSelection(wxWindow* parent)
{
    auto* group = new tbGroup();
    if (!group->CreateFromSelection(parent))
        delete group;
}

void tbFixture::CreateSceneFromSelection(wxWindow* parent)
{
    tbSceneWizard::Record(parent, nullptr, tbSceneWizard::CHOICE_SELECTED);
}

void tbFixture::Duplicate()
{
    auto* copy = new tbFixture();
    copy->AttachToShow();
    // The ID goes through its setter: 100000 + 1 wraps to 1. IDs are not made
    // unique here; Check Patch reports a duplicate.
    copy->CopyFrom(this, 1, 0);
    copy->m_Name.SetValue(m_Name.GetValue());
    // Binding rebuilt the patch: the copy is unpatched.
    copy->RefreshPatch();
    copy->SetPosition(false, m_Position.GetValue(0) + 25.0f, m_Position.GetValue(1) + 25.0f);
    if (!g_Pool || !g_Pool->Add(copy, true, false))
        delete copy;
}

namespace
{
// One part's patch as data: the patch text does not read back for node
// ports, unpatched parts or universes named by text.
struct tbPartPatch
{
    int m_Mode, m_Universe, m_UniverseType, m_Node, m_Port, m_Address;
};

std::vector<tbPartPatch> KeepPatch(const tbMultiPatchProperty& patch)
{
    std::vector<tbPartPatch> parts;
    for (size_t i = 0; i < patch.GetPartCount(); ++i)
    {
        const tbPatchProperty* p = patch.GetPart(i);
        parts.push_back({p->m_PatchMode, p->m_Universe, p->m_UniverseType, p->m_NodeId, p->m_Port, p->m_Address});
    }
    return parts;
}

// Part by part index; parts beyond the kept ones stay unpatched.
void RestorePatch(tbMultiPatchProperty& patch, const std::vector<tbPartPatch>& parts)
{
    for (size_t i = 0; i < parts.size() && i < patch.GetPartCount(); ++i)
    {
        tbPatchProperty* p = patch.GetPart(i);
        const tbPartPatch& kept = parts[i];
        p->SetNumber(0, kept.m_Mode);
        // Through the setter, so the fixture is a user of the universe again.
        if (kept.m_Universe != p->m_Universe || kept.m_UniverseType != p->m_UniverseType)
            p->SetUniverse(kept.m_Universe, kept.m_UniverseType);
        p->SetNumber(3, kept.m_Node);
        p->SetNumber(4, kept.m_Port);
        p->SetNumber(5, kept.m_Address);
    }
}
}  // namespace

void tbFixture::ReplaceSelected(wxWindow* parent)
{
    struct WizardDeleter
    {
        void operator()(tbFixtureWizard* w) const { w->Destroy(); }
    };
    std::unique_ptr<tbFixtureWizard, WizardDeleter> wizard(new tbFixtureWizard(parent, true));
    // Without an original there is no count to compare with.
    const bool hasOriginal = m_LibFixture != nullptr;
    const size_t originalCount = hasOriginal ? m_LibFixture->m_Parameters.GetCount() : 0;
    if (tbLibFixture* original = m_LibFixture)
        wizard->SetTitle(_("Replace ") + original->m_Manufacturer + wxT(" ") + original->m_Fixture + wxT(" ") + original->m_Mode);
    if (!wizard->Run() || wizard->GetReturnCode() != wxID_OK)
        return;
    std::unique_ptr<tbFixture> result(wizard->GetResult());
    tbLibFixture* replacement = result->GetLibraryFixture();
    // A result the library does not know would leave the fixtures bound to
    // their old fixture under the new names, which the next open of the
    // show cannot find: nothing is replaced.
    if (!replacement)
        return;
    if (hasOriginal && replacement->m_Parameters.GetCount() > originalCount)
        pqMessageBox(_("The new fixture has more parameters than the original fixture.\nPlease check the patch for overlapping "
                       "channels"),
                     _("Warning"), wxOK | wxCENTRE, parent);
    int n = 0;
    for (tbFixture* fixture : GetSelectedFixtures())
    {
        ++n;
        const std::vector<tbPartPatch> kept = KeepPatch(fixture->m_Patch);
        fixture->SetLibraryFixture(replacement);
        fixture->m_Name.SetValue(result->m_Name.GetValue() + wxString::Format(wxT(" %d"), n));
        fixture->m_Manufacturer.SetValue(result->m_Manufacturer.GetValue());
        fixture->m_Type.SetValue(result->m_Type.GetValue());
        fixture->m_Mode.SetValue(result->m_Mode.GetValue());
        RestorePatch(fixture->m_Patch, kept);
        fixture->RefreshPatch();
        fixture->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
    }
}

void tbFixture::SelectMatchedRdmDevice()
{
    tbRdmDevice* device = m_RdmDevice;
    if (!device)
        return;
    SetSelected(false, true, 0);
    device->SetSelected(true, true, 0);
}

void tbFixture::RemoveMatchedRdmDevices()
{
    for (tbFixture* fixture : GetSelectedFixtures())
    {
        // The device lets go only when it still names this fixture.
        if (tbRdmDevice* device = fixture->m_RdmDevice)
            if (device->m_MatchedFixture == fixture)
                device->ForgetMatchedFixture();
        tbRdmDevice::ReleaseFixture(fixture, true);
    }
}
