#include "common/ToolBar/ToolObject.h"

#include "Library/Object/Pool.h"

#include <wx/defs.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbToolObject, pqObjectWithProperties);

tbToolObject::tbToolObject()
{
    SetXmlName(wxT("Tool"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_UNIQUE, 1);
    m_Id.SetRange(1, 6000);
    AddProperty(&m_Id);
    // Tool numbers are unique among tools only.
    m_Id.SetName(wxT("GenericToolID"));
    m_Id.SetPool(g_Pool);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Tool"));
    AddProperty(&m_Description);
    m_Confirmation.Init(this, wxT("Confirmation"));
    AddProperty(&m_Confirmation);
}

void tbToolObject::Execute(wxWindow*) {}

tbToolWizard::tbToolWizard(wxWindow*, tbToolObject* tool) : m_Tool(tool), m_ReturnCode(wxID_CANCEL) {}

bool tbToolWizard::Run()
{
    return false;
}

tbToolObject* tbToolWizard::BuildTool()
{
    return m_Tool ? m_Tool : new tbToolObject();
}
