// The idle program: processor time (all threads, from the process's own
// accounting) that the program spends per second with a show of 50,000
// objects open (ScaleShow.h), no network traffic and no window changing,
// measured over 10 s once the open has ended and the program has settled;
// beside the floor of the same run: an empty toolkit application (one frame
// shown) idling as long. Goal: at most 5 ms of processor time per second
// above the floor.
//
// Settled: the show's open has returned and two whole seconds in a row used
// less than a tenth of a core (what follows an open, first paints and
// rebuilds of lists, takes far more; the idle program far less). The time it
// took is printed.
//
// Each figure comes from a process of its own (this program started again
// with --empty or --show), in turn, a few rounds; the median and the spread
// are printed, and for the last round each thread's processor time and the
// times it was put on a processor (wake-ups, from the scheduler's own
// accounting). The program moves itself into a private network namespace
// (the application broadcasts polls), so it runs as root or under
// `unshare -rn`, and needs a display (xvfb-run). Arguments: [objects]
// [rounds] [seconds].
#include "ScaleShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/ShowFile/ShowFile.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraApp.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "tests/common/PrivateNetwork.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int g_Objects = 50000;
int g_Seconds = 10;
// A second that uses less than this is quiet; two in a row settle the program.
const double kQuietMsPerSecond = 100;
const int kQuietSeconds = 2;
// Measured anyway (with a note) when the program has not settled by then.
const int kSettleLimitSeconds = 300;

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

// Per thread of this process: name, processor time (ns) and the count of
// times it was put on a processor, from /proc/self/task/*/schedstat.
struct ThreadSample
{
    std::string name;
    double cpuNs = 0;
    double slices = 0;
};

std::map<int, ThreadSample> SampleThreads()
{
    std::map<int, ThreadSample> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return threads;
    while (dirent* entry = readdir(dir))
    {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0)
            continue;
        const std::string base = std::string("/proc/self/task/") + entry->d_name;
        ThreadSample sample;
        std::ifstream comm(base + "/comm");
        std::getline(comm, sample.name);
        std::ifstream stat(base + "/schedstat");
        double wait = 0;
        if (stat >> sample.cpuNs >> wait >> sample.slices)
            threads[tid] = sample;
    }
    closedir(dir);
    return threads;
}

// Waits until ready() holds and the program has settled, then measures its
// processor time over the period, prints "idle-figure cpu_ms wall_ms" and one
// "idle-thread" line per thread, and ends the process (the figures are out; a
// close would ask questions).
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
            m_ReadyWall = m_Wall = WallMs();
            m_Cpu = ProcessCpuMs();
            m_Timer.Start(1000);
            return;
        case 1:
        {
            const double cpu = ProcessCpuMs(), wall = WallMs();
            const double rate = (cpu - m_Cpu) / ((wall - m_Wall) / 1000.0);
            m_Cpu = cpu;
            m_Wall = wall;
            m_Quiet = rate < kQuietMsPerSecond ? m_Quiet + 1 : 0;
            const bool late = wall - m_ReadyWall > kSettleLimitSeconds * 1000.0;
            if (m_Quiet < kQuietSeconds && !late)
                return;
            m_Timer.Stop();
            std::printf("\nidle-settle %.1f %d\n", (wall - m_ReadyWall) / 1000.0, late ? 0 : 1);
            m_Stage = 2;
            m_Threads = SampleThreads();
            m_Cpu = ProcessCpuMs();
            m_Wall = WallMs();
            m_Timer.StartOnce(g_Seconds * 1000);
            return;
        }
        default:
        {
            const double cpu = ProcessCpuMs() - m_Cpu, wall = WallMs() - m_Wall;
            for (const auto& [tid, after] : SampleThreads())
            {
                const auto before = m_Threads.find(tid);
                const double cpuNs = after.cpuNs - (before != m_Threads.end() ? before->second.cpuNs : 0);
                const double slices = after.slices - (before != m_Threads.end() ? before->second.slices : 0);
                std::printf("idle-thread %d %.3f %.1f %s\n", tid, cpuNs / 1e6 / (wall / 1000.0), slices / (wall / 1000.0),
                            after.name.c_str());
            }
            std::printf("\nidle-figure %.3f %.3f\n", cpu, wall);
            std::fflush(stdout);
            _exit(0);
        }
        }
    }
    std::function<bool()> m_Ready;
    wxTimer m_Timer;
    int m_Stage = 0;
    int m_Quiet = 0;
    double m_Cpu = 0, m_Wall = 0, m_ReadyWall = 0;
    std::map<int, ThreadSample> m_Threads;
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
        // The open has returned once the show is the open file and the
        // network runs again.
        const wxString show = m_Show;
        m_Meter = new Meter([show] { return g_MainFrame && g_Pool && !g_Loading && g_MainFrame->m_CurrentFile == show; });
        return true;
    }
    Meter* m_Meter = nullptr;
    wxString m_Show;
};

