// Any datagram as an announcement, a switch block, a unit version or a port
// record to a switch of either generation, in any operation and step, with
// the pending request's opcode made to match; and as an unsolicited 0x41 to a
// third-generation switch with units. Nothing is read outside the datagram,
// and the unit and record positions stay in range.
//
// The first byte of the input picks what the datagram (the rest) meets, so
// that each input builds one switch: bit 0 the generation, bits 1-2 the
// operation, bits 3-4 the step (3: an announcement instead, to a switch that
// is online for an odd operation and lost for an even one).
#include "Library/Dialogs/ModalSeam.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/UpdatePropList.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
// Questions are counted, not shown (the fuzzer has no display).
template <class Model>
class Quiet : public Model
{
public:
    Quiet() { this->SetIpAddress(0x7F000005); }
    bool IsReachable() const override { return true; }
    void AskPasswordAgain() override { ++questions; }
    void ShowWrongPassword() override { ++questions; }
    int questions = 0;
};

template <class Switch>
void Check(Switch& sw)
{
    if (sw.GetPendingRequest() > tbNODE_REQUEST_SIZE || sw.m_PortIndex < 0 || sw.m_PortIndex > 8)
        __builtin_trap();
}

void CheckUnits(tbRVTSwitchV3& sw)
{
    if (sw.GetUnitCount() < 0 || sw.GetUnitCount() > tbSWITCH_MAX_UNITS || sw.m_RecordIndex < 0 ||
        sw.m_RecordIndex > 16 || sw.m_UnitIndex < 0 || sw.m_UnitIndex > 16)
        __builtin_trap();
    for (int c : sw.m_PortCounts)
        if (c < 0 || c > 15)
            __builtin_trap();
    for (tbBasePortProperty* port : sw.GetPortList())
        if (!port)
            __builtin_trap();
}

template <class Switch>
void Prepare(Switch& sw, uint8_t opcode, const uint8_t* data, size_t size, uint32_t operation, uint32_t step)
{
    uint8_t request[tbPORT_PAGE_LENGTH] = {};
    request[7] = opcode;
    request[8] = size >= 9 ? data[8] : 0;
    request[9] = size >= 10 ? data[9] : 0;
    sw.SendRequest(request, opcode == 0x33 || opcode == 0x32 ? tbPORT_PAGE_LENGTH : 10);
    sw.m_Operation = operation;
    sw.m_Step = step;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    // The protocol's debug lines go to standard output.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    pqSetModalHandler([](const pqModalRequest&) { return 0x0004; /* wxOK */ });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize == 0)
        return 0;
    const uint8_t pick = input[0];
    const bool thirdGeneration = (pick & 1) != 0;
    const uint32_t operation = (pick >> 1) & 3;
    const uint32_t stepPick = (pick >> 3) & 3;
    const uint8_t* data = input + 1;
    const size_t size = inputSize - 1;

    wxLogNull quiet;
    tbUpdatePropList list;
    g_UpdatePropList = &list;
    // An exact-size copy, so the sanitizer sees any read past the datagram.
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* packet = datagram.empty() ? nullptr : datagram.data();
    const uint32_t length = (uint32_t)size;
    const uint8_t opcode = size >= 8 ? data[7] : 0x41;

    if (stepPick == 3)
    {
        // An announcement, to a switch online or not.
        const uint32_t state = (operation & 1) ? tbNETWORK_ITEM_ONLINE : tbNETWORK_ITEM_LOST;
        if (thirdGeneration)
        {
            Quiet<tbRVTAlbatross> v3;
            v3.m_State = state;
            v3.ParseAnnouncement(packet, length);
            v3.ParseAnnouncement(packet, length);
        }
        else
        {
            Quiet<tbRVTCondor> v2;
            v2.m_State = state;
            v2.ParseAnnouncement(packet, length);
        }
    }
    else
    {
        const uint32_t steps[] = {tbNODE_STEP_GENERAL, tbNODE_STEP_PORTS, tbNODE_STEP_PASSWORD};
        const uint32_t step = steps[stepPick];
        if (thirdGeneration)
        {
            Quiet<tbRVTPetrel> v3;
            v3.m_State = operation == 0 ? tbNETWORK_ITEM_NEW : tbNETWORK_ITEM_ONLINE;
            v3.AddSlaveUnit(new tbRVTHarrier());
            v3.AddSlaveUnit(new tbRVTHarrier());
            v3.m_PortCounts[0] = 8;
            v3.m_PortCounts[1] = 3;
            v3.BuildPortArray();
            Prepare(v3, opcode, data, size, operation, step);
            v3.HandlePacket(packet, length, 0x7F000005);
            CheckUnits(v3);
            v3.HandlePacket(packet, length, 0x7F000005);
            CheckUnits(v3);
            Check(v3);
        }
        else
        {
            Quiet<tbRVTCondor> v2;
            v2.AddSender(0x7F000005, wxString(), 0);
            v2.m_MergePorts[3].m_OutputMode = tbOUTPUT_SOFTPATCH;
            Prepare(v2, opcode, data, size, operation, step);
            v2.HandlePacket(packet, length, 0x7F000005);
            v2.HandlePacket(packet, length, 0x7F000005);
            Check(v2);
        }
    }
    g_UpdatePropList = nullptr;
    return 0;
}
