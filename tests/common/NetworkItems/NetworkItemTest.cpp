/*
 * Tests for IP address text, the model type-name table, items made from ArtPoll replies, the
 * once-a-second detection states, and saving and loading items in show and partial files. The
 * NetworkItems fixture builds on ItemShow's pool, item list and log: Items() returns the pool's
 * network items in pool order, and Log() returns the log messages oldest first. Reply builds the
 * raw 207-byte reply that ProcessArtPollReply takes. Step drives an item's timer through one full
 * second. Most tests check three things: the item count, each item's class and senders, and the
 * exact log lines a step writes.
 */
#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/PartialFile.h"
#include "common/ShowFile/ShowFile.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraLog.h"
#include "support/TestSupport.h"
#include "ItemShow.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A base address; tests add small offsets to it to get distinct addresses.
constexpr uint32_t kIp = 0x0A000005;  // 10.0.0.5

// An ArtPollReply as the poll-reply event carries it (207 bytes).
struct Reply
{
    // Value-initialised, so every field the constructor does not set is zero.
    std::array<uint8_t, tbARTPOLL_REPLY_SIZE> b{};
    Reply(uint16_t oem, const char* shortName, const char* longName, uint64_t mac)
    {
        const uint8_t id[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
        std::memcpy(&b[0], id, 8);  // ID
        b[8] = 0x00;                // OpPollReply low
        b[9] = 0x21;                // OpPollReply high
        b[20] = oem >> 8;           // OemHi
        b[21] = oem & 0xFF;         // Oem
        // strncpy pads the rest of each field with zeros, but leaves no terminator when a name
        // fills the whole field; the names test fills the fields directly to cover that case.
        std::strncpy(reinterpret_cast<char*>(&b[26]), shortName, 18);  // ShortName
        std::strncpy(reinterpret_cast<char*>(&b[44]), longName, 64);   // LongName
        // Bytes 201-206 in order, most significant first: 0x0011223344AA gives 00 11 22 33 44 AA.
        for (int i = 0; i < 6; ++i)
            b[201 + i] = (uint8_t)(mac >> (40 - 8 * i));  // MAC, first byte most significant
    }
};

class NetworkItems : public tbtest::ItemShow
{
protected:
    std::vector<tbNetworkItem*> Items()
    {
        std::vector<tbNetworkItem*> items;
        CollectNetworkItems(g_Pool->GetList(), items);
        return items;
    }
    // One once-a-second step of the item's timer, in two ticks.
    static void Step(tbNetworkItem& item)
    {
        item.OnTimer(400);
        item.OnTimer(600);
    }
};
}  // namespace

