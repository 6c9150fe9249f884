// Loop partners and VLAN links of the gigabit switch ports.
#include "common/CustomProperties/SwitchGBPortProperty.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "common/NetworkItems/VLAN.h"

#include <wx/msgdlg.h>

// ------------------------------------------------------------ the switch

void tbSwitchGBPortProperty::ForEachPort(pqObjectWithProperties* owner,
                                         const std::function<void(tbSwitchGBPortProperty&)>& f)
{
    // A null owner means the callback never runs, so callers need no null check of their own.
    if (!owner)
        return;
    // Walks the owner's properties in index order and counts only the gigabit ports, so other
    // properties between them never shift a port's position.
    for (size_t i = 0; i < owner->GetPropertyCount(); ++i)
        if (auto* port = dynamic_cast<tbSwitchGBPortProperty*>(owner->GetProperty(i)))
            f(*port);
}

// Counts the gigabit ports listed before this one. For example, with owner properties [name, port
// A, other, port B], port B is at position 1. Falls back to m_PortIndex without an owner, or when
// the owner does not list this port.
int tbSwitchGBPortProperty::GetPosition() const
{
    if (!m_Owner)
        return m_PortIndex;
    int position = 0, found = -1;
    ForEachPort(m_Owner, [&](tbSwitchGBPortProperty& port) {
        if (&port == this)
            found = position;
        ++position;
    });
    return found >= 0 ? found : m_PortIndex;
}

tbSwitchGBPortProperty* tbSwitchGBPortProperty::GetSiblingPort(int position) const
{
    // -1, the "no partner" value, and any other negative position give null, so callers can pass
    // m_LoopPartner unchecked.
    if (position < 0 || !m_Owner)
        return nullptr;
    int at = 0;
    tbSwitchGBPortProperty* found = nullptr;
    ForEachPort(m_Owner, [&](tbSwitchGBPortProperty& port) {
        // The counter moves on for every port, so at most one port matches; a position at or past
        // the port count leaves found null.
        if (at++ == position)
            found = &port;
    });
    return found;
}

// Each VLAN port first drops its old link inside LinkVlan, then relinks by number. A null list
// makes every port filter the show's pool on its own.
void tbSwitchGBPortProperty::AssignVlanOnSwitch(pqObjectWithProperties* owner, pqObjectWithPropertiesPool* vlans)
{
    ForEachPort(owner, [vlans](tbSwitchGBPortProperty& port) {
        if (!port.m_NoVlan)
            port.LinkVlan(vlans);
    });
}

void tbSwitchGBPortProperty::ForgetVlanOnSwitch(pqObjectWithProperties* owner, const tbVLAN* vlan)
{
    // A null vlan matches any link, so this drops the links of every port on the switch.
    ForEachPort(owner, [vlan](tbSwitchGBPortProperty& port) { port.ForgetVlan(vlan); });
}

// ------------------------------------------------------------ partners

void tbSwitchGBPortProperty::ResetToNormal()
{
    // The snapshot is taken before any field changes, so undo brings back the old mode, partner
    // and VLAN.
    RecordUndo();
    m_Vlan = 1;
    m_Mode = tbGBPORT_NORMAL;
    m_LoopPartner = -1;
    // Drawn in the colour of the VLAN it now carries, not of the one it left.
    if (!m_NoVlan && (!m_LinkedVlan || m_LinkedVlan->GetVlanId() != m_Vlan))
        LinkVlan(nullptr);
    // Listeners are not notified here; in this file both callers call NotifyOwner afterwards.
    SetModified(true);
}

void tbSwitchGBPortProperty::SetLoopPartner(int k)
{
    RecordUndo();
    // Only a Trunk port moving to a different partner releases its old one; with no former
    // partner, GetSiblingPort(-1) gives null and nothing is reset. The self check stops the port
    // from being reset just before it is set.
    if (m_Mode == tbGBPORT_TRUNK && m_LoopPartner != k)
        if (tbSwitchGBPortProperty* former = GetSiblingPort(m_LoopPartner))
            if (former != this)
                former->ResetToNormal();
    // k is taken as given and the partner is not told; ChangeLoopPartner is what pairs both sides.
    m_LoopPartner = k;
    m_Mode = tbGBPORT_TRUNK;
    NotifyOwner();
}

