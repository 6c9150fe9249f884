#include "SingleTypeList.h"

#include "Library/Object/DebugPrint.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <typeinfo>

tbSingleTypeList* g_UniverseList = nullptr;
tbSingleTypeList* g_NetworkItemList = nullptr;

wxBEGIN_EVENT_TABLE(tbSingleTypeList, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, tbSingleTypeList::OnPoolEvent)
wxEND_EVENT_TABLE()

namespace
{
const wxString kDescriptionName = wxT("GenericDescription");

// The text the pool's filter compares for "GenericDescription": the
// property's display text or, when that is empty, the text of a search column
// titled so. A plain text property displays its value and no kind of object
// displays its description otherwise, so a non-empty value is read where it
// stands; anything else asks the filter (a copy in scratch).
const wxString& DescriptionText(pqObjectFilter* filter, pqObjectWithProperties* object, wxString& scratch)
{
    // Without a full stop in the name, a property that is not multi is only
    // answered by its own name, and no property before it has that name: it
    // is the one the filter reads.
    const pqProperty* p = object->FindProperty(kDescriptionName);
    if (p && !p->IsMulti() && typeid(*p) == typeid(pqStringProperty))
    {
        const wxString& value = static_cast<const pqStringProperty*>(p)->GetValue();
        if (!value.empty())
            return value;
    }
    scratch = filter->GetPropertyText(object, kDescriptionName);
    return scratch;
}

// Revisions are unique across lists, so that a list made where a deleted one
// stood never repeats a revision an index was built for.
unsigned long NextRevision()
{
    static std::atomic<unsigned long> next{0};
    return ++next;
}
}  // namespace

tbSingleTypeList::tbSingleTypeList(const wxString& typeName, pqPool* pool)
    : m_TypeName(typeName), m_Pool(pool), m_Revision(NextRevision())
{
}

tbSingleTypeList::~tbSingleTypeList()
{
    m_List.Clear();
}

void tbSingleTypeList::Changed()
{
    m_Revision = NextRevision();
    if (m_ChangeSignal)
        m_ChangeSignal->Notify();
}

bool tbSingleTypeList::TakeLock()
{
    if (m_Lock.Lock() != wxMUTEX_NO_ERROR)
    {
        DebugPrint(wxT("Lock Error..\n"));
        return false;
    }
    return true;
}

bool tbSingleTypeList::LockUnlessHeldHere()
{
    if (HeldByClearHere())
        return false;
    return TakeLock();
}

void tbSingleTypeList::AppendLocked(pqObjectWithProperties* object)
{
    if (m_Entries.count(object))
        return;
    m_List.Append(object);
    m_Entries[object] = 1;
    Changed();
}

void tbSingleTypeList::RemoveFirstLocked(pqObjectWithProperties* object)
{
    auto it = m_Entries.find(object);
    if (it == m_Entries.end())
        return;
    m_List.DeleteObject(object);
    if (--it->second <= 0)
        m_Entries.erase(it);
    Changed();
}

void tbSingleTypeList::EmptyLocked()
{
    m_List.Clear();
    m_Entries.clear();
    Changed();
}

void tbSingleTypeList::Rebuild()
{
    Refill({this});
}

void tbSingleTypeList::Refill(const std::vector<tbSingleTypeList*>& lists)
{
    // One walk of the pool finds every list's objects, outside the locks; each
    // list then takes its own lock alone to change (no two locks are held).
    std::vector<std::vector<pqObjectWithProperties*>> found(lists.size());
    if (pqPool* pool = lists.front()->m_Pool)
    {
        pqObjectFilter* filter = pool->GetFilter();
        wxString scratch;
        for (pqObjectWithProperties* o : pool->GetList())
        {
            const wxString& text = DescriptionText(filter, o, scratch);
            for (size_t i = 0; i < lists.size(); ++i)
                if (text == lists[i]->m_TypeName)
                    found[i].push_back(o);
        }
    }
    for (size_t i = 0; i < lists.size(); ++i)
    {
        tbSingleTypeList* list = lists[i];
        ++list->m_Refills;
        const bool unlock = list->LockUnlessHeldHere();
        list->EmptyLocked();
        for (pqObjectWithProperties* o : found[i])
        {
            list->m_List.Append(o);
            ++list->m_Entries[o];
        }
        if (unlock)
            list->m_Lock.Unlock();
    }
}

bool tbSingleTypeList::TakeInAppended()
{
    if (!m_Pool)
        return false;
    // The list took entries in meanwhile (a loader's rebuild, a universe made
    // and listed during the read): the appended ones may stand here already.
    if (m_Revision != m_BulkListRevision)
        return false;
    // Every change of the pool raises its revision by one, and only adding
    // an entry without taking one out also raises its count by one: equal
    // steps mean nothing but such adds happened. They were all at the end
    // when the last entry from before is still the one right before them.
    pqObjectWithPropertiesPool& objects = m_Pool->GetList();
    const size_t count = objects.GetCount();
    // A bulk change that added nothing asks for a refill (it may have changed
    // descriptions, which the list follows only then).
    if (count <= m_BulkPoolCount || m_Pool->GetRevision() - m_BulkPoolRevision != count - m_BulkPoolCount)
        return false;
    auto first = objects.GetLast();
    for (size_t i = count - m_BulkPoolCount; i > 0 && first; --i)
        first = first->GetPrevious();
    if (first != m_BulkPoolLast)
        return false;
    first = first ? first->GetNext() : objects.GetFirst();
    pqObjectFilter* filter = m_Pool->GetFilter();
    wxString scratch;
    std::vector<pqObjectWithProperties*> found;
    for (auto node = first; node; node = node->GetNext())
        if (DescriptionText(filter, node->GetData(), scratch) == m_TypeName)
            found.push_back(node->GetData());
    if (found.empty())
        return true;
    const bool unlock = LockUnlessHeldHere();
    // Entry for entry, as a refill takes them (an object the pool holds
    // twice stands here twice).
    for (pqObjectWithProperties* o : found)
    {
        m_List.Append(o);
        ++m_Entries[o];
    }
    Changed();
    if (unlock)
        m_Lock.Unlock();
    return true;
}

