#pragma once
// The dialog in which the user tells an import run which show universe each
// universe name of a patch file stands for. It works on copies of the names
// and of the picks so far (index for index); a name that begins with the
// matched mark "§" is matched, its pick the Name of a show universe. The
// caller reads the picks back after the modal loop, whichever button ended it.
// Auto Match reads a number (or a single letter) from each name and matches
// it to the show universe whose name carries the same; with no universe in
// the show it first makes one universe per number. Add Universes runs the
// universe wizard.
#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/dynarray.h>

#include <vector>

class tbPickList;
class wxListEvent;
class wxStaticText;

class tbPickUniverses : public wxDialog
{
public:
    // Both lists the same count (a failed assertion otherwise).
    tbPickUniverses(wxWindow* parent, const wxString& title, wxArrayString unknowUniverses, wxArrayString pickedUniverses);
    ~tbPickUniverses() override;

    wxArrayString GetPickedUniverses() const { return m_PickedUniverses; }

    void FillImportedUniverses();
    // A snapshot of the show's universes, taken under the universe list's lock.
    void FillAvailableUniverses();
    // Auto Match in a show without universes: one universe per distinct
    // number of the names that the default type's range holds.
    void CreateUniversesForImported();
    // The number of each available row's name (ParseLetter in the
    // alphabetical style, ParseNumber in the numerical one); -1 for none.
    wxArrayInt CollectAvailableNumbers() const;

    // The number the text ends in ("Universe 12", "Uni12": 12), -1 for none.
    static int ParseNumber(const wxString& text);
    // The single letter after the text's last blank ("Universe B": 2), -1
    // for none.
    static int ParseLetter(const wxString& text);
    static int CompareNumbers(int* a, int* b);

    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnMatchClicked(wxCommandEvent& event);
    void AutoMatch(wxCommandEvent& event);
    void OnAddUniverses(wxCommandEvent& event);
    void OnMatch();

    tbPickList* m_AvailableList = nullptr;
    tbPickList* m_ImportedList = nullptr;
    wxArrayString m_ImportedUniverses;
    wxArrayString m_PickedUniverses;
    wxStaticText* m_MatchedLabel = nullptr;

private:
    // The number of an imported row's text: ParseNumber, else ParseLetter.
    static int ImportedNumber(const wxString& text);
    // The entry of a row text, marked or not; -1 when none.
    int FindEntry(const wxString& rowText) const;

    wxDECLARE_EVENT_TABLE();
};
