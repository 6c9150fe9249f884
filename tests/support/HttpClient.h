#pragma once
// A plain HTTP client on loopback sockets for the web server tests: raw
// requests from a chosen source address, replies read until the server
// closes, and the reply split into status, header lines and body.
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace tbtest
{

// A connected socket from source (e.g. "127.0.0.2") to 127.0.0.1:port; -1 on failure.
inline int ConnectFrom(const char* source, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Everything the server sends until it closes (or the time runs out; then
// timedOut is set).
inline std::string ReadUntilClosed(int fd, int timeoutMs = 10000, bool* timedOut = nullptr)
{
    std::string reply;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (timedOut)
        *timedOut = false;
    for (;;)
    {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        if (left <= 0)
        {
            if (timedOut)
                *timedOut = true;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, size_t(n));
    }
    return reply;
}

// Sends the raw request and reads the whole reply.
inline std::string Exchange(int port, const std::string& request, const char* source = "127.0.0.1")
{
    const int fd = ConnectFrom(source, port);
    if (fd < 0)
        return "connect failed";
    SendAll(fd, request);
    std::string reply = ReadUntilClosed(fd);
    close(fd);
    return reply;
}

inline std::string Get(const std::string& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

// Runs the exchange on a thread of its own while the GUI thread serves the
// requests that the server hands it.
inline std::string ExchangePumping(int port, const std::string& request, const char* source = "127.0.0.1")
{
    auto reply = std::async(std::launch::async, [=] { return Exchange(port, request, source); });
    while (reply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PumpEvents();
    return reply.get();
}

struct HttpReply
{
    int status = 0;
    std::string head;  // status line and header lines, each ending in CR LF
    std::string body;

    explicit HttpReply(const std::string& raw)
    {
        const size_t end = raw.find("\r\n\r\n");
        if (raw.compare(0, 9, "HTTP/1.1 ") != 0 || end == std::string::npos)
            return;
        status = std::atoi(raw.c_str() + 9);
        head = raw.substr(0, end + 2);
        body = raw.substr(end + 4);
    }
    // The value of the first header of that name (case as sent); empty when none.
    std::string Header(const std::string& name) const
    {
        const std::string key = "\r\n" + name + ": ";
        const size_t at = head.find(key);
        if (at == std::string::npos)
            return std::string();
        const size_t start = at + key.size();
        return head.substr(start, head.find("\r\n", start) - start);
    }
    bool Has(const std::string& name) const { return head.find("\r\n" + name + ": ") != std::string::npos; }
};

}  // namespace tbtest
