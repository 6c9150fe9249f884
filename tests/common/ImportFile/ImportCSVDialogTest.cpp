// The CSV import dialog: the separator choice reading the file again, Learn
// and the column headers, the grey skipped rows and Reset. Enter's move of
// the focus between the skip counts runs alone, in OnScreen/.
#include "ImportShow.h"
#include "CsvDialogGrid.h"
#include "common/ImportFile/ImportCSV.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <memory>
#include <string>

namespace
{
void Choose(tbImportCSV& dialog, int choice)
{
    dialog.m_SeparatorChoice->SetSelection(choice);
    wxCommandEvent e(wxEVT_CHOICE, 6000);
    e.SetEventObject(dialog.m_SeparatorChoice);
    e.SetInt(choice);
    dialog.m_SeparatorChoice->GetEventHandler()->ProcessEvent(e);
}

void Spin(wxSpinCtrl* spin, int value)
{
    spin->SetValue(value);
    wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
    e.SetEventObject(spin);
    e.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(e);
}

// The user selects whole columns by their headers and presses a role's Learn.
void Learn(tbImportCSV& dialog, int role, std::initializer_list<int> columns)
{
    dialog.m_Grid->ClearSelection();
    for (int c : columns)
        dialog.m_Grid->SelectCol(c, true);
    ASSERT_TRUE(dlgtest::Click(&dialog, 6001 + role));
}
}  // namespace

TEST(ImportCSVDialog, BuiltWithItsRolesAndTheFileInTheGrid)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const wxString patch = show.File(wxT("p.csv"), "ID,Make,Type\r\n1,Acme,Spot\r\n");
    std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, patch, wxString()));
    EXPECT_EQ(dialog->GetTitle(), wxT("Import CSV file"));
    EXPECT_EQ(dialog->GetSize().GetWidth(), 600);
    EXPECT_EQ(dialog->m_Separator, ',');
    EXPECT_EQ(dialog->m_SeparatorChoice->GetCount(), 4u);
    EXPECT_EQ(dialog->m_SeparatorChoice->GetString(1), wxT("Tab"));
    EXPECT_EQ(dialog->m_SkipFirstSpin->GetMax(), 100000);
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        EXPECT_EQ(dialog->GetRoleButton(role)->GetId(), 6001 + role);
        EXPECT_EQ(dialog->GetRoleLabel(role)->GetLabel(), tbImportCSV::InitialRoleLabel(role));
    }
    EXPECT_EQ(dialog->m_InfoLabel->GetLabel(), wxT("Info Column: Unknown"));
    EXPECT_EQ(dialog->m_Grid->GetNumberRows(), 5) << "CR LF: 2 lines, 2 empty rows, the last row";
    EXPECT_EQ(dialog->m_Grid->GetNumberCols(), 3);
    EXPECT_EQ(dialog->m_Grid->GetCellValue(2, 1), wxT("Acme"));
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(2), wxT("C"));
    EXPECT_FALSE(dialog->m_Grid->IsEditable());
    EXPECT_EQ(recorder.Count(), 0u);
}

TEST(ImportCSVDialog, LearnSetsLabelsAndHeaders)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const wxString patch = show.File(wxT("p.csv"), "a,b,c,d\n");
    std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, patch, wxString()));
    Learn(*dialog, tbROLE_MANUFACTURER, {1, 2});
    EXPECT_EQ(dialog->m_ManufacturerLabel->GetLabel(), wxT("Manufacturer Column: B, C"));
    EXPECT_EQ(dialog->m_ManufacturerColumns.size(), 2u);
    Learn(*dialog, tbROLE_TYPE, {1});
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(1), wxT("B\nType")) << "the last role in role order shows";
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(2), wxT("C\nManufacturer"));
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(0), wxT("A"));
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(3), wxT("D"));
    Learn(*dialog, tbROLE_ID, {3});
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(3), wxT("D\nFixture ID"));

    // Learn again replaces the role's columns; with none selected the role
    // is unknown again.
    Learn(*dialog, tbROLE_MANUFACTURER, {0});
    EXPECT_EQ(dialog->m_ManufacturerLabel->GetLabel(), wxT("Manufacturer Column: A"));
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(2), wxT("C"));
    Learn(*dialog, tbROLE_TYPE, {});
    EXPECT_TRUE(dialog->m_TypeColumns.empty());
    EXPECT_EQ(dialog->m_TypeLabel->GetLabel(), wxT("Type Column: Unknown"));
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(1), wxT("B"));

    // Reset forgets every role and the skip counts.
    Spin(dialog->m_SkipFirstSpin, 1);
    ASSERT_TRUE(dlgtest::Click(dialog.get(), 6010));
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        EXPECT_TRUE(dialog->RoleColumns(role).empty());
        EXPECT_EQ(dialog->GetRoleLabel(role)->GetLabel(), tbImportCSV::InitialRoleLabel(role));
    }
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(3), wxT("D"));
    EXPECT_EQ(dialog->m_SkipFirstSpin->GetValue(), 0);
    EXPECT_EQ(dialog->m_SkipFirst, 0);
    EXPECT_EQ(GreyRows(*dialog), "..");
}

