/*
 * Shows a settings page in a scrolled pane for the first selected pool object in pool order,
 * picked by the object's class: fixture, universe, RDM device, scene or node, where a selected
 * tbRVTFalcon that is the only one selected has a page of its own. Notices reach the panel through
 * m_Listener, which is registered with the pool and with each object in it. Selection notices only
 * mark a rebuild as pending and wake the main timer, and OnTimer rebuilds once at least 100 ms
 * have passed. Pages are made on first use and kept, hidden while another is shown. The pool's
 * revision and count let most additions be registered without walking the whole pool.
 */
#include "common/Control/ControlPanel.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelRVTNode.h"
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/Control/ControlPanelScene.h"
#include "common/Control/ControlPanelUniverse.h"
#include "common/Control/PaneWheel.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"

#include <wx/sizer.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanel, wxScrolledWindow);

// Routes each event type to its panel handler. It returns true for every event, so even types it
// does not route count as handled.
bool tbControlPanel::Listener::ProcessEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == pqEVT_OBJECT_SELECTED)
        m_Panel->OnObjectSelected(static_cast<wxCommandEvent&>(event));
    else if (type == pqEVT_OBJECT_DESELECTED)
        m_Panel->OnObjectDeselected(static_cast<wxCommandEvent&>(event));
    else if (type == pqEVT_POOL_CHANGED)
        m_Panel->OnPoolEvent(static_cast<wxCommandEvent&>(event));
    else if (type == tbEVT_RDM_REPLY)
        m_Panel->OnRdmReply(static_cast<wxCommandEvent&>(event));
    else if (type == pqEVT_OBJECT_CHANGED)
        m_Panel->OnObjectChanged(static_cast<wxCommandEvent&>(event));
    return true;
}

tbControlPanel::tbControlPanel() = default;

tbControlPanel::tbControlPanel(wxWindow* parent, wxWindowID id)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL,
                       wxT("panel"))
{
    // The listener is registered with the pool only here, so a default-constructed panel never
    // registers.
    if (g_Pool)
        g_Pool->AddReference(&m_Listener);
    SetGreyForeground(this);
    SetDarkBackground(this);
    // The empty page is shown for objects with no page of their own. The sizer always holds
    // exactly one page, which SetCurrentPage sets.
    m_EmptyPage = new wxPanel(this, wxID_ANY);
    m_EmptyPage->Hide();
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_Sizer);
    // A page fills the pane, or scrolls in it where its controls need more.
    SetScrollRate(10, 10);
    m_Wheel = std::make_unique<tbPaneWheel>(this);
}

tbControlPanel::~tbControlPanel()
{
    // A null m_Sizer marks a default-constructed panel, which registered nothing. Otherwise the
    // listener is removed from the pool and from every object it still lists.
    if (!m_Sizer || !g_Pool)
        return;
    g_Pool->RemoveReference(&m_Listener);
    for (pqObjectWithProperties* object : g_Pool->GetList())
        object->RemoveReference(&m_Listener);
}

// ------------------------------------------------------------------ tick

void tbControlPanel::OnTimer(int elapsedMs)
{
    // Only whether 100 ms have passed matters: the sum stops there.
    if (m_ElapsedMs < 100)
        m_ElapsedMs = (int)std::min<long long>((long long)m_ElapsedMs + std::max(elapsedMs, 0), INT_MAX);
    // Ticks add up until 100 ms have passed, so a burst of selection notices gives one rebuild.
    // With 40 ms ticks, a rebuild that is pending runs on the third tick (120 ms) and resets the
    // sum. With no rebuild pending, the sum stays at 100 or more, so the next notice is acted on
    // at the next tick.
    if (m_ElapsedMs >= 100 && m_RebuildPending)
    {
        Rebuild();
        m_ElapsedMs = 0;
        m_RebuildPending = false;
    }
    if (m_FixturePage)
        m_FixturePage->OnTimer(elapsedMs);
}

bool tbControlPanel::NeedsTick() const
{
    // The tick is needed while a rebuild waits, and while the fixture page's test state is 1.
    return m_RebuildPending || (m_FixturePage && m_FixturePage->GetTestState() == 1);
}

