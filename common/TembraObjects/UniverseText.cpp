// The texts of a universe and the parser of what users type for one.
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <cerrno>
#include <climits>
#include <cwchar>

namespace
{
// Read on each call, so every text below follows the setting as it stands now.
bool ArtNetHex()
{
    return tbSettingsDialog::ms_ArtNetHex.load();
}

// The whole text as a number in the base, leading blanks allowed: a NUL
// inside it ends nothing. Signs and numbers beyond an int are refused: no
// universe has such an ID.
bool ReadNumber(const wxString& text, int base, long& value)
{
    // Only leading blanks are trimmed; a trailing blank stops wcstol early, and the length check
    // below then refuses the text.
    wxString digits = text;
    digits.Trim(false);
    if (digits.empty() || digits[0] == wxT('-') || digits[0] == wxT('+'))
        return false;
    // With the prefix, "0A" becomes "0x0A" and reads 10; a text that already starts with 0x gets a
    // second prefix, stops after "0x0" and is refused.
    if (base == 16)
        digits = wxT("0x") + digits;
    const wxWCharBuffer buffer = digits.wc_str();
    const wchar_t* start = buffer.data();
    wchar_t* end = nullptr;
    errno = 0;
    const long v = std::wcstol(start, &end, base);
    if (errno == ERANGE || end == start || (size_t)(end - start) != digits.length() || v < 0 || v > INT_MAX)
        return false;
    value = v;
    return true;
}
}  // namespace

wxString tbUniverse::GetKey() const
{
    const int id = GetId();
    switch (GetType())
    {
    case tbUNIVERSE_SACN:
        return wxString::Format(wxT("s%d"), id);
    case tbUNIVERSE_ARTNET:
        // Art-Net keys are hex whatever the setting, so id 10 gives "a0A" and the key stays the
        // same when the notation is switched.
        return wxString::Format(wxT("a%02X"), id);
    case tbUNIVERSE_ORBALIS:
        return wxString::Format(wxT("n%d"), id);
    default:
        return wxString();
    }
}

wxString tbUniverse::GetShortName() const
{
    const int id = GetId();
    switch (GetType())
    {
    case tbUNIVERSE_SACN:
        return wxT("S ") + wxString::Format(wxT("%d"), id);
    case tbUNIVERSE_ARTNET:
        // Decimal Art-Net is shown one higher than the stored ID: id 0 is "A 1" in decimal, or "A
        // 00" in hex.
        return ArtNetHex() ? wxString::Format(wxT("A %02X"), id) : wxString::Format(wxT("A %d"), id + 1);
    case tbUNIVERSE_ORBALIS:
        return wxT("N ") + wxString::Format(wxT("%d"), id);
    default:
        return wxString::Format(wxT("%d"), id);
    }
}

wxString tbUniverse::MakeDefaultName(int type, int id)
{
    switch (type)
    {
    case tbUNIVERSE_SACN:
        return wxString::Format(wxT("%d "), id) + wxT("sACN");
    case tbUNIVERSE_ARTNET:
        return (ArtNetHex() ? wxString::Format(wxT("%02X "), id) : wxString::Format(wxT("%d "), id + 1)) + wxT("Art-Net");
    case tbUNIVERSE_ORBALIS:
        return wxString::Format(wxT("%d "), id) + wxT("Orbalis");
    default:
        return wxT("-");
    }
}

wxString tbUniverse::FormatId(int type, int id)
{
    if (type == tbUNIVERSE_ARTNET)
        return ArtNetHex() ? wxString::Format(wxT("%02X"), id) : wxString::Format(wxT("%d"), id + 1);
    return wxString::Format(wxT("%d"), id);
}

wxString tbUniverse::GetName(pqObjectWithPropertiesPool& list, int type, int id)
{
    if (tbUniverse* u = FindInList(list, type, id))
        return u->m_Name.GetValue();
    return MakeDefaultName(type, id);
}

wxString tbUniverse::GetDisplayName(pqObjectWithPropertiesPool& list, int type, int id)
{
    if (tbUniverse* u = FindInList(list, type, id))
        return u->m_Name.GetValue() + wxT(" (") + MakeDefaultName(type, id) + wxT(")");
    return MakeDefaultName(type, id);
}

wxString tbUniverse::GetNameFromText(pqObjectWithPropertiesPool& list, const wxString& text)
{
    int type = -1, id = -1;
    if (!ParseUniverseText(text, type, id))
        return wxString();
    return GetName(list, type, id);
}

bool tbUniverse::ParseUniverse(const wxString& text, int& type, int& id)
{
    return ParseUniverseText(text, type, id);
}

