// The chat panel's decisions without its window: the packet fields read
// within the datagram, the sequence table, typing rows and notices, the call
// blink and the export's bytes.
#include "common/Socket/ChatModel.h"
#include "common/Socket/RvtnetPacket.h"
#include "tests/common/Socket/Packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using tbtest::Bytes;

// A chat packet as another copy sends it.
Bytes Chat(const std::string& text, uint8_t sequence, uint8_t typing, const std::string& user)
{
    // The buffer is built by fixed offsets, which the model is expected to read back. The header
    // bytes and the opcode in bytes 6 and 7 are used as they stand.
    Bytes b = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
               0x02, 0x01};                         // opcode 0x0201 chat
    // Zero fill to 292 bytes means a text shorter than 256 bytes is followed by a zero byte. It
    // also leaves the gaps at 264-266 and 269-271 zero.
    b.resize(292, 0);
    // Text is cut at 256 bytes, so a text of exactly 256 bytes fills 8-263 with no zero byte
    // inside the field.
    std::memcpy(&b[8], text.data(), std::min<size_t>(text.size(), 256));    // 8-263 text
    // One byte, so the numbers a sender can use run 0 to 255 and then wrap.
    b[267] = sequence;                                                       // sequence
    b[268] = typing;                                                         // 0 message, 1 typing, 2 stopped
    // A 20-byte name ends at offset 291, the last byte of the buffer, so nothing follows it.
    std::memcpy(&b[272], user.data(), std::min<size_t>(user.size(), 20));  // 272-291 user name
    return b;
}

// Counts or logs each call the model makes through its output, so a test can check what a window
// would have been told.
struct Recorder : tbChatModel::Output
{
    void RowAdded(const tbChatModel::Row&) override { ++added; }
    void RowRemoved(size_t index) override { removed.push_back(index); }
    void RowsCleared() override { ++cleared; }
    // Text and sequence are pushed together, so entry i of both vectors describes the same send.
    void SendMessage(const wxString& text, uint8_t sequence) override
    {
        sentTexts.push_back(text);
        sentSequences.push_back(sequence);
    }
    void SendTyping(bool typing) override { typingSent.push_back(typing); }
    void PlayAlert() override { ++alerts; }

    int added = 0, cleared = 0, alerts = 0;
    std::vector<size_t> removed;
    std::vector<wxString> sentTexts;
    // Held as int, so the expectations can compare against int vectors and read as numbers.
    std::vector<int> sentSequences;
    std::vector<bool> typingSent;
};

class ChatModelTest : public ::testing::Test
{
protected:
    // A fixed clock makes every row's time cell and the exported lines predictable.
    ChatModelTest() : model(&out) { model.m_Clock = [] { return wxString(wxT("12:00:00")); }; }
    // The whole buffer length is passed as the datagram size. A shorter datagram is made by
    // cutting the buffer before it is passed in.
    void Receive(const Bytes& b, uint32_t from) { model.OnChatPacket(b.data(), (uint32_t)b.size(), from); }
    // A value of 1 selects senders; any other value selects messages.
    std::vector<wxString> Column(int which) const
    {
        std::vector<wxString> cells;
        for (const tbChatModel::Row& r : model.m_Rows)
            cells.push_back(which == 1 ? r.m_Sender : r.m_Message);
        return cells;
    }

    // Declared before model, so it is built before the model takes its address and destroyed after
    // the model.
    Recorder out;
    tbChatModel model;
};

const uint32_t kA = 0xC0A80114;  // 192.168.1.20
const uint32_t kB = 0xC0A80115;  // 192.168.1.21
}  // namespace