TEST(IpAddress, FormatParseAndRefusals)
{
    EXPECT_EQ(FormatIpAddress(0xC0A80001), wxT("192.168.0.1"));
    EXPECT_EQ(FormatIpAddress(0xFFFFFFFF), wxT("255.255.255.255"));
    struct Case
    {
        const char* text;
        uint32_t value;  // 0: refused
    } cases[] = {
        {"192.168.0.1", 0xC0A80001}, {" 10.0.0.255 ", 0x0A0000FF}, {"0.0.0.0", 0},
        {"300.1.2.3", 0},            {"10.0.0.300", 0},            {"1.2.3", 0},
        {"1.2.3.4.5", 0},            {"1..2.3", 0},                {"1.2.3.", 0},
        {"1.2.3.4x", 0},             {"-1.2.3.4", 0},              {"0001.2.3.4", 0},
        {"", 0},                     {"-", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIpAddress(wxString::FromUTF8(c.text)), c.value) << c.text;
}

// IsIpTextValid is looser than ParseIpAddress: "1..2.3" counts as valid text though parsing
// refuses it. Three parts, or a trailing dot, do not.
TEST(IpAddress, TextValidityAndReachability)
{
    tbNetworkItem item;
    struct Case
    {
        const char* text;
        bool valid;
    } texts[] = {{"1..2.3", true}, {"10.0.0.1", true}, {"1.2.3.", false}, {"1.2.3", false}, {"-", false}};
    for (const Case& c : texts)
    {
        item.m_IpAddress.SetValue(wxString::FromUTF8(c.text));
        EXPECT_EQ(IsIpTextValid(&item), c.valid) << c.text;
    }
    const std::vector<uint32_t> addresses = {0xC0A80164, 0x0A000001}, masks = {0xFFFFFF00, 0xFF000000};
    EXPECT_TRUE(IsAddressReachable(0, {}, {}));
    EXPECT_TRUE(IsAddressReachable(0xC0A801FE, addresses, masks));
    EXPECT_TRUE(IsAddressReachable(0x0A7F0001, addresses, masks));
    EXPECT_FALSE(IsAddressReachable(0xC0A80201, addresses, masks));
    EXPECT_FALSE(IsAddressReachable(0x0A000001, {}, {}));
    EXPECT_FALSE(IsAddressReachable(0x0A000001, addresses, {0xFF000000}));  // lists differ in length
}

TEST(NetworkItemFactory, TypeNameTable)
{
    struct Case
    {
        const char* name;
        const char* cls;  // null: none
        uint32_t oem;
    } cases[] = {
        {"RVT Tembra Finch", "tbRVTFinch", 0x92},
        {"RVT Tembra Linnet", "tbRVTLinnet", 0x92},
        {"RVT Tembra Finch/Linnet", "tbRVTLinnet", 0x92},
        {"RVT Tembra Merlin", "tbRVTMerlin", 0x9B},
        {"RVT Tembra Merlin/gb", "tbRVTMerlin", 0x9B},
        {"RVT Tembra Falcon", "tbRVTFalcon", 8},
        {"RVT Tembra Condor", "tbRVTCondor", 0xF1},
        // The third-generation switches report their base's class.
        {"RVT Tembra Albatross", "tbRVTSwitchV3", 0xF3},
        {"RVT Tembra Petrel", "tbRVTSwitchV3", 0xF3},
        {"TPW Valta Curlew", "tbTPWCurlew", 0xB12},
        {"Aldeven Quensa Stork embedded", "tbQuensaStorkEmb", 0x12E1},
        {"Aldeven Quensa Stork DIN", "tbQuensaStorkDin", 0x12E1},
        {"Aldeven Quensa Crane", "tbQuensaCrane", 0xFFF2},
        {"Unknown", nullptr, 0},
        {"rvt tembra robin", nullptr, 0},
        {"RVT Tembra Robin ", nullptr, 0},
        {"", nullptr, 0},
    };
    // The match is exact: case and a trailing blank both make a name unknown. Combined names map
    // to one class.
    for (const Case& c : cases)
    {
        std::unique_ptr<tbNetworkItem> item(CreateNetworkItemByTypeName(wxString::FromUTF8(c.name)));
        if (!c.cls)
        {
            EXPECT_EQ(item, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_STREQ(wxString(item->GetClassInfo()->GetClassName()).ToStdString().c_str(), c.cls) << c.name;
        EXPECT_EQ(item->m_OemCode, c.oem) << c.name;
        EXPECT_TRUE(item->IsRVTNode()) << c.name;
        // What the model writes is read back to the same model.
        std::unique_ptr<tbNetworkItem> again(CreateNetworkItemByTypeName(item->m_ItemType.GetValue()));
        ASSERT_NE(again, nullptr) << c.name;
        EXPECT_EQ(again->GetClassInfo(), item->GetClassInfo()) << c.name;
    }
}

// OEM 0x2828 is a foreign code, so the node stays a plain item; fifty identical replies still make
// one item with one sender.
TEST_F(NetworkItems, ForeignNodeIsOnePlainItemWithItsPortAddresses)
{
    Reply r(0x2828, "Dimmer Rack", "Dimmer rack long name", 0x0011223344AAULL);
    r.b[18] = 0x81;  // NetSwitch: bits 0-6 used
    r.b[19] = 0x12;  // SubSwitch: bits 0-3 used
    const uint8_t swIn[4] = {0x01, 0x02, 0x13, 0x0F};
    const uint8_t swOut[4] = {0x35, 0x06, 0x07, 0x08};
    std::memcpy(&r.b[186], swIn, 4);   // SwIn
    std::memcpy(&r.b[190], swOut, 4);  // SwOut
    for (int i = 0; i < 50; ++i)
        ProcessArtPollReply(kIp, r.b.data());
    ASSERT_EQ(Items().size(), 1u);
    tbNetworkItem* item = Items()[0];
    EXPECT_EQ(wxString(item->GetClassInfo()->GetClassName()), wxT("tbNetworkItem"));
    EXPECT_EQ(item->m_Name.GetValue(), wxT("Dimmer Rack"));
    EXPECT_EQ(item->m_IpAddress.GetValue(), wxT("10.0.0.5"));
    EXPECT_EQ(item->m_MacAddress, 0x0011223344AAULL);
    EXPECT_EQ(item->m_Senders.size(), 1u);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_NEW);
    // Each port address is Net << 8 | Sub << 4 | port nibble. Net is 0x81 & 0x7F = 1 and Sub is
    // 0x12 & 0x0F = 2, so SwIn 0x13 gives 0x123 and SwOut 0x35 gives 0x125.
    const uint32_t out[4] = {0x0125, 0x0126, 0x0127, 0x0128}, in[4] = {0x0121, 0x0122, 0x0123, 0x012F};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(item->m_OutputPortAddress[i], out[i]) << i;
        EXPECT_EQ(item->m_InputPortAddress[i], in[i]) << i;
    }
    Step(*item);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    EXPECT_EQ(Log(), std::vector<std::string>({"Detected, but unreachable"}));
}

TEST_F(NetworkItems, NamesAreBoundedByTheirField)
{
    // 18 bytes of short name without a terminator: at most 17 are used.
    Reply r(0x2828, "", "", 0x1);
    // Both fields are filled to their full width with no zero after them.
    std::memset(&r.b[26], 'S', 18);
    std::memset(&r.b[44], 'L', 64);
    ProcessArtPollReply(kIp, r.b.data());
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0]->m_Name.GetValue(), wxString(wxT('S'), 17));
    // A name that is not UTF-8 gives an empty name; the item is made all the same.
    Reply bad(0x2828, "\xff\xfe", "", 0x2);
    ProcessArtPollReply(kIp + 1, bad.b.data());
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Items()[1]->m_Name.GetValue(), wxT(""));
}

