// The HTTP server on real loopback sockets: files and their types, the
// Not Found page, paths that would leave the folder, methods, sizes, the
// hand-over to the owner on the GUI thread and its time-out, and the limits
// on connections a host can hold.
#include "support/HttpClient.h"
#include "Library/WebServer/WebServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <future>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using tbtest::Exchange;
using tbtest::ExchangePumping;
using tbtest::Get;
using tbtest::HttpReply;

namespace
{
// Answers the server's requests with a function of the test's.
class Owner : public wxEvtHandler
{
public:
    Owner()
    {
        Bind(pqEVT_WEBSERVER_REQUEST, [this](wxCommandEvent& e) {
            ++m_Requests;
            if (m_OnRequest)
                m_OnRequest(*wxDynamicCast(e.GetEventObject(), pqWebServerConnection));
        });
        Bind(pqEVT_WEBSERVER_CLOSED, [this](wxCommandEvent&) { ++m_Closed; });
    }
    std::function<void(pqWebServerConnection&)> m_OnRequest;
    int m_Requests = 0;
    int m_Closed = 0;
};

class WebServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = m_Dir.File(wxT("Web"));
        wxFileName::Mkdir(m_Root, 0700);
        wxFileName::Mkdir(m_Root + wxT("/sub"), 0700);
        tbtest::WriteFile(m_Root + wxT("/index.htm"), "<html>index</html>");
        tbtest::WriteFile(m_Root + wxT("/sub/page.htm"), "inner");
        tbtest::WriteFile(m_Dir.File(wxT("secret.txt")), "secret");
        m_Server = std::make_unique<pqWebServer>(&m_Owner, 6000, m_Root, 0);
    }
    void Start(const pqWebServer::Limits& limits = pqWebServer::Limits())
    {
        m_Server->SetLimits(limits);
        ASSERT_TRUE(m_Server->SetPort(0));
        m_Port = m_Server->GetListeningPort();
        ASSERT_GT(m_Port, 0);
    }
    void WaitForConnections(unsigned count)
    {
        for (int i = 0; i < 500 && m_Server->GetConnectionCount() != count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    tbtest::TempDir m_Dir;
    wxString m_Root;
    Owner m_Owner;
    std::unique_ptr<pqWebServer> m_Server;
    int m_Port = 0;
};

void ExpectNotFound(const std::string& raw, const std::string& what)
{
    const HttpReply reply(raw);
    EXPECT_EQ(reply.status, 404) << what << "\n" << raw;
    EXPECT_EQ(reply.Header("Content-Type"), "text/html") << what;
    EXPECT_EQ(reply.Header("Content-Length"), "79") << what;
    EXPECT_EQ(reply.body, pqWebServer::ms_NotFoundBody) << what;
    EXPECT_EQ(std::strlen(pqWebServer::ms_NotFoundBody), 79u);
}
}  // namespace

TEST_F(WebServer, FilesGoOutWithTheTypeOfTheirExtension)
{
    const struct
    {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.htm", "text/html"},   {"a.txt", "text/plain"}, {"a.css", "text/css"},   {"a.js", "text/javascript"},
        {"a.gif", "image/gif"},   {"a.jpg", "image/jpeg"}, {"a.png", "image/png"},  {"a.ico", "image/ico"},
        {"page.html", "text/plain"}, {"PIC.JPG", "text/plain"}, {"noext", "text/plain"}, {".htm", "text/plain"},
    };
    Start();
    for (const auto& c : cases)
    {
        const std::string body = std::string("bytes of ") + c.name + std::string(3000, 'x');
        tbtest::WriteFile(m_Root + wxT("/") + wxString::FromUTF8(c.name), body);
        const HttpReply reply(Exchange(m_Port, Get(std::string("/") + c.name)));
        EXPECT_EQ(reply.status, 200) << c.name;
        EXPECT_EQ(reply.Header("Content-Type"), c.type) << c.name;
        EXPECT_EQ(reply.Header("Content-Length"), std::to_string(body.size())) << c.name;
        EXPECT_EQ(reply.Header("Connection"), "close") << c.name;
        EXPECT_TRUE(reply.Has("Date")) << c.name;
        EXPECT_FALSE(reply.Has("Pragma")) << c.name;
        EXPECT_EQ(reply.body, body) << c.name;
    }
    // "/" is the index page; a folder's own file is found through it.
    HttpReply index(Exchange(m_Port, Get("/")));
    EXPECT_EQ(index.body, "<html>index</html>");
    EXPECT_EQ(index.Header("Content-Type"), "text/html");
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/sub/page.htm"))).body, "inner");
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/sub/page%2ehtm?x=1"))).body, "inner");  // decoded once, query dropped
    EXPECT_EQ(m_Owner.m_Requests, 0);  // files never reach the owner
}

