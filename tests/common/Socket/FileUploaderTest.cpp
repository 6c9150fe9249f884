// File sharing on real loopback sockets: the announcement and its reception,
// the states and the 30 s time-out on the test's clock, the served list, the
// receiving procedure under every segmentation, and whole downloads between
// two uploaders with their dialogs.
#include "tests/common/Socket/FileShareFixture.h"

#include "common/App/TembraLog.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <atomic>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace tbtest;

namespace
{
// A UDP socket bound to one loopback address and port.
struct Udp
{
    // The socket is opened and bound even when another socket already holds the same address and
    // port, because SO_REUSEADDR is set first; whether the bind worked is kept in bound, which
    // each test asserts before relying on it. The descriptor is kept in either case and closed by
    // the destructor.
    Udp(uint32_t address, uint16_t port)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        // SO_TIMESTAMPNS makes the kernel attach a nanosecond receive time to each datagram as
        // ancillary data, which Read takes out. Without it every stamp stays 0, and the ordering
        // check in the announcement test would compare zeros and pass without checking anything.
        setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof(one));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(address);
        bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~Udp() { close(fd); }
    // The address and port are in host order and converted with htonl and htons here. Success
    // means the kernel took the whole datagram in one sendto call.
    bool SendTo(uint32_t address, uint16_t port, const Bytes& b) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        return sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == (ssize_t)b.size();
    }
    // One datagram and its kernel receive time in nanoseconds (0 if none).
    Bytes Read(uint64_t& stamp)
    {
        // A datagram longer than 2048 bytes would be cut to that size by recvmsg. The announcement
        // is 18 bytes, so it always fits.
        Bytes b(2048);
        // Room for the control messages that come with the datagram, among them the timestamp that
        // SO_TIMESTAMPNS asked for.
        char control[256];
        iovec v{b.data(), b.size()};
        msghdr m{};
        m.msg_iov = &v;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof(control);
        // Cleared first so that a caller sees 0 when no datagram was waiting or no timestamp came
        // with it.
        stamp = 0;
        // MSG_DONTWAIT returns at once with -1 when nothing is queued. The buffer is then cut to
        // empty, which is how the tests check that no second datagram came.
        const ssize_t n = recvmsg(fd, &m, MSG_DONTWAIT);
        b.resize(n > 0 ? (size_t)n : 0);
        // The control messages are walked only after a datagram was read. Only the SOL_SOCKET /
        // SCM_TIMESTAMPNS entry is used; any other kind is passed over.
        for (cmsghdr* c = CMSG_FIRSTHDR(&m); n > 0 && c; c = CMSG_NXTHDR(&m, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
            {
                timespec t;
                std::memcpy(&t, CMSG_DATA(c), sizeof(t));
                // For example, tv_sec 2 and tv_nsec 5 give 2000000005. Widening to 64 bits before
                // the multiply keeps the seconds from overflowing.
                stamp = (uint64_t)t.tv_sec * 1000000000ull + (uint64_t)t.tv_nsec;
            }
        return b;
    }
    int fd;
    bool bound;
};

// 18 bytes in all: 13 letters, one terminator and four bytes of the fixed value. Byte 14 is the
// first byte of the fixed value, which the "other fixed value" case patches, and the "one byte
// short" case cuts the datagram to 17 bytes.
const Bytes kAnnouncement = {
    'T', 'r', 'e', 'l', 'l', 'i', 's', 'p', 'r', 'o', 'b', 'e', 'r',  // "Trellisprober"
    0x00,                                                            // terminator
    0x30, 0x09, 0x02, 0x00,                                          // fixed value 0x00020930, little-endian
};

// The word is copied without its terminator, and the rest of the 10 bytes stays zero. For example,
// "Library" is 7 letters followed by 3 zero bytes. Every word used here has at most 9 letters, so
// at least one zero byte always follows it.
Bytes Request(const char* word)
{
    Bytes b(10, 0);  // request word, zero-padded to 10 bytes
    std::memcpy(b.data(), word, std::strlen(word));
    return b;
}

// lstat does not follow a symbolic link, so a link reads as not regular. The receive test uses
// this to show that link.tmb was replaced by a real file rather than written through to its
// target.
bool IsRegularFile(const wxString& path)
{
    struct stat st;
    return lstat(path.utf8_string().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// ---------------------------------------------------------------- discovery

TEST_F(FileShareTest, AnnouncesTheDatagramTwicePerBroadcastAddressFirstTo2405)
{
    // Two loopback addresses, each with a socket on both announcement ports. Each pair stands for
    // one entry in the broadcast list.
    Udp a2405(0x7F000002, 2405), a24583(0x7F000002, 24583), b2405(0x7F000003, 2405), b24583(0x7F000003, 24583);
    ASSERT_TRUE(a2405.bound && a24583.bound && b2405.bound && b24583.bound);
    // The list is built from a pointer and a count. The fixture cleared it in SetUp and puts the
    // saved list back in TearDown.
    tbSettingsDialog::ms_BroadcastAddresses.Replace(wxArrayString(2, std::vector<wxString>{wxT("127.0.0.2"), wxT("127.0.0.3")}.data()));
    MakeClient();
    // The client is made with startTimer false, so this one call is the only tick, and it sends
    // the announcement once for each address and port.
    client->Tick();
    uint64_t t[4];
    EXPECT_EQ(a2405.Read(t[0]), kAnnouncement);
    EXPECT_EQ(a24583.Read(t[1]), kAnnouncement);
    EXPECT_EQ(b2405.Read(t[2]), kAnnouncement);
    EXPECT_EQ(b24583.Read(t[3]), kAnnouncement);
    // The kernel receive times show the sending order: the addresses in list order, and for each
    // address port 2405 before 24583.
    EXPECT_TRUE(t[0] <= t[1] && t[1] <= t[2] && t[2] <= t[3]) << "list order, 2405 before 24583";
    uint64_t none;
    // A second read on the same socket finds nothing, so a tick sends one datagram for each port,
    // not two.
    EXPECT_TRUE(a2405.Read(none).empty()) << "one datagram per port and tick";
}

TEST_F(FileShareTest, OnlyTheExactDatagramOfAnotherCopyCounts)
{
    // Each case sends one datagram from the address from, lets m_IsReachable answer reachable, and
    // then expects the state and m_ServerAddress. The unreachable case expects ServerKnown with an
    // empty address: a server was heard, but there is no address to offer.
    struct Case
    {
        const char* what;
        uint32_t from;
        Bytes datagram;
        bool reachable;
        int state;
        const char* address;
    } cases[] = {
        {"announcement", kPeer, kAnnouncement, true, tbFileUploader::ServerKnown, "127.0.0.7"},
        {"one byte short", kPeer, Cut(kAnnouncement, 17), true, tbFileUploader::Idle, ""},
        {"one byte long", kPeer, [] { Bytes b = kAnnouncement; b.push_back(0); return b; }(), true, tbFileUploader::Idle, ""},
        {"other fixed value", kPeer, Patch(kAnnouncement, 14, 0x31), true, tbFileUploader::Idle, ""},
        {"other marker", kPeer, Patch(kAnnouncement, 0, 't'), true, tbFileUploader::Idle, ""},
        {"own address", 0x7F000009, kAnnouncement, true, tbFileUploader::Idle, ""},
        {"outside the subnets", kPeer, kAnnouncement, false, tbFileUploader::ServerKnown, ""},
    };
    // MakeClient resets the unique_ptr, so each case starts with a fresh uploader, and the
    // previous uploader's socket is dropped before the next one binds.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeClient();
        client->m_LocalAddresses = [] { return std::vector<uint32_t>{0x7F000009}; };
        const bool reachable = c.reachable;
        client->m_IsReachable = [reachable](uint32_t) { return reachable; };
        // Port 0 lets the kernel choose a source port. Only the source address matters to the
        // check.
        Udp from(c.from, 0);
        ASSERT_TRUE(from.SendTo(kHost, tbFileShare::kDiscoveryPort, c.datagram));
        // The wait ends early only when the state changes. Cases that should stay Idle use the
        // whole 300 ms, which gives the datagram time to be handled before the checks.
        Until([&] { return client->m_State != tbFileUploader::Idle; }, 300);
        EXPECT_EQ(client->m_State, c.state);
        EXPECT_EQ(client->m_ServerAddress, wxString::FromUTF8(c.address));
    }
}

TEST_F(FileShareTest, OwnAnnouncementsComeBackAndAreIgnored)
{
    // The broadcast list holds the loopback address itself, so the tick sends the announcement
    // back to this host.
    tbSettingsDialog::ms_BroadcastAddresses.Replace(wxArrayString(1, std::vector<wxString>{wxT("127.0.0.1")}.data()));
    MakeClient();
    client->m_LocalAddresses = [] { return std::vector<uint32_t>{kHost}; };
    Udp watcher(kHost, 24583);  // sees that the datagram went out
    client->Tick();
    uint64_t t;
    // The more specific watcher takes the unicast copy; send another
    // straight to the uploader's socket from the own address.
    EXPECT_EQ(watcher.Read(t), kAnnouncement);
    Udp own(kHost, 0);
    ASSERT_TRUE(own.SendTo(0x7F000004, tbFileShare::kDiscoveryPort, kAnnouncement));
    // The pump gives the socket event time to be handled before the state is checked.
    PumpEvents(100);
    EXPECT_EQ(client->m_State, tbFileUploader::Idle);
    EXPECT_TRUE(client->m_ServerAddress.empty());
}

// ---------------------------------------------------------------- the clock

TEST_F(FileShareTest, AServerHeardIsForgottenAfterThirtyTicksWithoutAnnouncements)
{
    MakeClient();  // empty broadcast list: nothing is sent, the countdown runs
    // Announce calls HandleAnnouncement directly with the datagram and the sender's address,
    // without going through a socket. It sets ServerKnown with the address 127.0.0.7.
    Announce(kPeer);
    ASSERT_EQ(client->m_State, tbFileUploader::ServerKnown);
    // Worked count: 29 ticks leave the server known, a new announcement starts the count again, 29
    // more ticks still leave it known, and the next tick, the 30th since the last announcement,
    // returns the state to Idle.
    for (int i = 0; i < 29; ++i)
        client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::ServerKnown);
    Announce(kPeer);  // a new announcement starts the 30 s again
    for (int i = 0; i < 29; ++i)
        client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::ServerKnown);
    client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::Idle);
    EXPECT_EQ(client->m_ServerAddress, wxT("127.0.0.7")) << "the address stays for a later offer";
}

