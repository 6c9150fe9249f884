/*
 * Shows in a fixture parameter view the show's fixtures (objects whose GenericDescription is
 * Fixture) that pass the filter entry. The fixtures are copied into a sorted pool of their own,
 * which the filter entry searches with the user's filter plus the fixture condition. FillShown
 * then fills the shown list the view paints, along with an index from each fixture to its nodes in
 * that list. Most pool changes only start a one-shot timer whose tick runs Rebuild, so a burst of
 * changes costs one refill; removals leave the shown list and the sorted pool at once.
 * DetachObjects stops all of this for good.
 */
#include "common/Canvas/FilterFixtureCanvas.h"

#include "Library/Dialogs/FilterComboCtrl.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/SortedPool.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/TabPanel/TabInfo.h"

#include <wx/sizer.h>

#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(tbFilterFixtureCanvas, wxPanel);

wxBEGIN_EVENT_TABLE(tbFilterFixtureCanvas, wxPanel)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_APPLIED, tbFilterFixtureCanvas::OnFilterApplied)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_TEXT_CHANGED, tbFilterFixtureCanvas::OnAddTabRequest)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, tbFilterFixtureCanvas::OnPoolEvent)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_SELECTED, tbFilterFixtureCanvas::OnObjectSelected)
    EVT_TIMER(tbFilterFixtureCanvas::ID_REFRESH_TIMER, tbFilterFixtureCanvas::OnTimer)
wxEND_EVENT_TABLE()

namespace
{
// The condition the filter entry's text must hold; IsFixture checks the same value directly on an
// object.
const wxChar* const kFixtureCondition = wxT("GenericDescription==Fixture");

bool IsFixture(pqObjectWithProperties* object)
{
    return object && object->GetValueText(wxT("GenericDescription")) == wxT("Fixture");
}
}  // namespace

tbFilterFixtureCanvas::tbFilterFixtureCanvas() = default;

tbFilterFixtureCanvas::tbFilterFixtureCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name,
                                             const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"))
{
    m_Updating = false;
    m_RefreshTimer.SetOwner(this, ID_REFRESH_TIMER);
    m_ObjectPool = pool;
    m_FixturePool = new pqSortedPool(2147483647);
    // The sort keys are added in this order: description, manufacturer, type, mode, name.
    for (const wxChar* key : {wxT("GenericDescription"), wxT("GenericManufacturer"), wxT("GenericType"), wxT("GenericMode"),
                              wxT("GenericName")})
        m_FixturePool->AddSortKey(key);
    // The sorted pool is filled before the filter entry is built, since the entry is handed that
    // pool's list to search.
    RebuildFixturePool();
    const wxString combined = WithFixtureCondition(filter);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_FilterCombo = new pqFilterComboCtrl(this, ID_FILTER, &m_FixturePool->GetList(), combined, true, true);
    sizer->Add(m_FilterCombo, 0, wxEXPAND | wxALL, 2);
    // The view paints m_FixtureList through the pointer it gets here, so each refill by FillShown
    // shows without handing the view anything.
    m_Canvas = new tbFixtureCanvas(this, ID_CANVAS, name, &m_FixtureList);
    sizer->Add(m_Canvas, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer, true);
    sizer->SetSizeHints(this);
    SetName(name);
    FillShown();
    SetDarkBackground(this);
    SetGreyForeground(this);
    SetDarkBackground(m_Canvas);
    SetGreyForeground(m_Canvas);
    if (m_ObjectPool)
        m_ObjectPool->AddReference(this);
    AddFilterColumns();
}

tbFilterFixtureCanvas::~tbFilterFixtureCanvas()
{
    // The timer stops first, so no tick can run Rebuild while the panel is taken apart.
    m_RefreshTimer.Stop();
    // The view goes with this panel; it must not paint the emptied list.
    if (m_Canvas)
        m_Canvas->SetList(nullptr);
    ClearShown();
    // The filter entry lets go of the sorted pool's list before that pool is deleted.
    if (m_FilterCombo)
        m_FilterCombo->SetObjects(nullptr);
    if (m_FixturePool)
        m_FixturePool->Clear(false, false, false);
    delete m_FixturePool;
    m_FixturePool = nullptr;
    if (m_ObjectPool && !m_ObjectPool->RemoveReference(this))
        DebugPrint(wxT("Remove Ref m_ObjectPool failed\n"));
}

