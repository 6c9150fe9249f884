#include "common/Socket/ChatModel.h"

#include "common/Socket/LocalInterfaces.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cstring>

const wxString tbChatModel::ms_Me = wxT("Me");
const wxString tbChatModel::ms_Typing = wxT("Typing..");

namespace
{
const uint32_t kTextAt = 8, kTextLength = 256;
const uint32_t kSequenceAt = 267, kTypingAt = 268;
const uint32_t kNameAt = 272, kNameLength = 20;

// The bytes of a field that the datagram holds, up to its first zero.
size_t FieldLength(const uint8_t* packet, uint32_t length, uint32_t at, uint32_t size)
{
    if (at >= length)
        return 0;
    const size_t avail = std::min<size_t>(size, length - at);
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(packet + at, 0, avail));
    return zero ? (size_t)(zero - (packet + at)) : avail;
}
}  // namespace

tbChatModel::tbChatModel(Output* output) : m_Output(output)
{
    m_Clock = [] { return wxDateTime::Now().Format(wxT("%X")); };
}

wxString tbChatModel::DecodeText(const uint8_t* bytes, size_t length)
{
    wxString out;
    size_t i = 0;
    while (i < length && bytes[i] != 0)
    {
        const uint8_t b = bytes[i];
        uint32_t cp = 0;
        size_t n = 0;
        uint32_t min = 0;
        if (b < 0x80)
        {
            cp = b;
            n = 1;
        }
        else if ((b & 0xE0) == 0xC0)
        {
            cp = b & 0x1F;
            n = 2;
            min = 0x80;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            cp = b & 0x0F;
            n = 3;
            min = 0x800;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            cp = b & 0x07;
            n = 4;
            min = 0x10000;
        }
        bool ok = n > 0 && i + n <= length;
        for (size_t k = 1; ok && k < n; ++k)
        {
            ok = (bytes[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // No overlong forms, surrogates or code points past the last one.
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok)
        {
            out += wxUniChar(0xFFFD);
            ++i;
            continue;
        }
        out += wxUniChar(cp);
        i += n;
    }
    return out;
}

bool tbChatModel::ReadChatPacket(const uint8_t* packet, uint32_t length, tbChatPacket& out)
{
    if (!packet || length <= kTypingAt)
        return false;
    out.m_Typing = packet[kTypingAt];
    out.m_Sequence = packet[kSequenceAt];
    out.m_Text = DecodeText(packet + kTextAt, FieldLength(packet, length, kTextAt, kTextLength));
    out.m_UserName = DecodeText(packet + kNameAt, FieldLength(packet, length, kNameAt, kNameLength));
    return true;
}

void tbChatModel::AddRow(const wxString& message, const wxString& sender, const wxColour& colour)
{
    Row row;
    row.m_Time = m_Clock ? m_Clock() : wxString();
    row.m_Sender = sender;
    row.m_Message = message;
    row.m_Colour = colour;
    m_Rows.push_back(row);
    if (m_Output)
        m_Output->RowAdded(m_Rows.back());
    // Any host on the network adds rows: the conversation keeps its latest.
    while (m_Rows.size() > (size_t)kMaxRows)
    {
        const Row top = m_Rows.front();
        m_Rows.pop_front();
        if (m_Output)
            m_Output->RowRemoved(0);
        // A typing row that scrolled away leaves no sender waiting for it.
        if (top.m_Message == ms_Typing)
            m_TypingSenders.erase(std::remove(m_TypingSenders.begin(), m_TypingSenders.end(), top.m_Sender),
                                  m_TypingSenders.end());
    }
}

void tbChatModel::Send(const wxString& text)
{
    m_Sequence = m_Sequence <= 254 ? m_Sequence + 1 : 0;
    // The same number twice in a row from this address would be taken for
    // a repeat and dropped (a lower number accepted meanwhile, e.g. from a
    // copy that restarted).
    if (m_Sequence == m_LastSent)
        m_Sequence = m_Sequence <= 254 ? m_Sequence + 1 : 0;
    m_LastSent = m_Sequence;
    if (m_Output)
        m_Output->SendMessage(text, (uint8_t)m_Sequence);
    AddRow(text, ms_Me, OwnColour());
    m_TypingCountdown = 0;
    if (m_Output)
        m_Output->SendTyping(false);
}

void tbChatModel::TextChanged()
{
    if (m_TypingCountdown == 0 && m_Output)
        m_Output->SendTyping(true);
    m_TypingCountdown = kTypingMs;
}

void tbChatModel::OnChatPacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    tbChatPacket p;
    if (!ReadChatPacket(packet, length, p))
        return;
    if (p.m_Typing != 0)
    {
        OnTypingPacket(p);
        return;
    }
    // Dropped only as a repeat of the number last accepted from that
    // address, so copies that started late or write at once are heard.
    auto last = m_AcceptedBySender.find(sender);
    if (last != m_AcceptedBySender.end())
    {
        if (last->second->second == p.m_Sequence)
            return;
        last->second->second = p.m_Sequence;
        m_LastAccepted.splice(m_LastAccepted.end(), m_LastAccepted, last->second);
    }
    else
    {
        if (m_LastAccepted.size() >= (size_t)kMaxSenders)
        {
            m_AcceptedBySender.erase(m_LastAccepted.front().first);
            m_LastAccepted.pop_front();
        }
        m_AcceptedBySender[sender] = m_LastAccepted.insert(m_LastAccepted.end(), {sender, p.m_Sequence});
    }
    m_Sequence = p.m_Sequence;
    const wxString name = p.m_UserName.empty() ? FormatIPv4(sender) : p.m_UserName;
    if (IsTyping(name))
        RemoveTypingRow(name);
    AddRow(p.m_Text.Strip(wxString::both), name, ReceivedColour());
    if (m_Output)
        m_Output->PlayAlert();
}

bool tbChatModel::IsTyping(const wxString& sender) const
{
    return std::find(m_TypingSenders.begin(), m_TypingSenders.end(), sender) != m_TypingSenders.end();
}

void tbChatModel::OnTypingPacket(const tbChatPacket& packet)
{
    const wxString& name = packet.m_UserName;
    if (packet.m_Typing == 1)
    {
        if (IsTyping(name))
            return;
        // A new name for every notice must not fill the list: the sender
        // that has typed longest gives way.
        if (m_TypingSenders.size() >= (size_t)kMaxTypingSenders)
            RemoveTypingRow(wxString(m_TypingSenders.front()));
        AddRow(ms_Typing, name, TypingColour());
        m_TypingSenders.push_back(name);
        return;
    }
    // Only a listed sender has a row to look for.
    if (IsTyping(name))
        RemoveTypingRow(name);
}

void tbChatModel::RemoveTypingRow(const wxString& sender)
{
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i].m_Sender == sender && m_Rows[i].m_Message == ms_Typing)
        {
            m_Rows.erase(m_Rows.begin() + (long)i);
            if (m_Output)
                m_Output->RowRemoved(i);
            break;
        }
    m_TypingSenders.erase(std::remove(m_TypingSenders.begin(), m_TypingSenders.end(), sender), m_TypingSenders.end());
}

