// The "Add Draw Object" wizard, driven page by page through the modal seam
// as a user would: the default route, the image route without a colour page,
// the rounded rectangle, a name typed and then lost to a new colour, cancel,
// and connections from the selection.
#include "CanvasShow.h"

#include "../../Library/Canvas/BmpTestFiles.h"
#include "Library/Canvas/DrawObjectConnection.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "Library/Dialogs/WizardPages.h"
#include "common/Canvas/DrawObjectWizard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
class WizardTest : public tbtest::CanvasShow
{
protected:
    // Runs the wizard as the canvas command does; steps drive the pages.
    pqDrawObject* RunWizard(double x, double y, std::function<int(tbDrawObjectWizard*)> steps)
    {
        tbtest::ModalRecorder recorder;
        // Cleared so m_Pages lists only the pages of this run.
        m_Pages.clear();
        recorder.OnDialog([&](wxDialog* dialog) {
            if (auto* wizard = dynamic_cast<tbDrawObjectWizard*>(dialog))
            {
                // Kept so Current, Next and Click can reach the wizard while the steps run; the
                // steps end with Finished() or wxID_CANCEL, which ends the wizard's modal run.
                m_Wizard = wizard;
                return steps(wizard);
            }
            if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog))
            {
                // The image page's chooser: its wildcard is kept for checking, and it is answered
                // with m_ChosenFile.
                m_ChooserWildcard = chooser->GetWildcard();
                chooser->SetPath(m_ChosenFile);
                // Pumps events in 10 ms slices, at most 300 times (about 3 seconds), until GetPath
                // reports the chosen file; it stops as soon as the path matches.
                for (int i = 0; i < 300 && chooser->GetPath() != m_ChosenFile; ++i)
                    tbtest::PumpEvents(10);
                return static_cast<int>(wxID_OK);
            }
            // Any other dialog is cancelled.
            return static_cast<int>(wxID_CANCEL);
        });
        // The same entry point the canvas command uses, with no parent; it returns the made
        // object, or nullptr when the wizard was cancelled.
        pqDrawObject* made = tbAddDrawObject(nullptr, x, y);
        // The wizard is gone once the modal run ends, so Current, Next and Click must not be
        // called after this.
        m_Wizard = nullptr;
        tbtest::PumpEvents();
        return made;
    }

    wxWizardPage* Current() const { return m_Wizard->GetCurrentPage(); }
    // Notes the page shown now, then presses Next (or Finish).
    void Next()
    {
        // The page is described before the click, so the list holds each page as it was left;
        // pressing Finish on the last page records that page too.
        m_Pages.push_back(Describe(Current()));
        Click(wxID_FORWARD);
    }
    void Click(int id)
    {
        // Finds the wizard's own Next, Back or Cancel button by its standard id; the ASSERT ends
        // this helper if the button is missing.
        wxWindow* button = m_Wizard->FindWindow(id);
        ASSERT_TRUE(button);
        // A button event sent to the button's handler runs the wizard's own handling, as a real
        // click would.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    int Choose(int index)
    {
        // Returns -1 when the current page has no radio box, so nothing is chosen.
        auto* page = dynamic_cast<pqWizardPageRadio*>(Current());
        if (!page)
            return -1;
        const int before = page->m_RadioBox->GetSelection();
        // SetSelection raises no event in wxWidgets, so a wxEVT_RADIOBOX carrying the index is
        // sent by hand and the wizard reacts as it would to a user's choice.
        page->m_RadioBox->SetSelection(index);
        wxCommandEvent event(wxEVT_RADIOBOX, page->m_RadioBox->GetId());
        event.SetEventObject(page->m_RadioBox);
        event.SetInt(index);
        page->m_RadioBox->GetEventHandler()->ProcessEvent(event);
        return before;
    }
    static std::string Describe(wxWizardPage* page)
    {
        // The kind page has 7 choices and the colour page 9, so they show as "radio:7" and
        // "radio:9".
        if (auto* radio = dynamic_cast<pqWizardPageRadio*>(page))
            return "radio:" + std::to_string(radio->m_RadioBox->GetCount());
        if (dynamic_cast<pqWizardPageFileSelect*>(page))
            return "file";
        if (auto* text = dynamic_cast<pqWizardPageTextCtrl*>(page))
            return "name:" + text->m_Text->GetValue().ToStdString();
        return "none";
    }
    int Finished() const { return m_Wizard->GetReturnCode(); }

    tbDrawObjectWizard* m_Wizard = nullptr;
    std::vector<std::string> m_Pages;
    wxString m_ChosenFile;
    wxString m_ChooserWildcard;
};
}  // namespace

