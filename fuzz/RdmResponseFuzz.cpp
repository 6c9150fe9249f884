// Any bytes as one RDM answer to a device: a device that has not read its
// DEVICE_INFO (no model record) and the reader of a model record that lists
// every PID the parser knows, behind a port, with a manufacturer-specific
// PID of each data type. Nothing is read outside the bytes; what the answer
// can make grow stays bounded (queue, sub-devices, the record's lists); the
// reading step stays a step; a label answer reads exactly the text a
// reference decoding of the bounded parameter data gives.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/propgrid/property.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class Node : public tbRVTNode
{
public:
    Node()
    {
        m_Port.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, 2, 512, 1, 0);
        m_Port.m_RdmMode = 2;
        AddProperty(&m_Port);
        BuildPortArray();
    }
    ~Node() override { RemoveProperty(&m_Port); }
    tbOutputPortProperty m_Port;
};

const uint8_t kUid[6] = {0x41, 0x42, 0x00, 0x00, 0x00, 0x01};

tbRdmDevice* MakeDevice(Node& node, bool withRecord)
{
    auto* device = new tbRdmDevice();
    device->SetUid(kUid);
    device->m_NetworkItem = &node;
    device->m_Port = &node.m_Port;
    node.AddRdmDevice(device);
    g_Pool->Add(device, false);
    if (!withRecord)
        return device;
    g_RdmLibrary.ClearDevices();
    tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 1, 1, 1);
    record->m_Reader = device;
    device->m_FullRead = true;
    wxArrayInt pids;
    for (int pid : {0x0030, 0x0031, 0x0050, 0x0051, 0x0060, 0x0080, 0x0081, 0x0082, 0x00C0, 0x00E0, 0x00E1,
                    0x00F0, 0x0120, 0x0121, 0x0122, 0x0140, 0x0200, 0x0201, 0x0343, 0x0344, 0x0400, 0x0401,
                    0x0402, 0x0403, 0x0404, 0x0405, 0x0500, 0x0501, 0x0600, 0x0601, 0x0602, 0x0603, 0x0641,
                    0x0642, 0x1000, 0x1040, 0x1044})
        pids.Add(pid);
    for (int type = 0; type <= 9; ++type)
    {
        pids.Add(0x8000 + type);
        auto entry = std::make_unique<tbRdmManufacturerSpecificPid>();
        entry->m_Pid = (uint16_t)(0x8000 + type);
        entry->m_DataType = (uint8_t)type;
        entry->m_Unit = (uint8_t)(type * 3);
        entry->m_Prefix = (uint8_t)(type * 5);
        record->m_ManufacturerPids.push_back(std::move(entry));
    }
    record->SetSupportedPids(pids);
    record->m_SupportedKnown = 1;
    record->m_Footprint = 8;
    for (uint16_t slot = 0; slot < 8; ++slot)
    {
        auto s = std::make_unique<tbRdmSlot>();
        s->m_Offset = slot;
        record->m_Slots.push_back(std::move(s));
    }
    for (uint8_t n = 0; n < 3; ++n)
    {
        auto s = std::make_unique<tbRdmSensor>();
        s->m_Number = n;
        record->m_Sensors.push_back(std::move(s));
        device->m_Sensors.AddSensor(wxString(), 0);
    }
    device->m_PersonalityCount = 3;
    device->UpdateProperties();
    device->AddManufacturerPid(0x8002);
    device->ClearRequests();
    return device;
}

void CheckDevice(tbRdmDevice* device, const std::vector<uint8_t>& bytes)
{
    Check(device->m_ReadStep >= 0 && device->m_ReadStep <= 7);
    Check(device->GetRequestCount() <= tbRdmDevice::ms_MaxRequests);
    Check(device->m_AckTimerCount >= 0 && (size_t)device->m_AckTimerCount <= tbRdmDevice::ms_MaxRequests);
    Check(std::strlen(device->m_StatusText) <= 32);
    Check(device->m_PresenceCountdown == tbRdmDevice::ms_PresenceTime);
    if (const tbRdmLibDevice* record = device->m_LibDevice)
    {
        Check(record->m_Slots.size() <= 512);
        Check(record->m_Sensors.size() <= 255);
        Check(record->m_PersonalityNames.GetCount() <= 255);
        Check(record->m_PersonalityFootprints.GetCount() <= 255);
        Check(record->m_CurveChoices.GetCount() <= 255);
        Check(record->m_LockStateDescriptions.GetCount() <= 255);
        Check(record->m_SupportedPids.GetCount() <= tbRDM_MAX_PDL / 2);
    }
    // A label answer: the parameter data as the message says, as far as it
    // arrived, never past 231 bytes, up to a zero byte; not UTF-8: empty.
    if (bytes.size() >= 23 && bytes[19] == 0x21 && bytes[15] == 0 && bytes[20] == 0x00 && bytes[21] == 0x82)
    {
        const size_t arrived = std::min<size_t>(bytes.size(), 256) - 23;
        size_t n = std::min<size_t>({bytes[22], arrived, (size_t)tbRDM_MAX_PDL});
        const uint8_t* text = bytes.data() + 23;
        n = std::find(text, text + n, 0) - text;
        Check(device->m_LabelText.GetValue() == wxString::FromUTF8(reinterpret_cast<const char*>(text), n));
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxSetAssertHandler(&TrapAssert);
    wxLogNull quiet;
    pqPool pool;
    g_Pool = &pool;
    {
        Node node;
        for (bool withRecord : {false, true})
            for (int step : {0, 2, 6})
            {
                tbRdmDevice* device = MakeDevice(node, withRecord);
                device->m_ReadStep = step;
                // An exact-size copy, so the sanitizer sees any read past it.
                const std::vector<uint8_t> bytes = size ? std::vector<uint8_t>(data, data + size)
                                                        : std::vector<uint8_t>();
                device->HandleResponse(bytes.empty() ? nullptr : bytes.data(), (uint32_t)bytes.size());
                CheckDevice(device, bytes);
                Check(node.m_Port.m_RdmSubDevices.size() <= tbBasePortProperty::ms_MaxRdmDevices);
            }
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->ProcessPendingEvents();
    }
    pool.Clear(false, true);
    g_Pool = nullptr;
    g_RdmLibrary.ClearDevices();
    return 0;
}
