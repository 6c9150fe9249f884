// The arrange wizard's routes and answers, driven through its real pages
// and buttons while it runs.
#include "Library/Canvas/ArrangeObjectsWizard.h"
#include "Library/Dialogs/ModalTestUtil.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
// The wizard's five results gathered so that one expectation compares them all and prints every
// field when it fails.
struct Answers
{
    int type;
    unsigned snap;
    int width, direction, align;
    bool operator==(const Answers& o) const
    {
        return type == o.type && snap == o.snap && width == o.width && direction == o.direction && align == o.align;
    }
};

std::ostream& operator<<(std::ostream& out, const Answers& a)
{
    return out << "type " << a.type << " snap " << a.snap << " width " << a.width << " direction " << a.direction
               << " align " << a.align;
}

// Read straight from the wizard's members, in the order of the Answers fields.
Answers AnswersOf(const pqArrangeObjectsWizard& w)
{
    return {w.m_ArrangeType, w.m_ArrangeSnap, w.m_ArrayWidth, w.m_ArrangeDirection, w.m_ArrangeAlign};
}

// The question of a page: its first static text with a label.
wxString Question(wxWindow* page)
{
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            if (!text->GetLabel().empty())
                return text->GetLabel();
    return wxString();
}

pqWizardPage* Current(pqWizard* wizard)
{
    // Every page these tests reach is taken to be a pqWizardPage; the cast does not check.
    return static_cast<pqWizardPage*>(wizard->GetCurrentPage());
}

// The questions of the current page and the pages after it.
std::vector<wxString> RouteFrom(pqWizardPage* page)
{
    std::vector<wxString> route;
    // Follows GetNext from the given page, so the route reflects the pages as the answers so far
    // have linked them.
    for (wxWizardPage* p = page; p; p = p->GetNext())
        route.push_back(Question(p));
    return route;
}

void Send(wxWindow* control, wxEventType type, int intValue = 0)
{
    // Carries the control's id and the chosen value, and goes through the control's own handler,
    // so the page reacts as it would to a change made by hand.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(intValue);
    control->GetEventHandler()->ProcessEvent(event);
}

void Choose(pqWizardPage* page, int choice)
{
    auto* radio = dynamic_cast<pqWizardPageRadio*>(page);
    // Inside a void helper, a failed ASSERT only returns from Choose; the test that called it goes
    // on.
    ASSERT_NE(radio, nullptr) << Question(page);
    radio->m_RadioBox->SetSelection(choice);
    Send(radio->m_RadioBox, wxEVT_RADIOBOX, choice);
}

void Next(pqWizard* wizard)
{
    dlgtest::Click(wizard, wxID_FORWARD);
}

// Runs the wizard; steer drives it while it is shown and answers as the
// dialog would end.
int RunWizard(pqArrangeObjectsWizard* wizard, std::function<void()> steer)
{
    // The recorder takes the place of the modal loop: when the wizard is shown it runs steer, then
    // ends the dialog with whatever return code the clicks left, such as wxID_OK after Finish on
    // the last page.
    tbtest::ModalRecorder recorder;
    recorder.OnDialog([&](wxDialog*) {
        steer();
        return wizard->GetReturnCode();
    });
    wizard->Run();
    return wizard->GetReturnCode();
}

struct Closer
{
    // Top-level windows are destroyed through Destroy, not delete.
    void operator()(pqWizard* w) const { w->Destroy(); }
};
using WizardPtr = std::unique_ptr<pqArrangeObjectsWizard, Closer>;

WizardPtr MakeWizard()
{
    return WizardPtr(new pqArrangeObjectsWizard(nullptr, GetLogoLarge()));
}

// The questions shown for type 0, one per page, in order.
const std::vector<wxString> kArrayRoute = {wxT("Arrange Types"), wxT("Snap to grid options"), wxT("Array Width"),
                                           wxT("Align mode")};
}  // namespace