TEST_F(FileShareTest, WhilePausedNothingCountsDown)
{
    MakeClient();
    Announce(kPeer);
    // While m_Paused is set, 100 ticks change nothing. After it is cleared, a full 30 ticks are
    // still needed, which shows that the paused ticks were not counted.
    client->m_Paused = true;
    for (int i = 0; i < 100; ++i)
        client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::ServerKnown);
    client->m_Paused = false;
    for (int i = 0; i < 30; ++i)
        client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::Idle);
}

TEST_F(FileShareTest, WhileTheQuestionIsOpenTheStateIsFrozen)
{
    MakeClient();
    Announce(kPeer);
    std::vector<int> seen;
    {
        ModalRecorder modal;  // the clock runs while the question is open
        // The callback runs while the question is shown. The 40 ticks and the announcement made
        // there hit the Asking state, which must not change under them.
        modal.OnDialog([&](wxDialog*) {
            for (int i = 0; i < 40; ++i)
                client->Tick();
            Announce(kPeer);
            seen.push_back(client->m_State);
            return wxID_CANCEL;
        });
        client->DownloadShowFile();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], tbFileUploader::Asking);
    // After the cancel the state is ServerKnown, not Idle, even though 40 ticks passed: the
    // countdown did not run while the question was open.
    EXPECT_EQ(client->m_State, tbFileUploader::ServerKnown);
}

TEST_F(FileShareTest, ADownloadWithoutAnswerTimesOutOnTheThirtiethTick)
{
    TempDir dir;
    RawPeer peer;
    // Only the raw peer listens on the transfer port and plays the server, so each byte of the
    // reply is under the test's control.
    ASSERT_TRUE(peer.Listen(tbFileShare::kTransferPort));
    MakeClient();
    Announce();
    // wxID_NO is the "Download" button, which downloads without opening anything. The folder
    // answers the chooser.
    DownloadAnswers answers(wxID_NO, dir.Path());
    client->DownloadShowFile();
    // The chooser count and target folder are printed if the Connecting state was not reached, to
    // show where the command stopped.
    ASSERT_EQ(client->m_State, tbFileUploader::Connecting) << answers.choosers.size() << " " << client->m_TargetFolder;
    ASSERT_TRUE(peer.Accept());
    // The first bytes the client sends on the new connection are the 10-byte request for the show.
    EXPECT_EQ(peer.Read(10), Request("Patchlist"));
    EXPECT_TRUE(Until([&] { return client->m_State == tbFileUploader::AwaitFileReply; }));
    // A progress window exists while the client waits for the reply, and it must be gone once the
    // download ends.
    EXPECT_NE(client->m_Progress, nullptr);
    for (int i = 0; i < 29; ++i)
        client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::AwaitFileReply);
    // Three of the six header bytes are written. m_HeaderFill counts the header bytes received so
    // far, and the countdown starts again from their arrival.
    peer.Write(Cut(Header(0, 0x2000), 3), 3);  // half a header resets the countdown
    EXPECT_TRUE(Until([&] { return client->m_HeaderFill == 3; }));
    for (int i = 0; i < 29; ++i)
        client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::AwaitFileReply);
    // The 30th tick after the partial header ends the wait: the state returns to Idle, the
    // progress window is gone, and a single message box reports the failure.
    client->Tick();
    EXPECT_EQ(client->m_State, tbFileUploader::Idle);
    EXPECT_EQ(client->m_Progress, nullptr);
    EXPECT_EQ(answers.Messages(), std::vector<wxString>{wxT("Downloading File Failed..")});
}

// ---------------------------------------------------------------- serving

