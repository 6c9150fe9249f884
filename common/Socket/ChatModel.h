#pragma once
// What the chat panel knows and decides, apart from its window: the rows of
// the conversation, the sequence numbers, who is typing, the call alert and
// the own typing time-out. The panel shows the rows and forwards its events;
// everything that reads outside input lives here, so it runs without a
// display (tests, fuzzing).
#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The fields of a received chat packet (opcode 0x0201).
struct tbChatPacket
{
    wxString m_Text;
    wxString m_UserName;
    int m_Sequence = 0;
    int m_Typing = 0;  // 0 a message, 1 started typing, other stopped
};

class tbChatModel
{
public:
    enum
    {
        kTickMs = 300,
        kCallMs = 3000,
        kTypingMs = 1000,
        kMaxSenders = 4096,      // sequence records kept; the sender heard from longest ago goes first
        kMaxTypingSenders = 16,  // "Typing.." rows shown at once; the oldest gives way
        kMaxRows = 2000          // rows of the conversation; the oldest go first
    };
    enum Look
    {
        LOOK_DARK,
        LOOK_WHITE,
        LOOK_RED
    };
    struct Row
    {
        wxString m_Time;
        wxString m_Sender;
        wxString m_Message;
        wxColour m_Colour;
    };
    // What the model asks of the panel and the socket.
    struct Output
    {
        virtual ~Output() = default;
        virtual void RowAdded(const Row& row) = 0;
        virtual void RowRemoved(size_t index) = 0;
        virtual void RowsCleared() = 0;
        virtual void SendMessage(const wxString& text, uint8_t sequence) = 0;
        virtual void SendTyping(bool typing) = 0;
        virtual void PlayAlert() = 0;
    };

    static const wxString ms_Me;      // "Me"
    static const wxString ms_Typing;  // "Typing.."
    static wxColour OwnColour() { return wxColour(255, 0, 0); }
    static wxColour ReceivedColour() { return wxColour(0, 255, 0); }
    static wxColour TypingColour() { return wxColour(255, 255, 255); }

    explicit tbChatModel(Output* output);

    // The own side.
    void Send(const wxString& text);
    void TextChanged();
    // The received side: the packet as it arrived, its length and the
    // sender's IPv4 address (first octet in the high byte).
    void OnChatPacket(const uint8_t* packet, uint32_t length, uint32_t sender);
    void OnCall();
    // One 300 ms tick: the call alert's look and the typing time-out.
    Look Tick();
    // Whether Tick has work: a call blinks or ends, the own typing times out.
    bool NeedsTick() const { return m_CallCountdown > 0 || m_TypingCountdown > 0 || m_Look != LOOK_DARK; }
    // Deletes every row and forgets who is typing.
    void Clear();
    // One UTF-8 line per row: time, sender and message, blank-separated.
    std::string ExportText() const;

    // The fields of a chat packet, read only within length; false when it
    // is too short to tell a message from a typing notice.
    static bool ReadChatPacket(const uint8_t* packet, uint32_t length, tbChatPacket& out);
    // A text field: up to its first zero byte or the end of the bytes;
    // bytes that are not UTF-8 become U+FFFD.
    static wxString DecodeText(const uint8_t* bytes, size_t length);

    std::deque<Row> m_Rows;
    int m_Sequence = -1;
    int m_LastSent = -1;  // the number of the last own message
    // The number last accepted from each sender address, the sender heard
    // from longest ago first; past kMaxSenders that one is forgotten.
    std::list<std::pair<uint32_t, int>> m_LastAccepted;
    std::unordered_map<uint32_t, std::list<std::pair<uint32_t, int>>::iterator> m_AcceptedBySender;
    std::vector<wxString> m_TypingSenders;
    int m_CallCountdown = 0;
    int m_TypingCountdown = 0;
    Look m_Look = LOOK_DARK;
    // The time cell of a new row; the local time ("%X") unless replaced.
    std::function<wxString()> m_Clock;

    // Appends a row at the bottom, its time from the clock; past kMaxRows the
    // top row goes.
    void AddRow(const wxString& message, const wxString& sender, const wxColour& colour);
    // Deletes the sender's first "Typing.." row and forgets the sender.
    void RemoveTypingRow(const wxString& sender);

private:
    void OnTypingPacket(const tbChatPacket& packet);
    bool IsTyping(const wxString& sender) const;

    Output* m_Output;
};