TEST_F(NetworkItems, ForeignNodeWithTwoNamesIsADuplicate)
{
    // Same address and MAC, two short names: one item with two senders, both marked as seen
    // elsewhere, and a name joined with " | ". The next step sets it to duplicate.
    Reply a(0x2828, "Left", "", 0x1), b(0x2828, "Right", "", 0x1);
    ProcessArtPollReply(kIp, a.b.data());
    ProcessArtPollReply(kIp, b.b.data());
    ProcessArtPollReply(kIp, a.b.data());
    ASSERT_EQ(Items().size(), 1u);
    tbNetworkItem* item = Items()[0];
    ASSERT_EQ(item->m_Senders.size(), 2u);
    EXPECT_TRUE(item->m_Senders[0]->m_SeenElsewhere);
    EXPECT_TRUE(item->m_Senders[1]->m_SeenElsewhere);
    EXPECT_EQ(item->m_Name.GetValue(), wxT("Left | Right"));
    Step(*item);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_DUPLICATE);
    EXPECT_EQ(Log(), std::vector<std::string>({"Warning! Double IP addresses detected on the network!"}));
}

TEST_F(NetworkItems, FamilyRepliesIdentifyTheirModelAndNeverGrow)
{
    struct Case
    {
        uint16_t oem;
        const char* longName;
        const char* cls;
        uint32_t id;
    } cases[] = {
        {0x009B, "RVT Tembra Merlin ID:12", "tbRVTMerlin", 12},
        {0x0090, "Tembra node ID: 7x", "tbRVTRobin", 7},
        {0x0B10, "TPW n Starling", "tbTPWStarling", 0},           // no "ID:": by address and MAC
        {0x12E0, "QUENSA Ibis ID:3", "tbQuensaIbis", 3},          // model carries another code
        {0x12E2, "QUENSA Stork ID:4", "tbQuensaStorkDin", 4},     // model carries another code
        {0x0096, "plover TB ID:5", "tbNetworkItem", 5},           // family code outside the table
        {0x0093, "Tembra ID:x", "tbRVTPlover", 0},
        {0x0093, "Tembra ID:-1", "tbNetworkItem", 0},             // treated as a foreign node
        {0x0093, "tembra ID:9", "tbNetworkItem", 0},              // markers are case-sensitive
    };
    // Each case uses a new address and a MAC built from it. After twenty replies the item count
    // equals the cases so far and the item has one sender, so repeats never add items.
    uint32_t ip = kIp;
    for (const Case& c : cases)
    {
        ++ip;
        Reply r(c.oem, "Node", c.longName, 0x00AA00000000ULL | ip);
        for (int i = 0; i < 20; ++i)
            ProcessArtPollReply(ip, r.b.data());
        std::vector<tbNetworkItem*> items = Items();
        ASSERT_EQ(items.size(), (size_t)(ip - kIp)) << c.longName;
        tbNetworkItem* item = items.back();
        EXPECT_EQ(wxString(item->GetClassInfo()->GetClassName()), wxString::FromUTF8(c.cls)) << c.longName;
        EXPECT_EQ(item->m_Id.GetValue(), c.id) << c.longName;
        EXPECT_EQ(item->m_IPv4, ip) << c.longName;
        EXPECT_EQ(item->m_Senders.size(), 1u) << c.longName;
    }
}