class ServedLibrary : public FileShareTest
{
protected:
    // Set-up stops early when the base class skipped the test for lack of a private network
    // namespace. Otherwise it builds a library folder whose main file tests each include rule,
    // plus a file outside the folder and a link that leads to it.
    void SetUp() override
    {
        FileShareTest::SetUp();
        if (IsSkipped())
            return;
        // wxPATH_MKDIR_FULL also makes lib, the parent of sub.
        wxFileName::Mkdir(dir.File(wxT("lib/sub")), 0700, wxPATH_MKDIR_FULL);
        WriteFile(dir.File(wxT("secret.txt")), "outside");
        WriteFile(dir.File(wxT("lib/fixture.txt")),
                  "#include \"A.txt\"\r\n"             // include, CR LF: examined once
                  "name=#include \"X.txt\"\n"          // "#include" only after "=": no include
                  "#include \"../secret.txt\"\n"       // leaves the folder: skipped
                  "#include \"/etc/hostname\"\n"       // absolute: skipped
                  "#include \"link.txt\"\n"            // a link out of the folder: skipped
                  "  #include = \"sub\\B.txt\"\n"      // include from a subfolder, named with "\\"
                  "#include \"last.txt\"");             // last line without a line end: not examined
        WriteFile(dir.File(wxT("lib/A.txt")), "aaa");
        WriteFile(dir.File(wxT("lib/X.txt")), "x");
        WriteFile(dir.File(wxT("lib/last.txt")), "l");
        WriteFile(dir.File(wxT("lib/sub/B.txt")), "bb");
        WriteFile(dir.File(wxT("lib/test.txt")), "t");
        WriteFile(dir.File(wxT("lib/parameter.txt")), "p");
        // The link is relative to lib, so it resolves to the secret file outside the folder. The
        // main file names this link, and that include must be skipped.
        symlink("../secret.txt", dir.File(wxT("lib/link.txt")).utf8_string().c_str());
        // The setting is made before the server is created, so the server's first request already
        // finds the library.
        tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("lib/fixture.txt"));
        MakeServer();
    }
    // The header's length of 1 covers only the count byte. After it come the records in this
    // order: the main file, its includes in line order, then the companion files test.txt and
    // parameter.txt. X.txt, last.txt and the outside file are not sent.
    Bytes ExpectedLibrary()
    {
        Bytes b = Header(1, 0x5000);  // library reply, length 1
        b.push_back(5);               // count: fixture.txt, A.txt, B.txt, test.txt, parameter.txt
        // The main file is read back from disk, so the expected bytes keep its CR LF and the last
        // line that has no line end.
        Append(b, Record("fixture.txt", ReadFile(dir.File(wxT("lib/fixture.txt")))));
        Append(b, Record("A.txt", "aaa"));
        Append(b, Record("B.txt", "bb"));
        Append(b, Record("test.txt", "t"));
        Append(b, Record("parameter.txt", "p"));
        return b;
    }
    TempDir dir;
};

TEST_F(ServedLibrary, LibraryIsAnsweredWithTheCountFiveListEvenWhenTheRequestComesByteByByte)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(tbFileShare::kTransferPort));
    // Pieces of one byte, with pumping between them, make the server put the 10-byte word together
    // over ten reads.
    peer.Write(Request("Library"), 1);
    const Bytes expected = ExpectedLibrary();
    EXPECT_EQ(peer.Read(expected.size()), expected);
    // Nothing more arrives within 200 ms, so each request gets exactly one reply.
    EXPECT_TRUE(peer.Read(1, 200).empty());
    // The connection stays for further requests.
    peer.Write(Request("Library"), 10);
    EXPECT_EQ(peer.Read(expected.size()), expected);
}

TEST_F(ServedLibrary, CustomLibSendsNoCompanionFilesUnlessBothSettingsAgree)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(tbFileShare::kTransferPort));
    tbSettingsDialog::ms_CustomFixtureLibraryLocation = dir.File(wxT("lib/fixture.txt"));
    // The standard setting names a different file, so the first reply has 3 files and no
    // companions.
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("elsewhere/fixture.txt"));
    peer.Write(Request("CustomLib"), 10);
    Bytes custom = Header(1, 0x5000);  // library reply
    custom.push_back(3);               // fixture.txt, A.txt, B.txt
    Append(custom, Record("fixture.txt", ReadFile(dir.File(wxT("lib/fixture.txt")))));
    Append(custom, Record("A.txt", "aaa"));
    Append(custom, Record("B.txt", "bb"));
    EXPECT_EQ(peer.Read(custom.size()), custom);
    // With both settings on the same file, the CustomLib reply matches the full Library reply of 5
    // files.
    tbSettingsDialog::ms_FixtureLibraryLocation = tbSettingsDialog::ms_CustomFixtureLibraryLocation;
    peer.Write(Request("CustomLib"), 10);
    const Bytes expected = ExpectedLibrary();
    EXPECT_EQ(peer.Read(expected.size()), expected);
}

TEST_F(ServedLibrary, NothingToSendUnknownWordsAndOversizedLibraries)
{
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(tbFileShare::kTransferPort));
    // A reply of 6 bytes with no body: length 0, then code 0x4000 stored little-endian.
    const Bytes nothing = {0x00, 0x00, 0x00, 0x00,  // length 0
                           0x00, 0x40};             // code 0x4000: nothing to send
    // Pieces of 4, 4 and 2 bytes, so the word is split in the middle.
    peer.Write(Request("Patchlist"), 4);  // no show open
    EXPECT_EQ(peer.Read(6), nothing);
    // Ten 'Z' bytes have no zero padding and match no word. The server stays silent and keeps the
    // connection, which the count below confirms.
    peer.Write(Bytes(10, 'Z'), 10);  // ten non-zero bytes: no word, no reply
    EXPECT_TRUE(peer.Read(1, 300).empty());
    // A custom setting that names a missing file is also answered with the nothing reply.
    tbSettingsDialog::ms_CustomFixtureLibraryLocation = dir.File(wxT("missing/fixture.txt"));
    peer.Write(Request("CustomLib"), 10);
    EXPECT_EQ(peer.Read(6), nothing);
    // 256 files cannot be counted in one byte: nothing rather than a wrong count.
    std::string big;
    // 255 includes plus the main file make 256 files, one more than the count byte can hold, so
    // the server sends the nothing reply rather than a count that has wrapped.
    for (int i = 0; i < 255; ++i)
    {
        WriteFile(dir.File(wxString::Format(wxT("lib/f%d.txt"), i)), "f");
        big += "#include \"f" + std::to_string(i) + ".txt\"\n";
    }
    WriteFile(dir.File(wxT("lib/fixture.txt")), big);
    tbSettingsDialog::ms_CustomFixtureLibraryLocation = dir.File(wxT("lib/fixture.txt"));
    // With the standard setting empty, no companion files are added, so the total is exactly the
    // 256 files above.
    tbSettingsDialog::ms_FixtureLibraryLocation = wxEmptyString;
    peer.Write(Request("CustomLib"), 10);
    EXPECT_EQ(peer.Read(6), nothing);
    // The connection lives until the downloading side closes it.
    EXPECT_EQ(server->ServedConnections(), 1u);
    peer.CloseConnection();
    // Closing from the client's side is what frees the served connection.
    EXPECT_TRUE(Until([&] { return server->ServedConnections() == 0; }));
}

TEST_F(ServedLibrary, PatchlistSendsTheShowFileFromDisk)
{
    // The server learns the show through the m_CurrentShow callback that MakeServer installed,
    // which returns this field.
    currentShow = dir.File(wxT("show.tmb"));
    WriteFile(currentShow, "<show/>");
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(tbFileShare::kTransferPort));
    peer.Write(Request("Patchlist"), 10);
    // A show reply is a single record with no count header, and the name is the file name without
    // its folder.
    const Bytes expected = Record("show.tmb", "<show/>");
    EXPECT_EQ(peer.Read(expected.size()), expected);
}

