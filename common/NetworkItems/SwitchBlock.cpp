/*
 * Shared by both switch generations, these helpers read and write the fixed fields of a switch
 * block and turn announcements into log lines. Reads are bounded by both the field width and the
 * datagram length. Names are cut to the 16 bytes they travel in, so SentName shows exactly what
 * WriteName stores. FirmwareNumber gives a comparable number for version gates, and LinkStateLines
 * compares announced link states with stored ones.
 */
#include "common/NetworkItems/SwitchBlock.h"

#include "common/Socket/RvtnetPacket.h"

#include <cstring>
#include <string>

namespace tbSwitchBlock
{
wxString ReadText(const uint8_t* packet, uint32_t length, uint32_t offset, uint32_t field)
{
    // Requiring length > offset keeps length - offset positive, so room never wraps to a huge
    // value and strnlen stays inside the datagram.
    if (!packet || length <= offset)
        return wxString();
    const uint32_t room = std::min(field, length - offset);
    const char* text = reinterpret_cast<const char*>(packet + offset);
    const size_t n = strnlen(text, room);
    if (n == 0)
        return wxString();
    const wxString utf8 = wxString::FromUTF8(text, n);
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8; since n is nonzero here,
    // an empty result means the bytes are decoded as Latin-1 instead.
    return utf8.empty() ? wxString(text, wxConvISO8859_1, n) : utf8;
}

wxString SentName(const wxString& name)
{
    return wxString::FromUTF8(tbRvtnet::Utf8Field(name, NameBytes, NameBytes).c_str());
}

void WriteName(uint8_t* block, const wxString& name)
{
    // The whole 18-byte field is cleared first, so every byte past the copied name is zero.
    std::memset(block + NameOffset, 0, NameField);
    const std::string bytes = tbRvtnet::Utf8Field(name, NameBytes, NameBytes);
    std::memcpy(block + NameOffset, bytes.data(), bytes.size());
}

long FirmwareNumber(const wxString& version)
{
    wxString text = version.BeforeFirst(wxT(' '));
    text.Replace(wxT("."), wxEmptyString);
    // Trailing non-digits are dropped, so "2.10b" becomes "210".
    while (!text.empty() && !wxIsdigit(text.Last()))
        text.RemoveLast();
    if (text.empty())
        return -1;
    // The leading decimal number, as the C library reads it.
    long value = 0;
    size_t i = 0;
    // Digits stop at the first non-digit ("2x1" gives 2), and the cap keeps value from overflowing
    // a long on a long run of digits.
    while (i < text.length() && wxIsdigit(text[i]) && value < 100000000)
        value = value * 10 + (text[i++] - wxT('0'));
    return value;
}

namespace
{
wxString PortName(tbSwitchGBPortProperty* port, int index)
{
    const wxString alias = port ? port->GetAlias() : wxString();
    return alias.empty() ? wxString::Format(_("Port %d"), index + 1) : alias;
}
}  // namespace

std::vector<wxString> LinkStateLines(const std::function<tbSwitchGBPortProperty*(int)>& port,
                                     const uint8_t* stored, const uint8_t* announced, int count)
{
    std::vector<wxString> lines;
    for (int i = 0; i < count; ++i)
    {
        if (announced[i] == stored[i])
            continue;
        tbSwitchGBPortProperty* p = port(i);
        if (!p)
            continue;
        const wxString a = PortName(p, i);
        // A mode-1 port with a loop partner reports its pair: going down logs a failure, and
        // coming up logs a return only when the partner is also up. Any other change of such a
        // port logs nothing, and its speed is never reported.
        if (p->m_Mode == 1 && p->m_LoopPartner != -1)
        {
            const int partner = p->m_LoopPartner;
            const wxString b = PortName(port(partner), partner);
            if (announced[i] == 0)
                lines.push_back(_("Loop Failed (") + a + wxT(" & ") + b + wxT(")"));
            else if (partner >= 0 && partner < count && announced[partner] != 0)
                lines.push_back(_("Loop is Back (") + a + wxT(" & ") + b + wxT(")"));
            continue;
        }
        switch (announced[i])
        {
        case 0: lines.push_back(a + _(" Disconnected")); break;
        case 1: lines.push_back(a + _(" Connected (10MBit)")); break;
        case 2: lines.push_back(a + _(" Connected (100MBit)")); break;
        case 3: lines.push_back(a + _(" Connected (1GB)")); break;
        default: break;
        }
    }
    return lines;
}
}  // namespace tbSwitchBlock
