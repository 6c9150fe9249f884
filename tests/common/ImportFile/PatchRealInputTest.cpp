// The program's half of tests/xml-import-e2e.sh: a whole main frame imports
// one of the patch files that xsltproc wrote (two XML schemas and a CSV
// file) the way a user does it: the menu command, the wizard's patch-file
// page, a new adjustment file taught in the import dialog (items or columns
// selected, Learn pressed), the fixture types matched in the pick fixtures
// dialog, Auto Match in the pick universes dialog; then the show is saved
// for the script to compare. Runs only when the script names its folder
// and file (TEMBRA_PATCH_E2E_DIR, TEMBRA_PATCH_E2E_FILE).
#include "ImportShow.h"
#include "RealInputDriver.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportFileWizard.h"
#include "common/ImportFile/ImportXML.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/App/Preferences.h"
#include "common/SacnFrame.h"
#include "common/TembraObjects/Fixture.h"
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

namespace
{
// The child of a patch-tree item: an element by its name, an attribute by
// its name, or (for "") the first content.
int ChildOf(const tbXmlPatchTree& tree, int parent, const wxString& name)
{
    for (int c = tree.Get(parent).m_FirstChild; c >= 0; c = tree.Get(c).m_Next)
    {
        const tbXmlPatchTree::Item& item = tree.Get(c);
        if (name.empty() ? item.m_Kind == tbXmlPatchTree::CONTENT
                         : (item.m_Kind == tbXmlPatchTree::ATTRIBUTE ? tbXmlPatchTree::AttributeName(item.m_Text) == name
                                                                     : item.m_Text == name))
            return c;
    }
    return -1;
}

// Selects the item at the path below the root (a blank step: the content)
// and presses the role's Learn.
void Learn(tbImportXML* dialog, int role, std::initializer_list<const char*> path)
{
    const tbXmlPatchTree& tree = dialog->GetPatchTree();
    int item = tree.GetRoot();
    for (const char* step : path)
    {
        item = ChildOf(tree, item, wxString::FromUTF8(step));
        ASSERT_GE(item, 0) << step;
    }
    dialog->m_TreeCtrl->UnselectAll();
    const wxTreeItemId id = dialog->ShowItem(item);
    ASSERT_TRUE(id.IsOk());
    dialog->m_TreeCtrl->SelectItem(id, true);
    EXPECT_TRUE(dlgtest::Click(dialog, 6000 + role));
}
}  // namespace

using PatchImportRealInput = tbtest::SacnFrameTest;

TEST_F(PatchImportRealInput, ImportsThePatchThroughTheWizard)
{
    const char* folder = getenv("TEMBRA_PATCH_E2E_DIR");
    const char* file = getenv("TEMBRA_PATCH_E2E_FILE");
    if (!folder || !file)
        GTEST_SKIP() << "run by tests/xml-import-e2e.sh";
    const wxString work = wxString::FromUTF8(folder);
    const wxString name = wxString::FromUTF8(file);
    UseScriptLibrary(work);
    const wxString patch = work + wxT("/") + name;
    const wxString adjustment = work + wxT("/") + name + wxT(".adj");

    ImportRun run(patch, adjustment, [&run, &name](wxDialog* d) -> int {
        if (auto* xml = dynamic_cast<tbImportXML*>(d))
        {
            ++run.m_Teachings;
            if (name == wxT("attributes.xml"))
            {
                const char* attributes[tbROLE_COUNT] = {"ID", "Make", "Model", "Mode", "Uni", "Addr", "Label", "Pos", "Note"};
                for (int role = 0; role < tbROLE_COUNT; ++role)
                    Learn(xml, role, {"Lights", "Light", attributes[role]});
            }
            else
            {
                const char* elements[tbROLE_COUNT] = {"Number", "Maker", "Type", "Mode", "", "", "Name", "Position", "Notes"};
                for (int role = 0; role < tbROLE_COUNT; ++role)
                    if (*elements[role])
                        Learn(xml, role, {"Fixtures", "Fixture", elements[role], ""});
                Learn(xml, tbROLE_UNIVERSE, {"Fixtures", "Fixture", "dmx"});
                Learn(xml, tbROLE_ADDRESS, {"Fixtures", "Fixture", "dmx"});
            }
            return wxID_OK;
        }
        if (auto* pick = dynamic_cast<tbPickFixtures*>(d))
        {
            ++run.m_FixturePicks;
            // Each type to its library fixture; the misspelt model to the spot.
            for (size_t i = 0; i < pick->m_ImportedFixtures.size(); ++i)
            {
                const wxString key = pick->m_ImportedFixtures[i];
                pick->m_ImportedFixtures[i] = wxString(tbMATCHED_MARK) + key;
                pick->m_PickedFixtures[i] = key == wxT("Acme?Spot One?16ch") ? wxString(wxT("Acme?Spot 1?16ch")) : key;
            }
            return wxID_OK;
        }
        return wxID_CANCEL;
    });

    const double seconds = run.Import(m_Frame);
    EXPECT_TRUE(Messages(run.m_Recorder).empty());
    std::printf("patch import: %s: %zu fixtures imported in %.1f s\n", file, CountInPool<tbFixture>(), seconds);
    run.m_NextPath = work + wxT("/show-") + name + wxT(".tmb");
    EXPECT_TRUE(m_Frame->SaveShow(run.m_NextPath, false));
}
