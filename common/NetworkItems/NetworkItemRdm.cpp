// The RDM devices an Art-Net node lists: the item's lists of them, and the
// sender of their requests as ArtRdm, one out at a time per item.
#include "common/NetworkItems/NetworkItem.h"

#include "Library/Object/DebugPrint.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/RDM/RdmPacket.h"
#include "common/RDM/RdmPids.h"
#include "common/Socket/ArtNetPacket.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/LocalInterfaces.h"
#include "common/TembraObjects/RdmDevice.h"

#include <algorithm>
#include <cstring>

// Removes slot i of the device list and, where they reach that far, the same slot of the
// manufacturer-id and device-id arrays, so all three stay aligned by index. The caller must pass
// an i below the device list's size.
void tbNetworkItem::EraseRdmEntry(size_t i)
{
    m_RdmDevices.erase(m_RdmDevices.begin() + (long)i);
    if (i < m_RdmManufacturerIds.GetCount())
        m_RdmManufacturerIds.RemoveAt(i);
    if (i < m_RdmDeviceIds.GetCount())
        m_RdmDeviceIds.RemoveAt(i);
}

// Takes the device out of every place this item keeps it: its first slot in the device list (with
// its ids), every slot in the sub-device list, the send queue and the request awaiting an answer.
// After this, neither ServeRdm nor ReceiveRdmAnswer reaches the device through this item.
void tbNetworkItem::RemoveRdmDevice(tbRdmDevice* device)
{
    for (size_t i = 0; i < m_RdmDevices.size(); ++i)
        if (m_RdmDevices[i] == device)
        {
            EraseRdmEntry(i);
            break;
        }
    m_RdmSubDevices.erase(std::remove(m_RdmSubDevices.begin(), m_RdmSubDevices.end(), device), m_RdmSubDevices.end());
    if (m_RdmSendQueue)
        m_RdmSendQueue->Remove(device, true);
    // Dropping the wait stops retries for this device, makes ReceiveRdmAnswer ignore a late
    // answer, and lets the next ServeRdm send from the queue.
    if (m_RdmOutstandingDevice == device)
        m_RdmOutstandingDevice = nullptr;
}

bool tbNetworkItem::AddRdmSubDevice(tbRdmDevice* device)
{
    // Devices and sub-devices share one cap. For example, with ms_MaxRdmDevices at 10 and 6
    // devices plus 4 sub-devices held, the call returns false and the caller keeps the device.
    if (m_RdmDevices.size() + m_RdmSubDevices.size() >= ms_MaxRdmDevices)
        return false;
    m_RdmSubDevices.push_back(device);
    return true;
}

void tbNetworkItem::RemoveAbsentRdmDevices()
{
    // Walks from the back, so that erasing slot i moves only entries that have already been
    // checked.
    for (size_t i = m_RdmDevices.size(); i-- > 0;)
        if (m_RdmDevices[i]->m_PresenceCountdown <= 0)
            EraseRdmEntry(i);
    m_RdmSubDevices.erase(std::remove_if(m_RdmSubDevices.begin(), m_RdmSubDevices.end(),
                                         [](tbRdmDevice* d) { return d->m_PresenceCountdown <= 0; }),
                          m_RdmSubDevices.end());
}

void tbNetworkItem::ClearRdmDevices()
{
    m_RdmDevices.clear();
    m_RdmSubDevices.clear();
    m_RdmManufacturerIds.Clear();
    m_RdmDeviceIds.Clear();
    // Empties the queue by popping until Pop returns null; with no queue, nothing is popped.
    while (m_RdmSendQueue && m_RdmSendQueue->Pop())
    {
    }
    m_RdmOutstandingDevice = nullptr;
}

void tbNetworkItem::ReleaseRdmDevices()
{
    // Detaches only the devices reached over Art-Net that still point at this item; other devices
    // keep their link. The lists are cleared afterwards.
    for (const tbRdmDeviceList* list : {&m_RdmDevices, &m_RdmSubDevices})
        for (tbRdmDevice* device : *list)
            if (device->m_NetworkItem == this && device->m_ViaArtNet)
                device->m_NetworkItem = nullptr;
    ClearRdmDevices();
}

