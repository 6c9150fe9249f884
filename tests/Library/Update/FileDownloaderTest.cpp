// The file downloader against python3's http.server on loopback (inside the
// test's own network namespace), a server that never answers and a name
// server that never answers; the flat unpack with hostile entry names.
#include "Library/Update/FileDownloader.h"

#include "support/FifoRescue.h"
#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace tbtest;

namespace
{
// Port for the Python http.server that serves the "served" folder; each ScriptedServer uses the
// port its own socket reports instead.
constexpr int kPort = 18035;

// Builds a zip archive in memory from (name, content) pairs and returns its bytes. A name ending
// in '/' becomes a folder entry with no data. The zip stream is closed and destroyed in the inner
// scope before the memory stream's bytes are copied out.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory);
        for (const auto& e : entries)
        {
            const wxString name = wxString::FromUTF8(e.first);
            if (!e.first.empty() && e.first.back() == '/')
            {
                zip.PutNextDirEntry(name);
                continue;
            }
            // wxInvalidOffset as the size leaves it unknown until the data has been written.
            zip.PutNextEntry(new wxZipEntry(name, wxDateTime::Now(), wxInvalidOffset));
            zip.Write(e.second.data(), e.second.size());
        }
        zip.Close();
    }
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Every entry below the folder, relative, sorted ("sub/" for folders).
std::vector<std::string> Tree(const wxString& folder)
{
    wxArrayString names;
    // wxDIR_DIRS and wxDIR_HIDDEN make the listing include folders and hidden entries as well as
    // plain files.
    wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    std::vector<std::string> out;
    for (const wxString& n : names)
        out.push_back(std::string(n.Mid(folder.size() + 1).utf8_str()));
    std::sort(out.begin(), out.end());
    return out;
}

// Runs the call on this thread or on a worker of its own.
template <typename F>
auto On(bool worker, F call) -> decltype(call())
{
    // On a worker, the result is default-constructed and then assigned inside the thread. The join
    // happens before it is read, so the return type must be default-constructible.
    if (!worker)
        return call();
    decltype(call()) value;
    std::thread t([&] { value = call(); });
    t.join();
    return value;
}

