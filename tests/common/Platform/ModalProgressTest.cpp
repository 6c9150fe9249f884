// The application-modal progress window: panes floated, made or docked while
// it is up take input once it has gone, however it goes; what was disabled
// on purpose stays disabled. GTK is asked, as the toolkit calls every pane
// enabled either way.
#include "common/Platform/ModalProgress.h"
#include "support/GtkInput.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

namespace
{
using testing::IsEmpty;

// A frame with a pane manager: a centre pane, a docked pane and a floating
// one, each with a list, a text field and a button inside.
class PaneFrame
{
public:
    PaneFrame()
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("panes"), wxPoint(0, 0), wxSize(900, 600));
        m_Manager.SetManagedWindow(m_Frame);
        m_Manager.AddPane(MakePane(wxT("centre")), wxAuiPaneInfo().Name(wxT("centre")).CenterPane());
        m_Docked = MakePane(wxT("docked"));
        m_Manager.AddPane(m_Docked, wxAuiPaneInfo().Name(wxT("docked")).Left().BestSize(250, 300));
        m_Floating = MakePane(wxT("floating"));
        m_Manager.AddPane(m_Floating, wxAuiPaneInfo().Name(wxT("floating")).Float().FloatingPosition(600, 100).FloatingSize(250, 300));
        m_Manager.Update();
        m_Frame->Show();
        tbtest::PumpEvents();
    }
    ~PaneFrame()
    {
        m_Manager.UnInit();
        m_Frame->Destroy();
        tbtest::PumpEvents();
    }
    wxPanel* MakePane(const wxString& name)
    {
        auto* pane = new wxPanel(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(250, 300), wxTAB_TRAVERSAL, name);
        new wxListCtrl(pane, wxID_ANY, wxPoint(0, 0), wxSize(240, 150), wxLC_REPORT);
        new wxTextCtrl(pane, wxID_ANY, wxString(), wxPoint(0, 160));
        new wxButton(pane, wxID_ANY, wxT("Go"), wxPoint(0, 200));
        return pane;
    }

    wxFrame* m_Frame = nullptr;
    wxAuiManager m_Manager;
    wxPanel* m_Docked = nullptr;
    wxPanel* m_Floating = nullptr;
};
}  // namespace

TEST(ModalProgressDialog, PanesMovedOrMadeWhileItIsUpTakeInputAfterItGoes)
{
    const struct
    {
        const char* name;
        // Ends the window (it may delete it); the pointer is null afterwards.
        std::function<void(std::unique_ptr<tbModalProgressDialog>&)> end;
    } ends[] = {
        {"hidden", [](auto& progress) { progress->Hide(); }},
        {"hidden by itself at the end of its range", [](auto& progress) { progress->Update(100, wxT("Done")); }},
        {"destroyed while up", [](auto& progress) { progress.reset(); }},
    };
    for (const auto& e : ends)
    {
        SCOPED_TRACE(e.name);
        PaneFrame panes;
        wxAuiManager& aui = panes.m_Manager;
        // A button that the program disables on purpose, in a pane that moves.
        wxWindow* disabled = panes.m_Docked->GetChildren().back();
        disabled->Disable();

        auto progress = std::make_unique<tbModalProgressDialog>(wxT("Loading"), wxT("step"), 100, panes.m_Frame, wxPD_AUTO_HIDE);
        progress->Show();
        progress->Update(10, wxT("moving"));
        ASSERT_FALSE(panes.m_Frame->IsEnabled());
        // Floated, made and floated, docked: all while the others are disabled.
        aui.GetPane(panes.m_Docked).Float().FloatingPosition(300, 100).FloatingSize(250, 300);
        wxPanel* made = panes.MakePane(wxT("made"));
        aui.AddPane(made, wxAuiPaneInfo().Name(wxT("made")).Float().FloatingPosition(400, 200).FloatingSize(250, 300));
        aui.GetPane(panes.m_Floating).Dock().Right();
        aui.Update();
        e.end(progress);
        progress.reset();
        tbtest::PumpEvents();

        for (wxWindow* pane : {(wxWindow*)panes.m_Docked, (wxWindow*)made, (wxWindow*)panes.m_Floating})
        {
            SCOPED_TRACE(pane->GetName().ToStdString());
            EXPECT_THAT(tbtest::DeadWindows(pane), IsEmpty());
            EXPECT_TRUE(tbtest::GtkTakesInput(pane));
        }
        for (wxWindow* top : wxTopLevelWindows)
            EXPECT_THAT(tbtest::DeadWindows(top), IsEmpty()) << top->GetLabel();
        EXPECT_FALSE(disabled->IsEnabled());
        EXPECT_FALSE(tbtest::GtkTakesInput(disabled));

        // Docked again: still taking input.
        aui.GetPane(panes.m_Docked).Dock().Left();
        aui.GetPane(made).Dock().Bottom();
        aui.Update();
        EXPECT_THAT(tbtest::DeadWindows(panes.m_Frame), IsEmpty());
        EXPECT_FALSE(tbtest::GtkTakesInput(disabled));
        // Enabled again by the program, it takes input.
        disabled->Enable();
        EXPECT_TRUE(tbtest::GtkTakesInput(disabled));
    }
}