void tbControlPanel::Rested(int elapsedMs)
{
    // Time that passed while the timer was idle also counts, so a notice that comes after a rest
    // rebuilds at the first tick.
    if (m_ElapsedMs < 100)
        m_ElapsedMs = (int)std::min<long long>((long long)m_ElapsedMs + std::max(elapsedMs, 0), INT_MAX);
}

// ------------------------------------------------------------------ pages

void tbControlPanel::Rebuild()
{
    // A hidden panel or one without a pool leaves its page as it is. When nothing is selected, the
    // current page is hidden but stays current.
    if (!m_Sizer || !IsShown() || !g_Pool)
        return;
    bool alone = true;
    pqObjectWithProperties* first = FindFirstSelected(alone);
    if (!first)
    {
        if (m_CurrentPage)
            m_CurrentPage->Hide();
        return;
    }
    SetCurrentPage(ShowObject(first, alone));
}

namespace
{
// Mixes the pointer's bits so that nearby addresses spread over the table. mask must be the table
// size minus one, with the size a power of two.
size_t SlotOf(const void* object, size_t mask)
{
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<size_t>(h) & mask;
}
}  // namespace

pqObjectWithProperties* tbControlPanel::FindFirstSelected(bool& alone)
{
    // The selection is known as a set; the pool's order is an array of
    // pointers. Walking the array and asking the set reads no object that is
    // not selected, where a walk asking each object would read them all. The
    // set is a table of pointers kept between rebuilds: small enough to stay
    // in the cache while the walk asks it.
    const std::vector<pqObjectWithProperties*>& selected = pqObjectWithProperties::GetSelectedObjects();
    alone = true;
    if (selected.empty())
        return nullptr;
    // The capacity is a power of two of at least 16 and at least twice the selection: 20 selected
    // objects give 64 slots. At most half the table is filled, so every probe ends at an empty
    // slot. An object selected twice is stored once.
    size_t capacity = 16;
    while (capacity < selected.size() * 2)
        capacity *= 2;
    const size_t mask = capacity - 1;
    m_SelectedTable.assign(capacity, nullptr);
    for (const pqObjectWithProperties* object : selected)
    {
        size_t i = SlotOf(object, mask);
        while (m_SelectedTable[i] && m_SelectedTable[i] != object)
            i = (i + 1) & mask;
        m_SelectedTable[i] = object;
    }
    auto isSelected = [&](const pqObjectWithProperties* object) {
        for (size_t i = SlotOf(object, mask); m_SelectedTable[i]; i = (i + 1) & mask)
            if (m_SelectedTable[i] == object)
                return true;
        return false;
    };
    const wxString falcon = wxT("tbRVTFalcon");
    pqObjectWithProperties* first = nullptr;
    // The first selected object is found in pool order, not in the order of selection. alone
    // becomes false only when the walk goes on far enough to meet a second selected object, which
    // happens only for a tbRVTFalcon; for any other kind it stays true.
    for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
    {
        if (!isSelected(object))
            continue;
        if (first)
        {
            alone = false;
            break;
        }
        first = object;
        // Only the 8-port switch needs to know whether it is the only one.
        if (selected.size() == 1 || first->GetClassInfo()->GetClassName() != falcon)
            break;
    }
    return first;
}