// Accepts one connection, reads the request up to its blank line, sends the
// reply and closes.
class ScriptedServer
{
public:
    // The IPv6 socket binds ::1 with port 0, so the kernel picks a free port, which getsockname
    // reads back. A backlog of 1 suffices because only one connection is accepted.
    explicit ScriptedServer(std::string reply, bool ipv6 = false) : m_Reply(std::move(reply)), m_Host(ipv6 ? "[::1]" : "127.0.0.1")
    {
        if (ipv6)
        {
            m_Listen = socket(AF_INET6, SOCK_STREAM, 0);
            sockaddr_in6 addr{};
            addr.sin6_family = AF_INET6;
            addr.sin6_addr = in6addr_loopback;
            bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            listen(m_Listen, 1);
            socklen_t len = sizeof addr;
            getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
            m_Port = ntohs(addr.sin6_port);
        }
        else
            m_Listen = tbtest::ListenOnLoopback(1, m_Port);
        m_Thread = std::thread([this] {
            const int fd = accept(m_Listen, nullptr, nullptr);
            if (fd < 0)
                return;
            char buffer[1024];
            // Reading stops at the blank line that ends an HTTP head, at 8192 bytes, or when the
            // client closes or fails. The scripted reply is sent in every case.
            while (m_Request.find("\r\n\r\n") == std::string::npos && m_Request.size() < 8192)
            {
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                m_Request.append(buffer, (size_t)n);
            }
            // MSG_NOSIGNAL stops a client that has already hung up from raising SIGPIPE in the
            // test process.
            send(fd, m_Reply.data(), m_Reply.size(), MSG_NOSIGNAL);
            close(fd);
        });
    }
    ~ScriptedServer()
    {
        // On Linux, shutting down the listening socket makes a pending accept return, so the join
        // cannot hang when the client never connected.
        shutdown(m_Listen, SHUT_RDWR);
        if (m_Thread.joinable())
            m_Thread.join();
        close(m_Listen);
    }
    int Port() const { return m_Port; }
    // The host and port as a URL writes them.
    std::string Authority() const { return m_Host + ":" + std::to_string(m_Port); }
    std::string Url(const std::string& path) const { return "http://" + Authority() + "/" + path; }
    // What the client sent (read once the reply is out).
    std::string Request()
    {
        // Joining first means the thread has finished writing m_Request before it is read.
        if (m_Thread.joinable())
            m_Thread.join();
        return m_Request;
    }

private:
    std::string m_Reply;
    std::string m_Host;
    std::string m_Request;
    int m_Listen = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

// While it lives, this thread and the threads it starts look names up at a
// name server on 127.0.0.1 that takes every query and never answers. The
// thread gets a mount namespace of its own, private so that nothing reaches
// the system's, where the test's file covers /etc/resolv.conf.
class SilentNameServer
{
public:
    explicit SilentNameServer(const wxString& confPath)
    {
        // If the namespace or the private remount fails, the constructor returns with m_Mounted
        // false, and Ok() reports that.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        bool bound = false;
        // The UDP socket on loopback port 53 is bound but never read, so queries sent to it get no
        // reply. If binding fails, nothing is mounted.
        m_Fd = BindUdp(INADDR_LOOPBACK, 53, &bound);
        WriteFile(confPath, "nameserver 127.0.0.1\n");
        // The file is bind-mounted over /etc/resolv.conf only when the socket is bound, so Ok() is
        // true only when both steps succeeded.
        m_Mounted = bound && mount(confPath.fn_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    }
    ~SilentNameServer()
    {
        // MNT_DETACH unmounts lazily, so the unmount succeeds even while the file is still open.
        if (m_Mounted)
            umount2("/etc/resolv.conf", MNT_DETACH);
        if (m_Fd >= 0)
            close(m_Fd);
    }
    bool Ok() const { return m_Mounted; }

private:
    int m_Fd = -1;
    bool m_Mounted = false;
};

class FileDownloaderTest : public ::testing::Test
{
protected:
    // Every test in the suite runs inside a private network namespace; if entering it fails, the
    // suite's set-up fails.
    static void SetUpTestSuite() { ASSERT_TRUE(EnterPrivateNetwork()); }
    // Creates the named folder under the temp dir when it is missing and returns it with a
    // trailing slash. DownloadFile treats whatever follows the last separator as a file name, so
    // the slash matters.
    wxString Folder(const char* name)
    {
        const wxString path = m_Dir.File(wxString::FromUTF8(name));
        if (!wxDirExists(path))
            wxMkdir(path);
        return path + wxT("/");
    }
    TempDir m_Dir;
};

TEST_F(FileDownloaderTest, DownloadsIntoTheFolderUnderTheUrlsLastName)
{
    const wxString served = Folder("served");
    WriteFile(served + wxT("Fw Archive.zip"), std::string("PK\x03\x04 archive bytes"));
    WriteFile(served + wxT("plain.bin"), std::string(10000, 'x'));
    PythonHttpServer server(std::string(served.utf8_str()), kPort);
    ASSERT_TRUE(server.IsRunning());
    const wxString into = Folder("into");

    // The GUI thread and a worker (the firmware check's) fetch alike.
    for (bool worker : {false, true})
    {
        SCOPED_TRACE(worker ? "worker" : "GUI thread");
        // The result starts at a value the call should overwrite, so a result left unset is
        // caught.
        tbDownloadResult result = tbDownloadResult::BadUrl;
        // The destination's folder part counts: the name after the last separator goes.
        const wxString path =
            On(worker, [&] { return DownloadFile(into + wxT("ignored"), wxString::FromUTF8(server.Url("Fw%20Archive.zip")), {}, &result); });
        EXPECT_EQ(result, tbDownloadResult::Ok);
        EXPECT_EQ(path, into + wxT("Fw Archive.zip"));
        EXPECT_EQ(ReadFile(path), std::string("PK\x03\x04 archive bytes"));
        // This call passes no options and no result pointer, so the defaults are used.
        EXPECT_EQ(ReadFile(On(worker, [&] { return DownloadFile(into, wxString::FromUTF8(server.Url("plain.bin"))); })),
                  std::string(10000, 'x'));

        // A 404 for missing.zip maps to NoConnection, and plain.bin's 10000 bytes against a 4096
        // cap give TooLarge. An empty URL, a non-URL, and a last segment that is empty or ".."
        // give BadUrl. Port 1 on loopback has no listener, so connecting fails with NoConnection.
        struct Case
        {
            std::string url;
            tbDownloadResult result;
            unsigned long long cap;
        } cases[] = {
            {server.Url("missing.zip"), tbDownloadResult::NoConnection, 1u << 20},
            {server.Url("plain.bin"), tbDownloadResult::TooLarge, 4096},
            {"", tbDownloadResult::BadUrl, 1u << 20},
            {"no url at all", tbDownloadResult::BadUrl, 1u << 20},
            {server.Url(""), tbDownloadResult::BadUrl, 1u << 20},
            {server.Url(".."), tbDownloadResult::BadUrl, 1u << 20},
            {"http://127.0.0.1:1/x.zip", tbDownloadResult::NoConnection, 1u << 20},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.url);
            // Every case reuses the same "empty" folder, so the emptiness check also shows that
            // earlier cases left nothing behind.
            const wxString empty = Folder("empty");
            tbDownloadOptions options;
            options.sizeCap = c.cap;
            EXPECT_EQ(On(worker, [&] { return DownloadFile(empty, wxString::FromUTF8(c.url), options, &result); }), wxString());
            EXPECT_EQ(result, c.result);
            // No partial file stays behind.
            EXPECT_TRUE(Tree(m_Dir.File(wxT("empty"))).empty());
        }
    }
}

TEST_F(FileDownloaderTest, WorkerRequestAndRepliesByteForByte)
{
    const wxString into = Folder("into");
    const std::string body(3000, 'b');
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // In the first reply, "BB8" is hex for 3000, the size of body, so the chunks give "hello", "
    // world" and body. The ";name=x" extension and the trailer are discarded. A chunked coding
    // overrides a Content-Length of 3 even with odd case and spacing. "10" announces 16 bytes but
    // only 5 follow, which gives Broken, as do a non-hex size, a missing CRLF after data, and a
    // size too large for 64 bits.
    struct Case
    {
        const char* name;
        std::string reply;
        tbDownloadResult result;
        std::string file;  // the content, when fetched
        unsigned long long cap;
        // Only Refused cases fill the answer. A redirect gives its status line plus the Location
        // value, with the control byte removed from "/b\x01.zip", and the redirect is not
        // followed. A four-digit status "2000", a head with no blank line, 70000 header bytes, a
        // non-HTTP greeting or an empty reply all give NoConnection.
        std::string answer = "";  // what the server answered, for Refused
    } cases[] = {
        // Chunks are taken apart; sizes, extensions, line ends and the
        // trailer never reach the file.
        {"chunked", chunked + "5\r\nhello\r\n6;name=x\r\n world\r\nBB8\r\n" + body + "\r\n0\r\nX-Trailer: 1\r\n\r\n",
         tbDownloadResult::Ok, "hello world" + body, 1u << 20},
        {"chunked with a length beside", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\ntransfer-encoding:  Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         tbDownloadResult::Ok, "hello", 1u << 20},
        {"chunked, closed after the last chunk", chunked + "2\r\nhi\r\n0\r\n", tbDownloadResult::Ok, "hi", 1u << 20},
        {"chunked, cut in a chunk", chunked + "10\r\nhello", tbDownloadResult::Broken, "", 1u << 20},
        {"chunked, no last chunk", chunked + "5\r\nhello\r\n", tbDownloadResult::Broken, "", 1u << 20},
        {"chunked, size not hex", chunked + "zz\r\nhello\r\n0\r\n\r\n", tbDownloadResult::Broken, "", 1u << 20},
        {"chunked, no line end after data", chunked + "2\r\nhiXY3\r\nabc\r\n0\r\n\r\n", tbDownloadResult::Broken, "", 1u << 20},
        {"chunked, size past any file", chunked + "FFFFFFFFFFFFFFFFFF\r\nhello", tbDownloadResult::Broken, "", 1u << 20},
        {"chunked over the cap", chunked + "BB8\r\n" + body + "\r\n0\r\n\r\n", tbDownloadResult::TooLarge, "", 2000},
        {"another transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         tbDownloadResult::Refused, "", 1u << 20, "200 OK, in a transfer coding that cannot be read (gzip, chunked)"},
        // A redirect is reported with where it points; it is not followed.
        {"moved", "HTTP/1.0 301 Moved Permanently\r\nLocation: http://elsewhere.test/a.zip\r\n\r\n", tbDownloadResult::Refused, "",
         1u << 20, "301 Moved Permanently (Location: http://elsewhere.test/a.zip)"},
        {"found", "HTTP/1.1 302 Found\r\nlocation:/b\x01.zip\r\n\r\n", tbDownloadResult::Refused, "", 1u << 20,
         "302 Found (Location: /b.zip)"},
        {"length", "HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, tbDownloadResult::Ok, body, 1u << 20},
        {"no length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n" + body, tbDownloadResult::Ok, body, 1u << 20},
        // Bytes past the length are not part of the file.
        {"more than the length", "HTTP/1.0 200 OK\r\ncontent-length: 5\r\n\r\n" + body, tbDownloadResult::Ok, "bbbbb", 1u << 20},
        {"cut short", "HTTP/1.0 200 OK\r\nContent-Length: 3001\r\n\r\n" + body, tbDownloadResult::Broken, "", 1u << 20},
        {"length over the cap", "HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, tbDownloadResult::TooLarge, "", 2000},
        {"body over the cap", "HTTP/1.0 200 OK\r\n\r\n" + body, tbDownloadResult::TooLarge, "", 2000},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\n", tbDownloadResult::NoConnection, "", 1u << 20},
        {"2000", "HTTP/1.0 2000 OK\r\n\r\n" + body, tbDownloadResult::NoConnection, "", 1u << 20},
        {"no head end", "HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n", tbDownloadResult::NoConnection, "", 1u << 20},
        {"not HTTP", "SSH-2.0-x\r\n\r\n", tbDownloadResult::NoConnection, "", 1u << 20},
        {"endless head", "HTTP/1.0 200 OK\r\n" + std::string(70000, 'h'), tbDownloadResult::NoConnection, "", 1u << 20},
        {"nothing", "", tbDownloadResult::NoConnection, "", 1u << 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh server for each case, because each one accepts a single connection.
        ScriptedServer server(c.reply);
        tbDownloadOptions options;
        options.sizeCap = c.cap;
        tbDownloadResult result = tbDownloadResult::BadUrl;
        wxString answer;
        const wxString path =
            On(true, [&] { return DownloadFile(into, wxString::FromUTF8(server.Url("dir/Fw%20Archive.zip?v=2")), options, &result, &answer); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(answer, wxString::FromUTF8(c.answer));
        // The request must be exactly an HTTP/1.0 GET of the path and query, with a Host header
        // naming the port and Connection: close, and no other headers.
        EXPECT_EQ(server.Request(), "GET /dir/Fw%20Archive.zip?v=2 HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                                        "\r\nConnection: close\r\n\r\n");
        if (c.result == tbDownloadResult::Ok)
            EXPECT_EQ(ReadFile(path), c.file);
        else
            EXPECT_TRUE(Tree(m_Dir.File(wxT("into"))).empty());
        // Removing the fetched file keeps "into" empty for the next case's check.
        wxRemoveFile(path);
    }
}

// A server given by its IPv6 address is reached, with the port and the path.
TEST_F(FileDownloaderTest, AServerGivenByItsIpv6AddressIsReached)
{
    const wxString into = Folder("into");
    ScriptedServer server("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", true);
    tbDownloadResult result = tbDownloadResult::BadUrl;
    const wxString path = DownloadFile(into, wxString::FromUTF8(server.Url("dir/Fw%20Archive.zip")), {}, &result);
    ASSERT_EQ(result, tbDownloadResult::Ok);  // else no request came
    EXPECT_EQ(path, into + wxT("Fw Archive.zip"));
    EXPECT_EQ(ReadFile(path), "hello");
    // The Host header keeps the brackets around the IPv6 address.
    EXPECT_EQ(server.Request(), "GET /dir/Fw%20Archive.zip HTTP/1.0\r\nHost: [::1]:" + std::to_string(server.Port()) +
                                    "\r\nConnection: close\r\n\r\n");

    ScriptedServer again("HTTP/1.0 200 OK\r\n\r\nagain", true);
    // DownloadToFile writes to the exact path given and returns only the result.
    EXPECT_EQ(DownloadToFile(wxString::FromUTF8(again.Url("x.zip")), into + wxT("x.zip")), tbDownloadResult::Ok);
    EXPECT_EQ(ReadFile(into + wxT("x.zip")), "again");
}

TEST(HttpUrl, PartsOfNamesAddressesPortsAndPaths)
{
    // For valid URLs, the port stays text and defaults to "80", including an empty port as in
    // "h:/x". The Host header omits only the default port. User info and the "#top" fragment are
    // dropped, and the target always starts with "/", so "?q" becomes "/?q". IPv6 hosts lose their
    // brackets, but the Host header keeps them.
    struct Case
    {
        const char* url;
        bool ok;
        const char* host;
        const char* port;
        const char* hostHeader;
        const char* target;
    } cases[] = {
        {"http://192.0.2.7/a.zip", true, "192.0.2.7", "80", "192.0.2.7", "/a.zip"},
        {"http://192.0.2.7:8080/d/a.zip?v=1#top", true, "192.0.2.7", "8080", "192.0.2.7:8080", "/d/a.zip?v=1"},
        {"http://library.example.test", true, "library.example.test", "80", "library.example.test", "/"},
        {"http://library.example.test:81", true, "library.example.test", "81", "library.example.test:81", "/"},
        {"HTTP://Lib-1.test/downloads/Fixture%20Library.zip", true, "Lib-1.test", "80", "Lib-1.test", "/downloads/Fixture%20Library.zip"},
        {"http://h?q", true, "h", "80", "h", "/?q"},
        {"http://h:/x", true, "h", "80", "h", "/x"},
        {"http://user:pw@h:8/x", true, "h", "8", "h:8", "/x"},
        {"http://[::1]:8080/downloads/a.zip", true, "::1", "8080", "[::1]:8080", "/downloads/a.zip"},
        {"http://[::1]", true, "::1", "80", "[::1]", "/"},
        {"http://[2001:db8::7]/a", true, "2001:db8::7", "80", "[2001:db8::7]", "/a"},
        {"http://[::ffff:192.0.2.1]:9/", true, "::ffff:192.0.2.1", "9", "[::ffff:192.0.2.1]:9", "/"},
        // Malformed.
        {"", false, "", "", "", ""},
        {"no url at all", false, "", "", "", ""},
        {"ftp://h/a.zip", false, "", "", "", ""},
        {"http:///a.zip", false, "", "", "", ""},
        {"http://:80/a.zip", false, "", "", "", ""},
        {"http://[::1/a.zip", false, "", "", "", ""},
        {"http://[::1]x/a.zip", false, "", "", "", ""},
        {"http://[zz::1]/a.zip", false, "", "", "", ""},
        {"http://[]/a.zip", false, "", "", "", ""},
        {"http://::1/a.zip", false, "", "", "", ""},
        {"http://h:0/", false, "", "", "", ""},
        {"http://h:65536/", false, "", "", "", ""},
        {"http://h:8x/", false, "", "", "", ""},
        {"http://h%2e/", false, "", "", "", ""},
        {"http://h/a b.zip", false, "", "", "", ""},
        {"http://h/a.zip\r\nX: y", false, "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        tbHttpUrl parts;
        // Rejected URLs include: schemes other than http, an empty host, unclosed or empty
        // brackets or trailing text after "]", a non-hex or unbracketed IPv6 address, ports 0,
        // 65536 or "8x", a percent sign in the host, and spaces or CR/LF in the path.
        EXPECT_EQ(ParseHttpUrl(wxString::FromUTF8(c.url), parts), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.hostHeader, c.hostHeader);
        EXPECT_EQ(parts.target, c.target);
    }
    // The file name drops the query and decodes "%20" to a space.
    EXPECT_EQ(DownloadFileName(wxT("http://[::1]:8080/dir/Fw%20Archive.zip?v=2")), wxT("Fw Archive.zip"));
}

// A FIFO, a device or a link where the download or the archive goes is
// neither written nor read, and nothing waits for it.
TEST_F(FileDownloaderTest, OnlyARegularFileIsWrittenOrUnpacked)
{
    // wxLogNull suppresses wx log output for the whole test, including errors from the refused
    // files.
    wxLogNull quiet;
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\n" + Zip({{"a.dfu", "1"}}));
    const wxString into = Folder("into");
    const wxString fifo = into + wxT("a.zip");
    ASSERT_EQ(mkfifo(fifo.utf8_str(), 0600), 0);
    {
        // With a reader at the other end, so that a plain open would not wait.
        const int reader = open(fifo.utf8_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        // The FIFO already has a reader, so opening it for writing would not block; NoFile here
        // shows the destination was refused because of its type.
        EXPECT_EQ(DownloadToFile(wxString::FromUTF8(server.Url("a.zip")), fifo), tbDownloadResult::NoFile);
        char byte;
        // With no writer, the non-blocking read returns 0 or -1. Any positive count would mean
        // downloaded bytes reached the FIFO.
        EXPECT_LE(read(reader, &byte, 1), 0) << "the download went into the FIFO";
        close(reader);
    }
    // Port 1 has no listener, so getting NoFile rather than NoConnection shows that the device
    // destination is rejected first.
    EXPECT_EQ(DownloadToFile(wxT("http://127.0.0.1:1/a.zip"), wxT("/dev/null")), tbDownloadResult::NoFile);
    const wxString outside = m_Dir.File(wxT("outside.zip"));
    WriteFile(outside, "mine");
    ASSERT_EQ(symlink(outside.utf8_str(), (into + wxT("link.zip")).utf8_str()), 0);
    // A symbolic link is refused too, and the file it points to keeps "mine".
    EXPECT_EQ(DownloadToFile(wxT("http://127.0.0.1:1/a.zip"), into + wxT("link.zip")), tbDownloadResult::NoFile);
    EXPECT_EQ(ReadFile(outside), "mine");

    // Unpacking a FIFO returns at once; no writer ever comes.
    FifoRescue rescue(std::string(fifo.utf8_str()));
    EXPECT_FALSE(UnzipFile(Folder("out"), fifo, wxString()));
    // Stop() is expected to return false when UnzipFile came back without waiting on the FIFO.
    EXPECT_FALSE(rescue.Stop()) << "the unpack waited on the FIFO";
    EXPECT_FALSE(UnzipFile(Folder("out"), into + wxT("link.zip"), wxString()));
    EXPECT_TRUE(Tree(m_Dir.File(wxT("out"))).empty());
}

TEST_F(FileDownloaderTest, StallingServerRunsIntoTheTimeoutOrIsCancelled)
{
    StallingServer server;
    const wxString into = Folder("into");
    tbDownloadOptions options;
    // A one-second budget, so the stalled request fails quickly.
    options.timeoutSeconds = 1;
    tbDownloadResult result = tbDownloadResult::Ok;
    EXPECT_EQ(DownloadFile(into, wxString::FromUTF8(server.Url("a.zip")), options, &result), wxString());
    // Either failure is accepted; the check is that the call returns an empty path with a failure
    // result.
    EXPECT_TRUE(result == tbDownloadResult::NoConnection || result == tbDownloadResult::Broken);

    // Cancelled before the start: nothing is fetched.
    std::atomic<bool> cancel{true};
    // The flag is already set, so the download is expected to return Cancelled without leaving any
    // file in "into".
    options.cancel = &cancel;
    EXPECT_EQ(DownloadFile(into, wxString::FromUTF8(server.Url("a.zip")), options, &result), wxString());
    EXPECT_EQ(result, tbDownloadResult::Cancelled);
    EXPECT_TRUE(Tree(m_Dir.File(wxT("into"))).empty());
}

// The name lookup counts against the deadline too: a name server that never
// answers holds the resolver for many seconds.
TEST_F(FileDownloaderTest, SilentNameServerRunsIntoTheTimeout)
{
    SilentNameServer names(m_Dir.File(wxT("resolv.conf")));
    // Without its own mount namespace the resolver cannot be redirected, so the test is skipped
    // rather than failed.
    if (!names.Ok())
        TEMBRA_SKIP_ENV() << "needs a mount namespace of its own";
    const wxString into = Folder("into");
    tbDownloadOptions options;
    options.timeoutSeconds = 1;
    for (bool worker : {false, true})
    {
        SCOPED_TRACE(worker ? "worker" : "GUI thread");
        tbDownloadResult result = tbDownloadResult::Ok;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(On(worker, [&] { return DownloadFile(into, wxT("http://fixture-library.test/a.zip"), options, &result); }),
                  wxString());
        // The budget and a generous margin for a loaded machine.
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // With timeoutSeconds 1, the limit is (1 + 2) * 1000 = 3000 ms for the whole call, name
        // lookup included.
        EXPECT_LT(took.count(), (options.timeoutSeconds + 2) * 1000);
        EXPECT_EQ(result, tbDownloadResult::NoConnection);
        EXPECT_TRUE(Tree(m_Dir.File(wxT("into"))).empty());
    }
}

TEST_F(FileDownloaderTest, UnzipIsFlatAndHostileEntriesStayInTheFolder)
{
    wxLogNull quiet;
    const wxString archive = m_Dir.File(wxT("a.zip"));
    // Unpacking is flat: each entry keeps only its last name, so "../x.dfu" becomes x.dfu,
    // "a/../../z.dfu" becomes z.dfu and "sub/deep/falcon_2_1.dfu" becomes falcon_2_1.dfu. The
    // folder entry "sub/" creates nothing.
    WriteFile(archive, Zip({{"../x.dfu", "1"},
                            {"/abs/y.dfu", "2"},
                            {"a/../../z.dfu", "3"},
                            {"sub/", ""},
                            {"sub/deep/falcon_2_1.dfu", "4"},
                            {"readme.txt", "5"}}));
    const wxString into = Folder("into");
    ASSERT_TRUE(UnzipFile(into, archive, wxString()));
    EXPECT_EQ(Tree(m_Dir.File(wxT("into"))),
              std::vector<std::string>({"falcon_2_1.dfu", "readme.txt", "x.dfu", "y.dfu", "z.dfu"}));
    EXPECT_EQ(ReadFile(into + wxT("z.dfu")), "3");
    // Nothing lands beside the target folder.
    EXPECT_FALSE(wxFileExists(m_Dir.File(wxT("x.dfu"))));

    // Refusals: an entry named "..", a truncated archive, no archive, the cap,
    // and the warning answered with Cancel.
    const std::string good = Zip({{"one.dfu", std::string(3000, 'a')}, {"two.dfu", "b"}});
    // "over the cap" sets 1000 bytes against one.dfu's 3000. "truncated" drops the archive's last
    // 40 bytes. "warning cancelled" gives a warning text, and the queued Cancel answers it.
    struct Case
    {
        const char* what;
        std::string bytes;
        unsigned long long cap;
        int answer;
        const char* warning;
    } cases[] = {
        {"dot-dot", Zip({{"..", "evil"}}), 1u << 20, wxOK, ""},
        {"truncated", good.substr(0, good.size() - 40), 1u << 20, wxOK, ""},
        {"not a zip", "<html></html>", 1u << 20, wxOK, ""},
        {"over the cap", good, 1000, wxOK, ""},
        {"warning cancelled", good, 1u << 20, wxCANCEL, "Overwrite?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ModalRecorder modal;
        modal.QueueAnswer(c.answer);
        const wxString bad = m_Dir.File(wxT("bad.zip"));
        WriteFile(bad, c.bytes);
        const wxString target = Folder(c.what);
        EXPECT_FALSE(UnzipFile(target, bad, wxString::FromUTF8(c.warning), c.cap));
        // A dialog is shown only when a warning text is given, and then exactly once.
        EXPECT_EQ(modal.Count(), c.warning[0] ? 1u : 0u);
        // BeforeLast strips the slash that Folder added, so Tree gets a path it can cut. A name
        // containing '/' would mean a nested path was created.
        for (const std::string& name : Tree(target.BeforeLast(wxT('/'))))
            EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }
    // An archive that does not exist is refused.
    EXPECT_FALSE(UnzipFile(Folder("none"), m_Dir.File(wxT("missing.zip")), wxString()));

    struct Name
    {
        const char* entry;
        const char* file;
    } names[] = {{"a/b/c.dfu", "c.dfu"}, {"/x.dfu", "x.dfu"}, {"a\\b.dfu", "b.dfu"}, {"..", ""}, {"a/.", ""}, {"dir/", ""}};
    // ZipEntryFileName keeps the part after the last '/' or '\', and gives an empty name for "..",
    // a trailing "." and folder entries.
    for (const Name& n : names)
        EXPECT_EQ(ZipEntryFileName(wxString::FromUTF8(n.entry)), wxString::FromUTF8(n.file)) << n.entry;
    // Below the folder, or nothing: "|" joins the parts here.
    const struct
    {
        const char* entry;
        const char* path;
    } paths[] = {{"a/b/c.txt", "a|b|c.txt"}, {"a\\b.txt", "a|b.txt"}, {"./a//b/./c", "a|b|c"}, {"dir/", "dir"},
                 {"/etc/x", ""},             {"\\x", ""},           {"C:x", "C:x"},          {"C:\\x", ""},
                 {"../x", ""},               {"a/../b", ""},          {"a/..", ""},          {"..\\x", ""},
                 {"", ""},                   {".", ""},               {"..x/y..", "..x|y.."}, {"a:b/c", "a:b|c"}};
    // ZipEntryRelativePath splits on both separators and drops "." and empty parts. It gives an
    // empty result for absolute paths, for "C:\x", for any ".." part, and for empty input. "C:x",
    // "a:b" and names like "..x" and "y.." pass as ordinary parts; wxJoin with escape 0 joins
    // without escaping.
    for (const auto& p : paths)
        EXPECT_EQ(wxJoin(ZipEntryRelativePath(wxString::FromUTF8(p.entry)), '|', 0), wxString::FromUTF8(p.path)) << p.entry;
    struct Url
    {
        const char* url;
        const char* name;
    } urls[] = {{"http://h/a/Fw%20Archive.zip", "Fw Archive.zip"}, {"http://h/a.zip?x=1", "a.zip"}, {"http://h/", ""},
                {"http://h/..", ""}, {"http://h/a%2F..%2Fb", "a%2F..%2Fb"}};
    // "%2F" is not decoded, so the encoded slashes stay inside the name, while a plain ".."
    // segment yields no name.
    for (const Url& u : urls)
        EXPECT_EQ(DownloadFileName(wxString::FromUTF8(u.url)), wxString::FromUTF8(u.name)) << u.url;
}
}  // namespace
