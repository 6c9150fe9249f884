/*
 * Holds the settings of a bidirectional port (disabled, input, output, serial LED or Korvalink,
 * plus the input universe, status LED and an output side) and maps them to and from a device
 * configuration record. Byte 9 of the record picks its type, and that type fixes which offsets are
 * used and how long the record must be. BuildDeviceConfig writes a record, ApplyDeviceConfig reads
 * one into the port, and CompareDeviceConfig checks one against the port and names the first field
 * that differs in m_MismatchText. The methods that change routing call RoutingSettingsChanged
 * before touching any field. Undo snapshots copy every field and restore the universes through
 * SetUniverse, so registrations follow them.
 */
#include "common/CustomProperties/BidirectionalPortProperty.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/PortRowHelpers.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/TembraObjects/Universe.h"

#include <cstring>

// Registers the class with wxWidgets run-time type information under pqObject, which builds it
// through the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(tbBidirectionalPortProperty, pqObject);

using namespace tbPortRows;

// ---------------------------------------------------------- construction

tbBidirectionalPortProperty::tbBidirectionalPortProperty()
{
    // Fields get defaults before Init runs with no owner, then the row names are attached.
    ResetDefaults();
    Init(nullptr, wxString(), wxPG_LABEL_STRING, 0);
    BuildChildren();
}

tbBidirectionalPortProperty::tbBidirectionalPortProperty(pqObjectWithProperties* owner, const wxString& label,
                                                         const wxString& name, uint32_t generation, uint32_t flags,
                                                         uint8_t takeOverAllowed, uint32_t portIndex)
{
    // Create sets the defaults.
    Create(owner, label, name, generation, flags, takeOverAllowed, portIndex);
}

tbBidirectionalPortProperty::~tbBidirectionalPortProperty()
{
    // A snapshot of this port is freed as one (the base's hook frees nothing).
    pqForgetUndoStates(this);
    // The base ends this port's universe registrations.
}

void tbBidirectionalPortProperty::ResetDefaults()
{
    // Called before any field changes, as in every method here that alters routing.
    RoutingSettingsChanged();
    m_Type = tbBIDI_DISABLED;
    m_SerialProtocol = 0;
    m_InputMode = 0;
    m_SerialLedMode = 0;
    // A number and kind of -1 mean no universe, and GetUniverseRole never matches them.
    SetUniverse(m_InputNumber, m_InputKind, -1, -1);
    m_Priority = 100;
    m_StatusLedMode = tbSTATUS_LED_UNIVERSE_COLOUR;
    m_StatusLedColour = wxColour(0, 0, 0);
    m_StatusLedAddress = 1;
    m_GroupId = 0;
    // The output side's fields are reset by the shared helper, not here.
    ResetOutputSide();
    m_SoftpatchGeneration = 0;
    m_PortKind = tbPORT_KIND_BIDIRECTIONAL;
}

tbBidirectionalPortProperty* tbBidirectionalPortProperty::Create(pqObjectWithProperties* owner,
                                                                 const wxString& label, const wxString& name,
                                                                 uint32_t generation, uint32_t flags,
                                                                 uint8_t takeOverAllowed, uint32_t portIndex)
{
    // Create may run again on a port already made, so the port is reset in full before taking the
    // new values.
    RoutingSettingsChanged();
    // Registrations belong to the owner they were made with.
    UnregisterAllUniverses();
    ResetDefaults();
    m_PortIndex = portIndex;
    // Any nonzero value allows take-over.
    m_TakeOverAllowed = takeOverAllowed != 0;
    m_PortName = label;
    // The generation decides record lengths and which fields are written and compared: for
    // example, 3 adds priority and the status word to input records.
    m_SoftpatchGeneration = (int32_t)generation;
    // Fields are set before Init and the child rows are built last, as in the default constructor.
    Init(owner, label, name, flags);
    BuildChildren();
    return this;
}

