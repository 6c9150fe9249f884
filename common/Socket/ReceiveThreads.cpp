#include "common/Socket/ReceiveThreads.h"

#include "common/Socket/AcnSocket.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/OrbalisSocket.h"
#include "common/TembraApp.h"

tbReceiveThreadBase::tbReceiveThreadBase(wxFrame* owner, tbStandardBaseSocket* socket)
    : wxThread(wxTHREAD_DETACHED), m_Owner(owner), m_Socket(socket)
{
}

wxThread::ExitCode tbReceiveThreadBase::Entry()
{
    unsigned char buffer[1500];
    while (!TestDestroy())
    {
        m_Paused.Checkpoint();
        unsigned int sender = 0;
        const unsigned int n = m_Socket->Receive(buffer, sizeof(buffer), sender, 100);
        if (n > 0 && !m_Paused)
            HandlePacket(buffer, n, sender);
    }
    return nullptr;
}

void tbReceiveThreadBase::OnExit()
{
    tbTembrav4App::UnregisterThread(this);
}

tbArtNetReceiveThread::tbArtNetReceiveThread(wxFrame* owner, tbArtNetSocket* socket) : tbReceiveThreadBase(owner, socket) {}
tbACNReceiveThread::tbACNReceiveThread(wxFrame* owner, tbAcnSocket* socket) : tbReceiveThreadBase(owner, socket) {}
tbOrbalisReceiveThread::tbOrbalisReceiveThread(wxFrame* owner, tbOrbalisSocket* socket) : tbReceiveThreadBase(owner, socket) {}