bool tbSwitchGBPortProperty::ChangeLoopPartner(int newMode, int newPartner, bool ask)
{
    // Mode and partner are read before anything changes, so the plan below and the question both
    // describe the state the user saw.
    const int cur = m_Mode;
    const int former = m_LoopPartner;
    // Used 1-based in the question, to spot a port chosen as its own partner, and as the partner
    // number given to the new partner.
    const int self = GetPosition();
    const bool toTrunk = newMode == tbGBPORT_TRUNK;
    const bool fromTrunk = cur == tbGBPORT_TRUNK;

    // The ten cases: which question, whether the former partner falls back
    // to Normal and whether the new one is paired.
    enum
    {
        NONE,
        Q1,
        Q2,
        Q3
    } question = NONE;
    bool resetFormer = false, pairNew = false;
    // Examples: Normal to Trunk with partner 3 is case 6 (pair 3, no question); Trunk with partner
    // 2 to Trunk with partner 5 is case 5 (reset 2, pair 5, no question); Trunk with partner 2 to
    // Normal is case 9 (reset 2, question Q3).
    if (newMode == cur && !toTrunk)
        ;  // case 1
    else if (toTrunk && fromTrunk)
    {
        if (newPartner == former)
            ;  // case 2
        else if (former == -1)
            question = Q1, resetFormer = true, pairNew = true;  // case 3
        else if (newPartner == -1)
            question = Q2, resetFormer = true;  // case 4
        else
            resetFormer = true, pairNew = true;  // case 5
    }
    else if (toTrunk)
    {
        // A non-Trunk port that still holds a partner number gets question Q1 before the new
        // partner is paired.
        pairNew = true;  // cases 6 and 7
        if (former != -1)
            question = Q1;
    }
    else if (fromTrunk)
    {
        resetFormer = true;  // cases 8 and 9
        if (former != -1)
            question = Q3;
    }
    // case 10: nothing besides the mode

    if (question != NONE && ask)
    {
        wxString text;
        switch (question)
        {
        case Q1:
            text = wxString::Format(_("This will change the Loop Partner Port to Trunk, Loop Partner %d and it's "
                                      "current partner to Normal\n"),
                                    self + 1);
            break;
        case Q2: text = _("This will change the current Loop Partner to Normal\n"); break;
        default: text = _("This will also change the current Loop Partner to Normal\n"); break;
        }
        // Ports that fall back to Normal also fall back to VLAN 1, so the question says so for
        // VLAN ports.
        if (!m_NoVlan)
            text += wxT(", VLAN: 1");
        wxWindow* parent = m_Owner ? m_Owner->GetOwner() : nullptr;
        // Any answer but OK returns before a single field is written, which keeps the "nothing
        // changed" promise.
        if (pqMessageBox(text, _("Warning"), wxOK | wxCANCEL | wxICON_EXCLAMATION, parent) != wxOK)
            return false;
    }

    // The port itself sits in the step the grid opened for the edit; the
    // other ports a change touches join that step.
    if (resetFormer)
        if (tbSwitchGBPortProperty* port = GetSiblingPort(former))
            if (port != this)
                port->ResetToNormal();
    // A port chosen as its own partner stores -1. For example, with self 2 and newPartner 2,
    // m_LoopPartner becomes -1 and no port is paired.
    m_LoopPartner = newPartner == self ? -1 : newPartner;
    m_Mode = newMode;
    // SetLoopPartner records the partner's undo state and releases that partner's own former
    // partner when it differs from this port.
    if (pairNew && m_LoopPartner != -1)
        if (tbSwitchGBPortProperty* port = GetSiblingPort(m_LoopPartner))
            if (port != this)
                port->SetLoopPartner(self);
    NotifyOwner();
    return true;
}

// ------------------------------------------------------------ VLAN links

void tbSwitchGBPortProperty::LinkVlan(pqObjectWithPropertiesPool* vlans)
{
    // The pointer is cleared before RemoveMember runs, so the port no longer names the old VLAN
    // during that call.
    if (m_LinkedVlan)
    {
        tbVLAN* old = m_LinkedVlan;
        m_LinkedVlan = nullptr;
        old->RemoveMember(m_Owner, true);
    }
    // A port out of VLANs is never linked.
    if (m_NoVlan)
        return;
    // Lives until the function returns, so vlans may point at it through the loop.
    pqObjectWithPropertiesPool pooled;
    if (!vlans)
    {
        // With no show pool the port simply stays unlinked.
        if (!g_Pool)
            return;
        g_Pool->GetFiltered(&pooled, wxT("GenericDescription==VLAN"));
        vlans = &pooled;
    }
    // The first VLAN in list order with the port's number wins; later ones with the same number
    // are ignored.
    for (pqObjectWithProperties* o : *vlans)
    {
        auto* vlan = dynamic_cast<tbVLAN*>(o);
        if (vlan && vlan->GetVlanId() == m_Vlan)
        {
            m_LinkedVlan = vlan;
            vlan->AddMember(m_Owner, true);
            return;
        }
    }
}

void tbSwitchGBPortProperty::SetVlan(tbVLAN* vlan)
{
    // A null VLAN, a port without VLANs, or the VLAN already linked leaves everything as is.
    // m_Vlan is not touched here.
    if (!vlan || m_NoVlan || vlan == m_LinkedVlan)
        return;
    // The old VLAN lets the switch go too: its list counts linked ports.
    if (m_LinkedVlan)
        m_LinkedVlan->RemoveMember(m_Owner, false);
    m_LinkedVlan = vlan;
    vlan->AddMember(m_Owner, true);
}

void tbSwitchGBPortProperty::ForgetVlan(const tbVLAN* vlan)
{
    // A null vlan means any link; a link to a different VLAN is left alone.
    if (!m_LinkedVlan || (vlan && m_LinkedVlan != vlan))
        return;
    tbVLAN* old = m_LinkedVlan;
    m_LinkedVlan = nullptr;
    old->RemoveMember(m_Owner, false);
}

wxColour tbSwitchGBPortProperty::GetVlanColour(const wxColour& defaultColour) const
{
    // Unlinked ports are drawn in the caller's default colour.
    return m_LinkedVlan ? m_LinkedVlan->GetColour() : defaultColour;
}
