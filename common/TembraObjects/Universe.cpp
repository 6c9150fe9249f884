#include "common/TembraObjects/Universe.h"

#include "Library/Canvas/CanvasFont.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/BatchLetters.h"
#include "common/Platform/HugePageBlocks.h"
#include "common/PropertyGridWithPool.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/Socket/AcnSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/Socket/SocketEvents.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/CustomProperties/PatchProperty.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/UniverseTimer.h"

#include <wx/app.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

extern pqUndoController* g_UndoController;

wxIMPLEMENT_DYNAMIC_CLASS(tbUniverse, pqCanvasObjectWithProperties);
wxDEFINE_EVENT(tbEVT_UNIVERSE_USERS_CHANGED, wxCommandEvent);

const wxFont& tbUniverse::GetFont()
{
    // Made on first use, so universes can exist without a display.
    if (!m_Font.IsOk())
        m_Font = CanvasBoldFont(10);
    return m_Font;
}

wxString tbUniverseRef::GetDefaultName() const
{
    return tbUniverse::MakeDefaultName((int)m_Type, (int)m_Id);
}

namespace
{
// Every universe alive: a network item that goes asks only these, not every
// object of the pool, which universes name it.
std::mutex g_LiveLock;
std::unordered_set<tbUniverse*>& Live()
{
    // Never destroyed: a universe may end after the statics at exit.
    static auto* live = new std::unordered_set<tbUniverse*>();
    return *live;
}
// The universes that hold a sender record. Its lock is taken last, inside a
// universe's own, and no other lock is taken while it is held.
std::mutex g_HoldersLock;
std::unordered_set<tbUniverse*>& Holders()
{
    static auto* holders = new std::unordered_set<tbUniverse*>();
    return *holders;
}
// The universes a receive thread heard a new sender on since the main
// timer last looked (under g_LiveLock); each at most once.
std::vector<tbUniverse*>& Heard()
{
    static auto* heard = new std::vector<tbUniverse*>();
    return *heard;
}
std::atomic<bool> g_HeardPending{false};
std::atomic<bool> g_WakeTimerWhenHeard{false};
}  // namespace

void tbUniverse::AskForWake()
{
    if (m_WakeAsked.exchange(true))
        return;
    {
        std::lock_guard<std::mutex> lock(g_LiveLock);
        Heard().push_back(this);
        g_HeardPending.store(true);
    }
    // The main timer rests: the GUI thread wakes it, so the universe is
    // woken within a tick as when the timer runs.
    if (g_WakeTimerWhenHeard.exchange(false) && wxTheApp)
        wxTheApp->CallAfter([] { tbWakeMainTimer(); });
}

bool tbUniverse::HeardPending()
{
    return g_HeardPending.load();
}

void tbUniverse::WakeTimerWhenHeard(bool wake)
{
    g_WakeTimerWhenHeard.store(wake);
}

void tbUniverse::WakeHeardUniverses()
{
    if (!g_HeardPending.exchange(false))
        return;
    std::vector<tbUniverse*> heard;
    {
        std::lock_guard<std::mutex> lock(g_LiveLock);
        heard.swap(Heard());
        for (tbUniverse* u : heard)
            u->m_WakeAsked.store(false);
    }
    // Only this thread deletes universes, and a deleted one has left the
    // list: the pointers stay valid here.
    for (tbUniverse* u : heard)
        u->WakeMonitor();
}

void tbUniverse::WakeMonitor()
{
    if (m_MonitorIdle)
    {
        m_MonitorIdle = false;
        m_MonitorAccumulator = 0;
        if (g_UniverseTimer)
            m_ClockAtLastStep = tbUniverseTimer::Now();
    }
    WakeTick();
}

std::vector<tbUniverse*> tbUniverse::AllInPool(const pqPool* pool)
{
    std::vector<tbUniverse*> found;
    if (!pool)
        return found;
    std::lock_guard<std::mutex> lock(g_LiveLock);
    for (tbUniverse* u : Live())
        if (pool->Contains(u))
            found.push_back(u);
    return found;
}

