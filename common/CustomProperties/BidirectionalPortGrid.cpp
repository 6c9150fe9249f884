// The bidirectional port in the property grid (a top row with 21 child rows,
// shown by type and modes), its edits, the multi-selection merge, the value
// text and the compact port text.
#include "common/CustomProperties/BidirectionalPortProperty.h"

#include "common/CustomProperties/ButtonProperty.h"
#include "common/CustomProperties/PortRowHelpers.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

using namespace tbPortRows;

namespace
{
// Row indices handed, in this order, to the shared helpers ShowOutputValues and MergeOutputRows.
const tbBidirectionalPortProperty::OutputRows kOutputRows = {tbBIDI_ROW_PRIMARY, tbBIDI_ROW_RATE, tbBIDI_ROW_RESEND,
                                                             tbBIDI_ROW_HOLD};

// Matches exactly one of the two spellings, so "Sp" matches neither "sp" nor "SP".
bool Is(const wxString& part, const wxChar* small, const wxChar* capital)
{
    return part == small || part == capital;
}

// Each pair becomes a choice with that value. Labels pass through wxGetTranslation unless
// translate is false.
wxPGChoices Choices(std::initializer_list<std::pair<const char*, int>> entries, bool translate = true)
{
    wxPGChoices c;
    for (const auto& e : entries)
        c.Add(translate ? wxGetTranslation(wxString::FromAscii(e.first)) : wxString::FromAscii(e.first), e.second);
    return c;
}

// An integer row whose label doubles as its name, bounded by the grid's min and max attributes.
wxPGProperty* IntRow(const wxString& name, long value, long min, long max)
{
    wxPGProperty* row = new wxIntProperty(name, name, value);
    row->SetAttribute(wxPG_ATTR_MIN, min);
    row->SetAttribute(wxPG_ATTR_MAX, max);
    return row;
}
}  // namespace

// ------------------------------------------------------------ value texts

wxString tbBidirectionalPortProperty::UniverseText(int number, int kind) const
{
    // A -1 in either the number or the kind stands for no universe and reads as "-".
    if (number == -1 || kind == -1)
        return wxT("-");
    wxString text = GetUniverseText(number, kind);
    // A name with the separator in it would not read back: its short form.
    if (text.Find(wxT(',')) != wxNOT_FOUND && kind >= 0 && kind <= 2)
    {
        // Only kinds 0 to 2 have a short form. A comma-bearing name of any other kind stays as it
        // is, comma included.
        static const wxChar prefix[] = {wxT('s'), wxT('a'), wxT('n')};
        // The short form is a letter for the kind followed by the number. For tbUNIVERSE_ARTNET
        // the number comes from tbUniverse::FormatId instead of plain decimal.
        text = wxString(prefix[kind]) + (kind == tbUNIVERSE_ARTNET ? tbUniverse::FormatId(kind, number)
                                                                     : wxString::Format(wxT("%d"), number));
    }
    // An empty name also reads as "-".
    return text.empty() ? wxString(wxT("-")) : text;
}

