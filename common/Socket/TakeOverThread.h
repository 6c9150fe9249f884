#pragma once
// The RVT-Net take-over thread: every 5 ms it serves one port index of every
// online native node (so each port every 40 ms), sending a queued RDM
// request or else the port's take-over frame when its merged values changed,
// the frame of every port with taken-over channels once a second, and the
// port status request while a view watches the port. A whole step holds the
// lock of the network item list, which is the only place port lists and
// the list itself change, so the walk never meets a port being freed.
// While no native node is online it rests on tbTakeOverWake(), which a node
// going online, a change of the list, a pause and a stop notify.
#include "common/Socket/PauseFlag.h"
#include "common/Socket/WakeSignal.h"

#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <vector>

class wxFrame;
class tbBaseSocket;
class tbRVTNode;
class tbSingleTypeList;

enum
{
    tbTAKEOVER_HOLD = 5000,
    tbTAKEOVER_STEP_MS = 5,
    tbPORT_STATUS_REQUEST_SIZE = 10,
    tbTAKEOVER_RESEND = 0x10,  // m_Flags: resend every port with taken-over channels
};

class tbRVTNetTakeOverThread : public wxThread, public tbRestingThread
{
public:
    tbRVTNetTakeOverThread(wxFrame* owner, tbBaseSocket* socket, tbSingleTypeList* nodes);
    ~tbRVTNetTakeOverThread() override;

    // One visit of the current port index of every online native node.
    // Allocates nothing but the trace line of an RDM request it sends; the
    // tests call it directly in place of the loop. False when there was no
    // online native node to visit: the thread may rest.
    bool Step();
    // Completes the frame's header, hold value and byte 9 and sends its 588
    // bytes to the address (first octet most significant).
    void SendFrame(uint8_t* frame, uint32_t ipv4, uint16_t hold);

    tbPauseFlag m_Paused;
    uint32_t m_PortIndex = 0;
    uint32_t m_Milliseconds = 0;
    uint32_t m_Flags = 0;

    void WakeToStop() override;
    // True while the loop waits for a wake (for the tests).
    bool IsResting() const { return m_Resting.load(); }

protected:
    ExitCode Entry() override;
    void OnExit() override;

private:
    void SendPortStatusRequest(uint32_t portIndex, uint32_t ipv4);

    // The native nodes of the list that were online when it was last made, in
    // list order; made again (under the list's lock) when the list or any
    // item's change to online says so. An idle show's offline nodes cost
    // nothing per step.
    const std::vector<tbRVTNode*>& OnlineNodes();

    std::atomic<bool> m_StopAsked{false};
    std::atomic<bool> m_Resting{false};
    tbBaseSocket* m_Socket;
    tbSingleTypeList* m_NodeList;
    std::vector<tbRVTNode*> m_OnlineNodes;
    unsigned long m_OnlineListRevision = 0;
    uint32_t m_OnlineChanges = 0;
    bool m_OnlineMade = false;
    // Zeroed once; every send rewrites the bytes it carries.
    uint8_t m_Frame[588] = {};
    uint8_t m_StatusRequest[tbPORT_STATUS_REQUEST_SIZE] = {};
};
