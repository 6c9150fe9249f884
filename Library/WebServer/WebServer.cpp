#include "Library/WebServer/WebServer.h"

#include "Library/Object/DebugPrint.h"

#include <microhttpd.h>
#include <wx/app.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

wxDEFINE_EVENT(pqEVT_WEBSERVER_REQUEST, wxCommandEvent);
wxDEFINE_EVENT(pqEVT_WEBSERVER_CLOSED, wxCommandEvent);
wxDEFINE_EVENT(pqEVT_WEBSERVER_OPENED, wxCommandEvent);

const char* const pqWebServer::ms_NotFoundBody = "<html><head><title>Not Found</title></head><body>file not found</body></html>\r\n";

using Clock = std::chrono::steady_clock;

// A request held for the owner. The library's thread fills the first part
// before it hands the request over; the answer and the state change only
// under Shared::mutex.
struct pqWebServer::Request
{
    MHD_Connection* connection = nullptr;
    std::string method, version;
    std::string path;   // decoded, "/" read as "/index.htm"
    std::string query;  // raw
    std::vector<std::string> headers;
    Clock::time_point deadline;

    enum State
    {
        WAITING,   // suspended, the owner has not answered
        ANSWERED,  // resumed with the owner's reply (or none: the file)
        REFUSED,   // resumed to get 503 (too late, or the server stops)
    } state = WAITING;
    bool hasText = false;
    std::string replyText;  // UTF-8
    std::string replyPath;  // chooses the content type
};

namespace
{
// What the server knows of one TCP connection (library thread only).
struct ConnectionContext
{
    std::string address;  // the client's address bytes
    std::string uri;      // raw request target of the current request
    bool uriTooLong = false;
};
}  // namespace

struct pqWebServer::Shared
{
    Limits limits;
    std::string root;  // resolved document root; empty when it could not be resolved
    bool rootOk = false;
    MHD_Daemon* daemon = nullptr;
    int port = 0;

    // Library thread only.
    std::unordered_map<std::string, unsigned> perAddress;
    std::atomic<unsigned> connections{0};
    // Requests handed over and not yet completed.
    std::atomic<int> inFlight{0};

    std::mutex mutex;
    std::condition_variable changed;
    // Waiting requests in arrival order, which is the order of their
    // deadlines and the order the GUI thread answers them in (finished ones
    // leave from the front).
    std::deque<std::shared_ptr<Request>> waiting;
    bool stopping = false;
    std::thread watchdog;

    // With mutex held: ends the wait of a request still waiting.
    void Finish(Request& request, Request::State state)
    {
        if (request.state != Request::WAITING)
            return;
        request.state = state;
        MHD_resume_connection(request.connection);
    }
    void DropFinished()
    {
        while (!waiting.empty() && waiting.front()->state != Request::WAITING)
            waiting.pop_front();
    }
    // The next request for the owner, or null.
    std::shared_ptr<Request> Next()
    {
        std::lock_guard<std::mutex> lock(mutex);
        DropFinished();
        return waiting.empty() ? nullptr : waiting.front();
    }
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping)
        {
            DropFinished();
            if (waiting.empty())
            {
                changed.wait(lock);
                continue;
            }
            const Clock::time_point deadline = waiting.front()->deadline;
            if (Clock::now() >= deadline)
            {
                Finish(*waiting.front(), Request::REFUSED);
                waiting.pop_front();
                continue;
            }
            changed.wait_until(lock, deadline);
        }
    }
};

