/*
 * Runs file sharing on the event loop without threads. A UDP socket broadcasts the announcement
 * and learns of other copies from theirs. A TCP listener serves library and show requests, and a
 * client connection downloads from the chosen server. Each descriptor is non-blocking and watched
 * by a tbFileUploaderWatch whose callbacks drive every step. The discovery timer's Tick clocks
 * idle connections, announcements and download time-outs. Serving flows from requests through
 * PumpConnection to file lists, headers, stepwise file reads and writes. Downloading flows from
 * StartClient through OnClientOutput and OnClientInput into HandleReceiveBytes, ending in
 * CompleteFile or FinishDownload. m_State and m_Countdown are shared by discovery and downloading.
 */
#include "common/Socket/FileUploader.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/SettingsDialog.h"
#include "common/Socket/LocalInterfaces.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/Platform/ModalProgress.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tbFileShare;

// One descriptor watched by the event loop. The source is dropped at once
// when the watch stops (also from inside its own notification); the watch
// object itself lives as long as its owner.
class tbFileUploaderWatch : public wxEventLoopSourceHandler
{
public:
    // Any of the three callbacks may be empty; an empty one is not called.
    tbFileUploaderWatch(std::function<void()> onRead, std::function<void()> onWrite, std::function<void()> onError)
        : m_OnRead(std::move(onRead)), m_OnWrite(std::move(onWrite)), m_OnError(std::move(onError))
    {
    }
    ~tbFileUploaderWatch() override { Stop(); }

    // Asking again for the same descriptor and flags keeps the registered source; any change drops
    // it and registers anew, and a negative descriptor or zero flags leaves nothing watched.
    void Watch(int fd, int flags)
    {
        if (m_Source && m_Fd == fd && m_Flags == flags)
            return;
        Stop();
        m_Fd = fd;
        m_Flags = flags;
        if (fd >= 0 && flags)
            m_Source = wxEventLoopBase::AddSourceForFD(fd, this, flags);
    }
    void Stop()
    {
        // The descriptor is not closed here; its owner closes it after Stop.
        delete m_Source;
        m_Source = nullptr;
        m_Flags = 0;
    }
    // Zero while nothing is registered, whatever flags were last asked for.
    int Flags() const { return m_Source ? m_Flags : 0; }

    void OnReadWaiting() override
    {
        // The source check keeps a callback from running once Stop has dropped the source.
        if (m_Source && m_OnRead)
            m_OnRead();
    }
    void OnWriteWaiting() override
    {
        if (m_Source && m_OnWrite)
            m_OnWrite();
    }
    void OnExceptionWaiting() override
    {
        if (m_Source && m_OnError)
            m_OnError();
    }

private:
    std::function<void()> m_OnRead, m_OnWrite, m_OnError;
    wxEventLoopSource* m_Source = nullptr;
    int m_Fd = -1;
    int m_Flags = 0;
};

// A connection accepted by the listener: the requests read so far and the
// reply still to write. A reply's files are read one at a time, when the
// bytes before them have gone out.
struct tbServedConnection
{
    // Owned by this record and closed by CloseConnection or the destructor; -1 once closed.
    int fd = -1;
    uint32_t peer = 0;  // first octet most significant
    int idleMs = 0;     // since a byte last moved either way
    std::unique_ptr<tbFileUploaderWatch> watch;
    RequestReader reader;
    // Parsed but unanswered requests, served one by one, each after the previous reply has been
    // queued.
    std::deque<Request> requests;
    // out holds reply bytes still to write; sent counts how many of them have gone out.
    std::vector<uint8_t> out;
    size_t sent = 0;
    // Files a reply announced and still to read and send, in the order its count promised.
    std::deque<LibraryFile> files;
    // The file being read: in steps, so a large file never holds the event
    // loop; its record is queued once it has been read whole.
    int loadFd = -1;
    std::string loadName;
    std::vector<uint8_t> loadData;
    size_t loaded = 0;
    // Busy chooses the watch: output while anything is queued or loading, input otherwise.
    bool Busy() const { return sent < out.size() || !files.empty() || !requests.empty() || loadFd >= 0; }
    // Set once by CloseConnection; the record then waits in m_Closed until no pump pass uses it.
    bool closed = false;
    // Pump passes in progress on this record; nonzero blocks a second pass and keeps ServeTick
    // from closing or freeing it.
    int pumping = 0;
    std::vector<uint8_t>* capture = nullptr;  // AnswerRequests: collect instead of send
};

