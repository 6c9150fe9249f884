#include "common/TembraObjects/Universe.h"

#include "common/StandIns/pqPool.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbUniverse, pqCanvasObjectWithProperties);

tbUniverse::tbUniverse()
{
    AddProperty(wxT("GenericName"), wxString());
    AddProperty(wxT("GenericDescription"), wxT("Universe"));
    AddProperty(wxT("GenericID"), wxT("0"));
    AddProperty(wxT("GenericUniverse Type"), wxT("1"));
}

void tbUniverse::SetUniverse(int type, int number)
{
    FindProperty(wxT("GenericID"))->SetValueFromString(wxString::Format(wxT("%d"), number));
    FindProperty(wxT("GenericUniverse Type"))->SetValueFromString(wxString::Format(wxT("%d"), type));
    FindProperty(wxT("GenericName"))->SetValueFromString(MakeDefaultName(type, number));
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
