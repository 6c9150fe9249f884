/*
 * The CSV import dialog shows the patch file's cells in a grid and lets the user pick each role's
 * columns with Learn buttons and the rows to skip with two spin controls. It loads and saves these
 * choices through the CSV adjustment fields it inherits. The grid reads m_Table through
 * tbCsvGridTable without copying cells, and each reread calls Reload. The constructor loads the
 * adjustment before the patch file because the adjustment sets the separator the file is split
 * with. Changing the separator rereads the file and resets every role and both skip counts.
 */
#include "common/ImportFile/ImportCSV.h"

#include "Library/Object/DebugPrint.h"
#include "common/BatchLetters.h"
#include "common/ImportFile/AdjustmentQuestions.h"
#include "common/Socket/FileSharing.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace
{
// SetRoleLabel keeps the text before the first ':' and replaces the rest with column names; Reset
// and an empty Learn restore these texts.
const wxChar* const kRoleLabels[tbROLE_COUNT] = {
    wxT("ID Column: Unknown"),       wxT("Manufacturer Column: Unknown"), wxT("Type Column: Unknown"),
    wxT("Mode Column: Unknown"),     wxT("Universe Column: Unknown"),     wxT("Address Column: Unknown"),
    wxT("Name Column: Unknown"),     wxT("Location Column: Unknown"),     wxT("Info Column: Unknown")};
// Each suffix goes under the column name in the header, after a newline, so the role shows on a
// second label line.
const wxChar* const kHeaderSuffixes[tbROLE_COUNT] = {wxT("\nFixture ID"), wxT("\nManufacturer"), wxT("\nType"),
                                                     wxT("\nMode"),       wxT("\nUniverse"),     wxT("\nAddress"),
                                                     wxT("\nName"),       wxT("\nLocation"),     wxT("\nInfo")};
// Skipped rows are grey and data rows white.
const wxColour kSkippedRow(100, 100, 100);
const wxColour kDataRow(255, 255, 255);
}  // namespace

// The grid's view of the dialog's cells: nothing is copied into the grid,
// so a file of many thousand rows shows at once.
class tbCsvGridTable : public wxGridTableBase
{
public:
    // The table is not owned; the dialog's m_Table must outlive it, which the dialog's destructor
    // ensures.
    explicit tbCsvGridTable(const tbCsvTable* table) : m_Table(table) {}

    // The sizes the grid knows; changed only together with telling it.
    int GetNumberRows() override { return m_Rows; }
    int GetNumberCols() override { return m_Cols; }
    wxString GetValue(int row, int col) override { return m_Table->GetCell(row, col); }
    // Editing is disabled, so writes are ignored.
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return m_Table->IsEmptyCell(row, col); }
    wxString GetColLabelValue(int col) override
    {
        return col >= 0 && size_t(col) < m_Labels.size() ? m_Labels[size_t(col)] : wxString();
    }
    void SetColLabelValue(int col, const wxString& label) override
    {
        if (col >= 0 && size_t(col) < m_Labels.size())
            m_Labels[size_t(col)] = label;
    }

    // Tells the grid that the cells were read anew.
    void Reload()
    {
        wxGrid* grid = GetView();
        const int oldRows = m_Rows, oldCols = m_Cols;
        // Row colours of the old file do not carry over.
        SetAttrProvider(new wxGridCellAttrProvider);
        // The counts drop to zero before the delete messages, so the grid sees sizes that match
        // what it is told.
        m_Rows = 0;
        m_Cols = 0;
        if (grid && oldCols > 0)
        {
            wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, oldCols);
            grid->ProcessTableMessage(message);
        }
        if (grid && oldRows > 0)
        {
            wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldRows);
            grid->ProcessTableMessage(message);
        }
        m_Cols = m_Table->GetColumnCount();
        m_Rows = m_Table->GetRowCount();
        // All labels are emptied; SetColumnRoleHeaders fills them in afterwards.
        m_Labels.assign(size_t(m_Cols), wxString());
        if (grid)
        {
            wxGridTableMessage cols(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, m_Cols);
            grid->ProcessTableMessage(cols);
            wxGridTableMessage rows(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, m_Rows);
            grid->ProcessTableMessage(rows);
        }
    }