std::vector<tbUniverse*> tbUniverse::WithSendersInPool(const pqPool* pool)
{
    std::vector<tbUniverse*> found;
    if (!pool)
        return found;
    {
        std::lock_guard<std::mutex> lock(g_HoldersLock);
        found.assign(Holders().begin(), Holders().end());
    }
    // Only the GUI thread deletes universes, so those found stay alive.
    found.erase(std::remove_if(found.begin(), found.end(), [pool](tbUniverse* u) { return !pool->Contains(u); }),
                found.end());
    return found;
}

void tbUniverse::SendersChangedLocked()
{
    const bool has = !m_Senders.empty();
    if (has == m_HasSenders)
        return;
    m_HasSenders = has;
    std::lock_guard<std::mutex> lock(g_HoldersLock);
    if (has)
        Holders().insert(this);
    else
        Holders().erase(this);
}

void* tbUniverse::operator new(std::size_t bytes)
{
    return tbHugePageBlocks::Allocate(bytes);
}

void tbUniverse::operator delete(void* object, std::size_t bytes)
{
    tbHugePageBlocks::Free(object, bytes);
}

tbUniverse::tbUniverse()
{
    Build(false);
}

tbUniverse::tbUniverse(bool detached)
{
    Build(detached);
}

void tbUniverse::Build(bool detached)
{
    {
        std::lock_guard<std::mutex> lock(g_LiveLock);
        Live().insert(this);
    }
    SetXmlName(wxT("Universe"));
    if (!detached)
        SetOwner(g_PropertyGrid);
    SetUndoController(g_UndoController);

    m_Position.Init(this, wxT("Position"), false, 0);
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_KEY, 1);
    AddProperty(&m_Id);
    m_Id.SetName(wxT("GenericUniverseID"));
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY, _("New Universe"));
    AddProperty(&m_Name);
    wxPGChoices types;
    types.Add(wxT("sACN"), tbUNIVERSE_SACN);
    types.Add(wxT("Art-Net"), tbUNIVERSE_ARTNET);
    types.Add(wxT("Orbalis"), tbUNIVERSE_ORBALIS);
    m_UniverseType.Init(this, wxT("Universe Type"), types, wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER,
                        tbUNIVERSE_ARTNET);
    AddProperty(&m_UniverseType);
    m_Location.Init(this, wxT("Location"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Location);
    const wxUint32 liveRow = pqPROPERTY_READONLY | pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED | pqPROPERTY_KEY;
    m_Sender.Init(this, wxT("Sender"), wxPG_LABEL_STRING, liveRow, wxT("-"));
    AddProperty(&m_Sender);
    m_Info.Init(this, wxT("Info"), wxPG_LABEL_STRING, liveRow, wxT("-"));
    AddProperty(&m_Info);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Universe"));
    AddProperty(&m_Description);
    m_UniverseColour.Init(this, wxT("Universe Color"), wxPG_LABEL_STRING, pqPROPERTY_HIDDEN, wxColour(80, 73, 177));
    AddProperty(&m_UniverseColour);

    m_PlanView.Init(this, wxT("Plan view"));
    AddProperty(&m_PlanView);
    m_Colour.Init(this, wxT("Color"), wxPG_LABEL_STRING, 0, wxColour(210, 50, 80));
    AddProperty(&m_Colour);
    AddProperty(&m_Position);

    m_Logging.Init(this, wxT("Universe Logging"));
    AddProperty(&m_Logging);
    m_EnableLogging.Init(this, wxT("Enable Logging"), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER,
                         tbSettingsDialog::ms_LogEnable.load());
    AddProperty(&m_EnableLogging);
    m_MinimumLogTime.Init(this, wxT("Minimum Log Time"), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER,
                          (uint32_t)tbSettingsDialog::ms_LogTime.load());
    AddProperty(&m_MinimumLogTime);

    m_MultipleSenders.Init(this, wxT("Muliple Senders"));
    m_MultipleSenders.SetFlags(pqPROPERTY_HIDDEN);
    AddProperty(&m_MultipleSenders);
    m_ExpectedSenders.Init(this, wxT("Expected Senders"), wxPG_LABEL_STRING, pqPROPERTY_HIDDEN, 1);
    AddProperty(&m_ExpectedSenders);

    m_Private = detached ? 1 : 0;
    m_Detached = detached ? 1 : 0;
    if (!detached)
    {
        m_Users = new pqPool(2147483647);
        m_UserWatch.m_Universe = this;
    }
    m_ArtNetHexSnapshot = tbSettingsDialog::ms_ArtNetHex.load() ? 1 : 0;
    SetDisplayBase();
    AllocateLog();
}

