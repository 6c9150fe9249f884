/*
 * Checks the main frame's window title. A table maps a show path and the RDM flag to a title
 * through the static BuildTitle. A live frame is then shown, compared with the global g_MainFrame,
 * destroyed, and its configuration file is looked for in a temporary home folder.
 */
#include "common/MainFrame/TembraMainFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
    for (const Case& c : cases)
        EXPECT_EQ(tbMainFrame::BuildTitle(wxString::FromUTF8(c.file), c.rdm), wxString::FromUTF8(c.title)) << c.file;
}

TEST(MainFrameTitle, FrameShowsTitleAndCloses)
{
    // The frame reads and writes its configuration file in the home folder:
    // a temporary one here, never the user's.
    tbtest::TempDir home;
    const char* oldHome = getenv("HOME");
    const std::string saved = oldHome ? oldHome : "";
    setenv("HOME", home.Path().utf8_str(), 1);
    tbMainFrame* frame = new tbMainFrame();
    frame->Show();
    EXPECT_EQ(frame->GetTitle(), wxString(wxT("Pirova by TPW Lighting Systems")));
    EXPECT_EQ(g_MainFrame, frame);
    frame->Destroy();
    // Destroy on a top-level frame is deferred until idle time, so idle processing runs until
    // g_MainFrame is cleared, with at most 100 passes.
    for (int i = 0; i < 100 && g_MainFrame; ++i)
        wxTheApp->ProcessIdle();
    EXPECT_EQ(g_MainFrame, nullptr);
    EXPECT_TRUE(wxFileExists(home.File(wxT(".Tembrav4"))));
    // HOME is put back; if it was unset before, it is now set to an empty value.
    setenv("HOME", saved.c_str(), 1);
}