private:
    const tbCsvTable* m_Table;
    int m_Rows = 0;
    int m_Cols = 0;
    std::vector<wxString> m_Labels;
};

// Ids: 6000 is the separator choice, 6001 to 6009 the Learn buttons (role = id - 6001), 6010
// Reset, and 6011 and 6012 the skip spins.
wxBEGIN_EVENT_TABLE(tbImportCSV, tbBaseDialog)
    EVT_CHOICE(6000, tbImportCSV::OnSeparatorChoice)
    EVT_COMMAND_RANGE(6001, 6009, wxEVT_BUTTON, tbImportCSV::OnLearn)
    EVT_BUTTON(6010, tbImportCSV::OnReset)
    EVT_SPINCTRL(6011, tbImportCSV::OnSkipRowsChanged)
    EVT_SPINCTRL(6012, tbImportCSV::OnSkipRowsChanged)
    EVT_TEXT_ENTER(6011, tbImportCSV::OnSkipRowsEnter)
    EVT_TEXT_ENTER(6012, tbImportCSV::OnSkipRowsEnter)
wxEND_EVENT_TABLE()

tbImportCSV::tbImportCSV(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile)
    : tbBaseDialog(parent, wxID_ANY, _("Import CSV file"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxT("dialogBox")),
      m_PatchFile(patchFile), m_AdjustmentFile(adjustmentFile)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* separatorRow = new wxBoxSizer(wxHORIZONTAL);
    separatorRow->Add(new wxStaticText(m_Panel, wxID_ANY, wxT("Separator:")), 0, wxALL, 3);
    // The choices are in kSeparators order, so OnSeparatorChoice maps a selection index straight
    // to its code.
    const wxString choices[] = {wxT(","), wxT("Tab"), wxT(":"), wxT(";")};
    m_SeparatorChoice = new wxChoice(m_Panel, 6000, wxDefaultPosition, wxDefaultSize, 4, choices);
    m_SeparatorChoice->SetSelection(0);
    separatorRow->Add(m_SeparatorChoice, 0, wxALL, 3);
    sizer->Add(separatorRow, 0, wxEXPAND | wxALL, 3);

    m_Grid = new wxGrid(m_Panel, wxID_ANY, wxDefaultPosition, wxSize(400, 300), wxWANTS_CHARS, wxT("grid"));
    m_GridTable = new tbCsvGridTable(&m_Table);
    // The grid takes ownership of the table and deletes it itself.
    m_Grid->SetTable(m_GridTable, true, wxGrid::wxGridSelectCells);
    // m_Table is still cleared here, so the grid starts with one empty cell.
    m_GridTable->Reload();
    m_Grid->SetRowLabelSize(50);
    sizer->Add(m_Grid, 1, wxEXPAND | wxALL, 5);

    AddRoleRows(m_Panel, sizer, 6001, kRoleLabels);

    wxFlexGridSizer* skip = new wxFlexGridSizer(2, 3, 0, 0);
    auto spin = [this](int id) {
        auto* s = new wxSpinCtrl(m_Panel, id, wxT("0"), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER,
                                 0, 100, 0, wxT("wxSpinCtrl"));
        // The range is widened to the largest skip count an adjustment file can hold, so a loaded
        // count fits the spin.
        s->SetRange(0, tbAdjustmentFile::kMaxSkip);
        return s;
    };
    m_SkipFirstSpin = spin(6011);
    m_SkipLastSpin = spin(6012);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, wxT("Skip the first")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    skip->Add(m_SkipFirstSpin, 0, wxALL, 2);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, wxT("Rows")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, wxT("Skip the last")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    skip->Add(m_SkipLastSpin, 0, wxALL, 2);
    skip->Add(new wxStaticText(m_Panel, wxID_ANY, wxT("Rows")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    sizer->Add(skip, 0, wxLEFT | wxBOTTOM, 5);

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(m_Panel, 6010, wxT("Reset")), 0, wxALL, 5);
    bottom->AddStretchSpacer(1);
    bottom->Add(new wxButton(m_Panel, wxID_CANCEL, wxT("Cancel")), 0, wxALL, 5);
    bottom->Add(new wxButton(m_Panel, wxID_OK, wxT("Ok")), 0, wxALL, 5);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 5);

    m_Panel->SetSizer(sizer);
    sizer->Fit(m_Panel);
    sizer->SetSizeHints(m_Panel);
    FitToSizer();
    SetSize(wxSize(600, GetSize().GetHeight()));
    Centre(wxBOTH);

    // LoadAdjustmentFile sets headers and skip colours, but at that point the grid holds only the
    // empty table. Skip counts above its single row are refused, so both steps run again after the
    // file is read.
    LoadAdjustmentFile(adjustmentFile);
    ReadCsvIntoGrid(patchFile);
    SetColumnRoleHeaders();
    SetSkippedRows(m_SkipFirst, m_SkipLast);
}

