#include "Library/Object/ObjectWithReference.h"

#include <wx/listimpl.cpp>

#include <vector>

WX_DEFINE_LIST(pqEventHandlerList);

wxDEFINE_EVENT(pqEVT_OBJECT_DELETED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(pqObjectWithReference, pqObject);

pqObjectWithReference::pqObjectWithReference() = default;

pqObjectWithReference::~pqObjectWithReference()
{
    if (m_Alive)
        *m_Alive = false;
    // The base version on purpose: the derived parts are gone already.
    pqObjectWithReference::NotifyListeners(pqEVT_OBJECT_DELETED, nullptr, -1, wxEmptyString);
    m_References.Clear();
    delete m_EvtHandler.load(std::memory_order_acquire);
}

wxEvtHandler* pqObjectWithReference::GetEventHandler()
{
    wxEvtHandler* handler = m_EvtHandler.load(std::memory_order_acquire);
    if (handler)
        return handler;
    auto* made = new wxEvtHandler;
    if (m_EvtHandler.compare_exchange_strong(handler, made, std::memory_order_acq_rel))
        return made;
    // Another thread made one first.
    delete made;
    return handler;
}

void pqObjectWithReference::AddReference(wxEvtHandler* handler)
{
    wxCHECK_RET(handler, wxT("null listener"));
    // The listener added last is asked again most often (a universe at each
    // patch edit of its users): it is looked at before the list is walked.
    const auto last = m_References.GetLast();
    if (last && last->GetData() == handler)
        return;
    if (!m_References.Find(handler))
        m_References.Append(handler);
}

bool pqObjectWithReference::RemoveReference(wxEvtHandler* handler)
{
    return m_References.DeleteObject(handler);
}

void pqObjectWithReference::RemoveAllReferences()
{
    m_References.Clear();
}

bool pqObjectWithReference::HasReference(wxEvtHandler* handler) const
{
    return m_References.Find(handler) != nullptr;
}

wxCommandEvent pqObjectWithReference::MakeEvent(wxEventType type, void* clientData, int integer,
                                                const wxString& text)
{
    wxCommandEvent event(type, -1);
    event.SetEventObject(this);
    event.SetClientData(clientData);
    event.SetInt(integer);
    event.SetString(text);
    return event;
}

void pqObjectWithReference::NotifyListeners(wxEventType type, void* clientData, int integer,
                                            const wxString& text)
{
    if (m_References.IsEmpty())
        return;
    wxCommandEvent event = MakeEvent(type, clientData, integer, text);
    // A listener may add or remove listeners while it handles the event.
    // Most objects have a few listeners: their copy stays on the stack (a
    // scene tells thousands of fixtures' listeners at once).
    const size_t count = m_References.GetCount();
    wxEvtHandler* few[8];
    std::vector<wxEvtHandler*> many;
    wxEvtHandler** snapshot = few;
    if (count > sizeof few / sizeof few[0])
    {
        many.resize(count);
        snapshot = many.data();
    }
    size_t n = 0;
    for (auto node = m_References.GetFirst(); node && n < count; node = node->GetNext())
        snapshot[n++] = node->GetData();
    for (size_t i = 0; i < n; ++i)
        snapshot[i]->ProcessEvent(event);
}

void pqObjectWithReference::PostToListeners(wxEventType type, void* clientData, int integer,
                                            const wxString& text)
{
    if (m_References.IsEmpty())
        return;
    // An object can go before the loop delivers what it queued (a value
    // edited, then the object removed at once): the event would name it
    // to listeners that have already heard of its end.
    if (!m_Alive)
        m_Alive = std::make_shared<bool>(true);
    wxCommandEvent event = MakeEvent(type, clientData, integer, text);
    for (auto node = m_References.GetFirst(); node; node = node->GetNext())
    {
        wxEvtHandler* listener = node->GetData();
        listener->CallAfter([listener, alive = m_Alive, event]() mutable {
            if (*alive)
                listener->ProcessEvent(event);
        });
    }
}

void pqObjectWithReference::OnReferenceHook()
{
}
