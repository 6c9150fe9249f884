// The bidirectional port's element in the show file and in node templates,
// with its status LED and channel settings children. New children go in
// front of the existing ones, so the writer makes them in the reverse of
// their file order.
#include "common/CustomProperties/BidirectionalPortProperty.h"

#include "common/CustomProperties/PortRowHelpers.h"
#include "common/App/Preferences.h"

#include <wx/xml/xml.h>

using namespace tbPortRows;

namespace
{
// Indexed by m_InputMode (0 Disabled, 1 Normal, 2 Backup). The writer takes names from these
// tables, and the reader compares the same literal texts.
const char* const kInputModeNames[3] = {"Disabled", "Normal", "Backup"};
const char* const kSerialModeNames[2] = {"512Chnl", "3Universes"};

// Returns an empty text for a value outside the table. For example, value 3 with count 3 writes an
// empty attribute, which the reader then ignores, keeping the mode it has.
wxString Name(const char* const* names, int count, int32_t value)
{
    return value >= 0 && value < count ? wxString::FromAscii(names[value]) : wxString();
}

// Makes a universe element under parent and returns it, so the caller can add attributes such as
// Offset or Channel. Kind 0 is written as sACN, kind 2 as Orbalis, and any other kind as Art-Net.
wxXmlNode* UniverseChild(wxXmlNode* parent, const wxString& name, int number, int kind)
{
    wxXmlNode* e = new wxXmlNode(parent, wxXML_ELEMENT_NODE, name);
    e->AddAttribute(wxT("UniverseID"), Dec(number));
    // A number read without a known type keeps no type, so it reads back the
    // same instead of turning into an Art-Net universe.
    if (kind >= 0 || number == -1)
        e->AddAttribute(wxT("UniverseType"), kind == 0 ? wxT("sACN") : (kind == 2 ? wxT("Orbalis") : wxT("Art-Net")));
    return e;
}
}  // namespace

// ----------------------------------------------------------------- writing

