#include "common/ToolBar/ToolObject.h"

#include <wx/defs.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbToolObject, pqObjectWithProperties);

tbToolObject::tbToolObject()
{
    SetXmlName(wxT("Tool"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Tool"));
    AddProperty(&m_Description);
}

tbToolWizard::tbToolWizard(wxWindow*, tbToolObject* tool) : m_Tool(tool), m_ReturnCode(wxID_CANCEL) {}

bool tbToolWizard::Run()
{
    return false;
}

tbToolObject* tbToolWizard::BuildTool()
{
    return m_Tool ? m_Tool : new tbToolObject();
}
