#pragma once
// What the olad drivers share: an Art-Net socket on the Art-Net port with
// its receive thread, a network item for olad's Art-Net node (Net 1,
// Sub-Net 2, universe 5) at TEMBRA_OLAD_PEER that was sent an
// ArtTodRequest, and the main timer's work for its devices. The thread
// stops and the socket is forgotten however the test ends.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/App/TembraApp.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"
#include "tests/common/Socket/SocketFixture.h"

#include <functional>
#include <vector>

namespace tbtest
{
class OladArtNetPeer
{
public:
    explicit OladArtNetPeer(const char* peer) : m_Socket(&m_Owner, 6001), m_Loading(g_Loading)
    {
        g_Loading = false;
        if (!m_Socket.Open())
        {
            ADD_FAILURE() << "the Art-Net socket";
            return;
        }
        SetArtNetRdmSocket(&m_Socket);
        m_Thread = new tbArtNetReceiveThread(&m_Owner, &m_Socket);
        if (m_Thread->Create() != wxTHREAD_NO_ERROR)
        {
            ADD_FAILURE() << "the receive thread";
            delete m_Thread;
            m_Thread = nullptr;
            return;
        }
        {
            wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
            tbTembrav4App::m_Threads.push_back(m_Thread);
        }
        if (m_Thread->Run() != wxTHREAD_NO_ERROR)
        {
            ADD_FAILURE() << "the receive thread";
            return;
        }
        m_Item = new tbNetworkItem();
        m_Item->SetIpAddress(ParseIpAddress(wxString::FromUTF8(peer)));
        m_Item->m_IpAddress.SetValue(wxString::FromUTF8(peer));
        m_Item->m_OutputPortAddress[0] = 0x125;  // Net 1, Sub-Net 2, universe 5
        g_Pool->Add(m_Item);
        SendTodRequest(m_Item);
        EXPECT_TRUE(WaitFor([&] { return !m_Item->m_RdmDevices.empty(); }));
        PumpEvents();
    }
    ~OladArtNetPeer()
    {
        if (m_Thread)
            tbTembrav4App::StopWorkerThread(m_Thread);
        SetArtNetRdmSocket(nullptr);
        g_Loading = m_Loading;
    }
    OladArtNetPeer(const OladArtNetPeer&) = delete;
    OladArtNetPeer& operator=(const OladArtNetPeer&) = delete;

    bool Ok() const { return m_Item != nullptr; }
    // The main timer's work: devices and item ticked every 50 ms until done
    // or the time is up.
    bool Tick(int ms, const std::function<bool()>& done)
    {
        for (int t = 0; t < ms / 50; ++t)
        {
            for (tbRdmDevice* d : std::vector<tbRdmDevice*>(m_Item->m_RdmDevices.begin(), m_Item->m_RdmDevices.end()))
                d->OnTimer(50);
            m_Item->OnTimer(50);
            wxMilliSleep(50);
            PumpEvents();
            if (done())
                return true;
        }
        return false;
    }
    // Every device read in full, nothing queued.
    bool AllRead() const
    {
        for (tbRdmDevice* d : m_Item->m_RdmDevices)
            if (d->m_ReadStep != 0 || !d->m_LibDevice || d->GetRequestCount() > 0)
                return false;
        return true;
    }

    wxEvtHandler m_Owner;
    tbArtNetSocket m_Socket;
    tbArtNetReceiveThread* m_Thread = nullptr;
    tbNetworkItem* m_Item = nullptr;

private:
    bool m_Loading;
};
}  // namespace tbtest