// What replies make is bounded: items at one address, sender entries of one
// item, items in the show. A refusal is logged once; known items still
// take their replies.
TEST_F(NetworkItems, RepliesMakeNoMoreThanTheirMost)
{
    // Counts log lines that start with the refusal text; rfind from 0 only matches at the start.
    auto refusals = [this] {
        const std::vector<std::string> log = Log();
        return std::count_if(log.begin(), log.end(),
                             [](const std::string& l) { return l.rfind("No network item made for", 0) == 0; });
    };
    // One address, a new MAC (foreign) or ID and MAC (family) per reply.
    for (uint64_t mac = 1; mac <= 200; ++mac)
    {
        Reply foreign(0x2828, "Node", "", mac);
        ProcessArtPollReply(kIp, foreign.b.data());
        Reply family(0x009B, "Merlin", ("Tembra ID:" + std::to_string(mac)).c_str(), 0x1000 + mac);
        ProcessArtPollReply(kIp, family.b.data());
    }
    EXPECT_EQ(Items().size(), tbMAX_ITEMS_PER_ADDRESS);
    EXPECT_EQ(refusals(), 1);
    Reply first(0x2828, "Node", "", 1);
    // The TTL is set to 1; a reply from the known sender restores the full TTL, showing a capped
    // address still refreshes the senders it has.
    Items()[0]->m_Senders[0]->m_TimeToLive = 1;
    ProcessArtPollReply(kIp, first.b.data());
    ASSERT_EQ(Items()[0]->m_Senders.size(), 1u);
    EXPECT_EQ(Items()[0]->m_Senders[0]->m_TimeToLive, tbSENDER_TIME_TO_LIVE) << "the first item still takes its replies";

    // One item, a new short name per reply.
    for (int i = 0; i < 300; ++i)
    {
        Reply named(0x2828, ("N" + std::to_string(i)).c_str(), "", 0x77);
        ProcessArtPollReply(kIp + 1, named.b.data());
    }
    EXPECT_EQ(Items().size(), tbMAX_ITEMS_PER_ADDRESS + 1);
    EXPECT_EQ(Items().back()->m_Senders.size(), tbMAX_SENDERS_PER_ITEM);

    // A new address per reply, up to the show's most and past it.
    for (uint32_t i = 0; i < tbMAX_ANNOUNCED_ITEMS; ++i)
    {
        Reply r(0x2828, "Node", "", 0x55);
        ProcessArtPollReply(kIp + 2 + i, r.b.data());
    }
    EXPECT_EQ(Items().size(), tbMAX_ANNOUNCED_ITEMS);
    EXPECT_EQ(refusals(), 2) << "once at the address's most, once at the show's";
}

TEST_F(NetworkItems, OneIdAtTwoAddressesWarnsOfDoubleIds)
{
    // One family ID at two addresses makes one item with two senders; its address follows the
    // later reply, 10.0.0.6.
    Reply a(0x009B, "A", "Tembra ID:12", 0x1), b(0x009B, "B", "Tembra ID:12", 0x2);
    ProcessArtPollReply(kIp, a.b.data());
    ProcessArtPollReply(kIp + 1, b.b.data());
    ASSERT_EQ(Items().size(), 1u);
    tbNetworkItem* item = Items()[0];
    EXPECT_EQ(item->m_Senders.size(), 2u);
    EXPECT_EQ(item->m_IpAddress.GetValue(), wxT("10.0.0.6"));  // the latest reply's address
    Step(*item);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_DUPLICATE);
    EXPECT_EQ(Log(), std::vector<std::string>({"Warning! Double ID's detected on the network!"}));
}