tbImportCSV::~tbImportCSV()
{
    // The grid's table reads m_Table: the grid goes before the members do.
    if (m_Grid)
        m_Grid->Destroy();
    m_Grid = nullptr;
    m_GridTable = nullptr;
}

wxString tbImportCSV::InitialRoleLabel(int role)
{
    return role >= 0 && role < tbROLE_COUNT ? wxString(kRoleLabels[role]) : wxString();
}

// ---------------------------------------------------------------- adjustment file

void tbImportCSV::LoadAdjustmentFile(const wxString& path)
{
    m_AdjustmentFile = path;
    // tbLoadAdjustment empties m_AdjustmentFile when the file is refused or of the other flavour.
    const tbAdjustmentRead result = tbLoadAdjustment(
        m_AdjustmentFile, [this](const wxXmlDocument& document) { return ReadDocument(document); },
        wxT("This adjustment file is not compatible with the .csv patch files. Please create a new one."));
    // Nothing was read, so the controls keep their current values.
    if (result != tbAdjustmentRead::Read)
        return;
    // A separator code outside the four choices leaves the selection as it is, but m_Separator
    // still holds the code and the file is split with it.
    const int choice = SeparatorChoice(m_Separator);
    if (choice >= 0)
        m_SeparatorChoice->SetSelection(choice);
    m_SkipFirstSpin->SetValue(m_SkipFirst);
    m_SkipLastSpin->SetValue(m_SkipLast);
    for (int role = 0; role < tbROLE_COUNT; ++role)
        SetRoleLabel(GetRoleLabel(role), RoleColumns(role));
    SetColumnRoleHeaders();
    SetSkippedRows(m_SkipFirst, m_SkipLast);
}

wxString tbImportCSV::SaveAdjustmentFile()
{
    return tbSaveAdjustment(this, m_AdjustmentFile,
                            [this]() { return Write(m_SkipFirstSpin->GetValue(), m_SkipLastSpin->GetValue()); });
}

// ---------------------------------------------------------------- grid

void tbImportCSV::ReadCsvIntoGrid(const wxString& path)
{
    std::vector<uint8_t> data;
    bool complete = false;
    // Only a regular file is read: a FIFO would block, a folder has no bytes.
    if (!path.empty() && tbFileShare::ReadWholeFile(std::string(path.utf8_str()), data, complete))
        m_Table.Read(reinterpret_cast<const char*>(data.data()), data.size(), m_Separator);
    else
    {
        if (!path.empty())
            DebugPrint(wxT("Cannot read the patch file ") + path + wxT("\n"));
        // An empty path or an unreadable file shows one empty cell.
        m_Table.Clear();
    }
    m_GridTable->Reload();
    m_Grid->EnableEditing(false);
    m_Grid->ForceRefresh();
}

wxString tbImportCSV::GetColumnName(int column)
{
    // Columns past 676 get no name and therefore an empty header.
    if (column < 0 || column > tbAdjustmentFile::kMaxColumn)
        return wxString();
    return tbBatchLetters(column);
}

void tbImportCSV::SetColumnRoleHeaders()
{
    const int columns = m_Grid->GetNumberCols();
    // Every column first gets its bare name, which clears suffixes left from earlier choices. A
    // column in two roles ends up with the suffix of the later role.
    for (int c = 0; c < columns; ++c)
        m_Grid->SetColLabelValue(c, GetColumnName(c));
    for (int role = 0; role < tbROLE_COUNT; ++role)
        for (int c : RoleColumns(role))
            if (c >= 0 && c < columns)
                m_Grid->SetColLabelValue(c, GetColumnName(c) + kHeaderSuffixes[role]);
    m_Grid->ForceRefresh();
}

