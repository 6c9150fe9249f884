#pragma once
// File sharing on loopback: uploaders with real sockets in a private network
// namespace, a raw TCP peer that plays a server or a client byte by byte, and
// the modal answers that start a download.
#include "common/App/Preferences.h"
#include "common/App/SettingsDialog.h"
#include "common/Socket/FileUploader.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"
#include "tests/common/Socket/Packets.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

namespace tbtest
{
const uint32_t kHost = 0x7F000001;  // 127.0.0.1: the server side
const uint32_t kPeer = 0x7F000007;  // 127.0.0.7: another copy announcing

inline bool Until(const std::function<bool()>& condition, int ms = 5000)
{
    wxStopWatch sw;
    while (sw.Time() < ms)
    {
        PumpEvents();
        if (condition())
            return true;
        wxMilliSleep(1);
    }
    PumpEvents();
    return condition();
}

// A reply header: length then code, both little-endian.
inline Bytes Header(uint32_t length, uint16_t code)
{
    Bytes b;
    b.push_back((uint8_t)length);          // length, bits 0-7
    b.push_back((uint8_t)(length >> 8));   // length, bits 8-15
    b.push_back((uint8_t)(length >> 16));  // length, bits 16-23
    b.push_back((uint8_t)(length >> 24));  // length, bits 24-31
    Put16LE(b, code);                      // code
    return b;
}

inline void Append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// A file record: name header, name, data header, data.
inline Bytes Record(const std::string& name, const std::string& data, uint16_t nameCode = 0x2000, uint16_t dataCode = 0x1000)
{
    Bytes b = Header((uint32_t)name.size(), nameCode);
    b.insert(b.end(), name.begin(), name.end());
    Append(b, Header((uint32_t)data.size(), dataCode));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline int TcpSocket(uint32_t bindAddress)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(bindAddress);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    return fd;
}

// A raw TCP endpoint: a listener that accepts one connection, or a client.
class RawPeer
{
public:
    ~RawPeer()
    {
        if (m_Conn >= 0)
            close(m_Conn);
        if (m_Listen >= 0)
            close(m_Listen);
    }
    bool Listen(uint16_t port)
    {
        m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int one = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(kHost);
        return bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && listen(m_Listen, 4) == 0;
    }
    // Pumps the GUI thread until the uploader has connected.
    bool Accept()
    {
        return Until([&] {
            m_Conn = accept(m_Listen, nullptr, nullptr);
            return m_Conn >= 0;
        });
    }
    bool Connect(uint16_t port)
    {
        m_Conn = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(kHost);
        return connect(m_Conn, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    // Writes the bytes in pieces of at most step bytes, pumping the GUI
    // thread after each, so the uploader sees them in that segmentation.
    void Write(const Bytes& b, size_t step)
    {
        for (size_t at = 0; at < b.size(); at += step)
        {
            const size_t n = std::min(step, b.size() - at);
            // A refused download closes its end; the rest is not wanted.
            if (send(m_Conn, b.data() + at, n, MSG_NOSIGNAL) != (ssize_t)n)
                return;
            PumpEvents();
        }
    }
    // What arrives within ms, pumping the GUI thread meanwhile; stops early
    // once want bytes are there.
    Bytes Read(size_t want, int ms = 5000)
    {
        Bytes got;
        wxStopWatch sw;
        while (got.size() < want && sw.Time() < ms)
        {
            PumpEvents();
            uint8_t buffer[65536];
            const ssize_t n = recv(m_Conn, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
            else if (n == 0)
                break;
            else
                wxMilliSleep(1);
        }
        return got;
    }
    void CloseConnection()
    {
        close(m_Conn);
        m_Conn = -1;
    }
    int m_Listen = -1;
    int m_Conn = -1;
};

// Answers the question and the folder chooser of a download.
class DownloadAnswers
{
public:
    // answer: wxID_YES, wxID_NO or wxID_CANCEL for the question; an empty
    // folder cancels the chooser.
    DownloadAnswers(int answer, const wxString& folder) : m_Answer(answer), m_Folder(folder)
    {
        m_Modal.OnDialog([this](wxDialog* d) -> int {
            if (wxMessageDialog* q = dynamic_cast<wxMessageDialog*>(d))
            {
                questions.push_back(q->GetMessage() + wxT("|") + q->GetTitle() + wxT("|") + q->GetYesLabel() + wxT("|") +
                                    q->GetNoLabel() + wxT("|") + q->GetCancelLabel());
                return m_Answer;
            }
            if (wxDirDialog* chooser = dynamic_cast<wxDirDialog*>(d))
            {
                choosers.push_back(chooser->GetMessage());
                if (m_Folder.empty())
                    return wxID_CANCEL;
                // What the chooser holds once the user accepted a folder
                // (the native SetPath only moves the view).
                chooser->wxDirDialogBase::SetPath(m_Folder);
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
    }
    // Texts of the message boxes shown so far.
    std::vector<wxString> Messages() const
    {
        std::vector<wxString> out;
        for (const pqModalRequest& r : m_Modal.Requests())
            if (r.kind == pqModalRequest::MessageBox)
                out.push_back(r.message);
        return out;
    }
    std::vector<wxString> questions;
    std::vector<wxString> choosers;

private:
    ModalRecorder m_Modal;
    int m_Answer;
    wxString m_Folder;
};

class FileShareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        // The program runs inside its main loop; without one the progress
        // window would make and free a loop of its own under PumpEvents.
        if (!wxEventLoopBase::GetActive())
        {
            m_Loop.reset(new wxGUIEventLoop());
            m_Activator.reset(new wxEventLoopActivator(m_Loop.get()));
        }
        m_SavedLibrary = tbSettingsDialog::ms_FixtureLibraryLocation;
        m_SavedCustom = tbSettingsDialog::ms_CustomFixtureLibraryLocation;
        m_SavedBroadcast = tbSettingsDialog::ms_BroadcastAddresses.Get();
        tbSettingsDialog::ms_BroadcastAddresses.Clear();
    }
    void TearDown() override
    {
        client.reset();
        server.reset();
        tbSettingsDialog::ms_FixtureLibraryLocation = m_SavedLibrary;
        tbSettingsDialog::ms_CustomFixtureLibraryLocation = m_SavedCustom;
        tbSettingsDialog::ms_BroadcastAddresses.Replace(m_SavedBroadcast);
        m_Activator.reset();
        m_Loop.reset();
    }

    // A copy that serves on 127.0.0.1:3009 and does not announce.
    tbFileUploader* MakeServer()
    {
        tbFileUploaderSetup s;
        s.discovery = false;
        s.startTimer = false;
        s.listenAddress = kHost;
        server.reset(new tbFileUploader(s));
        server->m_CurrentShow = [this] { return currentShow; };
        return server.get();
    }
    // A copy that downloads; its clock is the test's calls of Tick().
    tbFileUploader* MakeClient()
    {
        tbFileUploaderSetup s;
        s.listen = false;
        s.startTimer = false;
        client.reset(new tbFileUploader(s));
        client->m_LocalAddresses = [] { return std::vector<uint32_t>{0x7F0000FE}; };
        client->m_IsReachable = [](uint32_t) { return true; };
        client->m_OpenShow = [this](const wxString& path) { opened.push_back(path); };
        return client.get();
    }
    // An announcement of the server copy, as the client's socket hands it on.
    void Announce(uint32_t from = kHost)
    {
        client->HandleAnnouncement(tbFileShare::kDatagram, tbFileShare::kDatagramSize, from);
    }

    std::unique_ptr<tbFileUploader> server, client;
    wxString currentShow;
    std::vector<wxString> opened;

private:
    wxString m_SavedLibrary, m_SavedCustom;
    wxArrayString m_SavedBroadcast;
    std::unique_ptr<wxGUIEventLoop> m_Loop;
    std::unique_ptr<wxEventLoopActivator> m_Activator;
};
}  // namespace tbtest
