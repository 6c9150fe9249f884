#pragma once
// Small show-object kinds for the filter entry and list tests.
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/menu.h>

#include <initializer_list>
#include <vector>

namespace filtertest
{
// An object with the key properties Description, Name and Number (category
// "Generic": lookup names GenericDescription, GenericName, GenericNumber) and
// a non-key Note.
class Item : public pqObjectWithProperties
{
public:
    Item(const wxString& kind = wxT("Fixture"), const wxString& name = wxEmptyString, const wxString& numberText = wxT("0"))
    {
        generic.Init(this, wxT("Generic"));
        description.Init(this, wxT("Description"), wxPG_LABEL, pqPROPERTY_KEY, kind);
        nameProp.Init(this, wxT("Name"), wxPG_LABEL, pqPROPERTY_KEY, name);
        number.Init(this, wxT("Number"), wxPG_LABEL, pqPROPERTY_KEY, numberText);
        note.Init(this, wxT("Note"), wxPG_LABEL, 0, wxEmptyString);
        AddProperty(&generic);
        AddProperty(&description);
        AddProperty(&nameProp);
        AddProperty(&number);
        AddProperty(&note);
    }

    void SetName(const wxString& n) { nameProp.SetValue(n); }
    void SetKind(const wxString& k) { description.SetValue(k); }

    // Own context-menu entries use the 6000-based ids, as objects do.
    void AppendContextMenu(wxMenu* menu) override
    {
        menu->Append(6007, wxT("Identify"));
        menu->Append(6010, wxT("Properties"));
    }
    void OnContextMenu(wxCommandEvent& event, wxWindow*) override { commands.push_back(event.GetId()); }
    void MoveOrder(bool up) override { moves.push_back(up); }

    pqCategoryProperty generic;
    pqStringProperty description;
    pqStringProperty nameProp;
    pqStringProperty number;
    pqStringProperty note;
    std::vector<int> commands;
    std::vector<bool> moves;
};

inline wxArrayString Strings(std::initializer_list<const wxChar*> texts)
{
    wxArrayString out;
    for (const wxChar* t : texts)
        out.Add(t);
    return out;
}

// Counts a kind of command event arriving at a window.
struct EventCounter
{
    int count = 0;
    std::vector<wxString> strings;
    void operator()(wxCommandEvent& e)
    {
        ++count;
        strings.push_back(e.GetString());
    }
};
}  // namespace filtertest
