// The file downloader against python3's http.server on loopback (inside the
// test's own network namespace), a server that never answers and a name
// server that never answers; the flat unpack with hostile entry names.
#include "Library/Update/FileDownloader.h"

#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace tbtest;

namespace
{
constexpr int kPort = 18035;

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
    explicit ScriptedServer(std::string reply) : m_Reply(std::move(reply))
    {
        m_Listen = tbtest::ListenOnLoopback(1, m_Port);
        m_Thread = std::thread([this] {
            const int fd = accept(m_Listen, nullptr, nullptr);
            if (fd < 0)
                return;
            char buffer[1024];
            while (m_Request.find("\r\n\r\n") == std::string::npos && m_Request.size() < 8192)
            {
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                m_Request.append(buffer, (size_t)n);
            }
            send(fd, m_Reply.data(), m_Reply.size(), MSG_NOSIGNAL);
            close(fd);
        });
    }
    ~ScriptedServer()
    {
        shutdown(m_Listen, SHUT_RDWR);
        if (m_Thread.joinable())
            m_Thread.join();
        close(m_Listen);
    }
    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + path; }
    // What the client sent (read once the reply is out).
    std::string Request()
    {
        if (m_Thread.joinable())
            m_Thread.join();
        return m_Request;
    }

private:
    std::string m_Reply;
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
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        bool bound = false;
        m_Fd = BindUdp(INADDR_LOOPBACK, 53, &bound);
        WriteFile(confPath, "nameserver 127.0.0.1\n");
        m_Mounted = bound && mount(confPath.fn_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    }
    ~SilentNameServer()
    {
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
    static void SetUpTestSuite() { ASSERT_TRUE(EnterPrivateNetwork()); }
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
        tbDownloadResult result = tbDownloadResult::BadUrl;
        // The destination's folder part counts: the name after the last separator goes.
        const wxString path =
            On(worker, [&] { return DownloadFile(into + wxT("ignored"), wxString::FromUTF8(server.Url("Fw%20Archive.zip")), {}, &result); });
        EXPECT_EQ(result, tbDownloadResult::Ok);
        EXPECT_EQ(path, into + wxT("Fw Archive.zip"));
        EXPECT_EQ(ReadFile(path), std::string("PK\x03\x04 archive bytes"));
        EXPECT_EQ(ReadFile(On(worker, [&] { return DownloadFile(into, wxString::FromUTF8(server.Url("plain.bin"))); })),
                  std::string(10000, 'x'));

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
    struct Case
    {
        const char* name;
        std::string reply;
        tbDownloadResult result;
        std::string file;  // the content, when fetched
        unsigned long long cap;
    } cases[] = {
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
        ScriptedServer server(c.reply);
        tbDownloadOptions options;
        options.sizeCap = c.cap;
        tbDownloadResult result = tbDownloadResult::BadUrl;
        const wxString path = On(true, [&] { return DownloadFile(into, wxString::FromUTF8(server.Url("dir/Fw%20Archive.zip?v=2")), options, &result); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(server.Request(), "GET /dir/Fw%20Archive.zip?v=2 HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                                        "\r\nConnection: close\r\n\r\n");
        if (c.result == tbDownloadResult::Ok)
            EXPECT_EQ(ReadFile(path), c.file);
        else
            EXPECT_TRUE(Tree(m_Dir.File(wxT("into"))).empty());
        wxRemoveFile(path);
    }
}

TEST_F(FileDownloaderTest, StallingServerRunsIntoTheTimeoutOrIsCancelled)
{
    StallingServer server;
    const wxString into = Folder("into");
    tbDownloadOptions options;
    options.timeoutSeconds = 1;
    tbDownloadResult result = tbDownloadResult::Ok;
    EXPECT_EQ(DownloadFile(into, wxString::FromUTF8(server.Url("a.zip")), options, &result), wxString());
    EXPECT_TRUE(result == tbDownloadResult::NoConnection || result == tbDownloadResult::Broken);

    // Cancelled before the start: nothing is fetched.
    std::atomic<bool> cancel{true};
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
        EXPECT_LT(took.count(), (options.timeoutSeconds + 2) * 1000);
        EXPECT_EQ(result, tbDownloadResult::NoConnection);
        EXPECT_TRUE(Tree(m_Dir.File(wxT("into"))).empty());
    }
}

TEST_F(FileDownloaderTest, UnzipIsFlatAndHostileEntriesStayInTheFolder)
{
    wxLogNull quiet;
    const wxString archive = m_Dir.File(wxT("a.zip"));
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
    EXPECT_FALSE(wxFileExists(m_Dir.File(wxT("x.dfu"))));

    // Refusals: an entry named "..", a truncated archive, no archive, the cap,
    // and the warning answered with Cancel.
    const std::string good = Zip({{"one.dfu", std::string(3000, 'a')}, {"two.dfu", "b"}});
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
        EXPECT_EQ(modal.Count(), c.warning[0] ? 1u : 0u);
        for (const std::string& name : Tree(target.BeforeLast(wxT('/'))))
            EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }
    EXPECT_FALSE(UnzipFile(Folder("none"), m_Dir.File(wxT("missing.zip")), wxString()));

    struct Name
    {
        const char* entry;
        const char* file;
    } names[] = {{"a/b/c.dfu", "c.dfu"}, {"/x.dfu", "x.dfu"}, {"a\\b.dfu", "b.dfu"}, {"..", ""}, {"a/.", ""}, {"dir/", ""}};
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
    for (const auto& p : paths)
        EXPECT_EQ(wxJoin(ZipEntryRelativePath(wxString::FromUTF8(p.entry)), '|', 0), wxString::FromUTF8(p.path)) << p.entry;
    struct Url
    {
        const char* url;
        const char* name;
    } urls[] = {{"http://h/a/Fw%20Archive.zip", "Fw Archive.zip"}, {"http://h/a.zip?x=1", "a.zip"}, {"http://h/", ""},
                {"http://h/..", ""}, {"http://h/a%2F..%2Fb", "a%2F..%2Fb"}};
    for (const Url& u : urls)
        EXPECT_EQ(DownloadFileName(wxString::FromUTF8(u.url)), wxString::FromUTF8(u.name)) << u.url;
}
}  // namespace
