#include "common/Canvas/FilterCanvas.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/TabPanel/TabInfo.h"

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tbFilterCanvas, wxPanel);

tbFilterCanvas::tbFilterCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), m_Pool(pool), m_Filter(filter)
{
    SetDarkBackground(this);
}

void tbFilterCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    description->Type = GetClassInfo()->GetClassName();
    description->Name = GetName();
    description->Filter = m_Filter;
    description->PositionX = m_PanX;
    description->PositionY = m_PanY;
    description->Zoom = m_Zoom;
    description->GridSize = m_GridSize;
    description->Options = m_Options;
}

void tbFilterCanvas::RestoreTabInfo(const tbTabInfo& description)
{
    m_GridSize = description.GridSize;
    // A stored 0 means 1.0; the view keeps its zoom between 0.08 and 10.
    m_Zoom = description.Zoom == 0 ? 1.0f : std::clamp(description.Zoom, 0.08f, 10.0f);
    m_PanX = description.PositionX;
    m_PanY = description.PositionY;
    m_Options = description.Options & 0x1ff;
    Refresh(false);
}