wxString tbFilterFixtureCanvas::WithFixtureCondition(const wxString& filter)
{
    // The condition is searched for anywhere in the text. For example, "Name==A" becomes
    // "Name==A,GenericDescription==Fixture".
    if (filter.Find(kFixtureCondition) != wxNOT_FOUND)
        return filter;
    wxString text = filter;
    if (!text.empty())
        text += wxT(",");
    return text + kFixtureCondition;
}

void tbFilterFixtureCanvas::RebuildFixturePool()
{
    if (!m_FixturePool)
        return;
    // The count goes up on every call once the sorted pool exists, also when a missing show leaves
    // the pool empty.
    ++m_PoolRebuilds;
    m_FixturePool->Clear(false, false, false);
    if (!m_ObjectPool)
        return;
    // The last argument of Add is false for the first fixture added and true for each one after
    // it.
    bool continuing = false;
    for (auto node = m_ObjectPool->GetList().GetFirst(); node; node = node->GetNext())
        if (IsFixture(node->GetData()))
        {
            m_FixturePool->Add(node->GetData(), false, continuing);
            continuing = true;
        }
}

void tbFilterFixtureCanvas::AddKindColumns(pqObjectWithProperties* object)
{
    if (!object || !m_FilterCombo)
        return;
    const wxString& kind = object->GetXmlName();
    if (kind == m_LastKind && !kind.empty())
        return;
    // A failed insert means this kind's columns were offered already; the kind is still remembered
    // as the last one, so a run of it skips the index.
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

void tbFilterFixtureCanvas::AddFilterColumns()
{
    if (!m_ObjectPool)
        return;
    // Every object of the show is walked here, not just the fixtures.
    for (auto node = m_ObjectPool->GetList().GetFirst(); node; node = node->GetNext())
        AddKindColumns(node->GetData());
}

void tbFilterFixtureCanvas::StartRefresh()
{
    if (m_Detached)
        return;
    // A start while one is pending keeps its deadline: bursts coalesce.
    if (!m_RefreshTimer.IsRunning())
        m_RefreshTimer.StartOnce(RefreshDelayMs);
}

void tbFilterFixtureCanvas::OnPoolEvent(wxCommandEvent& event)
{
    // After DetachObjects every pool event is dropped.
    if (m_Detached)
        return;
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    const int code = event.GetInt();
    switch (code)
    {
    case pqPOOL_CLEARED:
        // The shown list and the sorted pool are emptied at once; any refill comes later from the
        // timer.
        ClearShown();
        if (m_FixturePool)
            m_FixturePool->Clear(false, false, false);
        break;
    case pqPOOL_BEGIN_UPDATE:
        m_Updating = true;
        break;
    case pqPOOL_END_UPDATE:
        m_Updating = false;
        break;
    case pqPOOL_OBJECT_REMOVED:
        // At once, also during a bulk change: the view paints every 50 ms
        // from the shown list and must never reach a deleted fixture.
        if (object)
        {
            // A fixture can have several nodes in the shown list. Each one is erased through the
            // index, and then the fixture's index entries and its place in the sorted pool go too.
            const auto shown = m_Shown.equal_range(object);
            for (auto it = shown.first; it != shown.second; ++it)
                m_FixtureList.Erase(it->second);
            m_Shown.erase(shown.first, shown.second);
            if (m_FixturePool)
                m_FixturePool->RemoveObject(object);
        }
        break;
    default:
        break;
    }
    // During a bulk change no refresh is scheduled; the end marker rebuilds the sorted pool and
    // then schedules one.
    if (m_Updating)
        return;
    if (code == pqPOOL_OBJECT_ADDED && IsFixture(object) && m_FixturePool)
    {
        AddKindColumns(object);
        m_FixturePool->Add(object, false);
    }
    if (code == pqPOOL_END_UPDATE)
    {
        RebuildFixturePool();
        AddFilterColumns();
    }
    // Every event that gets this far schedules a refresh, whatever its code. For example,
    // additions at 0 ms and 200 ms both fall under the timer started at 0 ms, whose tick at 500 ms
    // runs a single Rebuild.
    StartRefresh();
}

void tbFilterFixtureCanvas::ClearShown()
{
    // The list and the index are always emptied together, so the index never holds a node of a
    // cleared list.
    m_FixtureList.Clear();
    m_Shown.clear();
}

void tbFilterFixtureCanvas::FillShown()
{
    ClearShown();
    if (!m_FilterCombo)
        return;
    // The filter entry fills the shown list with the matching entries of the sorted pool's list,
    // and each node is then indexed under its fixture.
    m_FilterCombo->FillFiltered(m_FixtureList);
    m_Shown.reserve(m_FixtureList.GetCount());
    for (auto node = m_FixtureList.GetFirst(); node; node = node->GetNext())
        m_Shown.emplace(node->GetData(), node);
}

void tbFilterFixtureCanvas::Rebuild()
{
    ClearShown();
    // A detached panel or an empty or missing show leaves the shown list empty without asking the
    // filter entry.
    if (m_Detached || !m_FilterCombo || !m_ObjectPool || m_ObjectPool->GetCount() == 0)
        return;
    FillShown();
}

void tbFilterFixtureCanvas::OnTimer(wxTimerEvent&)
{
    Rebuild();
}

void tbFilterFixtureCanvas::OnFilterApplied(wxCommandEvent&)
{
    if (m_Detached)
        return;
    StartRefresh();
    // The virtual size is computed from the present shown list; the refilled list shows only after
    // the timer's tick.
    if (m_Canvas)
        m_Canvas->UpdateVirtualSize();
}

void tbFilterFixtureCanvas::SetFilter(const wxString& filter)
{
    if (m_Detached || !m_FilterCombo)
        return;
    // The sorted pool is rebuilt at once, but the shown list waits for the timer; the repaint
    // shows the present list.
    m_FilterCombo->SetBaseFilter(WithFixtureCondition(filter));
    RebuildFixturePool();
    StartRefresh();
    if (m_Canvas)
        m_Canvas->Refresh(false);
}

wxString tbFilterFixtureCanvas::GetFilter() const
{
    return m_FilterCombo ? m_FilterCombo->GetBaseFilter() : wxString();
}

void tbFilterFixtureCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    description->Type = GetClassInfo()->GetClassName();
    description->Name = GetName();
    // The stored filter is the base filter, fixture condition included.
    description->Filter = GetFilter();
    if (m_FilterCombo)
        description->History = m_FilterCombo->GetHistory();
    if (m_Canvas)
        m_Canvas->StoreTabInfo(description);
}

