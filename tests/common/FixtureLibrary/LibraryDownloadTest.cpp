/*
 * Runs the fixture library update against a local HTTP server on its own thread and checks what
 * the update fetches, unpacks and reports. LoopbackServer binds a free loopback port, records the
 * first request and answers each connection with one body at a chosen pace; Zip builds archives in
 * memory for it to serve. The fixture saves and restores the static preferences and download
 * limits around each test and writes an old library file. After each update it reads back the
 * modeless messages and the folder's file list. Cases cover a good archive, a cancelled question,
 * broken or oversize archives, escaping entry names, slow servers, IPv6, chunked and redirect
 * replies, a FIFO or symlink at the archive's path, and a missing server setting.
 */
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibraryDownload.h"
#include "common/App/Preferences.h"
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/DialogList.h"

#include "../PrivateNetwork.h"
#include "support/FifoRescue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/dir.h>
#include <wx/toplevel.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

using tbtest::ModalRecorder;
using tbtest::TempDir;

namespace
{
// How the loopback server answers.
enum class Pace
{
    AtOnce,        // the whole reply in one go
    Silent,        // reads the request, never answers
    TrickledHead,  // the reply a byte at a time from its first byte on
    TrickledBody   // the head at once, then the body a byte at a time
};

// One-connection-at-a-time HTTP server on 127.0.0.1 that answers every request
// with the same body at the same pace.
class LoopbackServer
{
public:
    // head, when given, replaces the usual "200 OK" head with its length;
    // ipv6 listens on ::1 instead of 127.0.0.1.
    LoopbackServer(std::string body, Pace pace, std::string head = std::string(), bool ipv6 = false)
        : m_Body(std::move(body)), m_Pace(pace), m_Head(std::move(head)), m_Ipv6(ipv6)
    {
        if (ipv6)
        {
            m_Listen = socket(AF_INET6, SOCK_STREAM, 0);
            sockaddr_in6 addr{};
            addr.sin6_family = AF_INET6;
            addr.sin6_addr = in6addr_loopback;
            // The zeroed address leaves port 0, so the system picks a free port, which getsockname
            // reads back for Address.
            bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            listen(m_Listen, 4);
            socklen_t len = sizeof addr;
            getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
            m_Port = ntohs(addr.sin6_port);
        }
        else
        {
            m_Listen = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Port 0 asks the system for any free port; getsockname below reads back which one it
            // chose.
            addr.sin_port = 0;
            bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            listen(m_Listen, 4);
            socklen_t len = sizeof addr;
            getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
            m_Port = ntohs(addr.sin_port);
        }
        // The thread starts only once the listening socket and m_Port are ready, since Run uses
        // them at once.
        m_Thread = std::thread([this] { Run(); });
    }
    ~LoopbackServer()
    {
        // Run's loops check m_Stop between 50 ms polls and between trickled bytes, so the join
        // follows soon after this flag is set.
        m_Stop = true;
        m_Thread.join();
        // The listening socket is closed only after the thread that polls and accepts on it has
        // ended.
        close(m_Listen);
    }
    wxString Address() const { return wxString::Format(m_Ipv6 ? wxT("[::1]:%d") : wxT("127.0.0.1:%d"), m_Port); }
    std::string Request() const { return m_Request; }