namespace
{
// Bytes written to one connection per notification, so a fast reader of a
// large file still lets the event loop run its timers in between.
const size_t kWriteBudget = 1 << 20;
// Bytes of a served file read per notification.
const size_t kLoadBudget = 4 << 20;
// With kReadBudget, 16 reads of 64 KiB: at most 1 MiB is taken from the download socket per
// notification.
const size_t kReadChunk = 64 * 1024;
const int kReadBudget = 16;
// Any host reaches the listener: what it may hold open is bounded, and a
// connection on which nothing moved for this long is closed.
const size_t kMaxConnectionsPerHost = 4;
// Beyond either limit a new connection is accepted and closed at once, so the listener's queue
// still drains.
const size_t kMaxConnections = 32;
// Counted in ServeTick steps of ms_Interval.
const int kIdleMs = tbFileUploader::ms_TimeOut;

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    // Keeps the flags already set and adds only O_NONBLOCK.
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

sockaddr_in Address(uint32_t ipv4, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Address and port are given in host order and converted to network order here.
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ipv4);
    return a;
}

std::vector<uint32_t> SystemAddresses()
{
    // At most 10 interfaces are asked for; zero addresses are dropped and the rest turned into
    // host order to compare with recvfrom's senders.
    uint32_t addresses[10] = {};
    uint32_t netmasks[10] = {};
    const wxArrayString names = GetLocalInterfaces(addresses, 10, netmasks);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < names.size() && i < 10; ++i)
        if (addresses[i])
            out.push_back(ntohl(addresses[i]));
    return out;
}

void ShowMessage(const wxString& text)
{
    pqMessageBox(text, wxT("Message"), wxOK | wxCENTRE);
}
}  // namespace

tbFileUploader::tbFileUploader() : tbFileUploader(tbFileUploaderSetup()) {}

// The hooks set below are held as members; their defaults reach the system's interfaces and the
// main frame.
tbFileUploader::tbFileUploader(const tbFileUploaderSetup& setup) : m_Setup(setup), m_Timer(this, 6000)
{
    std::memcpy(m_Datagram, kDatagram, kDatagramSize);
    m_LocalAddresses = SystemAddresses;
    m_IsReachable = [](uint32_t ipv4) { return IsAddressReachable(ipv4); };
    m_CurrentShow = []() { return g_MainFrame ? g_MainFrame->m_CurrentFile : wxString(); };
    // The downloaded show enters as any show from outside does: asked
    // about, and never under an open dialog.
    m_OpenShow = [](const wxString& path) {
        if (g_MainFrame)
            g_MainFrame->OpenEnteringShow(path, tbMainFrame::ShowEntry::Download);
    };
    // Bound to id 6000, the id the timer was created with, so only this timer's events reach
    // OnDiscoveryTimer.
    Bind(wxEVT_TIMER, &tbFileUploader::OnDiscoveryTimer, this, 6000);
    // The client watch exists from the start without a descriptor, so StartClient and CloseClient
    // can always use it.
    m_ClientWatch.reset(new tbFileUploaderWatch([this] { OnClientInput(); }, [this] { OnClientOutput(); },
                                                [this] { OnClientException(); }));
    // Discovery comes first because its failure leaves the object inert; the listener follows, and
    // the timer last.
    if (m_Setup.discovery)
    {
        OpenDiscovery();
        if (m_DiscoveryFd < 0)
            return;  // inert: no listener, no client, no timer
    }
    if (m_Setup.listen)
        OpenListener();
    if (m_Setup.startTimer)
        m_Timer.Start(ms_Interval, wxTIMER_CONTINUOUS);
}

void tbFileUploader::OpenDiscovery()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // A failed SO_REUSEADDR is remembered and reported only once the bind has succeeded; a failed
    // bind reports instead.
    bool reuse = true;
    if (fd >= 0)
        reuse = setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) == 0;
    // Bound to every local address on the discovery port, so broadcasts and direct datagrams both
    // arrive.
    const sockaddr_in local = Address(0, m_Setup.discoveryPort);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
    {
        // errno is saved before close and the message box can change it.
        const int error = errno;
        if (fd >= 0)
            close(fd);
        ShowMessage(wxT("Error initializing FileUploader socket.\nPlease make sure FileUploader or another copy of "
                        "Tembra is not running.\nAnother solution might be to switch of your Firewall and restart "
                        "your computer."));
        std::fprintf(stderr, "Failed to bind FileUploader:%s\n", std::strerror(error));
        return;
    }
    SetNonBlocking(fd);
    m_DiscoveryFd = fd;
    // Broadcast permission lets sendto reach the broadcast addresses in SendAnnouncements; its
    // failure is reported but the socket kept.
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) != 0)
        ShowMessage(wxT("Ip Broadcast FileUploader failed"));
    if (!reuse)
        ShowMessage(wxT("Socket ReUser Address FileUploader failed"));
    m_DiscoveryWatch.reset(new tbFileUploaderWatch([this] { OnDiscoveryInput(); }, nullptr, nullptr));
    m_DiscoveryWatch->Watch(fd, wxEVENT_SOURCE_INPUT);
}

