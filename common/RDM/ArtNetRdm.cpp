/*
 * Takes Art-Net TodData and Rdm datagrams from the receiving side and queues them through a
 * hand-over that delivers them on the GUI thread. There, TodData adds a new tbRdmDevice to the
 * sending network item and to the pool for each unknown UID, and marks known ones present. Rdm
 * strips its header and passes the payload to the item. TOD requests go out through the socket set
 * with SetArtNetRdmSocket, else through the main frame's.
 */
#include "common/RDM/ArtNetRdm.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/RDM/RdmPacket.h"
#include "common/Socket/ArtNetHandOver.h"
#include "common/Socket/ArtNetPacket.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include <wx/time.h>

wxDEFINE_EVENT(tbEVT_ARTNET_RDM, tbArtNetRdmEvent);

namespace
{
void Post(const uint8_t* packet, uint32_t length, uint16_t opCode, uint32_t sender)
{
    // The bytes are copied into a string, so the queued entry does not depend on the caller's
    // buffer after this returns.
    if (!packet || length == 0)
        return;
    // The same datagram from the same host waits once.
    ArtNetRdmHandOver().Put(opCode, packet, length, sender,
                            std::string(reinterpret_cast<const char*>(packet), length));
}

std::atomic<tbArtNetSocket*> g_RdmSocket{nullptr};
}  // namespace

tbArtNetHandOver& ArtNetRdmHandOver()
{
    // Made on first use by whichever thread comes first; it delivers on the
    // GUI thread.
    static tbArtNetHandOver handOver(&ProcessArtNetRdm);
    return handOver;
}

void HandleArtTodData(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    Post(packet, length, tbArtNet::OpTodData, sender);
}

void HandleArtRdm(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    Post(packet, length, tbArtNet::OpRdm, sender);
}

void ProcessArtNetRdm(uint16_t opCode, const uint8_t* data, uint32_t length, uint32_t sender)
{
    // Datagrams arriving while g_Loading is set are discarded, not kept for later.
    if (g_Loading)
        return;
    if (opCode == tbArtNet::OpTodData)
        ProcessArtTodData(data, length, sender);
    else if (opCode == tbArtNet::OpRdm)
        ProcessArtRdm(data, length, sender);
}

int FindRdmDeviceIndex(tbNetworkItem* item, const uint8_t uid[6])
{
    if (!item)
        return -1;
    // The UID is a big-endian 16-bit manufacturer followed by a 32-bit id read with tbRdmRead32;
    // bytes 12 34 … give manufacturer 0x1234. Only the shorter of the two parallel lists is
    // searched, so a length mismatch never reads past either.
    const int manufacturer = uid[0] << 8 | uid[1];
    const int id = (int)tbRdmRead32(uid + 2);
    const size_t n = std::min(item->m_RdmManufacturerIds.GetCount(), item->m_RdmDeviceIds.GetCount());
    for (size_t i = 0; i < n; ++i)
        if (item->m_RdmManufacturerIds[i] == manufacturer && item->m_RdmDeviceIds[i] == id)
            return (int)i;
    return -1;
}