namespace
{
// A connection to the server from a given loopback address.
struct Client
{
    // TcpSocket binds the given loopback source address with port 0 before connecting, so the
    // server sees each client as coming from its own host. connect can succeed as soon as the
    // listen queue takes the connection, before the server accepts it.
    explicit Client(uint32_t from) : fd(TcpSocket(from))
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(tbFileShare::kTransferPort);
        a.sin_addr.s_addr = htonl(kHost);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~Client() { close(fd); }
    // True once the server has closed its end (pumping meanwhile).
    bool ClosedByServer(int ms = 2000)
    {
        // recv returning 0 means the server closed in order, and an error other than EAGAIN or
        // EWOULDBLOCK, such as a reset, counts too. EAGAIN means the connection is still open with
        // no data.
        return Until(
            [&] {
                uint8_t b;
                const ssize_t n = recv(fd, &b, 1, MSG_DONTWAIT);
                return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            },
            ms);
    }
    int fd;
    bool connected;
};
}  // namespace

TEST_F(ServedLibrary, ConnectionsAreBoundedPerHostAndInTotalAndIdleOnesClose)
{
    // The numbers give a limit of 4 connections per host and 32 in all: six from one host leave 4
    // served and 2 closed; seven more hosts with four each bring the total to 32; one more host is
    // closed at once.
    struct Step
    {
        const char* what;
        uint32_t from;
        int connections;
        size_t served;  // afterwards
        int refused;    // of these connections, closed at once
    } steps[] = {
        {"one host opens six", 0x7F000002, 6, 4, 2},
        {"seven hosts open four each", 0, 28, 32, 0},  // 127.0.0.3 to 127.0.0.9
        {"a further host finds the server full", 0x7F00000A, 1, 32, 1},
    };
    std::vector<std::unique_ptr<Client>> clients;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        std::vector<Client*> made;
        for (int i = 0; i < s.connections; ++i)
        {
            const uint32_t from = s.from ? s.from : 0x7F000003 + (uint32_t)(i / 4);
            clients.emplace_back(new Client(from));
            ASSERT_TRUE(clients.back()->connected);
            made.push_back(clients.back().get());
            PumpEvents();  // the listener's queue is short: let it take each
        }
        EXPECT_TRUE(Until([&] { return server->ServedConnections() == s.served; }));
        // An extra pump after the count is reached, so a connection accepted late would still show
        // up in the check.
        PumpEvents(50);
        EXPECT_EQ(server->ServedConnections(), s.served);
        int refused = 0;
        for (Client* c : made)
            refused += c->ClosedByServer(s.refused ? 300 : 20) ? 1 : 0;
        EXPECT_EQ(refused, s.refused);
    }

    // Idle connections go at the 30th tick without a byte; one that asked
    // something just before the 15th goes at the 30th tick from then.
    Client* busy = clients[0].get();
    for (int tick = 1; tick <= 44; ++tick)
    {
        if (tick == 15)
        {
            const Bytes word = Request("Patchlist");
            ASSERT_EQ(send(busy->fd, word.data(), word.size(), MSG_NOSIGNAL), (ssize_t)word.size());
            ASSERT_TRUE(Until([&] {
                uint8_t b[6];
                return recv(busy->fd, b, sizeof b, MSG_DONTWAIT) == 6;  // nothing to send: 6 bytes
            }));
        }
        server->Tick();
        PumpEvents();
        if (tick == 29)
            EXPECT_EQ(server->ServedConnections(), 32u);
        // At tick 30 the 31 connections that never sent a byte are closed, and only busy remains.
        if (tick == 30)
            EXPECT_EQ(server->ServedConnections(), 1u);
        if (tick == 43)
            EXPECT_EQ(server->ServedConnections(), 1u);
    }
    // After tick 44, the 30th since its request, busy is closed as well.
    EXPECT_EQ(server->ServedConnections(), 0u);
    EXPECT_TRUE(busy->ClosedByServer());
    // Room again for a host that was refused before.
    Client again(0x7F00000A);
    EXPECT_TRUE(Until([&] { return server->ServedConnections() == 1; }));
}

TEST_F(ServedLibrary, AFailedAcceptWaitsForTheNextTickInsteadOfSpinning)
{
    // This connection stays served for the whole test, so the counts below start from one.
    Client waiting(0x7F000002);
    {
        // A connection that comes and goes first: the sanitizer checks the
        // type of a watch's event source as it goes, which it cannot do once
        // it has no descriptor left for its check.
        Client passing(0x7F000004);
        // The served count rises to 2 and, once passing is closed at the end of the block, falls
        // back to 1.
        ASSERT_TRUE(Until([&] { return server->ServedConnections() == 2; }));
    }
    ASSERT_TRUE(Until([&] { return server->ServedConnections() == 1; }));
    // Out of descriptors: every new one is refused until the limit goes up.
    rlimit saved;
    // The current limit is saved so that it can be restored after the accept has failed.
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Standard output is captured because that is where the server's "Could not accept" lines are
    // counted.
    testing::internal::CaptureStdout();
    Client queued(0x7F000003);  // connected before the limit drops, accepted after
    ASSERT_TRUE(queued.connected);
    // dup returns the lowest free descriptor, so every number below it is in use. Closing it and
    // setting the soft limit to that number leaves no descriptor free, and the pending accept must
    // fail.
    const int lowest = dup(0);
    ASSERT_GE(lowest, 0);
    close(lowest);
    rlimit low = saved;
    low.rlim_cur = (rlim_t)lowest;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // The loop's work for 200 ms, one event at a time: a listener that keeps
    // waking it would never let a plain pump return.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    ASSERT_NE(loop, nullptr);
    for (wxStopWatch sw; sw.Time() < 200;)
        if (loop->Pending())
            loop->Dispatch();
        else
            wxMilliSleep(1);
    // With the limit restored, the tick below can accept the queued connection.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t failures = 0;
    // Each search starts one character past the last match, so every occurrence of the text is
    // counted once.
    for (size_t at = out.find("Could not accept"); at != std::string::npos; at = out.find("Could not accept", at + 1))
        ++failures;
    EXPECT_EQ(failures, 1u) << "one failed accept, then quiet until the next tick";
    EXPECT_EQ(server->ServedConnections(), 1u);
    // The tick retries the accept that failed while the limit was low.
    server->Tick();
    EXPECT_TRUE(Until([&] { return server->ServedConnections() == 2; })) << "the queued connection is taken at the tick";
    // The late connection is served normally: its request gets the 6-byte nothing reply.
    const Bytes word = Request("Patchlist");
    ASSERT_EQ(send(queued.fd, word.data(), word.size(), MSG_NOSIGNAL), (ssize_t)word.size());
    EXPECT_TRUE(Until([&] {
        uint8_t b[6];
        return recv(queued.fd, b, sizeof b, MSG_DONTWAIT) == 6;
    }));
}

