/*
 * Checks the main window title built from a show path and the RDM flag, and that a shown frame
 * carries the bare title and becomes g_MainFrame.
 */
#include "common/TembraMainFrame.h"

#include <gtest/gtest.h>

TEST(MainFrameTitle, Table)
{
    struct Case
    {
        const char* file;
        bool rdm;
        const char* title;
    } cases[] = {
        {"", false, "Pirova by TPW Lighting Systems"},
        {"/Shows/Theatre.tmb", true, "Pirova by TPW Lighting Systems - Theatre [RDM Enabled]"},
        {"/Shows/", false, "Pirova by TPW Lighting Systems - New File"},
        {"/Shows/Theatre.tmb", false, "Pirova by TPW Lighting Systems - Theatre"},
    };
    // An empty path gives the bare title, and a path with no file stem gives 'New File'.
    for (const Case& c : cases)
        EXPECT_EQ(tbMainFrame::BuildTitle(wxString::FromUTF8(c.file), c.rdm), wxString::FromUTF8(c.title)) << c.file;
}

TEST(MainFrameTitle, FrameShowsTitleAndCloses)
{
    tbMainFrame* frame = new tbMainFrame();
    frame->Show();
    EXPECT_EQ(frame->GetTitle(), wxString(wxT("Pirova by TPW Lighting Systems")));
    EXPECT_EQ(g_MainFrame, frame);
    frame->Destroy();
}
