// The program's half of tests/csv-import-e2e.sh: a whole main frame imports
// the patch file that Python's csv module wrote, the way a user does it: the
// menu command, the wizard's patch-file page, a new adjustment file taught in
// the CSV dialog (columns selected, Learn pressed, the header row skipped),
// the unknown model matched in the pick fixtures dialog, Auto Match in the
// pick universes dialog; then the show is saved for the script to check.
// Runs only when the script names its folder (TEMBRA_CSV_E2E_DIR).
#include "ImportShow.h"
#include "RealInputDriver.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportFileWizard.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickList.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/SacnFrame.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace imptest;

using CsvImportRealInput = tbtest::SacnFrameTest;

TEST_F(CsvImportRealInput, ImportsThePatchThroughTheWizard)
{
    const char* folder = getenv("TEMBRA_CSV_E2E_DIR");
    if (!folder)
        GTEST_SKIP() << "run by tests/csv-import-e2e.sh";
    const wxString work = wxString::FromUTF8(folder);
    UseScriptLibrary(work);
    const wxString patch = work + wxT("/patch.csv");
    const wxString adjustment = work + wxT("/patch.adj");

    ImportRun run(patch, adjustment, [&run](wxDialog* d) -> int {
        if (auto* pick = dynamic_cast<tbPickFixtures*>(d))
        {
            ++run.m_FixturePicks;
            // The misspelt model: its row, then the mode in the library tree.
            EXPECT_EQ(pick->m_ImportedFixtures.size(), 1u);
            SelectRow(pick->m_ImportedList, 0);
            wxTreeCtrl* tree = pick->m_LibraryTree;
            const wxTreeItemId maker = Child(tree, pick->m_RootItem, wxT("Acme"));
            tree->Expand(maker);
            const wxTreeItemId fixture = Child(tree, maker, wxT("Spot 1"));
            tree->Expand(fixture);
            tree->SelectItem(Child(tree, fixture, wxT("16ch (16)")));
            EXPECT_TRUE(dlgtest::Click(pick, 6002));  // Match
            return wxID_OK;
        }
        return wxID_CANCEL;
    });

    const double seconds = run.Import(m_Frame);
    std::printf("csv import: %zu fixtures imported in %.1f s\n", CountInPool<tbFixture>(), seconds);
    run.m_NextPath = work + wxT("/show.tmb");
    const auto saving = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_Frame->SaveShow(work + wxT("/show.tmb"), false));
    std::printf("csv import: show saved in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - saving).count());
    // Opened again and saved again: the same fixtures, the same bytes.
    const size_t imported = CountInPool<tbFixture>();
    ASSERT_TRUE(m_Frame->OpenShow(work + wxT("/show.tmb")));
    EXPECT_EQ(CountInPool<tbFixture>(), imported);
    EXPECT_TRUE(m_Frame->SaveShow(work + wxT("/again.tmb"), false));
    EXPECT_TRUE(tbtest::ReadFile(work + wxT("/again.tmb")) == tbtest::ReadFile(work + wxT("/show.tmb")))
        << "a second save of the opened show differs";
}
