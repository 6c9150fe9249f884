// The packet readers and the poll builder, without sockets: byte layouts,
// refusals and the run-length decoder.
#include "common/Socket/AcnPacket.h"
#include "common/Socket/ArtNetPacket.h"
#include "common/Socket/OrbalisPacket.h"
#include "tests/common/Socket/Packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using tbtest::Bytes;

// The poll is built into a larger buffer filled with 0xEE, so the test can see both the bytes that
// were written and any write past the end.
TEST(ArtNetPacket, PollIsExactlyFourteenBytes)
{
    const Bytes expected = {
        0x41, 0x72, 0x74, 0x2D, 0x4E, 0x65, 0x74, 0x00,  // "Art-Net" and a zero byte
        0x00, 0x20,                                      // OpPoll, low byte first
        0x00, 0x0E,                                      // protocol version 14, high byte first
        0x03,                                            // TalkToMe
        0x00,                                            // priority
    };
    // The four extra 0xEE bytes must come through untouched. Both checks below split the buffer at
    // byte 14, so they only line up if PollLength is 14.
    Bytes poll(tbArtNet::PollLength + 4, 0xEE);
    tbArtNet::BuildPoll(poll.data());
    EXPECT_EQ(Bytes(poll.begin(), poll.begin() + 14), expected);
    EXPECT_EQ(Bytes(poll.begin() + 14, poll.end()), Bytes(4, 0xEE)) << "wrote past the poll";
}

TEST(ArtNetPacket, DmxHeaderAndLengthChecks)
{
    struct Case
    {
        const char* name;
        Bytes packet;
        bool accepted;
        uint16_t portAddress;
    } cases[] = {
        {"SubUni 5 Net 1", tbtest::ArtDmx(0x05, 0x01, 1, Bytes(512, 7)), true, 261},
        {"Net 0x80", tbtest::ArtDmx(0x00, 0x80, 1, Bytes(2, 7)), true, 32768},
        {"port address 65535 parses (the thread drops it)", tbtest::ArtDmx(0xFF, 0xFF, 1, Bytes(2, 7)), true, 65535},
        {"length runs past the datagram", tbtest::Cut(tbtest::ArtDmx(0, 0, 1, Bytes(512, 7)), 18 + 511), false, 0},
        {"header cut before the length", tbtest::Cut(tbtest::ArtDmx(0, 0, 1, Bytes(2, 7)), 17), false, 0},
        {"wrong identifier", tbtest::Patch(tbtest::ArtDmx(0, 0, 1, Bytes(2, 7)), 6, 'T'), false, 0},
        {"poll reply opcode", tbtest::Patch(tbtest::ArtDmx(0, 0, 1, Bytes(2, 7)), 9, 0x21), false, 0},
    };
    for (const Case& c : cases)
    {
        // The view is zeroed for each case, so portAddress is read only when ParseDmx accepted the
        // packet.
        tbArtNet::DmxView view{};
        EXPECT_EQ(tbArtNet::ParseDmx(c.packet.data(), c.packet.size(), view), c.accepted) << c.name;
        if (c.accepted)
            EXPECT_EQ(view.portAddress, c.portAddress) << c.name;
    }
    // The OpCode of an ArtTodData goes on the wire as 00 81.
    Bytes tod = tbtest::ArtHeader(0x8100);
    // ArtHeader writes the OpCode low byte first, so 0x8100 lands as 00 then 81.
    EXPECT_EQ(tod[8], 0x00);
    EXPECT_EQ(tod[9], 0x81);
    EXPECT_EQ(tbArtNet::OpCodeOf(tod.data(), tod.size()), tbArtNet::OpTodData);
    // With a length of 9, only byte 8 of the OpCode is inside the datagram, and OpCodeOf gives 0.
    EXPECT_EQ(tbArtNet::OpCodeOf(tod.data(), 9), 0) << "an OpCode cut in half";
}

