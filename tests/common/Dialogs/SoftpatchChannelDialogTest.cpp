/*
 * Tests tbSoftpatchChannelDialog, which asks either for a channel from 1 to 512 or, with "Fixed
 * Value" ticked, for a level from 0 to 255, together with a step kind, loop and repeat. SetFixed
 * mimics a click on the checkbox, then forces an update-UI pass so the checks see the new state;
 * one test relies on idle time alone instead. Switching modes clamps the current value into the
 * new range and enables or disables the step controls. The modal tests check the codes returned
 * for OK and Cancel, and that the answers can still be read until Destroy.
 */
#include "Library/Dialogs/ModalTestUtil.h"
#include "common/Dialogs/SoftpatchChannelDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>

namespace
{
// Ticks or unticks "Fixed Value" as a click does, then lets the dialog update
// its controls.
void SetFixed(tbSoftpatchChannelDialog* d, bool fixed)
{
    // SetValue on a checkbox sends no event, so the checkbox event is built and processed by hand
    // afterwards.
    d->m_FixedValueCheck->SetValue(fixed);
    wxCommandEvent toggled(wxEVT_CHECKBOX, tbSoftpatchChannelDialog::ID_FIXED_VALUE);
    toggled.SetEventObject(d->m_FixedValueCheck);
    toggled.SetInt(fixed ? 1 : 0);
    d->m_FixedValueCheck->GetEventHandler()->ProcessEvent(toggled);
    // The label change and the enabling of controls happen in update-UI handling, so that handling
    // is run at once instead of waiting for idle time.
    d->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}
}  // namespace

TEST(SoftpatchChannelDialog, StartsAsAChannelQuestion)
{
    tbSoftpatchChannelDialog* d = new tbSoftpatchChannelDialog(nullptr, 17, wxEmptyString);
    EXPECT_EQ(d->GetName(), wxT("dialogBox"));
    EXPECT_TRUE(d->HasFlag(wxBORDER_NONE));
    EXPECT_FALSE(d->IsFixedValue());
    EXPECT_EQ(d->GetValue(), 17);
    // In channel mode the value control spans 1 to 512.
    EXPECT_EQ(d->m_ValueCtrl->GetMin(), 1);
    EXPECT_EQ(d->m_ValueCtrl->GetMax(), 512);
    EXPECT_EQ(d->GetStepKind(), tbSoftpatchChannelDialog::STEP_INCREMENT);
    EXPECT_EQ(d->GetLoop(), 0);
    EXPECT_EQ(d->GetRepeat(), 1);
    EXPECT_EQ(d->m_LoopCtrl->GetMax(), 512);
    EXPECT_EQ(d->m_RepeatCtrl->GetMin(), 1);
    EXPECT_EQ(d->m_ValueLabel->GetLabel(), wxT("Channel"));
    EXPECT_EQ(d->m_ValueLabel->GetId(), tbSoftpatchChannelDialog::ID_VALUE_LABEL);
    EXPECT_EQ(d->m_AutoIncrementRadio->GetString(0), wxT("Decrement"));
    EXPECT_EQ(d->m_AutoIncrementRadio->GetString(1), wxT("Same"));
    EXPECT_NE(d->FindWindow(wxID_OK), nullptr);
    EXPECT_NE(d->FindWindow(wxID_CANCEL), nullptr);
    d->Destroy();

    // No channel: the control starts at its lowest value.
    d = new tbSoftpatchChannelDialog(nullptr, (uint32_t)-1, wxEmptyString);
    EXPECT_EQ(d->GetValue(), 1);
    d->Destroy();

    // The class is registered with the wx dynamic class system, so it can be created by name
    // through its default constructor.
    wxObject* made = wxCreateDynamicObject(wxT("tbSoftpatchChannelDialog"));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<tbSoftpatchChannelDialog*>(made), nullptr);
    delete made;
}