TEST_F(WebServer, NothingOutsideTheFolderIsSent)
{
    ASSERT_EQ(symlink(m_Dir.File(wxT("secret.txt")).utf8_str().data(), (m_Root + wxT("/out.htm")).utf8_str().data()), 0);
    ASSERT_EQ(symlink((m_Root + wxT("/index.htm")).utf8_str().data(), (m_Root + wxT("/in.htm")).utf8_str().data()), 0);
    ASSERT_EQ(symlink(m_Dir.Path().utf8_str().data(), (m_Root + wxT("/up")).utf8_str().data()), 0);
    ASSERT_EQ(mkfifo((m_Root + wxT("/pipe.htm")).utf8_str().data(), 0600), 0);
    Start();
    const char* refused[] = {
        "/../secret.txt",          // a ".." component
        "/%2e%2e/secret.txt",      // escaped dots
        "/..%2fsecret.txt",        // an escaped slash
        "/sub/%2E%2E/../secret.txt",
        "/sub/..",                 // ".." at the end
        "/%5c..%5csecret.txt",     // backslashes
        "/sub\\..\\..\\secret.txt",
        "/index.htm%00.png",       // a NUL
        "/out.htm",                // a link out of the folder
        "/up/secret.txt",          // a folder link out of it
        "/sub",                    // a folder
        "/sub/",
        "/pipe.htm",               // a FIFO: refused, and the thread is not held up
        "/missing.htm",
        "*",                       // not a path
        "secret.txt",
    };
    for (const char* target : refused)
        ExpectNotFound(Exchange(m_Port, Get(target)), target);
    // Links inside the folder are followed; a "." component is harmless.
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/in.htm"))).body, "<html>index</html>");
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/./sub/./page.htm"))).body, "inner");
}

TEST_F(WebServer, OnlyGetIsServedAndEveryOtherMethodIsClosed)
{
    Start();
    for (const char* method : {"POST", "HEAD", "PUT", "DELETE", "get"})
    {
        const std::string raw = Exchange(m_Port, std::string(method) + " /index.htm HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
        const HttpReply reply(raw);
        EXPECT_EQ(reply.status, 405) << method << "\n" << raw;
        EXPECT_EQ(reply.Header("Allow"), "GET") << method;
        EXPECT_EQ(reply.Header("Connection"), "close") << method;
        EXPECT_EQ(reply.body.find("index"), std::string::npos) << method;
    }
    EXPECT_EQ(m_Owner.m_Requests, 0);
}

TEST_F(WebServer, OversizedRequestLinesAndHeadersAreRefused)
{
    Start();
    const std::string longPath = "/" + std::string(9000, 'a') + ".htm";
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get(longPath))).status, 414);
    const std::string bigHeader = "GET /index.htm HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'b') + "\r\n\r\n";
    EXPECT_EQ(HttpReply(Exchange(m_Port, bigHeader)).status, 431);
    std::string manyHeaders = "GET /index.htm HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 300; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": 0123456789012345678901234567890123456789\r\n";
    const HttpReply many(Exchange(m_Port, manyHeaders + "\r\n"));
    EXPECT_GE(many.status, 400);
    EXPECT_LT(many.status, 500);
    // Just under the limits is served.
    const std::string fits = "GET /index.htm HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(7000, 'b') + "\r\n\r\n";
    EXPECT_EQ(HttpReply(Exchange(m_Port, fits)).status, 200);
}