    // The pause between two trickled bytes: well inside any socket time-out,
    // so only a deadline over the whole transfer ends the wait.
    static constexpr std::chrono::milliseconds kTrickle{250};

private:
    // Polls in 50 ms slices so a stop is noticed while waiting; false means the server is
    // stopping, and says nothing about fd.
    bool WaitReadable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        while (!m_Stop)
            if (poll(&p, 1, 50) > 0)
                return true;
        return false;
    }
    // Sends the bytes in one go or one at a time; false once the client is gone.
    bool Send(int fd, const std::string& bytes, bool trickle)
    {
        size_t sent = 0;
        while (sent < bytes.size() && !m_Stop)
        {
            // There is no pause before the first byte and one kTrickle pause before each later
            // byte: a 10-byte string takes 9 pauses, or 2.25 s.
            if (trickle && sent > 0)
                std::this_thread::sleep_for(kTrickle);
            // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
            // SIGPIPE, so a client that gave up just ends Send with false.
            const ssize_t n = send(fd, bytes.data() + sent, trickle ? 1 : bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        return sent == bytes.size();
    }
    void Run()
    {
        // Connections are served one at a time: the next accept waits until this one is answered
        // and closed.
        while (WaitReadable(m_Listen))
        {
            const int fd = accept(m_Listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::string request;
            char buffer[1024];
            // Reads until the blank line that ends the request head; a request body is not waited
            // for.
            while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(fd))
            {
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, size_t(got));
            }
            // Only the first connection's request is kept, so Request shows what the update sent
            // first.
            if (m_Request.empty())
                m_Request = request;
            if (m_Pace == Pace::Silent)
            {
                // Silent drains whatever arrives and never writes, until the client closes or the
                // server stops.
                while (!m_Stop && WaitReadable(fd) && recv(fd, buffer, sizeof buffer, 0) > 0)
                {
                }
            }
            else
            {
                // Without a given head, an HTTP/1.0 head carrying the body's length and
                // Connection: close tells the client where the body ends.
                const std::string head = !m_Head.empty() ? m_Head
                                                         : "HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
                                                               std::to_string(m_Body.size()) + "\r\nConnection: close\r\n\r\n";
                // TrickledHead trickles both head and body; TrickledBody sends the head at once
                // and trickles only the body. The body is skipped if the head could not be sent.
                if (Send(fd, head, m_Pace == Pace::TrickledHead))
                    Send(fd, m_Body, m_Pace != Pace::AtOnce);
            }
            close(fd);
        }
    }

    std::string m_Body;
    Pace m_Pace;
    std::string m_Head;
    bool m_Ipv6 = false;
    int m_Listen = -1;
    int m_Port = 0;
    // Atomic because the server thread reads it while the destructor sets it.
    std::atomic<bool> m_Stop{false};
    std::string m_Request;
    std::thread m_Thread;
};

// A zip archive of (entry name, content) pairs; a name ending in "/" is a folder.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxMemoryOutputStream memory;
    {
        // The inner scope ends the zip stream before the memory stream's size is read, so every
        // entry and the zip directory are already in memory.
        wxZipOutputStream zip(memory);
        for (const auto& e : entries)
        {
            const wxString name = wxString::FromUTF8(e.first);
            if (!e.first.empty() && e.first.back() == '/')
            {
                zip.PutNextDirEntry(name);
                continue;
            }
            // wxInvalidOffset starts the entry with its size unknown.
            zip.PutNextEntry(new wxZipEntry(name, wxDateTime::Now(), wxInvalidOffset));
            zip.Write(e.second.data(), e.second.size());
        }
        zip.Close();
    }
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// The two libraries differ only in the manufacturer line, so reading fixture.txt back shows which
// one is installed.
const char* const kOldLibrary = "manufacturer = Old\nfixture = Lamp, One\nparameter = Intensity\n";
const char* const kNewLibrary = "manufacturer = New\nfixture = Lamp, One\nparameter = Intensity\n";

class LibraryDownloadTest : public testing::Test
{
protected:
    // Runs once, before the first test of the suite.
    static void SetUpTestSuite() { tbtest::EnterPrivateNetwork(); }

    LibraryDownloadTest() : m_Dialogs(nullptr)
    {
        // The static preferences and download limits are saved here and restored in the
        // destructor, so one test's changes do not reach the next.
        m_SavedStandard = tbPreferences::ms_FixtureLibraryLocation;
        m_SavedCustom = tbPreferences::ms_CustomFixtureLibraryLocation;
        m_SavedServer = tbPreferences::ms_FixtureLibraryServer;
        m_SavedTimeout = tbLibraryDownload::ms_TimeoutSeconds;
        m_SavedCap = tbLibraryDownload::ms_SizeCap;
        wxMkdir(m_Dir.File(wxT("lib")));
        tbPreferences::ms_FixtureLibraryLocation = Lib(wxT("fixture.txt"));
        tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
        tbtest::WriteFile(Lib(wxT("fixture.txt")), kOldLibrary);
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
    }
    ~LibraryDownloadTest() override
    {
        // The library is released first, then Messages closes any dialog still open, and only then
        // do the saved statics come back.
        m_Library.reset();
        Messages();
        tbPreferences::ms_FixtureLibraryLocation = m_SavedStandard;
        tbPreferences::ms_CustomFixtureLibraryLocation = m_SavedCustom;
        tbPreferences::ms_FixtureLibraryServer = m_SavedServer;
        tbLibraryDownload::ms_TimeoutSeconds = m_SavedTimeout;
        tbLibraryDownload::ms_SizeCap = m_SavedCap;
    }
    wxString Lib(const wxString& name) const { return m_Dir.File(wxT("lib/") + name); }

