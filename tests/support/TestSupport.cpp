/*
 * Shared helpers for the tests: a modal handler that records and answers message boxes and
 * dialogs, an event pump, a temporary folder removed with its contents, a decimal-comma locale
 * built on demand, whole-file reading and writing, a file-size limit around a write, and UDP
 * binding. ModalRecorder takes the place of the current modal handler and restores it on
 * destruction, so recorders nest in stack order.
 */
#include "support/TestSupport.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tbtest
{

ModalRecorder::ModalRecorder(int fallbackMessageAnswer, int fallbackDialogAnswer)
    : m_FallbackMessage(fallbackMessageAnswer), m_FallbackDialog(fallbackDialogAnswer)
{
    // The installed handler calls back into this object, so the recorder must stay alive until its
    // destructor puts the previous handler back.
    m_Previous = pqSetModalHandler([this](const pqModalRequest& req) { return Answer(req); });
}

ModalRecorder::~ModalRecorder()
{
    pqSetModalHandler(m_Previous);
}

// Answers are chosen in this order: the queued answers, then the dialog hook's result, then the
// fallback for the kind. The hook runs even when a queued answer wins, so it can still act on the
// dialog. For example, with wxID_OK queued and a hook returning wxID_CANCEL, the result is
// wxID_OK; a hook result of -1 means the hook gives no answer.
int ModalRecorder::Answer(const pqModalRequest& req)
{
    m_Requests.push_back(req);
    int fromHook = -1;
    if (req.kind == pqModalRequest::Dialog && m_OnDialog)
        fromHook = m_OnDialog(req.dialog);
    if (!m_Answers.empty())
    {
        const int a = m_Answers.front();
        m_Answers.pop_front();
        return a;
    }
    if (fromHook != -1)
        return fromHook;
    return req.kind == pqModalRequest::Dialog ? m_FallbackDialog : m_FallbackMessage;
}

void ModalRecorder::AnswerFileDialogs(const wxString& path, long* style)
{
    // style, when given, receives the file dialog's style flags. A dialog that is not a file
    // dialog, or an empty path, is cancelled.
    OnDialog([path, style](wxDialog* d) {
        auto* f = dynamic_cast<wxFileDialog*>(d);
        if (f && style)
            *style = f->GetWindowStyleFlag();
        if (!f || path.empty())
            return (int)wxID_CANCEL;
        f->SetPath(path);
        return (int)wxID_OK;
    });
}

// Each round handles pending wx events, dispatches the native events waiting in the active loop,
// and runs idle processing. With ms at 0 exactly one round runs with no sleep; otherwise rounds
// with a 1 ms sleep repeat until ms have passed.
void PumpEvents(int ms)
{
    if (!wxTheApp)
        return;
    wxStopWatch sw;
    do
    {
        wxTheApp->ProcessPendingEvents();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop)
        {
            while (loop->Pending())
                loop->Dispatch();
            loop->ProcessIdle();
        }
        else
        {
            wxYield();
        }
        wxTheApp->ProcessPendingEvents();
        if (ms > 0)
            wxMilliSleep(1);
    } while (sw.Time() < ms);
}

TempDir::TempDir()
{
    // CreateTempFileName creates a file under a unique name. That file is removed and a private
    // directory is made under the same name.
    wxString base = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + wxT("/tembra-test-"));
    wxRemoveFile(base);
    wxFileName::Mkdir(base, 0700, wxPATH_MKDIR_FULL);
    m_Path = base;
}

TempDir::~TempDir()
{
    if (!m_Path.empty())
        wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::File(const wxString& name) const
{
    return m_Path + wxT("/") + name;
}

DecimalCommaLocale::DecimalCommaLocale()
{
    // Both statics are set up once per process: localedef runs at most once, and its folder stays
    // until exit. If localedef fails, an existing target folder is still accepted.
    static TempDir folder;
    static const bool built = [] {
        const wxString target = folder.File(wxT("de_DE.UTF-8"));
        const wxString command = wxT("localedef -i de_DE -f UTF-8 '") + target + wxT("' >/dev/null 2>&1");
        return std::system(command.utf8_str()) == 0 || wxDirExists(target);
    }();
    if (!built)
        return;
    // LOCPATH points setlocale at the built folder. m_Ok holds only when the locale is set and its
    // decimal point is really a comma.
    setenv("LOCPATH", folder.Path().utf8_str(), 1);
    m_Ok = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && localeconv()->decimal_point[0] == ',';
}

DecimalCommaLocale::~DecimalCommaLocale()
{
    // Runs whether or not the locale was set, returning the process to the C locale that the test
    // entry uses.
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool WithFileSizeLimit(uint64_t bytes, const std::function<bool()>& write)
{
    rlimit saved{};
    bool set = getrlimit(RLIMIT_FSIZE, &saved) == 0;
    rlimit tiny = saved;
    tiny.rlim_cur = (rlim_t)bytes;
    // SIGXFSZ is ignored, so a write past the limit fails with an error rather than ending the
    // process. The old limit and the old handler are both restored afterwards.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    set = set && setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    const bool result = set && write();
    if (set)
        setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // When the limit could not be set, write is never called, the result is false and the test is
    // marked failed.
    if (!set)
        ADD_FAILURE() << "the file-size limit could not be set";
    return result;
}

int BindUdp(uint32_t ipv4, uint16_t port, bool* bound)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ipv4);
    *bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    return fd;
}

}  // namespace tbtest
