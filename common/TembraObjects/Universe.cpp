#include "common/TembraObjects/Universe.h"

#include "Library/Object/Pool.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbUniverse, pqCanvasObjectWithProperties);

tbUniverse::tbUniverse()
{
    SetXmlName(wxT("Universe"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("Universe"));
    AddProperty(&m_Description);
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("0"));
    AddProperty(&m_Id);
    m_UniverseType.Init(this, wxT("Universe Type"), wxPG_LABEL_STRING, 0, wxT("1"));
    AddProperty(&m_UniverseType);
}

void tbUniverse::SetUniverse(int type, int number)
{
    m_Id.SetValue(wxString::Format(wxT("%d"), number));
    m_UniverseType.SetValue(wxString::Format(wxT("%d"), type));
    m_Name.SetValue(MakeDefaultName(type, number));
}

tbUniverse* tbUniverse::FindInPool(int number, int type)
{
    if (!g_Pool)
        return nullptr;
    const wxString id = wxString::Format(wxT("%d"), number);
    const wxString t = wxString::Format(wxT("%d"), type);
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (tbUniverse* u = dynamic_cast<tbUniverse*>(o))
            if (u->GetValueText(wxT("GenericID")) == id && u->GetValueText(wxT("GenericUniverse Type")) == t)
                return u;
    return nullptr;
}

wxString tbUniverse::MakeDefaultName(int type, int number)
{
    static const wxChar* kinds[] = {wxT("sACN"), wxT("Art-Net"), wxT("Orbalis")};
    return wxString::Format(wxT("%s Universe %d"), (type >= 0 && type < 3) ? kinds[type] : wxT("?"), number);
}