wxWindow* tbControlPanel::ShowObject(pqObjectWithProperties* object, bool alone)
{
    // Four kinds are matched by exact class name, while nodes are matched by IsKindOf, so
    // subclasses of tbRVTNode get a node page too. choose hides the old page only when a different
    // one replaces it.
    const wxString kind = object->GetClassInfo()->GetClassName();
    auto choose = [this](wxWindow* page) {
        if (m_CurrentPage && m_CurrentPage != page)
            m_CurrentPage->Hide();
    };
    if (kind == wxT("tbFixture"))
    {
        choose(m_FixturePage);
        if (!m_FixturePage)
            m_FixturePage = new tbControlPanelFixture(this);
        m_FixturePage->SetFixture(static_cast<tbFixture*>(object));
        return m_FixturePage;
    }
    if (kind == wxT("tbUniverse"))
    {
        choose(m_UniversePage);
        if (!m_UniversePage)
            m_UniversePage = new tbControlPanelUniverse(this, nullptr);
        m_UniversePage->SetUniverse(static_cast<tbUniverse*>(object));
        return m_UniversePage;
    }
    if (kind == wxT("tbRdmDevice"))
    {
        choose(m_RdmPage);
        if (!m_RdmPage)
            m_RdmPage = new tbControlPanelRdmDevice(this, false);
        m_RdmPage->SetRdmDevice(static_cast<tbRdmDevice*>(object));
        return m_RdmPage;
    }
    if (kind == wxT("tbScene"))
    {
        choose(m_ScenePage);
        if (!m_ScenePage)
            m_ScenePage = new tbControlPanelScene(this);
        m_ScenePage->SetScene(static_cast<tbScene*>(object));
        return m_ScenePage;
    }
    if (object->IsKindOf(wxCLASSINFO(tbRVTNode)))
    {
        auto* node = static_cast<tbRVTNode*>(object);
        if (kind == wxT("tbRVTFalcon") && alone)
        {
            choose(m_SwitchPage);
            if (!m_SwitchPage)
                m_SwitchPage = new tbControlPanelRVTFalcon(this);
            m_SwitchPage->SetNode(node);
            return m_SwitchPage;
        }
        choose(m_NodePage);
        if (!m_NodePage)
            m_NodePage = new tbControlPanelRVTNode(this);
        m_NodePage->SetNode(node);
        return m_NodePage;
    }
    if (m_CurrentPage)
        m_CurrentPage->Hide();
    return m_EmptyPage;
}

void tbControlPanel::SetCurrentPage(wxWindow* page)
{
    // The page shown already stays where it is: no new layout.
    if (m_CurrentPage == page && page->IsShown() && m_Sizer->GetItemCount() == 1 &&
        m_Sizer->GetItem((size_t)0)->GetWindow() == page)
        return;
    // Clear(false) takes the old page out of the sizer without destroying it, so it can be reused.
    // The pane scrolls back to the top, and FitInside sets the scroll area to the new page's size.
    m_CurrentPage = page;
    page->Show();
    m_Sizer->Clear(false);
    m_Sizer->Add(page, 1, wxEXPAND, 0);
    SetAutoLayout(true);
    Scroll(0, 0);
    FitInside();
    Layout();
}

// ------------------------------------------------------------------ notices

void tbControlPanel::OnObjectSelected(wxCommandEvent&)
{
    // The selection is read later in Rebuild, so a run of notices rebuilds once.
    m_RebuildPending = true;
    tbWakeMainTimer();
}

void tbControlPanel::OnObjectDeselected(wxCommandEvent&)
{
    m_RebuildPending = true;
    tbWakeMainTimer();
}

// A change to an object does not rebuild the page.
void tbControlPanel::OnObjectChanged(wxCommandEvent&)
{
}

void tbControlPanel::OnRdmReply(wxCommandEvent& event)
{
    // A posted reply may name a device deleted since: the source is only
    // compared with the device a page shows, which is alive.
    const wxObject* source = event.GetEventObject();
    // The message bytes are handed to the page as they are. Only the current page can receive
    // them, so at most one of the two branches below passes them on.
    const auto* message = static_cast<const uint8_t*>(event.GetClientData());
    auto sameAs = [source](tbRdmDevice* device) { return device && source == static_cast<const wxObject*>(device); };
    if (m_RdmPage && m_CurrentPage == m_RdmPage && sameAs(m_RdmPage->GetRdmDevice()))
        m_RdmPage->OnRdmReply(m_RdmPage->GetRdmDevice(), message);
    if (m_FixturePage && m_CurrentPage == m_FixturePage)
    {
        tbFixture* fixture = m_FixturePage->GetFixture();
        if (fixture && sameAs(fixture->m_RdmDevice))
            m_FixturePage->OnRdmReply(fixture->m_RdmDevice, message);
    }
}

// ------------------------------------------------------------------ registration

