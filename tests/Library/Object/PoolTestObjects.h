#pragma once
// Small object kinds and a recording listener for the pool, filter and live
// list tests.
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/event.h>

#include <atomic>
#include <string>
#include <vector>

namespace pooltest
{

// A show object with "GenericDescription", "GenericID", "GenericName" and
// "GenericNote" (Description and Name are key columns).
class Item : public pqObjectWithProperties
{
public:
    static constexpr unsigned Alive = 0xC0FFEEu;
    static inline std::atomic<int> s_Destroyed{0};

    Item(const wxString& description, const wxString& id, const wxString& name = wxEmptyString,
         const wxString& note = wxEmptyString)
    {
        generic.Init(this, wxT("Generic"));
        this->description.Init(this, wxT("Description"), wxPG_LABEL, pqPROPERTY_KEY, description);
        this->id.Init(this, wxT("ID"), wxPG_LABEL, 0, id);
        this->name.Init(this, wxT("Name"), wxPG_LABEL, pqPROPERTY_KEY, name);
        this->note.Init(this, wxT("Note"), wxPG_LABEL, 0, note);
        AddProperty(&generic);
        AddProperty(&this->description);
        AddProperty(&this->id);
        AddProperty(&this->name);
        AddProperty(&this->note);
        SetXmlName(wxT("Item"));
    }
    ~Item() override
    {
        magic = 0;
        ++s_Destroyed;
    }

    pqCategoryProperty generic;
    pqStringProperty description;
    pqStringProperty id;
    pqStringProperty name;
    pqStringProperty note;
    std::atomic<unsigned> magic{Alive};
};

// Records what a pool and objects tell it, as short texts ("pool 6002 A",
// "deselected A", "deleted").
class Recorder : public wxEvtHandler
{
public:
    Recorder()
    {
        Bind(pqEVT_POOL_CHANGED, &Recorder::OnPool, this);
        Bind(pqEVT_OBJECT_SELECTED, [this](wxCommandEvent& e) { Log("selected", e); });
        Bind(pqEVT_OBJECT_DESELECTED, [this](wxCommandEvent& e) { Log("deselected", e); });
        Bind(pqEVT_OBJECT_DELETED, [this](wxCommandEvent&) { events.push_back("deleted"); });
    }

    std::vector<std::string> events;
    // For every pool event: whether the pool held the event's object then.
    std::vector<bool> heldWhenTold;
    // For every pool event with an object: whether it was still alive.
    std::vector<bool> aliveWhenTold;

private:
    static std::string NameOf(wxObject* object)
    {
        auto* item = dynamic_cast<Item*>(object);
        return item ? item->name.GetValue().ToStdString() : std::string("?");
    }
    void Log(const char* what, wxCommandEvent& e) { events.push_back(std::string(what) + " " + NameOf(e.GetEventObject())); }
    void OnPool(wxCommandEvent& e)
    {
        auto* object = static_cast<pqObjectWithProperties*>(e.GetClientData());
        std::string text = "pool " + std::to_string(e.GetInt());
        if (object)
        {
            auto* item = static_cast<Item*>(object);
            aliveWhenTold.push_back(item->magic == Item::Alive);
            text += " " + item->name.GetValue().ToStdString();
        }
        if (auto* pool = dynamic_cast<pqPool*>(e.GetEventObject()))
            heldWhenTold.push_back(object && pool->Contains(object));
        events.push_back(text);
    }
};

// The names of the objects of a list, joined with blanks.
inline std::string Names(const pqObjectWithPropertiesPool& list)
{
    std::string out;
    for (auto node = list.GetFirst(); node; node = node->GetNext())
    {
        if (!out.empty())
            out += ' ';
        out += node->GetData()->GetValueText(wxT("GenericName")).ToStdString();
    }
    return out;
}

}  // namespace pooltest
