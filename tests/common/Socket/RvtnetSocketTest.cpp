// The RVT-Net socket on loopback: what it sends, byte for byte, and where
// the datagrams it receives go.
#include "Library/Object/Pool.h"
#include "support/TestSupport.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/Socket/ChatPanel.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Universe.h"
#include "tests/common/Socket/SocketFixture.h"

#include <wx/frame.h>
#include <wx/xml/xml.h>

#include <functional>
#include <string>

using namespace tbtest;

namespace
{
constexpr uint32_t kNode = 0x7F000005;   // 127.0.0.5
constexpr uint32_t kOther = 0x7F000006;  // 127.0.0.6
constexpr uint32_t kPeer = 0x7F000007;   // 127.0.0.7

// A datagram socket on one loopback address: sends to the RVT-Net port from
// there, or receives what is sent to that address's RVT-Net port.
struct Endpoint
{
    explicit Endpoint(uint32_t address, uint16_t port = 0)
    {
        fd = tbtest::BindUdp(address, port, &bound);
        timeval tv{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
    ~Endpoint() { close(fd); }
    bool Send(const Bytes& b) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(tbRvtnetSocket::ms_Port);
        to.sin_addr.s_addr = htonl(kLoopback);
        return sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == (ssize_t)b.size();
    }
    Bytes Read()
    {
        Bytes b(2048);
        const ssize_t n = recv(fd, b.data(), b.size(), 0);
        b.resize(n > 0 ? (size_t)n : 0);
        return b;
    }
    int fd;
    bool bound;
};

Bytes Header(uint16_t opcode)
{
    Bytes b = {0x00, 0x36, 0x93, 0x16,  // RVT-Net id
               0x00, 0x01};             // version
    Put16BE(b, opcode);                 // opcode
    return b;
}

// A switch announcement: name from byte 8, model text from byte 26, device
// ID in BCD at 41 (low) and 42 (high), port count at 43, link states after.
Bytes Announcement(const char* name, const char* model, uint8_t idLow, uint8_t idHigh, uint8_t ports)
{
    Bytes b = Header(0x0011);
    b.resize(44 + ports, 0);
    std::memcpy(&b[8], name, std::strlen(name));    // device name, zero-terminated
    std::memcpy(&b[26], model, std::strlen(model));  // model text, zero-terminated
    b[41] = idLow;                                   // device ID, low byte
    b[42] = idHigh;                                  // device ID, high byte
    b[43] = ports;                                   // number of switch ports
    return b;
}

// A model that records what the socket hands it.
template <class Model>
class Recording : public Model
{
public:
    void HandlePacket(const uint8_t* packet, uint32_t length, uint32_t sender) override
    {
        packets.emplace_back(packet, packet + length);
        senders.push_back(sender);
    }
    void StartRead() override { ++reads; }
    std::vector<Bytes> packets;
    std::vector<uint32_t> senders;
    int reads = 0;
};

template <class Model>
Recording<Model>* MakeItem(uint32_t ip, uint32_t id, uint32_t state = tbNETWORK_ITEM_ONLINE)
{
    auto* item = new Recording<Model>();
    item->m_Id.SetValue(id);
    item->SetIpAddress(ip);
    item->m_IpAddress.SetValue(FormatIpAddress(ip));
    item->m_State = state;
    return item;
}

class RecordingChat : public tbChatPanel
{
public:
    explicit RecordingChat(wxWindow* parent) : tbChatPanel(parent, wxID_ANY, nullptr) {}
    void OnChatPacket(const uint8_t* packet, uint32_t length, uint32_t sender) override
    {
        chats.emplace_back(packet, packet + length);
        chatSenders.push_back(sender);
    }
    void OnCall() override { ++calls; }
    std::vector<Bytes> chats;
    std::vector<uint32_t> chatSenders;
    int calls = 0;
};

// A VLAN as the socket reads it: "Name", "Color" and "VLAN" rows of an
// object whose description is "VLAN".
class TestVlan : public pqObjectWithProperties
{
public:
    TestVlan(const wxString& name, const wxColour& colour, uint32_t id)
    {
        m_Generic.Init(this, wxT("Generic"));
        AddProperty(&m_Generic);
        m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, 0, name);
        AddProperty(&m_Name);
        m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, 0, wxT("VLAN"));
        AddProperty(&m_Description);
        m_Colour.Init(this, wxT("Color"), wxPG_LABEL_STRING, 0, colour);
        AddProperty(&m_Colour);
        m_Vlan.Init(this, wxT("VLAN"), wxPG_LABEL_STRING, 0, id);
        AddProperty(&m_Vlan);
    }
    pqCategoryProperty m_Generic;
    pqStringProperty m_Name, m_Description;
    pqColorProperty m_Colour;
    pqUIntProperty m_Vlan;
};