TEST_F(NetworkItems, DetectionStatesOnTheTimer)
{
    // An item added by hand with one sender; nothing has been logged yet.
    tbNetworkItem* item = new tbNetworkItem();
    g_Pool->Add(item, true);
    item->AddSender(kIp, wxT("n"), 0x1);
    item->OnTimer(999);  // not yet a second
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_NEW);
    item->OnTimer(1);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    // Refreshed every sixth step: never expires.
    for (int i = 0; i < 30; ++i)
    {
        // A refresh on every sixth step keeps the sender alive through 30 steps, so the TTL must
        // outlast six steps.
        if (i % 6 == 5)
            item->AddSender(kIp, wxT("n"), 0x1);
        Step(*item);
    }
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    ASSERT_EQ(item->m_Senders.size(), 1u);
    // Silent: gone at the seventh step after the last reply.
    item->AddSender(kIp, wxT("n"), 0x1);
    for (int i = 0; i < 6; ++i)
        Step(*item);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    Step(*item);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_LOST);
    EXPECT_TRUE(item->m_Senders.empty());
    EXPECT_EQ(g_Log->GetRows().At(0).m_Message, wxT("Lost"));
    // Heard again: back.
    item->AddSender(kIp, wxT("n"), 0x1);
    Step(*item);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    // A second MAC at the address: duplicate, then back when it expires.
    item->AddSender(kIp, wxT("other"), 0x2);
    Step(*item);
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_DUPLICATE);
    // The log holds each state change once, in the order the steps made them.
    EXPECT_EQ(Log(), std::vector<std::string>({"Detected, but unreachable", "Lost", "Back, but unreachable",
                                               "Warning! Double IP addresses detected on the network!"}));
}

