/*
 * Starts test HTTP servers on the loopback address. ListenOnLoopback binds to port zero so the
 * kernel picks a free port, and reads that port back. CanConnect probes a port with a plain
 * connect. PythonHttpServer spawns a python3 process, waits up to ten seconds for its port to
 * accept, and kills and reaps it on destruction. StallingServer runs a thread that accepts
 * connections and holds them open without ever replying, so clients are left waiting.
 */
#pragma once
// HTTP servers on 127.0.0.1 for download tests (call inside the test's own
// network namespace): python3's http.server over a folder, and a server that
// accepts and never answers.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Handed to posix_spawnp, so the child inherits the test's environment.
extern char** environ;

namespace tbtest
{
// A TCP socket listening on a free loopback port; the port is put in port.
inline int ListenOnLoopback(int backlog, int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays zero from the value-initialised address, which makes bind choose a free port
    // that getsockname then reports.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, backlog);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

inline bool CanConnect(int port)
{
    // A fresh socket for each probe, closed straight after, so repeated checks leave nothing open.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons((uint16_t)port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// python3 -m http.server serving folder on 127.0.0.1:port until destroyed.
class PythonHttpServer
{
public:
    PythonHttpServer(const std::string& folder, int port) : m_Port(port)
    {
        const std::string portText = std::to_string(port);
        const char* argv[] = {"python3", "-m", "http.server", portText.c_str(), "--bind", "127.0.0.1", "--directory",
                              folder.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout and stderr go to /dev/null, keeping the server's request log out of
        // the test output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // When the spawn fails m_Pid is -1: the wait below is skipped, IsRunning answers false and
        // the destructor does nothing.
        if (posix_spawnp(&m_Pid, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Polls every 20 ms until the port accepts or ten seconds pass. A server that never came
        // up is not reported here; callers ask IsRunning.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Pid > 0 && !CanConnect(port) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~PythonHttpServer()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            // waitpid blocks until the child has exited, so no zombie process outlives the object.
            waitpid(m_Pid, nullptr, 0);
        }
    }
    // Each call opens a real connection that the server sees.
    bool IsRunning() const { return m_Pid > 0 && CanConnect(m_Port); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + path; }

private:
    pid_t m_Pid = -1;
    int m_Port;
};

// Accepts connections and reads requests, never answering.
class StallingServer
{
public:
    StallingServer()
    {
        m_Listen = ListenOnLoopback(4, m_Port);
        m_Thread = std::thread([this] {
            // Up to eight accepted sockets stay open until the thread ends, so those clients
            // remain connected with no answer. Any connection beyond eight is closed at once.
            int fds[8];
            int count = 0;
            pollfd p{m_Listen, POLLIN, 0};
            // The 50 ms poll timeout bounds how long the thread takes to notice m_Stop after the
            // destructor sets it.
            while (!m_Stop)
                if (poll(&p, 1, 50) > 0)
                {
                    const int fd = accept(m_Listen, nullptr, nullptr);
                    if (fd >= 0 && count < 8)
                        fds[count++] = fd;
                    else if (fd >= 0)
                        close(fd);
                }
            for (int i = 0; i < count; ++i)
                close(fds[i]);
        });
    }
    ~StallingServer()
    {
        // Stop, join, then close the listening socket: the thread never polls a descriptor that
        // has already been closed.
        m_Stop = true;
        m_Thread.join();
        close(m_Listen);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + path; }

private:
    int m_Listen = -1;
    int m_Port = 0;
    // Atomic because the destructor writes it on one thread while the worker thread reads it.
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};
}  // namespace tbtest