    // Runs the update against a server with that body; the texts of the
    // modeless messages. *took gets how long the update held the caller.
    std::vector<std::string> Update(LoopbackServer& server, bool skipQuestion = true, std::chrono::milliseconds* took = nullptr)
    {
        tbPreferences::ms_FixtureLibraryServer = server.Address();
        // wxLogNull silences wx log output for the length of the update.
        wxLogNull quiet;
        const auto start = std::chrono::steady_clock::now();
        // The timing brackets only the update call, so *took is how long it held the caller.
        m_Library->UpdateFixtureLibrary(nullptr, &m_Dialogs, skipQuestion, false);
        if (took)
            *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return Messages();
    }
    // Texts of the modeless messages shown and listed since the last call; they are closed.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<pqMessageDialog*>(w); d && d->IsShown())
            {
                texts.push_back(std::string(d->GetMessage().utf8_str()));
                d->Hide();
            }
        // Dialogs the list reports as closed are destroyed, then pending events are processed so
        // the destruction completes.
        while (wxDialog* d = m_Dialogs.PopClosed())
            d->Destroy();
        tbtest::PumpEvents();
        return texts;
    }
    // Names of the files in the library folder, sorted.
    std::vector<std::string> Files() const
    {
        wxArrayString names;
        // wxDIR_DIRS makes the search recurse into subfolders. Only file paths come back, and each
        // has the lib/ prefix cut off.
        wxDir::GetAllFiles(m_Dir.File(wxT("lib")), &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        std::vector<std::string> out;
        for (const wxString& n : names)
            out.push_back(std::string(n.Mid(m_Dir.File(wxT("lib/")).size()).utf8_str()));
        std::sort(out.begin(), out.end());
        return out;
    }

    ModalRecorder m_Modal;
    TempDir m_Dir;
    pqDialogList m_Dialogs;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    wxString m_SavedStandard, m_SavedCustom, m_SavedServer;
    int m_SavedTimeout = 0;
    unsigned long long m_SavedCap = 0;
};

TEST_F(LibraryDownloadTest, GoodArchiveIsUnpackedFlatAndReloaded)
{
    // The archive's top folder is expected to be dropped: its files land flat beside the untouched
    // keep.txt, and the downloaded zip is gone afterwards.
    LoopbackServer server(Zip({{"Fixture Library/", ""},
                               {"Fixture Library/fixture.txt", kNewLibrary},
                               {"Fixture Library/test.txt", "macro = Fresh\n"}}),
                          Pace::AtOnce);
    tbtest::WriteFile(Lib(wxT("keep.txt")), "mine");
    // Passing false asks the question, so one modal warning is recorded.
    const auto texts = Update(server, false);
    EXPECT_EQ(texts, std::vector<std::string>({"Finished updating the Fixture Library"}));
    ASSERT_EQ(m_Modal.Count(), 1u);
    EXPECT_EQ(m_Modal.Requests()[0].caption, wxT("Warning!"));
    // rfind at position 0 checks the request starts with a GET for the percent-encoded archive
    // path.
    EXPECT_EQ(server.Request().rfind("GET /downloads/Fixture%20Library.zip HTTP/", 0), 0u) << server.Request();
    EXPECT_EQ(tbtest::ReadFile(Lib(wxT("fixture.txt"))), kNewLibrary);
    EXPECT_EQ(Files(), std::vector<std::string>({"fixture.txt", "keep.txt", "test.txt"}));
    // test.txt holds one macro, so one test name shows the library was read again from the new
    // files.
    EXPECT_EQ(m_Library->m_TestNames.GetCount(), 1u);  // reloaded
}

TEST_F(LibraryDownloadTest, CancelledQuestionKeepsTheArchiveAndTheLibrary)
{
    LoopbackServer server(Zip({{"fixture.txt", kNewLibrary}}), Pace::AtOnce);
    // Cancelling stops before unpacking: there is no message, the old library stays, and the
    // downloaded archive is left in the folder.
    m_Modal.QueueAnswer(wxCANCEL);
    EXPECT_TRUE(Update(server, false).empty());
    EXPECT_EQ(tbtest::ReadFile(Lib(wxT("fixture.txt"))), kOldLibrary);
    EXPECT_EQ(Files(), std::vector<std::string>({"Fixture Library.zip", "fixture.txt"}));
}

TEST_F(LibraryDownloadTest, FailedArchivesLeaveTheOldLibraryWhole)
{
    const std::string good = Zip({{"fixture.txt", kNewLibrary}, {"test.txt", "macro = X\n"}});
    const std::string big = Zip({{"fixture.txt", std::string(5000, 'x')}});
    // A cap of 1u << 20 is 1048576 bytes, well above these archives; 2000 is below the 5000 bytes
    // of the big entry.
    struct Case
    {
        const char* what;
        std::string body;
        unsigned long long cap;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 30), 1u << 20},
        {"not a zip", "<html>nothing here</html>", 1u << 20},
        {"dot-dot entry", Zip({{"fixture.txt", kNewLibrary}, {"sub/..", "evil"}}), 1u << 20},
        {"over the cap", big, 2000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbLibraryDownload::ms_SizeCap = c.cap;
        LoopbackServer server(c.body, Pace::AtOnce);
        const auto texts = Update(server);
        // Each failure gives exactly one message that is not the success text. fixture.txt stays
        // untouched, and neither the archive nor any extracted file is left behind.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0], "Finished updating the Fixture Library");
        EXPECT_EQ(tbtest::ReadFile(Lib(wxT("fixture.txt"))), kOldLibrary);
        EXPECT_EQ(Files(), std::vector<std::string>({"fixture.txt"}));
    }
}

