#pragma once
#include "common/Socket/PauseFlag.h"

#include <wx/thread.h>

#include <atomic>

class wxFrame;
class tbRvtnetSocket;
class tbSingleTypeList;

// Wakes every 5 ms to send the take-over frames of the native nodes.
class tbRVTNetTakeOverThread : public wxThread
{
public:
    tbRVTNetTakeOverThread(wxFrame* owner, tbRvtnetSocket* socket, tbSingleTypeList* nodes);
    tbPauseFlag m_Paused;

protected:
    ExitCode Entry() override;
    void OnExit() override;

    tbRvtnetSocket* m_Socket;
    tbSingleTypeList* m_Nodes;
};
