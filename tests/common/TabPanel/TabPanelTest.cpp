#include "common/TabPanel/TabPanel.h"

#include "Library/Dialogs/SharedLook.h"

#include "Library/Object/Pool.h"
#include "common/Dialogs/FilterList.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// Before the show is cleared the frame empties the pool's listeners; the list
// tabs must then let go of the pool too, or their destruction reaches a pool
// that is gone.
TEST(TabPanel, ClearTabContentsReleasesThePoolOfEveryListTab)
{
    auto* pool = new pqPool();
    auto* universe = new tbUniverse();
    universe->m_Id.SetValue(4);
    pool->Add(universe);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"));
    tbTabPanel* panel = new tbTabPanel(frame, wxID_ANY, wxT("0"));
    tbFilterList* first = new tbFilterList(panel, wxID_ANY, pool, wxT("Universes"), wxT("GenericDescription==Universe"));
    tbFilterList* second = new tbFilterList(panel, wxID_ANY, pool, wxT("All"), wxString());
    panel->InsertTab(first, wxString(), -1);
    panel->InsertTab(second, wxString(), -1);
    panel->InsertTab(new wxPanel(panel, wxID_ANY), wxT("other"), -1);
    ASSERT_EQ(first->GetPool(), pool);

    pool->RemoveAllReferences();
    panel->ClearTabContents();
    EXPECT_EQ(first->GetPool(), nullptr);
    EXPECT_EQ(second->GetPool(), nullptr);
    EXPECT_EQ(pool->GetReferenceCount(), 0u);

    pool->Clear(false, true);
    delete pool;
    frame->Destroy();
    tbtest::PumpEvents();
}

TEST(TabPanel, NewPanelNameTakesTheSmallestFreeNumber)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"));
    new tbTabPanel(frame, wxID_ANY, wxT("0"));
    new tbTabPanel(frame, wxID_ANY, wxT("2"));
    wxFrame* floating = new wxFrame(frame, wxID_ANY, wxT("floating"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                                    wxT("frame"));
    new tbTabPanel(floating, wxID_ANY, wxT("1"));
    EXPECT_EQ(tbTabPanel::NewPanelName(frame->GetChildren()), wxString(wxT("3")));
    frame->Destroy();
    tbtest::PumpEvents();
}

namespace
{
double Luminance(unsigned long pixel)
{
    auto channel = [](unsigned v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((pixel >> 16) & 0xff) + 0.7152 * channel((pixel >> 8) & 0xff) + 0.0722 * channel(pixel & 0xff);
}
}  // namespace

// The label of a tab that is not selected stands out from its tab as the
// screen shows it (at least 4.5:1), in the dark look the main window gives
// its children.
TEST(TabPanel, LabelsOfUnselectedTabsAreReadable)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"), wxPoint(0, 0), wxSize(500, 300));
    SetDarkBackground(frame);
    SetGreyForeground(frame);
    tbTabPanel* panel = new tbTabPanel(frame, wxID_ANY, wxT("0"));
    panel->InsertTab(new wxPanel(panel, wxID_ANY), wxT("Universes"), -1);
    panel->InsertTab(new wxPanel(panel, wxID_ANY), wxT("Fixtures"), -1);
    panel->SetSelection(0);
    frame->Show();
    for (int i = 0; i < 10; ++i)
        tbtest::PumpEvents(30);

    // Where the second tab's label is: the points the notebook says hit it.
    wxRect tab;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < panel->GetClientSize().GetWidth(); ++x)
            if (panel->HitTest(wxPoint(x, y)) == 1)
                tab = tab.IsEmpty() ? wxRect(x, y, 1, 1) : tab.Union(wxRect(x, y, 1, 1));
    ASSERT_FALSE(tab.IsEmpty());
    const wxPoint origin = panel->ClientToScreen(tab.GetTopLeft());

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The tab's own colour is its most frequent one; the label is the pixel
    // farthest from it. A loaded machine may still show the tab before its
    // label or its final look is drawn, so the contrast is read again for a
    // few seconds until it is there.
    auto contrast = [&](unsigned long& background) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, unsigned(tab.GetWidth()),
                                  unsigned(tab.GetHeight()), AllPlanes, ZPixmap);
        if (!image)
            return 0.0;
        std::map<unsigned long, int> counts;
        for (int y = 0; y < tab.GetHeight(); ++y)
            for (int x = 0; x < tab.GetWidth(); ++x)
                ++counts[XGetPixel(image, x, y) & 0xffffff];
        XDestroyImage(image);
        int most = 0;
        for (const auto& c : counts)
            if (c.second > most)
            {
                most = c.second;
                background = c.first;
            }
        double ratio = 1;
        for (const auto& c : counts)
        {
            const double a = Luminance(c.first), b = Luminance(background);
            ratio = std::max(ratio, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
        return ratio;
    };
    unsigned long background = 0;
    double ratio = contrast(background);
    for (int attempt = 0; attempt < 50 && ratio < 4.5; ++attempt)
    {
        tbtest::PumpEvents(100);
        ratio = contrast(background);
    }
    XCloseDisplay(display);
    EXPECT_GE(ratio, 4.5) << "tab colour " << std::hex << background;
    frame->Destroy();
    tbtest::PumpEvents();
}

// Every list filter of a kind that exists makes its list tab; a layout or a
// show whose tab would be dropped loses it silently.
TEST(TabPanel, ListTabsOfEveryExistingKindAreMade)
{
    pqPool* before = g_Pool;
    g_Pool = new pqPool();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"));
    tbTabPanel* panel = new tbTabPanel(frame, wxID_ANY, wxT("0"));
    const wxChar* filters[] = {
        wxT("GenericDescription==Draw Object"), wxT("GenericDescription==Universe"),
        wxT("GenericDescription==Network Item"), wxT("GenericDescription==Layout"),
        wxT("GenericDescription==Fixture"),
    };
    for (const wxChar* filter : filters)
    {
        tbTabInfo tab;
        tab.Type = wxT("tbFilterList");
        tab.Name = filter;
        tab.Filter = filter;
        EXPECT_TRUE(panel->AddTab(&tab, -1)) << filter;
    }
    EXPECT_EQ(panel->GetTabCount(), std::size(filters));
    g_Pool->RemoveAllReferences();
    panel->ClearTabContents();
    frame->Destroy();
    tbtest::PumpEvents();
    delete g_Pool;
    g_Pool = before;
}