void tbFilterFixtureCanvas::OnAddTabRequest(wxCommandEvent& event)
{
    auto description = std::make_unique<tbTabInfo>();
    StoreTabInfo(description.get());
    event.SetClientData(description.get());
    wxWindow* parent = GetParent();
    // The description goes to the parent's handler as client data; if the parent does not take it,
    // it is freed when this method returns.
    if (parent && parent->GetEventHandler()->ProcessEvent(event))
        description.release();
    // The event keeps no pointer to a description that is now freed or owned elsewhere.
    event.SetClientData(nullptr);
}

void tbFilterFixtureCanvas::OnObjectSelected(wxCommandEvent&)
{
}

void tbFilterFixtureCanvas::DetachObjects()
{
    // Nothing follows the show from here on: no list, no sorted pool, no
    // refresh; the filter entry keeps no list to search.
    m_Detached = true;
    // The timer stops before the lists are emptied, so no pending tick refills them.
    m_RefreshTimer.Stop();
    ClearShown();
    if (m_FilterCombo)
        m_FilterCombo->SetObjects(nullptr);
    if (m_FixturePool)
        m_FixturePool->Clear(false, false, false);
    delete m_FixturePool;
    m_FixturePool = nullptr;
    if (m_ObjectPool)
        m_ObjectPool->RemoveReference(this);
    m_ObjectPool = nullptr;
}

void tbFilterFixtureCanvas::BeginPoolClear(pqPool*)
{
    // Both lists let go of every fixture before the clear deletes any.
    ClearShown();
    if (m_FixturePool)
        m_FixturePool->Clear(false, false, false);
}

void tbFilterFixtureCanvas::EndPoolClear(pqPool*, bool)
{
    // One refresh of the shown list is scheduled, unless the panel is detached.
    StartRefresh();
}