TEST_F(ChatModelTest, OwnMessagesAreNumberedFromZeroAndWrapAfter255)
{
    model.Send(wxT("one"));
    EXPECT_EQ(out.sentSequences, std::vector<int>({0})) << "nothing received since the start: 0";
    // Each send uses one more than m_Sequence, so from 254 the next two sends are 255 and then 0.
    model.m_Sequence = 254;
    model.Send(wxT(""));
    model.Send(wxT("wrap"));
    EXPECT_EQ(out.sentSequences, std::vector<int>({0, 255, 0})) << "255 is followed by 0";

    // Accepting 17 from another copy makes the next own message 18.
    Receive(Chat("hi", 17, 0, "ann"), kA);
    model.Send(wxT("back"));
    EXPECT_EQ(out.sentSequences.back(), 18);

    // A lower number accepted meanwhile (a copy that restarted) would give
    // the own number just sent again, which the others drop as a repeat.
    Receive(Chat("again", 17, 0, "cid"), kB);
    // An accepted number moves m_Sequence even when it is lower, as the table test shows. So after
    // 17 the plain next number would be 18, the one just sent. The expected 19 shows that Send
    // steps past its own last number.
    model.Send(wxT("next"));
    EXPECT_EQ(out.sentSequences.back(), 19);

    // There are five own sends and two accepted messages. Row 0 is the own "one", and row 3 is the
    // first received one, "hi".
    ASSERT_EQ(model.m_Rows.size(), 7u);
    EXPECT_EQ(model.m_Rows[1].m_Sender, wxT("Me"));
    EXPECT_EQ(model.m_Rows[1].m_Message, wxT("")) << "an empty text is sent and listed";
    EXPECT_EQ(model.m_Rows[0].m_Colour, wxColour(255, 0, 0));
    EXPECT_EQ(model.m_Rows[3].m_Colour, wxColour(0, 255, 0));
    // Sending ends the own typing at once.
    EXPECT_EQ(out.typingSent, std::vector<bool>(5, false));
}

TEST_F(ChatModelTest, SequenceTableDropsOnlyRepeatsOfTheSameSender)
{
    struct Step
    {
        uint32_t from;
        uint8_t sequence;
        bool heard;
        const char* why;
    } steps[] = {
        {kA, 17, true, "a copy just started accepts any number"},
        {kA, 17, false, "a repeat from the same address"},
        {kA, 18, true, "the next number"},
        {kB, 3, true, "a copy started while others talk is heard"},
        {kA, 16, true, "a lower number that is no repeat (the sender restarted)"},
        {kA, 16, false, "its repeat"},
        {kB, 4, true, "two copies writing at once"},
        {kA, 255, true, ""},
        {kA, 0, true, "0 after 255"},
    };
    // Each accepted packet adds one row and one alert; a dropped one adds neither.
    size_t rows = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.why);
        Receive(Chat("text", s.sequence, 0, "x"), s.from);
        if (s.heard)
        {
            ++rows;
            // m_Sequence follows the last accepted number even when it is lower, as with 16 after
            // 18.
            EXPECT_EQ(model.m_Sequence, s.sequence);
        }
        EXPECT_EQ(model.m_Rows.size(), rows);
    }
    EXPECT_EQ(out.alerts, (int)rows);
}

TEST_F(ChatModelTest, PastTheSenderBoundTheOneHeardFromLongestAgoIsForgotten)
{
    // Acceptance is judged by whether a row was added; a dropped repeat leaves out.added
    // unchanged.
    auto heard = [this](uint32_t from, uint8_t sequence) {
        const int before = out.added;
        Receive(Chat("t", sequence, 0, "x"), from);
        return out.added > before;
    };
    const uint32_t first = 0x0A000000;  // 10.0.0.0 + i: sender i
    // This fills the table to its bound, with every sender on 7.
    for (uint32_t i = 0; i < (uint32_t)tbChatModel::kMaxSenders; ++i)
        ASSERT_TRUE(heard(first + i, 7));
    // Sending 8 is no repeat, and it makes sender 0 the most recently heard. That leaves sender 1
    // as the oldest.
    ASSERT_TRUE(heard(first, 8)) << "sender 0 is heard from again: now the latest";
    // One sender over the bound forces the oldest one, sender 1, out of the table.
    ASSERT_TRUE(heard(first + tbChatModel::kMaxSenders, 7)) << "one sender more than the bound";
    EXPECT_EQ(model.m_LastAccepted.size(), (size_t)tbChatModel::kMaxSenders);

    struct Case
    {
        uint32_t from;
        uint8_t sequence;
        bool heard;
        const char* why;
    } cases[] = {
        {first, 8, false, "sender 0 spoke lately: still remembered, its repeat dropped"},
        {first + 2, 7, false, "sender 2: still remembered"},
        {first + tbChatModel::kMaxSenders, 7, false, "the newest sender: remembered"},
        {first + 1, 7, true, "sender 1 was heard from longest ago: forgotten, so heard"},
    };
    // The cases run in order, and the accepted one comes last. Accepting sender 1 would push out
    // whichever sender is then oldest and change the answers after it.
    for (const Case& c : cases)
        EXPECT_EQ(heard(c.from, c.sequence), c.heard) << c.why;
    EXPECT_EQ(model.m_LastAccepted.size(), (size_t)tbChatModel::kMaxSenders);
}