class RvtnetTest : public ReceiveTest
{
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        if (IsSkipped())
            return;
        m_Sound = tbSettingsDialog::ms_UseLogSound.load();
        tbSettingsDialog::ms_UseLogSound = false;
        m_Broadcasts = tbSettingsDialog::ms_BroadcastAddresses.Get();
        // Everything the socket broadcasts goes to 127.0.0.2 only.
        wxArrayString to;
        to.Add(wxT("127.0.0.2"));
        tbSettingsDialog::ms_BroadcastAddresses.Replace(to);
        g_Pool = new pqPool();
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("rvt-net"));
        g_Log = new tbLog(m_Frame, wxID_ANY);
        m_Chat = new RecordingChat(m_Frame);
        g_ChatPanel = m_Chat;
        m_Owner.Bind(wxEVT_SOCKET, [this](wxSocketEvent& e) {
            if (m_Socket)
                m_Socket->OnReceive(e);
        });
        m_Socket.reset(new tbRvtnetSocket(&m_Owner, 6000));
        m_Socket->m_OwnAddresses = &m_Own;
        ASSERT_TRUE(m_Socket->Open());
        m_Out.reset(new Endpoint(0x7F000002, tbRvtnetSocket::ms_Port));
        ASSERT_TRUE(m_Out->bound);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            m_Socket.reset();
            PumpEvents();
            g_Pool->Clear(true, true);
            delete g_Pool;
            g_Pool = nullptr;
            g_ChatPanel = nullptr;
            g_Log = nullptr;
            m_Frame->Destroy();
            PumpEvents();
            tbSettingsDialog::ms_BroadcastAddresses.Replace(m_Broadcasts);
            tbSettingsDialog::ms_UseLogSound = m_Sound;
        }
        ReceiveTest::TearDown();
    }
    // Sends from an address and pumps events until the socket has read it
    // (the next datagram from 127.0.0.1 marks the end).
    void Deliver(uint32_t from, const Bytes& b)
    {
        Endpoint e(from);
        ASSERT_TRUE(e.bound);
        ASSERT_TRUE(e.Send(b));
        Endpoint mark(kLoopback + 100);
        ASSERT_TRUE(mark.Send(Header(0x0202)));  // a call notice from a peer
        const int before = m_Chat->calls;
        ASSERT_TRUE(WaitFor([&] { return m_Chat->calls > before; }));
    }
    template <class T>
    T* Add(T* item)
    {
        g_Pool->Add(item, true);
        return item;
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        const tbLogRows& rows = g_Log->GetRows();
        for (size_t i = rows.Count(); i-- > 0;)
            out.push_back(rows.At(i).m_Message.ToStdString());
        return out;
    }

    wxEvtHandler m_Owner;
    std::unique_ptr<tbRvtnetSocket> m_Socket;
    std::unique_ptr<Endpoint> m_Out;
    std::vector<uint32_t> m_Own;
    RecordingChat* m_Chat = nullptr;
    wxFrame* m_Frame = nullptr;
    wxArrayString m_Broadcasts;
    bool m_Sound = false;
};
}  // namespace

TEST_F(RvtnetTest, PollOnTheWire)
{
    m_Socket->SendPoll();
    const Bytes expected = {
        0x00, 0x36, 0x93, 0x16,  // RVT-Net id
        0x00, 0x01,              // version
        0x00, 0x10,              // opcode: poll
        0x00, 0x00,              // zero
    };
    EXPECT_EQ(m_Out->Read(), expected);
}

