/*
 * Implements the output port: setting it up for an owner, undo snapshots of its output side, the
 * compact port string and the device configuration record. The default constructor and Create both
 * reset the settings through ResetDefaults, then call Init and CreateChildren; Create first drops
 * the universe registrations made under the previous owner. The methods here that replace settings
 * call RoutingSettingsChanged before they touch any field. The record is built and checked at the
 * same byte offsets that PackOutputRecord and ApplyOutputRecord use, and m_SoftpatchGeneration
 * decides which optional fields are present and what offset 26 holds.
 */
#include "common/CustomProperties/OutputPortProperty.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/PortRowHelpers.h"
#include "common/TembraObjects/Universe.h"

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(tbOutputPortProperty, pqObject);

using namespace tbPortRows;

// ---------------------------------------------------------- construction

tbOutputPortProperty::tbOutputPortProperty()
{
    ResetDefaults();
    // Create replaces this generation with the caller's before any record, text or XML is handled.
    m_SoftpatchGeneration = 0;
    Init(nullptr, wxString(), wxPG_LABEL_STRING, 0);
    CreateChildren();
    m_PortKind = tbPORT_KIND_OUTPUT;
}

tbOutputPortProperty::~tbOutputPortProperty()
{
    // A snapshot of this port is freed as one (the base's hook frees nothing).
    pqForgetUndoStates(this);
    // The base ends this port's universe registrations.
}

void tbOutputPortProperty::ResetDefaults()
{
    // The routing is told before the fields change, as in every other method here that replaces
    // settings.
    RoutingSettingsChanged();
    ResetOutputSide();
}

tbOutputPortProperty* tbOutputPortProperty::Create(pqObjectWithProperties* owner, const wxString& label,
                                                   const wxString& name, int32_t generation, wxUint32 flags,
                                                   uint8_t takeOverAllowed, uint32_t portIndex)
{
    RoutingSettingsChanged();
    // Registrations belong to the owner they were made with.
    UnregisterAllUniverses();
    // Any non-zero byte allows take-over.
    m_TakeOverAllowed = takeOverAllowed != 0;
    m_PortName = label;
    // ResetDefaults runs after the label is stored. It clears the alias and the softpatch name but
    // not m_PortName, so the new label survives.
    ResetDefaults();
    m_PortIndex = portIndex;
    // The generation must be set before Init and before any later record, text or XML call,
    // because all of them branch on it.
    m_SoftpatchGeneration = generation;
    Init(owner, label, name, flags);
    CreateChildren();
    return this;
}

void tbOutputPortProperty::CreateChildren()
{
    // The label order must match the tbOUTPUT_ROW_* indices, because child rows are addressed by
    // those numbers.
    static const char* const kLabels[tbOUTPUT_ROW_COUNT] = {
        "Output Mode", "Primary", "Secondary", "Tertiary", "Dual Custom", "Softpatch",
        "Rate",        "Resend",  "Hold",      "RDM Mode", "Alias",
    };
    // One array for every port.
    static const pqSharedStrings* const labels = pqSharedStrings::NewKept(kLabels, WXSIZEOF(kLabels));
    // The function-local static is built on the first call only, so every later port copies the
    // same kept array into m_ChildNames.
    m_ChildNames = *labels;
}

// -------------------------------------------------------------------- undo

void* tbOutputPortProperty::CreateUndoState()
{
    // The snapshot is allocated on the heap and freed only through DeleteUndoState, which casts it
    // back to the same type.
    auto* s = new OutputSideState;
    SaveOutputSide(*s);
    return s;
}

void tbOutputPortProperty::RestoreUndoState(void* saved)
{
    RoutingSettingsChanged();
    // A null snapshot leaves the fields unchanged, but the routing has already been notified.
    if (saved)
        RestoreOutputSide(*static_cast<const OutputSideState*>(saved));
}

void tbOutputPortProperty::DeleteUndoState(void* saved)
{
    delete static_cast<OutputSideState*>(saved);
}

// ----------------------------------------------------------------- queries