TEST(ImportCSVDialog, ASeparatorChoiceReadsTheFileAgainAndForgetsWhatWasTaught)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const wxString patch = show.File(wxT("p.csv"), "x;y\nz\n");
    std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, patch, wxString()));
    EXPECT_EQ(dialog->m_Grid->GetNumberCols(), 1);
    EXPECT_EQ(dialog->m_Grid->GetCellValue(0, 0), wxT("x;y"));
    Learn(*dialog, tbROLE_NAME, {0});
    Spin(dialog->m_SkipFirstSpin, 1);
    Spin(dialog->m_SkipLastSpin, 1);
    EXPECT_EQ(GreyRows(*dialog), "g.g");

    Choose(*dialog, 3);
    EXPECT_EQ(dialog->m_Separator, ';');
    EXPECT_EQ(dialog->m_Grid->GetNumberCols(), 2);
    EXPECT_EQ(dialog->m_Grid->GetCellValue(0, 0), wxT("x"));
    EXPECT_EQ(dialog->m_Grid->GetCellValue(0, 1), wxT("y"));
    EXPECT_EQ(dialog->m_Grid->GetColLabelValue(1), wxT("B"));
    EXPECT_TRUE(dialog->m_NameColumns.empty());
    EXPECT_EQ(dialog->m_NameLabel->GetLabel(), wxT("Name Column: Unknown"));
    EXPECT_EQ(dialog->m_SkipFirst, 0);
    EXPECT_EQ(dialog->m_SkipLast, 0);
    EXPECT_EQ(dialog->m_SkipLastSpin->GetValue(), 0);
    EXPECT_EQ(GreyRows(*dialog), "...");

    for (const auto& choice : {std::make_pair(1, '\t'), std::make_pair(2, ':'), std::make_pair(0, ',')})
    {
        Choose(*dialog, choice.first);
        EXPECT_EQ(dialog->m_Separator, choice.second);
    }
}

TEST(ImportCSVDialog, SkippedRowsAreGrey)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const wxString patch = show.File(wxT("p.csv"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    std::unique_ptr<tbImportCSV> dialog(new tbImportCSV(nullptr, patch, wxString()));
    ASSERT_EQ(dialog->m_Grid->GetNumberRows(), 10);
    Spin(dialog->m_SkipFirstSpin, 3);
    Spin(dialog->m_SkipLastSpin, 2);
    EXPECT_EQ(GreyRows(*dialog), "ggg.....gg");
    EXPECT_EQ(RowColour(*dialog, 4), wxNullColour);
    EXPECT_EQ(dialog->FirstDataRow(), 3);
    EXPECT_EQ(dialog->EndDataRow(), 8);

    // More rows than the grid has: nothing changes while the spin shows it.
    Spin(dialog->m_SkipFirstSpin, 11);
    EXPECT_EQ(GreyRows(*dialog), "ggg.....gg");
    EXPECT_EQ(dialog->m_SkipFirst, 3);
    EXPECT_EQ(dialog->m_SkipFirstSpin->GetValue(), 11);

    // Fewer rows whiten those no longer skipped.
    Spin(dialog->m_SkipFirstSpin, 1);
    Spin(dialog->m_SkipLastSpin, 0);
    EXPECT_EQ(GreyRows(*dialog), "g.........");
    EXPECT_EQ(RowColour(*dialog, 2), wxColour(255, 255, 255));
}

