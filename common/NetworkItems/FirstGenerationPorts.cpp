// The port requests of the first-generation nodes. Their firmware names a
// port by its number from 1 and a side (1 input, 2 output) and answers one
// request per side, so a bidirectional port is read and verified through two
// replies. The Finch and the Linnet (and the Starling through it) have one
// such port, the Robin two; the Egret shows its four connectors' sides as
// eight ports of their own and maps their positions onto the connectors.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/NetworkItems/DeviceModels.h"

#include <wx/defs.h>

#include <vector>

namespace
{
enum : uint8_t
{
    OpProgramPort = 0x30,
    OpReadPort = 0x31,
    SideInput = 1,
    SideOutput = 2,
};

// A port reply names its port at byte 8 and its record type at byte 9.
constexpr uint32_t kPortRecordMin = 10;

// The devices' dialect for a node of `ports` bidirectional ports: cursor c
// asks port (c % ports) + 1 on side c / ports + 1, so all input sides come
// first. maxType is the highest record type a sequence takes (the Finch's
// firmware knows types 1-3; the Robin's reply of any type but 0 is taken).
struct SidedLayout
{
    int ports;
    uint8_t maxType;
    int Cursors() const { return 2 * ports; }
    int PropertyIndex(int cursor) const { return cursor % ports; }
    uint8_t PortNumber(int cursor) const { return (uint8_t)(cursor % ports + 1); }
    uint8_t Side(int cursor) const { return cursor < ports ? SideInput : SideOutput; }
};

constexpr SidedLayout kOnePort = {1, 3};
constexpr SidedLayout kRobin = {2, 0xFF};

void SendPortRequest(tbRVTNode& node, uint8_t portNumber, uint8_t side)
{
    uint8_t request[10] = {};
    request[7] = OpReadPort;
    request[8] = portNumber;  // counted from 1
    request[9] = side;
    node.SendRequest(request, sizeof(request));
}

void RequestSide(tbRVTNode& node, const SidedLayout& layout, int cursor)
{
    if (cursor < 0 || cursor >= layout.Cursors())
        return;
    SendPortRequest(node, layout.PortNumber(cursor), layout.Side(cursor));
}

// The record type a bidirectional port's type is reported with; 0 for a
// disabled port and for any other port kind.
uint8_t RecordTypeOf(pqProperty* property)
{
    const auto* port = dynamic_cast<tbBidirectionalPortProperty*>(property);
    if (!port)
        return 0;
    switch (port->m_Type)
    {
    case tbBIDI_INPUT: return 1;
    case tbBIDI_OUTPUT: return 2;
    case tbBIDI_SERIAL_LED: return 3;
    case tbBIDI_KORVALINK: return 4;
    default: return 0;
    }
}

// The reply is ours when it is long enough to name its port and names the
// port asked; a late answer to an earlier request moves nothing on.
bool IsAnswerToPending(tbRVTNode& node, const uint8_t* packet, uint32_t length)
{
    if (length < kPortRecordMin)
        return false;
    uint8_t sent[10] = {};
    node.GetPendingRequest(sent, sizeof(sent));
    return packet[8] == sent[8];
}

// The port reads the record with its port number counted from 0.
std::vector<uint8_t> ZeroBasedCopy(const uint8_t* packet, uint32_t length)
{
    std::vector<uint8_t> copy(packet, packet + length);
    copy[8] = (uint8_t)(copy[8] - 1);
    return copy;
}

bool IsTakenType(const SidedLayout& layout, uint8_t type)
{
    return type >= 1 && type <= layout.maxType;
}

// The port stage of a read: a usable record (status bit 0x40 clear, a type
// the firmware sends) goes to the port of the cursor, then the next side.
void ReadSide(tbRVTNode& node, const SidedLayout& layout, const uint8_t* packet, uint32_t length)
{
    if (node.m_Step != tbNODE_STEP_PORTS || !IsAnswerToPending(node, packet, length))
        return;
    const int cursor = node.m_PortIndex;
    pqProperty* port = node.GetSequencePort(layout.PropertyIndex(cursor));
    if (port && !(packet[6] & 0x40) && IsTakenType(layout, packet[9]))
    {
        const std::vector<uint8_t> record = ZeroBasedCopy(packet, length);
        node.ApplyPortRecord(port, record.data(), length);
    }
    node.m_PortIndex = cursor + 1;
    if (node.m_PortIndex >= layout.Cursors())
        node.ReadDone();
    else
        node.RequestPortConfig(node.m_PortIndex);
}

// The port stage of a verify: the first difference ends it. A side whose
// type the firmware does not send compares equal, but a port enabled in the
// show needs a record of its type from one of its sides: a device whose
// port is off reports type 0 on both and differs.
void VerifySide(tbRVTNode& node, const SidedLayout& layout, uint32_t& matched, const uint8_t* packet,
                uint32_t length)
{
    if (node.m_Step != tbNODE_STEP_PORTS || !IsAnswerToPending(node, packet, length))
        return;
    const int cursor = node.m_PortIndex;
    const int index = layout.PropertyIndex(cursor);
    pqProperty* port = node.GetSequencePort(index);
    const uint8_t type = packet[9];
    if (port && IsTakenType(layout, type))
    {
        const std::vector<uint8_t> record = ZeroBasedCopy(packet, length);
        if (!node.ComparePortRecord(port, record.data(), length))
        {
            node.VerifyDone(false);
            return;
        }
    }
    const uint8_t expected = RecordTypeOf(port);
    if (expected != 0 && type == expected)
        matched |= 1u << index;
    // The port's output side is its last.
    if (cursor >= layout.ports && expected != 0 && !(matched & (1u << index)))
    {
        if (auto* bidi = dynamic_cast<tbBidirectionalPortProperty*>(port))
            bidi->m_MismatchText = bidi->m_PortName + wxT(" PortType");
        DebugPrint(wxString::Format(wxT("Port %d reported no record of its type\n"), index + 1));
        node.VerifyDone(false);
        return;
    }
    node.m_PortIndex = cursor + 1;
    if (node.m_PortIndex >= layout.Cursors())
        node.VerifyDone(true);
    else
        node.RequestPortConfig(node.m_PortIndex);
}
}  // namespace

