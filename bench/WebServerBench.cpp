// Requests per second of the web remote over loopback with 16 client
// connections at a time (each request on a connection of its own, as the
// server closes after every reply): a static file and "/tests.xml" beside
// the floor of the same run, the HTTP library answering a short fixed text
// on its own thread; "/filteredlist.xml" of 5,000 fixtures beside the
// library answering the same bytes as a fixed text. The XML requests are
// answered by a GUI-thread loop here, run as the desktop's event loop runs,
// which also keeps a 50 ms tick whose lateness is given idle and under load.
// Usage: bench_WebServerBench [seconds per figure, default 2]
#include "Library/Object/Pool.h"
#include "Library/WebServer/WebServer.h"
#include "common/Platform/ResourceLocator.h"
#include "common/TembraObjects/Fixture.h"
#include "common/WebServer/WebServerController.h"

#include <microhttpd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kConnections = 16;

// One request on a new connection; true for a whole 200 reply.
bool Request(int port, const std::string& request)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
              send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    char buffer[16384];
    size_t total = 0;
    bool status = false;
    while (ok)
    {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        if (total == 0)
            status = n >= 12 && std::memcmp(buffer, "HTTP/1.1 200", 12) == 0;
        total += size_t(n);
    }
    close(fd);
    return ok && status;
}

struct LoadResult
{
    double perSecond = 0;
    long failed = 0;
    std::vector<double> lateMs;  // the tick's lateness meanwhile
};

// The GUI thread's part, as the desktop's event loop runs it: queued events,
// then idle handlers for as long as they ask for more and the 50 ms tick is
// not due; the tick; a short wait when there is nothing to do.
void GuiLoop(const std::atomic<bool>& done, std::vector<double>& lateMs)
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(50);
    while (!done)
    {
        bool more = false;
        do
        {
            app->ProcessPendingEvents();
            more = app->ProcessIdle();
        } while (more && Clock::now() < due);
        const Clock::time_point now = Clock::now();
        if (now >= due)
        {
            lateMs.push_back(std::chrono::duration<double, std::milli>(now - due).count());
            due += std::chrono::milliseconds(50);
            if (due < now)
                due = now + std::chrono::milliseconds(50);
        }
        if (!more)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

LoadResult Load(int port, const std::string& target, double seconds)
{
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    std::atomic<long> done{0}, failed{0};
    std::atomic<bool> stop{false}, finished{false};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < kConnections; ++i)
        clients.emplace_back([&] {
            while (!stop)
                (Request(port, request) ? done : failed)++;
        });
    LoadResult result;
    std::thread timer([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        for (std::thread& c : clients)
            c.join();
        finished = true;
    });
    GuiLoop(finished, result.lateMs);
    timer.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    result.perSecond = double(done) / elapsed;
    result.failed = failed;
    return result;
}

// The given fraction's value (0.5: the median).
double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * fraction))];
}

// The floors' texts: "/" a short one, "/list" the bytes of the list reply.
std::string g_ListBytes;

