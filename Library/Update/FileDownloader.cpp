// The file downloader: one HTTP transfer with a deadline, a size cap and a
// cancel flag, and a flat zip unpack whose entries cannot name a place outside
// the target folder.

#include "Library/Update/FileDownloader.h"

#include "Library/Dialogs/ModalSeam.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/uri.h>
#include <wx/url.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace
{
// The destination's folder with its separator: everything up to the last one.
wxString FolderPart(const wxString& destination)
{
    const size_t cut = destination.find_last_of(wxT("/"));
    return cut == wxString::npos ? wxString() : destination.substr(0, cut + 1);
}

bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}
}  // namespace

namespace
{
// The parts of an entry name between its separators, empty ones included.
wxArrayString ZipEntryParts(const wxString& entryName)
{
    wxArrayString parts;
    wxString part;
    for (wxUniChar c : entryName)
    {
        if (c == wxT('/') || c == wxT('\\'))
        {
            parts.Add(part);
            part.clear();
        }
        else
            part += c;
    }
    parts.Add(part);
    return parts;
}

// "." and ".." name the folder or its parent, never a file in it.
bool IsFolderReference(const wxString& part)
{
    return part == wxT(".") || part == wxT("..");
}
}  // namespace

wxString ZipEntryFileName(const wxString& entryName)
{
    const wxString name = ZipEntryParts(entryName).Last();
    return IsFolderReference(name) ? wxString() : name;
}

wxArrayString ZipEntryRelativePath(const wxString& entryName)
{
    const wxArrayString parts = ZipEntryParts(entryName);
    // A leading separator, or a drive before the first one.
    const wxString& first = parts[0];
    if (first.empty() ? parts.size() > 1 : (first.size() == 2 && first[1] == wxT(':')))
        return wxArrayString();
    wxArrayString path;
    for (const wxString& part : parts)
    {
        if (part == wxT(".."))
            return wxArrayString();
        if (!part.empty() && part != wxT("."))
            path.Add(part);
    }
    return path;
}

bool ParseHttpUrl(const wxString& url, tbHttpUrl& parts)
{
    parts = tbHttpUrl();
    const std::string text(url.utf8_str());
    // Printable ASCII only: a space or line end would split the request.
    for (const unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    const std::string scheme = "http://";
    if (text.size() < scheme.size() ||
        !std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) { return a == std::tolower((unsigned char)b); }))
        return false;
    const size_t authorityStart = scheme.size();
    const size_t authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    // A user name and password are not sent.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);

    std::string port;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[')
    {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        parts.host = authority.substr(1, close - 1);
        in6_addr address{};
        if (inet_pton(AF_INET6, parts.host.c_str(), &address) != 1)
            return false;
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty())
        {
            if (rest[0] != ':')
                return false;
            hasPort = true;
            port = rest.substr(1);
        }
    }
    else
    {
        const size_t colon = authority.find(':');
        parts.host = authority.substr(0, colon);
        for (const char c : parts.host)
            if (!std::isalnum((unsigned char)c) && c != '.' && c != '-' && c != '_')
                return false;
        if (colon != std::string::npos)
        {
            hasPort = true;
            port = authority.substr(colon + 1);
        }
    }
    if (parts.host.empty())
        return false;
    // An empty port is the default one.
    if (port.empty())
        hasPort = false;
    if (hasPort)
    {
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int number = std::atoi(port.c_str());
        if (number < 1 || number > 65535)
            return false;
        parts.port = std::to_string(number);
    }
    else
        parts.port = "80";
    const size_t hostEnd = authority.find(']') != std::string::npos ? authority.find(']') + 1 : authority.find(':');
    parts.hostHeader = authority.substr(0, hostEnd) + (hasPort ? ":" + parts.port : std::string());

    const size_t fragment = std::min(text.find('#', authorityEnd), text.size());
    const size_t query = std::min(text.find('?', authorityEnd), fragment);
    parts.path = text.substr(authorityEnd, query - authorityEnd);
    if (parts.path.empty())
        parts.path = "/";
    parts.target = parts.path + (query < fragment ? text.substr(query, fragment - query) : std::string());
    return true;
}

