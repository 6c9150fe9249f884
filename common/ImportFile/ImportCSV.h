#pragma once
// The dialog in which the user teaches the importer one kind of CSV patch
// file: the separator, the rows to skip at the start and the end, and the
// columns of each of the nine import roles, chosen by selecting whole grid
// columns and pressing a role's Learn. What it is taught is the CSV flavour
// of the adjustment data (tbCsvAdjustment, its base). The wizard either
// shows it to edit an adjustment file, or makes it without showing it and
// runs ImportWithPicking, which creates the show's fixtures from the rows.
#include "common/Dialogs/BaseDialog.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/AdjustmentQuestions.h"
#include "common/ImportFile/CsvTable.h"
#include "common/ImportFile/ImportNames.h"
#include "common/ImportFile/ImportRun.h"

#include <wx/arrstr.h>

class tbCsvGridTable;
class tbLibFixture;
class tbUniverse;
class wxButton;
class wxChoice;
class wxGrid;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

class tbImportCSV : public tbBaseDialog, public tbCsvAdjustment, public tbImportRoleLabels
{
public:
    tbImportCSV(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile);
    ~tbImportCSV() override;

    // --- the adjustment file ---
    // Reads a "csv" adjustment file into the lists and the controls. A file
    // that exists but cannot be read as one (another flavour too) is never
    // written over: its path is forgotten, so a save asks for a new one.
    void LoadAdjustmentFile(const wxString& path);
    // Writes the adjustment data, asking for a path first when there is none.
    // The path written, or an empty text when the question was cancelled or
    // the file could not be written (which is reported).
    wxString SaveAdjustmentFile();

    // --- the grid ---
    void ReadCsvIntoGrid(const wxString& path);
    void SetColumnRoleHeaders();
    void SetSkippedRows(int first, int last);
    void ResetColumns();
    // "A" to "Z", "AA" to "ZA" for the columns 0 to 676; empty after.
    static wxString GetColumnName(int column);
    // The label's text up to its ":", then the columns' letters; an empty
    // list leaves it as it is.
    static void SetRoleLabel(wxStaticText* label, const wxArrayInt& columns);

    // --- the import run ---
    void ImportWithPicking();
    tbLibFixture* FindLibraryFixture(int row);
    // Every name with an alias takes the alias's show name as its match and
    // the matched mark in front.
    static void ApplyAliases(wxArrayString& names, wxArrayString aliases, wxArrayString& matched);
    wxArrayString CollectUniverseNames();
    tbUniverse* FindShowUniverse(int row, bool split);
    wxString ParseAddress(int row);
    wxString GetNameText(int row);
    wxString GetLocationText(int row);
    wxString GetInfoText(int row);
    // The text from its first decimal digit on; empty without one.
    static wxString SkipToFirstDigit(const wxString& text);

    // --- handlers ---
    void OnSeparatorChoice(wxCommandEvent& event);
    void OnLearn(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnSkipRowsChanged(wxSpinEvent& event);
    void OnSkipRowsEnter(wxCommandEvent& event);

    // The role text of a row: the cells of the role's columns joined by blanks.
    wxString GetRoleText(int row, int role) const;
    // The fixture key of a row: manufacturer, "?" type, "?" mode (a part
    // equal to the manufacturer left out); empty without a manufacturer.
    wxString GetFixtureKey(int row) const;
    // The first and one past the last data row.
    int FirstDataRow() const { return m_SkipFirst; }
    int EndDataRow() const;
    const tbCsvTable& GetTable() const { return m_Table; }
    // The label of a role at construction.
    static wxString InitialRoleLabel(int role);

    wxString m_PatchFile;
    wxString m_AdjustmentFile;
    wxGrid* m_Grid = nullptr;
    wxChoice* m_SeparatorChoice = nullptr;
    wxSpinCtrl* m_SkipFirstSpin = nullptr;
    wxSpinCtrl* m_SkipLastSpin = nullptr;
    wxArrayString m_ImportFixtureNames;
    wxArrayString m_ImportUniverseNames;
    wxArrayString m_MatchedFixtureNames;
    wxArrayString m_MatchedUniverseNames;

private:
    // One universe column that also holds the address ("1.101", "2-1").
    bool SharesUniverseAndAddress() const;
    // The universe text of a shared cell: before its first ".", else before
    // its first "-"; a plain number is an absolute channel.
    static wxString SharedUniverseText(const wxString& cell);
    // A new fixture for a data row with its library fixture; null when the
    // row makes none.
    void CreateFixture(int row, tbLibFixture* libFixture);

    tbCsvTable m_Table;
    tbCsvGridTable* m_GridTable = nullptr;  // the grid's, which owns it
    tbFirstIndex m_ImportFixtureIndex;
    tbFirstIndex m_ImportUniverseIndex;
    // The show universes by name during the creation step.
    tbShowUniverseIndex m_ShowUniverses;
    bool m_ShowUniversesIndexed = false;

    wxDECLARE_EVENT_TABLE();
};