tbUniverse::~tbUniverse()
{
    {
        std::lock_guard<std::mutex> lock(g_LiveLock);
        Live().erase(this);
    }
    if (m_Users)
    {
        // A copy: a fixture that forgets this universe may leave the pool.
        std::vector<pqObjectWithProperties*> users;
        for (pqObjectWithProperties* o : m_Users->GetList())
            users.push_back(o);
        ReleasePatches();
        for (pqObjectWithProperties* o : users)
        {
            if (o && o->GetClassInfo() && wxString(o->GetClassInfo()->GetClassName()) == wxT("tbFixture"))
                static_cast<tbFixture*>(o)->RemoveUniverse(this);
            if (o)
                o->RemoveReference(&m_UserWatch);
        }
        m_UserKeys.clear();
        delete m_Users;
        m_Users = nullptr;
    }
    // Every table, whatever the type says now: an edit may have left the
    // universe filed under its old key.
    DetachFromReceiveThreads();
    {
        // No receive thread reaches it any more: a wake it asked for goes.
        std::lock_guard<std::mutex> lock(g_LiveLock);
        if (m_WakeAsked.load())
        {
            std::vector<tbUniverse*>& heard = Heard();
            heard.erase(std::remove(heard.begin(), heard.end(), this), heard.end());
        }
    }
    if (m_JoinedGroup && g_MainFrame && g_MainFrame->m_AcnSocket)
        g_MainFrame->m_AcnSocket->LeaveUniverse(m_JoinedGroup);
    m_JoinedGroup = 0;
    std::lock_guard<std::mutex> lock(m_Lock);
    for (auto& s : m_Senders)
        if (s->m_CacheWord)
            s->m_CacheWord->store(0);
    m_Current = nullptr;
    m_CurrentAddress = 0;
    m_Senders.clear();
    SendersChangedLocked();
    std::free(m_Log);
    m_Log = nullptr;
}

// ------------------------------------------------------------------ registry

tbUniverse* tbUniverse::FindInList(pqObjectWithPropertiesPool& list, int type, int id)
{
    for (auto node = list.GetFirst(); node; node = node->GetNext())
    {
        tbUniverse* u = wxDynamicCast(node->GetData(), tbUniverse);
        if (u && u->GetType() == type && u->GetId() == id)
            return u;
    }
    return nullptr;
}

namespace
{
// The index of FindListed: the first universe of each key in list order, as
// the list stood at one revision.
struct ListedIndex
{
    int scopes = 0;
    bool made = false;
    unsigned long revision = 0;
    // Raised by every told change of a universe (an edit of its type or ID
    // among them), so the index never answers with a key it filed before.
    unsigned long changes = 0;
    unsigned long changesMade = 0;
    std::unordered_map<uint64_t, tbUniverse*> first;
};

ListedIndex& TheListedIndex()
{
    static ListedIndex index;
    return index;
}

uint64_t ListedKey(int type, int id)
{
    return ((uint64_t)(uint32_t)type << 32) | (uint32_t)id;
}
}  // namespace