void tbFileUploader::OpenListener()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    const sockaddr_in local = Address(m_Setup.listenAddress, m_Setup.listenPort);
    // Any failing step closes the socket and leaves m_ServerFd at -1, so nothing is served; up to
    // 8 pending connections are queued.
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 || listen(fd, 8) != 0)
    {
        if (fd >= 0)
            close(fd);
        ShowMessage(wxT("Problem starting the FileUploader listener"));
        return;
    }
    SetNonBlocking(fd);
    m_ServerFd = fd;
    m_ServerWatch.reset(new tbFileUploaderWatch([this] { OnListenerInput(); }, nullptr, nullptr));
    m_ServerWatch->Watch(fd, wxEVENT_SOURCE_INPUT);
}

tbFileUploader::~tbFileUploader()
{
    // The timer stops first so no Tick runs while descriptors close; each watch is dropped before
    // its descriptor is closed.
    m_Timer.Stop();
    RemoveProgress();
    CloseClient();
    if (m_DiscoveryFd >= 0)
    {
        DebugPrint(wxT("FileUploader Socket Destroyed..\n"));
        m_DiscoveryWatch.reset();
        close(m_DiscoveryFd);
        m_DiscoveryFd = -1;
    }
    m_ServerWatch.reset();
    if (m_ServerFd >= 0)
        close(m_ServerFd);
    m_ServerFd = -1;
    // Live connections are closed here directly, not through CloseConnection; records in m_Closed
    // hold no descriptors and are only freed.
    for (auto& c : m_Connections)
    {
        c->watch.reset();
        StopLoad(c.get());
        if (c->fd >= 0)
            close(c->fd);
    }
    m_Connections.clear();
    m_Closed.clear();
}

// ---------------------------------------------------------------- discovery

void tbFileUploader::OnDiscoveryTimer(wxTimerEvent&)
{
    Tick();
}

void tbFileUploader::Tick()
{
    // Serving goes on while the network is paused.
    ServeTick();
    if (m_DiscoveryFd < 0 || m_Paused)
        return;
    SendAnnouncements();
    // In the Asking state the countdown stands still, so nothing times out.
    if (m_State == Asking)
        return;
    // Clamped at zero, so a countdown below one interval ends on this tick.
    m_Countdown = std::max(m_Countdown - ms_Interval, 0);
    if (m_Countdown <= 0)
    {
        // A known server unheard for ms_TimeOut is forgotten; any other state is a download in
        // progress, which fails.
        if (m_State == ServerKnown)
            m_State = Idle;
        else if (m_State != Idle)
            FinishDownload(false);
    }
    // A pending custom-library request waits until a server is known and then opens its dialog
    // once.
    if (m_CustomPending && m_State == ServerKnown)
    {
        m_CustomPending = false;
        ShowDownloadDialog(true, true);
    }
}

