// The gigabit port's link to a VLAN object and the colour it draws with.
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "common/NetworkItems/VLAN.h"

namespace
{
// The VLAN id of a VLAN object ("VLAN" row); -1 when it has none.
long VlanId(tbVLAN* vlan)
{
    pqProperty* id = vlan ? vlan->FindProperty(wxT("VLAN")) : nullptr;
    long value = -1;
    if (!id || !id->GetValueAsString().ToLong(&value))
        return -1;
    return value;
}
}  // namespace

void tbSwitchGBPortProperty::LinkVlan(pqObjectWithPropertiesPool* vlans)
{
    m_LinkedVlan = nullptr;
    pqObjectWithPropertiesPool* list = vlans;
    if (!list && g_Pool)
        list = &g_Pool->GetList();
    if (!list)
        return;
    for (pqObjectWithPropertiesPool::compatibility_iterator n = list->GetFirst(); n; n = n->GetNext())
    {
        tbVLAN* vlan = dynamic_cast<tbVLAN*>(n->GetData());
        if (vlan && VlanId(vlan) == m_Vlan)
        {
            m_LinkedVlan = vlan;
            return;
        }
    }
}

wxColour tbSwitchGBPortProperty::GetVlanColour(const wxColour& defaultColour) const
{
    if (!m_LinkedVlan)
        return defaultColour;
    const pqColorProperty* colour = dynamic_cast<const pqColorProperty*>(m_LinkedVlan->FindProperty(wxT("Color")));
    return colour ? colour->GetColour() : defaultColour;
}
