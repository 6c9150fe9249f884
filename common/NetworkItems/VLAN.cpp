#include "common/NetworkItems/VLAN.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbVLAN, pqObjectWithProperties);

tbVLAN::tbVLAN()
{
    SetXmlName(wxT("VLAN"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("VLAN"));
    AddProperty(&m_Description);
}
