#include "common/CustomProperties/OutputPortProperty.h"

#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/TembraObjects/Universe.h"

#include <wx/window.h>

#include <algorithm>
#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(tbOutputPortProperty, pqObject);

namespace
{
struct UndoState
{
    wxString name, alias;
    int32_t mode;
    int32_t number[3], kind[3];
    int32_t rate, resendNumber, resendKind, hold, rdmMode;
    uint32_t primary[512], secondary[512], tertiary[512], merge[512];
    int32_t primaryOffset, secondaryOffset, flexMode, flexNumber, flexKind, flexChannel, generation;
};

uint16_t Be16(const uint8_t* p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

void PutBe16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}
}  // namespace

// ---------------------------------------------------------- construction

tbOutputPortProperty::tbOutputPortProperty()
{
    ResetDefaults();
    m_SoftpatchGeneration = 0;
    Init(nullptr, wxString(), wxPG_LABEL_STRING, 0);
    CreateChildren();
    m_PortKind = tbPORT_KIND_OUTPUT;
}

tbOutputPortProperty::~tbOutputPortProperty()
{
    // The editor writes into this port's tables: it lets go before they do.
    CloseSoftpatchEditor();
    // A snapshot of this port is freed as one (the base's hook frees nothing).
    pqForgetUndoStates(this);
    // The base ends this port's universe registrations.
}

void tbOutputPortProperty::ResetDefaults()
{
    RoutingSettingsChanged();
    m_Alias.clear();
    m_SoftpatchName.clear();
    m_OutputMode = tbOUTPUT_DISABLED;
    for (int i = 0; i < 3; ++i)
        SetUniverse(m_UniverseNumber[i], m_UniverseKind[i], -1, -1);
    m_Rate = 0;
    SetUniverse(m_ResendNumber, m_ResendKind, -1, -1);
    m_Hold = 0;
    for (uint32_t c = 0; c < 512; ++c)
    {
        m_Primary[c] = c;
        m_Secondary[c] = 512;
        m_Tertiary[c] = 512;
        m_Merge[c] = 0;
    }
    m_PrimaryOffset = 0;
    m_SecondaryOffset = 0;
    m_FlexMode = 0;
    SetUniverse(m_FlexNumber, m_FlexKind, -1, -1);
    m_FlexChannel = 1;
}

tbOutputPortProperty* tbOutputPortProperty::Create(pqObjectWithProperties* owner, const wxString& label,
                                                   const wxString& name, int32_t generation, wxUint32 flags,
                                                   uint8_t takeOverAllowed, uint32_t portIndex)
{
    RoutingSettingsChanged();
    // Registrations belong to the owner they were made with.
    UnregisterAllUniverses();
    m_TakeOverAllowed = takeOverAllowed != 0;
    m_PortName = label;
    ResetDefaults();
    m_PortIndex = portIndex;
    m_SoftpatchGeneration = generation;
    Init(owner, label, name, flags);
    CreateChildren();
    return this;
}

void tbOutputPortProperty::CreateChildren()
{
    static const char* const kLabels[tbOUTPUT_ROW_COUNT] = {
        "Output Mode", "Primary", "Secondary", "Tertiary", "Dual Custom", "Softpatch",
        "Rate",        "Resend",  "Hold",      "RDM Mode", "Alias",
    };
    m_ChildNames.Clear();
    for (const char* label : kLabels)
        m_ChildNames.Add(wxString::FromAscii(label));
}

// -------------------------------------------------------------------- undo

void* tbOutputPortProperty::CreateUndoState()
{
    UndoState* s = new UndoState;
    s->name = m_PortName;
    s->alias = m_Alias;
    s->mode = m_OutputMode;
    for (int i = 0; i < 3; ++i)
    {
        s->number[i] = m_UniverseNumber[i];
        s->kind[i] = m_UniverseKind[i];
    }
    s->rate = m_Rate;
    s->resendNumber = m_ResendNumber;
    s->resendKind = m_ResendKind;
    s->hold = m_Hold;
    s->rdmMode = m_RdmMode;
    std::memcpy(s->primary, m_Primary, sizeof m_Primary);
    std::memcpy(s->secondary, m_Secondary, sizeof m_Secondary);
    std::memcpy(s->tertiary, m_Tertiary, sizeof m_Tertiary);
    std::memcpy(s->merge, m_Merge, sizeof m_Merge);
    s->primaryOffset = m_PrimaryOffset;
    s->secondaryOffset = m_SecondaryOffset;
    s->flexMode = m_FlexMode;
    s->flexNumber = m_FlexNumber;
    s->flexKind = m_FlexKind;
    s->flexChannel = m_FlexChannel;
    s->generation = m_SoftpatchGeneration;
    return s;
}