namespace
{
using Request = pqWebServer::Request;
using Shared = pqWebServer::Shared;

// Every reply ends its connection.
MHD_Result QueueResponse(MHD_Connection* connection, unsigned status, MHD_Response* response, const char* contentPath)
{
    if (!response)
        return MHD_NO;
    if (contentPath)
    {
        const char* type = pqWebServerConnection::GetContentType(contentPath);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
        if (std::strcmp(type, "text/xml") == 0)
            MHD_add_response_header(response, "Pragma", "no-cache");
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

MHD_Result QueueText(MHD_Connection* connection, unsigned status, const std::string& text, const char* contentPath)
{
    MHD_Response* response = MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_MUST_COPY);
    return QueueResponse(connection, status, response, contentPath);
}

MHD_Result QueueNotFound(MHD_Connection* connection)
{
    return QueueText(connection, MHD_HTTP_NOT_FOUND, pqWebServer::ms_NotFoundBody, "/404.htm");
}

MHD_Result QueueStatus(MHD_Connection* connection, unsigned status)
{
    MHD_Response* response = MHD_create_response_from_buffer(0, const_cast<char*>(""), MHD_RESPMEM_PERSISTENT);
    if (response && status == MHD_HTTP_METHOD_NOT_ALLOWED)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET");
    return QueueResponse(connection, status, response, nullptr);
}

// The file at the decoded path, typed by contentPath's extension.
MHD_Result QueueFile(MHD_Connection* connection, const Shared& shared, const std::string& path, const std::string& contentPath)
{
    const int fd = shared.rootOk ? pqWebServer::OpenInRoot(shared.root, path) : -1;
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
    {
        if (fd >= 0)
            close(fd);
        return QueueNotFound(connection);
    }
    // The response owns the descriptor from here on.
    MHD_Response* response = MHD_create_response_from_fd(size_t(st.st_size), fd);
    if (!response)
        close(fd);
    return QueueResponse(connection, MHD_HTTP_OK, response, contentPath.c_str());
}

// The client's host: family and address without the port.
std::string HostKey(const sockaddr* address, socklen_t length)
{
    if (!address)
        return std::string();
    if (address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in)))
    {
        sockaddr_in in;
        std::memcpy(&in, address, sizeof in);
        return std::string("4") + std::string(reinterpret_cast<const char*>(&in.sin_addr), sizeof in.sin_addr);
    }
    if (address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6)))
    {
        sockaddr_in6 in6;
        std::memcpy(&in6, address, sizeof in6);
        return std::string("6") + std::string(reinterpret_cast<const char*>(&in6.sin6_addr), sizeof in6.sin6_addr);
    }
    return std::string(reinterpret_cast<const char*>(address), size_t(length));
}

MHD_Result AcceptPolicy(void* cls, const sockaddr* address, socklen_t length)
{
    auto* shared = static_cast<Shared*>(cls);
    if (shared->connections.load() >= shared->limits.connections)
        return MHD_NO;
    const auto found = shared->perAddress.find(HostKey(address, length));
    return found != shared->perAddress.end() && found->second >= shared->limits.perAddress ? MHD_NO : MHD_YES;
}

void NotifyConnection(void* cls, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code)
{
    auto* shared = static_cast<Shared*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
    {
        auto* context = new ConnectionContext();
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        const sockaddr* address = info ? info->client_addr : nullptr;
        context->address =
            HostKey(address, address && address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
        ++shared->perAddress[context->address];
        ++shared->connections;
        *socketContext = context;
    }
    else if (code == MHD_CONNECTION_NOTIFY_CLOSED)
    {
        auto* context = static_cast<ConnectionContext*>(*socketContext);
        *socketContext = nullptr;
        if (!context)
            return;
        const auto found = shared->perAddress.find(context->address);
        if (found != shared->perAddress.end() && --found->second == 0)
            shared->perAddress.erase(found);
        --shared->connections;
        delete context;
    }
}

ConnectionContext* ContextOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<ConnectionContext*>(info->socket_context) : nullptr;
}

// Keeps the raw target: the library's own reading decodes the path and
// turns "+" into a blank in the query, which the owner reads otherwise.
void* LogUri(void* cls, const char* uri, MHD_Connection* connection)
{
    auto* shared = static_cast<Shared*>(cls);
    if (ConnectionContext* context = ContextOf(connection))
    {
        const size_t length = std::strlen(uri);
        context->uriTooLong = length > shared->limits.lineBytes;
        context->uri.assign(uri, context->uriTooLong ? 0 : length);
    }
    return nullptr;
}

struct HeaderWalk
{
    std::vector<std::string>* lines;
    size_t bytes = 0;
};

MHD_Result CollectHeader(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    auto* walk = static_cast<HeaderWalk*>(cls);
    std::string line = key ? key : "";
    line += ": ";
    line += value ? value : "";
    walk->bytes += line.size() + 2;
    if (walk->lines)
        walk->lines->push_back(std::move(line));
    return MHD_YES;
}

void RequestCompleted(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode)
{
    auto* held = static_cast<std::shared_ptr<Request>*>(*requestContext);
    *requestContext = nullptr;
    if (!held)
        return;
    delete held;
    --static_cast<Shared*>(cls)->inFlight;
}

