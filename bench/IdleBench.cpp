// The idle program: processor time (all threads, from the process's own
// accounting) that the program spends per second with a show of 50,000
// objects open (ScaleShow.h), no network traffic and no window changing,
// measured over 10 s after the open has settled; beside the floor of the
// same run: an empty toolkit application (one frame shown) idling as long.
// Goal: at most 5 ms of processor time per second above the floor.
//
// Each figure comes from a process of its own (this program started again
// with --empty or --show), in turn, a few rounds; the median and the spread
// are printed. The program moves itself into a private network namespace
// (the application broadcasts polls), so it runs as root or under
// `unshare -rn`, and needs a display (xvfb-run). Arguments: [objects]
// [rounds] [seconds].
#include "ScaleShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/ShowFile.h"
#include "common/SingleTypeList.h"
#include "common/TembraApp.h"
#include "common/TembraMainFrame.h"
#include "tests/common/PrivateNetwork.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
int g_Objects = 50000;
int g_Seconds = 10;
const int kSettleMs = 3000;

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits until ready() holds, lets the program settle, then measures its
// processor time over the period, prints "idle-figure cpu_ms wall_ms" and ends the
// process (the figures are out; a close would ask questions).
class Meter : public wxEvtHandler
{
public:
    explicit Meter(std::function<bool()> ready) : m_Ready(std::move(ready)), m_Timer(this)
    {
        Bind(wxEVT_TIMER, &Meter::OnTimer, this);
        m_Timer.Start(250);
    }

private:
    void OnTimer(wxTimerEvent&)
    {
        switch (m_Stage)
        {
        case 0:
            if (!m_Ready())
                return;
            m_Timer.Stop();
            m_Stage = 1;
            m_Timer.StartOnce(kSettleMs);
            return;
        case 1:
            m_Stage = 2;
            m_Cpu = ProcessCpuMs();
            m_Wall = WallMs();
            m_Timer.StartOnce(g_Seconds * 1000);
            return;
        default:
            std::printf("\nidle-figure %.3f %.3f\n", ProcessCpuMs() - m_Cpu, WallMs() - m_Wall);
            std::fflush(stdout);
            _exit(0);
        }
    }
    std::function<bool()> m_Ready;
    wxTimer m_Timer;
    int m_Stage = 0;
    double m_Cpu = 0, m_Wall = 0;
};

class EmptyApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("empty"), wxDefaultPosition, wxSize(1200, 800));
        frame->Show();
        m_Meter = new Meter([] { return true; });
        return true;
    }
    Meter* m_Meter = nullptr;
};

class ShowApp : public tbTembrav4App
{
public:
    bool OnInit() override
    {
        pqSetModalHandler([](const pqModalRequest& request) {
            std::fprintf(stderr, "message: %s\n", (const char*)request.message.utf8_str());
            return (int)wxNO;
        });
        if (!tbTembrav4App::OnInit())
            return false;
        m_Meter = new Meter([] { return g_MainFrame && g_Pool && !g_Loading && (int)g_Pool->GetCount() >= g_Objects * 9 / 10; });
        return true;
    }
    Meter* m_Meter = nullptr;
};

bool RunChild(const std::vector<std::string>& args, double& cpuMs, double& wallMs)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        std::string self = "/proc/self/exe";
        argv.push_back(const_cast<char*>(self.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The program writes lines of its own to the output too.
    const size_t at = text.rfind("idle-figure ");
    return at != std::string::npos && std::sscanf(text.c_str() + at, "idle-figure %lf %lf", &cpuMs, &wallMs) == 2;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--empty") == 0)
    {
        g_Seconds = argc >= 3 ? std::atoi(argv[2]) : g_Seconds;
        wxApp::SetInstance(new EmptyApp);
        int one = 1;
        return wxEntry(one, argv);
    }
    if (argc >= 5 && std::strcmp(argv[1], "--show") == 0)
    {
        g_Seconds = std::atoi(argv[2]);
        g_Objects = std::atoi(argv[3]);
        wxApp::SetInstance(new ShowApp);
        // The application sees the show as its one document.
        char* args[] = {argv[0], argv[4], nullptr};
        int two = 2;
        return wxEntry(two, args);
    }

    g_Objects = argc >= 2 ? std::atoi(argv[1]) : g_Objects;
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 3;
    g_Seconds = argc >= 4 ? std::atoi(argv[3]) : g_Seconds;
    if (!tbtest::EnterPrivateNetwork())
    {
        std::fprintf(stderr, "needs a private network namespace: run as root or under unshare -rn\n");
        return 2;
    }

    // A home of its own: configuration, library and instance lock.
    char home[] = "/tmp/tembra-bench-idle-XXXXXX";
    if (!mkdtemp(home))
        return 1;
    setenv("HOME", home, 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    const std::string show = std::string(home) + "/show.tmb";
    {
        wxInitializer toolkit;
        wxLogNull quiet;
        const wxString library = tbPreferences::DefaultFixtureLibraryLocation();
        wxFileName::Mkdir(wxFileName(library).GetPath(), 0700, wxPATH_MKDIR_FULL);
        if (!tbbench::MakeScaleLibrary(library))
        {
            std::fprintf(stderr, "could not make the fixture library\n");
            return 1;
        }
        // The objects stay made: the children are what is measured, and
        // this process only starts them.
        auto* pool = new pqPool();
        g_Pool = pool;
        tbbench::FillScaleShow(*pool, g_Objects);
        tbShowContext context;
        context.m_Pool = pool;
        wxString error;
        if (!tbShowFileWriter::Save(wxString::FromUTF8(show.c_str()), context, false, error))
        {
            std::fprintf(stderr, "could not save the show: %s\n", (const char*)error.utf8_str());
            return 1;
        }
    }

    std::vector<double> empty, open;
    const std::string seconds = std::to_string(g_Seconds);
    for (int r = 0; r < rounds; ++r)
    {
        double cpu = 0, wall = 0;
        if (RunChild({"--empty", seconds}, cpu, wall))
            empty.push_back(cpu / (wall / 1000.0));
        else
            std::fprintf(stderr, "the empty application gave no figure\n");
        if (RunChild({"--show", seconds, std::to_string(g_Objects), show}, cpu, wall))
            open.push_back(cpu / (wall / 1000.0));
        else
            std::fprintf(stderr, "the program gave no figure\n");
    }
    std::printf("idle processor time, ms per second over %d s (all threads), %d rounds\n", g_Seconds, rounds);
    auto line = [](const char* what, const std::vector<double>& v) {
        if (v.empty())
            return;
        std::printf("%-38s median %7.2f  (%.2f-%.2f)\n", what, Median(v), *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
    };
    line("floor: empty toolkit application", empty);
    line(("program with a show of " + std::to_string(g_Objects) + " objects").c_str(), open);
    if (!empty.empty() && !open.empty())
        std::printf("above the floor: %.2f ms per second (goal: at most 5)\n", Median(open) - Median(empty));
    if (getenv("TEMBRA_BENCH_KEEP"))
    {
        std::printf("kept: %s\n", home);
        return 0;
    }
    std::string cleanup = std::string("rm -rf '") + home + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", home);
    return 0;
}
