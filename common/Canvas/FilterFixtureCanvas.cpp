#include "common/Canvas/FilterFixtureCanvas.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/TabPanel/TabInfo.h"

#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbFilterFixtureCanvas, wxPanel);

namespace
{
const wxChar* const kFixtureCondition = wxT("GenericDescription==Fixture");
const int kRebuildTimer = 6001;
}  // namespace

tbFilterFixtureCanvas::tbFilterFixtureCanvas() = default;

tbFilterFixtureCanvas::tbFilterFixtureCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name,
                                             const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), m_Pool(pool)
{
    SetDarkBackground(this);
    SetGreyForeground(this);
    m_Filter = filter;
    if (m_Filter.Find(kFixtureCondition) == wxNOT_FOUND)
        m_Filter = m_Filter.empty() ? wxString(kFixtureCondition) : wxString(kFixtureCondition) + wxT(",") + m_Filter;
    m_Canvas = new tbFixtureCanvas(this, 6000, name, &m_List);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Canvas, 1, wxEXPAND);
    SetSizer(sizer);
    m_RebuildTimer.SetOwner(this, kRebuildTimer);
    Bind(wxEVT_TIMER, &tbFilterFixtureCanvas::OnRebuildTimer, this, kRebuildTimer);
    Bind(pqEVT_POOL_CHANGED, &tbFilterFixtureCanvas::OnPoolChanged, this);
    if (m_Pool)
        m_Pool->AddReference(this);
    Rebuild();
}

tbFilterFixtureCanvas::~tbFilterFixtureCanvas()
{
    m_RebuildTimer.Stop();
    if (m_Pool)
        m_Pool->RemoveReference(this);
    // The view goes with this panel; it must not paint the emptied list.
    if (m_Canvas)
        m_Canvas->SetList(nullptr);
    m_List.Clear();
}

void tbFilterFixtureCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    description->Type = GetClassInfo()->GetClassName();
    description->Name = GetName();
    description->Filter = m_Filter;
    if (m_Canvas)
        m_Canvas->StoreTabInfo(description);
}

void tbFilterFixtureCanvas::SetFilter(const wxString& filter)
{
    m_Filter = filter;
    if (m_Filter.Find(kFixtureCondition) == wxNOT_FOUND)
        m_Filter = m_Filter.empty() ? wxString(kFixtureCondition) : wxString(kFixtureCondition) + wxT(",") + m_Filter;
    m_RebuildTimer.StartOnce(500);
    if (m_Canvas)
        m_Canvas->UpdateVirtualSize();
}

void tbFilterFixtureCanvas::DetachObjects()
{
    if (m_Pool)
        m_Pool->RemoveReference(this);
    m_Pool = nullptr;
    m_RebuildTimer.Stop();
    m_List.Clear();
}

void tbFilterFixtureCanvas::Rebuild()
{
    m_List.Clear();
    if (m_Pool)
        m_Pool->GetFiltered(&m_List, m_Filter);
    if (m_Canvas)
        m_Canvas->UpdateVirtualSize();
}

void tbFilterFixtureCanvas::OnPoolChanged(wxCommandEvent& event)
{
    // An object that leaves the pool leaves the list at once: the view paints
    // every 50 ms and must never reach an object that is gone.
    if (event.GetInt() == pqPOOL_OBJECT_REMOVED)
        m_List.DeleteObject(static_cast<pqObjectWithProperties*>(event.GetClientData()));
    else if (event.GetInt() == pqPOOL_CLEARED)
        m_List.Clear();
    m_RebuildTimer.StartOnce(500);
    if (m_Canvas)
        m_Canvas->UpdateVirtualSize();
}

void tbFilterFixtureCanvas::BeginPoolClear(pqPool*)
{
    m_List.Clear();
}

void tbFilterFixtureCanvas::EndPoolClear(pqPool*, bool)
{
    m_RebuildTimer.StartOnce(500);
    if (m_Canvas)
        m_Canvas->UpdateVirtualSize();
}

void tbFilterFixtureCanvas::OnRebuildTimer(wxTimerEvent&)
{
    Rebuild();
}
