#pragma once
#include "Library/Object/Object.h"

#include <wx/event.h>
#include <wx/list.h>
#include <wx/string.h>

#include <atomic>
#include <memory>

// Typed list of event handlers; it never owns (or deletes) the handlers.
WX_DECLARE_LIST(wxEvtHandler, pqEventHandlerList);

// Sent from the destructor of every observable object, after the derived
// parts are gone: listeners may use the event object only as an identity.
wxDECLARE_EVENT(pqEVT_OBJECT_DELETED, wxCommandEvent);

// An object that windows and other objects listen to. Listeners ("references")
// are told through command events with id -1, the object as event object, and
// the client data, integer and text the sender gives.
class pqObjectWithReference : public pqObject
{
public:
    pqObjectWithReference();
    ~pqObjectWithReference() override;

    pqObjectWithReference(const pqObjectWithReference&) = delete;
    pqObjectWithReference& operator=(const pqObjectWithReference&) = delete;

    // Appends the handler unless it is registered already (must not be null).
    void AddReference(wxEvtHandler* handler);
    // True when the handler was registered (and is removed now).
    bool RemoveReference(wxEvtHandler* handler);
    void RemoveAllReferences();

    // Every listener processes the event before this returns. Delivery walks a
    // snapshot, so a listener may add or remove listeners (itself included)
    // while it handles the event.
    virtual void NotifyListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                                 const wxString& text = wxEmptyString);
    // Queues one copy of the event to every listener; the toolkit's event loop
    // delivers them later on the GUI thread, while the object still lives (a
    // copy for an object deleted meanwhile is dropped).
    virtual void PostToListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                                 const wxString& text = wxEmptyString);
    virtual void OnReferenceHook();

    const pqEventHandlerList& GetReferences() const { return m_References; }
    size_t GetReferenceCount() const { return m_References.GetCount(); }
    bool HasReference(wxEvtHandler* handler) const;
    // The object's own handler (for CallAfter): made at the first call, on
    // any thread, since few objects of a show ever use one; queued calls go
    // with the object.
    wxEvtHandler* GetEventHandler();

protected:
    pqEventHandlerList m_References;

private:
    std::atomic<wxEvtHandler*> m_EvtHandler{nullptr};
    // True while the object lives, shared with the events it has queued;
    // made at its first post.
    std::shared_ptr<bool> m_Alive;
    wxCommandEvent MakeEvent(wxEventType type, void* clientData, int integer, const wxString& text);

    wxDECLARE_DYNAMIC_CLASS(pqObjectWithReference);
};