TEST_F(FileShareTest, IncludesThatCannotBeReadAreLeftOutAndLoggedOnceWithoutABox)
{
    TempDir dir;
    wxFileName::Mkdir(dir.File(wxT("lib/folder")), 0700, wxPATH_MKDIR_FULL);
    WriteFile(dir.File(wxT("lib/fixture.txt")),
              "#include \"A.txt\"\n"       // there
              "#include \"gone.txt\"\n"    // missing
              "#include \"folder\"\n"      // a folder, no file
              "#include \"dangling\"\n");  // a link to nothing
    WriteFile(dir.File(wxT("lib/A.txt")), "aaa");
    // A relative link whose target does not exist, so it cannot be opened even though the name is
    // there.
    symlink("nothing.txt", dir.File(wxT("lib/dangling")).utf8_string().c_str());
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("lib/fixture.txt"));
    MakeServer();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("log"));
    // A log window is created on a frame so that its rows can be read back after the requests.
    g_Log = new tbLog(frame, wxID_ANY);
    ModalRecorder modal;
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(tbFileShare::kTransferPort));
    Bytes one = Header(1, 0x5000);  // library reply
    // The count covers only the files that could be read: the unreadable includes are left out,
    // not counted and then missing.
    one.push_back(2);               // count: fixture.txt and A.txt, nothing else announced
    Append(one, Record("fixture.txt", ReadFile(dir.File(wxT("lib/fixture.txt")))));
    Append(one, Record("A.txt", "aaa"));
    // Twenty identical requests give the same reply each time, and the log check below shows each
    // failure was logged only once.
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        peer.Write(Request("Library"), 10);
        ASSERT_EQ(peer.Read(one.size()), one);
    }
    EXPECT_EQ(modal.Count(), 0u) << "a request never opens a box on the serving side";
    std::vector<wxString> rows;
    for (size_t i = 0; i < g_Log->GetRows().Count(); ++i)
        rows.push_back(g_Log->GetRows().At(i).m_Message);
    const wxString main = dir.File(wxT("lib/fixture.txt"));
    // The rows come newest first, so the order is the reverse of the lines in the main file. Each
    // row names the include and, in parentheses, the main file that asked for it.
    EXPECT_EQ(rows, (std::vector<wxString>{
                        wxT("Error opening FileUploader file: dangling (") + main + wxT(")"),
                        wxT("Error opening FileUploader file: folder (") + main + wxT(")"),
                        wxT("Error opening FileUploader file: gone.txt (") + main + wxT(")"),
                    }))
        << "newest first, each once";
    // The global is cleared before the frame that holds the log window is destroyed.
    g_Log = nullptr;
    frame->Destroy();
    PumpEvents();
}

TEST_F(FileShareTest, LinkedLibraryFilesTravelUnderTheNamesTheLibraryUses)
{
    TempDir dir;
    wxFileName::Mkdir(dir.File(wxT("lib/store")), 0700, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.File(wxT("lib/real")), 0700, wxPATH_MKDIR_FULL);
    WriteFile(dir.File(wxT("lib/store/main-v2.txt")), "#include \"A.txt\"\n#include \"sub\\B.txt\"\n");
    WriteFile(dir.File(wxT("lib/store/A-2.txt")), "aaa");
    WriteFile(dir.File(wxT("lib/real/B.txt")), "bb");
    WriteFile(dir.File(wxT("lib/store/test-v3.txt")), "t");
    // Each entry makes a link with the name the library uses that points to a file or folder
    // stored under another name.
    struct Link
    {
        const char* target;
        const char* name;
    } links[] = {
        {"store/main-v2.txt", "lib/fixture.txt"},  // the main file itself
        {"store/A-2.txt", "lib/A.txt"},            // an include
        {"real", "lib/sub"},                       // a folder an include goes through
        {"store/test-v3.txt", "lib/test.txt"},     // a companion file
    };
    // The targets are relative to the folder that holds the link. For example, lib/A.txt resolves
    // to lib/store/A-2.txt.
    for (const Link& l : links)
        ASSERT_EQ(symlink(l.target, dir.File(wxString::FromUTF8(l.name)).utf8_string().c_str()), 0) << l.name;
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("lib/fixture.txt"));
    MakeServer();
    RawPeer peer;
    ASSERT_TRUE(peer.Connect(tbFileShare::kTransferPort));
    peer.Write(Request("Library"), 10);
    Bytes expected = Header(1, 0x5000);  // library reply
    expected.push_back(4);               // count
    // The main file's content comes from main-v2.txt but travels as fixture.txt. B.txt is reached
    // through the linked folder sub and goes out under its plain name.
    Append(expected, Record("fixture.txt", "#include \"A.txt\"\n#include \"sub\\B.txt\"\n"));
    Append(expected, Record("A.txt", "aaa"));
    Append(expected, Record("B.txt", "bb"));
    Append(expected, Record("test.txt", "t"));
    EXPECT_EQ(peer.Read(expected.size()), expected);
}

// ---------------------------------------------------------------- receiving

namespace
{
// library selects the fixture library download and its "Fixture Library" target folder. success
// means no message box is shown. files lists the name and content of each file expected in the
// target folder afterwards.
struct ReceiveCase
{
    const char* what;
    bool library;
    Bytes reply;
    bool success;
    std::vector<std::pair<std::string, std::string>> files;  // expected in the target folder
};

std::vector<ReceiveCase> ReceiveCases()
{
    std::vector<ReceiveCase> cases;
    cases.push_back({"show file", false, Record("show.tmb", "<show/>"), true, {{"show.tmb", "<show/>"}}});
    // 0x0020 and 0x0010 are the name and data codes with their bytes swapped, and they are
    // accepted the same way as 0x2000 and 0x1000.
    cases.push_back({"byte-swapped codes", false, Record("show.tmb", "abc", 0x0020, 0x0010), true, {{"show.tmb", "abc"}}});
    {
        Bytes b = Header(1, 0x0050);  // library reply, byte-swapped code
        b.push_back(3);               // three files
        Append(b, Record("fixture.txt", "main", 0x0020, 0x0010));
        Append(b, Record("empty.txt", ""));  // zero length: no data bytes
        Append(b, Record("old.txt", "new"));  // replaces the longer old file whole
        cases.push_back({"library", true, b, true, {{"fixture.txt", "main"}, {"empty.txt", ""}, {"old.txt", "new"}}});
    }
    // The folder parts are dropped from the name, so the file lands in the target folder as
    // evil.tmb. The test loop checks that nothing was written above the temp folder.
    cases.push_back({"folder parts dropped", false, Record("../../evil.tmb", "e"), true, {{"evil.tmb", "e"}}});
    cases.push_back({"backslash parts dropped", false, Record("a\\b.tmb", "b"), true, {{"b.tmb", "b"}}});
    // Set-up puts a link named link.tmb pointing outside the folder. After the download it must be
    // a regular file, and the outside file must still read "keep".
    cases.push_back({"symbolic link replaced, not followed", false, Record("link.tmb", "in"), true, {{"link.tmb", "in"}}});
    // A show name with no extension gets .tmb added, and another extension stays in front of it,
    // as in x.zip becoming x.zip.tmb.
    cases.push_back({"a show gets its extension", false, Record("profile", "p"), true, {{"profile.tmb", "p"}}});
    cases.push_back({"any other extension kept before it", false, Record("x.zip", "z"), true, {{"x.zip.tmb", "z"}}});
    // A library download takes the name as sent and adds no .tmb.
    cases.push_back({"library files keep their names", true,
                     [] {
                         Bytes b = Header(1, 0x5000);  // library reply
                         b.push_back(1);               // one file
                         Append(b, Record("fixture", "f"));
                         return b;
                     }(),
                     true, {{"fixture", "f"}}});
    // Names that leave no usable file name end the download with the failure message, and no file
    // is written.
    for (const char* bad : {"", ".", "..", "a/..", "x/"})
        cases.push_back({"refused name", false, Record(bad, "x"), false, {}});
    // A show name whose last part begins with a dot is refused, also when that part is only
    // reached after folder parts are dropped, as with "../.ssh".
    for (const char* hidden : {".profile", ".bashrc.tmb", ".tmb", "../.ssh", "sub/.x"})
        cases.push_back({"hidden show name refused", false, Record(hidden, "x"), false, {}});
    // The explicit length of 3 keeps the NUL inside the name.
    cases.push_back({"name holding NUL", false, Record(std::string("a\0b", 3), "x"), false, {}});
    {
        // 256 bytes, one more than the 255 that a name may have.
        Bytes b = Header(256, 0x2000);  // a name longer than 255 bytes
        Append(b, Bytes(256, 'n'));
        cases.push_back({"name too long", false, b, false, {}});
    }
    {
        Bytes b = Header(1, 0x2000);
        b.push_back('f');
        // (1 << 30) + 1 is 1073741825, one byte over 1 GiB.
        Append(b, Header((1u << 30) + 1, 0x1000));  // more than 1 GiB
        cases.push_back({"file too large", false, b, false, {}});
    }
    {
        Bytes b = Header(1, 0x2000);
        b.push_back('f');
        // The largest value the 32-bit length can hold, which would wrap if it were added to a
        // position in 32 bits.
        Append(b, Header(0xFFFFFFFF, 0x1000));  // a length that would wrap
        cases.push_back({"length 0xFFFFFFFF", false, b, false, {}});
    }
    // 0x3000 is neither the name code nor the library code, so the reply is refused at its first
    // header.
    cases.push_back({"unexpected code", false, Header(1, 0x3000), false, {}});
    cases.push_back({"data header first", false, Header(1, 0x1000), false, {}});
    {
        Bytes b = Header(1, 0x5000);
        b.push_back(0);  // a library of no files
        // A library reply with a count of 0 is a failure, not an empty success.
        cases.push_back({"count 0", true, b, false, {}});
    }
    return cases;
}
}  // namespace

