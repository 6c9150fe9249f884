// The import wizard: its two pages, the adjustment page's buttons (Edit
// disabled on every new page), the import dialog each patch file opens, the
// messages of Finish in their order, and the main frame's command.
#include "ImportShow.h"
#include "Library/Dialogs/WizardPages.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportFileWizard.h"
#include "common/ImportFile/ImportXML.h"
#include "common/SacnFrame.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace imptest;

namespace
{
// Deleter for the fixture's wizard pointer: the wizard is a wxWidgets window, so it is ended with
// Destroy rather than plain delete.
struct WizardCloser
{
    void operator()(tbImportFileWizard* w) const { w->Destroy(); }
};


// Each test gets a fresh parentless wizard and a recorder that answers every modal dialog it would
// show, so nothing waits for a user; the recorded file-dialog messages and opened import dialogs
// are what the tests compare.
class ImportWizardTest : public testing::Test
{
protected:
    ImportWizardTest() : m_Wizard(new tbImportFileWizard(nullptr))
    {
        m_Recorder.OnDialog([this](wxDialog* d) -> int {
            // A file dialog is logged by its message and answered from m_NextPath: an empty path
            // plays a cancel, otherwise the path is set on the dialog and OK returned.
            if (auto* f = dynamic_cast<wxFileDialog*>(d))
            {
                m_FileDialogs.push_back(std::string(f->GetMessage().utf8_str()));
                if (m_NextPath.empty())
                    return int(wxID_CANCEL);
                f->SetPath(m_NextPath);
                return int(wxID_OK);
            }
            // An import dialog is logged as its kind plus "patch|adjustment" as they stand when it
            // is shown, giving "csv:|" when both are empty, and answered with m_DialogAnswer.
            if (auto* csv = dynamic_cast<tbImportCSV*>(d))
            {
                m_Opened.push_back("csv:" + std::string(csv->m_PatchFile.utf8_str()) + "|" +
                                   std::string(csv->m_AdjustmentFile.utf8_str()));
                return m_DialogAnswer;
            }
            if (auto* xml = dynamic_cast<tbImportXML*>(d))
            {
                m_Opened.push_back("xml:" + std::string(xml->m_PatchFile.utf8_str()) + "|" +
                                   std::string(xml->m_AdjustmentFile.utf8_str()));
                return m_DialogAnswer;
            }
            // Any other dialog is answered with cancel.
            return int(wxID_CANCEL);
        });
        // Only the patch page is kept; the adjustment page is always fetched through its GetNext,
        // because choosing a patch file replaces that page with a new one.
        m_First = m_Wizard->CreatePage(tbImportFileWizard::PAGE_PATCH_FILE, nullptr);
    }
    pqWizardPageFileSelect* PatchPage() { return dynamic_cast<pqWizardPageFileSelect*>(m_First); }
    tbWizardPageEditAdjust* AdjustPage() { return dynamic_cast<tbWizardPageEditAdjust*>(m_First->GetNext()); }
    // Sets the answer for the next file dialog before the click; leaving the path empty makes that
    // dialog a cancel. ASSERT_TRUE here only returns from this helper, and the test goes on.
    void Press(wxWindow* page, int id, const wxString& path = wxString())
    {
        m_NextPath = path;
        ASSERT_TRUE(dlgtest::Click(page, id));
    }

    // Members are destroyed in reverse order, so the wizard is destroyed while the recorder and
    // the show still exist.
    imptest::ImportShow m_Show;
    tbtest::ModalRecorder m_Recorder;
    std::unique_ptr<tbImportFileWizard, WizardCloser> m_Wizard;
    pqWizardPage* m_First = nullptr;
    wxString m_NextPath;
    // What each import dialog returns when shown; tests switch it to wxID_CANCEL to play a user
    // backing out.
    int m_DialogAnswer = wxID_OK;
    std::vector<std::string> m_FileDialogs;
    std::vector<std::string> m_Opened;
};
}  // namespace