void tbBidirectionalPortProperty::BuildChildren()
{
    // Indexed by row, so the order must match the row enumeration.
    static const char* const kNames[tbBIDI_ROW_COUNT] = {
        "Type",      "Input Mode", "Universe",    "Priority", "Output Mode",     "Serial LED Mode",
        "Primary",   "Secondary",  "Tertiary",    "Dual Custom", "Softpatch",    "Rate",
        "Resend",    "Hold",       "RDM Mode",    "Area ID",  "Serial Protcol",  "Status LED Mode",
        "Status LED Address", "Status LED Colour", "Alias",
    };
    // Converted once and shared by every port; a port made and then created
    // again (as every node's are) keeps the names it has.
    static const pqSharedStrings* const names = pqSharedStrings::NewKept(kNames, WXSIZEOF(kNames));
    // Assigns only when the names differ, so a port created again keeps its own list.
    if (m_ChildNames != *names)
        m_ChildNames = *names;
}

// -------------------------------------------------------------------- undo

// The output side's state and the rest of the port's.
struct tbBidirectionalPortProperty::UndoState : OutputSideState
{
    // Plain copies of the port's own fields; the base part holds the output side.
    int32_t type, serialProtocol, inputMode, serialMode;
    int32_t inputNumber, inputKind, priority;
    int32_t ledMode;
    wxColour ledColour;
    int32_t ledAddress, groupId;
};

void* tbBidirectionalPortProperty::CreateUndoState()
{
    // The caller owns the returned block, and only DeleteUndoState frees it with its real type.
    UndoState* s = new UndoState;
    s->type = m_Type;
    s->serialProtocol = m_SerialProtocol;
    s->inputMode = m_InputMode;
    s->serialMode = m_SerialLedMode;
    s->inputNumber = m_InputNumber;
    s->inputKind = m_InputKind;
    s->priority = m_Priority;
    s->ledMode = m_StatusLedMode;
    s->ledColour = m_StatusLedColour;
    s->ledAddress = m_StatusLedAddress;
    s->groupId = m_GroupId;
    SaveOutputSide(*s);
    return s;
}

void tbBidirectionalPortProperty::RestoreUndoState(void* saved)
{
    // Marks routing as changed even when the snapshot is null and nothing is restored.
    RoutingSettingsChanged();
    // Assumes the pointer came from CreateUndoState on this class.
    const UndoState* s = static_cast<const UndoState*>(saved);
    if (!s)
        return;
    m_Type = s->type;
    m_SerialProtocol = s->serialProtocol;
    m_InputMode = s->inputMode;
    m_SerialLedMode = s->serialMode;
    // Registrations follow the universes, so none outlives its port's use.
    SetUniverse(m_InputNumber, m_InputKind, s->inputNumber, s->inputKind);
    m_Priority = s->priority;
    m_StatusLedMode = s->ledMode;
    m_StatusLedColour = s->ledColour;
    m_StatusLedAddress = s->ledAddress;
    m_GroupId = s->groupId;
    // The output side is restored last, after the input universe has moved.
    RestoreOutputSide(*s);
}

void tbBidirectionalPortProperty::DeleteUndoState(void* saved)
{
    // Deleted through the real type so the wxColour member is destroyed.
    delete static_cast<UndoState*>(saved);
}

// ----------------------------------------------------------------- queries

bool tbBidirectionalPortProperty::IsEnabled() const
{
    // A serial LED port and a disabled one both count as not enabled.
    switch (m_Type)
    {
    case tbBIDI_OUTPUT: return m_OutputMode != tbOUTPUT_DISABLED;
    case tbBIDI_INPUT: return m_InputMode != 0;
    case tbBIDI_KORVALINK: return true;
    default: return false;
    }
}