void tbBidirectionalPortProperty::SaveToXml(wxXmlNode* parent)
{
    // A null parent writes nothing.
    if (!parent)
        return;
    // The element is named from the port name. LoadValueFromXml finds it again with
    // FindPortElement on the same name.
    wxXmlNode* e = new wxXmlNode(parent, wxXML_ELEMENT_NODE, MakeXmlName(m_PortName));
    if (!m_Alias.empty())
        e->AddAttribute(wxT("Alias"), m_Alias);
    // Only the chosen type's settings are written. Those of the other types stay in memory but not
    // in the file. Disabled and Korvalink get no status LED child.
    switch (m_Type)
    {
    case tbBIDI_DISABLED: e->AddAttribute(wxT("Type"), wxT("Disabled")); return;
    case tbBIDI_KORVALINK:
        e->AddAttribute(wxT("Type"), wxT("Korvalink"));
        e->AddAttribute(wxT("GroupID"), Dec(m_GroupId));
        return;
    case tbBIDI_INPUT:
        // The status LED child is made before the InputUniverse child. Because new children go in
        // front, InputUniverse ends up as the first element child, which is the only one
        // LoadValueFromXml looks at.
        SaveStatusLed(e);
        e->AddAttribute(wxT("Type"), wxT("Input"));
        e->AddAttribute(wxT("Mode"), Name(kInputModeNames, 3, m_InputMode));
        // The reader takes the universe only for Normal and Backup, so a Disabled input writes
        // none.
        if (m_InputMode != 0)
            UniverseChild(e, wxT("InputUniverse"), m_InputNumber, m_InputKind)
                ->AddAttribute(wxT("UniversePriority"), Dec(m_Priority));
        return;
    case tbBIDI_SERIAL_LED:
        SaveStatusLed(e);
        e->AddAttribute(wxT("Type"), wxT("SerialLED"));
        e->AddAttribute(wxT("SerialMode"), Name(kSerialModeNames, 2, m_SerialLedMode));
        // What the grid shows and a verify compares is kept: rate, hold,
        // resend and, when merging, the channel settings.
        if (m_SerialLedMode == 0)
            SaveChannelSettings(e);
        if (m_Rate != 0)
            e->AddAttribute(wxT("Rate"), Dec(m_Rate));
        if (m_Hold != 0)
            e->AddAttribute(wxT("Hold"), Dec(m_Hold));
        // Resend is written only when both its number and kind are set.
        if (m_ResendNumber != -1 && m_ResendKind != -1)
            UniverseChild(e, wxT("Resend"), m_ResendNumber, m_ResendKind);
        // All three universes are written for every Serial LED mode, even when only merging. They
        // end up in the file in reverse order, Tertiary first.
        for (int i = 0; i < 3; ++i)
            UniverseChild(e, i == 0 ? wxT("Primary") : (i == 1 ? wxT("Secondary") : wxT("Tertiary")),
                          m_UniverseNumber[i], m_UniverseKind[i]);
        return;
    case tbBIDI_OUTPUT: break;
    // An unknown type leaves an element with at most an Alias.
    default: return;
    }
    SaveStatusLed(e);
    e->AddAttribute(wxT("Type"), wxT("Output"));
    const int32_t mode = m_OutputMode;
    e->AddAttribute(wxT("Mode"), ModeXmlName(mode));
    // Dual custom and softpatch also carry channel settings. A Disabled output stops after Type
    // and Mode.
    if (mode == tbOUTPUT_DUAL_CUSTOM || mode == tbOUTPUT_SOFTPATCH)
        SaveChannelSettings(e);
    else if (mode == tbOUTPUT_DISABLED)
        return;
    // What the grid shows is saved: rate and hold in every generation, the
    // RDM mode from the second, and an Out Zero port's too.
    if (m_Rate != 0)
        e->AddAttribute(wxT("Rate"), Dec(m_Rate));
    if (m_Hold != 0)
        e->AddAttribute(wxT("Hold"), Dec(m_Hold));
    // RDM is written from generation 2 on, and only when a mode is set.
    if (m_SoftpatchGeneration >= 2 && m_RdmMode != -1)
        e->AddAttribute(wxT("RDM"), Dec(m_RdmMode));
    if (m_ResendNumber != -1 && m_ResendKind != -1)
        UniverseChild(e, wxT("Resend"), m_ResendNumber, m_ResendKind);
    // Out Zero carries no universes.
    if (mode == tbOUTPUT_OUT_ZERO)
        return;
    wxXmlNode* primary = UniverseChild(e, wxT("Primary"), m_UniverseNumber[0], m_UniverseKind[0]);
    if (mode == tbOUTPUT_DUAL_CUSTOM)
        primary->AddAttribute(wxT("Offset"), Dec(m_PrimaryOffset));
    // Relies on the mode numbering: every mode numbered below tbOUTPUT_PRIORITY has a primary
    // universe only.
    if (mode < tbOUTPUT_PRIORITY)
        return;
    wxXmlNode* secondary = UniverseChild(e, wxT("Secondary"), m_UniverseNumber[1], m_UniverseKind[1]);
    if (mode == tbOUTPUT_DUAL_CUSTOM)
        secondary->AddAttribute(wxT("Offset"), Dec(m_SecondaryOffset));
    // Flex settings exist only for softpatch in generation 2 with a flex mode of 2 or more.
    if (mode == tbOUTPUT_SOFTPATCH && m_FlexMode >= 2 && m_SoftpatchGeneration == 2)
    {
        wxXmlNode* flex = UniverseChild(e, wxT("FlexSettings"), m_FlexNumber, m_FlexKind);
        flex->AddAttribute(wxT("Channel"), Dec(m_FlexChannel));
        flex->AddAttribute(wxT("Mode"), Dec(m_FlexMode));
    }
    // Tertiary is written for any mode that reaches here in generation 3.
    if (m_SoftpatchGeneration == 3)
        UniverseChild(e, wxT("Tertiary"), m_UniverseNumber[2], m_UniverseKind[2]);
}