void tbImportCSV::SetSkippedRows(int first, int last)
{
    const int n = m_Grid->GetNumberRows();
    // Counts above the row count are refused whole, keeping the old counts and colours; with 10
    // rows, first = 12 changes nothing. Counts that overlap, such as 6 and 6, are accepted.
    if (n < first || n < last || first < 0 || last < 0)
        return;
    auto colour = [this](int row, const wxColour& background) {
        auto* attribute = new wxGridCellAttr;
        attribute->SetBackgroundColour(background);
        m_Grid->SetRowAttr(row, attribute);
    };
    // The old skipped rows are made white before the new ones turn grey. Otherwise, going from 5
    // to 2 would leave rows 2 to 4 grey.
    for (int row = 0; row < std::min(m_SkipFirst, n); ++row)
        colour(row, kDataRow);
    m_SkipFirst = first;
    for (int row = 0; row < first; ++row)
        colour(row, kSkippedRow);
    // k counts up from the last row: with n = 10 and last = 3, rows 9, 8 and 7 are coloured.
    for (int k = 0; k < std::min(m_SkipLast, n); ++k)
        colour(n - 1 - k, kDataRow);
    m_SkipLast = last;
    for (int k = 0; k < last; ++k)
        colour(n - 1 - k, kSkippedRow);
    m_Grid->ForceRefresh();
}

void tbImportCSV::SetRoleLabel(wxStaticText* label, const wxArrayInt& columns)
{
    if (!label || columns.empty())
        return;
    // "Type Column: Unknown" becomes "Type Column: " followed by the names joined with ", ".
    wxString text = label->GetLabel().BeforeFirst(wxT(':')) + wxT(": ");
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (i > 0)
            text += wxT(", ");
        text += GetColumnName(columns[i]);
    }
    label->SetLabel(text);
}

void tbImportCSV::ResetColumns()
{
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        RoleColumns(role).clear();
        // The label is never null here because AddRoleRows made all nine.
        GetRoleLabel(role)->SetLabel(kRoleLabels[role]);
    }
    SetColumnRoleHeaders();
    m_SkipFirstSpin->SetValue(0);
    m_SkipLastSpin->SetValue(0);
    SetSkippedRows(0, 0);
}

// ---------------------------------------------------------------- handlers

void tbImportCSV::OnSeparatorChoice(wxCommandEvent&)
{
    const int choice = m_SeparatorChoice->GetSelection();
    // No selection (-1) keeps the current separator.
    if (choice >= 0 && choice < kSeparatorCount)
        m_Separator = kSeparators[choice];
    ReadCsvIntoGrid(m_PatchFile);
    // Columns learned under the old separator no longer match the new split, so every role and
    // skip count goes back to its start value.
    ResetColumns();
}

void tbImportCSV::OnLearn(wxCommandEvent& event)
{
    const int role = event.GetId() - 6001;
    if (role < 0 || role >= tbROLE_COUNT)
        return;
    wxArrayInt& columns = RoleColumns(role);
    // The grid's selected columns replace the role's list.
    columns = m_Grid->GetSelectedCols();
    if (!columns.empty())
        SetRoleLabel(GetRoleLabel(role), columns);
    else
        // Nothing selected: the role is unknown again, and says so.
        GetRoleLabel(role)->SetLabel(kRoleLabels[role]);
    SetColumnRoleHeaders();
}

void tbImportCSV::OnReset(wxCommandEvent&)
{
    ResetColumns();
}

void tbImportCSV::OnSkipRowsChanged(wxSpinEvent&)
{
    SetSkippedRows(m_SkipFirstSpin->GetValue(), m_SkipLastSpin->GetValue());
}

void tbImportCSV::OnSkipRowsEnter(wxCommandEvent& event)
{
    // Enter moves the focus to the other spin, then both values are applied.
    if (event.GetId() == 6011)
        m_SkipLastSpin->SetFocus();
    else
        m_SkipFirstSpin->SetFocus();
    SetSkippedRows(m_SkipFirstSpin->GetValue(), m_SkipLastSpin->GetValue());
}
