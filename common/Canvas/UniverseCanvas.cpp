#include "common/Canvas/UniverseCanvas.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/ObjectWithReference.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TembraObjects/Universe.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbUniverseCanvas, wxPanel);

tbUniverseCanvas::tbUniverseCanvas(wxWindow* parent, wxWindowID id, const wxString& caption, tbUniverse* universe)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption), m_Universe(universe)
{
    SetDarkBackground(this);
    Bind(pqEVT_OBJECT_DELETED, &tbUniverseCanvas::OnUniverseDeleted, this);
    if (m_Universe)
        m_Universe->AddReference(this);
}

tbUniverseCanvas::~tbUniverseCanvas()
{
    if (m_Universe)
        m_Universe->RemoveReference(this);
}

void tbUniverseCanvas::OnUniverseDeleted(wxCommandEvent& event)
{
    if (event.GetEventObject() == nullptr || event.GetEventObject() == m_Universe)
        m_Universe = nullptr;
}

void tbUniverseCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    description->Type = GetClassInfo()->GetClassName();
    description->Name = GetName();
    if (m_Universe)
    {
        description->UniverseID = (uint32_t)m_Universe->GetId();
        description->UniverseType = m_Universe->GetType();
    }
    description->Zoom = m_Zoom;
    description->Options = m_Options;
}

void tbUniverseCanvas::RestoreTabInfo(const tbTabInfo& description)
{
    m_Options = description.Options;
    m_Zoom = description.Zoom;
}
