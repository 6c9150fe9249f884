// The gigabit switch port: construction, display text, undo snapshot and the
// "Art-Net Filter" button.
#include "common/CustomProperties/SwitchGBPortProperty.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"
#include "common/NetworkItems/VLAN.h"
#include "common/TembraObjects/Universe.h"

#include <algorithm>

// Registers the class with wxWidgets RTTI under tbBasePortProperty, so the default constructor can
// build ports by class name.
wxIMPLEMENT_DYNAMIC_CLASS(tbSwitchGBPortProperty, tbBasePortProperty);

namespace
{
// What the undo controller keeps of a port.
struct GBPortSnapshot
{
    // The defaults match the values InitFields gives a fresh port.
    int32_t mode = 0;
    wxString alias;
    int32_t partner = -1;
    int32_t vlan = 1;
    int32_t portType = 0;
    // Keys, not pointers: a universe may be deleted while the step waits.
    std::vector<std::pair<int, int>> filter;  // (type, id)
};
}  // namespace

// A port with no owner, no name (index 0), no options and 8 ports.
tbSwitchGBPortProperty::tbSwitchGBPortProperty() : tbBasePortProperty(nullptr, 0, (uint32_t)-1)
{
    InitFields(wxString(), 0, 8);
    Init(nullptr, wxString(), wxPG_LABEL_STRING, 0);
    CreateChildren();
}

tbSwitchGBPortProperty::tbSwitchGBPortProperty(pqObjectWithProperties* owner, const wxString& name,
                                               uint32_t optionMask, wxUint32 flags, int32_t portCount)
    : tbBasePortProperty(nullptr, 0, (uint32_t)-1)
{
    Create(owner, name, optionMask, flags, portCount);
}

tbSwitchGBPortProperty::~tbSwitchGBPortProperty()
{
    pqForgetUndoStates(this);
    // The switch goes with its ports: it leaves the member list of the VLAN
    // the port links to, so that VLAN never reaches it again.
    if (m_LinkedVlan)
        m_LinkedVlan->RemoveMember(m_Owner, false);
    m_LinkedVlan = nullptr;
    m_ArtNetFilter.Clear();
    m_VlanChoices.Clear();
}

tbSwitchGBPortProperty* tbSwitchGBPortProperty::Create(pqObjectWithProperties* owner, const wxString& name,
                                                       uint32_t optionMask, wxUint32 flags, int32_t portCount)
{
    // Fields come first because CreateChildren reads m_NoVlan to pick the child names.
    InitFields(name, optionMask, portCount);
    Init(owner, name, wxPG_LABEL_STRING, flags);
    CreateChildren();
    return this;
}

void tbSwitchGBPortProperty::InitFields(const wxString& name, uint32_t optionMask, int32_t portCount)
{
    m_PortName = name;
    m_Alias.clear();
    // The number after the last blank, counted from 0; a name that is no
    // number gives -1, an empty one 0.
    long number = 0;
    // "Port 3" gives 3 and so index 2; "Uplink" fails ToLong, so number is 0 and the index -1; an
    // empty name gives index 0.
    if (!name.empty() && !name.AfterLast(wxT(' ')).ToLong(&number))
        number = 0;
    m_PortIndex = name.empty() ? 0 : (int32_t)number - 1;
    m_OptionMask = optionMask;
    m_FibrePort = (optionMask & tbGBPORT_FIBRE) != 0;
    m_FilterAllowed = (optionMask & tbGBPORT_FILTER) != 0;
    m_NoVlan = (optionMask & tbGBPORT_NO_VLAN) != 0;
    m_Mode = tbGBPORT_NORMAL;
    m_LoopPartner = -1;
    m_Vlan = 1;
    m_PortType = 0;
    m_PortCount = portCount;
}

void tbSwitchGBPortProperty::CreateChildren()
{
    // One array for every port of each shape.
    static const pqSharedStrings* const withVlan =
        pqSharedStrings::NewKept({"Mode", "VLAN", "Loop Partner", "Port Type", "Art-Net Filter", "Alias"});
    static const pqSharedStrings* const withoutVlan =
        pqSharedStrings::NewKept({"Mode", "Loop Partner", "Port Type", "Art-Net Filter", "Alias"});
    m_ChildNames = m_NoVlan ? *withoutVlan : *withVlan;
}

