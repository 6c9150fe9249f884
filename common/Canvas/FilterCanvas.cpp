/*
 * Shows on a plan canvas the pool's objects that pass the filter entry, and keeps that set in step
 * with the pool. The panel registers with the pool on construction and unregisters in the
 * destructor or in DetachObjects; pool changes arrive in OnPoolEvent. A single addition or change
 * is placed one object at a time through FollowObject, while a bulk change between begin and end
 * markers waits for one full Rebuild at its end. Removals and clears reach the canvas at once.
 * Each object kind's key properties are offered once to the filter entry as columns.
 */
#include "common/Canvas/FilterCanvas.h"

#include "Library/Dialogs/FilterComboCtrl.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/Canvas.h"
#include "common/TabPanel/TabInfo.h"

#include <wx/sizer.h>

#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(tbFilterCanvas, wxPanel);

wxBEGIN_EVENT_TABLE(tbFilterCanvas, wxPanel)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_APPLIED, tbFilterCanvas::OnFilterApplied)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_TEXT_CHANGED, tbFilterCanvas::OnAddTabRequest)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, tbFilterCanvas::OnPoolEvent)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_SELECTED, tbFilterCanvas::OnObjectSelected)
wxEND_EVENT_TABLE()

tbFilterCanvas::tbFilterCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // With no pool, the filter entry gets no list to search.
    m_FilterCombo = new pqFilterComboCtrl(this, ID_FILTER, pool ? &pool->GetList() : nullptr, filter, true, true);
    sizer->Add(m_FilterCombo, 0, wxEXPAND | wxALL, 2);
    m_Canvas = new tbCanvas(this, ID_CANVAS, name);
    sizer->Add(m_Canvas, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer, true);
    sizer->SetSizeHints(this);
    m_ObjectPool = pool;
    SetName(name);
    m_Updating = false;
    SetDarkBackground(this);
    SetGreyForeground(this);
    SetDarkBackground(m_Canvas);
    SetGreyForeground(m_Canvas);
    if (m_ObjectPool)
        m_ObjectPool->AddReference(this);
    // Rebuild needs both children, so it runs only after they are built; the columns then come
    // from a walk of the whole pool.
    Rebuild();
    AddFilterColumns();
}

tbFilterCanvas::~tbFilterCanvas()
{
    // RemoveReference answers false when the panel is not registered; after DetachObjects the
    // pointer is null and nothing is printed.
    if (m_ObjectPool && !m_ObjectPool->RemoveReference(this))
        DebugPrint(wxT("Remove Ref m_ObjectPool failed\n"));
    m_ObjectPool = nullptr;
    // The canvas is a child window and still exists here; it is made to let go of its objects
    // before the panel goes.
    if (m_Canvas)
        m_Canvas->SetObjects(nullptr);
}

void tbFilterCanvas::Rebuild()
{
    // A call made before the constructor has built both children does nothing.
    if (!m_Canvas || !m_FilterCombo)
        return;
    // The count goes up on every call past the guard, also when a missing pool leaves the canvas
    // empty.
    ++m_Rebuilds;
    if (!m_ObjectPool)
    {
        m_Canvas->SetObjects(nullptr);
        return;
    }
    // The combo fills a fresh local list with the matching objects, and the canvas is handed that
    // list.
    pqObjectWithPropertiesPool matching;
    m_FilterCombo->FillFiltered(matching);
    m_Canvas->SetObjects(&matching);
}

void tbFilterCanvas::AddKindColumns(pqObjectWithProperties* object)
{
    if (!object || !m_FilterCombo)
        return;
    const wxString& kind = object->GetXmlName();
    // With kinds A, A, B, A: the first A is indexed and its columns are added, and the second is
    // caught by m_LastKind. B is indexed and added. The last A fails the insert and only becomes
    // m_LastKind, so each kind's columns are offered once. An empty kind always goes through the
    // index.
    if (kind == m_LastKind && !kind.empty())
        return;
    const bool seen = !m_SeenIndex.insert(kind.ToStdWstring()).second;
    m_LastKind = kind;
    if (seen)
        return;
    m_SeenKinds.Add(kind);
    pqPropertyList columns;
    object->GetKeyProperties(columns);
    for (auto node = columns.GetFirst(); node; node = node->GetNext())
        m_FilterCombo->AddFilterChoice(node->GetData()->GetLabel(), node->GetData()->GetName());
}

void tbFilterCanvas::AddFilterColumns()
{
    if (!m_ObjectPool)
        return;
    for (auto node = m_ObjectPool->GetList().GetFirst(); node; node = node->GetNext())
        AddKindColumns(node->GetData());
}