// Pieces of 1, 2, 5 and 7 bytes split the headers and names at many different offsets, and 4096
// sends each reply whole.
TEST_F(FileShareTest, ReceivingProcedureUnderEverySegmentation)
{
    for (const ReceiveCase& c : ReceiveCases())
        for (size_t step : {(size_t)1, (size_t)2, (size_t)5, (size_t)7, (size_t)4096})
        {
            SCOPED_TRACE(std::string(c.what) + " in pieces of " + std::to_string(step));
            TempDir dir;
            // A library download writes into a "Fixture Library" subfolder of the chosen folder. A
            // show is written into the chosen folder itself.
            const wxString target = c.library ? dir.File(wxT("Fixture Library")) : dir.Path();
            wxFileName::Mkdir(target, 0700, wxPATH_MKDIR_FULL);
            // This content is longer than the "new" one in the library case, so a file that was
            // written over instead of replaced would keep a tail.
            WriteFile(target + wxT("/old.txt"), "an older and longer content");
            WriteFile(dir.File(wxT("outside.txt")), "keep");
            // Both links point outside the target folder. No download may write through them.
            symlink("outside.txt", (target + wxT("/link.txt")).utf8_string().c_str());
            symlink("outside.txt", (target + wxT("/link.tmb")).utf8_string().c_str());
            RawPeer peer;
            ASSERT_TRUE(peer.Listen(tbFileShare::kTransferPort));
            MakeClient();
            Announce();
            // A value to compare against afterwards, because a plain "Download" must leave the
            // setting alone.
            tbSettingsDialog::ms_FixtureLibraryLocation = wxT("kept.txt");
            DownloadAnswers answers(wxID_NO, dir.Path());
            if (c.library)
                client->DownloadFixtureLibrary();
            else
                client->DownloadShowFile();
            ASSERT_TRUE(peer.Accept());
            ASSERT_EQ(peer.Read(10), Request(c.library ? "Library" : "Patchlist"));
            // The reply is written in pieces of step bytes, with pumping after each, so the client
            // sees exactly that segmentation.
            peer.Write(c.reply, step);
            EXPECT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
            EXPECT_EQ(client->m_Progress, nullptr);
            if (c.success)
                EXPECT_TRUE(answers.Messages().empty());
            else
                EXPECT_EQ(answers.Messages(), std::vector<wxString>{wxT("Downloading File Failed..")});
            for (const auto& f : c.files)
            {
                const wxString path = target + wxT("/") + wxString::FromUTF8(f.first.c_str());
                EXPECT_TRUE(IsRegularFile(path)) << f.first;
                EXPECT_EQ(ReadFile(path), f.second) << f.first;
            }
            EXPECT_EQ(ReadFile(dir.File(wxT("outside.txt"))), "keep");
            // No file may land in the temp folder's parent, which is where a name with its folder
            // parts left in would reach.
            EXPECT_FALSE(wxFileExists(wxPathOnly(dir.Path()) + wxT("/evil.tmb")));
            // Nothing hidden lands in the folder (and no part file is left).
            wxArrayString names;
            // wxDIR_HIDDEN is needed so that dot files, including any partial file left behind,
            // are listed too.
            wxDir::GetAllFiles(target, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
            for (const wxString& n : names)
                EXPECT_FALSE(wxFileName(n).GetFullName().StartsWith(wxT("."))) << n;
            EXPECT_TRUE(opened.empty()) << "\"Download\" opens nothing";
            EXPECT_EQ(tbSettingsDialog::ms_FixtureLibraryLocation, wxT("kept.txt")) << "\"Download\" changes no setting";
            // The client is dropped before the next round, which makes a fresh one, while the peer
            // is destroyed at the end of the block and frees the port.
            client.reset();
        }
}

TEST_F(FileShareTest, AServerThatClosesInTheMiddleOfAFileFailsTheDownloadAtOnce)
{
    TempDir dir;
    RawPeer peer;
    ASSERT_TRUE(peer.Listen(tbFileShare::kTransferPort));
    MakeClient();
    Announce();
    DownloadAnswers answers(wxID_YES, dir.Path());
    client->DownloadShowFile();
    ASSERT_TRUE(peer.Accept());
    peer.Read(10);
    // The record is 6 + 8 + 6 + 10 = 30 bytes. The first 20 bytes hold the name header, the name
    // and the data header but no data, which leaves the client in ReceivingData.
    peer.Write(Cut(Record("show.tmb", "0123456789"), 20), 20);
    ASSERT_TRUE(Until([&] { return client->m_State == tbFileUploader::ReceivingData; }));
    peer.CloseConnection();
    EXPECT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
    EXPECT_EQ(answers.Messages(), std::vector<wxString>{wxT("Downloading File Failed..")});
    // A file that was cut off is not left under its final name.
    EXPECT_FALSE(wxFileExists(dir.File(wxT("show.tmb"))));
    PumpEvents(50);
    // After more pumping nothing has been opened, even though the answer was "Download and open".
    EXPECT_TRUE(opened.empty());
}

TEST_F(FileShareTest, DownloadAndOpenOpensTheShowUnderTheNameItWasWritten)
{
    TempDir dir;
    RawPeer peer;
    ASSERT_TRUE(peer.Listen(tbFileShare::kTransferPort));
    MakeClient();
    Announce();
    DownloadAnswers answers(wxID_YES, dir.Path());
    client->DownloadShowFile();
    ASSERT_TRUE(peer.Accept());
    ASSERT_EQ(peer.Read(10), Request("Patchlist"));
    // The name "Stage" has no extension, so it is written and opened as Stage.tmb.
    peer.Write(Record("Stage", "<show/>"), 4096);
    ASSERT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
    PumpEvents(20);
    EXPECT_TRUE(answers.Messages().empty());
    EXPECT_EQ(ReadFile(dir.File(wxT("Stage.tmb"))), "<show/>");
    EXPECT_EQ(opened, std::vector<wxString>{dir.File(wxT("Stage.tmb"))});
}

// ---------------------------------------------------------------- commands and dialogs

TEST_F(FileShareTest, CommandsRefuseWithoutAServerWhileBusyAndForAnUnreachableAddress)
{
    MakeClient();
    {
        // No server has been heard, so a message is shown, no question is asked, and no follow-up
        // is marked.
        DownloadAnswers answers(wxID_YES, wxT("/tmp"));
        client->DownloadFixtureLibrary();
        EXPECT_EQ(answers.Messages(), std::vector<wxString>{wxT("No server found on the network")});
        EXPECT_FALSE(client->m_CustomPending);
        EXPECT_TRUE(answers.questions.empty());
    }
    {
        // Heard only from outside the subnets: no address to offer.
        client->m_IsReachable = [](uint32_t) { return false; };
        Announce(kPeer);
        DownloadAnswers answers(wxID_YES, wxT("/tmp"));
        client->DownloadShowFile();
        // The empty address shows in the message because a server was heard only from outside the
        // subnets.
        EXPECT_EQ(answers.Messages(),
                  std::vector<wxString>{wxT("The server (IP: ) is unreachable, please check you IP settings")});
        EXPECT_EQ(client->m_State, tbFileUploader::ServerKnown);
    }
    {
        // The address is set directly while m_IsReachable still answers false, so the message
        // names the address.
        client->m_ServerAddress = wxT("127.0.0.7");
        DownloadAnswers answers(wxID_YES, wxT("/tmp"));
        client->DownloadShowFile();
        EXPECT_EQ(answers.Messages(),
                  std::vector<wxString>{wxT("The server (IP: 127.0.0.7) is unreachable, please check you IP settings")});
    }
    {
        // The state is forced to a transfer state to act as a busy uploader, and set back
        // afterwards.
        client->m_State = tbFileUploader::AwaitName;
        DownloadAnswers answers(wxID_YES, wxT("/tmp"));
        client->DownloadShowFile();
        EXPECT_EQ(answers.Messages(), std::vector<wxString>{wxT("The server is busy, try again later")});
        EXPECT_EQ(client->m_State, tbFileUploader::AwaitName);
        client->m_State = tbFileUploader::Idle;
    }
}

TEST_F(FileShareTest, CancellingTheQuestionOrTheChooserLeavesNoTrace)
{
    TempDir dir;
    MakeClient();
    Announce();
    // With Cancel, the question ends the command before any chooser is shown. With Yes, the
    // chooser is shown and then cancelled. Both leave the state, the follow-up flag and the
    // message list unchanged.
    for (int answer : {wxID_CANCEL, wxID_YES})
    {
        DownloadAnswers answers(answer, wxEmptyString);  // the chooser is cancelled
        client->DownloadFixtureLibrary();
        ASSERT_EQ(answers.questions.size(), 1u);
        // The parts are the message, title, and the Yes, No and Cancel labels, joined with "|" by
        // DownloadAnswers.
        EXPECT_EQ(answers.questions[0],
                  wxT("Download from: 127.0.0.1?|Download Fixture Library|Download and set Path|Download|Cancel"));
        EXPECT_EQ(answers.choosers.size(), answer == wxID_CANCEL ? 0u : 1u);
        if (!answers.choosers.empty())
            EXPECT_EQ(answers.choosers[0], wxT("Choose location"));
        EXPECT_EQ(client->m_State, tbFileUploader::ServerKnown);
        EXPECT_FALSE(client->m_CustomPending);
        EXPECT_TRUE(answers.Messages().empty());
    }
    DownloadAnswers answers(wxID_CANCEL, wxEmptyString);
    client->DownloadShowFile();
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0], wxT("Download from: 127.0.0.1?|Download tmb file|Download and open|Download|Cancel"));
}