TEST(AcnPacket, ValidationTable)
{
    // This frame is 126 + 512 = 638 bytes. Each bad case changes one field of it by its offset:
    // the root vector ends at 21, the framing vector at 43, the DMP vector is at 117, and the
    // START code is at 125.
    const Bytes good = tbtest::SacnData(7, 100, Bytes(512, 0x42));
    struct Case
    {
        const char* name;
        Bytes packet;
        bool accepted;
        uint16_t count;
    } cases[] = {
        {"full frame: 513 values give 512 levels", good, true, 512},
        {"one level: 2 values", tbtest::SacnData(7, 100, Bytes(1, 0x42)), true, 1},
        {"root vector 3 is taken like 4", tbtest::Patch(good, 21, 0x03), true, 512},
        {"root vector 5", tbtest::Patch(good, 21, 0x05), false, 0},
        {"preamble size", tbtest::Patch(good, 1, 0x11), false, 0},
        {"post-amble size", tbtest::Patch(good, 3, 0x01), false, 0},
        {"packet identifier", tbtest::Patch(good, 4, 'a'), false, 0},
        {"root flags", tbtest::Patch(good, 16, (uint8_t)((good[16] & 0x0F) | 0x60)), false, 0},
        {"root length beyond the datagram", tbtest::Patch(tbtest::Patch(good, 16, 0x72), 17, 0x7F), false, 0},  // 639 > 638 bytes
        {"framing vector", tbtest::Patch(good, 43, 0x03), false, 0},
        {"DMP vector", tbtest::Patch(good, 117, 0x03), false, 0},
        {"address and data type", tbtest::Patch(good, 118, 0xA0), false, 0},
        {"first property address", tbtest::Patch(good, 120, 0x01), false, 0},
        {"address increment", tbtest::Patch(good, 122, 0x02), false, 0},
        {"1 value (START code only)", tbtest::SetCount(good, 1), false, 0},
        {"514 values", tbtest::SetCount(tbtest::SacnData(7, 100, Bytes(513, 1)), 514), false, 0},
        {"count larger than the datagram holds", tbtest::SetCount(tbtest::SacnData(7, 100, Bytes(10, 1)), 12), false, 0},
        {"non-zero START code", tbtest::Patch(good, 125, 0xCC), false, 0},
        {"cut inside the DMP header", tbtest::Cut(good, 125), false, 0},
    };
    for (const Case& c : cases)
    {
        tbAcn::DataView view{};
        // The && means ParseData only sees packets that CheckRoot already accepted.
        const bool ok = tbAcn::CheckRoot(c.packet.data(), c.packet.size()) && tbAcn::ParseData(c.packet.data(), c.packet.size(), view);
        EXPECT_EQ(ok, c.accepted) << c.name;
        if (ok && c.accepted)
        {
            EXPECT_EQ(view.count, c.count) << c.name;
            EXPECT_EQ(view.universe, 7) << c.name;
            EXPECT_EQ(view.priority, 100) << c.name;
            // The levels pointer points into the datagram itself, just past the START code at 125.
            EXPECT_EQ(view.levels, c.packet.data() + 126) << c.name;
        }
    }
}

TEST(AcnPacket, GroupAddresses)
{
    // The group is 239.255 followed by the universe in the low 16 bits. For example, 63999 is
    // 0xF9FF, which gives 249.255.
    EXPECT_EQ(tbAcn::GroupOf(1), 0xEFFF0001u);        // 239.255.0.1
    EXPECT_EQ(tbAcn::GroupOf(63999), 0xEFFFF9FFu);    // 239.255.249.255
    EXPECT_EQ(tbAcn::GroupOf(64000), 0xEFFFFA00u);    // 239.255.250.0
}

