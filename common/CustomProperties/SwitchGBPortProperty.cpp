#include "common/CustomProperties/SwitchGBPortProperty.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbSwitchGBPortProperty, tbBasePortProperty);

tbSwitchGBPortProperty::tbSwitchGBPortProperty() : tbBasePortProperty(nullptr, 0, (uint32_t)-1)
{
    InitFields(wxString(), 0, 8);
    Init(nullptr, wxString(), wxPG_LABEL_STRING, 0);
}

tbSwitchGBPortProperty::~tbSwitchGBPortProperty() = default;

tbSwitchGBPortProperty* tbSwitchGBPortProperty::Create(pqObjectWithProperties* owner, const wxString& name,
                                                       uint32_t optionMask, wxUint32 flags, int32_t portCount)
{
    InitFields(name, optionMask, portCount);
    Init(owner, name, wxPG_LABEL_STRING, flags);
    return this;
}

void tbSwitchGBPortProperty::InitFields(const wxString& name, uint32_t optionMask, int32_t portCount)
{
    m_PortName = name;
    m_Alias.clear();
    m_Mode = 0;
    m_LoopPartner = -1;
    m_Vlan = 1;
    m_PortType = 0;
    // The number after the last blank, counted from 0; a name that is no
    // number gives -1, an empty one 0.
    long number = 0;
    if (!name.empty() && !name.AfterLast(wxT(' ')).ToLong(&number))
        number = 0;
    m_PortIndex = name.empty() ? 0 : (int32_t)number - 1;
    m_OptionMask = optionMask;
    m_FibrePort = (optionMask & tbGBPORT_FIBRE) != 0;
    m_FilterAllowed = (optionMask & tbGBPORT_FILTER) != 0;
    m_NoVlan = (optionMask & tbGBPORT_NO_VLAN) != 0;
    m_PortCount = portCount;
}

wxString tbSwitchGBPortProperty::GetValueAsString() const
{
    switch (m_Mode)
    {
    case -1: return _("Disabled");
    case 1: return _("Trunk/Loop Partner: None");
    case 2: return _("Filter");
    case 3: return _("Monitor");
    default: return _("Normal");
    }
}

wxPGProperty* tbSwitchGBPortProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxPGProperty* row = new wxStringProperty(GetLabel(), GetName(), GetValueAsString());
    row->Enable(false);
    if (grid)
        grid->Append(row);
    return row;
}