TEST_F(FileShareTest, ShowDownloadedAndOpenedOnlyWithDownloadAndOpen)
{
    TempDir dir;
    currentShow = dir.File(wxT("served/My Show.tmb"));
    wxFileName::Mkdir(dir.File(wxT("served")), 0700, wxPATH_MKDIR_FULL);
    // 300000 bytes of a pattern that includes zero bytes and shifts every 512 bytes, so a lost,
    // repeated or moved piece of the transfer changes the result.
    std::string show(300000, '\0');
    for (size_t i = 0; i < show.size(); ++i)
        show[i] = (char)(i * 7 + (i >> 9));
    WriteFile(currentShow, show);
    MakeServer();
    MakeClient();
    // "Download" first, then "Download and open", each into its own folder. Only the second one
    // opens the show.
    for (int answer : {wxID_NO, wxID_YES})
    {
        const wxString folder = dir.File(answer == wxID_YES ? wxT("open") : wxT("keep"));
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
        // Each round announces again, so the client has a server for the command.
        Announce();
        DownloadAnswers answers(answer, folder);
        client->DownloadShowFile();
        EXPECT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
        PumpEvents(20);
        EXPECT_TRUE(answers.Messages().empty());
        EXPECT_TRUE(ReadFile(folder + wxT("/My Show.tmb")) == show) << "arrives byte for byte";
    }
    EXPECT_EQ(opened, std::vector<wxString>{dir.File(wxT("open/My Show.tmb"))});
}

TEST_F(FileShareTest, LibraryDownloadAdoptsThePathsAndTheCustomLibraryFollowsFromTheSameServer)
{
    TempDir dir;
    wxFileName::Mkdir(dir.File(wxT("std")), 0700, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.File(wxT("custom")), 0700, wxPATH_MKDIR_FULL);
    WriteFile(dir.File(wxT("std/fixture.txt")), "#include \"more.txt\"\n");
    WriteFile(dir.File(wxT("std/more.txt")), "more");
    WriteFile(dir.File(wxT("custom/mine.txt")), "#include \"extra.txt\"\n");
    WriteFile(dir.File(wxT("custom/extra.txt")), "extra");
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("std/fixture.txt"));
    tbSettingsDialog::ms_CustomFixtureLibraryLocation = dir.File(wxT("custom/mine.txt"));
    MakeServer();
    MakeClient();
    // The client adopts paths into the same process-wide settings the server
    // reads; the server serves what it was told before the download.
    const wxString chosen = dir.File(wxT("chosen"));
    wxFileName::Mkdir(chosen, 0700, wxPATH_MKDIR_FULL);
    Announce();
    DownloadAnswers answers(wxID_YES, chosen);
    client->DownloadFixtureLibrary();
    // A library download answered with "Download and set Path" marks that the custom library is to
    // follow.
    EXPECT_TRUE(client->m_CustomPending);
    ASSERT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
    // The client adopts the path of the main file inside the "Fixture Library" folder it made in
    // the chosen place.
    EXPECT_EQ(tbSettingsDialog::ms_FixtureLibraryLocation, chosen + wxT("/Fixture Library/fixture.txt"));
    EXPECT_EQ(ReadFile(chosen + wxT("/Fixture Library/more.txt")), "more");
    // Serve the custom library from the original place again.
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("std/fixture.txt"));
    client->Tick();  // Idle: no follow-up yet
    EXPECT_EQ(client->m_State, tbFileUploader::Idle);
    Announce(kPeer);  // another copy is heard now; the follow-up still asks the first
    // The address is switched to a copy that has no server. The follow-up still succeeds, which
    // shows that it goes to the server of the first download.
    client->m_ServerAddress = wxT("127.0.0.7");
    client->Tick();
    // The tick starts the follow-up and clears the flag.
    EXPECT_FALSE(client->m_CustomPending);
    ASSERT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
    EXPECT_EQ(answers.questions.size(), 1u) << "the follow-up asks nothing";
    EXPECT_TRUE(answers.Messages().empty());
    EXPECT_EQ(tbSettingsDialog::ms_CustomFixtureLibraryLocation, chosen + wxT("/Custom Fixture Library/mine.txt"));
    EXPECT_EQ(ReadFile(chosen + wxT("/Custom Fixture Library/extra.txt")), "extra");
}