TEST_F(RvtnetTest, UniverseListGoesOutInMessagesOfFortyAndAnswersARequest)
{
    // A show without universes answers nothing.
    Deliver(kPeer, Header(0x0045));
    EXPECT_EQ(Queued(m_Out->fd), 0);

    for (int i = 1; i <= 45; ++i)
    {
        tbUniverse* u = new tbUniverse();
        u->m_Id.SetValue((uint32_t)i);
        u->m_UniverseType.SetValue(0);  // sACN: device code 768 + number
        u->m_Name.SetValue(i == 1 ? wxString(wxT("Stage left wash and spots")) : wxString::Format(wxT("U%d"), i));
        u->m_UniverseColour.SetColour(wxColour(10, 20, (unsigned char)i));
        g_Pool->Add(u, true);
    }
    // A universe-list request from another copy of the program.
    Deliver(kPeer, Header(0x0045));
    const Bytes first = m_Out->Read();
    const Bytes second = m_Out->Read();
    ASSERT_EQ(first.size(), 972u);
    ASSERT_EQ(second.size(), 972u);
    const Bytes head = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
        0x00, 0x44,                          // opcode: universe list
        40,                                  // count of valid entries
        0x00, 0x00, 0x00,                    // zero
    };
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 12), head);
    const Bytes entry0 = {
        'S', 't', 'a', 'g', 'e', ' ', 'l', 'e', 'f', 't', ' ', 'w', 'a', 's', 'h', ' ',  // name, cut at 16 bytes
        0x00,                                                                            // zero
        10, 20, 1,                                                                       // red, green, blue
        0x03, 0x01,                                                                      // device code 769
        0x00, 0x00,                                                                      // zero
    };
    EXPECT_EQ(Bytes(first.begin() + 12, first.begin() + 36), entry0);
    const Bytes entry39 = {
        'U', '4', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // name, zero-padded
        0x00,                                                  // zero
        10, 20, 40,                                            // red, green, blue
        0x03, 0x28,                                            // device code 808
        0x00, 0x00,                                            // zero
    };
    EXPECT_EQ(Bytes(first.begin() + 12 + 24 * 39, first.begin() + 36 + 24 * 39), entry39);
    EXPECT_EQ(second[8], 5) << "the last five";
    EXPECT_EQ(Bytes(second.begin() + 12, second.begin() + 15), Bytes({'U', '4', '1'}));
    EXPECT_EQ(second[12 + 24 * 4 + 21], 0x2D) << "universe 45 ends the second message";
    EXPECT_EQ(Queued(m_Out->fd), 0);
}

// The five-second universe list repeats its datagrams while nothing they
// were made of changed; each edit (by every kind of write: setter, grid,
// copy, file, undo), add, move and delete of a universe makes them again,
// byte for byte as a send made afresh (AddressSanitizer: no read of the
// deleted universe).
TEST_F(RvtnetTest, RepeatedUniverseListFollowsEveryChangeOfItsUniverses)
{
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    std::vector<tbUniverse*> u;
    for (int i = 1; i <= 42; ++i)
    {
        u.push_back(new tbUniverse());
        u.back()->m_Id.SetValue((uint32_t)i);
        u.back()->m_UniverseType.SetValue(0);
        u.back()->m_Name.SetValue(wxString::Format(wxT("U%d"), i));
        u.back()->m_UniverseColour.SetColour(wxColour(1, 2, (unsigned char)i));
        g_Pool->Add(u.back(), true);
    }
    auto sent = [this](size_t datagrams) {
        Bytes all;
        for (size_t i = 0; i < datagrams; ++i)
        {
            const Bytes one = m_Out->Read();
            all.insert(all.end(), one.begin(), one.end());
        }
        EXPECT_EQ(Queued(m_Out->fd), 0);
        return all;
    };
    // What a send made afresh from the list as it stands puts on the wire.
    auto fresh = [&](size_t datagrams) {
        pqObjectWithPropertiesPool universes;
        for (pqObjectWithProperties* o : g_UniverseList->GetList())
            universes.Append(o);
        m_Socket->SendUniverseList(universes);
        return sent(datagrams);
    };
    pqUndoController undo;
    m_Socket->OnUniverseListRequest();
    Bytes last = sent(2);
    EXPECT_EQ(last, fresh(2));
    m_Socket->OnUniverseListRequest();
    EXPECT_EQ(sent(2), last) << "unchanged";

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        size_t datagrams;
    } changes[] = {
        {"name", [&] { u[3]->m_Name.SetValue(wxT("Renamed")); }, 2},
        {"colour", [&] { u[40]->m_UniverseColour.SetColour(wxColour(9, 9, 9)); }, 2},
        {"number", [&] { u[0]->m_Id.SetValue(200); }, 2},
        {"type", [&] { u[1]->m_UniverseType.SetValue(1); }, 2},
        {"move to the end", [&] {
             g_Pool->Remove(u[2], true, true, false);
             g_Pool->Add(u[2], true);
         }, 2},
        {"name through the grid's kind of write", [&] { u[9]->m_Name.SetValueFromVariant(wxVariant(wxT("Grid"))); }, 2},
        {"colour through a copy of properties", [&] {
             u[10]->m_UniverseColour.SetValueFromVariant(
                 wxVariant(pqColorProperty::FormatColour(wxColour(200, 100, 50))));
         }, 2},
        {"type read from a file", [&] {
             wxXmlNode element(wxXML_ELEMENT_NODE, wxT("Universe"));
             element.AddAttribute(u[11]->m_UniverseType.GetXmlName(), wxT("2"));
             u[11]->m_UniverseType.LoadValueFromXml(&element);
         }, 2},
        {"rename undone", [&] {
             undo.BeginUndoStep();
             undo.AddUndoState(&u[4]->m_Name, u[4]->m_Name.CreateUndoState());
             u[4]->m_Name.SetValue(wxT("Before undo"));
             m_Socket->OnUniverseListRequest();
             last = sent(2);
             undo.Undo();
         }, 2},
        {"number undone", [&] {
             undo.BeginUndoStep();
             undo.AddUndoState(&u[12]->m_Id, u[12]->m_Id.CreateUndoState());
             u[12]->m_Id.SetValue(300);
             m_Socket->OnUniverseListRequest();
             last = sent(2);
             undo.Undo();
         }, 2},
        {"add", [&] {
             u.push_back(new tbUniverse());
             u.back()->m_Id.SetValue(43);
             u.back()->m_Name.SetValue(wxT("Added"));
             g_Pool->Add(u.back(), true);
         }, 2},
        {"delete", [&] {
             g_Pool->Remove(u[5], true, true, true);
             g_Pool->Remove(u[6], true, true, true);
             g_Pool->Remove(u[7], true, true, true);
         }, 2},  // forty: a full message and an empty one
    };
    for (const Change& c : changes)
    {
        c.apply();
        m_Socket->OnUniverseListRequest();
        const Bytes now = sent(c.datagrams);
        EXPECT_NE(now, last) << c.what;
        EXPECT_EQ(now, fresh(c.datagrams)) << c.what;
        m_Socket->OnUniverseListRequest();
        EXPECT_EQ(sent(c.datagrams), now) << c.what << ", repeated";
        last = now;
    }

    g_Pool->RemoveReference(g_UniverseList);
    delete g_UniverseList;
    g_UniverseList = nullptr;
}