// A loaded item that is never heard stays loaded through ten steps. One heard once is detected,
// then lost when its sender expires.
TEST_F(NetworkItems, LoadedItemIsDetectedAndNeverLostUnheard)
{
    tbNetworkItem* unheard = new tbNetworkItem();
    unheard->m_State = tbNETWORK_ITEM_LOADED;
    tbNetworkItem* heard = new tbNetworkItem();
    heard->m_State = tbNETWORK_ITEM_LOADED;
    g_Pool->Add(unheard, true);
    g_Pool->Add(heard, true);
    heard->AddSender(kIp, wxT("n"), 0);
    for (int i = 0; i < 10; ++i)
    {
        Step(*unheard);
        Step(*heard);
    }
    EXPECT_EQ(unheard->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
    EXPECT_EQ(heard->m_State, (uint32_t)tbNETWORK_ITEM_LOST);
    EXPECT_EQ(Log(), std::vector<std::string>({"Detected, but unreachable", "Lost"}));
}

TEST_F(NetworkItems, ShowSectionRoundTripAndMerge)
{
    tbRVTRobin* robin = new tbRVTRobin();
    robin->m_Id.SetValue(21);
    robin->m_Name.SetValue(wxT("Truss <A>"));
    robin->m_IpAddress.SetValue(wxT("10.0.0.21"));
    tbNetworkItem* plain = new tbNetworkItem();
    plain->m_Name.SetValue(wxT("Foreign"));
    plain->m_IpAddress.SetValue(wxT("10.0.0.22"));
    plain->m_Note.SetValue(wxT("by the door"));
    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    // Each element goes first among the section's children.
    plain->SaveToXml(&section);
    robin->SaveToXml(&section);
    delete robin;
    delete plain;
    ASSERT_EQ(GetItemTypeAttribute(section.GetChildren()), wxT("RVT Tembra Robin"));

    LoadNetworkItemsFromXml(&section, false);
    std::vector<tbNetworkItem*> items = Items();
    ASSERT_EQ(items.size(), 2u);
    tbRVTRobin* loaded = dynamic_cast<tbRVTRobin*>(items[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Id.GetValue(), 21u);
    EXPECT_EQ(loaded->m_IPv4, 0x0A000015u);
    EXPECT_EQ(loaded->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
    EXPECT_EQ(wxString(items[1]->GetClassInfo()->GetClassName()), wxT("tbNetworkItem"));
    EXPECT_EQ(items[1]->m_Note.GetValue(), wxT("by the door"));
    EXPECT_EQ(items[1]->m_IPv4, 0x0A000016u);

    // A merge takes the node's settings into the existing node and adds only
    // what matches no node.
    loaded->m_Name.SetValue(wxT("renamed"));
    loaded->m_IpAddress.SetValue(wxT("10.0.0.99"));
    loaded->m_State = tbNETWORK_ITEM_ONLINE;
    // Loading the same section as a merge gives three items: the robin's settings go into the
    // existing robin, and the plain item matches nothing, so it is added again. The robin's name
    // comes back, its address is kept, and its state returns to loaded.
    LoadNetworkItemsFromXml(&section, true);
    items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], loaded);
    EXPECT_EQ(loaded->m_Name.GetValue(), wxT("Truss <A>"));
    EXPECT_EQ(loaded->m_IpAddress.GetValue(), wxT("10.0.0.99")) << "a merge keeps the node's address";
    EXPECT_EQ(loaded->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
}

namespace
{
// The partial file's document, read back as a partial load reads it.
std::unique_ptr<wxXmlDocument> ReadPartial(const std::string& bytes)
{
    // On a failed parse, the reason and the file text are printed and a possibly empty document is
    // returned; callers check it before use.
    tbShowReadResult read = tbShowFileReader::Parse(bytes);
    EXPECT_TRUE(read.Ok()) << read.m_Reason << "\n" << bytes;
    return std::move(read.m_Document);
}
}  // namespace

TEST_F(NetworkItems, APartialFileGivesEachNodeOfTheSameIdItsOwnSettings)
{
    // Two nodes of one model planned offline: never read, both of ID 0. The
    // model has no backlight setting (hidden, 0).
    auto* first = new tbRVTRobin();
    first->m_Name.SetValue(wxT("First"));
    first->m_Lock.SetValue(true);
    auto* second = new tbRVTRobin();
    second->m_Name.SetValue(wxT("Second"));
    g_Pool->Add(first, true);
    g_Pool->Add(second, true);
    // Both nodes share ID 0, so the load has to match file items to nodes by order, not by ID.
    ASSERT_EQ(first->m_Id.GetValue(), 0u);
    ASSERT_EQ(second->m_Id.GetValue(), 0u);
    ASSERT_TRUE(first->m_Backlight.HasFlag(pqPROPERTY_HIDDEN));
    ASSERT_EQ(first->m_Backlight.GetValue(), 0);
    first->SetSelected(true, false);
    second->SetSelected(true, false);
    // Only selected items are written, and both are selected.
    const std::string bytes = tbPartialFile::ToBytes(g_Pool);

    first->m_Name.SetValue(wxT("changed 1"));
    first->m_Lock.SetValue(false);
    second->m_Name.SetValue(wxT("changed 2"));
    second->m_Lock.SetValue(true);
    std::unique_ptr<wxXmlDocument> file = ReadPartial(bytes);
    ASSERT_TRUE(file);
    tbPartialFile::Load(file->GetRoot(), g_Pool);
    EXPECT_EQ(Items(), (std::vector<tbNetworkItem*>{first, second}));
    EXPECT_EQ(first->m_Name.GetValue(), wxT("First"));
    EXPECT_TRUE(first->m_Lock.GetValue());
    EXPECT_EQ(second->m_Name.GetValue(), wxT("Second"));
    EXPECT_FALSE(second->m_Lock.GetValue());
    // Loading a partial file marks each node to be programmed.
    EXPECT_EQ(first->m_Operation, tbNODE_PROGRAM);
    EXPECT_EQ(second->m_Operation, tbNODE_PROGRAM);
    // The backlight the model does not have stays as an open leaves it.
    EXPECT_EQ(first->m_Backlight.GetValue(), 0);
    EXPECT_EQ(second->m_Backlight.GetValue(), 0);
    // Saved again, the same file.
    EXPECT_EQ(tbPartialFile::ToBytes(g_Pool), bytes);

    // With one node of that ID left, the file's first item goes to it and
    // the second is added to the show.
    g_Pool->Remove(second, true, false, true);
    first->m_Name.SetValue(wxT("changed 1"));
    tbPartialFile::Load(file->GetRoot(), g_Pool);
    const std::vector<tbNetworkItem*> items = Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], first);
    EXPECT_EQ(first->m_Name.GetValue(), wxT("First"));
    EXPECT_EQ(items[1]->m_Name.GetValue(), wxT("Second"));
}

TEST_F(NetworkItems, APartialFileOfANodeNamedWithControlCharactersReadsBack)
{
    auto* node = new tbRVTRobin();
    node->m_Id.SetValue(12);
    // Control characters 0x01 and 0x1B; the loaded name is expected without them.
    node->m_Name.SetValue(wxString::FromUTF8("Truss\x01 left\x1b"));
    g_Pool->Add(node, true);
    node->SetSelected(true, false);
    const std::string bytes = tbPartialFile::ToBytes(g_Pool);
    node->m_Name.SetValue(wxT("changed"));
    std::unique_ptr<wxXmlDocument> file = ReadPartial(bytes);
    ASSERT_TRUE(file);
    tbPartialFile::Load(file->GetRoot(), g_Pool);
    EXPECT_EQ(Items(), (std::vector<tbNetworkItem*>{node}));
    EXPECT_EQ(node->m_Name.GetValue(), wxT("Truss left"));
}
