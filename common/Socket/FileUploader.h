#pragma once
// File sharing between copies of the application: announcements on UDP, the
// serving of the library and the show on TCP, and the downloads the user
// starts from the "Synchronize" menu. Everything runs on the GUI thread; the
// sockets are non-blocking and watched by the event loop, so a slow peer
// never holds the GUI thread.
#include "common/Socket/FileSharing.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class tbModalProgressDialog;
class wxEventLoopSource;
class tbFileUploaderWatch;
struct tbServedConnection;

// Ports and parts of an uploader; tests move them and leave parts out.
struct tbFileUploaderSetup
{
    uint16_t discoveryPort = tbFileShare::kDiscoveryPort;
    uint16_t secondAnnouncePort = tbFileShare::kSecondAnnouncePort;
    uint16_t listenPort = tbFileShare::kTransferPort;
    uint16_t connectPort = tbFileShare::kTransferPort;
    uint32_t listenAddress = 0;  // first octet most significant; 0: any
    bool discovery = true;
    bool listen = true;
    bool startTimer = true;  // off: a test calls OnDiscoveryTimer itself
};

class tbFileUploader : public wxEvtHandler
{
public:
    enum State
    {
        Idle = 0,
        ServerKnown,
        Asking,
        Connecting,
        AwaitFileReply,
        AwaitLibraryReply,
        AwaitNameHeader,
        AwaitFileCount,
        AwaitDataHeader,
        AwaitName,
        ReceivingData
    };
    static const int ms_Interval = 1000;
    static const int ms_TimeOut = 30000;

    tbFileUploader();
    explicit tbFileUploader(const tbFileUploaderSetup& setup);
    ~tbFileUploader() override;

    // Menu commands.
    void DownloadShowFile();
    void DownloadFixtureLibrary();
    void ShowDownloadDialog(bool library, bool custom);
    void FinishDownload(bool success);
    // Ends a running download without a word and adopts nothing of it: the
    // program is ending, and a server that keeps sending would hold it.
    void AbandonDownload();
    bool IsDownloading() const { return m_Progress != nullptr; }

    // The timer tick: announcements and the time-out.
    void OnDiscoveryTimer(wxTimerEvent& event);
    void Tick();

    // The receiving procedure: the bytes that arrived on the client, in any
    // segmentation. Returns at the end of a download.
    void HandleReceiveBytes(const uint8_t* data, size_t size);
    // One datagram on the discovery port from sender (first octet most
    // significant).
    void HandleAnnouncement(const uint8_t* data, size_t size, uint32_t sender);

    // Bytes a served connection answers to the requests in these bytes
    // (the whole reply; tests and the fuzz target). Messages go through the
    // modal seam as when serving.
    std::vector<uint8_t> AnswerRequests(const uint8_t* data, size_t size);

    bool HasDiscoverySocket() const { return m_DiscoveryFd >= 0; }
    bool IsListening() const { return m_ServerFd >= 0; }
    size_t ServedConnections() const { return m_Connections.size(); }

    std::atomic<bool> m_Paused{false};

    // Where the own addresses, the reachability test, the open show's path
    // and the opening of a received show come from; the main frame's by
    // default, tests replace them.
    std::function<std::vector<uint32_t>()> m_LocalAddresses;
    std::function<bool(uint32_t)> m_IsReachable;
    std::function<wxString()> m_CurrentShow;
    std::function<void(const wxString&)> m_OpenShow;

    tbFileUploaderSetup m_Setup;
    wxTimer m_Timer;
    uint8_t m_Datagram[tbFileShare::kDatagramSize];
    uint8_t m_Header[tbFileShare::kHeaderSize] = {};
    size_t m_HeaderFill = 0;
    int m_State = Idle;
    uint32_t m_Length = 0;
    uint32_t m_Received = 0;
    wxString m_ServerAddress;
    wxString m_DownloadServer;  // the server the running download asked
    wxString m_FileName;
    wxString m_FirstFileName;   // the first file the running download received
    wxString m_ChosenFolder;
    wxString m_TargetFolder;
    wxString m_LibraryFolder;
    wxString m_CustomLibraryFolder;
    std::vector<uint8_t> m_Buffer;
    int m_Countdown = 0;
    bool m_OpenOrSetPath = false;
    bool m_LibraryMode = false;
    uint8_t m_FileCount = 0;
    uint8_t m_FilesReceived = 0;
    tbModalProgressDialog* m_Progress = nullptr;
    bool m_CustomLibrary = false;
    bool m_CustomPending = false;

private:
    friend class tbFileUploaderWatch;
    friend struct tbServedConnection;

    void Init();
    void OpenDiscovery();
    void OpenListener();
    void SendAnnouncements();

    // Socket notifications, from the event loop.
    void OnDiscoveryInput();
    void OnListenerInput();
    void OnConnectionInput(tbServedConnection* c);
    void OnConnectionOutput(tbServedConnection* c);
    void OnClientOutput();
    void OnClientInput();
    void OnClientException();

    // Serving.
    void ServeRequest(tbServedConnection* c, tbFileShare::Request request);
    void SendFixtureLibrary(tbServedConnection* c, const wxString& path, bool standard);
    void SendPatchlist(tbServedConnection* c);
    bool SendFile(const tbFileShare::LibraryFile& file, tbServedConnection* c);
    // Once a second: closed and idle connections go, a paused accept resumes.
    void ServeTick();
    // A failure of the serving side: a debug line always, a log row once.
    void Report(const wxString& text);
    bool LoadStep(tbServedConnection* c);
    void StopLoad(tbServedConnection* c);
    void PumpConnection(tbServedConnection* c);
    void WatchConnection(tbServedConnection* c);
    void CloseConnection(tbServedConnection* c);

    // Receiving.
    bool StartClient();
    void CloseClient();
    void RemoveProgress();
    void EndQuietly(const wxString& message);
    bool CompleteFile();
    void Adopt();

    int m_DiscoveryFd = -1;
    int m_ServerFd = -1;
    int m_ClientFd = -1;
    bool m_ClientConnected = false;
    std::unique_ptr<tbFileUploaderWatch> m_DiscoveryWatch;
    std::unique_ptr<tbFileUploaderWatch> m_ServerWatch;
    std::unique_ptr<tbFileUploaderWatch> m_ClientWatch;
    std::vector<std::unique_ptr<tbServedConnection>> m_Connections;
    // Closed inside their own notification; deleted at the next tick.
    std::vector<std::unique_ptr<tbServedConnection>> m_Closed;
    bool m_AcceptPaused = false;  // the listener waits for the next tick
    std::set<wxString> m_Reported;
    std::string m_RawName;
};
