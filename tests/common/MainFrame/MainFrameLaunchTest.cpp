// The commands that start the maker's two programs in a real frame: the
// configured file runs, alone, without arguments and without a shell; an
// unset or unusable path says "not available" through the modal seam.
#include "support/FrameHome.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <string>

namespace
{
class LaunchTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override { StartFrame(nullptr); }
    // An executable shell script with that content.
    static void WriteScript(const wxString& path, const std::string& body)
    {
        tbtest::WriteFile(path, "#!/bin/sh\n" + body);
        chmod(path.utf8_string().c_str(), 0755);
    }
    // The file the started program wrote (empty when none came, after
    // some seconds).
    static std::string AwaitFile(const wxString& path)
    {
        for (int i = 0; i < 1000 && !wxFileName::FileExists(path); ++i)
            tbtest::PumpEvents(10);
        return wxFileName::FileExists(path) ? tbtest::ReadFile(path) : std::string();
    }
};

struct Program
{
    int command;
    const char* key;
    const char* name;
} const kPrograms[] = {
    {6012, "PyrewrightPath", "Pyrewright"},
    {6013, "LanternbookPath", "Lanternbook"},
};
}  // namespace

TEST_F(LaunchTest, CommandsRunTheConfiguredFileAloneWithoutArguments)
{
    if (!m_Frame)
        return;
    tbtest::TempDir dir;
    // A shell would run "my" and the touches, and strip the quotes.
    const wxString program = dir.File(wxT("my prog;touch pwned;$(touch pwned2) `touch pwned3` 'q\" x"));
    const wxString record = dir.File(wxT("argv.txt"));
    // The record appears whole: written aside, then renamed.
    WriteScript(program, "printf '%s\\n' \"$0\" \"$#\" \"$@\" > '" + record.utf8_string() + ".part'\nmv '" +
                             record.utf8_string() + ".part' '" + record.utf8_string() + "'\n");
    WriteScript(dir.File(wxT("my")), "touch '" + dir.File(wxT("decoy")).utf8_string() + "'\n");
    // Relative names a shell would create land in the test's folder.
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Path()));
    for (const Program& p : kPrograms)
    {
        SCOPED_TRACE(p.name);
        m_Frame->m_Config->Write(wxString::FromUTF8(p.key), program);
        tbtest::ModalRecorder rec;
        Command(p.command);
        EXPECT_EQ(AwaitFile(record), program.utf8_string() + "\n0\n");
        EXPECT_EQ(rec.Count(), 0u);
        wxRemoveFile(record);
        m_Frame->m_Config->DeleteEntry(wxString::FromUTF8(p.key));
    }
    wxSetWorkingDirectory(cwd);
    for (const char* made : {"decoy", "pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(wxFileName::FileExists(dir.File(wxString::FromUTF8(made)))) << made;
}

TEST_F(LaunchTest, UnsetOrUnusablePathSaysNotAvailable)
{
    if (!m_Frame)
        return;
    tbtest::TempDir dir;
    const wxString plain = dir.File(wxT("plain"));
    tbtest::WriteFile(plain, "#!/bin/sh\ntouch '" + dir.File(wxT("ran")).utf8_string() + "'\n");
    chmod(plain.utf8_string().c_str(), 0644);
    WriteScript(dir.File(wxT("relative")), "touch '" + dir.File(wxT("ran")).utf8_string() + "'\n");
    const char* const paths[] = {nullptr, "", "plain", "relative", "missing"};
    for (const Program& p : kPrograms)
        for (const char* path : paths)
        {
            SCOPED_TRACE(::testing::Message() << p.name << " " << (path ? path : "(unset)"));
            const wxString key = wxString::FromUTF8(p.key);
            if (!path)
                m_Frame->m_Config->DeleteEntry(key);
            else if (std::string(path) == "relative")
                m_Frame->m_Config->Write(key, wxT("relative"));  // looked up nowhere
            else
                m_Frame->m_Config->Write(key, *path ? dir.File(wxString::FromUTF8(path)) : wxString());
            tbtest::ModalRecorder rec;
            Command(p.command);
            ASSERT_EQ(rec.Count(), 1u);
            EXPECT_EQ(rec.Requests()[0].kind, pqModalRequest::MessageBox);
            EXPECT_EQ(rec.Requests()[0].message, wxString::FromUTF8(p.name) + wxT(" is not available."));
            EXPECT_EQ(rec.Requests()[0].parent, m_Frame);
        }
    tbtest::PumpEvents(50);
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxT("ran"))));
}