// Returns how this port uses a universe: 3 for a single output's primary, 4 for any of the three
// universes in priority or later modes, 2 or 1 for an input by input mode, else 1 if it is the
// resend universe, and 0 otherwise.
uint32_t tbBidirectionalPortProperty::GetUniverseRole(uint32_t number, uint32_t kind) const
{
    // An unset part (-1) never matches, so universe 0 of kind 0 cannot match an empty slot.
    auto is = [&](int32_t n, int32_t k) { return n != -1 && k != -1 && (uint32_t)n == number && (uint32_t)k == kind; };
    if (m_Type == tbBIDI_OUTPUT)
    {
        if (m_OutputMode == tbOUTPUT_SINGLE && is(m_UniverseNumber[0], m_UniverseKind[0]))
            return 3;
        // Relies on the modes from priority onward being ordered after the single mode in the
        // enumeration.
        if (m_OutputMode >= tbOUTPUT_PRIORITY)
            for (int i = 0; i < 3; ++i)
                if (is(m_UniverseNumber[i], m_UniverseKind[i]))
                    return 4;
    }
    else if (m_Type == tbBIDI_INPUT && is(m_InputNumber, m_InputKind))
    {
        // An input whose mode is 0 falls through to the resend check.
        if (m_InputMode == 2)
            return 2;
        if (m_InputMode == 1)
            return 1;
    }
    return is(m_ResendNumber, m_ResendKind) ? 1 : 0;
}

// -------------------------------------------------------------- the record

uint32_t tbBidirectionalPortProperty::PackStatusLed()
{
    // Address mode packs 2 into the top byte and the address minus one into the low 16 bits:
    // address 1 gives 0x02000000 and address 510 gives 0x020001FD.
    if (m_StatusLedMode == tbSTATUS_LED_ADDRESS)
        return (2u << 24) | ((uint32_t)(m_StatusLedAddress - 1) & 0xFFFFu);  // never into the mode byte
    // Refreshes the stored colour from the primary universe's pool entry, so packing can change
    // the port; if the entry is missing, the old colour is used.
    if (m_StatusLedMode == tbSTATUS_LED_UNIVERSE_COLOUR)
        if (tbUniverse* u = tbUniverse::FindInPool(m_UniverseNumber[0], m_UniverseKind[0]))
            m_StatusLedColour = u->m_Colour.GetColour();
    // The word is mode, blue, green, red from high byte to low: mode 1 with red 0x10, green 0x20
    // and blue 0x30 gives 0x01302010.
    return ((uint32_t)(uint8_t)m_StatusLedMode << 24) | ((uint32_t)m_StatusLedColour.Blue() << 16) |
           ((uint32_t)m_StatusLedColour.Green() << 8) | m_StatusLedColour.Red();
}

void tbBidirectionalPortProperty::UnpackStatusLed(uint32_t word)
{
    // Takes the mode from the top byte before deciding how to read the rest.
    m_StatusLedMode = (int32_t)(word >> 24);
    if (m_StatusLedMode == tbSTATUS_LED_ADDRESS)
    {
        // Only an address the LED can answer at is taken.
        const int32_t address = (int32_t)(word & 0xFFFF) + 1;
        // A stored value above 509 maps past 510 and leaves the old address in place.
        if (address >= 1 && address <= 510)
            m_StatusLedAddress = address;
        return;
    }
    // Red is read from the lowest byte, matching PackStatusLed.
    m_StatusLedColour = wxColour((unsigned char)word, (unsigned char)(word >> 8), (unsigned char)(word >> 16));
}