void tbControlPanel::OnPoolEvent(wxCommandEvent& event)
{
    // During a bulk update, notices about single objects are ignored, because END_UPDATE registers
    // the whole pool again.
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case pqPOOL_OBJECT_ADDED:
        // A posted notice may name an object deleted since: only one the
        // pool holds is touched.
        if (m_BulkUpdate || !object || !g_Pool || !g_Pool->Contains(object))
            break;
        Register(object);
        FollowSingleChange(1, object);
        break;
    case pqPOOL_OBJECT_REMOVED:
        if (m_BulkUpdate || !object)
            break;
        // Removal is tracked with an expected count change of -1; FollowSingleChange also requires
        // that the pool no longer holds the object.
        object->RemoveReference(&m_Listener);
        FollowSingleChange(-1, object);
        break;
    case pqPOOL_CLEARED:
        // A cleared pool holds nothing to register, so its current revision and count are recorded
        // as a whole state.
        if (!m_BulkUpdate)
            MarkRegistered();
        break;
    case pqPOOL_BEGIN_UPDATE:
        // m_Registered is cleared so that no per-object bookkeeping relies on a state recorded
        // before the bulk update.
        m_BulkUpdate = true;
        m_Registered = false;
        break;
    case pqPOOL_END_UPDATE:
        m_BulkUpdate = false;
        RegisterAll();
        break;
    case pqPOOL_REBUILD:
        if (!m_BulkUpdate)
            RegisterAdded();
        break;
    default: break;
    }
}

void tbControlPanel::Register(pqObjectWithProperties* object)
{
    object->AddReference(&m_Listener);
}

// Records the revision and count at which every object in the pool is known to hold the listener;
// RegisterAdded and FollowSingleChange compare against them.
void tbControlPanel::MarkRegistered()
{
    if (!g_Pool)
        return;
    m_Registered = true;
    m_RegisteredRevision = g_Pool->GetRevision();
    m_RegisteredCount = g_Pool->GetCount();
}

void tbControlPanel::FollowSingleChange(long expectedCountChange, pqObjectWithProperties* object)
{
    // For example, with revision 41 and count 10 recorded, one addition that leaves the pool at
    // revision 42 with 11 objects keeps it known whole.
    if (!m_Registered || !g_Pool)
        return;
    // One entry added or taken away, nothing else since the pool was last
    // known whole: it still is. Anything more is sorted out by a full walk
    // at the next notice of objects added silently.
    const bool single = g_Pool->GetRevision() == m_RegisteredRevision + 1 &&
                        (long long)g_Pool->GetCount() == (long long)m_RegisteredCount + expectedCountChange &&
                        (expectedCountChange > 0 || !g_Pool->Contains(object));
    if (single)
        MarkRegistered();
    else
        m_Registered = false;
}

void tbControlPanel::RegisterAll()
{
    if (!g_Pool)
        return;
    for (pqObjectWithProperties* object : g_Pool->GetList())
        Register(object);
    MarkRegistered();
}

void tbControlPanel::RegisterAdded()
{
    if (!g_Pool)
        return;
    // For example, with count 10 and revision 40 recorded, a pool now at 13 objects and revision
    // 43 has three entries walked back from the list's end. A pool that shrank, or an unknown
    // state, leads to a full walk.
    const size_t count = g_Pool->GetCount();
    // Entries only added since the pool was last known whole (as many list
    // changes as new entries) stand at its end when they were appended; an
    // entry there that holds the container already means otherwise.
    bool walked = m_Registered && count >= m_RegisteredCount &&
                  g_Pool->GetRevision() - m_RegisteredRevision == (unsigned long)(count - m_RegisteredCount);
    if (walked)
    {
        auto node = g_Pool->GetList().GetLast();
        for (size_t added = count - m_RegisteredCount; added > 0 && walked; --added)
        {
            pqObjectWithProperties* object = node ? node->GetData() : nullptr;
            // A missing entry, or one that already holds the listener, means the new entries were
            // not simply appended, so the loop stops and every object is registered again.
            walked = object && !object->HasReference(&m_Listener);
            if (walked)
                Register(object);
            node = node ? node->GetPrevious() : node;
        }
    }
    if (walked)
        MarkRegistered();
    else
        RegisterAll();
}
