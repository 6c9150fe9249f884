#pragma once
// The worker threads that read the Art-Net, sACN and Orbalis sockets.
#include <wx/thread.h>

#include <atomic>

class wxFrame;
class tbStandardBaseSocket;
class tbArtNetSocket;
class tbAcnSocket;
class tbOrbalisSocket;
class tbUniverse;

// Reads its socket until asked to stop; drops what it reads while paused.
class tbReceiveThreadBase : public wxThread
{
public:
    tbReceiveThreadBase(wxFrame* owner, tbStandardBaseSocket* socket);
    std::atomic<bool> m_Paused{false};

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
    // The thread no longer writes into the universe (stand-in: it keeps none).
    void RemoveUniverse(tbUniverse* universe) { (void)universe; }

protected:
    void HandlePacket(const unsigned char*, unsigned int, unsigned int) override {}
};

class tbACNReceiveThread : public tbReceiveThreadBase
{
public:
    tbACNReceiveThread(wxFrame* owner, tbAcnSocket* socket);
    // The thread no longer writes into the universe (stand-in: it keeps none).
    void ForgetUniverse(tbUniverse* universe) { (void)universe; }

protected:
    void HandlePacket(const unsigned char*, unsigned int, unsigned int) override {}
};

class tbOrbalisReceiveThread : public tbReceiveThreadBase
{
public:
    tbOrbalisReceiveThread(wxFrame* owner, tbOrbalisSocket* socket);
    // The thread no longer writes into the universe (stand-in: it keeps none).
    void RemoveUniverse(tbUniverse* universe) { (void)universe; }

protected:
    void HandlePacket(const unsigned char*, unsigned int, unsigned int) override {}
};
