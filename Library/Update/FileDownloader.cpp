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

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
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

wxString DownloadFileName(const wxString& url)
{
    wxURL address(url);
    if (address.GetError() != wxURL_NOERR)
        return wxString();
    wxString name = address.GetPath().AfterLast(wxT('/'));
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

// HTTP/1.0 GET on a plain socket, on any thread. The toolkit's URL stream
// cannot keep a deadline: its reads wait until the buffer is full, each byte
// restarting the socket's time-out, and off the GUI thread its sockets hand
// their descriptor to the GUI thread's event loop. Every wait here (name
// lookup, connect, send, each read) ends at one deadline from the start:
// the status line and the headers must come by then (else no connection),
// and the whole body too; a Content-Length is held to.
tbDownloadResult HttpGet(const wxString& url, const wxString& path, const tbDownloadOptions& options)
{
    wxURI uri(url);
    if (uri.GetScheme() != wxT("http") || !uri.HasServer())
        return tbDownloadResult::BadUrl;
    std::string host(uri.GetServer().utf8_str());
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string port = uri.HasPort() ? std::string(uri.GetPort().utf8_str()) : std::string("80");
    std::string target(uri.GetPath().utf8_str());
    if (target.empty())
        target = "/";
    if (uri.HasQuery())
        target += "?" + std::string(uri.GetQuery().utf8_str());
    // A request line or header must not be split by what the URL holds.
    if (target.find_first_of("\r\n ") != std::string::npos || host.find_first_of("\r\n ") != std::string::npos)
        return tbDownloadResult::BadUrl;

    wxFFile out;
    if (!out.Open(path, wxT("wb")))
        return tbDownloadResult::NoFile;
    if (Cancelled(options.cancel))
        return tbDownloadResult::Cancelled;

    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
    tbDownloadResult failed = tbDownloadResult::NoConnection;
    Descriptor fd(ConnectTo(host, port, deadline, options.cancel, &failed));
    if (fd.Get() < 0)
        return failed;

    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + std::string(uri.GetServer().utf8_str()) +
                                (uri.HasPort() ? ":" + port : std::string()) + "\r\nConnection: close\r\n\r\n";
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
    if (head.compare(0, 5, "HTTP/") != 0 || space == std::string::npos || head.compare(space + 1, 3, "200") != 0 ||
        (head.size() > space + 4 && head[space + 4] != ' ' && head[space + 4] != '\r'))
        return tbDownloadResult::NoConnection;
    long long length = -1;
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
        if (name != "content-length")
            continue;
        const std::string value = field.substr(colon + 1);
        char* endp = nullptr;
        errno = 0;
        const long long v = std::strtoll(value.c_str(), &endp, 10);
        if (errno == 0 && v >= 0 && endp != value.c_str())
            length = v;
    }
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
        return out.Write(data, size) == size ? tbDownloadResult::Ok : tbDownloadResult::Broken;
    };
    tbDownloadResult r = take(head.data() + bodyStart, head.size() - bodyStart);
    if (r != tbDownloadResult::Ok)
        return r;
    while (!closed && (length < 0 || total < (unsigned long long)length))
    {
        ssize_t n = 0;
        if ((r = ReadSome(fd.Get(), buffer, sizeof buffer, deadline, options.cancel, tbDownloadResult::Broken, &n)) !=
            tbDownloadResult::Ok)
            return r;
        if (n == 0)
            closed = true;
        if (n > 0 && (r = take(buffer, (size_t)n)) != tbDownloadResult::Ok)
            return r;
    }
    if (length >= 0 && total < (unsigned long long)length)
        return tbDownloadResult::Broken;
    return out.Close() ? tbDownloadResult::Ok : tbDownloadResult::Broken;
}
}  // namespace

tbDownloadResult DownloadToFile(const wxString& url, const wxString& path, const tbDownloadOptions& options)
{
    return HttpGet(url, path, options);
}

wxString DownloadFile(const wxString& destination, const wxString& url, const tbDownloadOptions& options,
                      tbDownloadResult* result)
{
    tbDownloadResult outcome = tbDownloadResult::BadUrl;
    wxString path;
    const wxString name = DownloadFileName(url);
    if (!name.empty())
    {
        path = FolderPart(destination) + name;
        outcome = DownloadToFile(url, path, options);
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
    wxFFileInputStream file(zipPath);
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