void tbBidirectionalPortProperty::SaveStatusLed(wxXmlNode* portElement)
{
    // Without m_SerialLedFlag no StatusLED child is made. LoadStatusLed then finds none and keeps
    // the port's current LED settings.
    if (!m_SerialLedFlag || !portElement)
        return;
    wxXmlNode* led = new wxXmlNode(portElement, wxXML_ELEMENT_NODE, wxT("StatusLED"));
    led->AddAttribute(wxT("LEDMode"), Dec(m_StatusLedMode));
    // The colour is written as, for example, "(255,0,16)", the form LoadStatusLed parses. The
    // universe colour mode writes only LEDMode.
    if (m_StatusLedMode == tbSTATUS_LED_COLOUR)
        led->AddAttribute(wxT("LEDColour"), wxString::Format(wxT("(%d,%d,%d)"), m_StatusLedColour.Red(),
                                                             m_StatusLedColour.Green(), m_StatusLedColour.Blue()));
    else if (m_StatusLedMode == tbSTATUS_LED_ADDRESS)
        led->AddAttribute(wxT("LEDAddress"), Dec(m_StatusLedAddress));
}

// ----------------------------------------------------------------- reading

bool tbBidirectionalPortProperty::LoadValueFromXml(wxXmlNode* element)
{
    // Called before any early return, so it runs on every load, even one that finds no element.
    RoutingSettingsChanged();
    if (!element)
        return true;
    // A missing element leaves every setting as it was. The load reports true in every case.
    wxXmlNode* e = FindPortElement(element, m_PortName);
    if (!e)
        return true;
    m_Alias = e->GetAttribute(wxT("Alias"), wxEmptyString);
    const wxString type = e->GetAttribute(wxT("Type"), wxEmptyString);
    // Disabled changes only the type and alias. The other settings and the status LED are not
    // read.
    if (type == wxT("Disabled"))
    {
        m_Type = tbBIDI_DISABLED;
        return true;
    }
    // The status LED is read for every type but Disabled, including Korvalink and an unknown type
    // text, which leaves m_Type unchanged.
    LoadStatusLed(e);

    if (type == wxT("Input"))
    {
        m_Type = tbBIDI_INPUT;
        const wxString mode = e->GetAttribute(wxT("Mode"), wxEmptyString);
        if (mode == wxT("Disabled"))
            m_InputMode = 0;
        else if (mode == wxT("Normal") || mode == wxT("Backup"))
        {
            m_InputMode = mode == wxT("Normal") ? 1 : 2;
            // Only the first element child is examined. This relies on the writer placing
            // InputUniverse in front.
            wxXmlNode* first = e->GetChildren();
            while (first && first->GetType() != wxXML_ELEMENT_NODE)
                first = first->GetNext();
            if (first && first->GetName() == wxT("InputUniverse"))
            {
                ReadUniverseChild(first, m_InputNumber, m_InputKind);
                // Priority defaults to 100 when absent. An sACN value such as 300 falls back to
                // 100, while the same value on an Art-Net input is kept.
                m_Priority = ReadInt(first->GetAttribute(wxT("UniversePriority"), wxT("100")));
                // An sACN input never goes out without a priority.
                if (m_InputKind == 0 && (m_Priority < 0 || m_Priority > 255))
                    m_Priority = 100;
            }
        }
    }
    else if (type == wxT("Output"))
    {
        // The type becomes Output before the mode check. So an unknown mode name, or dual custom
        // outside generation 1, leaves an output with its previous mode, rate, hold and universes.
        const int32_t mode = ModeFromXmlName(e->GetAttribute(wxT("Mode"), wxEmptyString));
        m_Type = tbBIDI_OUTPUT;
        if (mode < 0 || (mode == tbOUTPUT_DUAL_CUSTOM && m_SoftpatchGeneration != 1))
            return true;
        m_OutputMode = mode;
        m_Rate = ReadInt(e->GetAttribute(wxT("Rate"), wxT("0")));
        m_Hold = ReadInt(e->GetAttribute(wxT("Hold"), wxT("0")));
        // A missing RDM attribute takes the preference's current RDM mode.
        m_RdmMode = ReadInt(e->GetAttribute(wxT("RDM"), Dec(tbPreferences::ms_RdmMode.load())));
        ReadOutputChildren(e, true);
    }
    else if (type == wxT("SerialLED"))
    {
        m_Type = tbBIDI_SERIAL_LED;
        const wxString mode = e->GetAttribute(wxT("SerialMode"), wxEmptyString);
        // An unknown serial mode text keeps the current mode.
        if (mode == wxT("512Chnl"))
            m_SerialLedMode = 0;
        else if (mode == wxT("3Universes"))
            m_SerialLedMode = 1;
        m_Rate = ReadInt(e->GetAttribute(wxT("Rate"), wxT("0")));
        m_Hold = ReadInt(e->GetAttribute(wxT("Hold"), wxT("0")));
        ReadOutputChildren(e, false);
    }
    else if (type == wxT("Korvalink"))
    {
        m_Type = tbBIDI_KORVALINK;
        // A missing GroupID keeps the current group.
        const wxString group = e->GetAttribute(wxT("GroupID"), wxEmptyString);
        if (!group.empty())
            m_GroupId = ReadInt(group);
    }
    return true;
}

