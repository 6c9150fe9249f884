// The socket bases and the sACN socket's group membership, on loopback.
#include "common/Platform/NetworkInterfaces.h"
#include "common/App/SettingsDialog.h"
#include "common/Socket/AcnPacket.h"
#include "common/Socket/AcnSocket.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/BaseSocket.h"
#include "common/Socket/OrbalisSocket.h"
#include "common/Socket/LocalInterfaces.h"
#include "tests/common/Socket/SocketFixture.h"

#include <net/if.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace tbtest;

namespace
{
// A plain socket on 127.0.0.1 and a port, to see what arrives.
struct Listener
{
    explicit Listener(uint16_t port)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(kLoopback);
        bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
        // With a 2 s receive time-out, a datagram that never comes makes recv fail and Read return
        // empty, instead of blocking the test.
        timeval tv{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
    ~Listener() { close(fd); }
    // Reads one datagram of at most 2048 bytes. On a time-out or error recv returns -1 and the
    // result is resized to 0, so the comparison with the expected bytes fails cleanly.
    Bytes Read()
    {
        Bytes b(2048);
        const ssize_t n = recv(fd, b.data(), b.size(), 0);
        b.resize(n > 0 ? (size_t)n : 0);
        return b;
    }
    int fd;
    bool bound;
};

// Builds the address lists that SendToList and the broadcast setting take, from UTF-8 literals.
wxArrayString Addresses(std::initializer_list<const char*> list)
{
    wxArrayString a;
    for (const char* s : list)
        a.Add(wxString::FromUTF8(s));
    return a;
}
}  // namespace

TEST_F(ReceiveTest, StandardSocketSendsToItsRemotePort)
{
    // The listener holds 40003, so b, sending from 40004 to remote port 40003, is heard there.
    Listener other(40003);
    ASSERT_TRUE(other.bound);
    tbStandardBaseSocket a(nullptr, 1), b(nullptr, 2);
    ASSERT_TRUE(a.Open(40002, 0, true));
    ASSERT_TRUE(b.Open(40004, 40003, true));
    // Remote port 0 sends to the local port: the socket hears itself.
    EXPECT_EQ(a.m_RemotePort, 40002);
    EXPECT_TRUE(a.SendTo("x", 1, wxT("127.0.0.1")));
    uint8_t buffer[16];
    uint32_t from = 0;
    EXPECT_EQ(a.Receive(buffer, sizeof(buffer), from, 2000), 1u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_TRUE(b.SendTo("yz", 2, wxT("127.0.0.1")));
    EXPECT_EQ(other.Read(), Bytes({'y', 'z'}));
}

// Only the first address gets the datagram. The unparsable second address ends the list with
// false, so the third copy never goes out, which the empty queue after one Read shows. An empty
// list sends nothing and still reports true.
TEST_F(ReceiveTest, SendToListStopsAtTheFirstFailure)
{
    Listener l(40011);
    tbStandardBaseSocket s(nullptr, 1);
    ASSERT_TRUE(s.Open(40012, 40011, true));
    EXPECT_FALSE(s.SendToList("1", 1, Addresses({"127.0.0.1", "not an address", "127.0.0.1"})));
    EXPECT_EQ(l.Read(), Bytes({'1'}));
    EXPECT_EQ(Queued(l.fd), 0) << "sent past the failed address";
    EXPECT_TRUE(s.SendToList("2", 1, Addresses({})));
}

TEST_F(ReceiveTest, ReceiveCutsAtTheBufferLessOne)
{
    tbStandardBaseSocket s(nullptr, 1);
    ASSERT_TRUE(s.Open(40021, 0, true));
    Bytes big(2000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (uint8_t)i;
    // Byte i of the datagram is i mod 256, so buffer[1534] holds 1534 - 5*256 = 254. The Receive
    // result of 1535, which is sizeof(buffer) - 1, shows the cut.
    ASSERT_TRUE(sender->Send(40021, big));
    // This 10-byte datagram stays queued behind the big one, and a second big one follows it. That
    // is why the batch sees 10 first and then 1535.
    ASSERT_TRUE(sender->Send(40021, Bytes(10, 1)));
    uint8_t buffer[1536];
    uint32_t from = 0;
    EXPECT_EQ(s.Receive(buffer, sizeof(buffer), from, 2000), 1535u);
    EXPECT_EQ(from, kLoopback);
    EXPECT_EQ(buffer[1534], (uint8_t)1534);

    // The batch read keeps the same limit and the arrival order.
    ASSERT_TRUE(sender->Send(40021, big));
    tbDatagramBatch batch(4);
    uint32_t n = 0;
    // A single batch call may return fewer datagrams than are queued, so up to ten 200-long waits
    // are summed until both are counted.
    for (int i = 0; i < 10 && n < 2; ++i)
        n += s.ReceiveBatch(batch, 200);
    ASSERT_EQ(n, 2u) << "the batch read sees both queued datagrams";
    EXPECT_EQ(batch.Length(0), 10u);
    EXPECT_EQ(batch.Length(1), 1535u);
    EXPECT_EQ(batch.Sender(1), kLoopback);
    EXPECT_EQ(s.ReceiveBatch(batch, 10), 0u) << "nothing queued: time-out";
}

namespace
{
// Memberships of a group on the namespace's devices, as the system lists them.
int SystemMemberships(uint32_t group)
{
    // Counts how often the group appears in the kernel's IGMP table, which has one entry per
    // device membership. The group is formatted as eight upper-case hex digits of its htonl value.
    std::ifstream f("/proc/net/igmp");
    std::stringstream all;
    all << f.rdbuf();
    char hex[16];
    snprintf(hex, sizeof(hex), "%08X", htonl(group));
    int count = 0;
    // Each search restarts one character past the last hit, so every occurrence is counted once.
    for (size_t at = all.str().find(hex); at != std::string::npos; at = all.str().find(hex, at + 1))
        ++count;
    return count;
}

// A second loopback address, so a join has an interface other than 127.0.0.1.
bool AddLoopbackAlias(const char* address)
{
    // Adds the address to loopback under the label "lo:1" with SIOCSIFADDR. Failure, for example
    // without the needed privilege, returns false so the caller can skip.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo:1", IFNAMSIZ - 1);
    sockaddr_in* sa = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
    sa->sin_family = AF_INET;
    inet_pton(AF_INET, address, &sa->sin_addr);
    const bool ok = ioctl(fd, SIOCSIFADDR, &ifr) == 0;
    close(fd);
    return ok;
}

// Replaces the interface source for each test, so the sACN socket sees only the `interfaces`
// vector. TearDown puts the previous source back.
class AcnMembershipTest : public ReceiveTest
{
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        if (IsSkipped())
            return;
        // The lambda reads `interfaces` at each call, so a test can fill it after SetUp, even
        // after constructing the socket.
        m_Previous = tbSetInterfaceSource([this](std::vector<tbSystemInterface>& out) {
            out = interfaces;
            return true;
        });
    }
    void TearDown() override
    {
        tbSetInterfaceSource(m_Previous);
        ReceiveTest::TearDown();
    }
    static tbSystemInterface Iface(const char* name, const char* address)
    {
        tbSystemInterface i;
        i.name = wxString::FromUTF8(name);
        i.up = true;
        // inet_pton stores the address in network byte order.
        inet_pton(AF_INET, address, &i.address);
        return i;
    }
    std::vector<tbSystemInterface> interfaces;
    tbInterfaceSource m_Previous;
};
}  // namespace

TEST_F(AcnMembershipTest, JoinRangeAndLoopbackOnly)
{
    tbAcnSocket acn(nullptr, 6002);
    interfaces = {Iface("lo", "127.0.0.1")};
    EXPECT_FALSE(acn.JoinUniverse(0));
    EXPECT_FALSE(acn.JoinUniverse(64001));
    EXPECT_FALSE(acn.LeaveUniverse(0));
    EXPECT_TRUE(acn.JoinUniverse(7)) << "only loopback: nothing to join, and that is fine";
    EXPECT_EQ(SystemMemberships(tbAcn::GroupOf(7)), 0);
    int all = 1;
    socklen_t len = sizeof(all);
    // `all` starts at 1, so a read that leaves it untouched cannot pass the check for 0. A value
    // of 0 means the socket gets only groups it joined itself.
    ASSERT_EQ(getsockopt(acn.m_Socket->m_Descriptor, IPPROTO_IP, IP_MULTICAST_ALL, &all, &len), 0);
    EXPECT_EQ(all, 0) << "groups joined by other sockets would arrive";
}

TEST_F(AcnMembershipTest, MembershipIsCountedPerGroupAndInterface)
{
    // The alias is needed because joins are made only on an interface other than 127.0.0.1.
    if (!AddLoopbackAlias("127.0.0.2"))
        TEMBRA_SKIP_ENV() << "cannot add a loopback address here";
    tbAcnSocket acn(nullptr, 6002);
    interfaces = {Iface("lo", "127.0.0.1"), Iface("lo:1", "127.0.0.2")};
    const uint32_t group = tbAcn::GroupOf(64000);  // 239.255.250.0
    ASSERT_TRUE(acn.JoinUniverse(64000));
    ASSERT_TRUE(acn.JoinUniverse(64000)) << "a second join of the same group";
    // Counts are kept per group and per interface address in host order: 0x7F000002 is 127.0.0.2.
    // Two joins give a count of 2 but only one system membership.
    EXPECT_EQ(acn.m_Memberships.Count(group, 0x7F000002), 2);
    EXPECT_EQ(SystemMemberships(group), 1);
    EXPECT_TRUE(acn.LeaveUniverse(64000));
    EXPECT_EQ(SystemMemberships(group), 1) << "the first leave dropped a group still in use";
    EXPECT_TRUE(acn.LeaveUniverse(64000));
    EXPECT_EQ(SystemMemberships(group), 0);
    EXPECT_FALSE(acn.LeaveUniverse(64000)) << "leaving a group that is not joined";
}

TEST(LocalInterfaces, AddressesSkipLoopbackAndDownAndCountBeyondMax)
{
    std::vector<tbSystemInterface> list;
    for (int i = 0; i < 12; ++i)
    {
        tbSystemInterface e;
        e.up = true;
        e.address = htonl(0x0A000001 + (uint32_t)i);
        list.push_back(e);
    }
    tbSystemInterface lo, down;
    lo.up = true;
    lo.address = htonl(0x7F000001);
    down.up = false;
    down.address = htonl(0x0B000001);
    list.insert(list.begin(), lo);
    list.insert(list.begin() + 3, down);
    tbInterfaceSource previous = tbSetInterfaceSource([&](std::vector<tbSystemInterface>& out) {
        out = list;
        return true;
    });
    uint32_t got[11];
    // The 0xFF fill is a sentinel that shows whether got[10] was written.
    std::memset(got, 0xFF, sizeof(got));
    EXPECT_EQ(GetLocalIPv4Addresses(got, 10), 12u);
    EXPECT_EQ(got[0], htonl(0x0A000001));
    EXPECT_EQ(got[9], htonl(0x0A00000A));
    EXPECT_EQ(got[10], 0xFFFFFFFFu) << "wrote past max";
    list = {lo};
    // With no usable interface the count is 0 and got[0] is set to 0.
    EXPECT_EQ(GetLocalIPv4Addresses(got, 10), 0u);
    EXPECT_EQ(got[0], 0u);
    tbSetInterfaceSource(previous);
}

TEST_F(ReceiveTest, ArtPollOnTheWire)
{
    tbArtNetSocket art(nullptr, 6001);
    ASSERT_TRUE(art.Open());
    const wxArrayString before = tbSettingsDialog::ms_BroadcastAddresses.Get();
    tbSettingsDialog::ms_BroadcastAddresses.Replace(Addresses({"127.0.0.1"}));
    art.SendArtPoll();
    tbSettingsDialog::ms_BroadcastAddresses.Replace(before);
    // The socket sends from and to 6454, so it hears its own poll.
    uint8_t buffer[1536];
    uint32_t from = 0;
    const uint32_t n = art.Receive(buffer, sizeof(buffer), from, 2000);
    const Bytes expected = {
        0x41, 0x72, 0x74, 0x2D, 0x4E, 0x65, 0x74, 0x00,  // "Art-Net" and a zero byte
        0x00, 0x20,                                      // OpPoll, low byte first
        0x00, 0x0E,                                      // protocol version 14
        0x03,                                            // TalkToMe
        0x00,                                            // priority
    };
    EXPECT_EQ(Bytes(buffer, buffer + n), expected);
    EXPECT_EQ(from, kLoopback);
}

// This socket has an event owner. Unlike the standard socket, its SendToList goes past the bad
// address and returns true, so two copies arrive.
TEST_F(ReceiveTest, EventSocketListGoesOnPastAFailedAddress)
{
    Listener l(40032);
    wxEvtHandler owner;
    tbBaseSocket s(&owner, 7);
    ASSERT_TRUE(s.Open(40031, 40032, true));
    EXPECT_TRUE(s.SendToList("a", 1, Addresses({"127.0.0.1", "not an address", "127.0.0.1"})));
    EXPECT_EQ(l.Read(), Bytes({'a'}));
    EXPECT_EQ(l.Read(), Bytes({'a'})) << "the list stopped at the failed address";
    EXPECT_FALSE(s.SendTo("b", 1, wxT("not an address")));

    // The socket never blocks; a datagram that is there is read with its sender.
    ASSERT_TRUE(sender->Send(40031, Bytes({1, 2, 3})));
    uint8_t buffer[16];
    uint32_t from = 0, n = 0;
    // Polls the non-blocking ReceiveFrom up to 500 times, sleeping 2 ms after each empty read,
    // about 1 s in all.
    for (int i = 0; i < 500 && n == 0; ++i, wxMilliSleep(2))
        n = s.ReceiveFrom(buffer, sizeof(buffer), from);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(from, kLoopback);
}

TEST_F(ReceiveTest, ReceiveSocketsAskForALargeBuffer)
{
    tbArtNetSocket art(nullptr, 6001);
    tbOrbalisSocket orbalis(nullptr, 6003);
    tbAcnSocket acn(nullptr, 6002);
    ASSERT_TRUE(art.Open());
    ASSERT_TRUE(orbalis.Open());
    // The system grants at most its limit and reports the size doubled.
    long limit = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> limit;
    ASSERT_GT(limit, 0);
    // Each socket's reported size must equal twice the smaller of the requested size and the
    // system limit.
    const long expected = 2 * std::min<long>(tbStandardBaseSocket::ms_ReceiveBufferSize, limit);
    // acn is never opened here; its inner socket's descriptor is queried as it stands.
    for (int fd : {art.m_Descriptor, orbalis.m_Descriptor, acn.m_Socket->m_Descriptor})
    {
        int size = 0;
        socklen_t len = sizeof(size);
        ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &len), 0);
        EXPECT_EQ(size, expected);
    }
}