MHD_Result Answer(void* cls, MHD_Connection* connection, const char* url, const char* method, const char* version, const char*,
                  size_t* uploadSize, void** requestContext)
{
    auto* shared = static_cast<Shared*>(cls);
    if (auto* held = static_cast<std::shared_ptr<Request>*>(*requestContext))
    {
        // Resumed: a body is read and dropped, then the answer goes out.
        if (*uploadSize)
        {
            *uploadSize = 0;
            return MHD_YES;
        }
        Request& request = **held;
        Request::State state;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            state = request.state;
        }
        if (state == Request::WAITING)
            return MHD_YES;
        if (state == Request::REFUSED)
            return QueueStatus(connection, MHD_HTTP_SERVICE_UNAVAILABLE);
        if (request.hasText)
            return QueueText(connection, MHD_HTTP_OK, request.replyText, request.replyPath.c_str());
        return QueueFile(connection, *shared, request.path, request.replyPath);
    }

    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0)
        return QueueStatus(connection, MHD_HTTP_METHOD_NOT_ALLOWED);
    ConnectionContext* context = ContextOf(connection);
    const std::string target = context ? context->uri : std::string(url);
    if ((context && context->uriTooLong) || std::strlen(method) + target.size() + std::strlen(version) + 2 > shared->limits.lineBytes)
        return QueueStatus(connection, MHD_HTTP_URI_TOO_LONG);

    const size_t mark = target.find('?');
    std::string path = pqWebServerConnection::DecodePercent(target.substr(0, mark));
    if (path == "/")
        path = "/index.htm";
    const bool toOwner = pqWebServerConnection::GetExtension(path) == "xml";
    std::vector<std::string> headers;
    HeaderWalk walk{toOwner ? &headers : nullptr};
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &walk);
    if (walk.bytes > shared->limits.lineBytes)
        return QueueStatus(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE);
    if (!toOwner)
        return QueueFile(connection, *shared, path, path);

    auto request = std::make_shared<Request>();
    request->connection = connection;
    request->method = method;
    request->version = version;
    request->path = path;
    request->query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    request->headers = std::move(headers);
    request->deadline = Clock::now() + std::chrono::milliseconds(shared->limits.answerMs);
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->stopping)
            return QueueStatus(connection, MHD_HTTP_SERVICE_UNAVAILABLE);
        const bool wasEmpty = shared->waiting.empty();
        shared->waiting.push_back(request);
        MHD_suspend_connection(connection);
        if (wasEmpty)
            shared->changed.notify_one();
    }
    ++shared->inFlight;
    *requestContext = new std::shared_ptr<Request>(request);
    // The GUI thread answers in its idle time; see pqWebServer::OnIdle.
    wxWakeUpIdle();
    return MHD_YES;
}
}  // namespace

pqWebServer::pqWebServer(wxEvtHandler* owner, int id, const wxString& documentRoot, int port)
    : m_DocumentRoot(documentRoot), m_Owner(owner), m_Id(id)
{
    if (port != 0)
        SetPort(port);
}

pqWebServer::~pqWebServer()
{
    Stop();
}

