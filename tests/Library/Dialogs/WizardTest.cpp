/*
 * Drives pqWizard through TestWizard, whose pages come from a lambda keyed by page id. It checks
 * how the page chain is built, how Return, Next, Finish and Cancel end a run, and how RebuildNext
 * replaces the pages after a given one. Run is observed through tbtest::ModalRecorder, whose
 * OnDialog callback plays the user while the wizard is modal and returns the wizard's code as the
 * result. The tests pump events before counting live pages or looking replaced pages up.
 */
#include "Library/Dialogs/ModalTestUtil.h"
#include "Library/Dialogs/WizardTestUtil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include <memory>

using wiztest::PlainPage;
using wiztest::TestWizard;

namespace
{
using WizardPtr = std::unique_ptr<TestWizard, wiztest::WizardCloser>;

// Sends a key-down Return straight to the page's own event handler, so the wizard's handling of
// Return is reached with no keyboard.
void PressReturn(wxWindow* page)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    key.m_uniChar = 13;
    key.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(key);
}

// wxID_FORWARD is the Next button, whose label turns to Finish on the last page; the cast gives
// null if that window is not a button.
wxButton* NextButton(pqWizard* wizard)
{
    return dynamic_cast<wxButton*>(wizard->FindWindow(wxID_FORWARD));
}
}  // namespace

// Without a factory CreatePage returns null for 6000, so Run asks exactly once, with no previous
// page, returns false and makes no modal request, leaving the code at 0.
TEST(Wizard, NoFirstPageRunsNothing)
{
    tbtest::ModalRecorder recorder;
    WizardPtr wizard(new TestWizard());
    EXPECT_FALSE(wizard->Run());
    EXPECT_EQ(wizard->GetReturnCode(), 0);
    EXPECT_EQ(recorder.Count(), 0u);
    ASSERT_EQ(wizard->m_Asked.size(), 1u);
    EXPECT_EQ(wizard->m_Asked[0].id, 6000);
    EXPECT_EQ(wizard->m_Asked[0].previous, nullptr);
}

// Through the pages' next ids, Run's ask for 6000 leads to asks for 6002 and 6003; the null for
// 6003 ends the chain after two pages.
TEST(Wizard, ChainIsBuiltByPageIdWhenTheFirstPageIsAskedFor)
{
    // 6000 -> 6002 -> 6003 (none): two pages, Finish on the second
    WizardPtr wizard(new TestWizard([](TestWizard* w, int id, pqWizardPage* prev) -> pqWizardPage* {
        if (id == 6000)
            return new PlainPage(w, 6002, prev, wxT("first"));
        if (id == 6002)
            return new PlainPage(w, 6003, prev, wxT("second"));
        return nullptr;
    }));
    tbtest::ModalRecorder recorder;
    pqWizardPage* shown = nullptr;
    wxString nextLabel, lastLabel;
    // Starts true so that the later expectation of false proves Back was read and found disabled
    // on the first page.
    bool backEnabled = true;
    recorder.OnDialog([&](wxDialog*) {
        shown = wizard->GetCurrentPage() ? static_cast<pqWizardPage*>(wizard->GetCurrentPage()) : nullptr;
        nextLabel = NextButton(wizard.get())->GetLabel();
        backEnabled = wizard->FindWindow(wxID_BACKWARD)->IsEnabled();
        // Next, then Return on the last page finishes
        dlgtest::Click(wizard.get(), wxID_FORWARD);
        lastLabel = NextButton(wizard.get())->GetLabel();
        PressReturn(wizard->GetCurrentPage());
        return wizard->GetReturnCode();
    });
    EXPECT_TRUE(wizard->Run());

    // Each ask passes the page made just before it as previous, which the checks below match
    // against the chain's links.
    ASSERT_EQ(wizard->m_Asked.size(), 3u);
    EXPECT_EQ(wizard->m_Asked[0].id, 6000);
    EXPECT_EQ(wizard->m_Asked[1].id, 6002);
    EXPECT_EQ(wizard->m_Asked[2].id, 6003);
    PlainPage* first = dynamic_cast<PlainPage*>(shown);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Text, wxT("first"));
    EXPECT_EQ(wizard->m_Asked[1].previous, first);
    PlainPage* second = dynamic_cast<PlainPage*>(first->GetNext());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(wizard->m_Asked[2].previous, second);
    EXPECT_EQ(second->GetPrev(), first);
    EXPECT_EQ(second->GetNext(), nullptr);
    EXPECT_EQ(first->GetPrev(), nullptr);

    EXPECT_FALSE(backEnabled);
    EXPECT_NE(nextLabel.Find(wxT("Next")), wxNOT_FOUND);
    EXPECT_NE(lastLabel.Find(wxT("Finish")), wxNOT_FOUND);
    EXPECT_EQ(wizard->GetReturnCode(), wxID_OK);
    // Exactly one modal request was made: a dialog request for the wizard itself.
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Requests()[0].kind, pqModalRequest::Dialog);
    EXPECT_EQ(recorder.Requests()[0].dialog, wizard.get());
}