tbUniverse::LookupScope::LookupScope()
{
    ++TheListedIndex().scopes;
}

tbUniverse::LookupScope::~LookupScope()
{
    ListedIndex& index = TheListedIndex();
    if (--index.scopes > 0)
        return;
    index.made = false;
    index.first.clear();
}

tbUniverse* tbUniverse::FindListed(int type, int id)
{
    if (!g_UniverseList)
        return nullptr;
    pqObjectWithPropertiesPool& list = g_UniverseList->GetList();
    ListedIndex& index = TheListedIndex();
    // A clear may leave deleted universes in the list until it ends.
    if (index.scopes <= 0 || !wxThread::IsMain() || g_UniverseList->IsBeingClearedHere())
        return FindInList(list, type, id);
    if (!index.made || index.revision != g_UniverseList->GetRevision() || index.changesMade != index.changes)
    {
        index.first.clear();
        for (auto node = list.GetFirst(); node; node = node->GetNext())
            if (tbUniverse* u = wxDynamicCast(node->GetData(), tbUniverse))
                index.first.emplace(ListedKey(u->GetType(), u->GetId()), u);
        index.revision = g_UniverseList->GetRevision();
        index.changesMade = index.changes;
        index.made = true;
    }
    const auto found = index.first.find(ListedKey(type, id));
    if (found != index.first.end() && found->second->GetType() == type && found->second->GetId() == id)
        return found->second;
    return FindInList(list, type, id);
}

tbUniverse* tbUniverse::FindInPool(int id, int type)
{
    if (id == -1 || type == -1 || !g_Pool)
        return nullptr;
    for (pqObjectWithProperties* o : g_Pool->GetList())
    {
        if (!o->GetClassInfo() || wxString(o->GetClassInfo()->GetClassName()) != wxT("tbUniverse"))
            continue;
        tbUniverse* u = static_cast<tbUniverse*>(o);
        if (u->GetId() == id && u->GetType() == type)
            return u;
    }
    return nullptr;
}

tbUniverse* tbUniverse::FindByText(pqObjectWithPropertiesPool& list, const wxString& text)
{
    int type = -1, id = -1;
    if (!ParseUniverseText(text, type, id))
        return nullptr;
    return FindInList(list, type, id);
}

bool tbUniverse::IsValidUniverse(int id, int type)
{
    bool valid = false;
    switch (type)
    {
    case tbUNIVERSE_SACN:
        valid = id >= 0 && id < 64000;
        break;
    case tbUNIVERSE_ARTNET:
        valid = id >= 0 && id < 65535;
        break;
    case tbUNIVERSE_ORBALIS:
        // Orbalis numbers its universes 1 to 128, as the ID's range and the
        // receive side do: a universe 0 made here would not come back from
        // the show file, one heard as 128 could not be made.
        valid = id >= 1 && id <= 128;
        break;
    default:
        break;
    }
    if (!valid)
        DebugPrint(wxT("!!! **** Invalid Universe Request **** !!!\n"));
    return valid;
}

