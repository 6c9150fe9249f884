#pragma once
// The worker threads that read the Art-Net, sACN and Orbalis sockets.
#include "common/Socket/PauseFlag.h"

#include <wx/thread.h>

#include <atomic>

class wxFrame;
class tbStandardBaseSocket;
class tbArtNetSocket;
class tbAcnSocket;
class tbOrbalisSocket;

// Reads its socket until asked to stop; drops what it reads while paused.
class tbReceiveThreadBase : public wxThread
{
public:
    tbReceiveThreadBase(wxFrame* owner, tbStandardBaseSocket* socket);
    tbPauseFlag m_Paused;

protected:
    ExitCode Entry() override;
    void OnExit() override;
    virtual void HandlePacket(const unsigned char* data, unsigned int length, unsigned int sender) = 0;

    wxFrame* m_Owner;
    tbStandardBaseSocket* m_Socket;
};

class tbArtNetReceiveThread : public tbReceiveThreadBase
{
public:
    tbArtNetReceiveThread(wxFrame* owner, tbArtNetSocket* socket);

protected:
    void HandlePacket(const unsigned char*, unsigned int, unsigned int) override {}
};

class tbACNReceiveThread : public tbReceiveThreadBase
{
public:
    tbACNReceiveThread(wxFrame* owner, tbAcnSocket* socket);

protected:
    void HandlePacket(const unsigned char*, unsigned int, unsigned int) override {}
};

class tbOrbalisReceiveThread : public tbReceiveThreadBase
{
public:
    tbOrbalisReceiveThread(wxFrame* owner, tbOrbalisSocket* socket);

protected:
    void HandlePacket(const unsigned char*, unsigned int, unsigned int) override {}
};
