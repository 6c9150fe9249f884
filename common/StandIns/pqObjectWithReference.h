/*
 * Keeps a list of event handlers, not owned, and sends each of them a command event on
 * NotifyListeners.
 */
#pragma once
// Stand-in: an object that keeps the event handlers listening to it.
#include <wx/event.h>
#include <wx/object.h>

#include <vector>

class pqObjectWithReference : public wxObject
{
public:
    ~pqObjectWithReference() override = default;

    void AddReference(wxEvtHandler* handler)
    {
        // A handler already in the list is not added again, so it gets each notification once.
        for (wxEvtHandler* h : m_References)
            if (h == handler)
                return;
        m_References.push_back(handler);
    }
    bool RemoveReference(wxEvtHandler* handler)
    {
        for (size_t i = 0; i < m_References.size(); ++i)
            if (m_References[i] == handler)
            {
                m_References.erase(m_References.begin() + i);
                return true;
            }
        return false;
    }
    void RemoveAllReferences() { m_References.clear(); }
    size_t GetReferenceCount() const { return m_References.size(); }

    void NotifyListeners(wxEventType type, void* clientData, int value, const wxString& text)
    {
        wxCommandEvent ev(type, -1);
        ev.SetEventObject(this);
        ev.SetClientData(clientData);
        ev.SetInt(value);
        ev.SetString(text);
        // Iterating a copy lets a handler add or remove references while the event is being
        // delivered without upsetting the loop.
        const std::vector<wxEvtHandler*> copy = m_References;
        // Delivery is synchronous, in the order the handlers were added.
        for (wxEvtHandler* h : copy)
            h->ProcessEvent(ev);
    }

private:
    std::vector<wxEvtHandler*> m_References;
};