TEST_F(RvtnetTest, VlanListOfFortyFiveAndOfExactlyForty)
{
    m_Socket->SendVlans();
    EXPECT_EQ(Queued(m_Out->fd), 0) << "no VLANs: nothing sent";
    pqObjectWithPropertiesPool vlans;
    for (int i = 1; i <= 45; ++i)
    {
        TestVlan* v = new TestVlan(wxString::Format(wxT("V%d"), i), wxColour(1, 2, 3), 100 + (uint32_t)i);
        g_Pool->Add(v, true);
        vlans.Append(v);
    }
    m_Socket->SendVlans();
    const Bytes first = m_Out->Read(), second = m_Out->Read();
    ASSERT_EQ(first.size(), 972u);
    ASSERT_EQ(second.size(), 972u);
    const Bytes entry = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
        0x00, 0x43,                          // opcode: VLAN list
        40, 0x00, 0x00, 0x00,                // count, zero
        'V', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // name
        0x00,                                                // zero
        1, 2, 3,                                             // red, green, blue
        0x00, 101,                                           // VLAN id
        0x00, 0x00,                                          // zero
    };
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 36), entry);
    EXPECT_EQ(second[8], 5);
    EXPECT_EQ(second[12 + 20], 0x00);
    EXPECT_EQ(second[12 + 21], 141) << "VLAN 41 opens the second message";

    // Exactly forty: one message with count 40 and one with count 0.
    while (vlans.GetCount() > 40)
        vlans.DeleteNode(vlans.GetLast());
    m_Socket->SendVlanList(vlans);
    EXPECT_EQ(m_Out->Read()[8], 40);
    const Bytes empty = m_Out->Read();
    ASSERT_EQ(empty.size(), 972u);
    EXPECT_EQ(empty[8], 0);
    EXPECT_EQ(Queued(m_Out->fd), 0);
}