TEST_F(ImportWizardTest, PagesAndTheirTexts)
{
    EXPECT_EQ(m_Wizard->GetTitle(), wxT("Import Patch File"));
    ASSERT_NE(PatchPage(), nullptr);
    EXPECT_EQ(PatchPage()->m_Message, wxT("Select Patch File"));
    EXPECT_EQ(PatchPage()->m_Wildcard, wxT("patch file(*.csv;*.xml)|*.csv;*.xml"));
    ASSERT_NE(AdjustPage(), nullptr);
    EXPECT_EQ(AdjustPage()->GetNext(), nullptr) << "the adjustment page is the last";
    EXPECT_EQ(AdjustPage()->m_Message, wxT("Select Adjustment File"));
    EXPECT_EQ(AdjustPage()->m_Wildcard, wxT("Tembra v4 adjustment file(*.adj)|*.adj"));
    // Control ids pressed in these tests: 6000 is this path text, 6001 Select File (also on the
    // patch page), 6002 Edit Adjustment File and 6003 New Adjustment File.
    EXPECT_EQ(AdjustPage()->m_PathText->GetId(), 6000);
    EXPECT_TRUE(AdjustPage()->m_PathText->HasFlag(wxTE_READONLY));
    EXPECT_EQ(AdjustPage()->m_SelectButton->GetLabel(), wxT("Select File"));
    EXPECT_EQ(AdjustPage()->m_EditButton->GetLabel(), wxT("Edit Adjustment File"));
    EXPECT_EQ(AdjustPage()->m_NewButton->GetLabel(), wxT("New Adjustment File"));
    EXPECT_FALSE(AdjustPage()->m_EditButton->IsEnabled());
}

TEST_F(ImportWizardTest, EditIsDisabledOnEveryNewPage)
{
    const wxString adjustment = m_Show.File(wxT("a.adj"), tbCsvAdjustment().Write(0, 0));
    const wxString patch = m_Show.File(wxT("p.csv"), "a,b\n");
    // Select File stores the answer in the wizard and in the path text, and a chosen file turns
    // Edit on.
    Press(AdjustPage(), 6001, adjustment);
    EXPECT_EQ(m_Wizard->m_AdjustmentFile, adjustment);
    EXPECT_EQ(AdjustPage()->m_PathText->GetValue(), adjustment);
    EXPECT_TRUE(AdjustPage()->m_EditButton->IsEnabled());

    // Another patch file: a new adjustment page with the same file, Edit off.
    tbWizardPageEditAdjust* before = AdjustPage();
    // Choosing a patch file builds a new adjustment page that carries the patch path and the
    // wizard's adjustment path, with Edit off again.
    Press(PatchPage(), 6001, patch);
    ASSERT_NE(AdjustPage(), before);
    EXPECT_EQ(AdjustPage()->m_PatchFile, patch);
    EXPECT_EQ(AdjustPage()->m_PathText->GetValue(), adjustment);
    EXPECT_FALSE(AdjustPage()->m_EditButton->IsEnabled());

    // A cancelled file dialog changes nothing.
    Press(AdjustPage(), 6001);
    EXPECT_EQ(m_Wizard->m_AdjustmentFile, adjustment);
    EXPECT_FALSE(AdjustPage()->m_EditButton->IsEnabled());

    // Edit opens the CSV dialog on both files and writes back without asking.
    AdjustPage()->m_EditButton->Enable();
    const size_t asked = m_FileDialogs.size();
    Press(AdjustPage(), 6002);
    EXPECT_EQ(m_Opened, (std::vector<std::string>{"csv:" + std::string(patch.utf8_str()) + "|" + std::string(adjustment.utf8_str())}));
    EXPECT_EQ(m_FileDialogs.size(), asked);
    EXPECT_EQ(m_Wizard->m_AdjustmentFile, adjustment);
}