MHD_Result FixedText(void*, MHD_Connection* connection, const char* url, const char*, const char*, const char*, size_t*, void**)
{
    static const char kText[] = "fixed text of the floor";
    const bool list = std::strcmp(url, "/list") == 0;
    MHD_Response* response = list ? MHD_create_response_from_buffer(g_ListBytes.size(), g_ListBytes.data(), MHD_RESPMEM_PERSISTENT)
                                  : MHD_create_response_from_buffer(sizeof kText - 1, const_cast<char*>(kText), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result result = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
}

const char kListQuery[] = "filter=GenericDescription%3D%3DFixture";

// The list's reply as the server's owner gives it, built on this thread.
std::string BuildList(tbWebServerController& controller)
{
    pqWebServerConnection connection(&controller.m_Server);
    connection.m_Method = wxT("GET");
    connection.m_Path = wxT("/filteredlist.xml");
    pqWebServerConnection::SplitQuery(kListQuery, connection.m_QueryKeys, connection.m_QueryValues);
    wxCommandEvent event(pqEVT_WEBSERVER_REQUEST, 6000);
    event.SetEventObject(&connection);
    controller.ProcessEvent(event);
    return std::string(connection.m_ReplyText.utf8_str());
}
}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 1;
    if (!std::getenv("TEMBRA_RESOURCES"))
        setenv("TEMBRA_RESOURCES", TEMBRA_SOURCE_RESOURCES, 1);

    g_Pool = new pqPool();
    for (unsigned id = 1; id <= 5000; ++id)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Name.SetValue(wxString::Format(wxT("Spot %u"), id));
        g_Pool->Add(f, false);
    }
    tbWebServerController controller(nullptr, 0);
    // The list built alone, without sockets: what one reply costs the GUI
    // thread.
    g_ListBytes = BuildList(controller);
    const int builds = 20;
    const Clock::time_point buildStart = Clock::now();
    for (int i = 0; i < builds; ++i)
        BuildList(controller);
    const double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count() / builds;

    // The floors: the library alone answering fixed texts from its own thread.
    MHD_Daemon* floorDaemon = MHD_start_daemon(MHD_USE_POLL_INTERNAL_THREAD, 0, nullptr, nullptr, &FixedText, nullptr,
                                               MHD_OPTION_CONNECTION_LIMIT, 256u, MHD_OPTION_END);
    if (!floorDaemon)
        return 1;
    const int floorPort = MHD_get_daemon_info(floorDaemon, MHD_DAEMON_INFO_BIND_PORT)->port;
    controller.SetPort(0);
    const int port = controller.m_Server.GetListeningPort();
    if (port <= 0)
        return 1;

    std::vector<double> idle;
    {
        std::atomic<bool> done{false};
        std::thread stop([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            done = true;
        });
        GuiLoop(done, idle);
        stop.join();
    }
    const LoadResult floor = Load(floorPort, "/", seconds);
    const LoadResult file = Load(port, "/remote.css", seconds);
    const LoadResult tests = Load(port, "/tests.xml", seconds);
    const LoadResult listFloor = Load(floorPort, "/list", seconds);
    const LoadResult list = Load(port, std::string("/filteredlist.xml?") + kListQuery, seconds);

    std::printf("web server, %d connections on loopback, %.1f s per figure\n", kConnections, seconds);
    std::printf("  floor: fixed text on the library's thread          %9.0f req/s\n", floor.perSecond);
    std::printf("  static file /remote.css                            %9.0f req/s  %.2fx floor (goal >= 0.5x)\n", file.perSecond,
                file.perSecond / floor.perSecond);
    std::printf("  /tests.xml (GUI thread)                            %9.0f req/s  %.2fx floor (goal >= 0.25x)\n", tests.perSecond,
                tests.perSecond / floor.perSecond);
    std::printf("  floor: the list's %zu bytes as a fixed text     %9.1f req/s\n", g_ListBytes.size(), listFloor.perSecond);
    std::printf("  /filteredlist.xml, 5,000 fixtures                  %9.1f req/s  %.3fx its floor\n", list.perSecond,
                list.perSecond / listFloor.perSecond);
    std::printf("  the list built alone on the GUI thread             %9.2f ms per reply\n", buildMs);
    std::printf("  failed requests: %ld %ld %ld %ld %ld\n", floor.failed, file.failed, tests.failed, listFloor.failed, list.failed);
    const double idleP99 = Percentile(idle, 0.99), loadP99 = Percentile(tests.lateMs, 0.99);
    std::printf("  50 ms tick lateness, median / 99th percentile: idle %.2f / %.2f ms; under /tests.xml %.2f / %.2f ms "
                "(%.2fx, goal <= 2x); under /filteredlist.xml %.2f / %.2f ms\n",
                Percentile(idle, 0.5), idleP99, Percentile(tests.lateMs, 0.5), loadP99, idleP99 > 0 ? loadP99 / idleP99 : 0.0,
                Percentile(list.lateMs, 0.5), Percentile(list.lateMs, 0.99));

    controller.m_Server.Stop();
    MHD_stop_daemon(floorDaemon);
    g_Pool->Clear(false, true);
    delete g_Pool;
    g_Pool = nullptr;
    return 0;
}
