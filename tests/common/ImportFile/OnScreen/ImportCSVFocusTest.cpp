// Enter in one skip count of the CSV import dialog moves the keyboard focus to
// the other. The focus is the display's, so this runs alone (see the folder).
#include "tests/common/ImportFile/CsvDialogGrid.h"
#include "tests/common/ImportFile/ImportShow.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/spinctrl.h>

TEST(ImportCSVDialog, EnterInASkipCountMovesToTheOther)
{
    imptest::ImportShow show;
    tbtest::ModalRecorder recorder;
    const wxString patch = show.File(wxT("p.csv"), "1\n2\n3\n");
    tbImportCSV* dialog = new tbImportCSV(nullptr, patch, wxString());
    dlgtest::ShowAndSettle(dialog);
    dialog->m_SkipFirstSpin->SetFocus();
    dialog->m_SkipFirstSpin->SetValue(2);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, 6011);
    enter.SetEventObject(dialog->m_SkipFirstSpin);
    dialog->m_SkipFirstSpin->GetEventHandler()->ProcessEvent(enter);
    tbtest::PumpEvents(50);
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus == dialog->m_SkipLastSpin || (focus && focus->GetParent() == dialog->m_SkipLastSpin));
    EXPECT_EQ(GreyRows(*dialog), "gg..");

    wxCommandEvent back(wxEVT_TEXT_ENTER, 6012);
    back.SetEventObject(dialog->m_SkipLastSpin);
    dialog->m_SkipLastSpin->GetEventHandler()->ProcessEvent(back);
    tbtest::PumpEvents(50);
    focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus == dialog->m_SkipFirstSpin || (focus && focus->GetParent() == dialog->m_SkipFirstSpin));
    dialog->Destroy();
    tbtest::PumpEvents();
}