// Shows the wizard without Run, by creating the first page, adding it to the page area and showing
// it, so key events can be sent with no modal loop.
TEST(Wizard, ReturnPressesNextThenFinishAndNextIsTheDefaultButton)
{
    WizardPtr wizard(new TestWizard([](TestWizard* w, int id, pqWizardPage* prev) -> pqWizardPage* {
        if (id == 6000)
            return new PlainPage(w, 6001, prev, wxT("one"));
        if (id == 6001)
            return new PlainPage(w, 6002, prev, wxT("two"));
        return nullptr;
    }));
    pqWizardPage* first = wizard->CreatePage(6000, nullptr);
    ASSERT_NE(first, nullptr);
    wizard->GetPageAreaSizer()->Add(first);
    wizard->ShowPage(first);
    wizard->Show();
    EXPECT_EQ(wizard->GetDefaultItem(), NextButton(wizard.get()));

    // another key is left alone
    wxKeyEvent other(wxEVT_KEY_DOWN);
    other.m_keyCode = 'A';
    other.m_uniChar = 'A';
    first->GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(wizard->GetCurrentPage(), first);

    // Return on the first page acts as Next: the current page becomes the first page's next, and
    // Next stays the default button.
    PressReturn(first);
    wxWizardPage* second = wizard->GetCurrentPage();
    EXPECT_EQ(second, first->GetNext());
    EXPECT_EQ(wizard->GetDefaultItem(), NextButton(wizard.get()));

    // On the last page Return acts as Finish: no page is current, the code is wxID_OK and the
    // wizard is hidden.
    PressReturn(second);
    EXPECT_EQ(wizard->GetCurrentPage(), nullptr);
    EXPECT_EQ(wizard->GetReturnCode(), wxID_OK);
    EXPECT_FALSE(wizard->IsShown());
    tbtest::PumpEvents();
    EXPECT_EQ(wizard->LivePages(), 2);  // finishing destroys nothing; the caller destroys the wizard
}

// Cancel pressed inside the modal callback still lets Run return true, with a code other than
// wxID_OK.
TEST(Wizard, CancelGivesAnotherCode)
{
    WizardPtr wizard(new TestWizard([](TestWizard* w, int id, pqWizardPage* prev) -> pqWizardPage* {
        return id == 6000 ? new PlainPage(w, 6001, prev, wxT("only")) : nullptr;
    }));
    tbtest::ModalRecorder recorder;
    recorder.OnDialog([&](wxDialog*) {
        dlgtest::Click(wizard.get(), wxID_CANCEL);
        return wizard->GetReturnCode();
    });
    EXPECT_TRUE(wizard->Run());
    EXPECT_NE(wizard->GetReturnCode(), wxID_OK);
}