tbUniverse* tbUniverse::FindOrCreate(int id, int type)
{
    if (id == -1 || type == -1)
        return nullptr;
    if (type == tbUNIVERSE_ORBALIS)
        DebugPrint(wxT("Orbalis?\n"));
    if (g_UniverseList)
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        if (tbUniverse* u = FindListed(type, id))
            return u;
    }
    if (!IsValidUniverse(id, type))
        return nullptr;
    // sACN reserves universe 0: the show file's loader drops it, so one made
    // here would come back different after a save and open.
    if (type == tbUNIVERSE_SACN && id == 0)
        return nullptr;
    // Without a show to hold it a universe made here would belong to no one.
    if (!g_Pool)
        return nullptr;
    // Show objects are made on the GUI thread only: a receive thread asks the
    // main frame, which makes the universe through its request handler.
    if (!wxThread::IsMain())
    {
        if (g_MainFrame)
            wxQueueEvent(g_MainFrame, new tbRequestUniverseEvent(tbEVT_REQUEST_UNIVERSE, (uint32_t)id, (uint32_t)type));
        return nullptr;
    }
    tbUniverse* u = new tbUniverse();
    u->m_Name.SetValue(MakeDefaultName(type, id));
    u->m_Id.SetValue((uint32_t)id);
    u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
    u->ApplyIdRange();
    if (g_MainFrame)
        g_MainFrame->PlaceNewObject(u);
    if (!g_Pool->Add(u, false, false))
    {
        delete u;
        return nullptr;
    }
    AnnounceLater(id, type);
    if (g_UniverseList)
    {
        bool listed = false;
        {
            wxMutexLocker lock(g_UniverseList->GetLock());
            listed = g_UniverseList->GetList().IndexOf(u) != wxNOT_FOUND;
        }
        // The list's append ignores an object it holds already, so the posted
        // notification that arrives later lists it once.
        if (listed)
            DebugPrint(wxT("Why do I get here?\n"));
        else
            g_UniverseList->Append(u);
    }
    return u;
}

void tbUniverse::AnnounceLater(int id, int type)
{
    // The pool's listeners hear of the new universe once the event that made
    // it is done. The notice carries the key, not the address: by then the
    // universe may be gone, and another may stand under its key.
    pqPool* pool = g_Pool;
    pool->GetEventHandler()->CallAfter([pool, id, type] {
        if (g_Pool != pool)
            return;
        tbUniverse* u = nullptr;
        if (g_UniverseList)
        {
            wxMutexLocker lock(g_UniverseList->GetLock());
            u = FindInList(g_UniverseList->GetList(), type, id);
        }
        else
            u = FindInPool(id, type);
        if (u && pool->Contains(u))
            pool->NotifyListeners(pqEVT_POOL_CHANGED, u, pqPOOL_OBJECT_ADDED, wxString());
    });
}

void tbUniverse::SetDisplayBase()
{
    m_Id.m_Base = (GetType() == tbUNIVERSE_ARTNET && m_ArtNetHexSnapshot) ? 16 : 10;
}

void tbUniverse::SetSacnRowsHidden(bool hidden)
{
    if (hidden)
    {
        m_MultipleSenders.AddFlag(pqPROPERTY_HIDDEN);
        m_ExpectedSenders.AddFlag(pqPROPERTY_HIDDEN);
    }
    else
    {
        m_MultipleSenders.RemoveFlag(pqPROPERTY_HIDDEN);
        m_ExpectedSenders.RemoveFlag(pqPROPERTY_HIDDEN);
    }
}

bool tbUniverse::ApplyIdRange()
{
    SetDisplayBase();
    const uint32_t id = m_Id.GetValue();
    switch (GetType())
    {
    case tbUNIVERSE_SACN:
        SyncReceiveKey();
        SetSacnRowsHidden(false);
        if (m_ExpectedSenders.GetValue() == 0)
            m_ExpectedSenders.SetValue(1);
        m_Id.SetRange(1, 63999);
        return id <= 63999 && id != 0;
    case tbUNIVERSE_ARTNET:
        SyncReceiveKey();
        SetSacnRowsHidden(true);
        m_Id.SetRange(0, 65535);
        return id <= 65535;
    case tbUNIVERSE_ORBALIS:
        SyncReceiveKey();
        m_Id.SetRange(1, 128);
        return id <= 128 && id != 0;
    default:
        return false;
    }
}