// Each send lists the VLANs the pool holds then, with their values then:
// one deleted, one renamed, one added between two sends (AddressSanitizer:
// no read of the deleted VLAN).
TEST_F(RvtnetTest, VlanListFollowsThePoolBetweenSends)
{
    TestVlan* a = new TestVlan(wxT("A"), wxColour(1, 2, 3), 10);
    TestVlan* b = new TestVlan(wxT("B"), wxColour(1, 2, 3), 11);
    g_Pool->Add(a, true);
    g_Pool->Add(b, true);
    auto names = [this] {
        const Bytes message = m_Out->Read();
        if (message.size() != 972u)
            return std::string("no message");
        std::string text;
        for (int i = 0; i < message[8]; ++i)
            text += std::string((const char*)message.data() + 12 + 24 * i) + ";";
        EXPECT_EQ(Queued(m_Out->fd), 0);
        return text;
    };
    m_Socket->SendVlans();
    EXPECT_EQ(names(), "A;B;");
    m_Socket->SendVlans();
    EXPECT_EQ(names(), "A;B;");
    g_Pool->Remove(a, true, true, true);
    b->m_Name.SetValue(wxT("Bee"));
    g_Pool->Add(new TestVlan(wxT("C"), wxColour(1, 2, 3), 12), true);
    m_Socket->SendVlans();
    EXPECT_EQ(names(), "Bee;C;");
}

TEST_F(RvtnetTest, ChatTypingAndCallLayouts)
{
    const std::string name = tbRvtnet::Utf8Field(tbRvtnetSocket::GetChatUserName(), 20, 20);
    m_Socket->SendChatMessage(wxT("Hello"), 7);
    Bytes expected = Header(0x0201);  // header, opcode: chat
    expected.resize(292, 0);
    std::memcpy(&expected[8], "Hello", 5);                // text, zero-padded to 256 bytes
    expected[267] = 7;                                    // sequence number
    expected[268] = 0;                                    // a message, not a typing notice
    std::memcpy(&expected[272], name.data(), name.size());  // user name, zero-padded to 20 bytes
    EXPECT_EQ(m_Out->Read(), expected);

    m_Socket->SendChatTyping(true);
    Bytes typing = Header(0x0201);
    typing.resize(292, 0);
    typing[268] = 1;  // started typing; no text, sequence 0
    std::memcpy(&typing[272], name.data(), name.size());
    EXPECT_EQ(m_Out->Read(), typing);
    m_Socket->SendChatTyping(false);
    typing[268] = 2;  // stopped typing
    EXPECT_EQ(m_Out->Read(), typing);

    m_Socket->SendChatCall();
    EXPECT_EQ(m_Out->Read(), Header(0x0202));  // header only, opcode: call

    // 300 characters carry their first 256; 256 two-byte characters are cut
    // to 128 whole characters (256 bytes).
    m_Socket->SendChatMessage(wxString(wxT('x'), 300), 1);
    Bytes long1 = m_Out->Read();
    EXPECT_EQ(Bytes(long1.begin() + 8, long1.begin() + 264), Bytes(256, 'x'));
    m_Socket->SendChatMessage(wxString(wxUniChar(0xE9), 256), 2);
    Bytes long2 = m_Out->Read();
    for (size_t i = 8; i < 264; i += 2)
        ASSERT_EQ(Bytes(long2.begin() + i, long2.begin() + i + 2), Bytes({0xC3, 0xA9})) << i;
    EXPECT_EQ(long2[267], 2);
}

TEST_F(RvtnetTest, Utf8FieldNeverSplitsACharacter)
{
    // "ab" then a three-byte character: a 4-byte field keeps "ab" only.
    EXPECT_EQ(tbRvtnet::Utf8Field(wxString::FromUTF8("ab\xE2\x82\xAC"), 16, 4), std::string("ab"));
    EXPECT_EQ(tbRvtnet::Utf8Field(wxString::FromUTF8("ab\xE2\x82\xAC"), 16, 5), std::string("ab\xE2\x82\xAC"));
    EXPECT_EQ(tbRvtnet::Utf8Field(wxT("abcdef"), 3, 16), std::string("abc"));
}

TEST_F(RvtnetTest, ChatAndCallReachThePanelExceptFromOwnAddressesOrWhileBlocked)
{
    Bytes chat = Header(0x0201);
    chat.resize(292, 0);
    chat[8] = 'h';
    Deliver(kPeer, chat);
    ASSERT_EQ(m_Chat->chats.size(), 1u);
    EXPECT_EQ(m_Chat->chats[0], chat);
    EXPECT_EQ(m_Chat->chatSenders[0], kPeer);

    // One of our own interface addresses: dropped, even a chat message.
    m_Own = {kPeer};
    Deliver(kPeer, chat);
    EXPECT_EQ(m_Chat->chats.size(), 1u);
    m_Own.clear();

    m_Socket->SetBlocked(true);
    Endpoint e(kPeer);
    ASSERT_TRUE(e.Send(chat));
    ASSERT_TRUE(e.Send(Header(0x0202)));
    ASSERT_TRUE(WaitFor([&] { return Queued(m_Socket->m_Socket->GetSocket()) == 0; }));
    PumpEvents(50);
    m_Socket->SetBlocked(false);
    EXPECT_EQ(m_Chat->chats.size(), 1u);
    Deliver(kPeer, chat);
    EXPECT_EQ(m_Chat->chats.size(), 2u) << "read and dropped while blocked, not kept for later";
}