wxString tbSwitchGBPortProperty::GetValueAsString() const
{
    wxString text;
    // Examples: Normal with VLAN 5 and no name shows "Normal, VLAN: 5"; Trunk with stored partner
    // 2 shows "Trunk/Loop Partner: 3". An unknown mode shows only the port-type suffix, such as "
    // (Auto)".
    switch (m_Mode)
    {
    case tbGBPORT_DISABLED: text = _("Disabled"); break;
    case tbGBPORT_NORMAL:
        if (m_NoVlan)
            text = _("Normal");
        else if (!m_VlanName.empty())
            text = _("Normal, VLAN: ") + m_VlanName;
        else
            text = wxString::Format(_("Normal, VLAN: %d"), (int)m_Vlan);
        break;
    case tbGBPORT_TRUNK:
        text = m_LoopPartner == -1 ? _("Trunk/Loop Partner: None")
                                   : wxString::Format(_("Trunk/Loop Partner: %d"), (int)m_LoopPartner + 1);
        break;
    case tbGBPORT_FILTER_MODE: text = _("Filter"); break;
    case tbGBPORT_MONITOR: text = _("Monitor"); break;
    default: break;
    }
    switch (m_PortType)
    {
    case 0: text += _(" (Auto)"); break;
    case 1: text += _(" (100MB)"); break;
    case 2: text += _(" (10MB)"); break;
    case 3: text += _(" (Fiber)"); break;
    default: break;
    }
    return text;
}

// ------------------------------------------------------------------ undo

void* tbSwitchGBPortProperty::CreateUndoState()
{
    // The snapshot is owned by the undo controller and freed through DeleteUndoState.
    auto* s = new GBPortSnapshot;
    s->mode = m_Mode;
    s->alias = m_Alias;
    s->partner = m_LoopPartner;
    s->vlan = m_Vlan;
    s->portType = m_PortType;
    for (tbUniverse* u : m_ArtNetFilter)
        s->filter.emplace_back(u->GetType(), u->GetId());
    return s;
}

void tbSwitchGBPortProperty::RestoreUndoState(void* saved)
{
    if (!saved)
        return;
    // Only snapshots made by CreateUndoState reach here, which the cast relies on.
    const auto* s = static_cast<const GBPortSnapshot*>(saved);
    m_Mode = s->mode;
    m_Alias = s->alias;
    m_LoopPartner = s->partner;
    m_Vlan = s->vlan;
    m_PortType = s->portType;
    // A universe deleted since the snapshot stays out.
    ClearFilter();
    // Keys are stored as (type, id), but FindInPool takes id first. A universe listed twice comes
    // back twice.
    for (const auto& key : s->filter)
        if (tbUniverse* u = tbUniverse::FindInPool(key.second, key.first))
            AddFilterUniverse(u);
    SetModified(true);
}

void tbSwitchGBPortProperty::DeleteUndoState(void* saved)
{
    DebugPrint(wxT("Delete Undo Property\n"));
    delete static_cast<GBPortSnapshot*>(saved);
}

void tbSwitchGBPortProperty::RecordUndo()
{
    // Without an owner or an undo controller nothing is recorded.
    if (!m_Owner)
        return;
    if (pqUndoController* undo = m_Owner->GetUndoController())
        undo->AddUndoState(this, CreateUndoState());
}

void tbSwitchGBPortProperty::NotifyOwner()
{
    SetModified(true);
    if (m_Owner)
        m_Owner->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

// ------------------------------------------------------------ filter button

bool tbSwitchGBPortProperty::OnGridButton(wxPropertyGrid* grid, wxWindow*, wxEvent&)
{
    // The grid is the parent if there is one, otherwise the switch's window, otherwise none.
    wxWindow* parent = grid ? (wxWindow*)grid : (m_Owner ? (wxWindow*)m_Owner->GetOwner() : nullptr);
    auto* dialog = new tbSwitchPortArtNetFilterDialog(parent, m_ArtNetFilter, _("Art-Net Filter"));
    // The filter as it was before the dialog can be restored.
    if (m_Owner && m_Owner->GetUndoController())
    {
        // Opens a fresh step and records the filter as it was before the dialog, so the whole
        // dialog edit undoes as one step.
        m_Owner->GetUndoController()->BeginUndoStep();
        m_Owner->GetUndoController()->AddUndoState(this, CreateUndoState());
    }
    pqShowModal(dialog);
    // Destroy rather than delete releases the wx window after the modal loop has finished.
    dialog->Destroy();
    // The port is marked changed and the owner told even when the dialog was cancelled.
    SetModified(true);
    if (m_Owner)
        m_Owner->OnPropertyChanged(GetName());
    return true;
}
