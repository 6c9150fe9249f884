#include "common/App/TembraApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/weakref.h>

TEST(AssertDetails, NullTextsCountAsEmpty)
{
    EXPECT_EQ(tbFormatAssertDetails(nullptr, 42, nullptr, nullptr, nullptr),
              wxT("File: \nLine: 42\nFunction: \nCondition: \nMessage: \n"));
    EXPECT_EQ(tbFormatAssertDetails(wxT("a.cpp"), 7, wxT("f"), wxT("x != 0"), wxT("bad")),
              wxT("File: a.cpp\nLine: 7\nFunction: f\nCondition: x != 0\nMessage: bad\n"));
}

// The main window takes every top-level window without a parent with it (a
// modeless question, a progress window), so that none keeps the program
// running; windows with a parent go with their parent.
TEST(EndWithMainWindow, ParentlessWindowsGoWithTheMainWindow)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, wxT("main"));
    wxWeakRef<wxDialog> question(new wxDialog(nullptr, wxID_ANY, wxT("Load /shows/venue.tmb?")));
    wxWeakRef<wxFrame> hidden(new wxFrame(nullptr, wxID_ANY, wxT("hidden")));
    wxWeakRef<wxDialog> child(new wxDialog(main, wxID_ANY, wxT("child")));
    main->Show();
    question->Show();
    tbEndWithMainWindow(main);
    main->Destroy();
    for (int i = 0; i < 50 && (question || hidden || child); ++i)
        tbtest::PumpEvents(10);
    EXPECT_FALSE(question);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(child);
    for (wxWindow* w : wxTopLevelWindows)
        ADD_FAILURE() << "left: " << w->GetLabel();
}