void ProcessArtTodData(const uint8_t* data, uint32_t length, uint32_t sender)
{
    // The length must reach the UID table's offset, so the subtraction below cannot wrap.
    if (!data || length < tbArtNet::TodDataUids || !g_Pool)
        return;
    tbNetworkItem* item = FindNetworkItemByIpAndMac(sender, 0);
    if (!item)
        return;
    // Only the whole UIDs inside the datagram.
    const uint32_t n = std::min<uint32_t>(data[tbArtNet::TodDataUidCount], (length - tbArtNet::TodDataUids) / 6);
    // Byte 21 becomes the high byte and byte 23 the low byte.
    const uint16_t portAddress = (uint16_t)(data[21] << 8 | data[23]);
    bool added = false;
    bool full = false;
    // The item's UIDs by value, so a table of many UIDs against a full item
    // costs one pass over its list instead of one per UID.
    std::unordered_map<uint64_t, int> known;
    // Packs the 16-bit manufacturer above the 32-bit id, so distinct UIDs never share a key:
    // manufacturer 0x1234 with id 5 gives 0x0000123400000005.
    const auto key = [](int manufacturer, int id) { return (uint64_t)(uint16_t)manufacturer << 32 | (uint32_t)id; };
    if (n > 1)
    {
        const size_t count = std::min(item->m_RdmManufacturerIds.GetCount(), item->m_RdmDeviceIds.GetCount());
        known.reserve(count);
        // emplace keeps the first index when the item lists a UID twice, as FindRdmDeviceIndex
        // returns the first match.
        for (size_t i = 0; i < count; ++i)
            known.emplace(key(item->m_RdmManufacturerIds[i], item->m_RdmDeviceIds[i]), (int)i);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint8_t* uid = data + tbArtNet::TodDataUids + 6 * i;
        const uint64_t uidKey = key(uid[0] << 8 | uid[1], (int)tbRdmRead32(uid + 2));
        int index = -1;
        if (n > 1)
        {
            const auto found = known.find(uidKey);
            index = found == known.end() ? -1 : found->second;
        }
        else
            index = FindRdmDeviceIndex(item, uid);
        // The index counts into the id lists; it is used only if m_RdmDevices also reaches it.
        if (index >= 0 && (size_t)index < item->m_RdmDevices.size())
        {
            tbRdmDevice* device = item->m_RdmDevices[(size_t)index];
            device->m_PresenceCountdown = tbRdmDevice::ms_PresenceTime;
            // A known device without m_LibDevice is set to be read in full again from step 1.
            if (!device->m_LibDevice)
            {
                device->m_FullRead = true;
                device->m_ReadStep = 1;
            }
            continue;
        }
        // Roots and sub-devices together, as the item's send queue holds each once.
        if (item->m_RdmDevices.size() + item->m_RdmSubDevices.size() >= tbNetworkItem::ms_MaxRdmDevices)
        {
            // Once a second at most: a host can send such tables without end.
            static wxLongLong s_LastFullLine = 0;
            const wxLongLong now = wxGetLocalTimeMillis();
            if (!full && now - s_LastFullLine >= 1000)
            {
                DebugPrint(wxT("RDM device list of the network item is full\n"));
                s_LastFullLine = now;
            }
            // After the item is full, later new UIDs of this table are skipped, but known ones
            // still refresh their countdown.
            full = true;
            continue;
        }
        item->m_RdmManufacturerIds.Add(uid[0] << 8 | uid[1]);
        item->m_RdmDeviceIds.Add((int)tbRdmRead32(uid + 2));
        // New UIDs go into the map as well, so a UID repeated within the same table counts as
        // known and is not added twice.
        if (n > 1)
            known.emplace(uidKey, (int)item->m_RdmDeviceIds.GetCount() - 1);
        auto* device = new tbRdmDevice();
        item->m_RdmDevices.push_back(device);
        device->SetUid(uid);
        device->m_PortText.SetValue(wxT("Ethernet"));
        device->m_NodeText.SetValue(wxT("Networked Devices"));
        device->m_NetworkItem = item;
        device->m_Port = nullptr;
        device->m_ViaArtNet = true;
        device->m_ArtNetAddress = portAddress;
        device->m_IpAddressText.SetValue(item->m_IpAddress.GetValue());
        device->m_IpAddressText.SetFlags(pqPROPERTY_READONLY);
        // Begin goes out only before the first addition and end only if something was added, so a
        // table of known UIDs sends no pool events.
        if (!added)
            g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_BEGIN_UPDATE, wxEmptyString);
        added = true;
        g_Pool->Add(device, false, false);
    }
    if (added)
    {
        g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_END_UPDATE, wxEmptyString);
        // Set only when at least one device was added.
        g_RdmDevicesChanged = true;
    }
}

void ProcessArtRdm(const uint8_t* data, uint32_t length, uint32_t sender)
{
    // A datagram no longer than the header carries no payload; otherwise the item gets the bytes
    // that follow the header.
    if (!data || length <= tbArtNet::RdmHeaderLength)
        return;
    tbNetworkItem* item = FindNetworkItemByIpAndMac(sender, 0);
    if (item)
        item->ReceiveRdmAnswer(data + tbArtNet::RdmHeaderLength, length - (uint32_t)tbArtNet::RdmHeaderLength);
}

void SetArtNetRdmSocket(tbArtNetSocket* socket)
{
    // Stored atomically; null makes GetArtNetRdmSocket fall back to the main frame's socket.
    g_RdmSocket = socket;
}

tbArtNetSocket* GetArtNetRdmSocket()
{
    if (tbArtNetSocket* socket = g_RdmSocket.load())
        return socket;
    return g_MainFrame ? g_MainFrame->m_ArtNetSocket : nullptr;
}

void SendTodRequest(tbNetworkItem* item)
{
    if (!item)
        return;
    tbArtNetSocket* socket = GetArtNetRdmSocket();
    if (!socket)
        return;
    // Only the first output port address is used. 0xFFFFFFFF sends 0 and 0xFF. Otherwise bits 8 to
    // 14 and the low byte are sent: 0x0123 gives 0x01 and 0x23.
    const uint32_t portAddress = item->m_OutputPortAddress[0];
    uint8_t packet[tbArtNet::TodRequestLength];
    if (portAddress == 0xFFFFFFFF)
        tbArtNet::BuildTodRequest(packet, 0, 0xFF);
    else
        tbArtNet::BuildTodRequest(packet, (uint8_t)(portAddress >> 8 & 0x7F), (uint8_t)portAddress);
    // A failed send is not repeated: the next switch-on asks again.
    socket->SendTo(packet, sizeof(packet), item->m_IpAddress.GetValue());
}
