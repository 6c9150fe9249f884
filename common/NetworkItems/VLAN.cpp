#include "common/NetworkItems/VLAN.h"

#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/IntegerRules.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/SwitchBases.h"
#include "common/PropertyGridWithPool.h"

#include <wx/listctrl.h>
#include <wx/thread.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

extern pqUndoController* g_UndoController;

wxIMPLEMENT_DYNAMIC_CLASS(tbVLAN, pqObjectWithProperties);

namespace
{
bool IsGigabitSwitch(pqObjectWithProperties* object)
{
    return dynamic_cast<tbRVTSwitchV2*>(object) || dynamic_cast<tbRVTSwitchV3*>(object);
}

// IsGigabitSwitch for a walk of the pool: the answer depends only on the
// object's own class, so the casts run once per class the walk meets, not
// once per object (a large show holds thousands of fixtures).
class GigabitSwitchTest
{
public:
    bool operator()(pqObjectWithProperties* object)
    {
        const std::type_info& type = typeid(*object);
        for (const auto& known : m_Known)
            if (known.first == &type)
                return known.second;
        for (const auto& known : m_Known)
            if (*known.first == type)
                return known.second;
        const bool is = IsGigabitSwitch(object);
        m_Known.emplace_back(&type, is);
        return is;
    }

private:
    std::vector<std::pair<const std::type_info*, bool>> m_Known;
};
}  // namespace

tbVLAN::tbVLAN()
{
    SetXmlName(wxT("VLAN"));
    SetOwner(g_PropertyGrid);
    SetUndoController(g_UndoController);

    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Vlan.Init(this, wxT("VLAN"), wxPG_LABEL_STRING, pqPROPERTY_UNIQUE | pqPROPERTY_KEY, 1);
    m_Vlan.SetRange(kMinId, kMaxId);
    m_Vlan.SetPool(g_Pool);
    AddProperty(&m_Vlan);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    m_Name.SetMaxLength(kNameLength);
    m_Name.SetValue(_("New VLAN"));
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("VLAN"));
    AddProperty(&m_Description);
    m_Colour.Init(this, wxT("Color"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxColour(178, 25, 42, 255));
    AddProperty(&m_Colour);

    m_Members = new pqPool(2147483647);
}

tbVLAN::~tbVLAN()
{
    // Every member switch still exists: a port leaves the list when its link
    // goes, and ports go with their switch. Only the ports linked here are
    // unlinked; they keep their numbers.
    std::vector<pqObjectWithProperties*> switches;
    for (pqObjectWithProperties* o : m_Members->GetList())
        if (std::find(switches.begin(), switches.end(), o) == switches.end())
            switches.push_back(o);
    for (pqObjectWithProperties* s : switches)
        tbSwitchGBPortProperty::ForgetVlanOnSwitch(s, this);
    delete m_Members;
    m_Members = nullptr;
}

void tbVLAN::AddMember(pqObjectWithProperties* owner, bool notify)
{
    if (!owner)
        return;
    m_Members->Add(owner, true, true);
    if (notify)
        NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void tbVLAN::RemoveMember(pqObjectWithProperties* owner, bool notify)
{
    if (!owner || !m_Members)
        return;
    m_Members->Remove(owner, true, true, false);
    if (notify)
        NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void tbVLAN::UpdateSwitchPorts(pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!pool)
        return;
    const int id = GetVlanId();
    m_FollowedId = id;
    GigabitSwitchTest isGigabitSwitch;
    for (pqObjectWithProperties* o : pool->GetList())
    {
        if (!isGigabitSwitch(o))
            continue;
        tbSwitchGBPortProperty::ForEachPort(o, [&](tbSwitchGBPortProperty& port) {
            if (!port.m_NoVlan && port.m_Vlan == id)
                port.SetVlan(this);
        });
    }
}

void tbVLAN::NotifyListeners(wxEventType type, void* clientData, int integer, const wxString& text)
{
    if (type == pqEVT_OBJECT_CHANGED)
        PortsFollowNumber();
    pqObjectWithProperties::NotifyListeners(type, clientData, integer, text);
}

void tbVLAN::PostToListeners(wxEventType type, void* clientData, int integer, const wxString& text)
{
    if (type == pqEVT_OBJECT_CHANGED)
        PortsFollowNumber();
    pqObjectWithProperties::PostToListeners(type, clientData, integer, text);
}

void tbVLAN::LoadFromXml(wxXmlNode* element)
{
    pqObjectWithProperties::LoadFromXml(element);
    m_FollowedId = GetVlanId();
}

void tbVLAN::PortsFollowNumber()
{
    const int id = GetVlanId();
    // Linking below tells this VLAN of its new members again; a change of
    // anything but the number costs nothing.
    if (m_Following || !m_Members || id == m_FollowedId || !wxThread::IsMain())
        return;
    m_Following = true;
    std::vector<pqObjectWithProperties*> changed;
    for (pqObjectWithProperties* s : m_Members->GetList())
    {
        if (std::find(changed.begin(), changed.end(), s) != changed.end())
            continue;
        bool moved = false;
        tbSwitchGBPortProperty::ForEachPort(s, [&](tbSwitchGBPortProperty& port) {
            if (port.GetLinkedVlan() == this && port.m_Vlan != id)
            {
                port.m_Vlan = id;
                moved = true;
            }
        });
        if (moved)
            changed.push_back(s);
    }
    // Before any link or follow the number is not known to have changed.
    const bool renumbered = !changed.empty() || m_FollowedId != 0;
    m_FollowedId = id;
    if (renumbered)
    {
        // Ports that carried the new number already belong here now, as
        // they will when the show is read again.
        UpdateSwitchPorts(m_Vlan.GetPool());
        for (pqObjectWithProperties* s : changed)
            s->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
    }
    m_Following = false;
}

void tbVLAN::GetCellInfo(const wxString& name, wxListItem& cell)
{
    // Text only: no icon, no colours.
    pqObjectWithProperties::GetCellInfo(name, cell);
}

void tbVLAN::LoadAll(wxXmlNode* section, pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!section || !pool)
        return;
    pqObjectWithPropertiesPool read;
    // The ids of the pool are gathered once for all the VLANs of the file.
    pqIntegerRules::TakenValues<std::uint32_t> taken(pool, wxT("GenericVLAN"));
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("VLAN"))
            continue;
        tbVLAN* vlan = new tbVLAN();
        // The id moves on to a free one among the VLANs of this pool.
        vlan->m_Vlan.SetPool(pool);
        vlan->LoadFromXml(child);
        // The kind text picks the VLAN's section when the show is saved again.
        vlan->m_Description.SetValue(wxT("VLAN"));
        // A VLAN without a "Generic" element kept the id it was made with:
        // it, too, moves on to one that no other VLAN has.
        vlan->m_Vlan.SetValue(vlan->m_Vlan.GetValue());
        if (!pool->Add(vlan, false))
        {
            delete vlan;
            continue;
        }
        taken.Add(vlan->m_Vlan.GetValue());
        read.Append(vlan);
    }
    GigabitSwitchTest isGigabitSwitch;
    for (pqObjectWithProperties* o : pool->GetList())
        if (isGigabitSwitch(o))
            tbSwitchGBPortProperty::AssignVlanOnSwitch(o, &read);
}