TEST_F(LibraryDownloadTest, EntriesCannotLeaveTheLibraryFolder)
{
    LoopbackServer server(Zip({{"/abs/outside.txt", "a"}, {"deep/../../up.txt", "b"}, {"fixture.txt", kNewLibrary}}), Pace::AtOnce);
    const auto texts = Update(server);
    EXPECT_EQ(texts, std::vector<std::string>({"Finished updating the Fixture Library"}));
    // Absolute and ../ entries land in the library folder under their last name component, never
    // above it.
    EXPECT_EQ(Files(), std::vector<std::string>({"fixture.txt", "outside.txt", "up.txt"}));
    EXPECT_FALSE(wxFileExists(m_Dir.File(wxT("up.txt"))));

    struct Case
    {
        const char* entry;
        const char* file;
    } names[] = {{"a/b/c.txt", "c.txt"}, {"/x.txt", "x.txt"}, {"a\\b.txt", "b.txt"}, {"..", ""}, {"a/.", ""}, {"dir/", ""}};
    // EntryFileName keeps the last path component and treats a backslash as a separator too. It
    // gives an empty name for .., . and folder entries.
    for (const Case& c : names)
        EXPECT_EQ(tbLibraryDownload::EntryFileName(wxString::FromUTF8(c.entry)), wxString::FromUTF8(c.file)) << c.entry;
}

