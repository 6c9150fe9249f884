#include "common/Socket/TakeOverThread.h"

#include "common/TembraApp.h"

tbRVTNetTakeOverThread::tbRVTNetTakeOverThread(wxFrame* owner, tbRvtnetSocket* socket, tbSingleTypeList* nodes)
    : wxThread(wxTHREAD_DETACHED), m_Socket(socket), m_Nodes(nodes)
{
    (void)owner;
}

wxThread::ExitCode tbRVTNetTakeOverThread::Entry()
{
    while (!TestDestroy())
    {
        m_Paused.Checkpoint();
        Sleep(5);
    }
    return nullptr;
}

void tbRVTNetTakeOverThread::OnExit()
{
    tbTembrav4App::UnregisterThread(this);
}