TEST(ArrangeWizard, TitleAndFinishingAtOnceGiveTheArrayDefaults)
{
    WizardPtr wizard = MakeWizard();
    EXPECT_EQ(wizard->GetTitle(), wxT("Arrange Selected Objects"));
    // Nonsense before the run: every page sets its defaults when it is made.
    wizard->m_ArrangeType = 2;
    wizard->m_ArrangeSnap = 0;
    wizard->m_ArrayWidth = 99;
    wizard->m_ArrangeAlign = 0;
    std::vector<wxString> route;
    const int rc = RunWizard(wizard.get(), [&] {
        route = RouteFrom(Current(wizard.get()));
        // Three clicks walk the four pages and the fourth, on the last page, finishes.
        for (int i = 0; i < 4; ++i)
            Next(wizard.get());
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(route, kArrayRoute);
    // Type 0, snap 1, width 10, direction 0 and align 1 replace every value set before the run.
    EXPECT_EQ(AnswersOf(*wizard), (Answers{0, 1, 10, 0, 1}));
    // The wizard makes no page for these two ids.
    EXPECT_EQ(wizard->CreatePage(6004, nullptr), nullptr);
    EXPECT_EQ(wizard->CreatePage(6005, nullptr), nullptr);
}

TEST(ArrangeWizard, EachTypeHasItsRoute)
{
    struct Case
    {
        int type;
        std::vector<wxString> route;
        Answers answers;
    };
    const Case cases[] = {
        {0, kArrayRoute, {0, 1, 10, 0, 1}},
        {1, {wxT("Arrange Types"), wxT("Snap to grid options"), wxT("Align mode")}, {1, 1, 10, 0, 1}},
        {2, {wxT("Arrange Types"), wxT("Snap to grid options"), wxT("Direction")}, {2, 1, 10, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        WizardPtr wizard = MakeWizard();
        std::vector<wxString> route;
        int shown = 0;
        const int rc = RunWizard(wizard.get(), [&] {
            // Array first, then the chosen type replaces the pages after it.
            Choose(Current(wizard.get()), 2);
            Choose(Current(wizard.get()), c.type);
            route = RouteFrom(Current(wizard.get()));
            // Stops once Finish has set a return code or no page is current; the bound of 10 keeps
            // a route that never ends from looping for ever.
            while (Current(wizard.get()) && wizard->GetReturnCode() == 0 && shown < 10)
            {
                ++shown;
                Next(wizard.get());
            }
        });
        EXPECT_EQ(rc, wxID_OK);
        EXPECT_EQ(route, c.route);
        // One click per page, the last of them being Finish.
        EXPECT_EQ(shown, static_cast<int>(c.route.size()));
        EXPECT_EQ(AnswersOf(*wizard), c.answers);
    }
}

TEST(ArrangeWizard, AChangedAnswerResetsTheLaterOnes)
{
    WizardPtr wizard = MakeWizard();
    int alignShown = -1;
    const int rc = RunWizard(wizard.get(), [&] {
        // Two clicks pass the type and snap pages and land on the width page.
        Next(wizard.get());
        Next(wizard.get());
        auto* width = dynamic_cast<pqWizardPageSpinCtrl*>(Current(wizard.get()));
        ASSERT_NE(width, nullptr);
        EXPECT_EQ(width->m_SpinCtrl->GetMin(), 1);
        EXPECT_EQ(width->m_SpinCtrl->GetMax(), 40);
        Next(wizard.get());
        // On the align page, choice 0 sets m_ArrangeAlign to 0.
        Choose(Current(wizard.get()), 0);  // Distribute
        EXPECT_EQ(wizard->m_ArrangeAlign, 0);
        // Going back and sending a spin event for width 4 must reset the later align answer, so
        // the align page offers 1 again.
        dlgtest::Click(wizard.get(), wxID_BACKWARD);
        width = dynamic_cast<pqWizardPageSpinCtrl*>(Current(wizard.get()));
        ASSERT_NE(width, nullptr);
        width->m_SpinCtrl->SetValue(4);
        wxSpinEvent spin(wxEVT_SPINCTRL, width->m_SpinCtrl->GetId());
        spin.SetEventObject(width->m_SpinCtrl);
        width->m_SpinCtrl->GetEventHandler()->ProcessEvent(spin);
        Next(wizard.get());
        auto* align = dynamic_cast<pqWizardPageRadio*>(Current(wizard.get()));
        ASSERT_NE(align, nullptr);
        alignShown = align->m_RadioBox->GetSelection();
        Next(wizard.get());
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(alignShown, 1) << "Align again";
    EXPECT_EQ(AnswersOf(*wizard), (Answers{0, 1, 4, 0, 1}));
}

TEST(ArrangeWizard, SnapOptionsAreBits)
{
    struct Case
    {
        bool first, second;
        unsigned snap;
    };
    // The first box is bit 1 and the second bit 2, so both checked give 3.
    const Case cases[] = {{false, false, 0}, {false, true, 2}, {true, true, 3}, {true, false, 1}};
    for (const Case& c : cases)
    {
        WizardPtr wizard = MakeWizard();
        RunWizard(wizard.get(), [&] {
            Next(wizard.get());
            auto* page = dynamic_cast<pqWizardPageCheckListBox*>(Current(wizard.get()));
            ASSERT_NE(page, nullptr);
            page->m_CheckListBox->Check(0, c.first);
            Send(page->m_CheckListBox, wxEVT_CHECKLISTBOX, 0);
            page->m_CheckListBox->Check(1, c.second);
            Send(page->m_CheckListBox, wxEVT_CHECKLISTBOX, 1);
            // From the snap page: on to width, on to align, then Finish.
            for (int i = 0; i < 3; ++i)
                Next(wizard.get());
        });
        EXPECT_EQ(wizard->GetReturnCode(), wxID_OK);
        EXPECT_EQ(wizard->m_ArrangeSnap, c.snap);
    }
}

// Shows each page of each route for a look under Xvfb: set
// TEMBRA_WIZARD_HOLD_MS and take screenshots while a page is held.
TEST(ArrangeWizard, PagesForALook)
{
    const char* hold = std::getenv("TEMBRA_WIZARD_HOLD_MS");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_WIZARD_HOLD_MS to look at the pages";
    const int ms = std::atoi(hold);
    for (int type : {0, 1, 2})
    {
        WizardPtr wizard = MakeWizard();
        // Shown for real: no seam answers, the steps run inside its loop.
        pqModalHandler previous = pqSetModalHandler(nullptr);
        // Runs once the modal loop is going, since the steps need the wizard on screen.
        wizard->CallAfter([&] {
            wizard->Move(0, 0);
            Choose(Current(wizard.get()), type);
            // The last Next can end the dialog, so each step checks that the wizard is still modal
            // first.
            for (int page = 0; page < 4 && wizard->IsModal(); ++page)
            {
                tbtest::PumpEvents(ms);
                if (wizard->IsModal())
                    Next(wizard.get());
            }
            if (wizard->IsModal())
                wizard->EndModal(wxID_CANCEL);
        });
        wizard->Run();
        pqSetModalHandler(previous);
    }
}