TEST_F(WebServer, TheOwnerAnswersXmlRequestsOnTheGuiThread)
{
    Start();
    // 2,500 bytes of UTF-8 with two-byte characters: counted and sent in bytes.
    wxString text;
    for (int i = 0; i < 1250; ++i)
        text += wxUniChar(0x00E9);
    pqWebServerConnection seen(nullptr);
    std::thread::id thread;
    m_Owner.m_OnRequest = [&](pqWebServerConnection& c) {
        seen.m_Method = c.m_Method;
        seen.m_Path = c.m_Path;
        seen.m_Version = c.m_Version;
        seen.m_FilePath = c.m_FilePath;
        seen.m_QueryKeys = c.m_QueryKeys;
        seen.m_QueryValues = c.m_QueryValues;
        seen.m_Headers = c.m_Headers;
        thread = std::this_thread::get_id();
        c.Reply(wxT("/any/answer.xml"), text);
    };
    const HttpReply reply(ExchangePumping(m_Port, Get("/filteredlist.xml?filter=a%20b+c&x&&=5&k=v=w")));
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("Content-Type"), "text/xml");
    EXPECT_EQ(reply.Header("Pragma"), "no-cache");
    EXPECT_EQ(reply.Header("Content-Length"), "2500");
    EXPECT_EQ(reply.body.size(), 2500u);
    EXPECT_EQ(wxString::FromUTF8(reply.body), text);
    EXPECT_EQ(seen.m_Method, wxT("GET"));
    EXPECT_EQ(seen.m_Path, wxT("/filteredlist.xml"));
    EXPECT_EQ(seen.m_Version, wxT("HTTP/1.1"));
    EXPECT_EQ(seen.m_FilePath, m_Root + wxT("/filteredlist.xml"));
    // Undecoded; empty pairs are skipped.
    const std::vector<std::pair<wxString, wxString>> pairs = {
        {wxT("filter"), wxT("a%20b+c")}, {wxT("x"), wxT("")}, {wxT(""), wxT("5")}, {wxT("k"), wxT("v=w")}};
    ASSERT_EQ(seen.m_QueryKeys.size(), pairs.size());
    ASSERT_EQ(seen.m_QueryValues.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        EXPECT_EQ(seen.m_QueryKeys[i], pairs[i].first);
        EXPECT_EQ(seen.m_QueryValues[i], pairs[i].second);
    }
    EXPECT_NE(seen.m_Headers.Index(wxT("Host: localhost")), wxNOT_FOUND);
    EXPECT_EQ(m_Owner.m_Closed, 1);
}

TEST_F(WebServer, WithoutAReplyTheFileOfTheRequestPathIsSent)
{
    tbtest::WriteFile(m_Root + wxT("/data.xml"), "<data/>");
    Start();
    // Nothing done: the file, typed by its own extension.
    const HttpReply file(ExchangePumping(m_Port, Get("/data.xml")));
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, "<data/>");
    EXPECT_EQ(file.Header("Content-Type"), "text/xml");
    // ReplyNothing: the same file as plain text; a path the owner leaves in
    // m_FilePath is not what is read.
    m_Owner.m_OnRequest = [](pqWebServerConnection& c) {
        c.m_FilePath = wxT("/etc/passwd");
        c.ReplyNothing();
    };
    const HttpReply nothing(ExchangePumping(m_Port, Get("/data.xml")));
    EXPECT_EQ(nothing.body, "<data/>");
    EXPECT_EQ(nothing.Header("Content-Type"), "text/plain");
    ExpectNotFound(ExchangePumping(m_Port, Get("/missing.xml")), "missing");
    ExpectNotFound(ExchangePumping(m_Port, Get("/../secret.xml")), "outside");
    EXPECT_EQ(m_Owner.m_Requests, 4);
}

