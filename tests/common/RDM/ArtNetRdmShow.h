#pragma once
// RDM through a fake Art-Net node on loopback: the program's Art-Net socket,
// a node socket at 127.0.0.5 that catches what is sent there, and the
// datagrams such a node sends (ArtTodData, ArtRdm with a device's answer).
#include "RdmAnswer.h"
#include "RdmShow.h"

#include "common/NetworkItems/NetworkItem.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/RDM/RdmPids.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/App/TembraApp.h"
#include "tests/common/Socket/FakeNode.h"
#include "tests/common/Socket/SocketFixture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tbtest
{
using Uid = std::array<uint8_t, 6>;
inline const Uid kA = {0x41, 0x42, 0x01, 0x02, 0x03, 0x04};
inline const Uid kB = {0x41, 0x42, 0x01, 0x02, 0x03, 0x05};
inline const Uid kC = {0x7A, 0x70, 0xFF, 0x00, 0x00, 0x01};
inline constexpr uint32_t kNode = 0x7F000005;   // 127.0.0.5, the fake Art-Net node
inline constexpr uint32_t kOther = 0x7F000006;  // 127.0.0.6, no item there

inline Bytes ArtHeaderOf(uint16_t opCode)
{
    Bytes b = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
    Put16LE(b, opCode);
    b.push_back(0);   // ProtVerHi
    b.push_back(14);  // ProtVerLo
    return b;
}

// An ArtTodData of the port address; count < 0: the number of UIDs.
inline Bytes TodData(uint8_t net, uint8_t address, const std::vector<Uid>& uids, int count = -1)
{
    Bytes b = ArtHeaderOf(0x8100);
    b.push_back(1);     // RdmVer
    b.push_back(1);     // Port
    b.resize(20, 0);    // Spare
    b.push_back(0);     // BindIndex
    b.push_back(net);   // Net
    b.push_back(0);     // CommandResponse: TodFull
    b.push_back(address);
    Put16BE(b, (uint16_t)uids.size());  // UidTotal
    b.push_back(0);                     // BlockCount
    b.push_back((uint8_t)(count < 0 ? (int)uids.size() : count));
    for (const Uid& u : uids)
        b.insert(b.end(), u.begin(), u.end());
    return b;
}

inline Bytes ArtRdm(const RdmBytes& message)
{
    Bytes b = ArtHeaderOf(0x8300);
    b.resize(24, 0);
    b.insert(b.end(), message.begin(), message.end());
    return b;
}

// The node's relay of a device's answer to our request.
inline RdmBytes Answer(const Uid& uid, uint8_t commandClass, uint16_t pid, const RdmBytes& data, uint16_t subDevice = 0)
{
    RdmAnswerFields f;
    f.commandClass = commandClass;
    f.pid = pid;
    f.data = data;
    f.subDevice = subDevice;
    return RdmAnswer(uid.data(), f);
}

class ArtNetRdmShow : public RdmShow
{
protected:
    void SetUp() override
    {
        if (!getenv("TEMBRA_STAY_IN_NAMESPACE") && !EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        RdmShow::SetUp();
        m_Loading = g_Loading;
        g_Loading = false;
        m_Socket = std::make_unique<tbArtNetSocket>(&m_Owner, 6001);
        ASSERT_TRUE(m_Socket->Open());
        SetArtNetRdmSocket(m_Socket.get());
        m_Node = std::make_unique<FakeNode>(kNode, uint16_t{tbArtNetSocket::ms_Port});
        ASSERT_TRUE(m_Node->IsBound());
        m_Codes.Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent& e) { m_PoolCodes.push_back(e.GetInt()); });
        g_Pool->AddReference(&m_Codes);
    }
    void TearDown() override
    {
        if (!m_Socket)
            return;
        g_Pool->RemoveReference(&m_Codes);
        SetArtNetRdmSocket(nullptr);
        m_Socket.reset();
        m_Node.reset();
        g_Loading = m_Loading;
        RdmShow::TearDown();
    }

    tbNetworkItem* AddItem(uint32_t ipv4 = kNode)
    {
        auto* item = new tbNetworkItem();
        item->SetIpAddress(ipv4);
        item->m_IpAddress.SetValue(FormatIpAddress(ipv4));
        g_Pool->Add(item);
        return item;
    }
    // The datagrams that reached the fake node, in order.
    std::vector<Bytes> Sent() { return m_Node->Take(); }
    static void Tod(const Bytes& b, uint32_t from = kNode)
    {
        ProcessArtNetRdm(0x8100, b.data(), (uint32_t)b.size(), from);
    }
    static void Rdm(const Bytes& b, uint32_t from = kNode)
    {
        ProcessArtNetRdm(0x8300, b.data(), (uint32_t)b.size(), from);
    }
    static std::vector<std::string> Uids(const tbNetworkItem* item)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < item->m_RdmDevices.size(); ++i)
            out.push_back(item->m_RdmDevices[i]->GetValueText(wxT("GenericUID")).ToStdString() +
                          wxString::Format(wxT("=%04X-%08X"), item->m_RdmManufacturerIds[i],
                                           (unsigned)item->m_RdmDeviceIds[i])
                              .ToStdString());
        return out;
    }
    // A listed device that reads nothing on its own, with one request out.
    tbRdmDevice* ListedDevice(tbNetworkItem* item, const Uid& uid = kA)
    {
        Tod(TodData(1, 0x23, {uid}));
        tbRdmDevice* device = item->m_RdmDevices.back();
        device->m_ReadStep = 0;
        return device;
    }
    // Each device queues a GET of its label and hands it over; the item
    // sends the first.
    static void QueueLabelsAndServe(tbNetworkItem* item, std::initializer_list<tbRdmDevice*> devices)
    {
        for (tbRdmDevice* d : devices)
            ASSERT_TRUE(d->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0));
        for (tbRdmDevice* d : devices)
            d->OnTimer(50);
        item->ServeRdm(50);
    }
    // The device hands its request over and the item sends it.
    void Send(tbNetworkItem* item, tbRdmDevice* device)
    {
        device->OnTimer(50);
        item->ServeRdm(50);
    }

    std::unique_ptr<tbArtNetSocket> m_Socket;
    wxEvtHandler m_Owner;
    wxEvtHandler m_Codes;
    std::vector<int> m_PoolCodes;
    std::unique_ptr<FakeNode> m_Node;
    bool m_Loading = false;
};
}  // namespace tbtest