void tbFileUploader::SendAnnouncements()
{
    // Read from the settings on each tick, so a change applies at the next announcement; entries
    // that are not dotted IPv4 text are skipped.
    const wxArrayString list = tbSettingsDialog::ms_BroadcastAddresses.Get();
    for (const wxString& text : list)
    {
        in_addr host;
        if (inet_pton(AF_INET, text.utf8_string().c_str(), &host) != 1)
            continue;
        for (uint16_t port : {m_Setup.secondAnnouncePort, m_Setup.discoveryPort})
        {
            const sockaddr_in to = Address(ntohl(host.s_addr), port);
            // Non-blocking and without SIGPIPE: a datagram that cannot go out at once is dropped
            // and its error ignored; the next tick sends again.
            sendto(m_DiscoveryFd, m_Datagram, kDatagramSize, MSG_DONTWAIT | MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        }
    }
}

void tbFileUploader::OnDiscoveryInput()
{
    // Larger than the datagram; a longer datagram arrives cut to 1536 bytes and fails the exact
    // size test.
    uint8_t buffer[1536];
    // At most 64 datagrams per notification; any error, EAGAIN included, ends the pass.
    for (int i = 0; i < 64; ++i)
    {
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t n = recvfrom(m_DiscoveryFd, buffer, sizeof(buffer), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            return;
        HandleAnnouncement(buffer, (size_t)n, ntohl(from.sin_addr.s_addr));
    }
}

void tbFileUploader::HandleAnnouncement(const uint8_t* data, size_t size, uint32_t sender)
{
    if (!IsAnnouncement(data, size))
        return;
    // The own broadcasts return to this socket; a datagram from a local address is ignored.
    if (m_LocalAddresses)
        for (uint32_t own : m_LocalAddresses())
            if (own == sender)
                return;
    // Only a reachable sender's address is stored, yet any valid announcement refreshes the
    // countdown below.
    if (m_IsReachable && m_IsReachable(sender))
        m_ServerAddress = FormatIPv4(sender);
    // A download in progress is left alone; only the idle and known states move and restart their
    // countdown.
    if (m_State == Idle || m_State == ServerKnown)
    {
        m_State = ServerKnown;
        m_Countdown = ms_TimeOut;
    }
}

// ---------------------------------------------------------------- serving

void tbFileUploader::OnListenerInput()
{
    // Up to 16 accepts per notification; connections still queued keep the listener readable.
    for (int i = 0; i < 16; ++i)
    {
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const int fd = accept4(m_ServerFd, reinterpret_cast<sockaddr*>(&from), &fromLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            // The queue is empty or the peer gave up: the pass simply ends.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                return;
            // Out of descriptors or memory: the connection stays queued and
            // the listener readable. Leave it until the next tick instead
            // of being woken for it at once, again and again.
            DebugPrint(wxT("Could not accept new FileUploader connection\n"));
            m_ServerWatch->Stop();
            m_AcceptPaused = true;
            return;
        }
        const uint32_t peer = ntohl(from.sin_addr.s_addr);
        // Counted per peer address, whatever the source port.
        size_t fromPeer = 0;
        for (const auto& c : m_Connections)
            if (c->peer == peer)
                ++fromPeer;
        if (m_Connections.size() >= kMaxConnections || fromPeer >= kMaxConnectionsPerHost)
        {
            close(fd);  // an extra connection goes at once
            continue;
        }
        std::unique_ptr<tbServedConnection> c(new tbServedConnection());
        c->fd = fd;
        c->peer = peer;
        // The callbacks hold the raw pointer; the record is not freed while they can run, since
        // CloseConnection parks it in m_Closed.
        tbServedConnection* raw = c.get();
        c->watch.reset(new tbFileUploaderWatch([this, raw] { OnConnectionInput(raw); },
                                               [this, raw] { OnConnectionOutput(raw); },
                                               [this, raw] { CloseConnection(raw); }));
        m_Connections.push_back(std::move(c));
        // A fresh connection is not busy, so it is watched for input, its request.
        WatchConnection(raw);
    }
}

void tbFileUploader::ServeTick()
{
    // Closed records are freed only when none is inside a pump pass, because a pass still on the
    // stack uses its record after closing it.
    bool pumping = false;
    for (auto& c : m_Closed)
        pumping = pumping || c->pumping;
    if (!pumping)
        m_Closed.clear();
    // Once per tick, a listener paused by a failed accept is watched again.
    if (m_AcceptPaused && m_ServerFd >= 0)
    {
        m_AcceptPaused = false;
        m_ServerWatch->Watch(m_ServerFd, wxEVENT_SOURCE_INPUT);
    }
    // Collected first because CloseConnection erases from m_Connections, which is being iterated.
    std::vector<tbServedConnection*> idle;
    for (auto& c : m_Connections)
    {
        // Any byte moved resets idleMs, so only a connection silent for kIdleMs (ms_TimeOut) is
        // closed; one inside a pump pass is spared.
        c->idleMs += ms_Interval;
        if (c->idleMs >= kIdleMs && !c->pumping)
            idle.push_back(c.get());
    }
    for (tbServedConnection* c : idle)
        CloseConnection(c);
}

void tbFileUploader::Report(const wxString& text)
{
    // Once per text: a peer that asks again and again adds no rows, and a
    // request never opens a box on this side.
    DebugPrint(text + wxT("\n"));
    // insert returns false for a text already reported, which then goes only to the debug output.
    if (!m_Reported.insert(text).second)
        return;
    // Emptied past 256 texts so its memory stays bounded; earlier texts may then be logged once
    // more.
    if (m_Reported.size() > 256)
        m_Reported.clear();
    if (g_Log)
        g_Log->AddLog(text, nullptr, false);
}

void tbFileUploader::OnConnectionInput(tbServedConnection* c)
{
    if (c->closed)
        return;
    if (c->Busy())
    {
        // Busy with a reply: only a hang-up brings us here; the write shows it.
        PumpConnection(c);
        return;
    }
    uint8_t buffer[256];
    // At most 256 bytes per notification; leftover input keeps the socket readable. A return of 0
    // is the peer's hang-up; EINTR and EAGAIN keep the connection for the next notification.
    const ssize_t n = recv(c->fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
    {
        CloseConnection(c);
        return;
    }
    if (n < 0)
        return;
    c->idleMs = 0;
    std::vector<Request> requests;
    // A request split across segments stays pending in the reader until all its 10 bytes have
    // arrived.
    c->reader.Feed(buffer, (size_t)n, requests);
    c->requests.insert(c->requests.end(), requests.begin(), requests.end());
    PumpConnection(c);
}

void tbFileUploader::OnConnectionOutput(tbServedConnection* c)
{
    if (!c->closed)
        PumpConnection(c);
}

void tbFileUploader::PumpConnection(tbServedConnection* c)
{
    // A message box on the serving side runs a nested event loop; the
    // connection's notifications then wait for this pass to end.
    if (c->pumping || c->closed)
        return;
    ++c->pumping;
    // A pass writes at most kWriteBudget bytes; the rest waits for the next writable notification.
    size_t budget = kWriteBudget;
    // Each round takes the first step that applies: write queued bytes, go on loading the current
    // file, start the next announced file, answer the next request, or stop. So a reply's header
    // goes out before its files are read, and files go one at a time.
    while (!c->closed)
    {
        if (c->sent < c->out.size())
        {
            // In capture mode, used by AnswerRequests, bytes go to the caller's vector instead of
            // the socket and no budget applies.
            if (c->capture)
            {
                c->capture->insert(c->capture->end(), c->out.begin() + (ptrdiff_t)c->sent, c->out.end());
                c->sent = c->out.size();
                continue;
            }
            // An exhausted budget ends the pass with bytes still queued; the output watch brings
            // the next pass.
            if (budget == 0)
                break;
            const size_t chunk = std::min(c->out.size() - c->sent, budget);
            const ssize_t n = send(c->fd, c->out.data() + c->sent, chunk, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
            {
                c->sent += (size_t)n;
                budget -= (size_t)n;
                c->idleMs = 0;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            // Any other result, a zero-byte send included, closes the connection; the loop then
            // ends because closed is set.
            CloseConnection(c);
            break;
        }
        // Reached only when every queued byte is written, so the buffer is released before the
        // next piece is queued.
        c->out.clear();
        c->out.shrink_to_fit();
        c->sent = 0;
        if (c->loadFd >= 0)
        {
            // LoadStep returns true once a file's bytes are queued; in capture mode the loop goes
            // on regardless, so AnswerRequests reads a whole file in one call.
            if (LoadStep(c) || c->capture)
                continue;
            break;  // the writable socket brings the next step
        }
        if (!c->files.empty())
        {
            const LibraryFile file = c->files.front();
            c->files.pop_front();
            // The count went out already: a file that cannot be sent ends
            // the connection, so the receiver fails at once, not by its
            // time-out.
            if (!SendFile(file, c) && !c->capture)
                CloseConnection(c);
            continue;
        }
        if (!c->requests.empty())
        {
            const Request r = c->requests.front();
            c->requests.pop_front();
            // ServeRequest queues the reply's header bytes and its files; later rounds send them.
            ServeRequest(c, r);
            continue;
        }
        break;
    }
    --c->pumping;
    // The watch then follows Busy; a closed or capturing record is not watched.
    if (!c->closed && !c->capture)
        WatchConnection(c);
}

void tbFileUploader::WatchConnection(tbServedConnection* c)
{
    // Only one direction at a time: output while a reply is pending, input otherwise.
    c->watch->Watch(c->fd, c->Busy() ? wxEVENT_SOURCE_OUTPUT : wxEVENT_SOURCE_INPUT);
}

void tbFileUploader::CloseConnection(tbServedConnection* c)
{
    if (c->closed)
        return;
    // Marked first, so any callback reached while closing returns at once.
    c->closed = true;
    if (c->watch)
        c->watch->Stop();
    if (c->fd >= 0)
        close(c->fd);
    c->fd = -1;
    c->out.clear();
    c->files.clear();
    c->requests.clear();
    StopLoad(c);
    // Moved to m_Closed instead of being freed, since this can run inside the record's own
    // callback or pump pass; ServeTick frees it later.
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it)
        if (it->get() == c)
        {
            m_Closed.push_back(std::move(*it));
            m_Connections.erase(it);
            break;
        }
}

void tbFileUploader::ServeRequest(tbServedConnection* c, Request request)
{
    switch (request)
    {
    case kLibrary:
        // The standard library also sends the companion files; the custom one does so only when it
        // is the same file as the standard one.
        SendFixtureLibrary(c, tbSettingsDialog::ms_FixtureLibraryLocation, true);
        break;
    case kPatchlist:
        SendPatchlist(c);
        break;
    case kCustomLib:
        SendFixtureLibrary(c, tbSettingsDialog::ms_CustomFixtureLibraryLocation,
                           tbSettingsDialog::ms_CustomFixtureLibraryLocation == tbSettingsDialog::ms_FixtureLibraryLocation);
        break;
    case kUnknown:
        break;
    }
}

void tbFileUploader::SendFixtureLibrary(tbServedConnection* c, const wxString& path, bool standard)
{
    std::vector<LibraryFile> list;
    std::vector<std::string> missing;
    // Missing and TooMany answer with a nothing-to-send header of length 0; OpenFailed is reported
    // and queues no bytes.
    switch (BuildLibraryList(path.utf8_string(), standard, list, &missing))
    {
    case ListResult::Missing:
    case ListResult::TooMany:
        PutHeader(c->out, 0, kNothingToSend);
        return;
    case ListResult::OpenFailed:
        Report(wxT("Error opening FileUploader fixture.txt: ") + path);
        return;
    case ListResult::Ok:
        break;
    }
    // Left out of the reply, so the count it announces stays true.
    for (const std::string& name : missing)
        Report(wxT("Error opening FileUploader file: ") + wxString::FromUTF8(name.c_str()) + wxT(" (") + path + wxT(")"));
    // Reply layout: a header with length 1 and kLibraryReply, one count byte, then per file a name
    // header, the name, a data header and the data; BuildLibraryList keeps the count within a
    // byte.
    PutHeader(c->out, 1, kLibraryReply);
    c->out.push_back((uint8_t)list.size());
    c->files.insert(c->files.end(), list.begin(), list.end());
    DebugPrint(wxT("Sending Fixture Library Done!\n"));
}

void tbFileUploader::SendPatchlist(tbServedConnection* c)
{
    // Without a current show the reply is a nothing-to-send header; otherwise the show goes out
    // alone, with no count, its name header first.
    const wxString current = m_CurrentShow ? m_CurrentShow() : wxString();
    if (current.empty())
    {
        PutHeader(c->out, 0, kNothingToSend);
        return;
    }
    const std::string path = current.utf8_string();
    c->files.push_back({path, BareName(path)});
    DebugPrint(wxT("Sending Patchlist Done!\n"));
}

bool tbFileUploader::SendFile(const LibraryFile& file, tbServedConnection* c)
{
    const wxString shown = wxString::FromUTF8(file.path.c_str());
    DebugPrint(wxT("Sending File: ") + shown + wxT("\n"));
    wxLogDebug(wxT("Sending File: %s"), shown);
    size_t size = 0;
    // The size is fixed at opening; LoadStep reads the content later, in steps.
    const int fd = OpenRegularFile(file.path, size);
    if (fd < 0)
    {
        Report(wxT("Error opening FileUploader file: ") + shown);
        return false;
    }
    // A connection closed meanwhile takes no load, and the descriptor just opened is closed again.
    if (c->closed)
    {
        close(fd);
        return false;
    }
    c->loadFd = fd;
    c->loadName = file.name;
    // Sized to the file at opening; ReadSome fills it onward from loaded.
    c->loadData.assign(size, 0);
    c->loaded = 0;
    return true;
}

bool tbFileUploader::LoadStep(tbServedConnection* c)
{
    c->idleMs = 0;  // reading the file is progress too
    // False while bytes are still due. Example: a 10 MiB file with kLoadBudget 4 MiB takes three
    // steps, ending at 4, 8 and 10 MiB.
    if (ReadSome(c->loadFd, c->loadData, c->loaded, kLoadBudget) && c->loaded < c->loadData.size())
        return false;
    // Read whole, or the file ended early: what was read is what is announced.
    const bool complete = c->loaded == c->loadData.size();
    // A file that ended early is cut to the bytes read, and its data header announces that shorter
    // length.
    c->loadData.resize(c->loaded);
    const std::string name = c->loadName;
    std::vector<uint8_t> data;
    // The data leaves the record before StopLoad clears loadData.
    data.swap(c->loadData);
    StopLoad(c);
    if (!complete)
        Report(wxT("Could not read all FileUploader data! ") + wxString::FromUTF8(name.c_str()));
    // A connection closed meanwhile queues nothing; true still ends the load.
    if (c->closed)
        return true;
    // Reserved at once, so headers, name and data are appended without regrowing.
    c->out.reserve(2 * kHeaderSize + name.size() + data.size());
    PutHeader(c->out, (uint32_t)name.size(), kNameHeader);
    c->out.insert(c->out.end(), name.begin(), name.end());
    PutHeader(c->out, (uint32_t)data.size(), kDataHeader);
    c->out.insert(c->out.end(), data.begin(), data.end());
    return true;
}

void tbFileUploader::StopLoad(tbServedConnection* c)
{
    // Closes only an open descriptor, so it can run on any record, loaded or not; the buffer is
    // released, not just emptied.
    if (c->loadFd >= 0)
        close(c->loadFd);
    c->loadFd = -1;
    c->loadData.clear();
    c->loadData.shrink_to_fit();
    c->loaded = 0;
}

std::vector<uint8_t> tbFileUploader::AnswerRequests(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> captured;
    // A record without a socket: capture collects every reply byte, the pump runs until all
    // requests are answered, and with capture set no watch is registered.
    tbServedConnection c;
    c.capture = &captured;
    std::vector<Request> requests;
    c.reader.Feed(data, size, requests);
    c.requests.assign(requests.begin(), requests.end());
    PumpConnection(&c);
    // Closes a file still open if the pass ended early.
    StopLoad(&c);
    return captured;
}

// ---------------------------------------------------------------- downloading

bool tbFileUploader::StartClient()
{
    // Any previous client connection is closed first.
    CloseClient();
    // The server comes from the m_DownloadServer text; the port from the setup.
    const uint32_t server = ParseIpAddress(m_DownloadServer);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    m_ClientFd = fd;
    m_ClientConnected = false;
    const sockaddr_in to = Address(server, m_Setup.connectPort);
    // A non-blocking connect normally answers EINPROGRESS; completion shows as the socket turning
    // writable, watched below.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS)
    {
        // A refused connection is noticed by the time-out.
        CloseClient();
        return false;
    }
    m_ClientWatch->Watch(fd, wxEVENT_SOURCE_OUTPUT);
    return true;
}

void tbFileUploader::CloseClient()
{
    if (m_ClientWatch)
        m_ClientWatch->Stop();
    if (m_ClientFd >= 0)
        close(m_ClientFd);
    m_ClientFd = -1;
    m_ClientConnected = false;
}

void tbFileUploader::OnClientOutput()
{
    // Only the first writable notification matters; later ones after connecting are ignored.
    if (m_ClientFd < 0 || m_ClientConnected)
        return;
    int error = 0;
    socklen_t length = sizeof(error);
    // SO_ERROR tells whether the pending connect succeeded.
    if (getsockopt(m_ClientFd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
    {
        CloseClient();  // the time-out ends the download
        return;
    }
    m_ClientConnected = true;
    DebugPrint(wxT("Socket Connection\n"));
    // A show download asks for kPatchlist; library mode asks for the custom or standard library,
    // and the state set here selects which reply HandleReceiveBytes expects.
    Request request = kPatchlist;
    if (m_LibraryMode)
    {
        m_State = AwaitLibraryReply;
        request = m_CustomLibrary ? kCustomLib : kLibrary;
    }
    else
        m_State = AwaitFileReply;
    // Header assembly restarts from byte 0 for the new reply.
    m_HeaderFill = 0;
    const std::vector<uint8_t> word = BuildRequest(request);
    const ssize_t n = send(m_ClientFd, word.data(), word.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // The 10-byte word must go out in one send; a partial or failed send fails the download at
    // once.
    if (n != (ssize_t)word.size())
    {
        FinishDownload(false);
        return;
    }
    // From here on only input is watched.
    m_ClientWatch->Watch(m_ClientFd, wxEVENT_SOURCE_INPUT);
}

void tbFileUploader::OnClientException()
{
    // States from AwaitFileReply on, by the enum's order, are a download in progress and fail;
    // earlier ones only close the socket.
    if (m_State >= AwaitFileReply)
        FinishDownload(false);
    else
        CloseClient();
}

void tbFileUploader::OnClientInput()
{
    std::vector<uint8_t> buffer(kReadChunk);
    // Stops when the budget is spent or the handling of received bytes has closed the socket.
    for (int i = 0; i < kReadBudget && m_ClientFd >= 0; ++i)
    {
        const ssize_t n = recv(m_ClientFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0)
        {
            HandleReceiveBytes(buffer.data(), (size_t)n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The server closed the connection (or it broke) while bytes were due.
        if (m_State >= AwaitFileReply)
            FinishDownload(false);
        else
            CloseClient();
        return;
    }
}

void tbFileUploader::EndQuietly(const wxString& message)
{
    // The server answered that it has nothing: no failure handling, only the message saying why.
    CloseClient();
    m_State = Idle;
    RemoveProgress();
    ShowMessage(message);
}

void tbFileUploader::HandleReceiveBytes(const uint8_t* data, size_t size)
{
    // pos walks through data; each state takes what it needs and either moves the machine on or
    // returns to wait for more bytes.
    size_t pos = 0;
    // Fills m_Header across segments; true once all 6 bytes are there.
    auto header = [&]() -> bool {
        const size_t n = std::min(kHeaderSize - m_HeaderFill, size - pos);
        if (n)
        {
            std::memcpy(m_Header + m_HeaderFill, data + pos, n);
            m_HeaderFill += n;
            pos += n;
            // Every received header byte counts as progress and restarts the download's time-out.
            m_Countdown = ms_TimeOut;
        }
        if (m_HeaderFill < kHeaderSize)
            return false;
        m_HeaderFill = 0;
        return true;
    };
    auto nameHeader = [&]() -> bool {
        m_Length = HeaderLength(m_Header);
        // A name over 255 bytes fails before anything is buffered.
        if (m_Length > kMaxNameLength)
        {
            FinishDownload(false);
            return false;
        }
        m_Buffer.clear();
        m_Received = 0;
        m_State = AwaitName;
        return true;
    };
    for (;;)
    {
        switch (m_State)
        {
        case AwaitFileReply:
        {
            if (!header())
                return;
            const uint16_t code = HeaderCode(m_Header);
            // A show reply begins with the name header directly; nothing-to-send ends with a
            // message instead of a failure.
            if (IsCode(code, kNameHeader))
            {
                if (!nameHeader())
                    return;
            }
            else if (IsCode(code, kNothingToSend))
            {
                EndQuietly(wxT("No file loaded in the server"));
                return;
            }
            else
            {
                FinishDownload(false);
                return;
            }
            break;
        }
        case AwaitLibraryReply:
        {
            if (!header())
                return;
            const uint16_t code = HeaderCode(m_Header);
            if (IsCode(code, kLibraryReply))
            {
                // The header's length is kept but the count arrives as the single byte after it.
                m_Length = HeaderLength(m_Header);
                m_FileCount = 0;
                m_State = AwaitFileCount;
            }
            else if (IsCode(code, kNothingToSend))
            {
                // A custom library the server lacks counts as done, not as a failure.
                if (m_CustomLibrary)
                    FinishDownload(true);
                else
                    EndQuietly(wxT("No Fixture Library loaded in the server"));
                return;
            }
            else
            {
                FinishDownload(false);
                return;
            }
            break;
        }
        case AwaitFileCount:
            if (pos >= size)
                return;
            // Example: a count byte of 3 expects three name and data pairs, counted by
            // CompleteFile.
            m_FileCount = data[pos++];
            m_Countdown = ms_TimeOut;
            m_FilesReceived = 0;
            if (m_FileCount == 0)
            {
                // A library reply always holds its main file.
                FinishDownload(false);
                return;
            }
            m_State = AwaitNameHeader;
            break;
        case AwaitNameHeader:
            if (!header())
                return;
            if (!IsCode(HeaderCode(m_Header), kNameHeader))
            {
                FinishDownload(false);
                return;
            }
            if (!nameHeader())
                return;
            break;
        case AwaitName:
        {
            // The name may arrive split across segments; it is collected until m_Length bytes are
            // there.
            const size_t n = std::min((size_t)(m_Length - m_Received), size - pos);
            if (n)
            {
                m_Buffer.insert(m_Buffer.end(), data + pos, data + pos + n);
                m_Received += (uint32_t)n;
                pos += n;
                m_Countdown = ms_TimeOut;
            }
            if (m_Received < m_Length)
                return;
            std::string name;
            const std::string raw(m_Buffer.begin(), m_Buffer.end());
            // A show lands in a folder of the user's: only as a visible ".tmb".
            const bool named = m_LibraryMode ? CleanReceivedName(raw, name) : ReceivedShowName(raw, name);
            m_FileName = named ? wxString::FromUTF8(name.c_str(), name.size()) : wxString();
            // The decoded name must convert back to the same bytes, so a name that is not valid
            // UTF-8 fails instead of being written under an altered name.
            if (m_FileName.empty() || m_FileName.utf8_string() != name)
            {
                FinishDownload(false);
                return;
            }
            m_RawName = name;
            m_State = AwaitDataHeader;
            DebugPrint(wxT("Started Downloading ") + m_FileName + wxT("\n"));
            break;
        }
        case AwaitDataHeader:
            if (!header())
                return;
            // Data larger than kMaxFileSize (1 GiB) fails before any buffer is reserved.
            if (!IsCode(HeaderCode(m_Header), kDataHeader) || HeaderLength(m_Header) > kMaxFileSize)
            {
                FinishDownload(false);
                return;
            }
            m_Length = HeaderLength(m_Header);
            m_Buffer.clear();
            m_Buffer.shrink_to_fit();
            // Grows with what arrives: a header alone reserves little.
            m_Buffer.reserve(std::min<size_t>(m_Length, 1 << 20));
            m_Received = 0;
            wxLogDebug(wxT("Downloading %u BYTES"), (unsigned)m_Length);
            m_State = ReceivingData;
            break;
        case ReceivingData:
            // A data length of 0 skips the copy and completes the file at once, without waiting
            // for bytes.
            if (m_Received < m_Length)
            {
                if (pos >= size)
                    return;
                wxLogDebug(wxT("DOWNLOAD BYTES"));
                const size_t n = std::min((size_t)(m_Length - m_Received), size - pos);
                m_Buffer.insert(m_Buffer.end(), data + pos, data + pos + n);
                m_Received += (uint32_t)n;
                pos += n;
                m_Countdown = ms_TimeOut;
                wxLogDebug(wxT("%u BYTES"), (unsigned)n);
            }
            // CompleteFile returns true only while more library files are due, so the loop goes on
            // to the next name header; otherwise the remaining bytes are dropped.
            if (m_Received == m_Length && !CompleteFile())
                return;
            break;
        default:  // Idle, ServerKnown: the input is dropped; Asking, Connecting: nothing is due
            return;
        }
    }
}

bool tbFileUploader::CompleteFile()
{
    DebugPrint(wxT("Finished Downloading ") + m_FileName + wxT("\n"));
    // Written under the checked raw name into the target folder, replacing any file of that name
    // whole.
    if (!WriteReceivedFile(m_TargetFolder.utf8_string(), m_RawName, m_Buffer.data(), m_Buffer.size()))
    {
        FinishDownload(false);
        return false;
    }
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    // Only the first file's name is kept, e.g. a library's main file.
    if (m_FirstFileName.empty())
        m_FirstFileName = m_FileName;
    if (m_LibraryMode)
    {
        ++m_FilesReceived;
        // Until every counted file is in, the state goes back to the next name header and the
        // progress window is shown again.
        if (m_FilesReceived != m_FileCount)
        {
            m_State = AwaitNameHeader;
            if (m_Progress)
                m_Progress->Show();
            return true;
        }
    }
    // False after finishing, so HandleReceiveBytes stops reading the buffer.
    FinishDownload(true);
    return false;
}
