/*
 * Holds a list of named text properties, each owned through a unique_ptr, plus a selection flag
 * and a timer hook. Lookups are linear and stop at the first name that matches.
 */
#pragma once
// Stand-in: a show object with named properties, a selection flag and a tick.
#include "common/StandIns/pqObjectWithReference.h"
#include "common/StandIns/pqProperty.h"

#include <memory>
#include <vector>

wxDECLARE_EVENT(pqEVT_OBJECT_STATE_CHANGED, wxCommandEvent);

class pqObjectWithProperties : public pqObjectWithReference
{
    wxDECLARE_DYNAMIC_CLASS(pqObjectWithProperties);

public:
    pqObjectWithProperties() = default;
    ~pqObjectWithProperties() override = default;

    pqProperty* FindProperty(const wxString& name) const
    {
        for (const auto& p : m_Properties)
            if (p->GetName() == name)
                return p.get();
        return nullptr;
    }
    wxString GetValueText(const wxString& name) const
    {
        pqProperty* p = FindProperty(name);
        // A missing property gives an empty string, the same as a property whose value is empty.
        return p ? p->GetValueAsString() : wxString();
    }
    pqProperty* AddProperty(const wxString& name, const wxString& value)
    {
        // Names are not checked for duplicates; a later property with the same name is never found
        // by FindProperty.
        m_Properties.push_back(std::make_unique<pqProperty>(name, value));
        return m_Properties.back().get();
    }

    // The default ignores the tick; derived objects override it.
    virtual void OnTimer(unsigned int elapsedMs) { (void)elapsedMs; }

    bool m_Selected = false;

private:
    std::vector<std::unique_ptr<pqProperty>> m_Properties;
};