bool tbUniverse::ParseUniverseText(wxString text, int& type, int& id)
{
    text.Trim(true).Trim(false);
    if (text.empty())
    {
        type = -1;
        id = -1;
        return false;
    }

    // A universe's own name wins over every other reading: with a universe named "5", the text "5"
    // means that universe, not ID 5 of the default type.
    if (g_UniverseList)
    {
        wxMutexLocker lock(g_UniverseList->GetLock());
        for (auto node = g_UniverseList->GetList().GetFirst(); node; node = node->GetNext())
        {
            tbUniverse* u = wxDynamicCast(node->GetData(), tbUniverse);
            if (u && u->m_Name.GetValue() == text)
            {
                type = u->GetType();
                id = u->GetId();
                return true;
            }
        }
    }

    static const struct
    {
        const wxChar* word;
        int type;
    } words[] = {{wxT("sACN"), tbUNIVERSE_SACN}, {wxT("Orbalis"), tbUNIVERSE_ORBALIS}, {wxT("Art-Net"), tbUNIVERSE_ARTNET}};
    // -2 marks that no type word was found; the first word in array order found anywhere in the
    // text decides the type.
    int found = -2;
    for (const auto& w : words)
        if (text.Find(w.word) != wxNOT_FOUND)
        {
            found = w.type;
            break;
        }

    wxString number;
    if (found != -2)
    {
        // "3 sACN" and "Main (3 sACN)" both leave "3".
        type = found;
        // With no blank in the text, BeforeLast gives an empty string, which ReadNumber refuses.
        number = text.BeforeLast(wxT(' '));
        if (number.Find(wxT('(')) != wxNOT_FOUND)
            number = number.AfterLast(wxT('('));
    }
    else
    {
        // A leading letter picks the type and is dropped, so "A12", "a 12" and "S5" all read; a
        // name such as "abc" that matched no universe reads as Art-Net "bc" and fails.
        const wxChar first = text[0];
        bool prefixed = true;
        if (first == wxT('a') || first == wxT('A'))
            type = tbUNIVERSE_ARTNET;
        else if (first == wxT('n') || first == wxT('N'))
            type = tbUNIVERSE_ORBALIS;
        else if (first == wxT('s') || first == wxT('S'))
            type = tbUNIVERSE_SACN;
        else if (first == wxT('-'))
        {
            // A text starting with a dash means no universe, whatever follows, and still counts as
            // parsed.
            type = -1;
            id = -1;
            return true;
        }
        else
        {
            type = tbSettingsDialog::ms_DefaultUniverseType.load();
            prefixed = false;
        }
        number = prefixed ? text.Mid(1) : text;
    }

    const bool hex = type == tbUNIVERSE_ARTNET && ArtNetHex();
    long value = 0;
    if (!ReadNumber(number, hex ? 16 : 10, value))
        return false;
    // Decimal Art-Net is typed one higher than stored, so "A 1" gives id 0 and "A 0" is refused;
    // hex Art-Net and the other types keep the number as read.
    if (type == tbUNIVERSE_ARTNET && !hex)
    {
        if (value < 1)
            return false;
        id = (int)value - 1;
    }
    else
        id = (int)value;
    return true;
}

uint32_t tbUniverse::MakeDeviceUniverseCode(int id, int type)
{
    // -1 in either argument gives code 0, as does an Art-Net ID of 256 or more; with ID 5, Art-Net
    // gives 517, sACN 773 and Orbalis 260.
    if (id == -1 || type == -1)
        return 0;
    switch (type)
    {
    case tbUNIVERSE_SACN:
        return (uint32_t)(id + 768);
    case tbUNIVERSE_ORBALIS:
        return (uint32_t)(id + 255);
    case tbUNIVERSE_ARTNET:
        return id < 256 ? (uint32_t)(id + 512) : 0;
    default:
        return 0;
    }
}

uint32_t tbUniverse::GetDeviceUniverseCode() const
{
    return MakeDeviceUniverseCode(GetId(), GetType());
}

wxColour tbUniverse::GetColourByIndex(int index)
{
    static const unsigned char colours[18][3] = {
        {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {0, 255, 255},   {255, 0, 255},   {255, 255, 0},
        {255, 255, 127}, {255, 127, 255}, {127, 255, 255}, {0, 255, 127},   {0, 127, 255},   {255, 0, 127},
        {255, 127, 255}, {127, 0, 255},   {127, 255, 0},   {255, 127, 127}, {127, 255, 127}, {127, 127, 255},
    };
    // Negative indexes give black; other indexes wrap round the 18 rows, so index 20 takes the
    // third row, pure blue.
    if (index < 0)
        return wxColour(0, 0, 0);
    const unsigned char* c = colours[index % 18];
    return wxColour(c[0], c[1], c[2]);
}