TEST_F(ChatModelTest, ReceivedTextsSendersAndShortPackets)
{
    // An empty name falls back to the address, written byte by byte from the high end: C0 A8 01 14
    // gives 192.168.1.20.
    Receive(Chat("  word \t", 1, 0, ""), kA);
    ASSERT_EQ(model.m_Rows.size(), 1u);
    EXPECT_EQ(model.m_Rows[0].m_Message, wxT("word")) << "blanks trimmed at both ends";
    EXPECT_EQ(model.m_Rows[0].m_Sender, wxT("192.168.1.20")) << "no user name: the dotted address";
    EXPECT_EQ(model.m_Rows[0].m_Time, wxT("12:00:00"));

    // A full text field and a full name field carry no zero byte.
    Receive(Chat(std::string(256, 'x'), 2, 0, std::string(20, 'n')), kA);
    EXPECT_EQ(model.m_Rows.back().m_Message, wxString(256, 'x'));
    EXPECT_EQ(model.m_Rows.back().m_Sender, wxString(20, 'n'));

    // UTF-8 both ways, and a character cut at the field's end.
    const std::string umlaut = "\xC3\xA4";
    // 255 'a' plus a lead byte fill the 256-byte field. The character's second byte would lie at
    // 264, outside the field, so it decodes to a single U+FFFD. The name is 5 bytes.
    Receive(Chat(std::string(255, 'a') + "\xC3", 3, 0, "J" + umlaut + "rg"), kA);
    EXPECT_EQ(model.m_Rows.back().m_Sender, wxString::FromUTF8("J\xC3\xA4rg"));
    EXPECT_EQ(model.m_Rows.back().m_Message, wxString(255, 'a') + wxUniChar(0xFFFD));

    // A datagram read only as far as it goes.
    const size_t before = model.m_Rows.size();
    // Cut to 268 bytes, the datagram ends with the sequence at 267. The typing byte at 268 is
    // missing.
    Receive(tbtest::Cut(Chat("short", 4, 0, "ann"), 268), kA);
    EXPECT_EQ(model.m_Rows.size(), before) << "no typing byte: dropped";
    // At 269 bytes the typing byte is present, but the name field starting at 272 is not.
    Receive(tbtest::Cut(Chat("cut", 5, 0, "ann"), 269), kA);
    ASSERT_EQ(model.m_Rows.size(), before + 1);
    EXPECT_EQ(model.m_Rows.back().m_Message, wxT("cut"));
    EXPECT_EQ(model.m_Rows.back().m_Sender, wxT("192.168.1.20")) << "the name lies past the datagram";
    // At 275 bytes, offsets 272-274 remain, which hold "ann" of "annabel".
    Receive(tbtest::Cut(Chat("cut", 6, 0, "annabel"), 275), kA);
    EXPECT_EQ(model.m_Rows.back().m_Sender, wxT("ann"));
    tbChatPacket p;
    // A null pointer is refused even with a full length.
    EXPECT_FALSE(tbChatModel::ReadChatPacket(nullptr, 292, p));
}

TEST_F(ChatModelTest, TypingRowsComeAndGoWithTheirSender)
{
    // A repeated typing notice from the same sender adds no second row.
    Receive(Chat("", 0, 1, "ann"), kA);
    Receive(Chat("", 0, 1, "ann"), kA);
    EXPECT_EQ(Column(2), std::vector<wxString>({wxT("Typing..")})) << "one row per typing sender";
    EXPECT_EQ(model.m_Rows[0].m_Colour, wxColour(255, 255, 255));
    // Unlike a message, a typing row keeps an empty name instead of using the address.
    Receive(Chat("", 0, 1, ""), kB);
    EXPECT_EQ(Column(1), std::vector<wxString>({wxT("ann"), wxT("")})) << "an empty name is not replaced";

    // Her message takes her typing row away.
    Receive(Chat("hello", 9, 0, "ann"), kA);
    EXPECT_EQ(Column(2), std::vector<wxString>({wxT("Typing.."), wxT("hello")}));
    // Removal is reported by index; ann's typing row was row 0.
    EXPECT_EQ(out.removed, std::vector<size_t>({0}));
    Receive(Chat("", 0, 1, "ann"), kA);
    // A new typing row is appended after the conversation, not at its old place.
    EXPECT_EQ(Column(2), std::vector<wxString>({wxT("Typing.."), wxT("hello"), wxT("Typing..")}));
    Receive(Chat("", 0, 2, "ann"), kA);
    // The stop from kB removes its row with the empty name.
    Receive(Chat("", 0, 7, ""), kB);  // any byte but 0 and 1 stops
    EXPECT_EQ(Column(2), std::vector<wxString>({wxT("hello")}));
    EXPECT_TRUE(model.m_TypingSenders.empty());

    // "Clear" forgets who types, so the next notice shows a row again.
    Receive(Chat("", 0, 1, "ann"), kA);
    // Clear empties both the rows and the set of typing senders.
    model.Clear();
    EXPECT_TRUE(model.m_Rows.empty());
    EXPECT_EQ(out.cleared, 1);
    // Without Clear forgetting ann, this repeated notice would add no row.
    Receive(Chat("", 0, 1, "ann"), kA);
    EXPECT_EQ(Column(2), std::vector<wxString>({wxT("Typing..")}));
    // The 9 comes from ann's last accepted message.
    EXPECT_EQ(model.m_Sequence, 9) << "Clear keeps the sequence";
}

