#pragma once
// What the drivers of the real-input scripts share: the script's library as
// the program's, the wizard gone through as a user does it, and the columns
// of the scripts' CSV file taught.
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportFileWizard.h"
#include "common/Preferences.h"
#include "common/TembraObjects/Universe.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/spinctrl.h>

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
}  // namespace imptest
