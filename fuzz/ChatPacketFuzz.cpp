// Any chat datagram, through the chat panel's handler: nothing is read
// outside the datagram, texts stay within their fields, each typing sender
// has its one "Typing.." row, and what the own side builds reads back.
#include "common/Socket/ChatModel.h"
#include "common/Socket/RvtnetPacket.h"
#include "fuzz/FuzzText.h"

#include <wx/debug.h>
#include <wx/init.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// A toolkit assertion counts as a failure.
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

struct Quiet : tbChatModel::Output
{
    void RowAdded(const tbChatModel::Row&) override {}
    void RowRemoved(size_t) override {}
    void RowsCleared() override {}
    void SendMessage(const wxString&, uint8_t) override {}
    void SendTyping(bool) override {}
    void PlayAlert() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static const bool trapped = (wxSetAssertHandler(&TrapAssert), true);
    (void)trapped;
    Quiet out;
    tbChatModel model(&out);
    model.m_Clock = [] { return wxString(wxT("00:00:00")); };
    // An exact-size copy, so the sanitizer sees any read past the datagram.
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
    for (uint32_t sender : {0x7F000002u, 0x7F000003u, 0x7F000002u})
        model.OnChatPacket(p, (uint32_t)size, sender);
    // The datagram again with each typing byte, as a conversation goes.
    if (size > 268)
        for (uint8_t typing : {1, 0, 1, 2})
        {
            datagram[268] = typing;
            model.OnChatPacket(datagram.data(), (uint32_t)size, 0x7F000004u);
        }
    for (const tbChatModel::Row& row : model.m_Rows)
        if (row.m_Message.length() > 256 || row.m_Sender.length() > 20)
            std::abort();
    for (const wxString& sender : model.m_TypingSenders)
    {
        const auto rows = std::count_if(model.m_Rows.begin(), model.m_Rows.end(), [&](const tbChatModel::Row& r) {
            return r.m_Sender == sender && r.m_Message == tbChatModel::ms_Typing && r.m_Colour == tbChatModel::TypingColour();
        });
        if (rows != 1)
            std::abort();
    }
    if (model.m_Sequence < -1 || model.m_Sequence > 255)
        std::abort();
    (void)model.ExportText();

    // The own side's packet reads back as the text and name it carries.
    const wxString text = FuzzText(data, size);
    uint8_t packet[tbRvtnet::ChatLength];
    tbRvtnet::BuildChat(packet, text, 7, 0, text.Left(20));
    tbChatPacket read;
    if (!tbChatModel::ReadChatPacket(packet, sizeof(packet), read) || read.m_Sequence != 7 || read.m_Typing != 0)
        std::abort();
    const std::string sent = tbRvtnet::Utf8Field(text, tbRvtnet::ChatTextLength, tbRvtnet::ChatTextLength);
    const wxString expected = wxString::FromUTF8(sent.data(), sent.size());
    // The toolkit's reader lets encoded surrogates through; the chat reader
    // replaces them, as they are no UTF-8.
    bool comparable = sent.find('\0') == std::string::npos && (!expected.empty() || sent.empty());
    for (size_t i = 0; comparable && i < expected.length(); ++i)
        comparable = expected[i].GetValue() < 0xD800 || expected[i].GetValue() > 0xDFFF;
    if (comparable && read.m_Text != expected)
        std::abort();
    return 0;
}