void tbOutputPortProperty::RestoreUndoState(void* saved)
{
    RoutingSettingsChanged();
    const UndoState* s = static_cast<const UndoState*>(saved);
    if (!s)
        return;
    m_PortName = s->name;
    m_Alias = s->alias;
    m_OutputMode = s->mode;
    for (int i = 0; i < 3; ++i)
        SetUniverse(m_UniverseNumber[i], m_UniverseKind[i], s->number[i], s->kind[i]);
    m_Rate = s->rate;
    SetUniverse(m_ResendNumber, m_ResendKind, s->resendNumber, s->resendKind);
    m_Hold = s->hold;
    m_RdmMode = s->rdmMode;
    std::memcpy(m_Primary, s->primary, sizeof m_Primary);
    std::memcpy(m_Secondary, s->secondary, sizeof m_Secondary);
    std::memcpy(m_Tertiary, s->tertiary, sizeof m_Tertiary);
    std::memcpy(m_Merge, s->merge, sizeof m_Merge);
    m_PrimaryOffset = s->primaryOffset;
    m_SecondaryOffset = s->secondaryOffset;
    m_FlexMode = s->flexMode;
    SetUniverse(m_FlexNumber, m_FlexKind, s->flexNumber, s->flexKind);
    m_FlexChannel = s->flexChannel;
    m_SoftpatchGeneration = s->generation;
}

void tbOutputPortProperty::DeleteUndoState(void* saved)
{
    delete static_cast<UndoState*>(saved);
}

// ----------------------------------------------------------------- queries

uint32_t tbOutputPortProperty::GetUniverseRole(uint32_t number, uint32_t kind) const
{
    auto is = [&](int32_t n, int32_t k) { return n != -1 && k != -1 && (uint32_t)n == number && (uint32_t)k == kind; };
    if (m_OutputMode == tbOUTPUT_SINGLE && is(m_UniverseNumber[0], m_UniverseKind[0]))
        return 3;
    if (m_OutputMode >= tbOUTPUT_PRIORITY)
        for (int i = 0; i < 3; ++i)
            if (is(m_UniverseNumber[i], m_UniverseKind[i]))
                return 4;
    if (is(m_ResendNumber, m_ResendKind))
        return 1;
    return 0;
}

tbUniverse* tbOutputPortProperty::GetSourceUniverse(int source) const
{
    if (source < 0 || source > 2)
        return nullptr;
    return tbUniverse::FindInPool(m_UniverseNumber[source], m_UniverseKind[source]);
}

// ------------------------------------------------------------ compact text

wxString tbOutputPortProperty::UniverseText(int number, int kind)
{
    if (number == -1 || kind == -1)
        return wxT("-");
    wxString text = GetUniverseText(number, kind);
    // A name with the separator in it would not read back: its short form.
    if (text.Find(wxT(',')) != wxNOT_FOUND)
    {
        static const wxChar prefix[] = {wxT('s'), wxT('a'), wxT('n')};
        if (kind >= 0 && kind <= 2)
            text = wxString(prefix[kind]) + (kind == tbUNIVERSE_ARTNET ? tbUniverse::FormatId(kind, number)
                                                                         : wxString::Format(wxT("%d"), number));
    }
    return text;
}

