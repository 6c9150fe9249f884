// The four editor variants shown on the display, driven from outside the
// program as a user would: rows clicked (plain, with Ctrl and with Shift),
// source buttons pressed and an offset typed, all through xdotool. The
// channel dialog's answer comes through the modal seam. With
// TEMBRA_SHOT_DIR set, each variant is also captured into that folder.
#include "common/Softpatch/SoftpatchDialog.h"

#include "common/TembraObjects/UniverseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A port's tables for the on-screen tests. Every source is 400 and every merge code is 3, and flex
// mode 2 enables the flex universe control.
struct Port
{
    std::unique_ptr<int[]> pri{new int[512]}, sec{new int[512]}, ter{new int[512]}, merge{new int[512]};
    int primaryOffset = 0, secondaryOffset = 0;
    int flexMode = 2, flexId = -1, flexType = -1, flexChannel = 1;
    Port()
    {
        for (int i = 0; i < 512; ++i)
        {
            pri[i] = sec[i] = ter[i] = 400;
            merge[i] = 3;
        }
    }
};

// The shell's lookup exits with 0 only when xdotool is on the PATH.
bool HaveXdotool()
{
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

void RunTool(const std::string& command)
{
    // A failed ASSERT here returns only from this helper, and the test goes on. The pump lets the
    // GUI handle the events the tool produced before the next check.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    tbtest::PumpEvents(150);
}

void ClickAt(const wxPoint& p, const std::string& modifier = std::string())
{
    // A modifier is held around the click and released after it. "ctrl", for example, gives "...
    // keydown ctrl click 1 keyup ctrl".
    std::string command = "xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y);
    if (!modifier.empty())
        command += " keydown " + modifier;
    command += " click 1";
    if (!modifier.empty())
        command += " keyup " + modifier;
    RunTool(command);
}

// The middle of a row's output channel cell, on the screen.
wxPoint RowPoint(tbSoftpatchDialog* d, int row)
{
    // The row is scrolled into view and events are pumped first, so GetItemRect gives where the
    // row is now shown.
    d->m_List->EnsureVisible(row);
    tbtest::PumpEvents(50);
    wxRect rect;
    d->m_List->GetItemRect(row, rect);
    // The point is 40 px in from the row's left edge at half its height. It is turned into screen
    // coordinates because xdotool moves the pointer on the screen.
    return d->m_List->ClientToScreen(wxPoint(rect.x + 40, rect.y + rect.height / 2));
}

wxPoint Centre(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

void Shot(const char* name)
{
    // When the variable is unset or empty, no capture is taken.
    const char* dir = std::getenv("TEMBRA_SHOT_DIR");
    if (!dir || !*dir)
        return;
    tbtest::PumpEvents(300);
    // ImageMagick's import grabs the whole root window into <dir>/<name>.png.
    const std::string command = std::string("import -window root '") + dir + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Skips every test when xdotool is missing. TearDown destroys the editor only if the weak
// reference shows it still exists.
class SoftpatchEditorOnScreen : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        tbtest::UniverseShow::SetUp();
        if (!HaveXdotool())
            TEMBRA_SKIP_ENV() << "xdotool is not installed";
    }
    void TearDown() override
    {
        if (m_Dialog)
            m_Dialog->Destroy();
        tbtest::PumpEvents();
        tbtest::UniverseShow::TearDown();
    }
    tbSoftpatchDialog* ShowEditor(tbSoftpatchDialog* d)
    {
        m_Dialog = d;
        // The editor is placed at a fixed position and raised, and events are pumped so it is
        // drawn before the pointer is moved over it.
        d->Move(40, 40);
        d->Show();
        d->Raise();
        tbtest::PumpEvents(400);
        return d;
    }
    // Answers the channel dialog with a channel, a step and a repeat.
    void AnswerChannel(tbtest::ModalRecorder& modal, int value, int step, int repeat)
    {
        modal.OnDialog([=](wxDialog* dialog) {
            // In the channel dialog, 6002 is the channel spin, 6003 the step radio box and 6005
            // the repeat spin. Returning wxID_OK makes the dialog answer as if OK were pressed.
            wxDynamicCast(dialog->FindWindow(6002), wxSpinCtrl)->SetValue(value);
            wxDynamicCast(dialog->FindWindow(6003), wxRadioBox)->SetSelection(step);
            wxDynamicCast(dialog->FindWindow(6005), wxSpinCtrl)->SetValue(repeat);
            return (int)wxID_OK;
        });
    }

    wxWeakRef<tbSoftpatchDialog> m_Dialog;
};
}  // namespace