wxString tbBidirectionalPortProperty::GetValueAsString() const
{
    switch (m_Type)
    {
    case tbBIDI_DISABLED: return _("Disabled");
    case tbBIDI_INPUT:
    {
        wxString s = _("Input");
        // Input mode 0 ends the text without a universe. A mode other than 0, 1 or 2 adds no mode
        // word but still adds the universe.
        if (m_InputMode == 0)
            return s + _(" | Disabled");
        if (m_InputMode == 1)
            s += _(" | Normal");
        else if (m_InputMode == 2)
            s += _(" | Backup");
        return s + wxT(" | ") + UniverseText(m_InputNumber, m_InputKind);
    }
    case tbBIDI_OUTPUT:
    {
        static const char* const kPieces[8] = {" | Disabled", " | Out Zero", " | Single",     " | Priority",
                                               " | HTP",     " | LTP",      " | Dual Custom", " | Softpatch"};
        wxString s = _("Output");
        // A mode outside 0 to 7 adds no mode word but still goes on to the universes.
        if (m_OutputMode >= 0 && m_OutputMode <= 7)
            s += wxGetTranslation(wxString::FromAscii(kPieces[m_OutputMode]));
        if (m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
            return s;
        // Every mode past Disabled and Out Zero shows the primary universe, and modes from
        // Priority up show the secondary. Only generation 3 adds the tertiary (from HTP up) and a
        // resend universe when one is set.
        s += wxT(" | ") + UniverseText(m_UniverseNumber[0], m_UniverseKind[0]);
        if (m_OutputMode >= tbOUTPUT_PRIORITY)
            s += wxT(" | ") + UniverseText(m_UniverseNumber[1], m_UniverseKind[1]);
        if (m_OutputMode >= tbOUTPUT_HTP && m_SoftpatchGeneration == 3)
            s += wxT(" | ") + UniverseText(m_UniverseNumber[2], m_UniverseKind[2]);
        if (m_SoftpatchGeneration == 3 && m_ResendNumber != -1 && m_ResendKind != -1)
            s += wxT(" | Resend as ") + UniverseText(m_ResendNumber, m_ResendKind);
        return s;
    }
    case tbBIDI_KORVALINK: return wxString::Format(wxT("Korvalink | %d"), m_GroupId);
    case tbBIDI_SERIAL_LED: return wxT("Serial LED");
    default: return wxString();
    }
}

// ------------------------------------------------------------ compact text

wxString tbBidirectionalPortProperty::GetPortString() const
{
    // Mirrors GetValueAsString with single letters and commas. FromPortString reads this form
    // back, choosing the layout by the number of comma-separated parts.
    switch (m_Type)
    {
    case tbBIDI_DISABLED: return _("-");
    case tbBIDI_INPUT:
    {
        wxString s = _("i");
        // A disabled input writes "i,-" (two parts), and a normal input writes "i,n,<universe>"
        // (three parts).
        if (m_InputMode == 0)
            return s + wxT(",") + _("-");
        if (m_InputMode == 1)
            s += wxT(",") + _("n");
        else if (m_InputMode == 2)
            s += wxT(",") + _("b");
        return s + wxT(",") + UniverseText(m_InputNumber, m_InputKind);
    }
    case tbBIDI_OUTPUT:
    {
        // These letters are the ones outputMode in FromPortString accepts. "z" and "-" are read
        // back only in the two-part form "o,z" or "o,-".
        static const char* const kLetters[8] = {"-", "z", "s", "p", "h", "l", "d", "sp"};
        wxString s = _("o");
        if (m_OutputMode >= 0 && m_OutputMode <= 7)
            s += wxT(",") + wxGetTranslation(wxString::FromAscii(kLetters[m_OutputMode]));
        if (m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
            return s;
        // Single writes "o,s,U1", which has three parts.
        s += wxT(",") + UniverseText(m_UniverseNumber[0], m_UniverseKind[0]);
        // In generation 3, every mode from Priority up writes a tertiary too. "o,p,U1,U2,U3" has
        // five parts and goes to FromPortString's case 5; without generation 3, "o,p,U1,U2" has
        // four.
        if (m_OutputMode >= tbOUTPUT_PRIORITY)
        {
            s += wxT(",") + UniverseText(m_UniverseNumber[1], m_UniverseKind[1]);
            if (m_SoftpatchGeneration == 3)
                s += wxT(",") + UniverseText(m_UniverseNumber[2], m_UniverseKind[2]);
        }
        // Resend, rate and hold are not part of the compact form.
        return s;
    }
    // Korvalink writes "v, <group>", two parts whose second is read back through ReadInt.
    case tbBIDI_KORVALINK: return _("v") + wxString::Format(wxT(", %d"), m_GroupId);
    case tbBIDI_SERIAL_LED: return _("s");
    default: return wxString();
    }
}

void tbBidirectionalPortProperty::FromPortString(const wxString& text)
{
    // Called before anything is parsed, so every call counts as a routing change even when the
    // text sets nothing.
    RoutingSettingsChanged();
    // The number of parts selects the layout. Zero parts, or more than five, change nothing but
    // the RDM flag at the end.
    const wxArrayString parts = SplitString(text, wxT(','));
    const size_t n = parts.GetCount();
    auto universe = [this, &parts](size_t i, int32_t& number, int32_t& kind) {
        ResolveUniverseText(parts[i], number, kind);
    };
    // Reads the mode letter in part 1. An unknown letter, including "z", gives Disabled, and "d"
    // counts only when allowDual is set and the generation is 1.
    auto outputMode = [this, &parts](bool allowDual) {
        const wxString& m = parts[1];
        if (Is(m, wxT("s"), wxT("S")))
            return (int32_t)tbOUTPUT_SINGLE;
        if (Is(m, wxT("p"), wxT("P")))
            return (int32_t)tbOUTPUT_PRIORITY;
        if (Is(m, wxT("h"), wxT("H")))
            return (int32_t)tbOUTPUT_HTP;
        if (Is(m, wxT("l"), wxT("L")))
            return (int32_t)tbOUTPUT_LTP;
        if (allowDual && m_SoftpatchGeneration == 1 && Is(m, wxT("d"), wxT("D")))
            return (int32_t)tbOUTPUT_DUAL_CUSTOM;
        if (Is(m, wxT("sp"), wxT("SP")))
            return (int32_t)tbOUTPUT_SOFTPATCH;
        return (int32_t)tbOUTPUT_DISABLED;
    };
    // At most one of i, o, v and s holds, since each compares the first part with its own fixed
    // spellings.
    const wxString first = n ? parts[0] : wxString();
    const bool i = Is(first, wxT("i"), wxT("I")), o = Is(first, wxT("o"), wxT("O")),
               v = Is(first, wxT("v"), wxT("V")), s = Is(first, wxT("s"), wxT("S"));
    switch (n)
    {
    case 1:
        // "s" alone is what a Serial LED port writes: it reads back as one.
        m_Type = i ? tbBIDI_INPUT : o ? tbBIDI_OUTPUT : v ? tbBIDI_KORVALINK : s ? tbBIDI_SERIAL_LED : tbBIDI_DISABLED;
        break;
    case 2:
        // Two parts can be "i,-" or "i,<universe>" for input; "o,z", "o,-" or "o,<universe>"
        // (Single) for output; "s,<universe>" for Serial LED; or "v,<group>" for Korvalink.
        if (i)
        {
            m_Type = tbBIDI_INPUT;
            // "i,-" is what an input in mode Disabled writes.
            if (parts[1] == wxT("-"))
                m_InputMode = 0;
            else
            {
                // A bare universe means mode Normal. A Backup input can only come from the
                // three-part form.
                m_InputMode = 1;
                universe(1, m_InputNumber, m_InputKind);
            }
        }
        else if (o)
        {
            m_Type = tbBIDI_OUTPUT;
            if (Is(parts[1], wxT("z"), wxT("Z")))
                m_OutputMode = tbOUTPUT_OUT_ZERO;
            else if (parts[1] == wxT("-"))
                m_OutputMode = tbOUTPUT_DISABLED;  // what a Disabled output writes
            else
            {
                m_OutputMode = tbOUTPUT_SINGLE;
                universe(1, m_UniverseNumber[0], m_UniverseKind[0]);
            }
        }
        else if (s)
        {
            m_Type = tbBIDI_SERIAL_LED;
            universe(1, m_UniverseNumber[0], m_UniverseKind[0]);
        }
        else if (v)
        {
            m_Type = tbBIDI_KORVALINK;
            m_GroupId = ReadInt(parts[1]);
        }
        else
            m_Type = tbBIDI_DISABLED;
        break;
    // Three parts carry an input mode letter and universe, an output mode letter and primary, or
    // two Serial LED universes.
    case 3:
        if (i)
        {
            m_Type = tbBIDI_INPUT;
            // An input mode letter other than n or b gives mode 0, yet the universe in part 2 is
            // still read.
            m_InputMode = Is(parts[1], wxT("n"), wxT("N")) ? 1 : Is(parts[1], wxT("b"), wxT("B")) ? 2 : 0;
            universe(2, m_InputNumber, m_InputKind);
        }
        else if (o)
        {
            m_Type = tbBIDI_OUTPUT;
            m_OutputMode = outputMode(true);
            universe(2, m_UniverseNumber[0], m_UniverseKind[0]);
            // A three-part output names only the primary, so the secondary and tertiary are set to
            // -1 rather than keeping earlier universes.
            SetUniverse(m_UniverseNumber[1], m_UniverseKind[1], -1, -1);
            SetUniverse(m_UniverseNumber[2], m_UniverseKind[2], -1, -1);
        }
        else if (s)
        {
            m_Type = tbBIDI_SERIAL_LED;
            universe(1, m_UniverseNumber[0], m_UniverseKind[0]);
            universe(2, m_UniverseNumber[1], m_UniverseKind[1]);
        }
        else
            m_Type = tbBIDI_DISABLED;
        break;
    case 4:
        // Four parts carry an output with primary and secondary (tertiary set to -1), or three
        // Serial LED universes. Any other first word changes nothing here.
        if (o)
        {
            m_Type = tbBIDI_OUTPUT;
            m_OutputMode = outputMode(true);
            universe(2, m_UniverseNumber[0], m_UniverseKind[0]);
            universe(3, m_UniverseNumber[1], m_UniverseKind[1]);
            SetUniverse(m_UniverseNumber[2], m_UniverseKind[2], -1, -1);
        }
        else if (s)
        {
            m_Type = tbBIDI_SERIAL_LED;
            for (size_t k = 0; k < 3; ++k)
                universe(k + 1, m_UniverseNumber[k], m_UniverseKind[k]);
        }
        break;
    case 5:
        // Five parts are read only in generation 3. In any other generation only the output mode
        // is reset, and the type stays as it was.
        if (m_SoftpatchGeneration != 3)
            m_OutputMode = tbOUTPUT_DISABLED;
        else if (o)
        {
            m_Type = tbBIDI_OUTPUT;
            // Dual Custom is refused here, since outputMode allows it only in generation 1 and
            // this path needs generation 3.
            m_OutputMode = outputMode(false);
            for (size_t k = 0; k < 3; ++k)
                universe(k + 2, m_UniverseNumber[k], m_UniverseKind[k]);
        }
        break;
    default: break;
    }
    // RDM stays active only on an output port.
    if (m_Type != tbBIDI_OUTPUT)
        m_RdmActive = false;
}

// --------------------------------------------------------------- the rows

wxPGProperty* tbBidirectionalPortProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    return FillGridRows(grid);
}

wxPGProperty* tbBidirectionalPortProperty::FillGridRows(wxPropertyGrid* grid)
{
    // The order of the add calls fixes each child's index, which UpdateRowStates and
    // MergeGridValue address through the tbBIDI_ROW_* constants, so the two must stay in step.
    wxPGProperty* top = NewPortRow(grid, _("Here you can configure this bi-directional port"));
    wxPGChoices universes;
    BuildUniverseChoices(universes);
    const wxString help = UniverseHelp();
    auto add = [top](wxPGProperty* row, const wxString& helpText) { return AddChildRow(top, row, helpText); };
    // Labels stay untranslated, and SetValueFromGrid compares child names against these same
    // English words.
    auto label = [](int row) {
        static const char* const kLabels[tbBIDI_ROW_COUNT] = {
            "Type",       "Input Mode", "Universe",        "Priority",          "Output Mode",
            "Serial LED Mode", "Primary", "Secondary",     "Tertiary",          "Dual Custom",
            "Softpatch",  "Rate",       "Resend",          "Hold",              "RDM Mode",
            "Area ID",    "Serial Protocol", "Status LED Mode", "Status LED Address", "Status LED Colour",
            "Alias"};
        return wxString::FromAscii(kLabels[row]);
    };

    wxPGChoices types = Choices({{"Disabled", 0}, {"Input", 1}, {"Output", 2}});
    // Korvalink and Serial LED are offered only when the port's flags allow them.
    if (m_NodePortFlag)
        types.Add(wxT("Korvalink"), tbBIDI_KORVALINK);
    if (m_SerialLedFlag)
        types.Add(wxT("Serial LED"), tbBIDI_SERIAL_LED);
    add(Enum(label(0), types, m_Type), _("Set the port type to Disable, Input or Output"));
    add(Enum(label(1), Choices({{"Disabled", 0}, {"Normal", 1}, {"Backup", 2}}), m_InputMode),
        _("Set the input mode to Disable, Normal or Backup"));
    add(new wxEditEnumProperty(label(2), label(2), universes), help);
    wxPGChoices priorities;
    // One preset of 100 is offered. The row is editable, and SetValueFromGrid clamps a typed value
    // to 0 to 255.
    priorities.Add(wxT("Default (100)"), 100);
    add(new wxEditEnumProperty(label(3), label(3), priorities), _("Select the sACN priority\n"));
    // "Disabled" only for a port that is an output as the rows are made.
    add(Enum(label(4), ModeChoices(m_SoftpatchGeneration, m_Type == tbBIDI_OUTPUT), m_OutputMode),
        _("Set the output mode"));
    add(Enum(label(5), Choices({{"512 Channels with Merge", 0}, {"3 Straight Universes", 1}}), m_SerialLedMode),
        _("Set the serial LED mode"));
    // Primary, Secondary and Tertiary share one list of universes.
    for (int i = 0; i < 3; ++i)
        add(new wxEditEnumProperty(label(6 + i), label(6 + i), universes), help);
    add(new tbButtonProperty(this, label(9), label(9)),
        _("Click on the button to configure the dual custom settings"));
    wxPGProperty* softpatch =
        add(new tbButtonProperty(this, label(10), label(10)), _("Click on the button to configure the softpatch"));
    // The softpatch button shows the current softpatch name as its text.
    softpatch->SetValueFromString(m_SoftpatchName, wxPG_PROGRAMMATIC_VALUE);
    add(Enum(label(11), RateChoices(), m_Rate), _("Set the frame rate"));
    add(new wxEditEnumProperty(label(12), label(12), universes), help);
    add(Enum(label(13), HoldChoices(), m_Hold), _("Set hold behaviour"));
    add(Enum(label(14), RdmChoices(), m_RdmMode), _("Set RDM Mode"));
    // Area ID is bounded to 1 to 100, and the status LED address (below) to 1 to 510, the same
    // range SetValueFromGrid accepts.
    add(IntRow(label(15), m_GroupId, 1, 100), wxString());
    add(Enum(label(16), Choices({{"WS2812", 0}}), m_SerialProtocol), _("Select the Serial LED Protocol"));
    // Choice values run 1, 3, 2 in display order, so a row's value is not its position in the
    // list.
    add(Enum(label(17), Choices({{"Colour", 1}, {"Universe Colour", 3}, {"Address", 2}}), m_StatusLedMode),
        _("Select the Status LED Mode. When set to address, the LED will respond to the primary universe with the "
          "configured address"));
    add(IntRow(label(18), m_StatusLedAddress, 1, 510), wxString());
    add(new wxColourProperty(label(19), label(19), m_StatusLedColour), wxString());
    add(new wxStringProperty(label(20), label(20)), wxString());
    // UpdateRowStates fills values and visibility, including the empty Alias row, before the port
    // is collapsed.
    UpdateRowStates(top);
    top->SetExpanded(false);
    return top;
}

void tbBidirectionalPortProperty::UpdateRowStates(wxPGProperty* top)
{
    if (!top || top->GetChildCount() < tbBIDI_ROW_COUNT)
        return;
    auto child = [top](unsigned i) { return top->Item(i); };
    // Every row is hidden first, so only the rows shown below stay visible. Alias and Type show
    // for every type.
    HideChildRows(top);
    Show(child(tbBIDI_ROW_ALIAS), true);
    Show(child(tbBIDI_ROW_TYPE), true);
    SetEnumValue(child(tbBIDI_ROW_TYPE), m_Type);
    // A disabled port returns here, so its other rows keep their previous values and ShowPortRow
    // is not called.
    if (m_Type == tbBIDI_DISABLED)
        return;
    // Status LED rows show for any enabled type when the serial LED flag is set. Address and
    // Colour show only for their own mode, so Universe Colour shows neither.
    if (m_SerialLedFlag)
    {
        Show(child(tbBIDI_ROW_LED_MODE), true);
        Show(child(tbBIDI_ROW_LED_ADDRESS), m_StatusLedMode == tbSTATUS_LED_ADDRESS);
        Show(child(tbBIDI_ROW_LED_COLOUR), m_StatusLedMode == tbSTATUS_LED_COLOUR);
    }
    switch (m_Type)
    {
    case tbBIDI_INPUT:
        Show(child(tbBIDI_ROW_INPUT_MODE), true);
        // Input mode 0 hides the universe, and only an sACN universe shows the priority.
        Show(child(tbBIDI_ROW_UNIVERSE), m_InputMode != 0);
        Show(child(tbBIDI_ROW_PRIORITY), m_InputKind == tbUNIVERSE_SACN);
        break;
    case tbBIDI_OUTPUT:
        Show(child(tbBIDI_ROW_OUTPUT_MODE), true);
        // A disabled output shows only its mode row.
        if (m_OutputMode == tbOUTPUT_DISABLED)
            break;
        Show(child(tbBIDI_ROW_RATE), true);
        Show(child(tbBIDI_ROW_HOLD), true);
        // Resend and RDM need generation 2 or later, and RDM also needs a mode other than -1.
        if (m_SoftpatchGeneration >= 2)
        {
            Show(child(tbBIDI_ROW_RESEND), true);
            Show(child(tbBIDI_ROW_RDM), m_RdmMode != -1);
        }
        // The universe rows follow the mode: Primary from Single up, Secondary from Priority up,
        // and Tertiary from HTP up in generation 3 only.
        Show(child(tbBIDI_ROW_PRIMARY), m_OutputMode >= tbOUTPUT_SINGLE);
        Show(child(tbBIDI_ROW_SECONDARY), m_OutputMode >= tbOUTPUT_PRIORITY);
        Show(child(tbBIDI_ROW_TERTIARY), m_SoftpatchGeneration == 3 && m_OutputMode >= tbOUTPUT_HTP);
        Show(child(tbBIDI_ROW_DUAL_CUSTOM), m_OutputMode == tbOUTPUT_DUAL_CUSTOM);
        Show(child(tbBIDI_ROW_SOFTPATCH), m_OutputMode == tbOUTPUT_SOFTPATCH);
        break;
    case tbBIDI_KORVALINK: Show(child(tbBIDI_ROW_AREA_ID), true); break;
    case tbBIDI_SERIAL_LED:
        // A Serial LED port shows its mode, all three universes, hold and protocol. The softpatch
        // button shows only in mode 0.
        for (unsigned r : {tbBIDI_ROW_SERIAL_MODE, tbBIDI_ROW_PRIMARY, tbBIDI_ROW_SECONDARY, tbBIDI_ROW_TERTIARY,
                           tbBIDI_ROW_HOLD, tbBIDI_ROW_SERIAL_PROTOCOL})
            Show(child(r), true);
        Show(child(tbBIDI_ROW_SOFTPATCH), m_SerialLedMode == 0);
        break;
    default: break;
    }
    // Values are written into hidden rows too, so a row shown later by a type or mode change
    // already holds the current value.
    SetEnumValue(child(tbBIDI_ROW_INPUT_MODE), m_InputMode);
    SetUniverseChoiceValue(child(tbBIDI_ROW_UNIVERSE), m_InputNumber, m_InputKind);
    child(tbBIDI_ROW_PRIORITY)->SetValueFromString(Dec(m_Priority), wxPG_PROGRAMMATIC_VALUE);
    SetEnumValue(child(tbBIDI_ROW_OUTPUT_MODE), m_OutputMode);
    SetEnumValue(child(tbBIDI_ROW_SERIAL_MODE), m_SerialLedMode);
    ShowOutputValues(top, kOutputRows);
    SetEnumValue(child(tbBIDI_ROW_RDM), m_RdmMode);
    child(tbBIDI_ROW_AREA_ID)->SetValue(wxVariant((long)m_GroupId));
    SetEnumValue(child(tbBIDI_ROW_SERIAL_PROTOCOL), m_SerialProtocol);
    SetEnumValue(child(tbBIDI_ROW_LED_MODE), m_StatusLedMode);
    child(tbBIDI_ROW_LED_ADDRESS)->SetValue(wxVariant((long)m_StatusLedAddress));
    wxVariant colour;
    colour << m_StatusLedColour;
    child(tbBIDI_ROW_LED_COLOUR)->SetValue(colour);
    child(tbBIDI_ROW_ALIAS)->SetValueFromString(m_Alias, wxPG_PROGRAMMATIC_VALUE);
    ShowPortRow(top);
}

bool tbBidirectionalPortProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    // Every edit counts as a routing change, including one that ends up changing nothing.
    RoutingSettingsChanged();
    wxString child;
    // Level 1 is the port's top row, whose text is taken whole. Only level 2 child rows go on to
    // the name checks.
    const int level = PortRowLevel(row, child);
    if (level == 1)
        TakePortRowText(row);
    if (level != 2)
        return false;
    if (child == wxT("Type"))
        m_Type = (int32_t)RowLong(row);
    else if (child == wxT("Input Mode"))
        m_InputMode = (int32_t)RowLong(row);
    else if (child == wxT("Universe"))
    {
        ReadUniverseFromGrid(row, m_InputNumber, m_InputKind);
        // An sACN input never goes out without a priority.
        if (m_InputKind == tbUNIVERSE_SACN && (m_Priority < 0 || m_Priority > 255))
            m_Priority = 100;
        // The row is written back from the resolved fields, so typed text is replaced by the
        // port's own form.
        SetUniverseChoiceValue(row, m_InputNumber, m_InputKind);
    }
    else if (child == wxT("Priority"))
    {
        const long v = RowLong(row);
        // Clamped rather than refused: for example, -5 becomes 0 and 300 becomes 255.
        m_Priority = (int32_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    else if (child == wxT("Output Mode"))
    {
        m_OutputMode = (int32_t)RowLong(row);
        // Any mode but Single clears the RDM flag.
        if (m_OutputMode != tbOUTPUT_SINGLE)
            m_RdmActive = false;
    }
    else if (child == wxT("Serial LED Mode"))
        m_SerialLedMode = (int32_t)RowLong(row);
    else if (child == wxT("Area ID"))
        m_GroupId = (int32_t)RowLong(row);
    else if (child == wxT("Serial Protocol") || child == wxT("Serial Protcol"))
        m_SerialProtocol = (int32_t)RowLong(row);
    else if (child == wxT("Status LED Mode"))
        m_StatusLedMode = (int32_t)RowLong(row);
    else if (child == wxT("Status LED Address"))
    {
        const long v = RowLong(row);
        // An address outside 1 to 510 is ignored, and the old one is kept.
        if (v >= 1 && v <= 510)
            m_StatusLedAddress = (int32_t)v;
    }
    else if (child == wxT("Status LED Colour"))
    {
        wxColour colour;
        colour << row->GetValue();
        if (colour.IsOk())
            m_StatusLedColour = wxColour(colour.Red(), colour.Green(), colour.Blue());
    }
    else
        SetOutputRow(child, row);
    // Visibility is worked out again after each edit, since the type and mode rows decide which
    // others show.
    UpdateRowStates(row->GetParent());
    // Returns false on every path.
    return false;
}

void tbBidirectionalPortProperty::MergeGridValue(wxPGProperty* row)
{
    // Compares this port's fields with the values already in the rows. Each differing row, and the
    // top row with it, becomes unspecified.
    wxPGProperty* top = PortRowOf(row);
    if (!top)
        return;
    wxPGProperty* type = top->Item(tbBIDI_ROW_TYPE);
    // An unspecified type means the ports already differ, so nothing below it is compared.
    if (type->IsValueUnspecified())
        return;
    // differ marks one row and hides every child from index from to the end, while mark only marks
    // the row.
    auto differ = [top](unsigned row, unsigned from) {
        top->Item(row)->SetValueToUnspecified();
        top->SetValueToUnspecified();
        for (unsigned i = from; i < top->GetChildCount(); ++i)
            top->Item(i)->Hide(true);
    };
    auto mark = [top](unsigned i) {
        top->Item(i)->SetValueToUnspecified();
        top->SetValueToUnspecified();
    };
    // A row count other than tbBIDI_ROW_COUNT counts as a different type, so every child after
    // Type is hidden.
    if (top->GetChildCount() != tbBIDI_ROW_COUNT || RowLong(type) != m_Type)
    {
        differ(tbBIDI_ROW_TYPE, 1);
        return;
    }
    // Only output and input ports compare rows past the type. Korvalink, Serial LED and disabled
    // ports stop here.
    if (m_Type == tbBIDI_OUTPUT)
    {
        wxPGProperty* mode = top->Item(tbBIDI_ROW_OUTPUT_MODE);
        if (mode->IsValueUnspecified() || RowLong(mode) != m_OutputMode)
        {
            // A different output mode hides every child from tbBIDI_ROW_SERIAL_MODE to the end.
            differ(tbBIDI_ROW_OUTPUT_MODE, tbBIDI_ROW_SERIAL_MODE);
            return;
        }
        // Matching Disabled outputs have nothing more to compare.
        if (m_OutputMode == tbOUTPUT_DISABLED)
            return;
        MergeOutputRows(top, kOutputRows);
    }
    else if (m_Type == tbBIDI_INPUT)
    {
        wxPGProperty* mode = top->Item(tbBIDI_ROW_INPUT_MODE);
        if (mode->IsValueUnspecified() || RowLong(mode) != m_InputMode)
        {
            // A different input mode hides only the universe and priority rows.
            mark(tbBIDI_ROW_INPUT_MODE);
            top->Item(tbBIDI_ROW_UNIVERSE)->Hide(true);
            top->Item(tbBIDI_ROW_PRIORITY)->Hide(true);
            return;
        }
        MergeUniverseGridValue(top, tbBIDI_ROW_UNIVERSE, m_InputKind, m_InputNumber);
        // Priority is compared only when this port's universe is sACN.
        if (m_InputKind == tbUNIVERSE_SACN && RowLong(top->Item(tbBIDI_ROW_PRIORITY)) != m_Priority)
            top->Item(tbBIDI_ROW_PRIORITY)->SetValueToUnspecified();
    }
}