TEST_F(WizardTest, UntouchedMakesAGreyLineAtThePointAndStartsOnLineAndGrey)
{
    int kindAtStart = -1, colourAtStart = -1;
    // Three presses: kind page, colour page, then Finish on the name page.
    pqDrawObject* made = RunWizard(120, -40, [&](tbDrawObjectWizard*) {
        kindAtStart = dynamic_cast<pqWizardPageRadio*>(Current())->m_RadioBox->GetSelection();
        Next();
        colourAtStart = dynamic_cast<pqWizardPageRadio*>(Current())->m_RadioBox->GetSelection();
        Next();
        Next();
        return Finished();
    });
    EXPECT_EQ(m_Pages, (std::vector<std::string>{"radio:7", "radio:9", "name:New Line"}));
    EXPECT_EQ(kindAtStart, 0);
    // Selection 7 on the colour page is the grey (150, 150, 150) checked below.
    EXPECT_EQ(colourAtStart, 7);
    auto* line = dynamic_cast<pqDrawObjectLine*>(made);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->m_Color.GetColour(), wxColour(150, 150, 150));
    EXPECT_EQ(line->m_Name.GetValue(), wxT("New Line"));
    EXPECT_EQ(line->m_Position.GetValue(0), 120);
    EXPECT_EQ(line->m_Position.GetValue(1), -40);
    EXPECT_TRUE(g_Pool->Contains(line));
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(line->GetOwner(), g_PropertyGrid);
    EXPECT_EQ(line->m_Width, 200) << "sized";
}

TEST_F(WizardTest, ImageSkipsTheColourPageAndTakesTheChosenFile)
{
    tbtest::TempDir dir;
    m_ChosenFile = dir.File(wxT("plan.bmp"));
    tbtest::WriteFile(m_ChosenFile, bmptest::Solid(2, 2, 9, 9, 9));
    pqDrawObject* made = RunWizard(5, 6, [&](tbDrawObjectWizard* wizard) {
        // After the image kind, Next leads to the file page, not to the colour page.
        Choose(tbDrawObjectWizard::KindImage);
        Next();
        auto* page = dynamic_cast<pqWizardPageFileSelect*>(Current());
        if (!page)
            return static_cast<int>(wxID_CANCEL);
        // The select button opens the wxFileDialog, which RunWizard's recorder answers with
        // m_ChosenFile.
        wxCommandEvent select(wxEVT_BUTTON, page->m_SelectButton->GetId());
        select.SetEventObject(page->m_SelectButton);
        page->m_SelectButton->GetEventHandler()->ProcessEvent(select);
        EXPECT_EQ(wizard->m_PicturePath, m_ChosenFile);
        Next();
        // The second press is Finish on the name page.
        Next();
        return Finished();
    });
    EXPECT_EQ(m_Pages, (std::vector<std::string>{"radio:7", "file", "name:New Image"}));
    EXPECT_EQ(m_ChooserWildcard, wxT("BMP File(*.bmp)|*.bmp"));
    auto* image = dynamic_cast<pqDrawObjectImage*>(made);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->m_File.GetFullPath(), m_ChosenFile);
    EXPECT_EQ(image->GetPicturePath(), m_ChosenFile) << "a show never saved draws from the full path";
    EXPECT_EQ(image->m_Position.GetValue(0), 5);
}

TEST_F(WizardTest, RoundedRectangleTakesTheColourForLineAndFill)
{
    pqDrawObject* made = RunWizard(0, 0, [&](tbDrawObjectWizard*) {
        Choose(tbDrawObjectWizard::KindRoundedRectangle);
        Next();
        // Index 4 is blue, and a rounded rectangle uses it for both its line and its fill.
        Choose(4);  // Blue
        Next();
        Next();
        return Finished();
    });
    auto* rect = dynamic_cast<pqDrawObjectRectangle*>(made);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->m_RoundingRadius.GetValue(), 10u);
    EXPECT_EQ(rect->m_Color.GetColour(), *wxBLUE);
    EXPECT_EQ(rect->m_FillColor.GetColour(), *wxBLUE);
    EXPECT_EQ(m_Pages.back(), "name:New Rectangle");
}

TEST_F(WizardTest, ANewColourAfterANameBringsTheDefaultNameBack)
{
    std::vector<std::string> afterBack;
    // The name page writes into the object's Name; going back and picking a new colour puts the
    // default name back.
    pqDrawObject* made = RunWizard(0, 0, [&](tbDrawObjectWizard* wizard) {
        Choose(tbDrawObjectWizard::KindText);
        Next();
        Next();
        auto* name = dynamic_cast<pqWizardPageTextCtrl*>(Current());
        if (!name)
            return static_cast<int>(wxID_CANCEL);
        name->m_Text->SetValue(wxT("Stage left"));
        EXPECT_EQ(wizard->m_Object->m_Name.GetValue(), wxT("Stage left")) << "the page edits the object's Name";
        // Back goes through Click, not Next, so leaving the name page is not noted; that is why
        // "radio:9" appears twice below.
        Click(wxID_BACKWARD);
        Choose(0);  // Red
        Next();
        Next();
        return Finished();
    });
    EXPECT_EQ(m_Pages, (std::vector<std::string>{"radio:7", "radio:9", "radio:9", "name:New Text"}));
    auto* text = dynamic_cast<pqDrawObjectText*>(made);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->m_Name.GetValue(), wxT("New Text"));
    EXPECT_EQ(text->m_Color.GetColour(), *wxRED);
}