TEST_F(RvtnetTest, DeviceIdIsBinaryCodedDecimal)
{
    struct Case
    {
        uint8_t low, high;
        uint32_t id;
    } cases[] = {
        {0x34, 0x12, 1234}, {0x85, 0x12, 1285}, {0x00, 0x00, 0}, {0x99, 0x99, 9999},
        {0xA4, 0x12, 12},  // "12A4": the digits before the letter
        {0x00, 0xA1, 0},   // "A100": starts with a letter
        {0x09, 0x00, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbRvtnet::DecodeDeviceId(c.low, c.high), c.id) << std::hex << (int)c.high << (int)c.low;
}

TEST_F(RvtnetTest, PacketsGoToTheItemAtTheSendersAddressOnly)
{
    auto* node = Add(MakeItem<tbRVTKestrel>(kNode, 0));
    auto* other = Add(MakeItem<tbRVTKestrel>(kOther, 77));
    Bytes reply = Header(0x0021);  // a per-node reply
    reply.resize(90, 0);
    reply[41] = 0x77;  // bytes that read as device ID 77 at another item
    Deliver(kNode, reply);
    ASSERT_EQ(node->packets.size(), 1u);
    EXPECT_EQ(node->packets[0], reply) << "the whole datagram, with its length";
    EXPECT_EQ(node->senders[0], kNode);
    EXPECT_TRUE(other->packets.empty());

    // From an address no item has: dropped, whatever ID its bytes carry.
    Deliver(kPeer, reply);
    EXPECT_EQ(node->packets.size(), 1u);
    EXPECT_TRUE(other->packets.empty());

    // A poll from a known item reaches it; one from an unknown sender does not.
    const Bytes poll = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00};
    Deliver(kOther, poll);
    EXPECT_EQ(other->packets.size(), 1u);
    Deliver(kPeer, poll);
    EXPECT_EQ(g_Pool->GetCount(), 2u);

    // A plain Art-Net item at the address does not speak RVT-Net.
    tbNetworkItem* plain = new tbNetworkItem();
    plain->SetIpAddress(kPeer);
    g_Pool->Add(plain, true);
    Deliver(kPeer, reply);
    // Opcode 0, or no header: nobody gets it.
    Bytes zero = Header(0x0000);
    Deliver(kNode, zero);
    Deliver(kNode, Bytes({0x01, 0x02, 0x03}));
    EXPECT_EQ(node->packets.size(), 1u);
}

TEST_F(RvtnetTest, AnAnnouncedSwitchMovesOnlyByItsAnnouncement)
{
    auto* condor = Add(MakeItem<tbRVTCondor>(kNode, 1234, tbNETWORK_ITEM_LOST));
    // A reply that looks like it comes from the switch, but from elsewhere.
    Bytes reply = Announcement("x", "CondorMk1", 0x34, 0x12, 8);
    reply[7] = 0x21;  // opcode 0x0021, not an announcement
    Deliver(kOther, reply);
    EXPECT_TRUE(condor->packets.empty()) << "a reply from another address is dropped";
    EXPECT_EQ(condor->m_IPv4, kNode);

    // The switch's announcement from its new address: found by ID and model,
    // moved there, and the move is logged.
    const Bytes ann = Announcement("Rack A", "CondorMk1", 0x34, 0x12, 8);
    Deliver(kOther, ann);
    ASSERT_EQ(condor->packets.size(), 1u);
    EXPECT_EQ(condor->packets[0], ann);
    EXPECT_EQ(condor->m_IPv4, kOther);
    EXPECT_EQ(condor->m_IpAddress.GetValue(), wxT("127.0.0.6"));
    EXPECT_EQ(condor->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE) << "the announcement counts as a reply";
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "IP address changed from 127.0.0.5 to 127.0.0.6"), log.end());

    // Replies from the new address now reach it.
    Deliver(kOther, reply);
    EXPECT_EQ(condor->packets.size(), 2u);
}

