#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"
#include "Library/PropertyGridBaseClasses/SharedStrings.h"

#include <wx/arrstr.h>

// Base of the properties with several named values. A value is named by the
// property's name, "." and its child name. In the grid it is one summary row
// with one child row per value.
class pqMultiProperty : public pqProperty
{
public:
    explicit pqMultiProperty(pqObjectWithProperties* owner = nullptr);
    ~pqMultiProperty() override = default;

    wxString GetDisplayString() const override;
    bool IsCategory() const override;

    // True when name is exactly this property's name, "." and a child name.
    // An override that answers other names overrides ChildNamesFollowName too.
    virtual bool HasChildName(const wxString& name) const;
    // True when HasChildName answers only names of the form "this property's
    // name.child": a lookup that sees from the name that it is not of that
    // form need not ask.
    virtual bool ChildNamesFollowName() const { return true; }
    virtual wxString GetSummaryString() const;
    // Copies the other property's values (base: nothing).
    virtual void CopyFrom(pqMultiProperty* other);
    virtual wxArrayString GetChildNames() const;
    // The names to change in place: from then on they are this property's
    // own, never shared.
    virtual wxArrayString& GetChildNamesRef();
    // The names as held, without a copy; properties of one kind share them.
    const pqSharedStrings& GetSharedChildNames() const { return m_ChildNames; }

    // An index not below the number of child names changes nothing.
    void SetChildName(size_t index, const wxString& name);
    int GetChildrenCount() const { return static_cast<int>(m_ChildNames.GetCount()); }

protected:
    // Kinds whose child names never change give each property the one
    // array they keep for all (assigned from a pqSharedStrings).
    pqSharedStrings m_ChildNames;
};
