// The output side of the output and bidirectional ports: its defaults and
// undo state, its record fields, the routing of universe levels into the
// take-over layers and the softpatch editor.
#include "common/CustomProperties/OutputSidePortProperty.h"

#include "common/CustomProperties/PortRowHelpers.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/property.h>

#include <cstring>

using namespace tbPortRows;

namespace
{
// Constant-initialised: read-only memory, so a write through a table handed
// out for reading faults at once.
constexpr tbOutputTables kDefaultTables;

// Indexed by mode value 0 to 7; ModeName checks the range before reading.
const char* const kModeLabels[8] = {"Disabled", "Out Zero", "Single", "Priority", "HTP", "LTP", "Dual Custom", "Softpatch"};
}  // namespace

const tbOutputTables& tbOutputTables::Defaults()
{
    return kDefaultTables;
}

bool tbOutputTables::IsDefault() const
{
    // Compares every byte of the struct with the defaults, so any changed table entry makes it
    // non-default.
    return std::memcmp(this, &kDefaultTables, sizeof *this) == 0;
}

tbOutputTables& tbOutputSidePortProperty::EditTables()
{
    // Tables are allocated on first edit, starting as a copy of the defaults. A port that is never
    // edited holds no copy.
    if (!m_Tables)
        m_Tables.reset(new tbOutputTables(kDefaultTables));
    return *m_Tables;
}

// Hands out read-only pointers in the fixed order primary, secondary, tertiary, merge, and always
// returns true.
bool tbOutputSidePortProperty::GetSoftpatchTables(const uint32_t* tables[4]) const
{
    const tbOutputTables& t = GetTables();
    tables[0] = t.m_Primary;
    tables[1] = t.m_Secondary;
    tables[2] = t.m_Tertiary;
    tables[3] = t.m_Merge;
    return true;
}

// Same order as GetSoftpatchTables, but the tables are allocated first, so writes land in this
// port's own copy.
bool tbOutputSidePortProperty::EditSoftpatchTables(uint32_t* tables[4])
{
    tbOutputTables& t = EditTables();
    tables[0] = t.m_Primary;
    tables[1] = t.m_Secondary;
    tables[2] = t.m_Tertiary;
    tables[3] = t.m_Merge;
    return true;
}

tbOutputSidePortProperty::~tbOutputSidePortProperty()
{
    // The editor writes into this port's tables: it lets go before they do.
    CloseSoftpatchEditor();
}

// ------------------------------------------------------------ modes and choices

