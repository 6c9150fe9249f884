// A whole main frame's windows on the display: their stacking and the
// keyboard focus. Other programs' windows on the display would change both,
// so these run alone.
#include "Library/Dialogs/SharedLook.h"
#include "common/Platform/ResourceLocator.h"
#include "common/PropertyGridWithPool.h"
#include "common/App/SettingsDialog.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TabPanel/TabPanelWizard.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace
{
// Where the top-level window of that title stands in the display's stacking
// order (0 at the bottom; -1 when there is none). Without a window manager
// the toolkit's windows are the root window's children, bottom first.
int StackingPlace(const wxString& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int place = -1;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count; ++i)
        {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name)
            {
                if (wxString::FromUTF8(name) == title)
                    place = int(i);
                XFree(name);
            }
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return place;
}

// The tabs' names; the new-tab page is no tab.
std::vector<wxString> PageNames(tbTabPanel* panel)
{
    std::vector<wxString> names;
    for (size_t i = 0; i + 1 < panel->GetPageCount(); ++i)
        names.push_back(panel->GetPage(i)->GetName());
    return names;
}

class MainFrameWindows : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        g_RdmEnabled = false;
        g_HighlightOn = false;
    }
    // Closed here, so that what the close shows is seen by the test's answers.
    void CloseFrame()
    {
        m_Frame->Close(true);
        for (int i = 0; i < 200 && g_MainFrame; ++i)
        {
            wxTheApp->ProcessIdle();
            tbtest::PumpEvents();
        }
        EXPECT_EQ(g_MainFrame, nullptr);
    }
    tbTabPanel* Panel(const wxString& name)
    {
        for (tbTabPanel* p : FindTabPanels(&m_Frame->m_AuiManager))
            if (p->GetName() == name)
                return p;
        return nullptr;
    }
};
}  // namespace

TEST_F(MainFrameWindows, LogoComesFromTheResourceBitmapsAndPreferencesOpenFromTheMenu)
{
    tbtest::ModalRecorder rec;
    pqSetLogoFolder(wxString());
    if (!StartFrame(""))
        return;
    EXPECT_EQ(pqGetLogoFolder(), tbResourceLocator::GetResourcePath(wxT("bitmaps")));
    EXPECT_TRUE(m_Frame->GetIcon().IsOk());
    // Another program's window below ours: opening the preferences must not
    // push the main window behind it.
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, wxT("another program"), wxPoint(0, 0), wxSize(200, 100));
    other->Show();
    m_Frame->SetTitle(wxT("main window under test"));
    m_Frame->Raise();
    tbtest::PumpEvents(100);
    ASSERT_GT(StackingPlace(wxT("main window under test")), StackingPlace(wxT("another program")));
    Command(5022);
    tbtest::PumpEvents(100);
    EXPECT_TRUE(m_Frame->m_SettingsDialog->IsShown());
    EXPECT_GT(StackingPlace(wxT("main window under test")), StackingPlace(wxT("another program")));
    other->Destroy();
    CloseFrame();
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(MainFrameWindows, AddTabGoesToThePanelHoldingTheFocusAndNowhereElse)
{
    if (!StartFrame(""))
        return;
    m_Frame->m_Timer.Stop();
    tbtest::PumpEvents();
    tbtest::ModalRecorder rec(0x0004, wxID_OK);
    rec.OnDialog([](wxDialog* d) {
        if (auto* wizard = dynamic_cast<tbTabPanelWizard*>(d))
        {
            wizard->m_TabType = tbTabPanelWizard::TAB_LIST;
            wizard->m_ListType = 4;
            wizard->m_TabName.SetValue(wxT("Layouts"));
        }
        return (int)wxID_OK;
    });
    tbTabPanel* centre = Panel(wxT("0"));
    ASSERT_NE(centre, nullptr);
    const size_t pages = centre->GetPageCount();

    // The display moves the focus when it gets round to it: wait for it to
    // arrive where it was sent (a loaded machine takes longer).
    auto focusIn = [](wxWindow* target) {
        for (int i = 0; i < 60; ++i)
        {
            for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
                if (w == target)
                    return true;
            tbtest::PumpEvents(50);
        }
        return false;
    };

    // Focus in the property grid, outside every tab panel: nothing.
    m_Frame->Raise();
    g_PropertyGrid->SetFocus();
    if (!focusIn(g_PropertyGrid))
        TEMBRA_SKIP_ENV() << "the display gives no keyboard focus";
    Command(6008);
    EXPECT_EQ(centre->GetPageCount(), pages);

    // Focus in a list inside the panel: the tab is added there.
    centre->SetSelection(1);
    wxWindow* page = centre->GetPage(1);
    page->SetFocus();
    ASSERT_TRUE(focusIn(page)) << "the focus did not reach the list";
    Command(6008);
    ASSERT_EQ(centre->GetPageCount(), pages + 1);
    EXPECT_EQ(PageNames(centre).back(), wxT("Layouts"));
}
