#pragma once
// What the CSV and the XML import runs share: fixture keys and picks, the
// pick dialogs and the aliases their answers leave, the show's universes by
// name, and the making of one imported fixture.
#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <cstdint>
#include <unordered_map>

class tbLibFixture;
class tbUniverse;
class wxWindow;

// The fixture key: manufacturer, then "?" type and "?" mode unless each
// equals the manufacturer; empty without a manufacturer.
wxString tbMakeFixtureKey(const wxString& manufacturer, const wxString& type, const wxString& mode);
// Manufacturer, fixture and mode of a pick "manufacturer?fixture?mode".
void tbSplitPick(const wxString& pick, wxString& manufacturer, wxString& fixture, wxString& mode);

// Shows the pick dialog of its kind on the names and the picks so far, and
// takes back its picks whichever button ended it. Nothing without names.
void tbAskFixturePicks(wxWindow* parent, const wxArrayString& names, wxArrayString& picks);
void tbAskUniversePicks(wxWindow* parent, const wxArrayString& names, wxArrayString& picks);
// The picks that the dialog changed become aliases (import name, without
// the matched mark, "~" pick): they replace every entry of that exact
// import name, or are appended.
void tbStorePicks(const wxArrayString& names, const wxArrayString& before, const wxArrayString& after, wxArrayString& aliases);

// The show's universes by name (the first of each), taken under the
// universe list's lock, for a step in which nothing changes them.
class tbShowUniverseIndex
{
public:
    void Build();
    void Clear() { m_ByName.clear(); }
    tbUniverse* Find(const wxString& name) const;

private:
    std::unordered_map<wxString, tbUniverse*, wxStringHash, wxStringEqual> m_ByName;
};

// One imported fixture, bound to its library fixture and added to the
// show (destroyed when the pool refuses it). A universe patches its last
// part at the address text; the other parts stay unpatched.
struct tbImportedFixture
{
    wxString m_Name;
    wxString m_Location;
    wxString m_Info;
    bool m_HasId = false;
    std::uint32_t m_Id = 0;
    tbUniverse* m_Universe = nullptr;
    wxString m_Address;
};
void tbCreateImportedFixture(tbLibFixture* libFixture, const tbImportedFixture& values);
