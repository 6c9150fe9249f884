#include "common/Control/ControlPanel.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelRVTNode.h"
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/Control/ControlPanelScene.h"
#include "common/Control/ControlPanelUniverse.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"

#include <wx/sizer.h>

#include <algorithm>
#include <climits>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanel, wxPanel);

wxBEGIN_EVENT_TABLE(tbControlPanel, wxPanel)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, tbControlPanel::OnPoolEvent)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_CHANGED, tbControlPanel::OnObjectChanged)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_SELECTED, tbControlPanel::OnObjectSelected)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DESELECTED, tbControlPanel::OnObjectDeselected)
    EVT_COMMAND(wxID_ANY, tbEVT_RDM_REPLY, tbControlPanel::OnRdmReply)
wxEND_EVENT_TABLE()

tbControlPanel::tbControlPanel() = default;

tbControlPanel::tbControlPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"))
{
    // The notices of every show object come here; none goes on to the frame.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (g_Pool)
        g_Pool->AddReference(this);
    SetGreyForeground(this);
    SetDarkBackground(this);
    m_EmptyPage = new wxPanel(this, wxID_ANY);
    m_EmptyPage->Hide();
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_Sizer);
}

tbControlPanel::~tbControlPanel()
{
    if (!m_Sizer || !g_Pool)
        return;
    g_Pool->RemoveReference(this);
    for (pqObjectWithProperties* object : g_Pool->GetList())
        object->RemoveReference(this);
}

// ------------------------------------------------------------------ tick

void tbControlPanel::OnTimer(int elapsedMs)
{
    // Only whether 100 ms have passed matters: the sum stops there.
    if (m_ElapsedMs < 100)
        m_ElapsedMs = (int)std::min<long long>((long long)m_ElapsedMs + std::max(elapsedMs, 0), INT_MAX);
    if (m_ElapsedMs >= 100 && m_RebuildPending)
    {
        Rebuild();
        m_ElapsedMs = 0;
        m_RebuildPending = false;
    }
    if (m_FixturePage)
        m_FixturePage->OnTimer(elapsedMs);
}

// ------------------------------------------------------------------ pages

void tbControlPanel::Rebuild()
{
    if (!m_Sizer || !IsShown() || !g_Pool)
        return;
    // The first selected object in pool order; whether it is the only one
    // matters for the 8-port switch alone.
    pqObjectWithProperties* first = nullptr;
    bool alone = true;
    const wxString falcon = wxT("tbRVTFalcon");
    for (pqObjectWithProperties* object : g_Pool->GetList())
    {
        if (!object->IsSelected())
            continue;
        if (first)
        {
            alone = false;
            break;
        }
        first = object;
        if (first->GetClassInfo()->GetClassName() != falcon)
            break;
    }
    if (!first)
    {
        if (m_CurrentPage)
            m_CurrentPage->Hide();
        return;
    }
    SetCurrentPage(ShowObject(first, alone));
}

wxWindow* tbControlPanel::ShowObject(pqObjectWithProperties* object, bool alone)
{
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
    m_CurrentPage = page;
    page->Show();
    m_Sizer->Clear(false);
    m_Sizer->Add(page, 1, wxEXPAND, 0);
    SetAutoLayout(true);
    Layout();
}

// ------------------------------------------------------------------ notices

void tbControlPanel::OnObjectSelected(wxCommandEvent&)
{
    m_RebuildPending = true;
}

void tbControlPanel::OnObjectDeselected(wxCommandEvent&)
{
    m_RebuildPending = true;
}

void tbControlPanel::OnObjectChanged(wxCommandEvent&)
{
}

void tbControlPanel::OnRdmReply(wxCommandEvent& event)
{
    // A posted reply may name a device deleted since: the source is only
    // compared with the device a page shows, which is alive.
    const wxObject* source = event.GetEventObject();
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
        object->RemoveReference(this);
        FollowSingleChange(-1, object);
        break;
    case pqPOOL_CLEARED:
        if (!m_BulkUpdate)
            MarkRegistered();
        break;
    case pqPOOL_BEGIN_UPDATE:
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
    object->AddReference(this);
}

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
            walked = object && !object->HasReference(this);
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