TEST_F(RvtnetTest, CandidateSearchTable)
{
    // Several items at one address: the online one, or a Falcon by type.
    auto* lost = Add(MakeItem<tbRVTKestrel>(kNode, 1, tbNETWORK_ITEM_LOST));
    auto* online = Add(MakeItem<tbRVTKestrel>(kNode, 2, tbNETWORK_ITEM_ONLINE));
    Bytes reply = Header(0x0021);
    Deliver(kNode, reply);
    EXPECT_TRUE(lost->packets.empty());
    EXPECT_EQ(online->packets.size(), 1u);
    online->m_State = tbNETWORK_ITEM_LOST;
    Deliver(kNode, reply);
    EXPECT_EQ(online->packets.size(), 1u) << "none online: nobody";
    auto* falcon = Add(MakeItem<tbRVTFalcon>(kNode, 3, tbNETWORK_ITEM_LOADED));
    Deliver(kNode, reply);
    EXPECT_EQ(falcon->packets.size(), 1u) << "the Falcon by its type name";
    g_Pool->Clear(true, true);

    // Two second-generation switches at one address: a reply goes to the one
    // heard most recently (largest time-to-live of its first sender).
    auto* a = Add(MakeItem<tbRVTCondor>(kNode, 10));
    auto* b = Add(MakeItem<tbRVTGannet>(kNode, 11));
    a->AddSender(kNode, wxString(), 0);
    b->AddSender(kNode, wxString(), 0);
    a->m_Senders.front()->m_TimeToLive = 3;
    b->m_Senders.front()->m_TimeToLive = 6;
    Deliver(kNode, reply);
    EXPECT_TRUE(a->packets.empty());
    EXPECT_EQ(b->packets.size(), 1u);
    // Their announcements go by device ID.
    Deliver(kNode, Announcement("A", "CondorMk1", 0x10, 0x00, 8));
    EXPECT_EQ(a->packets.size(), 1u);
    EXPECT_EQ(b->packets.size(), 1u);
    g_Pool->Clear(true, true);

    // One switch at the address, found by the announcement's ID: with ID 0
    // the switch of that address and type.
    auto* zero = Add(MakeItem<tbRVTCondor>(kNode, 0));
    Deliver(kNode, Announcement("Z", "CondorMk1", 0x00, 0x00, 8));
    EXPECT_EQ(zero->packets.size(), 1u);
    g_Pool->Clear(true, true);

    // A third-generation switch whose address changed: by ID and code 243.
    auto* skua = new Recording<tbRVTPetrel>();
    skua->m_Id.SetValue(42);
    skua->SetIpAddress(kNode);
    Add(skua);
    Bytes notAnnouncement = Announcement("S", "SkuaSerie", 0x42, 0x00, 10);
    notAnnouncement[7] = 0x21;
    Deliver(kOther, notAnnouncement);
    EXPECT_TRUE(skua->packets.empty()) << "found by ID, but a reply from another address is dropped";
    EXPECT_EQ(skua->m_IPv4, kNode);
    Deliver(kOther, Announcement("S", "SkuaSerie", 0x42, 0x00, 10));
    EXPECT_EQ(skua->packets.size(), 1u);
    EXPECT_EQ(skua->m_IPv4, kOther);
    EXPECT_EQ(g_Pool->GetCount(), 1u) << "no second switch";
}

TEST_F(RvtnetTest, AnnouncementsOfUnknownSwitchesMakeTheModel)
{
    struct Case
    {
        const char* model;
        uint8_t ports;
        const char* type;  // null: nothing made
    } cases[] = {
        {"CondorMk1", 8, "RVT Tembra Condor"},    {"GannetMk02", 8, "RVT Tembra Gannet"},
        {"SkuaSerie", 10, "RVT Tembra Petrel"},   {"SkuaSerie", 18, "RVT Tembra Albatross"},
        {"FalconMk1", 8, "RVT Tembra Falcon"},    {"SkuaSerie", 12, nullptr},
        {"SomethingMk9", 8, nullptr},
    };
    uint32_t from = 0x7F000010;
    for (const Case& c : cases)
    {
        g_Pool->Clear(true, true);
        Deliver(from, Announcement("Truss switch left", c.model, 0x34, 0x12, c.ports));
        if (!c.type)
        {
            EXPECT_EQ(g_Pool->GetCount(), 0u) << c.model << " " << (int)c.ports;
            continue;
        }
        ASSERT_EQ(g_Pool->GetCount(), 1u) << c.model;
        tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(g_Pool->GetList().GetFirst()->GetData());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_ItemType.GetValue(), wxString::FromUTF8(c.type));
        EXPECT_EQ(item->GetName(), wxT("Truss switch lef")) << "the name, cut to 16 characters";
        EXPECT_EQ(item->m_IPv4, from);
        EXPECT_EQ(item->m_IpAddress.GetValue(), FormatIpAddress(from));
        EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_NEW);
        EXPECT_EQ(item->m_Senders.size(), 1u);
        if (std::string(c.model) != "FalconMk1")
            EXPECT_EQ(item->m_Id.GetValue(), 1234u) << c.model;
        // The item list follows the pool: the next announcement finds it.
        EXPECT_EQ(m_Socket->m_Items.size(), 1u);
        Deliver(from, Announcement("Truss switch left", c.model, 0x34, 0x12, c.ports));
        EXPECT_EQ(g_Pool->GetCount(), 1u) << c.model;
        // The Falcon's announcement refreshes its sender; its state follows on
        // the item's next second.
        if (std::string(c.model) != "FalconMk1")
            EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE) << c.model;
        ++from;
    }
}