TEST_F(ImportWizardTest, NewAsksForAPathAndACancelledQuestionLeavesNone)
{
    const wxString adjustment = m_Show.File(wxT("old.adj"), tbCsvAdjustment().Write(0, 0));
    Press(AdjustPage(), 6001, adjustment);
    const wxString fresh = m_Show.Path(wxT("fresh.adj"));

    // New: the CSV dialog on no patch file and no adjustment file; its save asks.
    Press(AdjustPage(), 6003, fresh);
    EXPECT_EQ(m_Opened.back(), "csv:|");
    EXPECT_EQ(m_FileDialogs.back(), "Save Adjustment File");
    EXPECT_EQ(m_Wizard->m_AdjustmentFile, fresh);
    EXPECT_EQ(AdjustPage()->m_PathText->GetValue(), fresh);
    EXPECT_TRUE(wxFileExists(fresh));

    // New cancelled at its dialog: nothing changes.
    m_DialogAnswer = wxID_CANCEL;
    Press(AdjustPage(), 6003, m_Show.Path(wxT("other.adj")));
    EXPECT_EQ(m_Wizard->m_AdjustmentFile, fresh);

    // New with the save question cancelled: the wizard has no file.
    m_DialogAnswer = wxID_OK;
    // No path prepared: the dialog says OK but the save question is cancelled, which clears the
    // wizard's file, and Finish then stops at the adjustment check.
    Press(AdjustPage(), 6003);
    EXPECT_TRUE(m_Wizard->m_AdjustmentFile.empty());
    EXPECT_TRUE(AdjustPage()->m_PathText->GetValue().empty());
    m_Wizard->Import();
    EXPECT_EQ(Messages(m_Recorder), (std::vector<std::string>{"No adjustment file selected."}));
}

TEST_F(ImportWizardTest, AnXmlPatchFileOpensTheXmlDialogWhichRefusesACsvFile)
{
    const std::string csvBytes = tbCsvAdjustment().Write(2, 0);
    const wxString adjustment = m_Show.File(wxT("csv.adj"), csvBytes);
    const wxString patch = m_Show.File(wxT("p.xml"), "<Patch/>");
    Press(PatchPage(), 6001, patch);
    Press(AdjustPage(), 6001, adjustment);
    const wxString chosen = m_Show.Path(wxT("xml.adj"));
    // The XML dialog refuses the CSV adjustment with a message and opens with an empty adjustment
    // path; its save then asks for a new path and writes an XML adjustment there, leaving the CSV
    // file's bytes alone.
    Press(AdjustPage(), 6002, chosen);
    EXPECT_EQ(m_Opened.back(), "xml:" + std::string(patch.utf8_str()) + "|") << "the refused file's path is forgotten";
    EXPECT_EQ(Messages(m_Recorder),
              (std::vector<std::string>{"This adjustment file is not compatible with the .xml patch files. Please create a new one."}));
    EXPECT_EQ(tbtest::ReadFile(adjustment), csvBytes) << "the CSV file is not written over";
    EXPECT_EQ(m_Wizard->m_AdjustmentFile, chosen);
    EXPECT_NE(tbtest::ReadFile(chosen).find("type=\"xml\""), std::string::npos);
}

