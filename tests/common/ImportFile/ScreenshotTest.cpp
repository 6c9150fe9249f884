// For a person to look at: the import wizard's adjustment page, the CSV dialog with
// taught column headers and grey skipped rows, and both pick dialogs with
// matched (green) and unmatched (red) names. Set TEMBRA_SCREENSHOT_DIR to a
// folder; each window is captured there with ImageMagick's import.
#include "ImportShow.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportFileWizard.h"
#include "common/ImportFile/ImportXML.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickList.h"
#include "common/ImportFile/PickUniverse.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>

using namespace imptest;

namespace
{
// Lets pending events run, then has ImageMagick's import grab the whole root window of the display
// into "<TEMBRA_SCREENSHOT_DIR>/<name>.png". Each window is therefore placed at (20, 20) before a
// capture, so it lands in the same corner of every picture.
void Capture(const char* name)
{
    tbtest::PumpEvents(400);
    // Only called after the test has checked that TEMBRA_SCREENSHOT_DIR is set. For example,
    // "csv-dialog" becomes "<dir>/csv-dialog.png".
    const wxString path = wxString::FromUTF8(getenv("TEMBRA_SCREENSHOT_DIR")) + wxT("/") + wxString::FromUTF8(name) + wxT(".png");
    const wxString display = wxString::FromUTF8(getenv("DISPLAY") ? getenv("DISPLAY") : "");
    const char* argv[] = {"import", "-display", nullptr, "-window", "root", nullptr, nullptr};
    // Slots 2 and 5 of argv point into d and p, so both strings must outlive the wxExecute call.
    // The final nullptr ends the argument list.
    const std::string d(display.utf8_str()), p(path.utf8_str());
    argv[2] = d.c_str();
    argv[5] = p.c_str();
    // wxEXEC_SYNC waits for import to finish, so the caller cannot change or destroy the window
    // before it has been captured.
    wxExecute(const_cast<char**>(argv), wxEXEC_SYNC);
}
}  // namespace

