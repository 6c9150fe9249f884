#pragma once
// What the drivers of the real-input scripts share: the script's library as
// the program's, the wizard gone through as a user does it, the columns of
// the scripts' CSV file taught, and the whole import run from the menu.
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportFileWizard.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>

#include <chrono>
#include <functional>

namespace imptest
{
// The library the script wrote; Auto Match makes sACN universes named
// "Universe 1", "Universe 2" ...
inline void UseScriptLibrary(const wxString& work)
{
    tbPreferences::ms_FixtureLibraryLocation = work + wxT("/fixture.txt");
    tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
    g_FixtureLibrary->Reload();
    tbPreferences::ms_DefaultUniverseType = tbUNIVERSE_SACN;
    tbPreferences::ms_UniverseEnumerateStyle = 0;
}

// Select File with the patch file, then New Adjustment File (its save
// question answered with the adjustment file); the caller's file-dialog
// answer reads nextPath.
inline void ChoosePatchAndNewAdjustment(tbImportFileWizard* wizard, const wxString& patch, const wxString& adjustment,
                                        wxString& nextPath)
{
    auto* first = dynamic_cast<pqWizardPage*>(wizard->GetCurrentPage());
    ASSERT_NE(first, nullptr);
    nextPath = patch;
    EXPECT_TRUE(dlgtest::Click(first, 6001));
    auto* adjust = dynamic_cast<tbWizardPageEditAdjust*>(first->GetNext());
    ASSERT_NE(adjust, nullptr);
    nextPath = adjustment;
    EXPECT_TRUE(dlgtest::Click(adjust, 6003));
}

// Columns: ID, Manufacturer, Model, Mode, DMX (universe.address), Name,
// Position, Notes; the header row skipped.
inline void TeachScriptColumns(tbImportCSV* csv)
{
    const int roles[][2] = {{tbROLE_ID, 0},       {tbROLE_MANUFACTURER, 1}, {tbROLE_TYPE, 2}, {tbROLE_MODE, 3},
                            {tbROLE_UNIVERSE, 4}, {tbROLE_ADDRESS, 4},      {tbROLE_NAME, 5}, {tbROLE_LOCATION, 6},
                            {tbROLE_INFO, 7}};
    for (const auto& role : roles)
    {
        csv->m_Grid->ClearSelection();
        csv->m_Grid->SelectCol(role[1]);
        EXPECT_TRUE(dlgtest::Click(csv, 6001 + role[0]));
    }
    csv->m_SkipFirstSpin->SetValue(1);
    wxSpinEvent spin(wxEVT_SPINCTRL, 6011);
    spin.SetEventObject(csv->m_SkipFirstSpin);
    csv->m_SkipFirstSpin->GetEventHandler()->ProcessEvent(spin);
}

// The import of a patch file as a user makes it: file dialogs answered with
// nextPath, the wizard given the patch and a new adjustment file, a CSV
// dialog taught the scripts' columns, Auto Match in the pick universes
// dialog (the show has no universe yet). The driver answers the other
// dialogs (an XML import dialog, the pick fixtures dialog) and counts them.
class ImportRun
{
public:
    ImportRun(const wxString& patch, const wxString& adjustment, std::function<int(wxDialog*)> other)
    {
        m_Recorder.OnDialog([this, patch, adjustment, other](wxDialog* d) -> int {
            if (auto* f = dynamic_cast<wxFileDialog*>(d))
            {
                f->SetPath(m_NextPath);
                return wxID_OK;
            }
            if (auto* wizard = dynamic_cast<tbImportFileWizard*>(d))
            {
                ++m_Wizards;
                ChoosePatchAndNewAdjustment(wizard, patch, adjustment, m_NextPath);
                return wxID_OK;  // Finish
            }
            if (auto* csv = dynamic_cast<tbImportCSV*>(d))
            {
                ++m_Teachings;
                TeachScriptColumns(csv);
                return wxID_OK;
            }
            if (auto* pick = dynamic_cast<tbPickUniverses*>(d))
            {
                ++m_UniversePicks;
                EXPECT_TRUE(dlgtest::Click(pick, 6002));  // Auto Match: the show has no universe yet
                return wxID_OK;
            }
            return other(d);
        });
    }
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // Import Patch from the menu, each dialog asked for once; the seconds
    // it took.
    double Import(wxWindow* frame)
    {
        const auto start = std::chrono::steady_clock::now();
        wxCommandEvent command(wxEVT_MENU, 6037);
        frame->ProcessWindowEvent(command);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(m_Wizards, 1);
        EXPECT_EQ(m_Teachings, 1);
        EXPECT_EQ(m_FixturePicks, 1);
        EXPECT_EQ(m_UniversePicks, 1);
        return seconds;
    }

    tbtest::ModalRecorder m_Recorder;
    wxString m_NextPath;
    int m_Wizards = 0, m_Teachings = 0, m_FixturePicks = 0, m_UniversePicks = 0;
};
}  // namespace imptest