TEST_F(WizardTest, CancelLeavesThePoolAsItWas)
{
    const size_t before = g_Pool->GetCount();
    pqDrawObject* made = RunWizard(0, 0, [&](tbDrawObjectWizard*) {
        Choose(tbDrawObjectWizard::KindCircle);
        Next();
        // Cancel on the colour page; the steps then report wxID_CANCEL as the modal result.
        Click(wxID_CANCEL);
        return static_cast<int>(wxID_CANCEL);
    });
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(g_Pool->GetCount(), before);

    // A wizard that ends without anyone taking its object does not leak it.
    tbDrawObjectWizard* unused = new tbDrawObjectWizard(nullptr, 0, 0);
    // The object is made but never handed over, so Destroy and the event pump must release it
    // together with the wizard.
    unused->MakeObject();
    unused->Destroy();
    tbtest::PumpEvents();
}

TEST_F(WizardTest, ConnectionJoinsTheSelectionOrStaysEmptyAtThePoint)
{
    // The connection route goes through three pages: kind, colour and name.
    auto connect = [&] {
        return dynamic_cast<pqDrawObjectConnection*>(RunWizard(70, 80, [&](tbDrawObjectWizard*) {
            Choose(tbDrawObjectWizard::KindConnection);
            Next();
            Next();
            Next();
            return Finished();
        }));
    };
    pqDrawObjectConnection* empty = connect();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->GetItems().IsEmpty());
    EXPECT_EQ(empty->m_Position.GetValue(0), 70);
    EXPECT_EQ(empty->m_Color.GetColour(), wxColour(150, 150, 150));
    // Deselected so the empty connection is not part of the selection used by the second run.
    empty->SetSelected(false, true);

    tbFixture* fixture = AddFixture(3, 500, 600);
    tbUniverse* universe = AddUniverseAt(1, 2, 900, 600);
    fixture->SetSelected(true, true, 8);
    universe->SetSelected(true, true, 9);
    pqDrawObjectConnection* joined = connect();
    ASSERT_TRUE(joined);
    // The keys follow the selection, fixture first, and the connection is placed at the first
    // object's position.
    EXPECT_EQ(std::vector<wxString>(joined->GetItems().begin(), joined->GetItems().end()),
              (std::vector<wxString>{wxT("F3"), wxT("UA2")}));
    EXPECT_EQ(joined->m_Position.GetValue(0), 500) << "placed on the fixture";
    EXPECT_EQ(joined->m_Position.GetValue(1), 600);
}

TEST_F(WizardTest, PagesAskTheirQuestionsUnderTheWizardsTitle)
{
    // WIZARD_SHOW_SECONDS keeps each page on the display that long.
    const char* env = std::getenv("WIZARD_SHOW_SECONDS");
    // The variable gives seconds; when it is unset this is 0 and look() only pumps pending events.
    const int showMs = env ? 1000 * std::atoi(env) : 0;
    wxString title;
    std::vector<wxString> questions;
    // Joins the labels of every static text on the current page with "|".
    auto look = [&] {
        tbtest::PumpEvents(showMs);
        wxString shown;
        for (wxWindow* child : Current()->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                shown += (shown.empty() ? wxT("") : wxT("|")) + label->GetLabel();
        questions.push_back(shown);
    };
    pqDrawObject* made = RunWizard(0, 0, [&](tbDrawObjectWizard* wizard) {
        title = wizard->GetTitle();
        // Shown so the pages are really on the display while WIZARD_SHOW_SECONDS holds them.
        wizard->Show();
        Choose(tbDrawObjectWizard::KindRectangle);
        look();
        Next();
        Choose(2);
        look();
        Next();
        look();
        // Two presses of Back return to the kind page, so the image route can lead to the file
        // page.
        Click(wxID_BACKWARD);
        Click(wxID_BACKWARD);
        Choose(tbDrawObjectWizard::KindImage);
        Next();
        look();
        Click(wxID_CANCEL);
        return static_cast<int>(wxID_CANCEL);
    });
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(title, wxT("Add Draw Object"));
    EXPECT_EQ(questions, (std::vector<wxString>{wxT("Object Type"), wxT("Object Color"), wxT("Name"), wxT("BMP File")}));
}