uint32_t tbOutputPortProperty::GetUniverseRole(uint32_t number, uint32_t kind) const
{
    // A slot or side set to -1 never matches, even if the caller passes 0xFFFFFFFF, which is the
    // same value cast to unsigned.
    auto is = [&](int32_t n, int32_t k) { return n != -1 && k != -1 && (uint32_t)n == number && (uint32_t)k == kind; };
    // Role 3 is given only for the primary slot in single mode. In priority and higher modes any
    // of the three slots gives 4, whatever the generation. Example: mode HTP, slot 1 = (5, 0),
    // query (5, 0) returns 4.
    if (m_OutputMode == tbOUTPUT_SINGLE && is(m_UniverseNumber[0], m_UniverseKind[0]))
        return 3;
    if (m_OutputMode >= tbOUTPUT_PRIORITY)
        for (int i = 0; i < 3; ++i)
            if (is(m_UniverseNumber[i], m_UniverseKind[i]))
                return 4;
    // The resend universe is checked last, so a universe used both as a source and as the resend
    // reports the source role.
    if (is(m_ResendNumber, m_ResendKind))
        return 1;
    return 0;
}

// ------------------------------------------------------------ compact text

wxString tbOutputPortProperty::UniverseText(int number, int kind)
{
    // An unassigned side is shown as a dash.
    if (number == -1 || kind == -1)
        return wxT("-");
    wxString text = GetUniverseText(number, kind);
    // A name with the separator in it would not read back: its short form.
    if (text.Find(wxT(',')) != wxNOT_FOUND)
    {
        // A display name containing a comma is replaced by the prefix letter for its kind followed
        // by the number, formatted through FormatId for Art-Net. Kinds outside 0 to 2 keep the
        // name, comma included.
        static const wxChar prefix[] = {wxT('s'), wxT('a'), wxT('n')};
        if (kind >= 0 && kind <= 2)
            text = wxString(prefix[kind]) + (kind == tbUNIVERSE_ARTNET ? tbUniverse::FormatId(kind, number)
                                                                         : wxString::Format(wxT("%d"), number));
    }
    return text;
}