void tbUniverse::LoadUniverses(wxXmlNode* element, pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!element)
        return;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Universe"))
            continue;
        tbUniverse* u = new tbUniverse();
        u->LoadFromXml(child);
        // The kind text is what filters find universes by; a file without it
        // must not make a universe that no list or save finds again.
        u->m_Description.SetValue(wxT("Universe"));
        // The type property takes an unknown type as its first choice; such a
        // universe is dropped like one with an ID out of range.
        bool knownType = false;
        for (wxXmlNode* c = child->GetChildren(); c; c = c->GetNext())
            if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == u->m_UniverseType.GetCategory())
            {
                long t = -1;
                knownType = c->GetAttribute(u->m_UniverseType.GetXmlName()).ToLong(&t) && t >= 0 && t <= 2;
            }
        if (knownType && u->ApplyIdRange() && pool && pool->Add(u, false, false))
            continue;
        delete u;
    }
    if (g_UniverseList)
        g_UniverseList->Rebuild();
}

void tbUniverse::SaveUniverses(wxXmlNode* element, pqObjectWithPropertiesPool& universes)
{
    if (!element)
        return;
    SaveObjectsToXml(element, universes);
}

std::vector<tbUniverse*> tbUniverse::MakeCopies(tbUniverse* templ, int count, int enumerateStyle)
{
    std::vector<tbUniverse*> copies;
    if (!templ)
        return copies;
    const wxString base = templ->m_Name.GetValue();
    const uint32_t firstId = templ->m_Id.GetValue();
    for (int i = 0; i < count; ++i)
    {
        tbUniverse* u = new tbUniverse();
        u->CopyPropertiesFrom(templ);
        if (enumerateStyle == 0)
            u->m_Name.SetValue(base + wxString::Format(wxT(" %d"), i + 1));
        else
            u->m_Name.SetValue(base + wxT(" ") + tbBatchLetters(i));
        const uint64_t id = (uint64_t)firstId + (uint64_t)i;
        // No wrap into the range: an ID past it must be seen and refused.
        u->m_Id.SetRange(0, UINT32_MAX);
        u->m_Id.SetValue(id > UINT32_MAX ? UINT32_MAX : (uint32_t)id);
        u->m_UniverseColour.SetColour(GetColourByIndex(i));
        // Refused here, it is never saved and so never dropped on the next open.
        if (id > UINT32_MAX || !u->ApplyIdRange())
        {
            delete u;
            continue;
        }
        copies.push_back(u);
    }
    return copies;
}

// --------------------------------------------------------------------- users

bool tbUniverse::AddUserToUniverse(pqObjectWithProperties* object, int id, int type)
{
    tbUniverse* u = FindOrCreate(id, type);
    if (!u)
        return false;
    u->AddUser(object, true);
    return true;
}

void tbUniverse::RemoveUserFromUniverse(pqObjectWithProperties* object, int id, int type)
{
    if (!g_UniverseList)
        return;
    // While the pool is cleared the list may still name universes the clear
    // has deleted: only those the pool holds yet are looked at.
    const bool clearing = g_UniverseList->IsBeingClearedHere();
    std::vector<tbUniverse*> matches;
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        for (auto node = g_UniverseList->GetList().GetFirst(); node; node = node->GetNext())
        {
            if (clearing && !(g_Pool && g_Pool->Contains(node->GetData())))
                continue;
            tbUniverse* u = wxDynamicCast(node->GetData(), tbUniverse);
            if (u && u->GetId() == id && u->GetType() == type)
                matches.push_back(u);
        }
    }
    for (tbUniverse* u : matches)
        u->RemoveUser(object, true);
}

void tbUniverse::AddUser(pqObjectWithProperties* object, bool notify)
{
    if (!m_Users || !object)
        return;
    m_Users->Add(object, true, false);
    object->AddReference(&m_UserWatch);
    m_UserKeys[object] = object;
    if (notify)
        NotifyListeners(tbEVT_UNIVERSE_USERS_CHANGED, nullptr, -1, wxString());
}