void tbChatModel::OnCall()
{
    m_CallCountdown = kCallMs;
}

tbChatModel::Look tbChatModel::Tick()
{
    if (m_CallCountdown > 0)
        m_CallCountdown = std::max(m_CallCountdown - (int)kTickMs, 0);
    if (m_CallCountdown > 0)
        m_Look = m_Look == LOOK_WHITE ? LOOK_RED : LOOK_WHITE;
    else
        m_Look = LOOK_DARK;
    if (m_TypingCountdown > 0)
    {
        m_TypingCountdown -= kTickMs;
        if (m_TypingCountdown <= 0)
        {
            m_TypingCountdown = 0;
            if (m_Output)
                m_Output->SendTyping(false);
        }
    }
    return m_Look;
}

void tbChatModel::Clear()
{
    m_Rows.clear();
    // Forgetting the typing senders too, so their next notice shows a row.
    m_TypingSenders.clear();
    if (m_Output)
        m_Output->RowsCleared();
}

std::string tbChatModel::ExportText() const
{
    std::string out;
    for (const Row& row : m_Rows)
    {
        const wxString line = row.m_Time + wxT(" ") + row.m_Sender + wxT(" ") + row.m_Message + wxT("\n");
        const wxScopedCharBuffer utf8 = line.utf8_str();
        out.append(utf8.data(), utf8.length());
    }
    return out;
}