TEST(OrbalisPacket, RunLengthDecoderTable)
{
    struct Case
    {
        const char* name;
        uint16_t address;
        uint16_t slots;
        Bytes coded;
        int universe;                           // 0: dropped
        std::vector<std::pair<int, Bytes>> at;  // expected levels from a slot on
    } cases[] = {
        {"repeat then literal", 1, 5, {0x83, 0xFF, 0x02, 0x10, 0x20}, 1, {{0, {0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x00}}}},
        {"second universe", 513, 2, {0x82, 0x11}, 2, {{0, {0x11, 0x11, 0x00}}}},
        {"last universe, slot 510", 65535, 2, {0x82, 0x33}, 128, {{509, {0x00, 0x33, 0x33}}}},
        {"offset start: zeros around", 101, 10, {0x8A, 0x44}, 1, {{99, {0x00, 0x44}}, {109, {0x44, 0x00}}}},
        {"repeat longer than the slot count", 1, 3, {0xFF, 0x55}, 1, {{0, {0x55, 0x55, 0x55, 0x00}}}},
        {"repeat never writes past slot 511", 511, 100, {0xFF, 0x66}, 1, {{509, {0x00, 0x66, 0x66}}}},
        {"literal longer than the coded data ends decoding", 1, 8, {0x81, 0x77, 0x05, 0x01, 0x02}, 1, {{0, {0x77, 0x00, 0x00}}}},
        {"repeat cut after its control byte", 1, 8, {0x81, 0x77, 0x83}, 1, {{0, {0x77, 0x00}}}},
        {"slot address 0", 0, 2, {0x82, 0x11}, 0, {}},
    };
    for (const Case& c : cases)
    {
        const Bytes packet = tbtest::Orbalis(c.address, c.slots, c.coded);
        uint8_t frame[512];
        // The 0xEE fill shows that Decode writes zero to every slot it did not decode, not just to
        // the ones after the run.
        std::memset(frame, 0xEE, sizeof(frame));
        EXPECT_EQ(tbOrbalis::Decode(packet.data(), packet.size(), frame), c.universe) << c.name;
        for (const auto& expect : c.at)
            EXPECT_EQ(Bytes(frame + expect.first, frame + expect.first + expect.second.size()), expect.second) << c.name;
    }
}

TEST(OrbalisPacket, RefusesShortAndInconsistentDatagrams)
{
    const Bytes good = tbtest::Orbalis(1, 2, {0x82, 0x11});
    uint8_t frame[512];
    EXPECT_EQ(tbOrbalis::Decode(good.data(), good.size(), frame), 1);
    // Dropping the last byte leaves the end-of-coded-data field pointing past the datagram.
    EXPECT_EQ(tbOrbalis::Decode(good.data(), good.size() - 1, frame), 0) << "coded data past the datagram";
    // The coded data starts at byte 47, so 46 bytes do not hold the whole header.
    EXPECT_EQ(tbOrbalis::Decode(good.data(), 46, frame), 0) << "header cut";
    // The magic 0x8F80 is stored low byte first, so byte 1 holds 0x8F.
    EXPECT_EQ(tbOrbalis::Decode(tbtest::Patch(good, 1, 0x8E).data(), good.size(), frame), 0) << "magic";
}

TEST(OrbalisPacket, SlotsOfAnEarlierPacketAreNotKept)
{
    uint8_t frame[512];
    // Four repeats of 127 plus one of 4 fill all 4 × 127 + 4 = 512 slots.
    const Bytes full = tbtest::Orbalis(1, 512, {0xFF, 0x99, 0xFF, 0x99, 0xFF, 0x99, 0xFF, 0x99, 0x84, 0x99});
    ASSERT_EQ(tbOrbalis::Decode(full.data(), full.size(), frame), 1);
    ASSERT_EQ(frame[511], 0x99);
    // Universe 2 announces 10 slots but codes only 2 of them.
    const Bytes partial = tbtest::Orbalis(513, 10, {0x82, 0x01});
    ASSERT_EQ(tbOrbalis::Decode(partial.data(), partial.size(), frame), 2);
    // None of the 0x99 from the full frame survives. Slots 2-9 are announced but not coded, slots
    // 10-11 are past the count, and all of them read 0.
    EXPECT_EQ(Bytes(frame, frame + 12), Bytes({0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}
