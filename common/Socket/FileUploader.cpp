#include "common/Socket/FileUploader.h"

#include "Library/Dialogs/ModalSeam.h"

#include <sys/socket.h>

tbFileUploader::tbFileUploader(wxFrame* owner, int id)
{
    (void)owner;
    (void)id;
    wxIPV4address local;
    local.AnyAddress();
    local.Service(ms_DiscoveryPort);
    m_Discovery = new wxDatagramSocket(local, wxSOCKET_NOWAIT | wxSOCKET_REUSEADDR);
    int one = 1;
    if (!m_Discovery->IsOk() || !m_Discovery->SetOption(SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)))
        pqMessageBox(wxT("Ip Broadcast FileUploader failed"), wxT("Message"), wxOK);
    wxIPV4address server;
    server.AnyAddress();
    server.Service(ms_TransferPort);
    m_Server = new wxSocketServer(server, wxSOCKET_NOWAIT | wxSOCKET_REUSEADDR);
    if (!m_Server->IsOk())
        pqMessageBox(wxT("Problem starting the FileUploader listener"), wxT("Message"), wxOK);
}

tbFileUploader::~tbFileUploader()
{
    if (m_Discovery)
        m_Discovery->Destroy();
    if (m_Server)
        m_Server->Destroy();
}