// ---------------------------------------------------------------- Finch and Linnet

#define TB_ONE_SIDED_PORT(Class)                                                        \
    void Class::RequestPortConfig(int cursor) { RequestSide(*this, kOnePort, cursor); } \
    void Class::RequestPortPage(int cursor, uint32_t page)                              \
    {                                                                                   \
        if (cursor != 0)                                                                \
            tbRVTNode::RequestPortPage(cursor, page);                                   \
    }                                                                                   \
    uint32_t Class::BuildPortPacket(pqProperty* port, int cursor, uint8_t* buffer)      \
    {                                                                                   \
        return cursor == 0 ? tbRVTNode::BuildPortPacket(port, 1, buffer) : 0;           \
    }                                                                                   \
    uint32_t Class::BuildPortPagePacket(pqProperty* port, int cursor, uint8_t* buffer)  \
    {                                                                                   \
        return cursor == 0 ? tbRVTNode::BuildPortPagePacket(port, 1, buffer) : 0;       \
    }                                                                                   \
    void Class::OnReadReply(const uint8_t* packet, uint32_t length)                     \
    {                                                                                   \
        if (m_Step == tbNODE_STEP_PORTS)                                                \
            ReadSide(*this, kOnePort, packet, length);                                  \
        else                                                                            \
            tbRVTNode::OnReadReply(packet, length);                                     \
    }                                                                                   \
    void Class::OnVerifyReply(const uint8_t* packet, uint32_t length)                   \
    {                                                                                   \
        if (m_Step == tbNODE_STEP_PORTS)                                                \
            VerifySide(*this, kOnePort, m_SidesMatched, packet, length);                \
        else                                                                            \
        {                                                                               \
            m_SidesMatched = 0;                                                         \
            tbRVTNode::OnVerifyReply(packet, length);                                   \
        }                                                                               \
    }

TB_ONE_SIDED_PORT(tbRVTFinch)
TB_ONE_SIDED_PORT(tbRVTLinnet)
#undef TB_ONE_SIDED_PORT

// ---------------------------------------------------------------- Robin

void tbRVTRobin::RequestPortConfig(int cursor)
{
    RequestSide(*this, kRobin, cursor);
}

void tbRVTRobin::OnReadReply(const uint8_t* packet, uint32_t length)
{
    if (m_Step == tbNODE_STEP_PORTS)
        ReadSide(*this, kRobin, packet, length);
    else
        tbRVTNode::OnReadReply(packet, length);
}

void tbRVTRobin::OnVerifyReply(const uint8_t* packet, uint32_t length)
{
    if (m_Step == tbNODE_STEP_PORTS)
        VerifySide(*this, kRobin, m_SidesMatched, packet, length);
    else
    {
        m_SidesMatched = 0;
        tbRVTNode::OnVerifyReply(packet, length);
    }
}

