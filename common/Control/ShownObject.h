#pragma once
// The show object a control-panel page works on. It listens to the object
// through a handler of its own, so it lets go the moment the object is
// deleted and no later action of the page reaches a dead object. GUI thread.
#include "Library/Object/ObjectWithReference.h"

#include <wx/event.h>

#include <functional>

template <class T>
class tbShownObject
{
public:
    tbShownObject() { m_Watch.Bind(pqEVT_OBJECT_DELETED, &tbShownObject::OnDeleted, this); }
    ~tbShownObject() { Set(nullptr); }
    tbShownObject(const tbShownObject&) = delete;
    tbShownObject& operator=(const tbShownObject&) = delete;

    void Set(T* object)
    {
        if (object == m_Object)
            return;
        if (m_Object)
            m_Object->RemoveReference(&m_Watch);
        m_Object = object;
        // The deletion event names the object as a plain wxObject once its
        // derived parts are gone: the identity is taken while it is whole.
        m_Key = object ? static_cast<const wxObject*>(object) : nullptr;
        if (object)
            object->AddReference(&m_Watch);
    }
    // Called once the object is let go because it is being deleted.
    void SetOnDeleted(std::function<void()> onDeleted) { m_OnDeleted = std::move(onDeleted); }
    T* Get() const { return m_Object; }
    operator T*() const { return m_Object; }
    T* operator->() const { return m_Object; }

private:
    void OnDeleted(wxCommandEvent& event)
    {
        if (m_Key && event.GetEventObject() == m_Key)
        {
            m_Object = nullptr;
            m_Key = nullptr;
            if (m_OnDeleted)
                m_OnDeleted();
        }
    }

    T* m_Object = nullptr;
    const wxObject* m_Key = nullptr;
    std::function<void()> m_OnDeleted;
    wxEvtHandler m_Watch;
};