uint8_t tbOutputSidePortProperty::ModeCode(int32_t mode, int32_t generation)
{
    // The codes are not in mode order: priority is 6, and softpatch is 9 on generation 3, 8 on
    // generation 2 and 7 otherwise. Disabled and any unknown mode give 0.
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

int32_t tbOutputSidePortProperty::ModeFromCode(uint8_t code)
{
    // The inverse of ModeCode, except that codes 7 to 9 all map to softpatch, so the generation is
    // lost. Codes above 9 read as disabled.
    static const int32_t kModes[10] = {tbOUTPUT_DISABLED, tbOUTPUT_OUT_ZERO,    tbOUTPUT_SINGLE,   tbOUTPUT_HTP,
                                       tbOUTPUT_LTP,      tbOUTPUT_DUAL_CUSTOM, tbOUTPUT_PRIORITY, tbOUTPUT_SOFTPATCH,
                                       tbOUTPUT_SOFTPATCH, tbOUTPUT_SOFTPATCH};
    return code <= 9 ? kModes[code] : tbOUTPUT_DISABLED;
}

wxString tbOutputSidePortProperty::ModeName(int32_t mode)
{
    if (mode < 0 || mode > 7)
        return wxString();
    return wxGetTranslation(wxString::FromAscii(kModeLabels[mode]));
}

wxPGChoices tbOutputSidePortProperty::ModeChoices(int generation, bool withDisabled)
{
    wxPGChoices c;
    // Takes mode values in order from out zero (or from disabled when withDisabled is set) up to
    // HTP, adds LTP on generation 2 or below and dual custom only on generation 1, then softpatch.
    // Example: generation 3 without disabled gives out zero, single, priority, HTP, softpatch.
    for (int mode = withDisabled ? tbOUTPUT_DISABLED : tbOUTPUT_OUT_ZERO; mode <= tbOUTPUT_HTP; ++mode)
        c.Add(ModeName(mode), mode);
    if (generation <= 2)
    {
        c.Add(ModeName(tbOUTPUT_LTP), tbOUTPUT_LTP);
        if (generation == 1)
            c.Add(ModeName(tbOUTPUT_DUAL_CUSTOM), tbOUTPUT_DUAL_CUSTOM);
    }
    c.Add(ModeName(tbOUTPUT_SOFTPATCH), tbOUTPUT_SOFTPATCH);
    return c;
}

wxPGChoices tbOutputSidePortProperty::RateChoices()
{
    wxPGChoices c;
    c.Add(_("Sync"), 0);
    // Each fps choice stores its frame period in milliseconds (1000 / 40 = 25). Sync is 0 and the
    // safe choices are negative.
    c.Add(_("40 Fps"), 25);
    c.Add(_("33 Fps"), 30);
    c.Add(_("25 Fps"), 40);
    c.Add(_("Safe"), -1);
    c.Add(_("Safe Sync"), -2);
    return c;
}

wxPGChoices tbOutputSidePortProperty::HoldChoices()
{
    wxPGChoices c;
    // Hold values are in seconds, with 0 meaning always.
    c.Add(_("Always"), 0);
    c.Add(_("10 Sec"), 10);
    c.Add(_("30 Sec"), 30);
    c.Add(_("1 Min"), 60);
    c.Add(_("10 Min"), 600);
    c.Add(_("30 Min"), 1800);
    c.Add(_("1 Hour"), 3600);
    return c;
}

wxPGChoices tbOutputSidePortProperty::RdmChoices()
{
    wxPGChoices c;
    c.Add(_("Disabled"), 0);
    c.Add(_("Get On Refresh"), 1);
    c.Add(_("Get Automatically"), 2);
    return c;
}

// ------------------------------------------------------------ defaults and undo

void tbOutputSidePortProperty::ResetOutputSide()
{
    // m_RdmMode, m_PortName and the generation are not touched here.
    m_Alias.clear();
    m_SoftpatchName.clear();
    m_OutputMode = tbOUTPUT_DISABLED;
    for (int i = 0; i < 3; ++i)
        SetUniverse(m_UniverseNumber[i], m_UniverseKind[i], -1, -1);
    m_Rate = 0;
    SetUniverse(m_ResendNumber, m_ResendKind, -1, -1);
    m_Hold = 0;
    // Tables once made stay (the editor may point into them).
    if (m_Tables)
        *m_Tables = kDefaultTables;
    m_PrimaryOffset = 0;
    m_SecondaryOffset = 0;
    m_FlexMode = 0;
    SetUniverse(m_FlexNumber, m_FlexKind, -1, -1);
    m_FlexChannel = 1;
}

void tbOutputSidePortProperty::SaveOutputSide(OutputSideState& s) const
{
    s.name = m_PortName;
    s.alias = m_Alias;
    s.mode = m_OutputMode;
    for (int i = 0; i < 3; ++i)
    {
        s.number[i] = m_UniverseNumber[i];
        s.kind[i] = m_UniverseKind[i];
    }
    s.rate = m_Rate;
    s.resendNumber = m_ResendNumber;
    s.resendKind = m_ResendKind;
    s.hold = m_Hold;
    s.rdmMode = m_RdmMode;
    // Default tables are stored as null in the snapshot, and RestoreOutputSide reads null as
    // defaults.
    s.tables.reset(m_Tables && !m_Tables->IsDefault() ? new tbOutputTables(*m_Tables) : nullptr);
    s.primaryOffset = m_PrimaryOffset;
    s.secondaryOffset = m_SecondaryOffset;
    s.flexMode = m_FlexMode;
    s.flexNumber = m_FlexNumber;
    s.flexKind = m_FlexKind;
    s.flexChannel = m_FlexChannel;
    s.generation = m_SoftpatchGeneration;
}

void tbOutputSidePortProperty::RestoreOutputSide(const OutputSideState& s)
{
    m_PortName = s.name;
    m_Alias = s.alias;
    m_OutputMode = s.mode;
    for (int i = 0; i < 3; ++i)
        SetUniverse(m_UniverseNumber[i], m_UniverseKind[i], s.number[i], s.kind[i]);
    m_Rate = s.rate;
    SetUniverse(m_ResendNumber, m_ResendKind, s.resendNumber, s.resendKind);
    m_Hold = s.hold;
    m_RdmMode = s.rdmMode;
    // A non-default snapshot allocates tables if needed. A default snapshot resets existing tables
    // in place without allocating any.
    if (s.tables)
        EditTables() = *s.tables;
    else if (m_Tables)
        *m_Tables = kDefaultTables;
    m_PrimaryOffset = s.primaryOffset;
    m_SecondaryOffset = s.secondaryOffset;
    m_FlexMode = s.flexMode;
    SetUniverse(m_FlexNumber, m_FlexKind, s.flexNumber, s.flexKind);
    m_FlexChannel = s.flexChannel;
    // The generation is restored too, so later record and text handling follows the snapshot.
    m_SoftpatchGeneration = s.generation;
}

tbUniverse* tbOutputSidePortProperty::GetSourceUniverse(int source) const
{
    // Sources outside 0 to 2 give null; otherwise the universe is looked up in the pool by that
    // slot's number and kind.
    if (source < 0 || source > 2)
        return nullptr;
    return tbUniverse::FindInPool(m_UniverseNumber[source], m_UniverseKind[source]);
}

// ------------------------------------------------------------ the record

bool tbOutputSidePortProperty::Mismatch(const char* key)
{
    m_MismatchText = m_PortName + wxString::FromAscii(key);
    return false;
}

void tbOutputSidePortProperty::SetUniverseFromCode(int32_t& number, int32_t& kind, uint32_t code)
{
    // Both start at -1, the unassigned value. SplitUniverseCode fills kind and then number, while
    // SetUniverse takes number and then kind, hence the swapped argument order.
    int k = -1, n = -1;
    SplitUniverseCode(code, k, n);
    SetUniverse(number, kind, n, k);
}

void tbOutputSidePortProperty::PackOutputRecord(uint8_t* packet, bool tertiary)
{
    // Layout: primary universe at 12, primary offset at 14, rate at 16 to 19, secondary at 20,
    // secondary offset at 22, tertiary or flex universe at 26, resend at 156, hold at 158.
    // ApplyOutputRecord and CompareDeviceConfig use the same offsets.
    MakeUniverseCode(packet + 12, m_UniverseKind[0], m_UniverseNumber[0]);
    PutBe16(packet + 14, (uint32_t)m_PrimaryOffset);
    PutBe32(packet + 16, (uint32_t)m_Rate);
    MakeUniverseCode(packet + 20, m_UniverseKind[1], m_UniverseNumber[1]);
    PutBe16(packet + 22, (uint32_t)m_SecondaryOffset);
    if (tertiary)
        MakeUniverseCode(packet + 26, m_UniverseKind[2], m_UniverseNumber[2]);
    else
        MakeUniverseCode(packet + 26, m_FlexKind, m_FlexNumber);
    PackChannelModes(GetTables().m_Merge, packet);
    PackFlexSetting((uint32_t)m_FlexMode, (uint32_t)m_FlexChannel, packet);
    MakeUniverseCode(packet + 156, m_ResendKind, m_ResendNumber);
    PutBe16(packet + 158, (uint32_t)m_Hold);
}

void tbOutputSidePortProperty::ApplyOutputRecord(const uint8_t* record, int32_t length)
{
    SetUniverseFromCode(m_UniverseNumber[0], m_UniverseKind[0], Be16(record + 12));
    SetUniverseFromCode(m_UniverseNumber[1], m_UniverseKind[1], Be16(record + 20));
    m_PrimaryOffset = (int16_t)Be16(record + 14);
    m_SecondaryOffset = (int16_t)Be16(record + 22);
    m_Rate = (int32_t)Be32(record + 16);
    // Hold, resend and flex are read only from generation 2 records of at least 160 bytes. On
    // generation 3 offset 26 is read into both the flex universe and the tertiary.
    if (m_SoftpatchGeneration >= 2 && length >= 160)
    {
        m_Hold = Be16(record + 158);
        SetUniverseFromCode(m_ResendNumber, m_ResendKind, Be16(record + 156));
        SetUniverseFromCode(m_FlexNumber, m_FlexKind, Be16(record + 26));
        if (m_SoftpatchGeneration == 3)
            SetUniverseFromCode(m_UniverseNumber[2], m_UniverseKind[2], Be16(record + 26));
    }
    UnpackChannelTables(record, length);
}

void tbOutputSidePortProperty::UnpackChannelTables(const uint8_t* record, int32_t length)
{
    // Modes that leave the table as it is make no tables.
    uint32_t merge[512];
    // The record is decoded into a stack copy and compared with the current table. Only a
    // difference calls EditTables, which may allocate.
    std::memcpy(merge, GetTables().m_Merge, sizeof merge);
    UnpackChannelModes(merge, record, (uint32_t)length);
    if (std::memcmp(merge, GetTables().m_Merge, sizeof merge) != 0)
        std::memcpy(EditTables().m_Merge, merge, sizeof merge);
    uint32_t flexMode = (uint32_t)m_FlexMode, flexChannel = (uint32_t)m_FlexChannel;
    UnpackFlexSetting(flexMode, flexChannel, record, (uint32_t)length);
    m_FlexMode = (int32_t)flexMode;
    m_FlexChannel = (int32_t)flexChannel;
}

// ------------------------------------------------------------- the routing

tbBasePortProperty::MergeHint tbOutputSidePortProperty::GetMergeHint(int number, int kind) const
{
    MergeHint hint;
    hint.m_Fields = &m_OutputMode;
    // The first matching slot wins, as in MergeUniverseDmx.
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

void tbOutputSidePortProperty::MergeUniverseDmx(const tbUniverseOutput& output)
{
    // Only a port that takes over routes, by the output settings it holds
    // (a bidirectional Korvalink port too).
    if (!CanTakeOver() || m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
        return;
    const int32_t number = (int32_t)output.m_UniverseId, kind = (int32_t)output.m_UniverseType;
    uint32_t k = 0;
    // Only the first matching slot is routed, so a universe used in two slots feeds just the lower
    // one.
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
    const tbOutputTables& t = GetTables();
    // For each output channel c, s is the source channel in this universe, or -1 when this layer
    // does not feed c. Example: dual custom, primary offset 10, k = 0: channel 15 takes source 5,
    // and channels 0 to 9 get nothing.
    for (uint32_t c = 0; c < 512; ++c)
    {
        int64_t s = -1;
        switch (mode)
        {
        case tbOUTPUT_SINGLE: s = k == 0 ? (int64_t)c : -1; break;
        case tbOUTPUT_DUAL_CUSTOM:
            s = k == 0 ? (int64_t)c - m_PrimaryOffset : (k == 1 ? (int64_t)c - m_SecondaryOffset : -1);
            break;
        default:  // Softpatch
            // On generation 3 the tertiary feeds only channels whose merge entry is 2 or 3.
            // Otherwise a merge entry of 1 excludes the primary and 0 excludes the secondary.
            if (gen3)
                s = k == 0 ? t.m_Primary[c]
                           : (k == 1 ? t.m_Secondary[c]
                                     : ((t.m_Merge[c] == 2 || t.m_Merge[c] == 3) ? t.m_Tertiary[c] : -1));
            else
                s = k == 0 ? (t.m_Merge[c] == 1 ? -1 : (int64_t)t.m_Primary[c])
                           : (k == 1 ? (t.m_Merge[c] == 0 ? -1 : (int64_t)t.m_Secondary[c]) : -1);
            break;
        }
        // Sources outside 0 to 511 are skipped, whether they come from an offset or from a table
        // entry.
        if (s < 0 || s > 511)
            continue;
        // An unset source channel passes an all-ones value instead of a level.
        SetTakeOverChannel(c, output.m_Set[s] ? output.m_Levels[s] : 0xFFFFFFFFu, k);
    }
}

// ------------------------------------------------------------- the editor

bool tbOutputSidePortProperty::OnGridButton(wxPropertyGrid* grid, wxWindow*, wxEvent&)
{
    // By output mode, whatever a bidirectional port's type: a serial LED
    // port's softpatch is edited here too.
    CloseSoftpatchEditor();
    // The editor receives the source slots by value and the settings as pointers into this port,
    // which stay valid because the destructor closes the editor first.
    tbSoftpatchEditorFields fields;
    for (int i = 0; i < 3; ++i)
    {
        fields.sourceNumber[i] = m_UniverseNumber[i];
        fields.sourceKind[i] = m_UniverseKind[i];
    }
    tbSoftpatchEditorKind kind;
    wxString title;
    if (m_OutputMode == tbOUTPUT_DUAL_CUSTOM)
    {
        kind = tbSOFTPATCH_EDITOR_DUAL_CUSTOM;
        title = _("Dual Custom Settings");
        fields.primaryOffset = &m_PrimaryOffset;
        fields.secondaryOffset = &m_SecondaryOffset;
        // EditTables allocates the tables if needed, so the editor never writes into the shared
        // defaults.
        fields.merge = EditTables().m_Merge;
    }
    else if (m_OutputMode == tbOUTPUT_SOFTPATCH && m_SoftpatchGeneration >= 1 && m_SoftpatchGeneration <= 3)
    {
        title = _("Softpatch");
        // The editor writes straight into the tables.
        tbOutputTables& t = EditTables();
        fields.primary = t.m_Primary;
        fields.secondary = t.m_Secondary;
        fields.merge = t.m_Merge;
        if (m_SoftpatchGeneration == 1)
            kind = tbSOFTPATCH_EDITOR_DUAL;
        else if (m_SoftpatchGeneration == 2)
        {
            kind = tbSOFTPATCH_EDITOR_FLEX;
            fields.flexMode = &m_FlexMode;
            fields.flexNumber = &m_FlexNumber;
            fields.flexKind = &m_FlexKind;
            fields.flexChannel = &m_FlexChannel;
        }
        else
        {
            kind = tbSOFTPATCH_EDITOR_TRIPLE;
            fields.tertiary = t.m_Tertiary;
        }
    }
    else
        return false;
    return OpenSoftpatchEditor(grid, kind, title, fields);
}
