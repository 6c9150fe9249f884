#pragma once
// A node's UDP socket on a loopback address of its own: it catches what the
// program sends there and sends datagrams back from that address.
#include "support/TestSupport.h"
#include "tests/common/Socket/Packets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace tbtest
{
class FakeNode
{
public:
    // ipv4 with the first octet most significant; shares the port with the
    // program's socket bound to every address.
    FakeNode(uint32_t ipv4, uint16_t port) { m_Fd = tbtest::BindUdp(ipv4, port, &m_Bound); }
    ~FakeNode() { close(m_Fd); }
    FakeNode(const FakeNode&) = delete;
    FakeNode& operator=(const FakeNode&) = delete;

    bool IsBound() const { return m_Bound; }
    int GetFd() const { return m_Fd; }

    // The datagrams that reached the node, in order: what is queued, after
    // waiting up to about 20 ms for the first one.
    std::vector<Bytes> Take()
    {
        std::vector<Bytes> out;
        for (int tries = 0; tries < 50; ++tries)
        {
            int n = 0;
            ioctl(m_Fd, FIONREAD, &n);
            if (n <= 0)
            {
                if (!out.empty() || tries > 10)
                    break;
                usleep(2000);
                continue;
            }
            Bytes b(2048);
            const ssize_t got = recv(m_Fd, b.data(), b.size(), 0);
            b.resize(got > 0 ? (size_t)got : 0);
            out.push_back(b);
        }
        return out;
    }

    bool SendTo(uint32_t ipv4, uint16_t port, const Bytes& b) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(ipv4);
        return sendto(m_Fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == (ssize_t)b.size();
    }

private:
    int m_Fd = -1;
    bool m_Bound = false;
};
}  // namespace tbtest