TEST_F(RvtnetTest, ShortOrStrangeAnnouncementsMakeNothing)
{
    const Bytes full = Announcement("N", "CondorMk1", 0x34, 0x12, 8);
    for (size_t length : {8u, 20u, 27u, 35u, 41u, 42u})
    {
        Deliver(kPeer, Cut(full, length));
        // Cut inside the model text it no longer reads "CondorMk1"; cut
        // before the ID it has ID 0 at most.
        if (length >= 35)
        {
            ASSERT_EQ(g_Pool->GetCount(), 1u) << length;
            EXPECT_EQ(dynamic_cast<tbNetworkItem*>(g_Pool->GetList().GetFirst()->GetData())->m_Id.GetValue(), 0u);
            g_Pool->Clear(true, true);
        }
        else
            EXPECT_EQ(g_Pool->GetCount(), 0u) << length;
    }
    // A model text that fills its field without a zero stays unknown.
    Bytes noZero = full;
    std::memset(&noZero[26], 'C', 15);
    Deliver(kPeer, noZero);
    EXPECT_EQ(g_Pool->GetCount(), 0u);
}

TEST_F(RvtnetTest, ItemListFollowsThePool)
{
    auto* a = Add(MakeItem<tbRVTKestrel>(kNode, 1));
    TestVlan* vlan = new TestVlan(wxT("v"), *wxRED, 1);
    g_Pool->Add(vlan, true);
    auto* b = Add(MakeItem<tbRVTKestrel>(kOther, 2));
    EXPECT_EQ(m_Socket->m_Items, (std::vector<tbNetworkItem*>{a, b}));
    g_Pool->Remove(a, true, false, true);
    EXPECT_EQ(m_Socket->m_Items, (std::vector<tbNetworkItem*>{b}));

    // A bulk change is followed once it ends.
    g_Pool->BeginUpdate();
    auto* c = Add(MakeItem<tbRVTKestrel>(kPeer, 3));
    EXPECT_EQ(m_Socket->m_Items, (std::vector<tbNetworkItem*>{b}));
    g_Pool->EndUpdate();
    EXPECT_EQ(m_Socket->m_Items, (std::vector<tbNetworkItem*>{b, c}));

    // A Falcon that is in the pool but not in the list is still found by its
    // address, and then listed.
    g_Pool->BeginUpdate();
    auto* falcon = Add(MakeItem<tbRVTFalcon>(0x7F000020, 4));
    Deliver(0x7F000020, Header(0x0021));
    EXPECT_EQ(falcon->packets.size(), 1u);
    EXPECT_EQ(m_Socket->m_Items.back(), falcon);
    g_Pool->EndUpdate();

    g_Pool->Clear(true, true);
    EXPECT_TRUE(m_Socket->m_Items.empty());
}

TEST_F(RvtnetTest, ARepeatedAnnouncementMakesOneSwitchWhereOtherItemsShareTheAddress)
{
    // Two items of the show at the address, neither online: the search
    // passes them by, and also the new switch until its first second.
    Add(MakeItem<tbRVTKestrel>(kNode, 1, tbNETWORK_ITEM_LOADED));
    Add(MakeItem<tbRVTKestrel>(kNode, 2, tbNETWORK_ITEM_LOST));
    const Bytes ann = Announcement("Truss", "SkuaSerie", 0x42, 0x00, 10);
    Deliver(kNode, ann);
    Deliver(kNode, ann);
    Deliver(kNode, ann);
    ASSERT_EQ(g_Pool->GetCount(), 3u) << "one switch made";
    tbNetworkItem* made = dynamic_cast<tbNetworkItem*>(g_Pool->GetList().GetLast()->GetData());
    EXPECT_EQ(made->m_ItemType.GetValue(), wxT("RVT Tembra Petrel"));
    EXPECT_EQ(made->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE) << "the repeats reached it";
}