TEST_F(WebServer, ARequestTheGuiThreadDoesNotAnswerInTimeGets503)
{
    pqWebServer::Limits limits;
    limits.answerMs = 300;
    Start(limits);
    m_Owner.m_OnRequest = [](pqWebServerConnection& c) { c.Reply(wxT("/a.xml"), wxT("late")); };
    // The GUI thread does not look while the request waits.
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/a.xml"))).status, 503);
    tbtest::PumpEvents();
    EXPECT_EQ(m_Owner.m_Requests, 0);  // given up: the owner never sees it
    EXPECT_EQ(HttpReply(ExchangePumping(m_Port, Get("/a.xml"))).body, "late");
}

TEST_F(WebServer, TheGuiThreadAnswersInShortTurns)
{
    Start();
    // An owner slower than the GUI thread's turn: one answer per turn, and
    // the turn asks for another while requests wait, so the timers and the
    // windows run between them.
    m_Owner.m_OnRequest = [](pqWebServerConnection& c) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * pqWebServer::ms_IdleBudgetMs));
        c.Reply(wxT("/a.xml"), wxT("slow"));
    };
    std::vector<std::future<std::string>> replies;
    for (int i = 0; i < 4; ++i)
        replies.push_back(std::async(std::launch::async, [this] { return Exchange(m_Port, Get("/a.xml")); }));
    for (int i = 0; i < 500 && m_Server->GetWaitingCount() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(m_Server->GetWaitingCount(), 4u);
    for (int turn = 1; turn <= 4; ++turn)
    {
        wxIdleEvent idle;
        wxTheApp->ProcessEvent(idle);
        EXPECT_EQ(m_Owner.m_Requests, turn);
        EXPECT_EQ(m_Server->GetWaitingCount(), unsigned(4 - turn));
        EXPECT_EQ(idle.MoreRequested(), turn < 4) << turn;
    }
    for (auto& r : replies)
        EXPECT_EQ(HttpReply(r.get()).body, "slow");
    wxIdleEvent after;
    wxTheApp->ProcessEvent(after);
    EXPECT_FALSE(after.MoreRequested());
}

