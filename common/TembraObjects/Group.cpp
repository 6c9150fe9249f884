#include "common/TembraObjects/Group.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbGroup, pqObjectWithProperties);

tbGroup::tbGroup()
{
    SetXmlName(wxT("Group"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Group"));
    AddProperty(&m_Description);
}