TEST_F(ChatModelTest, FloodsOfTypingNamesAndMessagesKeepTheirBounds)
{
    // Every notice under a new name: only the latest typers keep a row.
    const int names = 40000;
    // Every notice comes from kA, yet each new name gets its own row. So a typing sender is told
    // apart by its name as well.
    for (int i = 0; i < names; ++i)
        Receive(Chat("", 0, 1, "u" + std::to_string(i)), kA);
    ASSERT_EQ(model.m_Rows.size(), (size_t)tbChatModel::kMaxTypingSenders);
    ASSERT_EQ(model.m_TypingSenders.size(), (size_t)tbChatModel::kMaxTypingSenders);
    // Names u0 to u(first-1) gave way, oldest first, leaving the last kMaxTypingSenders names.
    const int first = names - tbChatModel::kMaxTypingSenders;
    EXPECT_EQ(model.m_Rows.front().m_Sender, wxString::Format(wxT("u%d"), first));
    EXPECT_EQ(model.m_Rows.back().m_Sender, wxString::Format(wxT("u%d"), names - 1));
    EXPECT_EQ(out.removed.size(), (size_t)first) << "each sender that gave way took its row along";
    Receive(Chat("", 0, 2, "u0"), kA);  // gave way long ago: nothing to take
    EXPECT_EQ(model.m_Rows.size(), (size_t)tbChatModel::kMaxTypingSenders);
    // The latest typer still has a row, so its stop removes one.
    Receive(Chat("", 0, 2, "u" + std::to_string(names - 1)), kA);
    EXPECT_EQ(model.m_Rows.size(), (size_t)tbChatModel::kMaxTypingSenders - 1);

    // Messages: the conversation keeps its latest rows, and a typing row
    // that scrolls away off the top lets its sender show a new one.
    model.Clear();
    // After the Clear, ann's typing row is row 0.
    Receive(Chat("", 0, 1, "ann"), kB);
    out.removed.clear();
    // kMaxRows + 500 messages plus the typing row is kMaxRows + 501 rows. So 501 leave from the
    // top, ann's row first.
    const int messages = tbChatModel::kMaxRows + 500;
    for (int i = 0; i < messages; ++i)
        Receive(Chat("m" + std::to_string(i), (uint8_t)(i & 1), 0, "bob"), kA);
    ASSERT_EQ(model.m_Rows.size(), (size_t)tbChatModel::kMaxRows);
    // The rows m0 to m499 have scrolled off. The first row left is m500, which is messages minus
    // kMaxRows.
    EXPECT_EQ(model.m_Rows.front().m_Message, wxString::Format(wxT("m%d"), messages - tbChatModel::kMaxRows));
    EXPECT_EQ(model.m_Rows.back().m_Message, wxString::Format(wxT("m%d"), messages - 1));
    EXPECT_EQ(out.removed, std::vector<size_t>(501, 0)) << "the top row goes, one by one";
    // The typing row that scrolled off took ann out of the typing set as well.
    EXPECT_TRUE(model.m_TypingSenders.empty());
    // The new typing row pushes one more message off the top, so the count stays at kMaxRows.
    Receive(Chat("", 0, 1, "ann"), kB);
    EXPECT_EQ(model.m_Rows.back().m_Message, wxT("Typing.."));
    EXPECT_EQ(model.m_Rows.size(), (size_t)tbChatModel::kMaxRows);
}