void tbBidirectionalPortProperty::LoadStatusLed(wxXmlNode* portElement)
{
    // Takes the first StatusLED element child, wherever it stands among the children.
    wxXmlNode* led = portElement ? portElement->GetChildren() : nullptr;
    while (led && !(led->GetType() == wxXML_ELEMENT_NODE && led->GetName() == wxT("StatusLED")))
        led = led->GetNext();
    if (!led)
        return;
    m_StatusLedMode = ReadInt(led->GetAttribute(wxT("LEDMode"), wxEmptyString));
    if (m_StatusLedMode == tbSTATUS_LED_COLOUR)
    {
        const wxString text = led->GetAttribute(wxT("LEDColour"), wxEmptyString);
        // The text between the first '(' and the last ')' is taken. If either bracket is missing,
        // the inner text is empty and all three channels read from it.
        const wxString inner = text.Find(wxT('(')) == wxNOT_FOUND
                                   ? wxString()
                                   : text.AfterFirst(wxT('(')).Find(wxT(')'), true) == wxNOT_FOUND
                                         ? wxString()
                                         : text.AfterFirst(wxT('(')).BeforeLast(wxT(')'));
        // For "(255,0,16)" the inner text is "255,0,16", with commas at 3 and 5: red reads "255",
        // green reads Mid(4,1) = "0", blue reads "16". With a single comma, as in "10,20", green
        // is 0. With no comma, red and blue both read the whole text.
        const int first = inner.Find(wxT(',')), last = inner.Find(wxT(','), true);
        const int32_t red = ReadInt(first == wxNOT_FOUND ? inner : inner.Left((size_t)first));
        const int32_t green = first != wxNOT_FOUND && last != first
                                  ? ReadInt(inner.Mid((size_t)first + 1, (size_t)(last - first - 1)))
                                  : 0;
        const int32_t blue = ReadInt(last == wxNOT_FOUND ? inner : inner.Mid((size_t)last + 1));
        // Each channel is cast to unsigned char, so a value over 255 wraps; for example, 256
        // becomes 0.
        m_StatusLedColour = wxColour((unsigned char)red, (unsigned char)green, (unsigned char)blue);
    }
    else if (m_StatusLedMode == tbSTATUS_LED_ADDRESS)
    {
        // A missing address keeps the one the port has; one the LED can't
        // answer at is refused.
        wxString text;
        if (led->GetAttribute(wxT("LEDAddress"), &text))
        {
            const int32_t address = ReadInt(text);
            // Addresses 1 to 510 are accepted.
            if (address >= 1 && address <= 510)
                m_StatusLedAddress = address;
        }
    }
}
