#pragma once
// File sharing between copies of the application: discovery and transfers.
#include <wx/event.h>
#include <wx/socket.h>

#include <atomic>

class wxFrame;

class tbFileUploader : public wxEvtHandler
{
public:
    static const unsigned short ms_DiscoveryPort = 24583;
    static const unsigned short ms_TransferPort = 3009;

    tbFileUploader(wxFrame* owner, int id);
    ~tbFileUploader() override;

    void DownloadShowFile() {}
    void DownloadFixtureLibrary() {}

    std::atomic<bool> m_Paused{false};

private:
    wxDatagramSocket* m_Discovery = nullptr;
    wxSocketServer* m_Server = nullptr;
};