void tbUniverse::RemoveUser(pqObjectWithProperties* object, bool notify)
{
    if (!m_Users || !object)
        return;
    m_Users->Remove(object, true, false, false);
    object->RemoveReference(&m_UserWatch);
    m_UserKeys.erase(object);
    if (notify)
        NotifyListeners(tbEVT_UNIVERSE_USERS_CHANGED, nullptr, -1, wxString());
}

void tbUniverse::OnUserDeleted(wxCommandEvent& event)
{
    // The user is half destroyed: only its identity is used.
    const auto found = m_UserKeys.find(event.GetEventObject());
    if (found == m_UserKeys.end())
        return;
    pqObjectWithProperties* user = found->second;
    m_UserKeys.erase(found);
    if (m_Users)
        m_Users->Remove(user, false, false, false);
    NotifyListeners(tbEVT_UNIVERSE_USERS_CHANGED, nullptr, -1, wxString());
}

// ---------------------------------------------------------- property changes

void tbUniverse::OnPropertyChanged(const wxString& name)
{
    if (name == wxT("GenericUniverse Type"))
    {
        // The group follows the pair (is sACN, ID): joined or left only
        // when that pair changes, so an edit never joins twice nor leaves
        // the group of another universe with the same ID.
        ApplyIdRange();
        SetDisplayBase();
        SyncReceiveKey();
        SetSacnRowsHidden(GetType() != tbUNIVERSE_SACN);
    }
    else if (name == wxT("GenericUniverse Color"))
    {
        if (g_MainFrame && g_MainFrame->m_RvtnetSocket)
            g_MainFrame->m_RvtnetSocket->OnUniverseListRequest();
    }
    else if (name == wxT("Universe_LoggingEnable Logging") || name == wxT("Universe_LoggingMinimum Log Time"))
        AllocateLog();
}

// ----------------------------------------------------------- receive side key

void tbUniverse::DetachFromReceiveThreads()
{
    if (m_Detached || !g_MainFrame)
        return;
    if (g_MainFrame->m_AcnReceiveThread)
        g_MainFrame->m_AcnReceiveThread->ForgetUniverse(this);
    if (g_MainFrame->m_ArtNetReceiveThread)
        g_MainFrame->m_ArtNetReceiveThread->RemoveUniverse(this);
    if (g_MainFrame->m_OrbalisReceiveThread)
        g_MainFrame->m_OrbalisReceiveThread->RemoveUniverse(this);
}

void tbUniverse::SyncReceiveKey()
{
    const int type = GetType();
    const int id = GetId();
    if (type != m_ReceiveType || id != m_ReceiveId)
    {
        // The tables hold it under the old key; the next packet of the new
        // key asks the GUI thread and finds it there.
        DetachFromReceiveThreads();
        const int oldType = m_ReceiveType, oldId = m_ReceiveId;
        m_ReceiveType = type;
        m_ReceiveId = id;
        PatchesFollowKey(oldType, oldId);
    }
    const int wanted = (type == tbUNIVERSE_SACN && id >= 1 && id <= 64000) ? id : 0;
    if (wanted == m_JoinedGroup)
        return;
    tbAcnSocket* socket = g_MainFrame ? g_MainFrame->m_AcnSocket : nullptr;
    if (m_JoinedGroup && socket)
        socket->LeaveUniverse(m_JoinedGroup);
    m_JoinedGroup = 0;
    if (wanted && socket)
    {
        socket->JoinUniverse(wanted);
        m_JoinedGroup = wanted;
    }
}