// The toolkit-socket base sends a plain dotted address itself; every other
// form goes through the toolkit as before and reads as it did there.
TEST_F(ReceiveTest, BaseSocketSendsToEveryAddressFormAsTheToolkitReadsIt)
{
    Listener l(40031);
    ASSERT_TRUE(l.bound);
    wxEvtHandler owner;
    tbBaseSocket s(&owner, 1);
    ASSERT_TRUE(s.Open(40032, 40031, true));
    const struct
    {
        const char* address;
        bool arrives;
    } cases[] = {
        {"127.0.0.1", true},        // dotted: sent directly
        {"127.1", true},            // short form: the toolkit reads 127.0.0.1
        {"127.000.000.001", true},  // leading zeros: the toolkit's reading
        {"127.0.0.2", false},       // another address: nothing here
        {"not an address", false},  // read by nobody: a failed send
    };
    // Each case sends its own counter byte, so a read matches that case's datagram. The empty
    // queue afterwards shows nothing extra arrived. Send results are checked only for addresses
    // expected to arrive.
    uint8_t n = 0;
    for (const auto& c : cases)
    {
        ++n;
        const bool sent = s.SendTo(&n, 1, wxString::FromUTF8(c.address));
        if (c.arrives)
        {
            EXPECT_TRUE(sent) << c.address;
            EXPECT_EQ(l.Read(), Bytes({n})) << c.address;
        }
        EXPECT_EQ(Queued(l.fd), 0) << c.address;
    }
    EXPECT_FALSE(s.SendTo(&n, 1, wxT("not an address")));
}
