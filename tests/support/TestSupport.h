#pragma once
// Shared helpers of the test programs. The test main (TestMain.cpp) starts a
// wx application object and installs a modal handler that answers every
// message box with its default and every dialog with wxID_CANCEL, so no test
// blocks on a dialog; use ModalRecorder to see and steer the questions.

#include "Library/Dialogs/ModalSeam.h"

#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tbtest
{

// Records every modal request while it lives and answers them from a queue
// (or with the fallback once the queue is empty). Restores the previous
// handler on destruction.
class ModalRecorder
{
public:
    explicit ModalRecorder(int fallbackMessageAnswer = 0x0004 /* wxOK */, int fallbackDialogAnswer = 5101 /* wxID_CANCEL */);
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    void QueueAnswer(int answer) { m_Answers.push_back(answer); }
    // Called for every dialog request before it is answered (fill controls, etc.).
    void OnDialog(std::function<int(wxDialog*)> fn) { m_OnDialog = std::move(fn); }
    // Every file dialog from now on ends with OK and this path (Cancel for an
    // empty path), its window style kept in style when given; other dialogs
    // are cancelled.
    void AnswerFileDialogs(const wxString& path, long* style = nullptr);

    const std::vector<pqModalRequest>& Requests() const { return m_Requests; }
    size_t Count() const { return m_Requests.size(); }

private:
    int Answer(const pqModalRequest& req);

    std::vector<pqModalRequest> m_Requests;
    std::deque<int> m_Answers;
    int m_FallbackMessage;
    int m_FallbackDialog;
    std::function<int(wxDialog*)> m_OnDialog;
    pqModalHandler m_Previous;
};

// Runs the wx event loop's pending work: queued events, idle handlers and,
// for ms > 0, timers for about that long.
void PumpEvents(int ms = 0);

// A fresh folder below the system temp folder, removed with its contents.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const wxString& Path() const { return m_Path; }
    wxString File(const wxString& name) const;

private:
    wxString m_Path;
};

// While it lives, the process runs under a German locale, which writes
// numbers with a decimal comma (as a desktop user's session may); built once
// per process into a folder of its own with localedef. Ok() is false when
// the system cannot build it. Back to "C" when it goes.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    bool Ok() const { return m_Ok; }

private:
    bool m_Ok = false;
};

// Text of a file, read as bytes (UTF-8).
std::string ReadFile(const wxString& path);
void WriteFile(const wxString& path, const std::string& bytes);

// Runs write under a file-size limit of bytes, a stand-in for a full disk
// (the signal the limit raises is ignored, so a write past it fails with
// EFBIG), and returns what write returned; limit and signal are restored.
// A limit that cannot be set is a test failure (write does not run).
bool WithFileSizeLimit(uint64_t bytes, const std::function<bool()>& write);

// A UDP socket bound to ipv4:port (host order; other sockets may bind there
// too), or the descriptor of one that could not bind, with *bound false.
int BindUdp(uint32_t ipv4, uint16_t port, bool* bound);

// How the message of a skip for a reason of the environment begins.
inline constexpr char kEnvironmentSkip[] = "environment: ";

}  // namespace tbtest

// Skips a test for a reason of the environment, one that the set-up of CI
// (scripts/install-deps.sh, a namespace as root, Xvfb) never has: no private
// namespace, no keyboard focus, a missing program. Used as GTEST_SKIP:
//     TEMBRA_SKIP_ENV() << "xdotool is not installed";
// It is a skip for gtest (fixtures that look at IsSkipped() work on), but
// with CI=true the test main fails the program for it, naming the reason.
// A skip that is meant (screenshots or holds on request, a driver that an
// end-to-end script runs and checks) stays a plain GTEST_SKIP.
#define TEMBRA_SKIP_ENV() GTEST_SKIP() << ::tbtest::kEnvironmentSkip
