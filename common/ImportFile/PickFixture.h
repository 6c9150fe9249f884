#pragma once
// The dialog in which the user tells which fixture of the fixture library
// each imported fixture type stands for. It works on copies of the names and
// of the picks so far (index for index). A name that begins with the matched
// mark "§" is matched; names show with every "?" as a blank. A pick is
// manufacturer "?" fixture "?" mode (the mode empty for a fixture without
// modes); an empty pick is no match. The library shows as a tree of
// manufacturers, fixtures and modes that a search text narrows 300 ms after
// the last change. The caller reads the picks back after the modal loop,
// whichever button ended it.
#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class tbPickList;
class wxListEvent;
class wxSearchCtrl;
class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;

class tbPickFixtures : public wxDialog
{
public:
    // Both lists the same count (a failed assertion otherwise).
    tbPickFixtures(wxWindow* parent, const wxString& title, wxArrayString unknowFixtures, wxArrayString pickedFixtures);
    ~tbPickFixtures() override;

    wxArrayString GetPickedFixtures() const { return m_PickedFixtures; }

    void FillImportedFixtures();
    // The tree from the keys, grouped by comparing each key with the one
    // before it. Without expandAll a manufacturer's fixtures are made when
    // it is first expanded (or looked into).
    void FillLibraryTree(wxArrayString keys, bool expandAll);
    void FilterLibrary(wxString text);
    // Match (true) or Unmatch (false) the selected imported row.
    void OnMatch(bool match);

    // The index of the first name whose display form (each "?" a blank) is
    // the row text; -1 when none.
    static int FindDisplayedName(const wxString& rowText, wxArrayString names);
    // The texts between separators; an empty remainder after the last one
    // is no part.
    static wxArrayString SplitKey(wxString text, const wxString& separator);
    static wxString DisplayForm(const wxString& name);

    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnMatchClicked(wxCommandEvent& event);
    void OnUnmatchClicked(wxCommandEvent& event);
    void OnTreeItemExpanding(wxTreeEvent& event);
    void OnTreeItemActivated(wxTreeEvent& event);
    void OnSearchText(wxCommandEvent& event);
    void OnSearchTimer(wxTimerEvent& event);

    // Test seam: a clock in milliseconds replaces the toolkit timer; the
    // search delay then elapses only through RunDueSearch.
    void SetClock(std::function<long long()> clock) { m_Clock = std::move(clock); }
    // Applies the search when the injected clock has reached its time.
    bool RunDueSearch();
    bool IsSearchPending() const;
    static const int kSearchDelayMs = 300;

    tbPickList* m_ImportedList = nullptr;
    wxTreeCtrl* m_LibraryTree = nullptr;
    wxArrayString m_ImportedFixtures;
    wxArrayString m_PickedFixtures;
    wxTreeItemId m_RootItem;
    wxStaticText* m_MatchedLabel = nullptr;
    wxSearchCtrl* m_SearchCtrl = nullptr;
    wxTimer m_SearchTimer;
    wxArrayString m_AllFixtureNames;
    wxArrayString m_FilteredFixtureNames;

private:
    // Makes the children of a manufacturer whose keys wait; nothing for any
    // other item.
    void FillPendingManufacturer(const wxTreeItemId& item);
    // Adds the keys from first to last (one manufacturer's run) under item.
    void AddFixtureItems(const wxTreeItemId& manufacturer, const std::vector<wxArrayString>& parts, size_t first, size_t last);

    // Lower-case keys beside m_AllFixtureNames, for the search.
    std::vector<wxString> m_LoweredNames;
    // The split keys of the tree now shown and, per manufacturer item whose
    // children are not made yet, the run of keys that makes them.
    std::vector<wxArrayString> m_TreeKeys;
    std::unordered_map<void*, std::pair<size_t, size_t>> m_PendingManufacturers;
    std::function<long long()> m_Clock;
    long long m_SearchDue = -1;

    wxDECLARE_EVENT_TABLE();
};