TEST(Wizard, RebuildNextFollowsTheAnswersAndDestroysReplacedPages)
{
    // 6000 asks a mode; mode 0 continues to 6001 (then 6002), mode 1 ends at 6000.
    int mode = 0;
    WizardPtr wizard(new TestWizard([&mode](TestWizard* w, int id, pqWizardPage* prev) -> pqWizardPage* {
        switch (id)
        {
        case 6000:
            return new PlainPage(w, 6001, prev, wxT("mode"));
        case 6001:
            return mode == 0 ? new PlainPage(w, 6002, prev, wxString::Format(wxT("details %d"), mode)) : nullptr;
        case 6002:
            return new PlainPage(w, 6003, prev, wxT("summary"));
        default:
            return nullptr;
        }
    }));
    // CreatePage on 6000 builds the whole chain at once (mode, details, summary; 6003 gives null),
    // so three pages are live.
    PlainPage* first = static_cast<PlainPage*>(wizard->CreatePage(6000, nullptr));
    EXPECT_EQ(wizard->LivePages(), 3);
    PlainPage* oldSecond = static_cast<PlainPage*>(first->GetNext());
    // The ids are kept because the pages themselves are destroyed below; lookups by id then show
    // they are gone.
    wxWindowID oldSecondId = oldSecond->GetId();
    wxWindowID oldThirdId = oldSecond->GetNext()->GetId();

    // the answer removes the step: the first page becomes the last one
    mode = 1;
    // With mode 1 the factory gives null for 6001, so RebuildNext returns null and the first page
    // has no next.
    EXPECT_EQ(first->RebuildNext(), nullptr);
    EXPECT_EQ(first->GetNext(), nullptr);
    EXPECT_FALSE(oldSecond->IsShown());
    tbtest::PumpEvents();
    EXPECT_EQ(wizard->LivePages(), 1);
    EXPECT_EQ(wizard->FindWindow(oldSecondId), nullptr);
    EXPECT_EQ(wizard->FindWindow(oldThirdId), nullptr);

    // and back: the new pages are built with the answers as they stand now
    mode = 0;
    // With mode 0 again the second page is asked for anew, so its text reflects the current mode,
    // and the page after it is built too.
    pqWizardPage* second = first->RebuildNext();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(second->GetPrev(), first);
    EXPECT_EQ(static_cast<PlainPage*>(second)->m_Text, wxT("details 0"));
    ASSERT_NE(second->GetNext(), nullptr);

    // many changes in a row (a user typing) leave a bounded number of pages
    for (int i = 0; i < 50; ++i)
        first->RebuildNext();
    tbtest::PumpEvents();
    EXPECT_EQ(wizard->LivePages(), 3);
    // 6001 is asked once by the first build, once by each rebuild with mode 1 and mode 0, and 50
    // times in the loop: 53.
    EXPECT_EQ(wizard->m_AskedCount[6001], 1 + 1 + 1 + 50);
}

// Inside the modal callback the answer changes while the first page is shown; Next then reaches
// the rebuilt page with text one, and Next on it finishes, since 6002 gives null.
TEST(Wizard, RebuildFromTheShownPageWhileTheWizardRuns)
{
    int mode = 0;
    WizardPtr wizard(new TestWizard([&mode](TestWizard* w, int id, pqWizardPage* prev) -> pqWizardPage* {
        if (id == 6000)
            return new PlainPage(w, 6001, prev, wxT("mode"));
        if (id == 6001)
            return new PlainPage(w, 6002, prev, mode == 0 ? wxT("zero") : wxT("one"));
        return nullptr;
    }));
    tbtest::ModalRecorder recorder;
    wxString reached;
    recorder.OnDialog([&](wxDialog*) {
        pqWizardPage* page = static_cast<pqWizardPage*>(wizard->GetCurrentPage());
        mode = 1;
        page->RebuildNext();
        tbtest::PumpEvents();  // the replaced page goes while the wizard runs
        page->PressNext();
        reached = static_cast<PlainPage*>(wizard->GetCurrentPage())->m_Text;
        page = static_cast<pqWizardPage*>(wizard->GetCurrentPage());
        page->PressNext();
        return wizard->GetReturnCode();
    });
    EXPECT_TRUE(wizard->Run());
    EXPECT_EQ(reached, wxT("one"));
    EXPECT_EQ(wizard->GetReturnCode(), wxID_OK);
    // The first page and its rebuilt successor remain; the replaced page went with the pump.
    EXPECT_EQ(wizard->LivePages(), 2);
}