TEST_F(WebServer, StoppingRefusesTheRequestsStillWaiting)
{
    Start();
    m_Owner.m_OnRequest = [](pqWebServerConnection& c) { c.Reply(wxT("/a.xml"), wxT("late")); };
    std::vector<std::future<std::string>> replies;
    for (int i = 0; i < 5; ++i)
        replies.push_back(std::async(std::launch::async, [this] { return Exchange(m_Port, Get("/a.xml")); }));
    WaitForConnections(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_Server->Stop();
    EXPECT_FALSE(m_Server->IsListening());
    for (auto& r : replies)
        EXPECT_EQ(HttpReply(r.get()).status, 503);
    tbtest::PumpEvents();
    EXPECT_EQ(m_Owner.m_Requests, 0);
    // Nothing listens any more; a new start listens again.
    EXPECT_EQ(tbtest::ConnectFrom("127.0.0.1", m_Port) >= 0 ? 1 : 0, 0);
    Start();
    EXPECT_EQ(HttpReply(ExchangePumping(m_Port, Get("/a.xml"))).body, "late");
    // The server goes while a request waits: it is refused as well.
    auto last = std::async(std::launch::async, [this] { return Exchange(m_Port, Get("/a.xml")); });
    WaitForConnections(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_Server.reset();
    EXPECT_EQ(HttpReply(last.get()).status, 503);
    tbtest::PumpEvents();
}

TEST_F(WebServer, APortInUseIsReported)
{
    Start();
    pqWebServer second(&m_Owner, 6000, m_Root, 0);
    EXPECT_FALSE(second.SetPort(m_Port));
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(second.GetListeningPort(), 0);
    // The low 16 bits of a larger number.
    pqWebServer third(&m_Owner, 6000, m_Root, 0);
    EXPECT_FALSE(third.SetPort(m_Port + 65536));
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/"))).status, 200);
}

TEST_F(WebServer, ConnectionsBeyondTheLimitsAreClosedAtOnce)
{
    Start();
    // 64 connections from four addresses, 16 each.
    std::vector<int> open;
    const char* sources[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    for (const char* source : sources)
        for (int i = 0; i < 16; ++i)
        {
            const int fd = tbtest::ConnectFrom(source, m_Port);
            ASSERT_GE(fd, 0);
            open.push_back(fd);
        }
    WaitForConnections(64);
    EXPECT_EQ(m_Server->GetConnectionCount(), 64u);
    // The 65th is closed without an answer.
    bool timedOut = true;
    int extra = tbtest::ConnectFrom("127.0.0.6", m_Port);
    tbtest::SendAll(extra, Get("/"));
    EXPECT_EQ(tbtest::ReadUntilClosed(extra, 5000, &timedOut), "");
    EXPECT_FALSE(timedOut);
    close(extra);
    // One closes: the next is served.
    close(open.back());
    open.pop_back();
    WaitForConnections(63);
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/"), "127.0.0.6")).status, 200);
    for (int fd : open)
        close(fd);
    open.clear();
    WaitForConnections(0);

    // The 17th from one address is closed; another address is still served.
    for (int i = 0; i < 16; ++i)
        open.push_back(tbtest::ConnectFrom("127.0.0.7", m_Port));
    WaitForConnections(16);
    extra = tbtest::ConnectFrom("127.0.0.7", m_Port);
    tbtest::SendAll(extra, Get("/"));
    EXPECT_EQ(tbtest::ReadUntilClosed(extra, 5000, &timedOut), "");
    EXPECT_FALSE(timedOut);
    close(extra);
    EXPECT_EQ(HttpReply(Exchange(m_Port, Get("/"), "127.0.0.8")).status, 200);
    for (int fd : open)
        close(fd);
}

TEST_F(WebServer, AnIdleConnectionIsClosed)
{
    pqWebServer::Limits limits;
    limits.idleSeconds = 1;
    Start(limits);
    const int fd = tbtest::ConnectFrom("127.0.0.1", m_Port);
    tbtest::SendAll(fd, "GET /index.htm HTTP/1.1\r\n");  // and nothing more
    bool timedOut = true;
    EXPECT_EQ(tbtest::ReadUntilClosed(fd, 8000, &timedOut), "");
    EXPECT_FALSE(timedOut);
    close(fd);
    WaitForConnections(0);
    EXPECT_EQ(m_Server->GetConnectionCount(), 0u);
}

TEST_F(WebServer, ASlowClientHoldsUpNeitherOtherHostsNorTheGuiThread)
{
    Start();
    m_Owner.m_OnRequest = [](pqWebServerConnection& c) { c.Reply(wxT("/a.xml"), wxT("<a/>")); };
    // 16 connections from 127.0.0.1 each trickle a request a byte a second.
    std::atomic<bool> stop{false};
    std::vector<int> slow;
    for (int i = 0; i < 16; ++i)
        slow.push_back(tbtest::ConnectFrom("127.0.0.1", m_Port));
    std::thread trickle([&] {
        const std::string request = Get("/index.htm");
        for (size_t at = 0; !stop && at < request.size(); ++at)
        {
            for (int fd : slow)
                send(fd, request.data() + at, 1, MSG_NOSIGNAL);
            for (int i = 0; i < 10 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Meanwhile 127.0.0.2 gets its pages and its XML answers, and a 50 ms
    // timer on the GUI thread keeps ticking.
    wxTimer timer;
    wxStopWatch clock;
    long last = 0, longestGap = 0;
    int ticks = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const long now = clock.Time();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++ticks;
    });
    timer.Start(50);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(HttpReply(ExchangePumping(m_Port, Get("/index.htm"), "127.0.0.2")).status, 200);
        EXPECT_EQ(HttpReply(ExchangePumping(m_Port, Get("/a.xml"), "127.0.0.2")).body, "<a/>");
        tbtest::PumpEvents(100);
    }
    timer.Stop();
    EXPECT_EQ(m_Server->GetConnectionCount(), 16u);  // the slow ones are still there
    EXPECT_GT(ticks, 0);
    EXPECT_LT(longestGap, 1000);  // never held for a trickled byte
    stop = true;
    trickle.join();
    for (int fd : slow)
        close(fd);
}