wxString DownloadFileName(const wxString& url)
{
    tbHttpUrl address;
    if (!ParseHttpUrl(url, address))
        return wxString();
    wxString name = wxString::FromUTF8(address.path.c_str()).AfterLast(wxT('/'));
    name.Replace(wxT("%20"), wxT(" "));
    // Only "%20" is decoded, so the name holds no separator; "." and ".."
    // would name the folder or its parent.
    if (name.empty() || name == wxT(".") || name == wxT("..") || name.find(wxT('\\')) != wxString::npos)
        return wxString();
    return name;
}

namespace
{
using Clock = std::chrono::steady_clock;

// A socket descriptor, closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    ~Descriptor()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_Fd; }
    int Release()
    {
        const int fd = m_Fd;
        m_Fd = -1;
        return fd;
    }

private:
    int m_Fd;
};

enum class Wait
{
    Ready,
    TimedOut,
    Cancelled,
    Failed
};

// Waits for the descriptor in short slices, so that a cancel is seen soon.
Wait WaitFor(int fd, short events, Clock::time_point deadline, const std::atomic<bool>* cancel)
{
    for (;;)
    {
        if (Cancelled(cancel))
            return Wait::Cancelled;
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Wait::TimedOut;
        pollfd p{fd, events, 0};
        const int rc = poll(&p, 1, (int)std::min<long long>(left, 100));
        if (rc > 0)
            return Wait::Ready;
        if (rc < 0 && errno != EINTR)
            return Wait::Failed;
    }
}

tbDownloadResult Failure(Wait w, tbDownloadResult otherwise)
{
    return w == Wait::Cancelled ? tbDownloadResult::Cancelled : otherwise;
}

// Waits for the server's next bytes and reads them into buffer: Ok with their
// count in *n (0 once the server closed), else the failure (otherwise unless
// cancelled).
tbDownloadResult ReadSome(int fd, char* buffer, size_t size, Clock::time_point deadline,
                          const std::atomic<bool>* cancel, tbDownloadResult otherwise, ssize_t* n)
{
    *n = -1;
    const Wait w = WaitFor(fd, POLLIN, deadline, cancel);
    if (w != Wait::Ready)
        return Failure(w, otherwise);
    *n = recv(fd, buffer, size, 0);
    if (*n < 0 && errno != EAGAIN && errno != EINTR)
        return otherwise;
    return tbDownloadResult::Ok;
}

using Addresses = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// A name lookup on a thread of its own. The resolver's own time-outs can
// outlast the deadline many times over and cannot be cut short, so the
// caller stops waiting at the deadline; whoever is last frees the result.
struct Lookup
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    addrinfo* found = nullptr;
};

// The addresses of host:port, or empty with the reason in *result.
Addresses LookUp(const std::string& host, const std::string& port, Clock::time_point deadline,
                 const std::atomic<bool>* cancel, tbDownloadResult* result)
{
    auto lookup = std::make_shared<Lookup>();
    try
    {
        std::thread([lookup, host, port] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
                found = nullptr;
            const std::lock_guard<std::mutex> hold(lookup->lock);
            if (lookup->abandoned && found)
                freeaddrinfo(found);
            else
                lookup->found = found;
            lookup->done = true;
            lookup->finished.notify_one();
        }).detach();
    }
    catch (const std::system_error&)
    {
        *result = tbDownloadResult::NoConnection;
        return Addresses(nullptr, &freeaddrinfo);
    }
    std::unique_lock<std::mutex> hold(lookup->lock);
    // Short slices, so that a cancel is seen soon.
    while (!lookup->done && !Cancelled(cancel) && Clock::now() < deadline)
        lookup->finished.wait_until(hold, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    if (!lookup->done)
    {
        lookup->abandoned = true;
        *result = Cancelled(cancel) ? tbDownloadResult::Cancelled : tbDownloadResult::NoConnection;
        return Addresses(nullptr, &freeaddrinfo);
    }
    *result = tbDownloadResult::NoConnection;
    return Addresses(lookup->found, &freeaddrinfo);
}