TEST_F(SoftpatchEditorOnScreen, DualRowsClickedAndAssigned)
{
    Port p;
    tbSoftpatchDialog* d = ShowEditor(new tbSoftpatchDialog(m_Frame, wxT("Softpatch"), p.pri.get(), p.sec.get(), p.merge.get()));
    ClickAt(RowPoint(d, 1));
    ClickAt(RowPoint(d, 3), "ctrl");
    ClickAt(RowPoint(d, 5), "shift");
    // Shift extends from the row clicked last.
    ASSERT_EQ(d->GetSelectedRows(), (std::vector<int>{1, 3, 4, 5}));
    tbtest::ModalRecorder modal;
    AnswerChannel(modal, 20, 2, 2);  // from 20, Increment, repeat 2
    ClickAt(Centre(d->FindWindow(6002)));
    ASSERT_EQ(modal.Count(), 1u);
    // The tables hold one less than the channel shown. Increment from 20 with repeat 2 gives 20,
    // 20, 21, 21 over rows 1, 3, 4 and 5, stored as 19, 19, 20, 20. Rows 0, 2 and 6 keep 400.
    EXPECT_EQ(std::vector<int>(p.pri.get(), p.pri.get() + 7), (std::vector<int>{400, 19, 400, 19, 20, 20, 400}));
    EXPECT_EQ(d->m_List->GetItemText(5, 1), wxT("21"));
    Shot("softpatch-dual");
}

TEST_F(SoftpatchEditorOnScreen, TripleWithItsMergeDescription)
{
    Port p;
    tbSoftpatchDialog* d =
        ShowEditor(new tbSoftpatchDialog(m_Frame, wxT("Softpatch"), p.pri.get(), p.sec.get(), p.ter.get(), p.merge.get()));
    ClickAt(RowPoint(d, 10));
    ClickAt(RowPoint(d, 12), "ctrl");
    tbtest::ModalRecorder modal;
    AnswerChannel(modal, 7, 1, 1);  // Same
    ClickAt(Centre(d->FindWindow(6004)));
    ASSERT_EQ(modal.Count(), 1u);
    // With Same, both selected rows get 7, stored as 6. Row 11 was not selected and keeps 400.
    EXPECT_EQ(p.ter[10], 6);
    EXPECT_EQ(p.ter[11], 400);
    EXPECT_EQ(p.ter[12], 6);
    EXPECT_EQ(d->m_List->GetItemText(12, 3), wxT("7"));
    Shot("softpatch-triple");
}

TEST_F(SoftpatchEditorOnScreen, FlexWithItsOptions)
{
    Add(0, 1, wxT("Main"));
    Port p;
    p.flexId = 1;
    p.flexType = 0;
    p.flexChannel = 12;
    tbSoftpatchDialog* d = ShowEditor(new tbSoftpatchDialog(m_Frame, wxT("Softpatch"), p.pri.get(), p.sec.get(), p.merge.get(),
                                                            &p.flexMode, &p.flexId, &p.flexType, &p.flexChannel));
    ClickAt(RowPoint(d, 0));
    tbtest::ModalRecorder modal;
    AnswerChannel(modal, 300, 2, 1);
    ClickAt(Centre(d->FindWindow(6003)));
    ASSERT_EQ(modal.Count(), 1u);
    // Channel 300 is stored as 299 in the secondary table.
    EXPECT_EQ(p.sec[0], 299);
    EXPECT_TRUE(d->m_FlexUniverseCombo->IsEnabled());  // "DMX Control"
    EXPECT_EQ(d->m_FlexUniverseCombo->GetValue(), wxT("Main"));
    EXPECT_EQ(d->m_FlexChannelSpin->GetValue(), 12);
    Shot("softpatch-flex");
}

TEST_F(SoftpatchEditorOnScreen, DualCustomOffsetTyped)
{
    Port p;
    p.primaryOffset = 10;
    tbSoftpatchDialog* d =
        ShowEditor(new tbSoftpatchDialog(m_Frame, wxT("Dual Custom Settings"), p.primaryOffset, p.secondaryOffset, p.merge.get()));
    // With a primary offset of 10, row 10 (channel 11) shows primary channel 1.
    EXPECT_EQ(d->m_List->GetItemText(10, 1), wxT("1"));
    // Into the secondary offset's text: select what is there, type -5.
    ClickAt(Centre(d->m_SecondaryOffsetSpin) - wxPoint(10, 0));
    // --clearmodifiers drops keys still held. The "--" ends xdotool's options, so "-5" is typed
    // instead of being read as an option.
    RunTool("xdotool key --clearmodifiers ctrl+a BackSpace type -- -5");
    EXPECT_EQ(p.secondaryOffset, -5);
    // A secondary offset of -5 makes row 0 (channel 1) show channel 6.
    EXPECT_EQ(d->m_List->GetItemText(0, 2), wxT("6"));
    ClickAt(RowPoint(d, 2));
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{2}));
    Shot("softpatch-dual-custom");
}