// Keeps at most one request out per item. While a request waits, elapsed time adds up; each time
// ms_RdmRetryWaitMs passes, the same bytes are sent again. With the retry count starting at 0, a
// request goes out at most three times before the item stops waiting.
void tbNetworkItem::ServeRdm(int elapsedMs)
{
    if (m_RdmOutstandingDevice)
    {
        m_RdmTimer += elapsedMs;
        if (m_RdmTimer < ms_RdmRetryWaitMs)
            return;
        tbArtNetSocket* socket = GetArtNetRdmSocket();
        if (m_RdmRetryCount < 2 && socket)
        {
            ++m_RdmRetryCount;
            m_RdmTimer = 0;
            socket->SendTo(m_RdmOutstandingPacket, m_RdmOutstandingLength, m_IpAddress.GetValue());
            return;
        }
        // Given up: the device's own answer wait makes it idle again.
        m_RdmOutstandingDevice = nullptr;
    }
    // Nothing queued, or no queue, so the item stays idle.
    if (!m_RdmSendQueue || m_RdmSendQueue->GetCount() == 0)
        return;
    tbArtNetSocket* socket = GetArtNetRdmSocket();
    if (!socket || m_IPv4 == 0)
        return;
    // Every device here is alive: its teardown takes it out of the queue.
    while (tbRdmDevice* device = static_cast<tbRdmDevice*>(m_RdmSendQueue->Pop()))
    {
        const uint8_t* request = device->PopRequest();
        // A queued device with no request to give is skipped, and the next queued device is tried.
        if (!request)
            continue;
        const uint32_t local = GetSourceAddressFor(m_IPv4);
        const uint8_t source[6] = {(uint8_t)(tbArtNet::RdmSourceManufacturer >> 8),
                                   (uint8_t)tbArtNet::RdmSourceManufacturer,
                                   (uint8_t)(local >> 24),
                                   (uint8_t)(local >> 16),
                                   (uint8_t)(local >> 8),
                                   (uint8_t)local};
        // The packet is built into m_RdmOutstandingPacket so that retries resend identical bytes.
        // The device's Art-Net address is split into its high and low byte. A length of 0 means
        // nothing was built; that request is already popped and is lost.
        const size_t length =
            tbArtNet::BuildRdm(m_RdmOutstandingPacket, request, (uint8_t)(device->m_ArtNetAddress >> 8),
                               (uint8_t)device->m_ArtNetAddress, source, m_RdmTransaction);
        if (length == 0)
            continue;
        // The transaction number advances only for a packet that is actually sent.
        ++m_RdmTransaction;
        ++m_RdmRequestCount;
        m_RdmOutstandingLength = (uint32_t)length;
        m_RdmOutstandingDevice = device;
        m_RdmRetryCount = 0;
        m_RdmTimer = 0;
        socket->SendTo(m_RdmOutstandingPacket, m_RdmOutstandingLength, m_IpAddress.GetValue());
        return;
    }
}

void tbNetworkItem::ReceiveRdmAnswer(const uint8_t* message, uint32_t length)
{
    tbRdmDevice* device = m_RdmOutstandingDevice;
    // Replies shorter than the RDM data offset are ignored, and so is any reply while no request
    // is out.
    if (!device || length < tbRDM_OFFSET_DATA)
        return;
    // Only the answer to the request out, intact, ends the wait.
    if (!tbRdmIsAnswerTo(m_RdmOutstandingPacket + tbArtNet::RdmHeaderLength, message, length))
        return;
    if (!tbArtNet::IsRdmChecksumGood(message, length))
    {
        DebugPrint(wxT("ArtRdm answer with a bad checksum\n"));
        return;
    }
    // The wait ends only after a match and a good checksum. A bad reply leaves the request out, so
    // ServeRdm keeps retrying it.
    m_RdmOutstandingDevice = nullptr;
    device->HandleResponse(message, length);
}