// However the server paces its bytes, the update gives up at its deadline:
// each trickled reply would take the server far longer than the budget.
TEST_F(LibraryDownloadTest, SlowServersRunIntoTheDeadline)
{
    tbLibraryDownload::ms_TimeoutSeconds = 1;
    const std::string archive = Zip({{"fixture.txt", kNewLibrary}});
    // At one byte per 250 ms, the whole archive would take over 20 s, so finishing within the
    // one-second budget can only come from the deadline.
    ASSERT_GT(LoopbackServer::kTrickle * archive.size(), std::chrono::seconds(20));
    // A server that never answers, or trickles its head, is reported as unreachable; one that
    // trickles only the body is reported as a failed download.
    struct Case
    {
        const char* what;
        Pace pace;
        const char* message;
    } cases[] = {
        {"silent", Pace::Silent, "Could not connect to the Library Server"},
        {"trickled head", Pace::TrickledHead, "Could not connect to the Library Server"},
        {"trickled body", Pace::TrickledBody, "The download of the Fixture Library failed; the library was not changed."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoopbackServer server(archive, c.pace);
        std::chrono::milliseconds took{};
        EXPECT_EQ(Update(server, true, &took), std::vector<std::string>({c.message}));
        // The budget and a generous margin for a loaded machine.
        EXPECT_LT(took.count(), (tbLibraryDownload::ms_TimeoutSeconds + 2) * 1000);
        EXPECT_EQ(tbtest::ReadFile(Lib(wxT("fixture.txt"))), kOldLibrary);
        // Nor is the part that came left in the library's folder.
        EXPECT_FALSE(wxFileExists(Lib(wxT("Fixture Library.zip"))));
    }
}

// The archive as the server frames it: a server given by its IPv6 address,
// and a reply in chunks, each give the library; a redirect says what the
// server answered and changes nothing.
TEST_F(LibraryDownloadTest, ServersByAddressFramingAndRedirect)
{
    // Each piece of at most 100 bytes is framed as its size in hex, CRLF, the bytes and CRLF, so a
    // full piece is announced as 64. A zero-size chunk ends the body.
    const std::string archive = Zip({{"fixture.txt", kNewLibrary}});
    std::string chunks;
    for (size_t at = 0; at < archive.size(); at += 100)
    {
        const std::string piece = archive.substr(at, 100);
        char size[16];
        snprintf(size, sizeof size, "%zx", piece.size());
        chunks += std::string(size) + "\r\n" + piece + "\r\n";
    }
    chunks += "0\r\n\r\n";
    struct Case
    {
        const char* what;
        std::string body;
        std::string head;
        bool ipv6;
        const char* message;
        const char* library;
    } cases[] = {
        {"IPv6", archive, "", true, "Finished updating the Fixture Library", kNewLibrary},
        {"chunked", chunks, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false, "Finished updating the Fixture Library",
         kNewLibrary},
        {"moved", "", "HTTP/1.1 301 Moved Permanently\r\nLocation: http://elsewhere.test/lib.zip\r\n\r\n", false,
         "The Library Server answered: 301 Moved Permanently (Location: http://elsewhere.test/lib.zip)", kOldLibrary},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the old library, since an earlier successful case replaced it.
        tbtest::WriteFile(Lib(wxT("fixture.txt")), kOldLibrary);
        LoopbackServer server(c.body, Pace::AtOnce, c.head, c.ipv6);
        EXPECT_EQ(Update(server), std::vector<std::string>({c.message}));
        EXPECT_EQ(tbtest::ReadFile(Lib(wxT("fixture.txt"))), c.library);
        EXPECT_EQ(Files(), std::vector<std::string>({"fixture.txt"}));
    }
}

// A FIFO or a link at the archive's name is neither written nor followed,
// and the update does not wait on it.
TEST_F(LibraryDownloadTest, AFifoOrALinkAtTheArchivesNameIsLeftAlone)
{
    const wxString archive = Lib(wxT("Fixture Library.zip"));
    const wxString outside = m_Dir.File(wxT("outside.zip"));
    // Each pass removes what the previous one left at the archive's name before placing a FIFO, or
    // a symlink to outside.zip, there.
    for (const bool fifo : {true, false})
    {
        SCOPED_TRACE(fifo ? "FIFO" : "link");
        wxRemoveFile(archive);
        tbtest::WriteFile(outside, "mine");
        ASSERT_EQ(fifo ? mkfifo(archive.utf8_str(), 0600) : symlink(outside.utf8_str(), archive.utf8_str()), 0);
        LoopbackServer server(Zip({{"fixture.txt", kNewLibrary}}), Pace::AtOnce);
        tbtest::FifoRescue rescue(std::string(archive.utf8_str()));
        Update(server);
        EXPECT_FALSE(rescue.Stop()) << "the update waited on the FIFO";
        EXPECT_EQ(tbtest::ReadFile(Lib(wxT("fixture.txt"))), kOldLibrary);
        EXPECT_EQ(tbtest::ReadFile(outside), "mine");
        struct stat st{};
        // lstat does not follow the link, so it shows the FIFO or symlink is still in place and
        // was not replaced.
        ASSERT_EQ(lstat(archive.utf8_str(), &st), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    }
}

TEST_F(LibraryDownloadTest, NoServerOrNoSettingIsReported)
{
    // An empty server setting fails at once with the invalid-URL message, with no question asked
    // and no server involved.
    tbPreferences::ms_FixtureLibraryServer = wxString();
    m_Library->UpdateFixtureLibrary(nullptr, &m_Dialogs, true, false);
    EXPECT_EQ(Messages(), std::vector<std::string>({"Could not connect to the Library Server, URL is invalid"}));
    EXPECT_EQ(tbtest::ReadFile(Lib(wxT("fixture.txt"))), kOldLibrary);
}
}  // namespace