// Windows made while it is up take the keyboard focus afterwards as the same
// windows made at any other time do: a panel without children (a plan) takes
// it, shown or hidden (a tab not selected), also by Tab; a panel with
// controls leaves it to them; the controls are as they were.
TEST(ModalProgressDialog, WindowsMadeWhileItIsUpTakeTheFocusAsAnyOthers)
{
    struct Made
    {
        const char* name;
        std::function<wxWindow*(wxWindow* parent)> make;
    };
    const Made kinds[] = {
        {"a panel", [](wxWindow* p) { return new wxPanel(p, wxID_ANY, wxPoint(0, 0), wxSize(100, 100)); }},
        {"a hidden panel",
         [](wxWindow* p) {
             auto* panel = new wxPanel(p, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
             panel->Hide();
             return panel;
         }},
        {"a panel with controls",
         [](wxWindow* p) {
             auto* panel = new wxPanel(p, wxID_ANY, wxPoint(0, 100), wxSize(100, 100));
             new wxTextCtrl(panel, wxID_ANY);
             new wxButton(panel, wxID_ANY, wxT("Go"), wxPoint(0, 40));
             return panel;
         }},
        {"a list", [](wxWindow* p) { return new wxListCtrl(p, wxID_ANY, wxPoint(0, 200), wxSize(100, 80), wxLC_REPORT); }},
        {"a text field", [](wxWindow* p) { return new wxTextCtrl(p, wxID_ANY, wxString(), wxPoint(0, 290)); }},
    };
    auto canFocus = [&](PaneFrame& panes, bool underTheWindow) {
        std::unique_ptr<tbModalProgressDialog> progress;
        if (underTheWindow)
        {
            progress = std::make_unique<tbModalProgressDialog>(wxT("Loading"), wxT("step"), 100, panes.m_Frame, wxPD_AUTO_HIDE);
            progress->Show();
            EXPECT_FALSE(panes.m_Frame->IsEnabled());
        }
        // Docked in a pane, and in a pane that floats.
        std::vector<wxWindow*> made;
        wxWindow* docked = nullptr;
        for (const char* pane : {"docked", "floating"})
        {
            auto* holder = new wxPanel(panes.m_Frame, wxID_ANY, wxDefaultPosition, wxSize(150, 350));
            if (!docked)
                docked = holder;
            for (const Made& kind : kinds)
                made.push_back(kind.make(holder));
            wxAuiPaneInfo info = wxAuiPaneInfo().Name(wxString(pane) + (underTheWindow ? wxT(" under") : wxT(" free")));
            panes.m_Manager.AddPane(holder, std::string(pane) == "docked" ? info.Bottom() : info.Float().FloatingPosition(500, 300));
        }
        panes.m_Manager.Update();
        progress.reset();
        tbtest::PumpEvents();
        std::vector<bool> result;
        for (wxWindow* w : made)
            result.push_back(tbtest::GtkCanFocus(w));
        // Tab into the docked pane lands on its first window, the panel.
        result.push_back(tbtest::GtkTabReaches(docked, made[0]));
        return result;
    };
    PaneFrame reference;
    const std::vector<bool> expected = canFocus(reference, false);
    ASSERT_TRUE(expected[0]) << "a panel made at any other time takes the focus";
    ASSERT_TRUE(expected.back()) << "Tab reaches a panel made at any other time";
    PaneFrame panes;
    const std::vector<bool> got = canFocus(panes, true);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << kinds[i % std::size(kinds)].name << (i < std::size(kinds) ? ", docked" : ", floating");
    EXPECT_TRUE(got.back()) << "Tab does not reach the panel made while the window was up";
}