void tbSingleTypeList::EndBulkChange()
{
    // Only an end whose begin this list saw knows what the pool was before.
    const bool begun = m_Suspended;
    m_Suspended = false;
    const bool filledAhead = m_FilledAhead;
    m_FilledAhead = false;
    if (begun && !filledAhead && TakeInAppended())
        return;
    // Filled by the list told just before this one, and nothing changed since.
    if (filledAhead && m_Pool && m_FilledAtPoolRevision == m_Pool->GetRevision() && m_FilledAtRevision == m_Revision)
        return;
    // The lists of the same pool told right after this one, which wait for
    // the same end, are filled in the same walk; nothing runs between their
    // notifications.
    std::vector<tbSingleTypeList*> lists{this};
    if (m_Pool)
    {
        const pqEventHandlerList& listeners = m_Pool->GetReferences();
        auto node = listeners.GetFirst();
        while (node && node->GetData() != this)
            node = node->GetNext();
        for (node = node ? node->GetNext() : node; node; node = node->GetNext())
        {
            auto* next = dynamic_cast<tbSingleTypeList*>(node->GetData());
            if (!next || next->m_Pool != m_Pool || !next->m_Suspended || next->m_FilledAhead)
                break;
            lists.push_back(next);
        }
    }
    Refill(lists);
    for (size_t i = 1; i < lists.size(); ++i)
    {
        lists[i]->m_FilledAhead = true;
        lists[i]->m_FilledAtPoolRevision = m_Pool->GetRevision();
        lists[i]->m_FilledAtRevision = lists[i]->m_Revision;
    }
}

void tbSingleTypeList::Append(pqObjectWithProperties* object)
{
    const bool unlock = LockUnlessHeldHere();
    AppendLocked(object);
    if (unlock)
        m_Lock.Unlock();
}

void tbSingleTypeList::Empty()
{
    const bool unlock = LockUnlessHeldHere();
    EmptyLocked();
    if (unlock)
        m_Lock.Unlock();
}

void tbSingleTypeList::OnPoolEvent(wxCommandEvent& event)
{
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case pqPOOL_OBJECT_ADDED:
        // A queued notice may arrive after its object left the pool and was
        // deleted (a universe made for a patch and removed at once): only the
        // pool's index is asked, by identity, before the object is touched.
        if (m_Suspended || !object || (m_Pool && !m_Pool->Contains(object)))
            break;
        if (object->GetValueText(wxT("GenericDescription")) == m_TypeName)
            Append(object);
        break;
    case pqPOOL_OBJECT_REMOVED:
    {
        // Also while suspended: the object may be deleted right after this,
        // and another thread must not find it in the list until the rebuild.
        if (!object)
            break;
        const bool unlock = LockUnlessHeldHere();
        RemoveFirstLocked(object);
        if (unlock)
            m_Lock.Unlock();
        break;
    }
    case pqPOOL_CLEARED:
        Empty();
        break;
    case pqPOOL_BEGIN_UPDATE:
        // A nested begin keeps what the outer one found.
        if (!m_Suspended && m_Pool)
        {
            m_BulkPoolRevision = m_Pool->GetRevision();
            m_BulkPoolCount = m_Pool->GetCount();
            m_BulkPoolLast = m_Pool->GetList().GetLast();
            m_BulkListRevision = m_Revision;
        }
        m_Suspended = true;
        m_FilledAhead = false;
        break;
    case pqPOOL_END_UPDATE:
        EndBulkChange();
        break;
    default:
        break;
    }
}

void tbSingleTypeList::BeginPoolClear(pqPool* /*pool*/)
{
    if (HeldByClearHere())
        return;
    m_ClearTookLock = TakeLock();
    m_ClearOwner = std::this_thread::get_id();
}

void tbSingleTypeList::EndPoolClear(pqPool* /*pool*/, bool objectsDeleted)
{
    if (!HeldByClearHere())
        return;
    // A clear that deleted its objects without telling anyone must not leave
    // them here either.
    if (objectsDeleted)
        EmptyLocked();
    m_ClearOwner = std::thread::id();
    if (m_ClearTookLock)
        m_Lock.Unlock();
    m_ClearTookLock = false;
}

void tbGetObjectsOfType(tbSingleTypeList* live, pqPool* pool, const wxString& typeName, pqObjectWithPropertiesPool& out)
{
    if (!pool)
        return;
    if (live && live->GetPool() == pool && live->GetTypeName() == typeName && !live->IsSuspended() &&
        !live->IsClearingHere())
    {
        wxMutexLocker lock(live->GetLock());
        for (pqObjectWithProperties* o : live->GetList())
            out.Append(o);
        return;
    }
    tbAppendObjectsOfType(pool, typeName, out);
}

void tbAppendObjectsOfType(pqPool* pool, const wxString& typeName, pqObjectWithPropertiesPool& out)
{
    if (!pool)
        return;
    pqObjectFilter* filter = pool->GetFilter();
    wxString scratch;
    for (pqObjectWithProperties* o : pool->GetList())
        if (DescriptionText(filter, o, scratch) == typeName)
            out.Append(o);
}