TEST_F(FileShareTest, ACustomLibraryTheServerLacksAdoptsNoFolderAnEarlierDownloadLeft)
{
    TempDir dir;
    wxFileName::Mkdir(dir.File(wxT("std")), 0700, wxPATH_MKDIR_FULL);
    WriteFile(dir.File(wxT("std/fixture.txt")), "");
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("std/fixture.txt"));
    tbSettingsDialog::ms_CustomFixtureLibraryLocation = wxEmptyString;
    MakeServer();
    MakeClient();
    const wxString chosen = dir.File(wxT("chosen"));
    // A folder with a main file that an earlier download left behind, which must not be adopted.
    wxFileName::Mkdir(chosen + wxT("/Custom Fixture Library"), 0700, wxPATH_MKDIR_FULL);
    WriteFile(chosen + wxT("/Custom Fixture Library/fixture.txt"), "left over");
    Announce();
    DownloadAnswers answers(wxID_YES, chosen);
    client->DownloadFixtureLibrary();
    ASSERT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("std/fixture.txt"));
    // A value to compare against after the follow-up, which the server answers with nothing to
    // send.
    tbSettingsDialog::ms_CustomFixtureLibraryLocation = wxT("unchanged");
    Announce();
    // The tick starts the CustomLib follow-up of the library download above.
    client->Tick();
    ASSERT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
    EXPECT_TRUE(answers.Messages().empty()) << "a missing custom library ends quietly";
    EXPECT_EQ(tbSettingsDialog::ms_CustomFixtureLibraryLocation, wxT("unchanged"));
}

TEST_F(FileShareTest, ALibraryTheServerLacksIsReportedAndChangesNothing)
{
    TempDir dir;
    // The server's setting names a file that does not exist, so the server answers the request
    // with nothing to send.
    tbSettingsDialog::ms_FixtureLibraryLocation = dir.File(wxT("none/fixture.txt"));
    MakeServer();
    MakeClient();
    Announce();
    DownloadAnswers answers(wxID_YES, dir.Path());
    client->DownloadFixtureLibrary();
    ASSERT_TRUE(Until([&] { return client->m_State == tbFileUploader::Idle; }));
    EXPECT_EQ(answers.Messages(), std::vector<wxString>{wxT("No Fixture Library loaded in the server")});
    EXPECT_EQ(tbSettingsDialog::ms_FixtureLibraryLocation, dir.File(wxT("none/fixture.txt")));
    EXPECT_EQ(client->m_Progress, nullptr);
}

// ---------------------------------------------------------------- never blocking

TEST_F(FileShareTest, ServingALargeFileToASlowReaderKeepsTheTimerRunning)
{
    TempDir dir;
    currentShow = dir.File(wxT("big.tmb"));
    // 24 MiB, much more than the loopback socket buffers can hold, so the server has to wait on
    // the reader many times.
    const size_t size = 24u << 20;
    WriteFile(currentShow, std::string(size, 'b'));
    MakeServer();

    // The reader stops after every MiB until the sockets between hold all
    // they can (nothing more arrives) and the GUI thread's timer has ticked
    // a few times over that. A server that waited on the reader (a blocking
    // write, or a file written out in one pass) would hold the GUI thread
    // then: no tick would come and the reader gives up on that stop, which
    // fails the test instead of hanging it.
    const size_t total = size + 2 * 6 + 7;
    const size_t stallEvery = 1u << 20;
    const int ticksPerStall = 5;
    // Counters shared between the reader thread and the GUI thread. ticks only grows when the GUI
    // thread handles its timer.
    std::atomic<int> ticks{0};
    std::atomic<size_t> received{0};
    std::atomic<int> stalls{0};
    std::atomic<int> stallsWithoutTicks{0};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        RawPeer peer;
        if (!peer.Connect(tbFileShare::kTransferPort))
        {
            done = true;
            return;
        }
        const Bytes word = Request("Patchlist");
        send(peer.m_Conn, word.data(), word.size(), MSG_NOSIGNAL);
        uint8_t buffer[64 * 1024];
        size_t nextStall = stallEvery;
        while (received < total)
        {
            const ssize_t n = recv(peer.m_Conn, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            received += (size_t)n;
            // A stop is made only on crossing the next MiB and before the end, and never again
            // after one stop failed, so a held GUI thread costs at most one long wait.
            if (received < nextStall || received >= total || stallsWithoutTicks > 0)
                continue;
            nextStall += stallEvery;
            ++stalls;
            // Ticks over which the bytes waiting here did not grow. Bounded
            // only so that a held GUI thread ends the wait.
            int steady = 0;
            int queued = -1;
            int tick = ticks;
            // At most about 20 s of 1 ms sleeps. Success is five ticks in a row over which the
            // queued byte count stayed the same.
            for (int i = 0; i < 20000 && steady < ticksPerStall; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (ticks == tick)
                    continue;
                tick = ticks;
                int now = 0;
                ioctl(peer.m_Conn, FIONREAD, &now);
                // The count of queued bytes from FIONREAD is compared tick by tick. Any change
                // starts the steady count again from zero.
                steady = now == queued ? steady + 1 : 0;
                queued = now;
            }
            if (steady < ticksPerStall)
                ++stallsWithoutTicks;
        }
        done = true;
    });

    wxTimer timer;
    // The timer fires only when the GUI thread handles events, so its ticks show whether serving
    // left that thread free.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(10);
    // The GUI thread is pumped until the reader finishes, with a bound on the loop in case it
    // never does.
    for (int i = 0; i < 20000 && !done; ++i)
        PumpEvents(5);
    timer.Stop();
    reader.join();
    EXPECT_EQ(received.load(), total);
    // A stop at every MiB, the early ones with more of the file still to
    // send than the sockets between hold.
    EXPECT_GE(stalls.load(), int(size / stallEvery) - 1);
    // Every stop must have seen the timer tick over full sockets. A single stop without ticks
    // means the server held the GUI thread.
    EXPECT_EQ(stallsWithoutTicks.load(), 0)
        << "stops with full sockets over which the GUI thread's timer did not tick, of " << stalls.load();
}