TEST_F(ChatModelTest, OwnTypingNoticesFollowKeysAndTicks)
{
    // Keys 0 to 300 ms before a tick: the stopped notice comes on the fourth
    // tick after the last key, 900 to 1200 ms later.
    model.TextChanged();
    // Only the first key sends a notice; later keys just renew the countdown.
    EXPECT_EQ(out.typingSent, std::vector<bool>({true}));
    model.TextChanged();
    model.TextChanged();
    EXPECT_EQ(out.typingSent.size(), 1u) << "one notice while typing goes on";
    for (int tick = 1; tick <= 3; ++tick)
    {
        model.Tick();
        EXPECT_EQ(out.typingSent.size(), 1u) << "tick " << tick;
    }
    model.TextChanged();  // a key renews the time-out
    for (int tick = 1; tick <= 3; ++tick)
        model.Tick();
    EXPECT_EQ(out.typingSent.size(), 1u);
    // The fourth tick after the last key ends the countdown and sends the one stopped notice.
    model.Tick();
    EXPECT_EQ(out.typingSent, std::vector<bool>({true, false}));
    EXPECT_EQ(model.m_TypingCountdown, 0);
    model.Tick();
    EXPECT_EQ(out.typingSent.size(), 2u) << "stopped once";
    // After a stop, a key starts typing again with a fresh notice.
    model.TextChanged();
    EXPECT_EQ(out.typingSent, std::vector<bool>({true, false, true}));
}

TEST_F(ChatModelTest, CallBlinksNineTimesFromWhiteAndRestartsOnANewCall)
{
    // With no call, every tick is dark.
    EXPECT_EQ(model.Tick(), tbChatModel::LOOK_DARK);
    model.OnCall();
    std::vector<tbChatModel::Look> looks;
    // After a call, nine ticks alternate from white, and the tenth is dark.
    for (int i = 0; i < 10; ++i)
        looks.push_back(model.Tick());
    using L = tbChatModel::Look;
    const std::vector<L> expected = {L::LOOK_WHITE, L::LOOK_RED, L::LOOK_WHITE, L::LOOK_RED, L::LOOK_WHITE,
                                     L::LOOK_RED,   L::LOOK_WHITE, L::LOOK_RED, L::LOOK_WHITE, L::LOOK_DARK};
    EXPECT_EQ(looks, expected);

    // Three calls 1 s apart keep it blinking until 3 s after the last one.
    int blinking = 0;
    for (int tick = 0; tick < 40; ++tick)
    {
        // Ticks 0-5 blink, which is 6. The call at tick 6 restarts a full nine, so ticks 6-14
        // blink and tick 15 is dark: 6 + 9.
        if (tick == 0 || tick == 3 || tick == 6)  // about every 1 s of ticks
            model.OnCall();
        if (model.Tick() != tbChatModel::LOOK_DARK)
            ++blinking;
        else
            break;
    }
    EXPECT_EQ(blinking, 6 + 9);
}

TEST_F(ChatModelTest, ExportWritesOneUtf8LinePerRow)
{
    model.Send(wxT("hi"));
    Receive(Chat("", 0, 1, "ann"), kA);
    // The literal is split before "e" because a hex escape would otherwise take e as one more
    // digit.
    Receive(Chat("gr\xC3\xBC\xC3\x9F" "e", 4, 0, "J\xC3\xB6rg"), kB);
    // Each row becomes its time, sender and message joined by spaces, one line each. Typing rows
    // are included.
    const std::string expected = "12:00:00 Me hi\n"
                                 "12:00:00 ann Typing..\n"
                                 "12:00:00 J\xC3\xB6rg gr\xC3\xBC\xC3\x9F" "e\n";
    EXPECT_EQ(model.ExportText(), expected);
}

TEST(ChatText, DecodesUtf8AndReplacesWhatIsNot)
{
    struct Case
    {
        std::string bytes;
        std::u32string text;
    } cases[] = {
        {"abc", U"abc"},
        {std::string("ab\0cd", 5), U"ab"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},      // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"a\xE2\x82", U"a\uFFFD\uFFFD"},  // cut at the end
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases)
    {
        const wxString got = tbChatModel::DecodeText(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        // ASSERT, not EXPECT: with a wrong length, the loop below could index past got.
        ASSERT_EQ(got.length(), c.text.size()) << c.bytes;
        for (size_t i = 0; i < c.text.size(); ++i)
            EXPECT_EQ((uint32_t)got[i].GetValue(), (uint32_t)c.text[i]) << c.bytes << " at " << i;
    }
}