TEST_F(ImportWizardTest, FinishChecksTheAdjustmentFileFirstThenTheEnding)
{
    const wxString adjustment = m_Show.File(wxT("a.adj"), tbCsvAdjustment().Write(0, 0));
    // Each case sets the wizard's two paths and runs Finish: the adjustment file is checked before
    // the patch file, and only lower-case .csv and .xml endings count as valid.
    struct Case
    {
        const char* patch;
        bool adjustment;
        std::vector<std::string> messages;
    } cases[] = {
        {"", false, {"No adjustment file selected."}},
        {"p.txt", false, {"No adjustment file selected."}},
        {"", true, {"No valid Patch file selected."}},
        {"p.XML", true, {"No valid Patch file selected."}},
        {"p.CSV", true, {"No valid Patch file selected."}},
        // The XML run reads on with what it could read: no Manufacturer.
        {"p.xml", true,
         {"This adjustment file is not compatible with the .xml patch files. Please create a new one.",
          "The patch file is no well-formed XML:\n" + std::string(m_Show.Path(wxT("p.xml")).utf8_str()),
          "At least the Manufacturer should be identified in the adjustment file. Please update the adjustment file."}},
        {"p.csv", true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.patch);
        const size_t before = Messages(m_Recorder).size();
        // Every patch file holds the same CSV line, so only the name's ending decides the case;
        // for p.xml that line is not XML, which gives the three messages.
        m_Wizard->m_PatchFile = *c.patch ? m_Show.File(wxString::FromUTF8(c.patch), "Acme,Wash\n") : wxString();
        m_Wizard->m_AdjustmentFile = c.adjustment ? adjustment : wxString();
        m_Wizard->Import();
        const std::vector<std::string> messages = Messages(m_Recorder);
        // The recorder's message list only grows, so each case compares just the messages added
        // after its own start.
        ASSERT_GE(messages.size(), before);
        EXPECT_EQ(std::vector<std::string>(messages.begin() + std::ptrdiff_t(before), messages.end()), c.messages);
    }
    // Import runs without showing either import dialog, since the recorder never logged one.
    EXPECT_TRUE(m_Opened.empty()) << "the import dialogs are never shown";
    EXPECT_TRUE(m_Show.Fixtures().empty()) << "no role was taught";
}

TEST_F(ImportWizardTest, AnUpperCaseEndingOpensTheCsvDialog)
{
    // An upper-case ".XML" ending is not taken as XML, so New opens the CSV dialog, here on the
    // patch path; cancelling it skips the save.
    const wxString patch = m_Show.File(wxT("p.XML"), "<Patch/>");
    Press(PatchPage(), 6001, patch);
    m_DialogAnswer = wxID_CANCEL;
    Press(AdjustPage(), 6003);
    EXPECT_EQ(m_Opened.back(), "csv:" + std::string(patch.utf8_str()) + "|");
}

using ImportPatchCommand = tbtest::SacnFrameTest;

TEST_F(ImportPatchCommand, RunsTheWizardAndImportsAfterFinish)
{
    imptest::FrameLibrary dir;
    tbCsvAdjustment taught;
    taught.m_ManufacturerColumns.Add(0);
    taught.m_TypeColumns.Add(1);
    const wxString adjustment = dir.File(wxT("a.adj"));
    tbtest::WriteFile(adjustment, taught.Write(0, 0));
    const wxString patch = dir.File(wxT("p.csv"));
    tbtest::WriteFile(patch, "Acme,Wash\nAcme,Wash\n");

    // Cancel first, then OK: the handler fills in the wizard's paths before answering, and only OK
    // goes on to import the two patch lines as two fixtures.
    for (int answer : {int(wxID_CANCEL), int(wxID_OK)})
    {
        tbtest::ModalRecorder recorder;
        recorder.OnDialog([&](wxDialog* d) {
            auto* wizard = dynamic_cast<tbImportFileWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            wizard->m_PatchFile = patch;
            wizard->m_AdjustmentFile = adjustment;
            return answer;
        });
        // 6037 is the main frame's menu command that runs the import wizard.
        wxCommandEvent command(wxEVT_MENU, 6037);
        m_Frame->ProcessWindowEvent(command);
        EXPECT_EQ(CountInPool<tbFixture>(), answer == wxID_OK ? 2u : 0u);
        // A new recorder each pass, so one recorded dialog means the wizard was the only dialog
        // shown, with no message after either answer.
        EXPECT_EQ(recorder.Count(), 1u) << "the wizard only";
    }
}