void tbFilterCanvas::FollowObject(pqObjectWithProperties* object)
{
    if (!object || !m_Canvas || !m_FilterCombo)
        return;
    // An empty filter passes everything: no need to build one to ask it.
    const bool wanted = m_ObjectPool && m_ObjectPool->Contains(object) &&
                        (m_FilterCombo->GetFilterText().empty() || m_FilterCombo->Matches(object));
    if (wanted)
        m_Canvas->AddShownObject(object);
    else
        m_Canvas->RemoveShownObject(object);
}

void tbFilterCanvas::OnPoolEvent(wxCommandEvent& event)
{
    if (!m_ObjectPool)
        return;
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    // Begin, end, removal and clear are handled even during a bulk change; every other code is
    // ignored until the bulk change ends.
    switch (event.GetInt())
    {
    case pqPOOL_BEGIN_UPDATE:
        m_Updating = true;
        return;
    case pqPOOL_END_UPDATE:
        m_Updating = false;
        AddFilterColumns();
        Rebuild();
        return;
    case pqPOOL_OBJECT_REMOVED:
        // Even during a bulk change: the object may be deleted next, and the
        // canvas must neither draw it nor be told of its end.
        if (m_Canvas)
            m_Canvas->RemoveShownObject(object);
        return;
    case pqPOOL_CLEARED:
        if (m_Canvas)
            m_Canvas->SetObjects(nullptr);
        // During a bulk change the rebuild is left to the end marker, which rebuilds anyway.
        if (!m_Updating)
            Rebuild();
        return;
    default:
        break;
    }
    if (m_Updating)
        return;
    switch (event.GetInt())
    {
    case pqPOOL_OBJECT_ADDED:
    case pqPOOL_OBJECT_CHANGED:
        // A single change: that object alone is tested and placed.
        AddKindColumns(object);
        FollowObject(object);
        break;
    // Any other code rescans the columns and refills the whole content.
    default:
        AddFilterColumns();
        Rebuild();
        break;
    }
}

void tbFilterCanvas::OnFilterApplied(wxCommandEvent&)
{
    Rebuild();
}

void tbFilterCanvas::SetFilter(const wxString& filter)
{
    if (!m_FilterCombo)
        return;
    m_FilterCombo->SetBaseFilter(filter);
    // The new base filter shows at once: the content is rebuilt and the canvas repainted without
    // erasing its background.
    Rebuild();
    if (m_Canvas)
        m_Canvas->Refresh(false);
}

wxString tbFilterCanvas::GetFilter() const
{
    return m_FilterCombo ? m_FilterCombo->GetBaseFilter() : wxString();
}

void tbFilterCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    // The runtime class name, tbFilterCanvas through the dynamic class macro, tells which kind of
    // panel the description is for.
    description->Type = GetClassInfo()->GetClassName();
    description->Name = GetName();
    description->Filter = GetFilter();
    if (m_FilterCombo)
        description->History = m_FilterCombo->GetHistory();
    // The canvas adds its own part last.
    if (m_Canvas)
        m_Canvas->StoreTabInfo(description);
}

void tbFilterCanvas::RestoreTabInfo(const tbTabInfo& description)
{
    if (m_Canvas)
        m_Canvas->RestoreTabInfo(description);
}

void tbFilterCanvas::OnAddTabRequest(wxCommandEvent& event)
{
    auto description = std::make_unique<tbTabInfo>();
    StoreTabInfo(description.get());
    // The description travels to the parent's handler as the event's client data.
    event.SetClientData(description.get());
    wxWindow* parent = GetParent();
    // The tab panel takes the description; one not taken is freed here.
    if (parent && parent->GetEventHandler()->ProcessEvent(event))
        description.release();
    // The event is left holding no pointer to a description that is now freed or owned elsewhere.
    event.SetClientData(nullptr);
}

void tbFilterCanvas::OnObjectSelected(wxCommandEvent&)
{
    DebugPrint(wxT("Object selected\n"));
}

void tbFilterCanvas::BeginPoolClear(pqPool*)
{
    // Emptying the canvas first leaves it with no pointer to an object the clear is about to
    // delete.
    if (m_Canvas)
        m_Canvas->SetObjects(nullptr);
}

void tbFilterCanvas::EndPoolClear(pqPool*, bool)
{
}

void tbFilterCanvas::DetachObjects()
{
    // Normally the pool has dropped its listeners already; a pool that has
    // not must not call a view that may be destroyed before it.
    if (m_ObjectPool)
        m_ObjectPool->RemoveReference(this);
    // With the pointer null, OnPoolEvent ignores every event, Rebuild leaves the canvas empty and
    // the destructor does not unregister again.
    m_ObjectPool = nullptr;
    if (m_Canvas)
        m_Canvas->SetObjects(nullptr);
}