// A connected TCP socket to host:port, or -1 with the reason in *result.
int ConnectTo(const std::string& host, const std::string& port, Clock::time_point deadline, const std::atomic<bool>* cancel,
              tbDownloadResult* result)
{
    const Addresses list = LookUp(host, port, deadline, cancel, result);
    for (addrinfo* a = list.get(); a; a = a->ai_next)
    {
        Descriptor fd(socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (fd.Get() < 0)
            continue;
        if (connect(fd.Get(), a->ai_addr, a->ai_addrlen) != 0)
        {
            if (errno != EINPROGRESS)
                continue;
            const Wait w = WaitFor(fd.Get(), POLLOUT, deadline, cancel);
            if (w != Wait::Ready)
            {
                *result = Failure(w, tbDownloadResult::NoConnection);
                return -1;
            }
            int error = 0;
            socklen_t len = sizeof error;
            if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0)
                continue;
        }
        return fd.Release();
    }
    return -1;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// What a server said, fit to be shown: printable ASCII, bounded.
wxString Showable(const std::string& text)
{
    std::string shown;
    for (const char c : text)
        if (c >= 0x20 && c < 0x7f && shown.size() < 200)
            shown += c;
    return wxString::FromUTF8(shown.c_str());
}

// The file a download goes to: only a regular file or a new one, opened
// without following a link and without waiting (a FIFO in its place would
// hold the open until a reader came).
class OutputFile
{
public:
    ~OutputFile()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    bool Open(const wxString& path)
    {
        const std::string name(path.utf8_str());
        m_Fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (m_Fd < 0)
            return false;
        struct stat st{};
        if (fstat(m_Fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(m_Fd, 0) != 0)
        {
            close(m_Fd);
            m_Fd = -1;
            return false;
        }
        fcntl(m_Fd, F_SETFL, fcntl(m_Fd, F_GETFL) & ~O_NONBLOCK);
        return true;
    }
    bool Write(const char* data, size_t size)
    {
        while (size > 0)
        {
            const ssize_t n = write(m_Fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= (size_t)n;
        }
        return true;
    }
    bool Close()
    {
        const int fd = m_Fd;
        m_Fd = -1;
        return close(fd) == 0;
    }

private:
    int m_Fd = -1;
};

// Takes a chunked body apart as it comes, in pieces of any size: the chunk
// sizes, their line ends and the trailer never reach the file. Lines and the
// trailer are bounded.
class ChunkedDecoder
{
public:
    // Hands the content in data to out (false from out stops); false for a
    // malformed body or a stop.
    template <typename Out>
    bool Feed(const char* data, size_t size, Out out)
    {
        while (size > 0 && m_State != State::Done)
        {
            if (m_State == State::Data)
            {
                const size_t n = (size_t)std::min<unsigned long long>(m_Left, size);
                if (!out(data, n))
                    return false;
                m_Left -= n;
                data += n;
                size -= n;
                if (m_Left == 0)
                    m_State = State::DataEnd;
                continue;
            }
            const char c = *data++;
            --size;
            if (c != '\n')
            {
                if (++m_Seen > kLineCap)
                    return false;
                m_Line += c;
                continue;
            }
            if (!m_Line.empty() && m_Line.back() == '\r')
                m_Line.pop_back();
            if (!Line())
                return false;
            m_Line.clear();
        }
        return true;
    }
    bool Finished() const { return m_State == State::Done; }
    // The last chunk came (a server may close before the trailer's end).
    bool Ended() const { return m_State == State::Done || m_State == State::Trailer; }

private:
    static constexpr size_t kLineCap = 64 * 1024;
    enum class State
    {
        Size,
        Data,
        DataEnd,
        Trailer,
        Done
    };
    bool Line()
    {
        switch (m_State)
        {
        case State::Size:
        {
            // Hex digits, then extensions after ";" that are not read.
            const size_t digits = m_Line.find_first_not_of("0123456789abcdefABCDEF");
            const size_t count = digits == std::string::npos ? m_Line.size() : digits;
            if (count == 0 || count > 15 || (digits != std::string::npos && m_Line[digits] != ';' && m_Line[digits] != ' ' &&
                                             m_Line[digits] != '\t'))
                return false;
            m_Left = std::strtoull(m_Line.substr(0, count).c_str(), nullptr, 16);
            m_State = m_Left == 0 ? State::Trailer : State::Data;
            m_Seen = 0;
            return true;
        }
        case State::DataEnd:
            m_State = State::Size;
            m_Seen = 0;
            return m_Line.empty();
        case State::Trailer:
            // Fields up to a blank line, bounded together by the line cap.
            if (m_Line.empty())
                m_State = State::Done;
            return true;
        default:
            return false;
        }
    }
    State m_State = State::Size;
    std::string m_Line;
    size_t m_Seen = 0;
    unsigned long long m_Left = 0;
};

// HTTP/1.0 GET on a plain socket, on any thread. The toolkit's URL stream
// cannot keep a deadline: its reads wait until the buffer is full, each byte
// restarting the socket's time-out, and off the GUI thread its sockets hand
// their descriptor to the GUI thread's event loop. Every wait here (name
// lookup, connect, send, each read) ends at one deadline from the start:
// the status line and the headers must come by then (else no connection),
// and the whole body too; a Content-Length is held to.
tbDownloadResult HttpGet(const wxString& url, const wxString& path, const tbDownloadOptions& options, wxString* answer)
{
    tbHttpUrl address;
    if (!ParseHttpUrl(url, address))
        return tbDownloadResult::BadUrl;

    OutputFile out;
    if (!out.Open(path))
        return tbDownloadResult::NoFile;
    if (Cancelled(options.cancel))
        return tbDownloadResult::Cancelled;

    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
    tbDownloadResult failed = tbDownloadResult::NoConnection;
    Descriptor fd(ConnectTo(address.host, address.port, deadline, options.cancel, &failed));
    if (fd.Get() < 0)
        return failed;

    const std::string request = "GET " + address.target + " HTTP/1.0\r\nHost: " + address.hostHeader + "\r\nConnection: close\r\n\r\n";
    for (size_t sent = 0; sent < request.size();)
    {
        const Wait w = WaitFor(fd.Get(), POLLOUT, deadline, options.cancel);
        if (w != Wait::Ready)
            return Failure(w, tbDownloadResult::NoConnection);
        const ssize_t n = send(fd.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return tbDownloadResult::NoConnection;
        if (n > 0)
            sent += (size_t)n;
    }

    // The head: status line and headers, up to the blank line.
    const size_t kHeadCap = 64 * 1024;
    std::string head;
    size_t bodyStart = std::string::npos;
    char buffer[4096];
    bool closed = false;
    while (bodyStart == std::string::npos)
    {
        if (head.size() > kHeadCap || closed)
            return tbDownloadResult::NoConnection;
        ssize_t n = 0;
        const tbDownloadResult r = ReadSome(fd.Get(), buffer, sizeof buffer, deadline, options.cancel,
                                            tbDownloadResult::NoConnection, &n);
        if (r != tbDownloadResult::Ok)
            return r;
        if (n == 0)
            closed = true;
        if (n > 0)
            head.append(buffer, (size_t)n);
        const size_t end = head.find("\r\n\r\n");
        if (end != std::string::npos)
            bodyStart = end + 4;
        else if (closed)
            return tbDownloadResult::NoConnection;
    }
    // "HTTP/1.x 200 ..."
    const size_t space = head.find(' ');
    if (head.compare(0, 5, "HTTP/") != 0 || space == std::string::npos || head.size() < space + 4 ||
        !std::all_of(head.begin() + space + 1, head.begin() + space + 4, [](char c) { return c >= '0' && c <= '9'; }) ||
        (head[space + 4] != ' ' && head[space + 4] != '\r'))
        return tbDownloadResult::NoConnection;
    const std::string status = head.substr(space + 1, head.find("\r\n") - space - 1);
    long long length = -1;
    std::string location, coding;
    for (size_t line = head.find("\r\n") + 2; line < bodyStart - 2;)
    {
        const size_t next = head.find("\r\n", line);
        const std::string field = head.substr(line, next - line);
        line = next + 2;
        const size_t colon = field.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = field.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        const std::string value = Trimmed(field.substr(colon + 1));
        if (name == "location")
            location = value;
        else if (name == "transfer-encoding")
            coding += (coding.empty() ? "" : ", ") + value;
        else if (name == "content-length")
        {
            char* endp = nullptr;
            errno = 0;
            const long long v = std::strtoll(value.c_str(), &endp, 10);
            if (errno == 0 && v >= 0 && endp != value.c_str())
                length = v;
        }
    }
    // A redirect is an answer, not a missing server: the caller says what it
    // was, and where it points (it is not followed). Any other status is a
    // refused request.
    if (status.compare(0, 3, "200") != 0)
    {
        if (status[0] != '3')
            return tbDownloadResult::NoConnection;
        if (answer)
            *answer = Showable(status + (location.empty() ? std::string() : " (Location: " + location + ")"));
        return tbDownloadResult::Refused;
    }
    // Chunked is decoded; any other transfer coding is refused, never saved
    // with its framing as if it were the file.
    std::transform(coding.begin(), coding.end(), coding.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    const bool chunked = coding == "chunked";
    if (!coding.empty() && !chunked && coding != "identity")
    {
        if (answer)
            *answer = Showable(status + ", in a transfer coding that cannot be read (" + coding + ")");
        return tbDownloadResult::Refused;
    }
    // A length beside a transfer coding does not count.
    if (chunked)
        length = -1;
    if (length >= 0 && (unsigned long long)length > options.sizeCap)
        return tbDownloadResult::TooLarge;

    // The body: what came with the head, then the rest.
    unsigned long long total = 0;
    auto take = [&](const char* data, size_t size) {
        if (length >= 0)
            size = (size_t)std::min<unsigned long long>(size, (unsigned long long)length - total);
        total += size;
        if (total > options.sizeCap)
            return tbDownloadResult::TooLarge;
        return out.Write(data, size) ? tbDownloadResult::Ok : tbDownloadResult::Broken;
    };
    ChunkedDecoder decoder;
    auto feed = [&](const char* data, size_t size) {
        if (!chunked)
            return take(data, size);
        tbDownloadResult fed = tbDownloadResult::Ok;
        if (!decoder.Feed(data, size, [&](const char* d, size_t n) { return (fed = take(d, n)) == tbDownloadResult::Ok; }))
            return fed != tbDownloadResult::Ok ? fed : tbDownloadResult::Broken;
        return tbDownloadResult::Ok;
    };
    auto complete = [&] { return chunked ? decoder.Finished() : length >= 0 && total >= (unsigned long long)length; };
    tbDownloadResult r = feed(head.data() + bodyStart, head.size() - bodyStart);
    if (r != tbDownloadResult::Ok)
        return r;
    while (!closed && !complete())
    {
        ssize_t n = 0;
        if ((r = ReadSome(fd.Get(), buffer, sizeof buffer, deadline, options.cancel, tbDownloadResult::Broken, &n)) !=
            tbDownloadResult::Ok)
            return r;
        if (n == 0)
            closed = true;
        if (n > 0 && (r = feed(buffer, (size_t)n)) != tbDownloadResult::Ok)
            return r;
    }
    if (chunked ? !decoder.Ended() : length >= 0 && total < (unsigned long long)length)
        return tbDownloadResult::Broken;
    return out.Close() ? tbDownloadResult::Ok : tbDownloadResult::Broken;
}
}  // namespace

tbDownloadResult DownloadToFile(const wxString& url, const wxString& path, const tbDownloadOptions& options, wxString* answer)
{
    return HttpGet(url, path, options, answer);
}

wxString DownloadFile(const wxString& destination, const wxString& url, const tbDownloadOptions& options,
                      tbDownloadResult* result, wxString* answer)
{
    tbDownloadResult outcome = tbDownloadResult::BadUrl;
    wxString path;
    const wxString name = DownloadFileName(url);
    if (!name.empty())
    {
        path = FolderPart(destination) + name;
        outcome = DownloadToFile(url, path, options, answer);
        if (outcome != tbDownloadResult::Ok)
        {
            if (outcome != tbDownloadResult::NoFile)
                wxRemoveFile(path);
            path.clear();
        }
    }
    if (result)
        *result = outcome;
    return path;
}

bool UnzipFile(const wxString& destination, const wxString& zipPath, const wxString& warning,
               unsigned long long sizeCap, const std::atomic<bool>* cancel)
{
    if (!warning.empty() && pqMessageBox(warning, wxT("Warning!"), wxOK | wxCANCEL | wxICON_WARNING) != wxOK)
        return false;
    // Only a regular file is an archive: opened without following a link and
    // without waiting, since a FIFO in its place would hold the open.
    wxFFile archive;
    const int fd = open(std::string(zipPath.utf8_str()).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st{};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)))
        close(fd);
    else if (fd >= 0)
    {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (FILE* stream = fdopen(fd, "rb"))
            archive.Attach(stream, zipPath);
        else
            close(fd);
    }
    if (!archive.IsOpened())
    {
        wxLogError(wxT("Cannot open ZIP"));
        return false;
    }
    wxFFileInputStream file(archive);
    if (!file.IsOk())
    {
        wxLogError(wxT("Cannot open ZIP"));
        return false;
    }
    wxZipInputStream zip(file);
    if (!zip.IsOk())
    {
        wxLogError(wxT("Cannot open ZIP"));
        return false;
    }
    const wxString folder = FolderPart(destination);
    unsigned long long total = 0;
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        if (Cancelled(cancel))
            return false;
        if (entry->IsDir())
        {
            // Flat: a folder entry only makes sure the destination exists.
            if (!wxDirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
                return false;
            continue;
        }
        const wxString name = ZipEntryFileName(entry->GetInternalName());
        if (name.empty() || !zip.OpenEntry(*entry))
        {
            wxLogError(wxT("Can not read zip entry '%s'."), entry->GetInternalName());
            return false;
        }
        // Permission bits of the archive are ignored: the file gets the usual mode.
        wxFFile target(folder + name, wxT("wb"));
        if (!target.IsOpened())
            return false;
        char buffer[4096];
        for (;;)
        {
            zip.Read(buffer, sizeof buffer);
            const size_t got = zip.LastRead();
            if (got == 0)
            {
                if (zip.GetLastError() != wxSTREAM_EOF)
                {
                    wxLogError(wxT("Can not read zip entry '%s'."), entry->GetInternalName());
                    return false;
                }
                break;
            }
            total += got;
            if (total > sizeCap || target.Write(buffer, got) != got)
                return false;
        }
        if (!target.Close())
            return false;
    }
    if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR)
    {
        wxLogError(wxT("Cannot open ZIP"));
        return false;
    }
    return true;
}