uint32_t tbBidirectionalPortProperty::BuildDeviceConfig(int32_t portIndex, uint8_t* packet)
{
    // Returns the number of bytes written, or 0 for a null buffer or a type outside the known
    // range.
    if (!packet || m_Type < tbBIDI_DISABLED || m_Type > tbBIDI_SERIAL_LED)
        return 0;
    // Bytes 6 and 7 hold a fixed big-endian 0x0030, and byte 8 the port index.
    PutBe16(packet + 6, 0x0030);
    packet[8] = (uint8_t)portIndex;
    switch (m_Type)
    {
    case tbBIDI_DISABLED: packet[9] = 0; return 10;
    case tbBIDI_INPUT:
        packet[9] = 1;
        packet[10] = 1;
        packet[11] = (uint8_t)m_InputMode;
        MakeUniverseCode(packet + 12, m_InputKind, m_InputNumber);
        // Before the third generation an input record is 14 bytes; the third adds priority at byte
        // 14 and the status word at byte 18, making 22.
        if (m_SoftpatchGeneration != 3)
            return 14;
        packet[14] = (uint8_t)m_Priority;
        PutBe32(packet + 18, PackStatusLed());
        return 22;
    case tbBIDI_KORVALINK:
        packet[9] = 4;
        packet[10] = 0;
        packet[11] = 0;
        // The Korvalink group ID goes into bytes 12 and 13.
        PutBe16(packet + 12, (uint32_t)m_GroupId);
        return 14;
    default: break;
    }
    // Output and serial LED records are 164 bytes and are zeroed from byte 9 so that unused fields
    // go out as 0.
    std::memset(packet + 9, 0, 164 - 9);
    const bool serial = m_Type == tbBIDI_SERIAL_LED;
    packet[9] = serial ? 3 : 2;
    packet[10] = serial ? (uint8_t)m_SerialProtocol : 1;
    // A serial LED mode outside 0 or 1 is written as 0.
    packet[11] = serial ? (uint8_t)(m_SerialLedMode >= 2 || m_SerialLedMode < 0 ? 0 : m_SerialLedMode)
                        : ModeCode(m_OutputMode, m_SoftpatchGeneration);
    // The flag is true for serial LED records or for third-generation nodes.
    PackOutputRecord(packet, serial || m_SoftpatchGeneration == 3);
    // The status word fills bytes 160 to 163.
    PutBe32(packet + 160, PackStatusLed());
    return 164;
}

// Gives the shortest length that a record of this type must have; with m_SerialLedFlag set, room
// for the status word is required.
uint32_t tbBidirectionalPortProperty::RequiredLength(uint8_t recordType, int32_t length) const
{
    const bool word = m_SerialLedFlag != 0;
    switch (recordType)
    {
    case 0: return 10;
    // Only a third-generation node with the flag expects the 22-byte input record.
    case 1: return word && m_SoftpatchGeneration == 3 ? 22 : 14;
    case 2:
        // A first-generation record ends before resend, hold and the word.
        if (length == 156)
            return 156;
        // A 158-byte output record needs 160 bytes without the flag and 164 with it, so it is
        // refused either way.
        return word ? 164 : 160;
    case 3: return 164;
    case 4: return 14;
    // An unknown type needs 0 bytes; the callers handle unknown types before asking.
    default: return 0;
    }
}

// If the owner is not a tbRVTNode, only this port's generation changes.
void tbBidirectionalPortProperty::SetNodeGenerationOne()
{
    m_SoftpatchGeneration = 1;
    tbRVTNode* node = dynamic_cast<tbRVTNode*>(GetOwner());
    if (!node)
        return;
    node->m_NodeGeneration.SetValue(1u);
    // Every port of the node is moved, not just this one, so all its records are read the same
    // way.
    for (tbBasePortProperty* port : node->GetPortList())
        port->m_SoftpatchGeneration = 1;
}

void tbBidirectionalPortProperty::ApplyDeviceConfig(const uint8_t* record, int32_t length)
{
    // Marks routing as changed even if the record is then refused.
    RoutingSettingsChanged();
    if (!record || length < 10)
        return;
    const uint8_t type = record[9];
    // An unknown type, or type 0, disables the port without any length check.
    if (type == 0 || type > 4)
    {
        m_Type = tbBIDI_DISABLED;
        return;
    }
    // A record too short for its fields is not taken.
    if ((uint32_t)length < RequiredLength(type, length))
        return;
    switch (type)
    {
    case 1:
        m_Type = tbBIDI_INPUT;
        // An input mode above 2 becomes 0.
        m_InputMode = record[11] <= 2 ? record[11] : 0;
        SetUniverseFromCode(m_InputNumber, m_InputKind, Be16(record + 12));
        // Priority is taken only for sACN universes and records long enough to carry it.
        if (length >= 22 && m_InputKind == tbUNIVERSE_SACN)
            m_Priority = record[14];
        if (m_SerialLedFlag && length >= 22)
            UnpackStatusLed(Be32(record + 18));
        // Returns here because an input's status word sits at byte 18, not 160.
        return;
    case 2:
        // A 156-byte output record switches the node and all its ports to the first generation
        // before the mode is decoded.
        if (length == 156)
            SetNodeGenerationOne();
        m_Type = tbBIDI_OUTPUT;
        m_OutputMode = ModeFromCode(record[11]);
        ApplyOutputRecord(record, length);
        break;
    case 3:
        m_Type = tbBIDI_SERIAL_LED;
        // A serial LED mode above 1 becomes 0.
        m_SerialLedMode = record[11] <= 1 ? record[11] : 0;
        SetUniverseFromCode(m_UniverseNumber[0], m_UniverseKind[0], Be16(record + 12));
        SetUniverseFromCode(m_UniverseNumber[1], m_UniverseKind[1], Be16(record + 20));
        SetUniverseFromCode(m_UniverseNumber[2], m_UniverseKind[2], Be16(record + 26));
        // Taken as the verify compares them, so a read and a verify agree.
        m_Rate = (int32_t)Be32(record + 16);
        m_Hold = Be16(record + 158);
        SetUniverseFromCode(m_ResendNumber, m_ResendKind, Be16(record + 156));
        // Channel tables are read only in serial LED mode 0.
        if (m_SerialLedMode == 0)
            UnpackChannelTables(record, length);
        break;
    case 4:
        m_Type = tbBIDI_KORVALINK;
        m_GroupId = Be16(record + 12);
        // A Korvalink record carries no status word.
        return;
    }
    // Only output and serial LED records reach here; the word at byte 160 is read only with the
    // flag and a full 164 bytes.
    if (m_SerialLedFlag && length >= 164)
        UnpackStatusLed(Be32(record + 160));
}