wxString tbOutputPortProperty::GetPortString() const
{
    static const char* const kLetters[8] = {"-", "z", "s", "p", "h", "l", "d", "sp"};
    wxString text;
    if (m_OutputMode >= 0 && m_OutputMode <= 7)
        text = wxGetTranslation(wxString::FromAscii(kLetters[m_OutputMode]));
    if (m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
        return text;
    text += wxT(",") + UniverseText(m_UniverseNumber[0], m_UniverseKind[0]);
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
    if (n == 0 || n > 4)
        return;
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
    if (n == 4 && m_SoftpatchGeneration != 3)
    {
        m_OutputMode = tbOUTPUT_DISABLED;
        return;
    }
    const wxString& letter = parts[0];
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
    for (size_t i = 1; i < 4; ++i)
    {
        if (i < n)
            ResolveUniverseText(parts[i], m_UniverseNumber[i - 1], m_UniverseKind[i - 1]);
        else
            SetUniverse(m_UniverseNumber[i - 1], m_UniverseKind[i - 1], -1, -1);
    }
}

// -------------------------------------------------------------- the record

uint8_t tbOutputPortProperty::ModeCode(int32_t mode, int32_t generation)
{
    switch (mode)
    {
    case tbOUTPUT_OUT_ZERO: return 1;
    case tbOUTPUT_SINGLE: return 2;
    case tbOUTPUT_PRIORITY: return 6;
    case tbOUTPUT_HTP: return 3;
    case tbOUTPUT_LTP: return 4;
    case tbOUTPUT_DUAL_CUSTOM: return 5;
    case tbOUTPUT_SOFTPATCH: return generation == 3 ? 9 : (generation == 2 ? 8 : 7);
    default: return 0;
    }
}

int32_t tbOutputPortProperty::ModeFromCode(uint8_t code)
{
    static const int32_t kModes[10] = {tbOUTPUT_DISABLED, tbOUTPUT_OUT_ZERO,    tbOUTPUT_SINGLE,   tbOUTPUT_HTP,
                                       tbOUTPUT_LTP,      tbOUTPUT_DUAL_CUSTOM, tbOUTPUT_PRIORITY, tbOUTPUT_SOFTPATCH,
                                       tbOUTPUT_SOFTPATCH, tbOUTPUT_SOFTPATCH};
    return code <= 9 ? kModes[code] : tbOUTPUT_DISABLED;
}

uint32_t tbOutputPortProperty::BuildDeviceConfig(int32_t portIndex, uint8_t* packet)
{
    if (!packet)
        return 0;
    std::memset(packet + 6, 0, tbOUTPUT_RECORD_SIZE - 6);
    PutBe16(packet + 6, 0x0030);
    packet[8] = (uint8_t)portIndex;
    packet[9] = 2;
    packet[10] = 1;
    packet[11] = ModeCode(m_OutputMode, m_SoftpatchGeneration);
    MakeUniverseCode(packet + 12, m_UniverseKind[0], m_UniverseNumber[0]);
    PutBe16(packet + 14, (uint32_t)m_PrimaryOffset);
    const uint32_t rate = (uint32_t)m_Rate;
    packet[16] = (uint8_t)(rate >> 24);
    packet[17] = (uint8_t)(rate >> 16);
    packet[18] = (uint8_t)(rate >> 8);
    packet[19] = (uint8_t)rate;
    MakeUniverseCode(packet + 20, m_UniverseKind[1], m_UniverseNumber[1]);
    PutBe16(packet + 22, (uint32_t)m_SecondaryOffset);
    if (m_SoftpatchGeneration == 3)
        MakeUniverseCode(packet + 26, m_UniverseKind[2], m_UniverseNumber[2]);
    else
        MakeUniverseCode(packet + 26, m_FlexKind, m_FlexNumber);
    MakeUniverseCode(packet + 156, m_ResendKind, m_ResendNumber);
    PutBe16(packet + 158, (uint32_t)m_Hold);
    PackChannelModes(m_Merge, packet);
    PackFlexSetting((uint32_t)m_FlexMode, (uint32_t)m_FlexChannel, packet);
    return tbOUTPUT_RECORD_SIZE;
}

void tbOutputPortProperty::SetUniverseFromCode(int32_t& number, int32_t& kind, uint32_t code)
{
    int k = -1, n = -1;
    SplitUniverseCode(code, k, n);
    SetUniverse(number, kind, n, k);
}

void tbOutputPortProperty::ApplyDeviceConfig(const uint8_t* record, int32_t length)
{
    RoutingSettingsChanged();
    if (!record || length < 0 || (uint32_t)length < RecordLength(m_SoftpatchGeneration) || record[9] != 2)
        return;
    const uint8_t code = record[11];
    m_OutputMode = ModeFromCode(code);
    if (code == 0 || code > 9)
        return;
    SetUniverseFromCode(m_UniverseNumber[0], m_UniverseKind[0], Be16(record + 12));
    SetUniverseFromCode(m_UniverseNumber[1], m_UniverseKind[1], Be16(record + 20));
    m_PrimaryOffset = (int16_t)Be16(record + 14);
    m_SecondaryOffset = (int16_t)Be16(record + 22);
    m_Rate = (int32_t)(((uint32_t)record[16] << 24) | ((uint32_t)record[17] << 16) | ((uint32_t)record[18] << 8) |
                       record[19]);
    if (m_SoftpatchGeneration >= 2)
    {
        m_Hold = Be16(record + 158);
        SetUniverseFromCode(m_ResendNumber, m_ResendKind, Be16(record + 156));
        SetUniverseFromCode(m_FlexNumber, m_FlexKind, Be16(record + 26));
        if (m_SoftpatchGeneration == 3)
            SetUniverseFromCode(m_UniverseNumber[2], m_UniverseKind[2], Be16(record + 26));
    }
    UnpackChannelModes(m_Merge, record, (uint32_t)length);
    uint32_t flexMode = (uint32_t)m_FlexMode, flexChannel = (uint32_t)m_FlexChannel;
    UnpackFlexSetting(flexMode, flexChannel, record, (uint32_t)length);
    m_FlexMode = (int32_t)flexMode;
    m_FlexChannel = (int32_t)flexChannel;
}

bool tbOutputPortProperty::Mismatch(const char* key)
{
    m_MismatchText = m_PortName + wxString::FromAscii(key);
    return false;
}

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
    const bool sameMode = reported == mode || (mode > tbOUTPUT_SOFTPATCH && reported == tbOUTPUT_SOFTPATCH);
    if (!sameMode)
        return Mismatch(" OutputMode");
    if (record[11] == 0 && mode == tbOUTPUT_DISABLED)
    {
        m_MismatchText = m_PortName + wxT(" OK");
        return true;
    }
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
                if ((int16_t)Be16(record + 14) != m_PrimaryOffset)
                    return Mismatch(" PrimaryOffset");
                if ((int16_t)Be16(record + 22) != m_SecondaryOffset)
                    return Mismatch(" SecondaryOffset");
            }
        }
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
        if (gen == 2 && mode >= tbOUTPUT_DUAL_CUSTOM)
        {
            if (!CompareChannelModes(m_Merge, record, (uint32_t)length))
                return Mismatch(" ChannelModes");
            if (mode >= tbOUTPUT_SOFTPATCH &&
                !CompareFlexSetting(m_FlexMode, (uint32_t)m_FlexChannel, record, (uint32_t)length))
                return Mismatch(" FlexSetting");
        }
    }
    m_MismatchText = m_PortName + wxT(" OK");
    return true;
}