void tbRVTRobin::OnProgramReply(const uint8_t* packet, uint32_t length)
{
    const size_t count = GetSequencePortCount();
    if (count == 0)
        return;
    // The two ports go out as port numbers 0 and 1; a port that builds no
    // record is passed over. Softpatch pages are never sent.
    auto sendFrom = [this, count](int cursor) {
        for (; cursor < 2 && (size_t)cursor < count; ++cursor)
        {
            uint8_t buffer[tbNODE_REQUEST_SIZE] = {};
            pqProperty* port = GetSequencePort(cursor);
            const uint32_t built = port ? BuildPortPacket(port, cursor, buffer) : 0;
            if (built >= 8 && built <= tbNODE_REQUEST_SIZE)
            {
                m_PortIndex = cursor;
                SendRequest(buffer, built);
                return;
            }
        }
        FinishProgramming();
    };
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        SetOperation(tbNODE_PROGRAM, tbNODE_STEP_PORTS);
        sendFrom(m_PortIndex);
        return;
    }
    if (m_Step != tbNODE_STEP_PORTS || packet[7] != OpProgramPort)
        return;
    // An acknowledgement that names a port must name the one sent.
    if (length >= kPortRecordMin)
    {
        uint8_t sent[10] = {};
        GetPendingRequest(sent, sizeof(sent));
        if (packet[8] != sent[8])
            return;
    }
    if (m_PortIndex == 0)
        sendFrom(1);
    else
        FinishProgramming();
}

// ---------------------------------------------------------------- Egret

namespace
{
constexpr int kEgretInputs = 4;
constexpr int kEgretPositions = 8;

bool IsEgretOutput(int position)
{
    return position >= kEgretInputs && position < kEgretPositions;
}
}  // namespace

void tbRVTEgret::RequestPortConfig(int position)
{
    if (position >= 0 && position < kEgretInputs)
        SendPortRequest(*this, (uint8_t)(position + 1), SideInput);
    else if (IsEgretOutput(position))
        SendPortRequest(*this, (uint8_t)(position - kEgretInputs + 1), SideOutput);
}

void tbRVTEgret::RequestPortPage(int position, uint32_t page)
{
    if (IsEgretOutput(position))
        tbRVTNode::RequestPortPage(position - kEgretInputs, page);
}

uint32_t tbRVTEgret::BuildPortPacket(pqProperty* port, int position, uint8_t* buffer)
{
    if (position >= 0 && position < kEgretInputs)
        return tbRVTNode::BuildPortPacket(port, position, buffer);
    if (IsEgretOutput(position))
        return tbRVTNode::BuildPortPacket(port, position - kEgretInputs, buffer);
    return 0;
}

uint32_t tbRVTEgret::BuildPortPagePacket(pqProperty* port, int position, uint8_t* buffer)
{
    return IsEgretOutput(position) ? tbRVTNode::BuildPortPagePacket(port, position - kEgretInputs, buffer) : 0;
}

bool tbRVTEgret::FillTakeOverFrame(uint32_t position, uint8_t* frame)
{
    if (position < (uint32_t)kEgretInputs || position >= (uint32_t)kEgretPositions)
        return false;
    frame[8] = (uint8_t)(position - kEgretInputs);
    return true;
}

void tbRVTEgret::OnPropertyChanged(const wxString& name)
{
    const wxArrayString ports = GetPropertyNames(wxT("Port"));
    if (ports.Index(name, true) != wxNOT_FOUND && name.Contains(wxT("Output")))
    {
        auto* output = dynamic_cast<tbOutputPortProperty*>(FindProperty(name));
        if (output && output->m_OutputMode == tbOUTPUT_SOFTPATCH)
        {
            wxString partner = name;
            partner.Replace(wxT("Output"), wxT("Input"), true);
            auto* input = dynamic_cast<tbInputPortProperty*>(FindProperty(partner));
            if (input && input->m_Mode != tbINPUT_DISABLED)
            {
                pqMessageBox(_("Using softpatch will disable the corresponding input port"), wxT("Message"),
                             wxOK | wxCENTRE, nullptr);
                input->FromPortString(wxT("-"));
                // The grid shows the input it just disabled.
                PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, input->GetId(), wxEmptyString);
            }
        }
    }
    tbRVTNode::OnPropertyChanged(name);
}