// What one child reported.
struct ChildFigures
{
    double cpuMs = 0, wallMs = 0, settleS = 0;
    bool settled = true;
    std::vector<std::string> threads;  // "ms/s wakes/s name"
};

bool RunChild(const std::vector<std::string>& args, ChildFigures& figures)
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
    figures = ChildFigures();
    std::istringstream lines(text);
    std::string line;
    bool found = false;
    while (std::getline(lines, line))
    {
        int settled = 1, tid = 0;
        double ms = 0, wakes = 0;
        char name[64] = "";
        if (std::sscanf(line.c_str(), "idle-settle %lf %d", &figures.settleS, &settled) == 2)
            figures.settled = settled != 0;
        else if (std::sscanf(line.c_str(), "idle-thread %d %lf %lf %63[^\n]", &tid, &ms, &wakes, name) >= 3)
        {
            char row[128];
            std::snprintf(row, sizeof row, "%8.2f %8.1f  %s", ms, wakes, name);
            figures.threads.push_back(row);
        }
        else if (std::sscanf(line.c_str(), "idle-figure %lf %lf", &figures.cpuMs, &figures.wallMs) == 2)
            found = true;
    }
    return found;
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
        auto* app = new ShowApp;
        app->m_Show = wxString::FromUTF8(argv[4]);
        wxApp::SetInstance(app);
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

    std::vector<double> empty, open, settle;
    ChildFigures lastEmpty, lastOpen;
    bool allSettled = true;
    const std::string seconds = std::to_string(g_Seconds);
    for (int r = 0; r < rounds; ++r)
    {
        ChildFigures figures;
        if (RunChild({"--empty", seconds}, figures))
        {
            empty.push_back(figures.cpuMs / (figures.wallMs / 1000.0));
            lastEmpty = figures;
        }
        else
            std::fprintf(stderr, "the empty application gave no figure\n");
        if (RunChild({"--show", seconds, std::to_string(g_Objects), show}, figures))
        {
            open.push_back(figures.cpuMs / (figures.wallMs / 1000.0));
            settle.push_back(figures.settleS);
            allSettled = allSettled && figures.settled;
            lastOpen = figures;
        }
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
    if (!settle.empty())
        std::printf("settled %.1f s after the open's end (median)%s\n", Median(settle),
                    allSettled ? "" : "; a round did NOT settle and was measured anyway");
    if (!empty.empty() && !open.empty())
        std::printf("above the floor: %.2f ms per second (goal: at most 5)\n", Median(open) - Median(empty));
    auto threads = [](const char* what, const ChildFigures& f) {
        std::printf("%s, last round, per thread:   ms/s  wakes/s  name\n", what);
        for (const std::string& row : f.threads)
            std::printf("  %s\n", row.c_str());
    };
    threads("floor", lastEmpty);
    threads("program", lastOpen);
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