TEST(ImportScreenshots, WizardDialogsAndPicks)
{
    if (!getenv("TEMBRA_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_DIR to capture the import windows";
    imptest::ImportShow show;
    // Quoted fields hold a comma and doubled quotes. FX-004 spells the model "Spot One", FX-003
    // has no mode, FX-005's universe part is a name, not a number, and a Total row ends the file.
    const wxString patch = show.File(wxT("stage-patch.csv"),
                                     "Fixture ID,Manufacturer,Model,Mode,DMX,Name,Position\r\n"
                                     "FX-001,Acme,Spot 1,16ch,1.1,\"Spot, front left\",Truss 1\r\n"
                                     "FX-002,Acme,Spot 1,16ch,1.17,\"Spot, front right\",Truss 1\r\n"
                                     "FX-003,Acme,Wash,,2.1,Wash 1,Truss 2\r\n"
                                     "FX-004,Acme,Spot One,16ch,2.5,\"Spot \"\"special\"\"\",Floor\r\n"
                                     "FX-005,Bravo,Beam,Std,Stage L.1,Beam 1,Floor\r\n"
                                     "Total,5,,,,,\r\n");
    // The adjustment is built in code rather than taught in the dialog. Column 4 carries both the
    // universe and the address roles, as the DMX value "1.17" holds both.
    tbCsvAdjustment taught;
    const int roles[][2] = {{tbROLE_ID, 0}, {tbROLE_MANUFACTURER, 1}, {tbROLE_TYPE, 2}, {tbROLE_MODE, 3}, {tbROLE_UNIVERSE, 4},
                            {tbROLE_ADDRESS, 4}, {tbROLE_NAME, 5}, {tbROLE_LOCATION, 6}};
    for (const auto& role : roles)
        taught.RoleColumns(role[0]).Add(role[1]);
    // The 1 and 2 passed to Write match the caption below: one row skipped at the start and two at
    // the end.
    const wxString adjustment = show.File(wxT("stage.adj"), taught.Write(1, 2));

    // The wizard's adjustment page, shown by the toolkit's own modal loop.
    {
        // With no handler installed, RunWizard blocks in a real modal loop. The previous handler
        // is put back afterwards, so later code in the process sees it again.
        pqModalHandler previous = pqSetModalHandler(nullptr);
        auto* wizard = new tbImportFileWizard(nullptr);
        wizard->m_PatchFile = patch;
        wizard->m_AdjustmentFile = adjustment;
        // Only the patch-file page is created and added to the page area sizer. The adjustment
        // page is reached through its GetNext.
        pqWizardPage* first = wizard->CreatePage(tbImportFileWizard::PAGE_PATCH_FILE, nullptr);
        wizard->GetPageAreaSizer()->Add(first);
        // Must be queued before RunWizard, which does not return until EndModal. Inside the loop
        // it moves forward to the adjustment page, captures it, and cancels.
        wizard->CallAfter([wizard, first] {
            wizard->SetPosition(wxPoint(20, 20));
            wizard->ShowPage(first->GetNext(), true);
            Capture("wizard-adjustment-file");
            wizard->EndModal(wxID_CANCEL);
        });
        wizard->RunWizard(first);
        // Top-level windows are destroyed with Destroy. The short pump afterwards lets the pending
        // deletion happen before the next window appears.
        wizard->Destroy();
        pqSetModalHandler(previous);
        tbtest::PumpEvents(50);
    }

    // The CSV dialog: headers of the taught roles, one row skipped at the start and two at the end.
    {
        auto* dialog = new tbImportCSV(nullptr, patch, adjustment);
        // The height leaves room for every row. AutoSizeColumns widens columns for values such as
        // "Spot, front left".
        dialog->SetSize(wxSize(900, 1080));
        dialog->SetPosition(wxPoint(20, 20));
        dialog->m_Grid->AutoSizeColumns();
        dlgtest::ShowAndSettle(dialog);
        Capture("csv-dialog");
        dialog->Destroy();
        tbtest::PumpEvents(50);
    }

    // Pick fixtures: one name matched by an alias, one not, the library open.
    {
        // names and picks are parallel arrays of maker?model?mode strings. An empty pick leaves
        // its name unmatched.
        wxArrayString names, picks;
        names.Add(wxString(wxChar(0xA7)) + wxT("Acme?Spot One?16ch"));
        picks.Add(wxT("Acme?Spot 1?16ch"));
        names.Add(wxT("Bravo?Beamer?Std"));
        picks.Add(wxString());
        auto* dialog = new tbPickFixtures(nullptr, wxT("Pick Fixtures"), names, picks);
        dialog->SetPosition(wxPoint(20, 20));
        // Opens the library tree down to the 16ch mode of Acme's Spot 1, so the picture shows the
        // library as it would look after a match.
        wxTreeItemId acme = Child(dialog->m_LibraryTree, dialog->m_RootItem, wxT("Acme"));
        dialog->m_LibraryTree->Expand(acme);
        wxTreeItemId spot = Child(dialog->m_LibraryTree, acme, wxT("Spot 1"));
        dialog->m_LibraryTree->Expand(spot);
        dialog->m_LibraryTree->SelectItem(Child(dialog->m_LibraryTree, spot, wxT("16ch (2)")));
        dialog->m_ImportedList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The row's selection event is sent by hand, so the dialog's own handler reacts to the
        // selected row exactly as it would for a click.
        wxListEvent e(wxEVT_LIST_ITEM_SELECTED, dialog->m_ImportedList->GetId());
        e.SetEventObject(dialog->m_ImportedList);
        dialog->m_ImportedList->GetEventHandler()->ProcessEvent(e);
        // The label keeps the pick; the row shows its colour unselected.
        dialog->m_ImportedList->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        dlgtest::ShowAndSettle(dialog);
        Capture("pick-fixtures");
        dialog->Destroy();
        tbtest::PumpEvents(50);
    }

    // Pick universes: two names matched, one not.
    {
        // The show's universes for Auto Match to compare against: "1" and "2" meet Universe 1 and
        // Universe 2, while "Stage L" does not equal "Stage Left".
        show.AddUniverse(tbUNIVERSE_SACN, 1, wxT("Universe 1"));
        show.AddUniverse(tbUNIVERSE_SACN, 2, wxT("Universe 2"));
        show.AddUniverse(tbUNIVERSE_ARTNET, 0, wxT("Stage Left"));
        wxArrayString names, picks;
        names.Add(wxT("1"));
        names.Add(wxT("2"));
        names.Add(wxT("Stage L"));
        // Three empty picks, so every name starts unmatched.
        picks.resize(3);
        auto* dialog = new tbPickUniverses(nullptr, wxT("Pick Universes"), names, picks);
        dialog->SetPosition(wxPoint(20, 20));
        // Clicked before the dialog is shown, so the capture already holds the matches.
        ASSERT_TRUE(dlgtest::Click(dialog, 6002));  // Auto Match: 1 and 2
        dlgtest::ShowAndSettle(dialog);
        Capture("pick-universes");
        dialog->Destroy();
        tbtest::PumpEvents(50);
    }
}

// The XML dialog on a patch file with its tree opened at the first fixture
// and the taught roles in the labels; then an XML run whose pick dialogs
// show the fixture types and universe names the file holds.
TEST(ImportScreenshots, XmlDialogAndTheRunsPicks)
{
    if (!getenv("TEMBRA_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_DIR to capture the import windows";
    imptest::ImportShow show;
    const wxString patch = show.File(wxT("stage-patch.xml"),
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<Patch version=\"3\" venue=\"Hall\">\n"
                                     "  <Lights>\n"
                                     "    <Light ID=\"1\" Make=\"Acme\" Model=\"Spot 1\" Mode=\"16ch\" DMX=\"1.1\" Pos=\"Truss 1\">\n"
                                     "      <Label>Spot front left</Label>\n"
                                     "    </Light>\n"
                                     "    <Light ID=\"2\" Make=\"Acme\" Model=\"Spot One\" Mode=\"16ch\" DMX=\"1.17\" Pos=\"Truss 1\">\n"
                                     "      <Label>Spot front right</Label>\n"
                                     "    </Light>\n"
                                     "    <Light ID=\"3\" Make=\"Acme\" Model=\"Wash\" Mode=\"\" DMX=\"2.1\" Pos=\"Truss 2\">\n"
                                     "      <Label>Wash 1</Label>\n"
                                     "    </Light>\n"
                                     "    <Light ID=\"4\" Make=\"Bravo\" Model=\"Beam\" Mode=\"Std\" DMX=\"Stage L.1\" Pos=\"Floor\">\n"
                                     "      <Label>Beam 1</Label>\n"
                                     "    </Light>\n"
                                     "  </Lights>\n"
                                     "</Patch>\n");
    // The same roles as the CSV test, given as XML attribute paths with ~ between levels. DMX
    // again fills both the universe and the address role.
    tbXmlAdjustment taught;
    const char* roles[][2] = {{"~Patch~Lights~Light~ID", nullptr},   {"~Patch~Lights~Light~Make", nullptr},
                              {"~Patch~Lights~Light~Model", nullptr}, {"~Patch~Lights~Light~Mode", nullptr},
                              {"~Patch~Lights~Light~DMX", nullptr},   {"~Patch~Lights~Light~DMX", nullptr},
                              {"~Patch~Lights~Light~Label", nullptr}, {"~Patch~Lights~Light~Pos", nullptr}};
    // A role is its index in the array, 0 to 7. Only the first string of each pair is read.
    for (int role = 0; role < int(sizeof(roles) / sizeof(roles[0])); ++role)
        taught.RoleAttributes(role).Add(wxString::FromUTF8(roles[role][0]));
    // An alias whose two maker?model?mode sides are split by ~, mapping the misspelt "Spot One" to
    // Acme's Spot 1.
    taught.m_FixtureAliases.Add(wxT("Acme?Spot One?16ch~Acme?Spot 1?16ch"));
    const wxString adjustment = show.File(wxT("stage.adj"), taught.Write());

    {
        auto* dialog = new tbImportXML(nullptr, patch, adjustment);
        dialog->SetSize(wxSize(800, 820));
        dialog->SetPosition(wxPoint(20, 20));
        const tbXmlPatchTree& tree = dialog->GetPatchTree();
        int light = -1;
        // A linear scan for the first tree item whose text is "Light". The loop stops as soon as
        // light is set.
        for (size_t i = 0; i < tree.GetCount() && light < 0; ++i)
            if (tree.Get(int(i)).m_Text == wxT("Light"))
                light = int(i);
        ASSERT_GE(light, 0);
        // ShowItem turns a patch-tree index into the control's item. Expanding its parent makes
        // the Light element visible.
        const wxTreeItemId lightId = dialog->ShowItem(light);
        dialog->m_TreeCtrl->Expand(dialog->m_TreeCtrl->GetItemParent(lightId));
        dialog->m_TreeCtrl->Expand(lightId);
        const int label = tree.FindChildItem(wxT("Label"), light);
        dialog->m_TreeCtrl->Expand(dialog->ShowItem(label));
        // Selecting the Make attribute puts a taught role in view.
        dialog->m_TreeCtrl->SelectItem(dialog->ShowItem(tree.FindChildItem(wxT("Make"), light)));
        dlgtest::ShowAndSettle(dialog);
        Capture("xml-dialog");
        dialog->Destroy();
        tbtest::PumpEvents(50);
    }

    // The run: its pick dialogs as it shows them, then answered.
    show.AddUniverse(tbUNIVERSE_SACN, 1, wxT("Universe 1"));
    show.AddUniverse(tbUNIVERSE_SACN, 2, wxT("Universe 2"));
    tbtest::ModalRecorder recorder;
    // Every modal dialog shown during the run comes here. Dialogs other than the two pick dialogs
    // are cancelled.
    recorder.OnDialog([](wxDialog* d) -> int {
        const char* name = dynamic_cast<tbPickFixtures*>(d) ? "xml-run-pick-fixtures"
                           : dynamic_cast<tbPickUniverses*>(d) ? "xml-run-pick-universes"
                                                                : nullptr;
        if (!name)
            return int(wxID_CANCEL);
        d->SetPosition(wxPoint(20, 20));
        if (auto* u = dynamic_cast<tbPickUniverses*>(d))
            dlgtest::Click(u, 6002);  // Auto Match
        dlgtest::ShowAndSettle(d);
        Capture(name);
        // Hidden before returning, so the dialog does not stay in the next capture of the root
        // window.
        d->Hide();
        return int(wxID_OK);
    });
    // The recorder is declared earlier, so it is still answering dialogs throughout DoImport and
    // is destroyed only after run.
    std::unique_ptr<tbImportXML> run(new tbImportXML(nullptr, patch, adjustment));
    run->DoImport();
}