namespace
{
// The fixtures among a universe's users, in user order.
std::vector<tbFixture*> FixtureUsers(pqPool* users)
{
    std::vector<tbFixture*> fixtures;
    if (users)
        for (pqObjectWithProperties* o : users->GetList())
            if (auto* f = dynamic_cast<tbFixture*>(o))
                fixtures.push_back(f);
    return fixtures;
}

// A clear of the whole show, which holds the list's lock, takes every
// fixture with it: patches need not follow then.
bool ShowBeingCleared()
{
    return g_UniverseList && g_UniverseList->IsBeingClearedHere();
}

// Another universe of the list stands under the key.
bool OtherUniverseHasKey(const tbUniverse* self, int type, int id)
{
    if (!g_UniverseList)
        return false;
    wxMutexLocker lock(g_UniverseList->GetLock());
    for (auto node = g_UniverseList->GetList().GetFirst(); node; node = node->GetNext())
    {
        auto* u = wxDynamicCast(node->GetData(), tbUniverse);
        if (u && u != self && u->GetType() == type && u->GetId() == id)
            return true;
    }
    return false;
}
}  // namespace

void tbUniverse::MakeAgainForPorts(int type, int id)
{
    // Only a node among the users can have a port that names the key.
    bool nodes = false;
    for (pqObjectWithProperties* o : m_Users->GetList())
        nodes = nodes || !dynamic_cast<tbFixture*>(o);
    if (!nodes || !g_Pool)
        return;
    // Once the deletion or the edit is done: the universe is made in the
    // pool, which may be in the middle of removing this one.
    pqPool* pool = g_Pool;
    pool->GetEventHandler()->CallAfter([pool, type, id] {
        if (g_Pool == pool)
            tbBasePortProperty::MakeNamedUniverse(pool, id, type);
    });
}

void tbUniverse::PatchesFollowKey(int oldType, int oldId)
{
    if (!m_Users || m_Detached || oldType == tbUNIVERSE_NONE || oldId == -1 || !wxThread::IsMain() || ShowBeingCleared())
        return;
    MakeAgainForPorts(oldType, oldId);
    const std::vector<tbFixture*> fixtures = FixtureUsers(m_Users);
    if (fixtures.empty() || OtherUniverseHasKey(this, oldType, oldId))
        return;
    const int type = GetType(), id = GetId();
    for (tbFixture* f : fixtures)
    {
        bool moved = false;
        // The fields alone: the fixture stays a user of this universe, and
        // its parameters keep it.
        for (size_t i = 0; i < f->m_Patch.GetPartCount(); ++i)
            if (tbPatchProperty* part = f->m_Patch.GetPart(i))
                if (part->m_Universe == oldId && part->m_UniverseType == oldType)
                {
                    part->m_Universe = id;
                    part->m_UniverseType = type;
                    moved = true;
                }
        if (moved)
            f->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
    }
}

void tbUniverse::ReleasePatches()
{
    if (!m_Users || m_Detached || !wxThread::IsMain() || ShowBeingCleared())
        return;
    const int type = GetType(), id = GetId();
    MakeAgainForPorts(type, id);
    const std::vector<tbFixture*> fixtures = FixtureUsers(m_Users);
    if (fixtures.empty() || OtherUniverseHasKey(this, type, id))
        return;
    for (tbFixture* f : fixtures)
        for (size_t i = 0; i < f->m_Patch.GetPartCount(); ++i)
            if (tbPatchProperty* part = f->m_Patch.GetPart(i))
                if (part->m_Universe == id && part->m_UniverseType == type)
                {
                    // As the file gives a universe patch without a universe.
                    part->m_Universe = -1;
                    part->m_UniverseType = 0;
                }
}

void tbUniverse::NotifyListeners(wxEventType type, void* clientData, int integer, const wxString& text)
{
    if (type == pqEVT_OBJECT_CHANGED && wxThread::IsMain())
    {
        SyncReceiveKey();
        ++TheListedIndex().changes;
    }
    pqCanvasObjectWithProperties::NotifyListeners(type, clientData, integer, text);
}

void tbUniverse::PostToListeners(wxEventType type, void* clientData, int integer, const wxString& text)
{
    if (type == pqEVT_OBJECT_CHANGED && wxThread::IsMain())
    {
        SyncReceiveKey();
        ++TheListedIndex().changes;
    }
    pqCanvasObjectWithProperties::PostToListeners(type, clientData, integer, text);
}