// Returns false at the first difference, through Mismatch with that field's name; the unnamed flag
// is not used.
bool tbBidirectionalPortProperty::CompareDeviceConfig(const uint8_t* record, int32_t length, bool)
{
    m_MismatchText = m_PortName + wxT(" OK");
    if (!record || length < 10)
        return Mismatch(" PortType");
    const uint8_t type = record[9];
    // Unlike ApplyDeviceConfig, type 0 is valid here and must match a disabled port.
    if (type > 4)
        return Mismatch(" PortType");
    if ((uint32_t)length < RequiredLength(type, length))
        return Mismatch(" PortType");
    const int32_t gen = m_SoftpatchGeneration;
    // Compares the 16-bit universe code at a record offset with a kind and number.
    auto match = [record](uint32_t at, int32_t kind, int32_t number) {
        return MatchUniverseCode(Be16(record + at), kind, number);
    };
    switch (type)
    {
    case 0:
        if (m_Type != tbBIDI_DISABLED)
            return Mismatch(" PortType");
        break;
    case 1:
        if (m_Type != tbBIDI_INPUT)
            return Mismatch(" PortType");
        if (record[11] != (uint8_t)m_InputMode)
            return Mismatch(" InputMode");
        if (!match(12, m_InputKind, m_InputNumber))
            return Mismatch(" PrimaryInputUniverse");
        // Priority is checked only for sACN inputs with the 22-byte record, as it is read.
        if (length >= 22 && m_InputKind == tbUNIVERSE_SACN && record[14] != (uint8_t)m_Priority)
            return Mismatch(" Priority");
        if (m_SerialLedFlag && length >= 22 && PackStatusLed() != Be32(record + 18))
            return Mismatch(" StatusLED");
        break;
    case 2:
    {
        // A verify never changes the generation: a first-generation record
        // from a later node is a difference.
        if (length == 156 && gen != 1)
            return Mismatch(" OutputMode");
        if (m_Type != tbBIDI_OUTPUT)
            return Mismatch(" PortType");
        // The mode code is decoded the same way ApplyDeviceConfig decodes it.
        const int32_t reported = ModeFromCode(record[11]);
        if (reported != m_OutputMode)
            return Mismatch(" OutputMode");
        // A Disabled output shows, saves and so compares no rate.
        if (m_OutputMode == tbOUTPUT_DISABLED)
            break;
        m_MismatchText = m_PortName + wxT(" OutputMode");
        // Rate is compared only on second-generation nodes and later.
        if (gen >= 2 && (int32_t)Be32(record + 16) != m_Rate)
            return Mismatch(" Rate");
        if (m_OutputMode == tbOUTPUT_OUT_ZERO)
            return true;  // the text still names the mode; only false is read
        m_MismatchText = m_PortName + wxT(" OK");
        if (!match(12, m_UniverseKind[0], m_UniverseNumber[0]))
            return Mismatch(" PrimaryUniverse");
        // A secondary universe applies to priority and later modes; the offsets at bytes 14 and 22
        // are compared as signed values only in dual custom mode.
        if (m_OutputMode >= tbOUTPUT_PRIORITY)
        {
            if (!match(20, m_UniverseKind[1], m_UniverseNumber[1]))
                return Mismatch(" SecondaryUniverse");
            if (m_OutputMode == tbOUTPUT_DUAL_CUSTOM)
            {
                if ((int16_t)Be16(record + 14) != m_PrimaryOffset)
                    return Mismatch(" PrimaryOffset");
                if ((int16_t)Be16(record + 22) != m_SecondaryOffset)
                    return Mismatch(" SecondaryOffset");
            }
        }
        // Hold and resend are compared only when the record reaches byte 160.
        if (gen >= 2 && length >= 160)
        {
            if (Be16(record + 158) != (uint32_t)m_Hold)
                return Mismatch(" Hold");
            if (!match(156, m_ResendKind, m_ResendNumber))
                return Mismatch(" ResendUniverse");
        }
        // Bytes 26 and 27 hold the flex universe on second-generation nodes and the tertiary
        // universe on third-generation ones.
        if (gen == 2 && m_OutputMode == tbOUTPUT_SOFTPATCH && !match(26, m_FlexKind, m_FlexNumber))
            return Mismatch(" FlexUniverse");
        if (gen == 3 && m_OutputMode >= tbOUTPUT_SINGLE && !match(26, m_UniverseKind[2], m_UniverseNumber[2]))
            return Mismatch(" TertiaryUniverse");
        // Channel modes and the flex setting are checked only on second-generation nodes in dual
        // custom or later modes.
        if (gen == 2 && m_OutputMode >= tbOUTPUT_DUAL_CUSTOM)
        {
            if (!CompareChannelModes(GetTables().m_Merge, record, (uint32_t)length))
                return Mismatch(" ChannelModes");
            if (!CompareFlexSetting(m_FlexMode, (uint32_t)m_FlexChannel, record, (uint32_t)length))
                return Mismatch(" FlexSetting");
        }
        // Only the mode byte is compared, as byte 160 is the high byte of the big-endian status
        // word.
        if (m_SerialLedFlag && length >= 164 && record[160] != (uint8_t)m_StatusLedMode)
            return Mismatch(" StatusLED");
        break;
    }
    // Serial LED records are compared in full, whatever the generation or flag.
    case 3:
        if (m_Type != tbBIDI_SERIAL_LED)
            return Mismatch(" PortType");
        if (record[11] != (uint8_t)m_SerialLedMode)
            return Mismatch(" SerialLEDMode");
        if ((int32_t)Be32(record + 16) != m_Rate)
            return Mismatch(" Rate");
        if (!match(12, m_UniverseKind[0], m_UniverseNumber[0]))
            return Mismatch(" PrimaryUniverse");
        if (!match(20, m_UniverseKind[1], m_UniverseNumber[1]))
            return Mismatch(" SecondaryUniverse");
        if (!match(26, m_UniverseKind[2], m_UniverseNumber[2]))
            return Mismatch(" TertiaryUniverse");
        if (Be16(record + 158) != (uint32_t)m_Hold)
            return Mismatch(" Hold");
        if (!match(156, m_ResendKind, m_ResendNumber))
            return Mismatch(" ResendUniverse");
        // Packing may refresh the stored colour from the universe pool, so a compare can update
        // the port.
        if (PackStatusLed() != Be32(record + 160))
            return Mismatch(" StatusLED");
        break;
    case 4:
        if (m_Type != tbBIDI_KORVALINK)
            return Mismatch(" PortType");
        if (Be16(record + 12) != (uint32_t)m_GroupId)
            return Mismatch(" KorvalinkGroupID");
        break;
    }
    // Reached only when every check for the type has passed.
    m_MismatchText = m_PortName + wxT(" OK");
    return true;
}