// ------------------------------------------------------------- the routing

tbBasePortProperty::MergeHint tbOutputPortProperty::GetMergeHint(int number, int kind) const
{
    MergeHint hint;
    hint.m_Fields = &m_OutputMode;
    for (int k = 0; k < 3; ++k)
        if (m_UniverseNumber[k] == number && m_UniverseKind[k] == kind)
        {
            hint.m_Layer = k;
            break;
        }
    // As MergeUniverseDmx decides before it reads offsets or tables.
    const int32_t mode = m_OutputMode > tbOUTPUT_SOFTPATCH ? tbOUTPUT_SOFTPATCH : m_OutputMode;
    if (!CanTakeOver() || mode == tbOUTPUT_DISABLED || mode == tbOUTPUT_OUT_ZERO || hint.m_Layer < 0 ||
        (mode == tbOUTPUT_SINGLE && hint.m_Layer != 0))
        hint.m_Action = tbMERGE_NOTHING;
    else if ((mode >= tbOUTPUT_PRIORITY && mode <= tbOUTPUT_LTP) || mode == tbOUTPUT_SINGLE)
        hint.m_Action = tbMERGE_WHOLE_LAYER;
    return hint;
}

void tbOutputPortProperty::MergeUniverseDmx(const tbUniverseOutput& output)
{
    if (!CanTakeOver() || m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
        return;
    const int32_t number = (int32_t)output.m_UniverseId, kind = (int32_t)output.m_UniverseType;
    uint32_t k = 0;
    while (k < 3 && !(m_UniverseNumber[k] == number && m_UniverseKind[k] == kind))
        ++k;
    if (k == 3)
        return;
    const int32_t mode = m_OutputMode > tbOUTPUT_SOFTPATCH ? tbOUTPUT_SOFTPATCH : m_OutputMode;
    // Channel for channel: the whole layer in one pass.
    if ((mode >= tbOUTPUT_PRIORITY && mode <= tbOUTPUT_LTP) || (mode == tbOUTPUT_SINGLE && k == 0))
    {
        SetTakeOverLayer(k, output.m_Levels, output.m_Set);
        return;
    }
    const bool gen3 = m_SoftpatchGeneration == 3;
    for (uint32_t c = 0; c < 512; ++c)
    {
        int64_t s = -1;
        switch (mode)
        {
        case tbOUTPUT_SINGLE: s = k == 0 ? (int64_t)c : -1; break;
        case tbOUTPUT_PRIORITY:
        case tbOUTPUT_HTP:
        case tbOUTPUT_LTP: s = c; break;
        case tbOUTPUT_DUAL_CUSTOM:
            s = k == 0 ? (int64_t)c - m_PrimaryOffset : (k == 1 ? (int64_t)c - m_SecondaryOffset : -1);
            break;
        default:  // Softpatch
            if (gen3)
                s = k == 0 ? m_Primary[c]
                           : (k == 1 ? m_Secondary[c] : ((m_Merge[c] == 2 || m_Merge[c] == 3) ? m_Tertiary[c] : -1));
            else
                s = k == 0 ? (m_Merge[c] == 1 ? -1 : (int64_t)m_Primary[c])
                           : (k == 1 ? (m_Merge[c] == 0 ? -1 : (int64_t)m_Secondary[c]) : -1);
            break;
        }
        if (s < 0 || s > 511)
            continue;
        SetTakeOverChannel(c, output.m_Set[s] ? output.m_Levels[s] : 0xFFFFFFFFu, k);
    }
}