wxString tbOutputPortProperty::GetPortString() const
{
    // Letters are indexed by m_OutputMode, so their order must follow the mode values and match
    // what FromPortString parses. They are translated before use.
    static const char* const kLetters[8] = {"-", "z", "s", "p", "h", "l", "d", "sp"};
    wxString text;
    if (m_OutputMode >= 0 && m_OutputMode <= 7)
        text = wxGetTranslation(wxString::FromAscii(kLetters[m_OutputMode]));
    // Disabled and out zero carry no universes, so their text is a single part.
    if (m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
        return text;
    text += wxT(",") + UniverseText(m_UniverseNumber[0], m_UniverseKind[0]);
    // Single stops after the primary. Priority and higher add the secondary, and only generation 3
    // adds the tertiary, giving at most four parts, the limit FromPortString accepts. Example: HTP
    // on generation 3 gives "h," followed by three universe texts.
    if (m_OutputMode < tbOUTPUT_PRIORITY && m_OutputMode >= 0)
        return text;
    text += wxT(",") + UniverseText(m_UniverseNumber[1], m_UniverseKind[1]);
    if (m_SoftpatchGeneration == 3)
        text += wxT(",") + UniverseText(m_UniverseNumber[2], m_UniverseKind[2]);
    return text;
}

void tbOutputPortProperty::FromPortString(const wxString& text)
{
    RoutingSettingsChanged();
    const wxArrayString parts = SplitString(text, wxT(','));
    const size_t n = parts.GetCount();
    // Empty text or more than four parts returns without changing any field.
    if (n == 0 || n > 4)
        return;
    // A single part is either a mode letter alone or a universe taken as single mode. Only slot 0
    // is written; the other slots keep their values.
    if (n == 1)
    {
        if (parts[0] == wxT("-"))
            m_OutputMode = tbOUTPUT_DISABLED;
        else if (parts[0] == wxT("z") || parts[0] == wxT("Z"))
            m_OutputMode = tbOUTPUT_OUT_ZERO;
        else
        {
            m_OutputMode = tbOUTPUT_SINGLE;
            ResolveUniverseText(parts[0], m_UniverseNumber[0], m_UniverseKind[0]);
        }
        return;
    }
    // Four parts fit only generation 3's tertiary. On any other generation the port becomes
    // disabled and its universes are left as they were.
    if (n == 4 && m_SoftpatchGeneration != 3)
    {
        m_OutputMode = tbOUTPUT_DISABLED;
        return;
    }
    const wxString& letter = parts[0];
    // An unknown letter leaves the mode disabled, but the universes below are still read. "d" is
    // accepted only on generation 1 with at most three parts; otherwise it also ends up disabled.
    int32_t mode = tbOUTPUT_DISABLED;
    if (letter == wxT("s") || letter == wxT("S"))
        mode = tbOUTPUT_SINGLE;
    else if (letter == wxT("p") || letter == wxT("P"))
        mode = tbOUTPUT_PRIORITY;
    else if (letter == wxT("h") || letter == wxT("H"))
        mode = tbOUTPUT_HTP;
    else if (letter == wxT("l") || letter == wxT("L"))
        mode = tbOUTPUT_LTP;
    else if ((letter == wxT("d") || letter == wxT("D")) && n <= 3 && m_SoftpatchGeneration == 1)
        mode = tbOUTPUT_DUAL_CUSTOM;
    else if (letter == wxT("sp") || letter == wxT("SP"))
        mode = tbOUTPUT_SOFTPATCH;
    m_OutputMode = mode;
    // Slots past the given parts are cleared to -1. Example: "p,u1,u2" on generation 3 empties the
    // tertiary.
    for (size_t i = 1; i < 4; ++i)
    {
        if (i < n)
            ResolveUniverseText(parts[i], m_UniverseNumber[i - 1], m_UniverseKind[i - 1]);
        else
            SetUniverse(m_UniverseNumber[i - 1], m_UniverseKind[i - 1], -1, -1);
    }
}

// -------------------------------------------------------------- the record

uint32_t tbOutputPortProperty::BuildDeviceConfig(int32_t portIndex, uint8_t* packet)
{
    if (!packet)
        return 0;
    // Bytes 0 to 5 are left for the caller, and the rest of the 164-byte record is zeroed so that
    // unused fields go out as 0.
    std::memset(packet + 6, 0, tbOUTPUT_RECORD_SIZE - 6);
    PutBe16(packet + 6, 0x0030);
    packet[8] = (uint8_t)portIndex;
    // Byte 9 = 2 marks an output record; ApplyDeviceConfig and CompareDeviceConfig reject any
    // other value.
    packet[9] = 2;
    packet[10] = 1;
    // The mode code depends on the generation only for softpatch.
    packet[11] = ModeCode(m_OutputMode, m_SoftpatchGeneration);
    // Offset 26 carries the tertiary universe on generation 3 and the flex universe otherwise.
    PackOutputRecord(packet, m_SoftpatchGeneration == 3);
    // The full record size is returned, which is more than RecordLength requires when reading.
    return tbOUTPUT_RECORD_SIZE;
}

void tbOutputPortProperty::ApplyDeviceConfig(const uint8_t* record, int32_t length)
{
    RoutingSettingsChanged();
    // A record shorter than this generation's RecordLength (156 bytes, or 160 from generation 2),
    // or one not marked as output, changes nothing.
    if (!record || length < 0 || (uint32_t)length < RecordLength(m_SoftpatchGeneration) || record[9] != 2)
        return;
    const uint8_t code = record[11];
    // The mode is stored even for code 0 and for codes above 9, both of which read as disabled,
    // but then no other fields are read.
    m_OutputMode = ModeFromCode(code);
    if (code == 0 || code > 9)
        return;
    ApplyOutputRecord(record, length);
}

// Returns false and sets m_MismatchText to the port name plus the first field that differs. On a
// match the text becomes the name plus " OK".
bool tbOutputPortProperty::CompareDeviceConfig(const uint8_t* record, int32_t length, bool skip)
{
    if (!record || length < 0 || (uint32_t)length < RecordLength(m_SoftpatchGeneration))
        return Mismatch(" OutputMode");
    if (record[9] != 2)
    {
        // Not an output record: the device has no output here.
        if (m_OutputMode == tbOUTPUT_DISABLED)
            return true;
        return Mismatch(" OutputMode");
    }
    const int32_t gen = m_SoftpatchGeneration;
    const int32_t mode = m_OutputMode;
    const int32_t reported = ModeFromCode(record[11]);
    // Modes above softpatch accept a reported softpatch, because codes 7 to 9 all read back as
    // softpatch.
    const bool sameMode = reported == mode || (mode > tbOUTPUT_SOFTPATCH && reported == tbOUTPUT_SOFTPATCH);
    if (!sameMode)
        return Mismatch(" OutputMode");
    if (record[11] == 0 && mode == tbOUTPUT_DISABLED)
    {
        m_MismatchText = m_PortName + wxT(" OK");
        return true;
    }
    // skip leaves out only the rate check. Generation 1 never compares the rate, which is the
    // big-endian value at offsets 16 to 19.
    if (gen >= 2 && !skip)
    {
        const int32_t rate = (int32_t)(((uint32_t)record[16] << 24) | ((uint32_t)record[17] << 16) |
                                       ((uint32_t)record[18] << 8) | record[19]);
        if (rate != m_Rate)
            return Mismatch(" Rate");
    }
    if (mode != tbOUTPUT_DISABLED && mode != tbOUTPUT_OUT_ZERO)
    {
        if (!MatchUniverseCode(Be16(record + 12), m_UniverseKind[0], m_UniverseNumber[0]))
            return Mismatch(" PrimaryUniverse");
        if (mode >= tbOUTPUT_PRIORITY)
        {
            if (!MatchUniverseCode(Be16(record + 20), m_UniverseKind[1], m_UniverseNumber[1]))
                return Mismatch(" SecondaryUniverse");
            if (gen == 3 && !MatchUniverseCode(Be16(record + 26), m_UniverseKind[2], m_UniverseNumber[2]))
                return Mismatch(" TertiaryUniverse");
            if (mode == tbOUTPUT_DUAL_CUSTOM)
            {
                // The offsets are compared as signed 16-bit values, as ApplyOutputRecord reads
                // them.
                if ((int16_t)Be16(record + 14) != m_PrimaryOffset)
                    return Mismatch(" PrimaryOffset");
                if ((int16_t)Be16(record + 22) != m_SecondaryOffset)
                    return Mismatch(" SecondaryOffset");
            }
        }
        // Hold and resend are compared from generation 2 on. Offset 26 is compared as the flex
        // universe only on generation 2, because on generation 3 it holds the tertiary.
        if (gen >= 2)
        {
            if (Be16(record + 158) != (uint32_t)m_Hold)
                return Mismatch(" Hold");
            if (!MatchUniverseCode(Be16(record + 156), m_ResendKind, m_ResendNumber))
                return Mismatch(" ResendUniverse");
            if (gen == 2 && mode >= tbOUTPUT_SOFTPATCH &&
                !MatchUniverseCode(Be16(record + 26), m_FlexKind, m_FlexNumber))
                return Mismatch(" FlexUniverse");
        }
        // Channel modes and flex settings are compared only on generation 2, for dual custom and
        // the modes above it.
        if (gen == 2 && mode >= tbOUTPUT_DUAL_CUSTOM)
        {
            if (!CompareChannelModes(GetTables().m_Merge, record, (uint32_t)length))
                return Mismatch(" ChannelModes");
            if (mode >= tbOUTPUT_SOFTPATCH &&
                !CompareFlexSetting(m_FlexMode, (uint32_t)m_FlexChannel, record, (uint32_t)length))
                return Mismatch(" FlexSetting");
        }
    }
    m_MismatchText = m_PortName + wxT(" OK");
    return true;
}