bool pqWebServer::SetPort(int port)
{
    Stop();
    DebugPrint(wxT("Starting WebServer..\n"));
    auto shared = std::make_shared<Shared>();
    shared->limits = m_Limits;
    char resolved[PATH_MAX];
    const wxScopedCharBuffer root = m_DocumentRoot.utf8_str();
    if (!m_DocumentRoot.empty() && realpath(root.data(), resolved))
    {
        struct stat st;
        shared->rootOk = stat(resolved, &st) == 0 && S_ISDIR(st.st_mode);
        shared->root = resolved;
        if (shared->root == "/")
            shared->root.clear();
    }
    // poll(): at most some 80 sockets, and the epoll mode of this library
    // version aborts on some closes.
    const unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    shared->daemon = MHD_start_daemon(
        flags, uint16_t(port & 0xFFFF), &AcceptPolicy, shared.get(), &Answer, shared.get(),
        // The library's own limit lies above ours: at its limit it stops
        // accepting, and a connection should rather be refused at once.
        MHD_OPTION_CONNECTION_LIMIT, unsigned(m_Limits.connections + 8), MHD_OPTION_CONNECTION_TIMEOUT,
        unsigned(m_Limits.idleSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(32 * 1024), MHD_OPTION_NOTIFY_CONNECTION,
        &NotifyConnection, shared.get(), MHD_OPTION_URI_LOG_CALLBACK, &LogUri, shared.get(), MHD_OPTION_NOTIFY_COMPLETED,
        &RequestCompleted, shared.get(), MHD_OPTION_END);
    if (!shared->daemon)
    {
        DebugPrint(wxT("WebServer Socket Error..\n"));
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(shared->daemon, MHD_DAEMON_INFO_BIND_PORT);
    shared->port = info ? info->port : 0;
    shared->watchdog = std::thread([s = shared.get()] { s->Watch(); });
    m_Shared = shared;
    // The application object of a console program is no wxApp.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->Bind(wxEVT_IDLE, &pqWebServer::OnIdle, this);
    DebugPrint(wxT("WebServer Socket OK!\n"));
    return true;
}

void pqWebServer::Stop()
{
    if (!m_Shared)
        return;
    std::shared_ptr<Shared> shared = std::move(m_Shared);
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->Unbind(wxEVT_IDLE, &pqWebServer::OnIdle, this);
    // No new connection from here on.
    const MHD_socket listening = MHD_quiesce_daemon(shared->daemon);
    if (listening != MHD_INVALID_SOCKET)
        close(listening);
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->stopping = true;
        for (const std::shared_ptr<Request>& request : shared->waiting)
            shared->Finish(*request, Request::REFUSED);
        shared->waiting.clear();
    }
    shared->changed.notify_all();
    shared->watchdog.join();
    // The refused requests get their 503 out before the connections go.
    const Clock::time_point until = Clock::now() + std::chrono::seconds(1);
    while (shared->inFlight.load() > 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    MHD_stop_daemon(shared->daemon);
    shared->daemon = nullptr;
}

bool pqWebServer::IsListening() const
{
    return m_Shared != nullptr;
}

int pqWebServer::GetListeningPort() const
{
    return m_Shared ? m_Shared->port : 0;
}

unsigned pqWebServer::GetConnectionCount() const
{
    return m_Shared ? m_Shared->connections.load() : 0;
}

unsigned pqWebServer::GetWaitingCount() const
{
    if (!m_Shared)
        return 0;
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    unsigned count = 0;
    for (const std::shared_ptr<Request>& request : m_Shared->waiting)
        count += request->state == Request::WAITING ? 1 : 0;
    return count;
}

void pqWebServer::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // An owner that runs an event loop of its own meets this again: the
    // request it answers is still the first waiting.
    if (m_Delivering || !m_Shared)
        return;
    m_Delivering = true;
    // Answers for a few milliseconds at most, then lets the timers and the
    // windows have their turn before the rest, so a host that keeps many
    // requests coming cannot hold the GUI thread.
    const std::shared_ptr<Shared> shared = m_Shared;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms_IdleBudgetMs);
    bool first = true;
    while (std::shared_ptr<Request> request = shared->Next())
    {
        if (!first && Clock::now() >= until)
        {
            event.RequestMore();
            break;
        }
        first = false;
        Deliver(*shared, *request);
        // The owner may have stopped the server.
        if (m_Shared != shared)
            break;
    }
    m_Delivering = false;
}

void pqWebServer::Deliver(Shared& shared, Request& request)
{
    {
        // Given up meanwhile: the owner never sees it.
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (request.state != Request::WAITING)
            return;
    }
    pqWebServerConnection connection(this);
    connection.m_Method = wxString::FromUTF8(request.method);
    connection.m_Version = wxString::FromUTF8(request.version);
    connection.m_Path = pqWebServerConnection::FromUtf8Lenient(request.path);
    connection.m_FilePath = m_DocumentRoot + connection.m_Path;
    pqWebServerConnection::SplitQuery(request.query, connection.m_QueryKeys, connection.m_QueryValues);
    for (const std::string& line : request.headers)
        connection.m_Headers.Add(pqWebServerConnection::FromBytes(line));
    if (m_Owner)
    {
        wxCommandEvent event(pqEVT_WEBSERVER_REQUEST, m_Id);
        event.SetEventObject(&connection);
        m_Owner->ProcessEvent(event);
    }
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // The file, when no text came, is the request's own path below the
        // root, whatever the owner left in m_FilePath.
        request.hasText = !connection.m_ReplyText.empty();
        if (request.hasText)
        {
            const wxScopedCharBuffer text = connection.m_ReplyText.utf8_str();
            request.replyText.assign(text.data(), text.length());
        }
        const wxScopedCharBuffer path = connection.m_Path.utf8_str();
        request.replyPath.assign(path.data(), path.length());
        shared.Finish(request, Request::ANSWERED);
        shared.DropFinished();
    }
    if (m_Owner)
    {
        wxCommandEvent closed(pqEVT_WEBSERVER_CLOSED, m_Id);
        closed.SetEventObject(&connection);
        m_Owner->ProcessEvent(closed);
    }
}

int pqWebServer::OpenInRoot(const std::string& root, const std::string& path)
{
    if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return -1;
    for (size_t start = 1; start <= path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return -1;
        start = end + 1;
    }
    char resolved[PATH_MAX];
    if (!realpath((root + path).c_str(), resolved))
        return -1;
    const size_t n = root.size();
    if (std::strncmp(resolved, root.c_str(), n) != 0 || resolved[n] != '/')
        return -1;
    // Not even a FIFO may hold the thread up while it opens.
    const int fd = open(resolved, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}
