// Test entry: a wx application object so GUI tests can create windows, a
// modal handler so no test ever waits for a person, a record of every
// skipped test, and a failure when no test ran.
#include "common/MainFrame/UpdateUIMode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
class TestApp : public wxApp
{
public:
    // Idle-time update-UI events go only where the program asks for them,
    // as in the program itself.
    bool OnInit() override
    {
        tbSendUpdateUIOnlyWhereAsked();
        return true;
    }
    // An assertion inside wx must fail the test, not open a dialog.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg) override
    {
        ADD_FAILURE() << "wx assertion: " << wxString(cond) << " " << wxString(msg) << " at " << wxString(file) << ":" << line
                      << " in " << wxString(func);
    }
};

// Appends each skipped test, "<program> TAB <suite.test> TAB <reason>", to the
// file that TEMBRA_TEST_SKIPS names (scripts/test.sh sums them up), and keeps
// the skips for a reason of the environment (TEMBRA_SKIP_ENV): with CI=true,
// where the set-up provides everything the tests need, they fail the program.
class SkipRecorder : public ::testing::EmptyTestEventListener
{
public:
    explicit SkipRecorder(const char* program) : m_Program(program) {}

    void OnTestPartResult(const ::testing::TestPartResult& part) override
    {
        if (part.skipped() && m_Reason.empty())
        {
            m_Reason = part.summary();
            for (char& c : m_Reason)
                if (c == '\n' || c == '\t')
                    c = ' ';
        }
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const std::string reason = m_Reason;
        m_Reason.clear();
        if (!info.result()->Skipped())
            return;
        const std::string test = std::string(info.test_suite_name()) + "." + info.name();
        if (const char* path = getenv("TEMBRA_TEST_SKIPS"))
        {
            // One write per line: parallel programs append to the same file.
            const std::string line = m_Program + "\t" + test + "\t" + reason + "\n";
            const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
            {
                if (write(fd, line.data(), line.size()) != (ssize_t)line.size())
                    fprintf(stderr, "could not note the skip of %s in %s\n", test.c_str(), path);
                close(fd);
            }
        }
        const char* ci = getenv("CI");
        if (ci && strcmp(ci, "true") == 0 && reason.compare(0, strlen(tbtest::kEnvironmentSkip), tbtest::kEnvironmentSkip) == 0)
        {
            printf("[  FAILED  ] %s skipped for a reason of the environment, which CI must not: %s\n", test.c_str(),
                   reason.c_str() + strlen(tbtest::kEnvironmentSkip));
            m_Failed.push_back(test);
        }
    }
    const std::vector<std::string>& Failed() const { return m_Failed; }

private:
    std::string m_Program;
    std::string m_Reason;
    std::vector<std::string> m_Failed;
};

int DefaultAnswer(const pqModalRequest& req)
{
    if (req.kind == pqModalRequest::Dialog)
        return wxID_CANCEL;
    if (req.style & wxYES_NO)
        return (req.style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    (void)&wxGetApp;  // declared by the macro above; the tests reach the app through wxTheApp
    // Every test runs in the C locale on the source tree's resources and data,
    // unless the caller named others.
    setenv("LANG", "C", 1);
    setenv("LC_ALL", "C", 1);
    setenv("TEMBRA_RESOURCES", TEMBRA_TEST_RESOURCES_DIR, 0);
    setenv("TEMBRA_TEST_DATA", TEMBRA_TEST_DATA_DIR, 0);
    std::vector<char*> originalArgs(argv, argv + argc);
    originalArgs.push_back(nullptr);
    ::testing::InitGoogleTest(&argc, argv);

    // Listing (the test discovery of every ctest run) needs no display: the
    // flag is read from gtest, which took it out of argv.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Under a loaded machine many test processes connect to one Xvfb at
    // once and a connection is now and then refused; wait for the display
    // before GTK gives up on it.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        if (Display* d = XOpenDisplay(nullptr))
        {
            XCloseDisplay(d);
            break;
        }
        usleep(200 * 1000);
    }
    if (!wxEntryStart(argc, argv))
    {
        // GTK now and then fails to open a display that many processes
        // connect to at once; start over a few times before giving up.
        const char* tries = getenv("TEMBRA_TEST_DISPLAY_RETRY");
        const int done = tries ? atoi(tries) : 0;
        if (done < 5)
        {
            setenv("TEMBRA_TEST_DISPLAY_RETRY", std::to_string(done + 1).c_str(), 1);
            usleep(300 * 1000);
            execv("/proc/self/exe", originalArgs.data());
        }
        fprintf(stderr, "cannot start the wx application (no display?)\n");
        return 2;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    pqSetModalHandler(&DefaultAnswer);

    const char* slash = strrchr(originalArgs[0], '/');
    auto* skips = new SkipRecorder(slash ? slash + 1 : originalArgs[0]);
    ::testing::UnitTest::GetInstance()->listeners().Append(skips);  // owned by gtest
    int rc = RUN_ALL_TESTS();
    // A run of no test (every test of the filter disabled, or a filter that
    // matches none) would pass a suite or an end-to-end driver that checked
    // nothing. A test that skips has run: the suites the end-to-end scripts
    // drive skip under ctest and are reported as meant skips.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0)
    {
        printf("[  FAILED  ] no test ran: every test the filter selects is disabled, or it selects none\n");
        rc = 1;
    }
    if (!skips->Failed().empty())
    {
        printf("[  FAILED  ] %zu tests skipped for a reason of the environment with CI=true\n", skips->Failed().size());
        rc = 1;
    }

    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