// Idle time alone brings the controls in line: the program sends update-UI
// events only to windows that ask, and the dialog asks.
TEST(SoftpatchChannelDialog, IdleTimeFollowsTheFixedValueBox)
{
    tbSoftpatchChannelDialog* d = new tbSoftpatchChannelDialog(nullptr, 300, wxEmptyString);
    d->Show();
    // Setting the value directly sends no event; only update-UI during idle time can react to it.
    d->m_FixedValueCheck->SetValue(true);
    wxStopWatch sw;
    // Polls for at most 5 seconds of real time, running idle processing and pumping events on each
    // round.
    while (d->m_AutoIncrementRadio->IsEnabled() && sw.Time() < 5000)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents();
    }
    EXPECT_FALSE(d->m_AutoIncrementRadio->IsEnabled());
    EXPECT_EQ(d->m_ValueLabel->GetLabel(), wxT("Value"));
    d->Destroy();
}

TEST(SoftpatchChannelDialog, FixedValueLimitsTheValueAndDisablesTheSteps)
{
    tbSoftpatchChannelDialog* d = new tbSoftpatchChannelDialog(nullptr, 300, wxEmptyString);
    d->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(d->m_AutoIncrementRadio->IsEnabled());

    SetFixed(d, true);
    // Switching to fixed mode clamps 300 down to the level maximum, 255.
    EXPECT_EQ(d->GetValue(), 255) << "300 is no level";
    EXPECT_EQ(d->m_ValueCtrl->GetMin(), 0);
    EXPECT_EQ(d->m_ValueCtrl->GetMax(), 255);
    EXPECT_EQ(d->m_ValueLabel->GetLabel(), wxT("Value"));
    EXPECT_FALSE(d->m_AutoIncrementRadio->IsEnabled());
    EXPECT_FALSE(d->m_LoopCtrl->IsEnabled());
    EXPECT_FALSE(d->m_LoopLabel->IsEnabled());
    EXPECT_TRUE(d->m_RepeatCtrl->IsEnabled()) << "repeat counts in both modes";
    EXPECT_TRUE(d->m_RepeatLabel->IsEnabled());

    d->m_ValueCtrl->SetValue(0);
    ASSERT_EQ(d->GetValue(), 0);
    SetFixed(d, false);
    // Switching back clamps 0 up to the lowest channel, 1.
    EXPECT_EQ(d->GetValue(), 1) << "0 is no channel";
    EXPECT_EQ(d->m_ValueCtrl->GetMin(), 1);
    EXPECT_EQ(d->m_ValueCtrl->GetMax(), 512);
    EXPECT_EQ(d->m_ValueLabel->GetLabel(), wxT("Channel"));
    EXPECT_TRUE(d->m_AutoIncrementRadio->IsEnabled());
    EXPECT_TRUE(d->m_LoopCtrl->IsEnabled());
    EXPECT_TRUE(d->m_LoopLabel->IsEnabled());

    // A level that fits stays as it is.
    d->m_ValueCtrl->SetValue(200);
    SetFixed(d, true);
    EXPECT_EQ(d->GetValue(), 200);
    d->Destroy();
}

TEST(SoftpatchChannelDialog, OkAndCancelEndTheModalLoop)
{
    struct Case
    {
        int button;
        int code;
    } cases[] = {{wxID_OK, 5100}, {wxID_CANCEL, 5101}};
    for (const Case& c : cases)
    {
        tbSoftpatchChannelDialog* d = new tbSoftpatchChannelDialog(nullptr, 5, wxEmptyString);
        EXPECT_EQ(dlgtest::RunRealModal(d,
                                        [&] {
                                            // The answers are changed inside the running modal
                                            // loop, before the button ends it.
                                            d->m_AutoIncrementRadio->SetSelection(tbSoftpatchChannelDialog::STEP_SAME);
                                            d->m_RepeatCtrl->SetValue(3);
                                            dlgtest::Click(d, c.button);
                                        }),
                  c.code);
        // The answers stay readable until the caller destroys the dialog.
        EXPECT_EQ(d->GetStepKind(), tbSoftpatchChannelDialog::STEP_SAME);
        EXPECT_EQ(d->GetRepeat(), 3);
        EXPECT_EQ(d->GetValue(), 5);
        d->Destroy();
    }
}
