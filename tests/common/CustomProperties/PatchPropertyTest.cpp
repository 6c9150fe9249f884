// The patch of one fixture without a window: the typed grammar with the
// universe users it leaves, the address rules, the texts, the order and undo.
#include "PatchShow.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using tbtest::PatchShow;

namespace
{
// The six fields of one patch part in a fixed order, so that one table row can state a whole
// expected patch.
struct Fields
{
    // As the tables use them, mode 0 patches to a universe, 1 to a node port and -1 leaves the
    // part unpatched; type 0 is sACN, 1 is Art-Net and 2 is what the n prefix gives; -1 in any
    // other field means unset.
    int mode, universe, type, node, port, address;
};

// Takes a snapshot of a part's fields by value, so that it can still be compared after the part
// has changed again.
Fields Of(const tbPatchProperty& p)
{
    return {p.m_PatchMode, p.m_Universe, p.m_UniverseType, p.m_NodeId, p.m_Port, p.m_Address};
}

// Puts all six fields into one string, so that a failed EXPECT_EQ prints both whole patches side
// by side instead of a bare struct mismatch.
std::string Show(const Fields& f)
{
    return wxString::Format(wxT("mode %d universe %d type %d node %d port %d address %d"), f.mode, f.universe, f.type,
                            f.node, f.port, f.address)
        .ToStdString();
}
}  // namespace

// All set-up comes from PatchShow: a bare number means sACN, only valid patches are allowed, and a
// library holds Spot, Bar and Wash.
class PatchGrammar : public PatchShow
{
};

// Each row runs on a fresh fixture that starts from the same patch, so no row can depend on the
// one before it.
TEST_F(PatchGrammar, TypedTextsAsATable)
{
    // Every case starts from a part on sACN universe 3 at address 20 (align 16).
    const Fields start{0, 3, 0, -1, -1, 20};
    // A typed text, the Art-Net number base to read it with, whether it must be accepted, the
    // fields it must leave and the keys of the universes that hold the fixture as a user
    // afterwards.
    struct Case
    {
        const char* text;
        bool hex;
        bool ok;
        Fields after;
        std::set<std::string> users;
    } cases[] = {
        {"1.10", true, true, {0, 1, 0, -1, -1, 10}, {"s1"}},             // a bare number takes sACN, made when missing
        {"a0.1", true, true, {0, 0, 1, -1, -1, 1}, {"a00"}},             // hexadecimal Art-Net
        {"a1.1", false, true, {0, 0, 1, -1, -1, 1}, {"a00"}},            // one-based decimal Art-Net
        {"n5.17/24", true, true, {0, 5, 2, -1, -1, 17}, {"n5"}},         // without a previous fixture the align is not used
        {"12.B.7", true, true, {1, 3, 0, 12, 1, 7}, {"s3"}},             // node ports leave the universe fields and users
        {"12.b.7", true, true, {1, 3, 0, 12, 1, 7}, {"s3"}},
        {"12.2.7", true, true, {1, 3, 0, 12, 1, 7}, {"s3"}},
        {"12.0.7", true, true, {1, 3, 0, 12, -1, 7}, {"s3"}},            // port 0: no port
        {"12.H.0", true, true, {1, 3, 0, 12, 7, 0}, {"s3"}},             // address 0 is accepted
        {"-", true, true, {-1, 3, 0, -1, -1, 20}, {"s3"}},               // unpatched, the fields kept
        {"", true, true, start, {"s3"}},                                 // an empty text changes nothing
        {" 4 . 9 ", true, true, {0, 4, 0, -1, -1, 9}, {"s4"}},           // blanks around pieces
        {"-.9", true, true, {0, -1, -1, -1, -1, 9}, {}},                 // no universe
        // Refused texts change nothing, the users included.
        {"12.Z.7", true, false, start, {"s3"}},
        {"12.9.7", true, false, start, {"s3"}},
        {"12..7", true, false, start, {"s3"}},
        {"x.5", true, false, start, {"s3"}},
        {"1.2.3.4", true, false, start, {"s3"}},
        {"1.x", true, false, start, {"s3"}},
        {"1.5/x", true, false, start, {"s3"}},
        {"99999999999.1", true, false, start, {"s3"}},
        {"1.99999999999", true, false, start, {"s3"}},
        {"12.B.99999999999", true, false, start, {"s3"}},
        {"99999999999.B.1", true, false, start, {"s3"}},
        {"1.498", true, false, start, {"s3"}},  // 498 + 16 - 1 is past channel 512
        {"1.-3", true, false, start, {"s3"}},
    };
    for (const Case& c : cases)
    {
        // Puts the row's text into the message of any failure inside this loop.
        SCOPED_TRACE(c.text);
        // The Art-Net base is a global preference: the table maps hex "a0.1" and decimal "a1.1" to
        // the same universe, key a00.
        tbSettingsDialog::ms_ArtNetHex = c.hex;
        // One cell of 16 channels, which is why "1.498" is refused: 498 + 16 - 1 = 513.
        tbFixture* f = Make({{wxT("All"), 16}});
        tbPatchProperty* part = f->m_Patch.GetPart(0);
        // The s prefix names sACN universe 3, so every row starts from {0, 3, 0, -1, -1, 20} as a
        // user of s3.
        ASSERT_TRUE(part->SetFromText(wxT("s3.20"), nullptr, nullptr));
        // No previous part is given, so the address comes only from the text; a refused text must
        // return false and leave every field as it was.
        EXPECT_EQ(part->SetFromText(wxString::FromUTF8(c.text), nullptr, nullptr), c.ok);
        EXPECT_EQ(Show(Of(*part)), Show(c.after));
        // Node-port rows and "-" keep the s3 registration, because they leave the universe fields
        // alone; only "-.9" drops every universe.
        EXPECT_EQ(UsersOf(f), c.users);
        // Takes the fixture out of the pool before the next row makes another one with the same id
        // 1.
        g_Pool->Remove(f, true, false, true);
    }
}

TEST_F(PatchGrammar, AUniverseAloneTakesTheNextFreeAddressAndRollsOver)
{
    tbFixture* a = Make({{wxT("All"), 16}}, true, 1);
    // A text with a universe and no address: universe 5 has no users yet, so the part takes
    // address 1.
    ASSERT_TRUE(a->m_Patch.SetFromText(wxT("s5"), nullptr));
    EXPECT_EQ(Show(Of(*a->m_Patch.GetPart(0))), Show({0, 5, 0, -1, -1, 1}));  // an empty universe begins at 1
    EXPECT_EQ(UsersOf(a), (std::set<std::string>{"s5"}));

    // The next fixture follows; one that would reach past 512 goes to universe 6.
    ASSERT_TRUE(a->m_Patch.SetFromText(wxT("s5.497"), nullptr));
    // Not added to the pool, so the test deletes it itself below.
    tbFixture* b = Make({{wxT("All"), 16}}, false, 2);
    // The result comes from the previous fixture: a covers 497..512, so b's 16 channels cannot
    // follow on universe 5. b goes to address 1 of universe 6, which is created for it.
    ASSERT_TRUE(b->m_Patch.SetFromText(wxT("whatever"), &a->m_Patch));  // with a previous fixture its universe counts
    EXPECT_EQ(Show(Of(*b->m_Patch.GetPart(0))), Show({0, 6, 0, -1, -1, 1}));
    EXPECT_EQ(UsersOf(b), (std::set<std::string>{"s6"}));
    // Type 0 is sACN, so universe 6 now exists in the pool.
    EXPECT_NE(tbUniverse::FindInPool(6, 0), nullptr);
    delete b;

    // Without a previous fixture a full universe refuses the text.
    tbFixture* c = Make({{wxT("All"), 16}}, true, 3);
    // Universe 5 is full up to 512, and with no previous fixture there is no roll-over, so the
    // text is refused and the part stays unpatched with no users.
    EXPECT_FALSE(c->m_Patch.SetFromText(wxT("s5"), nullptr));
    EXPECT_EQ(c->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED);
    EXPECT_TRUE(UsersOf(c).empty());

    // A universe that cannot exist: address 0 and success.
    tbFixture* d = Make({{wxT("All"), 16}}, true, 4);
    // Accepted, but no address is found on this universe, so the address is 0.
    EXPECT_TRUE(d->m_Patch.SetFromText(wxT("s64000"), nullptr));
    EXPECT_EQ(Show(Of(*d->m_Patch.GetPart(0))), Show({0, 64000, 0, -1, -1, 0}));
}

TEST_F(PatchGrammar, APreviousFixtureSetsTheAddress)
{
    // 24 channels at 1.1 cover channels 1..24 of universe 1.
    tbFixture* previous = Make({{wxT("All"), 24}}, true, 1);
    ASSERT_TRUE(previous->m_Patch.SetFromText(wxT("1.1"), nullptr));
    struct Case
    {
        const char* text;
        bool ok;
        int address;
    } cases[] = {{"1.1", true, 25}, {"1.1/30", true, 31}, {"1.500", false, -1}, {"1.1/488", true, 489}, {"1.1/489", false, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh part that is not in the pool; a refused text leaves its address at -1.
        tbFixture* f = Make({{wxT("All"), 24}}, false, 2);
        EXPECT_EQ(f->m_Patch.SetFromText(wxString::FromUTF8(c.text), &previous->m_Patch), c.ok);
        EXPECT_EQ(f->m_Patch.GetAddress(0), c.address);
        delete f;
    }

    // A previous part without an address: both forms fail.
    ASSERT_TRUE(previous->m_Patch.SetFromText(wxT("-"), nullptr));
    // Unpatching keeps the address field, as the "-" row of the table shows, so the test clears
    // the field by hand to get a previous part without an address.
    previous->m_Patch.GetPart(0)->m_Address = -1;
    for (const char* text : {"1.1", "1.1/30"})
    {
        tbFixture* f = Make({{wxT("All"), 24}}, false, 2);
        EXPECT_FALSE(f->m_Patch.SetFromText(wxString::FromUTF8(text), &previous->m_Patch)) << text;
        EXPECT_EQ(f->m_Patch.GetAddress(0), -1);
        delete f;
    }

    // A previous fixture without this part: the typed address.
    tbFixture* two = Make({{wxT("A"), 24}, {wxT("B"), 24}}, false, 3);
    // The empty first piece leaves part A alone. Part B has no counterpart in the one-cell
    // previous fixture, so it takes the typed address 1 and ignores the /30.
    EXPECT_TRUE(two->m_Patch.SetFromText(wxT(",1.1/30"), &previous->m_Patch));
    EXPECT_EQ(two->m_Patch.GetAddress(1), 1);
    EXPECT_EQ(two->m_Patch.GetAddress(0), -1);  // an empty piece leaves its part
    delete two;
}

TEST_F(PatchGrammar, OnlyAllowValidPatchBoundsTheWholeFootprint)
{
    // With the preference on, the whole footprint must fit: 497 + 15 = 512 passes and 498 fails.
    // With it off, only the start is checked, so 512 passes and 513 fails. Address 0 passes either
    // way.
    struct Case
    {
        bool onlyValid;
        const char* text;
        bool ok;
        int address;
    } cases[] = {
        {true, "1.497", true, 497}, {true, "1.498", false, 20}, {false, "1.512", true, 512},
        {false, "1.513", false, 20}, {true, "1.0", true, 0},    {false, "1.0", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        tbPreferences::ms_OnlyAllowValidPatch = c.onlyValid;
        tbFixture* f = Make({{wxT("All"), 16}});
        // Sets address 20 alone, so that a refused text shows up as an unchanged 20.
        ASSERT_TRUE(f->m_Patch.GetPart(0)->SetAddressText(wxT("20"), nullptr));
        EXPECT_EQ(f->m_Patch.SetFromText(wxString::FromUTF8(c.text), nullptr), c.ok);
        EXPECT_EQ(f->m_Patch.GetAddress(0), c.address);
        g_Pool->Remove(f, true, false, true);
    }
}

TEST_F(PatchGrammar, PiecesGoToThePartsInOrderAndARefusalStops)
{
    tbFixture* f = Make({{wxT("A"), 4}, {wxT("B"), 4}, {wxT("C"), 4}});
    // The first two pieces are empty, so only part C is set, to 2.100.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT(",,2.100"), nullptr));
    // Parts A and B get the two pieces; part C has no piece and keeps 2.100.
    EXPECT_TRUE(f->m_Patch.SetFromText(wxT("1.1,1.20"), nullptr));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("1 sACN.1 | 1 sACN.20 | 2 sACN.100"));

    // "3.1" is applied to A before "x.y" is refused. The call then stops, so B and C keep their
    // values, but A's change stays.
    EXPECT_FALSE(f->m_Patch.SetFromText(wxT("3.1,x.y,3.30"), nullptr));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("3 sACN.1 | 1 sACN.20 | 2 sACN.100"));
    // The fixture is a user of s1 through B, of s2 through C and of s3 through A.
    EXPECT_EQ(UsersOf(f), (std::set<std::string>{"s1", "s2", "s3"}));

    // A fixture leaves a universe only when no part names it any more.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT(",3.5"), nullptr));
    EXPECT_EQ(UsersOf(f), (std::set<std::string>{"s2", "s3"}));
    // A moves to universe 4, while C still names 2 and B names 3, so s2 and s3 stay.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("4.1"), nullptr));
    EXPECT_EQ(UsersOf(f), (std::set<std::string>{"s2", "s3", "s4"}));
    // B and C join A on universe 4; nothing names 2 or 3 any more, so only s4 is left.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT(",4.1,4.50"), nullptr));
    EXPECT_EQ(UsersOf(f), (std::set<std::string>{"s4"}));

    // Extra pieces are ignored.
    EXPECT_TRUE(f->m_Patch.SetFromText(wxT("5.1,5.10,5.20,5.30"), nullptr));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("5 sACN.1 | 5 sACN.10 | 5 sACN.20"));
}

TEST_F(PatchGrammar, ValueAndDisplayTexts)
{
    // The universe's name replaces "1 sACN" in the value text and can be typed in place of its
    // number.
    Add(tbUNIVERSE_SACN, 1, wxT("Stage Left"));
    tbFixture* f = Make({{wxT("A"), 12}, {wxT("B"), 12}});
    // "Stage Left.1" resolves by name and "1.13" by number, both to the same universe.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("Stage Left.1,1.13"), nullptr));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("Stage Left.1 | Stage Left.13"));
    tbPatchProperty* a = f->m_Patch.GetPart(0);
    EXPECT_EQ(a->GetDisplayString(), wxT("Stage Left.1"));

    // The value text spells node ports out, while the display text is the short form that can be
    // typed. Port 0, stored as -1, shows as "-" in both.
    struct Case
    {
        const char* text;
        const char* value;
        const char* display;
    } cases[] = {
        {"12.B.1", "Node Id 12 Port B.1", "12.B.1"},
        {"12.0.1", "Node Id 12 Port -.1", "12.-.1"},
        {"-", "Unpatched", "-"},
        {"-.5", "-.5", "-.5"},
        {"a0.7", "00 Art-Net.7", "00 Art-Net.7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(a->SetFromText(wxString::FromUTF8(c.text), nullptr, nullptr));
        EXPECT_EQ(a->GetValueAsString(), wxString::FromUTF8(c.value));
        EXPECT_EQ(a->GetDisplayString(), wxString::FromUTF8(c.display));
    }
    // Without node, port and address.
    a->m_PatchMode = tbPATCH_NODE_PORT;
    a->m_NodeId = -1;
    a->m_Port = -1;
    a->m_Address = -1;
    EXPECT_EQ(a->GetValueAsString(), wxT("Node Id - Port -.-"));
    EXPECT_EQ(a->GetDisplayString(), wxT("-.-.-"));
    // An unknown mode number gives empty value and display texts.
    a->m_PatchMode = 5;
    EXPECT_EQ(a->GetValueAsString(), wxString());
    EXPECT_EQ(a->GetDisplayString(), wxString());

    // The display text types back to the same patch.
    ASSERT_TRUE(a->SetFromText(wxT("12.C.9"), nullptr, nullptr));
    tbFixture* g = Make({{wxT("A"), 12}}, true, 2);
    // Typing the display text "12.C.9" into another part makes a patch that Compare finds equal.
    ASSERT_TRUE(g->m_Patch.GetPart(0)->SetFromText(a->GetDisplayString(), nullptr, nullptr));
    EXPECT_EQ(g->m_Patch.GetPart(0)->Compare(a), 0);
}

TEST_F(PatchGrammar, QueriesOfTheMultiPatch)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    // The aligns are 4, 6 and 8, so the total is 18, whatever the parts are patched to.
    tbFixture* f = Make({{wxT("A"), 4}, {wxT("B"), 6}, {wxT("C"), 8}});
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1,1.20"), nullptr));
    // B keeps universe 1 but has no address.
    f->m_Patch.GetPart(1)->m_Address = -1;
    EXPECT_EQ(f->m_Patch.GetTotalAlign(), 18);
    // An index out of range on either side gives -2, which is kept apart from -1 for a part
    // without an address.
    EXPECT_EQ(f->m_Patch.GetAddress(5), -2);
    EXPECT_EQ(f->m_Patch.GetAddress(-1), -2);
    EXPECT_EQ(f->m_Patch.GetAddress(1), -1);
    EXPECT_EQ(f->m_Patch.GetAddress(2), -1);  // unpatched
    // An out-of-range default align is -1, and an out-of-range universe is null.
    EXPECT_EQ(f->m_Patch.GetDefaultAlign(3), -1);
    EXPECT_EQ(f->m_Patch.GetUniverse(0), s1);
    EXPECT_EQ(f->m_Patch.GetUniverse(2), nullptr);
    EXPECT_EQ(f->m_Patch.GetUniverse(9), nullptr);
    EXPECT_EQ(f->m_Patch.GetPatchItem(1), wxT("B"));
    EXPECT_EQ(f->m_Patch.GetPatchItem(3), wxString());
    // Only parts that are on s1 and have an address are listed: A, but not B.
    wxArrayInt parts = f->m_Patch.GetPartsOnUniverse(s1);
    ASSERT_EQ(parts.GetCount(), 1u);  // the part without address is left out
    EXPECT_EQ(parts[0], 0);
    // One entry for every part: the align of a part that names s1, whether or not it has an
    // address, and 0 for any other part.
    wxArrayInt aligns = f->m_Patch.GetAlignsOnUniverse(s1);
    ASSERT_EQ(aligns.GetCount(), 3u);
    EXPECT_EQ(aligns[0], 4);
    EXPECT_EQ(aligns[1], 6);  // counted all the same
    EXPECT_EQ(aligns[2], 0);
    // A null universe still gives one align entry per part, but lists no parts.
    EXPECT_EQ(f->m_Patch.GetAlignsOnUniverse(nullptr).GetCount(), 3u);
    EXPECT_TRUE(f->m_Patch.GetPartsOnUniverse(nullptr).IsEmpty());
    // In range this is the same pointer GetPart returns; past the end it is null.
    EXPECT_EQ(f->m_Patch.GetPatchOfPart(2), f->m_Patch.GetPart(2));
    EXPECT_EQ(f->m_Patch.GetPatchOfPart(3), nullptr);

    // One cell is called "All"; extra aligns stay, missing ones are 1.
    tbMultiPatchProperty single;
    wxArrayString one(1, &wxEmptyString);
    wxArrayInt three;
    three.Add(5);
    three.Add(6);
    three.Add(7);
    // No owner and flags 0. The single empty name becomes "All", three aligns still make one part,
    // and the total adds all three: 5 + 6 + 7 = 18.
    single.Create(nullptr, one, three, 0);
    EXPECT_EQ(single.GetPatchItem(0), wxT("All"));
    EXPECT_EQ(single.GetPartCount(), 1u);
    EXPECT_EQ(single.GetTotalAlign(), 18);
    wxArrayString names;
    names.Add(wxT("X"));
    names.Add(wxT("Y"));
    // Made again with two names and no aligns: each part's default align is 1.
    single.Create(nullptr, names, wxArrayInt(), 0);
    EXPECT_EQ(single.GetDefaultAlign(1), 1);
    // Child names take the form "Patch.<cell>.<field>".
    EXPECT_TRUE(single.HasChildName(wxT("Patch.Y.Universe Type")));
    EXPECT_FALSE(single.HasChildName(wxT("Patch.Z")));
}

TEST_F(PatchGrammar, CompareIsAStrictWeakOrdering)
{
    // Named cases of the order: 1 when the first orders before the second.
    auto part = [](int mode, int type, int universe, int node, int port, int address) {
        // A part without an owner and with align 4, set field by field through the lambda's
        // arguments.
        auto p = std::make_unique<tbPatchProperty>(nullptr, wxT("P"), 4, 0);
        p->m_PatchMode = mode;
        p->m_UniverseType = type;
        p->m_Universe = universe;
        p->m_NodeId = node;
        p->m_Port = port;
        p->m_Address = address;
        return p;
    };
    struct Case
    {
        // Fields in the order mode, type, universe, node, port, address. The result is 1 when a
        // orders before b, and swapping the parts must negate it.
        int a[6], b[6], result;
    } cases[] = {
        {{0, 0, 1, -1, -1, 5}, {1, 0, 1, 2, 0, 1}, 1},     // universe before node port
        {{1, 0, 1, 2, 0, 1}, {-1, 0, 1, -1, -1, 1}, 1},    // node port before unpatched
        {{-1, 0, 1, 2, 0, 1}, {-1, 1, 9, -1, -1, 7}, 0},   // unpatched parts are equal
        {{0, 0, 1, -1, -1, 5}, {0, 1, 1, -1, -1, 1}, 1},   // by type
        {{0, 0, 1, -1, -1, 5}, {0, 0, 2, -1, -1, 1}, 1},   // by universe
        {{0, 0, 1, -1, -1, 5}, {0, 0, 1, -1, -1, 6}, 1},   // by address
        {{0, 0, 1, -1, -1, -1}, {0, 0, 1, -1, -1, 6}, -1}, // no address after a set one
        {{0, 0, 1, -1, -1, -1}, {0, 0, 1, -1, -1, -1}, 0}, // two without address are equal
        {{1, 0, 1, 2, -1, 1}, {1, 0, 1, 2, 3, 1}, -1},     // no port after a set one
        {{1, 0, 1, 2, 3, 1}, {1, 0, 1, 3, 0, 1}, 1},       // by node first
    };
    for (const Case& c : cases)
    {
        auto a = part(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]);
        auto b = part(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]);
        EXPECT_EQ(a->Compare(b.get()), c.result);
        EXPECT_EQ(b->Compare(a.get()), -c.result);
    }

    // Random parts from a small range, so that ties and -1 fields are common.
    std::mt19937 random(44);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto randomPart = [&]() { return part(pick(-1, 2), pick(-1, 2), pick(-1, 3), pick(-1, 3), pick(-1, 2), pick(-1, 3)); };
    for (int i = 0; i < 20000; ++i)
    {
        auto a = randomPart(), b = randomPart(), c = randomPart();
        // Checks antisymmetry, reflexivity, transitivity of "before" and of equality, and that an
        // equal part followed by a later one keeps the order.
        const int ab = a->Compare(b.get()), bc = b->Compare(c.get()), ac = a->Compare(c.get());
        ASSERT_EQ(ab, -b->Compare(a.get()));
        ASSERT_EQ(a->Compare(a.get()), 0);
        if (ab == 1 && bc == 1)
            ASSERT_EQ(ac, 1);
        if (ab == 0 && bc == 0)
            ASSERT_EQ(ac, 0);  // equality is transitive too
        if (ab == 0 && bc == 1)
            ASSERT_EQ(ac, 1);
    }

    std::vector<std::unique_ptr<tbPatchProperty>> parts;
    for (int i = 0; i < 10000; ++i)
        parts.push_back(randomPart());
    // std::sort needs a strict weak ordering, which Compare == 1 must give. Afterwards no part may
    // order before the one ahead of it.
    std::sort(parts.begin(), parts.end(), [](const auto& x, const auto& y) { return x->Compare(y.get()) == 1; });
    for (size_t i = 1; i < parts.size(); ++i)
        ASSERT_NE(parts[i]->Compare(parts[i - 1].get()), 1) << i;

    // Fixtures compare part by part, as far as the shorter one goes.
    tbFixture* one = Make({{wxT("A"), 4}});
    tbFixture* three = Make({{wxT("A"), 4}, {wxT("B"), 4}, {wxT("C"), 4}}, true, 2);
    ASSERT_TRUE(one->m_Patch.SetFromText(wxT("1.1"), nullptr));
    ASSERT_TRUE(three->m_Patch.SetFromText(wxT("1.1,1.5,1.9"), nullptr));
    // The parts are compared as far as the shorter patch goes: one's A equals three's A, and
    // three's B and C are not looked at.
    EXPECT_EQ(one->m_Patch.Compare(&three->m_Patch), 0);
    // Only part A changes, to 1.2, so one's 1.1 now orders first.
    ASSERT_TRUE(three->m_Patch.SetFromText(wxT("1.2"), nullptr));
    EXPECT_EQ(one->m_Patch.Compare(&three->m_Patch), 1);
    EXPECT_EQ(three->m_Patch.Compare(&one->m_Patch), -1);
}

TEST_F(PatchGrammar, UndoStateAndCopyLeaveTheUsersAlone)
{
    tbFixture* f = Make({{wxT("A"), 4}, {wxT("B"), 4}});
    // A goes to universe 1 and B to a node port, so the fixture is a user of s1 only.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1,12.C.9"), nullptr));
    void* state = f->m_Patch.CreateUndoState();
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("2.5,-"), nullptr));
    f->m_Patch.RestoreUndoState(state);
    f->m_Patch.DeleteUndoState(state);
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("1 sACN.1 | Node Id 12 Port C.9"));
    // After "2.5" the fixture is a user of s2. Restoring puts the fields back to universe 1 but
    // leaves the registration on s2.
    EXPECT_EQ(UsersOf(f), (std::set<std::string>{"s2"}));  // restoring moves no user

    tbFixture* copy = Make({{wxT("X"), 1}}, true, 2);
    // Copies the parts with their names and aligns into a fixture of another shape. The copy
    // registers with no universe, and its parts are owned by the copy.
    copy->m_Patch.CopyFrom(&f->m_Patch);
    EXPECT_EQ(copy->m_Patch.GetValueAsString(), f->m_Patch.GetValueAsString());
    EXPECT_EQ(copy->m_Patch.GetPatchItem(1), wxT("B"));
    EXPECT_EQ(copy->m_Patch.GetDefaultAlign(1), 4);
    EXPECT_TRUE(UsersOf(copy).empty());
    EXPECT_EQ(copy->m_Patch.GetPart(1)->GetOwner(), copy);
}

TEST_F(PatchGrammar, UndoAndRedoOfAGridEditThroughTheController)
{
    pqUndoController undo;
    tbFixture* f = Make({{wxT("A"), 4}, {wxT("B"), 4}});
    f->SetUndoController(&undo);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1,1.5"), nullptr));
    undo.BeginUndoStep();
    // Records the patch as it is before the edit, so Undo can bring it back and Redo can reapply
    // the edit.
    undo.AddUndoState(&f->m_Patch, f->m_Patch.CreateUndoState());
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("2.10,12.A.1"), nullptr));
    undo.Undo();
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("1 sACN.1 | 1 sACN.5"));
    undo.Redo();
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("2 sACN.10 | Node Id 12 Port A.1"));
    undo.Undo();
    // Deleting the fixture frees the saved states it left in the controller.
    g_Pool->Remove(f, true, false, true);
    // The step stays in the redo list even though the states it held went with the fixture, and
    // redoing it must not touch the deleted patch.
    EXPECT_EQ(undo.GetRedoCount(), 1u);
    undo.Redo();  // the step is empty now
}

TEST_F(PatchGrammar, ADeletedFixtureLeavesItsUniverses)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* f = Make({{wxT("A"), 4}});
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1"), nullptr));
    // A restored undo value leaves the registration where it is: the
    // fixture stays a user of a universe its fields no longer name.
    void* state = f->m_Patch.CreateUndoState();
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("2.1"), nullptr));
    // The fields name universe 1 again, but the fixture stays a user of s2 and is not a user of
    // s1.
    f->m_Patch.RestoreUndoState(state);
    f->m_Patch.DeleteUndoState(state);
    tbUniverse* s2 = tbUniverse::FindInPool(2, 0);
    ASSERT_NE(s2, nullptr);
    EXPECT_TRUE(s2->GetUsers()->Contains(f));
    // Removing the fixture clears it from every universe that holds it, even from one its fields
    // no longer name.
    g_Pool->Remove(f, true, false, true);
    EXPECT_EQ(s1->GetUsers()->GetCount(), 0u);
    EXPECT_EQ(s2->GetUsers()->GetCount(), 0u);

    // A universe that goes first, then its fixture.
    tbFixture* g = Make({{wxT("A"), 4}}, true, 2);
    ASSERT_TRUE(g->m_Patch.SetFromText(wxT("2.1"), nullptr));
    // Once the universe is gone, the part no longer finds it, and removing the fixture afterwards
    // must not reach the removed universe.
    g_Pool->Remove(s2, true, false, true);
    EXPECT_EQ(g->m_Patch.GetUniverse(0), nullptr);
    g_Pool->Remove(g, true, false, true);
}

TEST_F(PatchGrammar, ATextAppliedToOneFixtureAfterAnotherFindsItsUniverseAfresh)
{
    // One text read once and applied fixture after fixture, as a grid edit
    // of a selection does: whatever happens to the universe it found for the
    // first fixture, the next one gets the universe the list gives then.
    enum Between
    {
        Nothing,
        UniverseDeleted,
        UniverseRenumbered,
        UniverseAdded,
        FirstFixtureDeleted,
    };
    for (Between between : {Nothing, UniverseDeleted, UniverseRenumbered, UniverseAdded, FirstFixtureDeleted})
    {
        SCOPED_TRACE(between);
        tbUniverse* u5 = Add(tbUNIVERSE_SACN, 5);
        tbFixture* a = Make({{wxT("Dimmer"), 1}});
        tbFixture* b = Make({{wxT("Dimmer"), 1}});
        // The text is read once and applied twice: the universe is looked up again on each apply,
        // not carried over from the read.
        const tbPatchText text = tbReadPatchText(wxT("5.10"));
        ASSERT_TRUE(a->m_Patch.ApplyText(text, nullptr));
        EXPECT_TRUE(u5->GetUsers()->Contains(a));
        tbMultiPatchProperty* previous = &a->m_Patch;
        switch (between)
        {
        case UniverseDeleted:
            g_Pool->Remove(u5, true, false, true);
            u5 = nullptr;
            break;
        case UniverseRenumbered:
            // The universe is renumbered to 7 and its listeners are told, so a lookup by number no
            // longer finds it as 5.
            u5->m_Id.SetValue(7u);
            u5->NotifyListeners(pqEVT_OBJECT_CHANGED);
            break;
        case UniverseAdded:
            Add(tbUNIVERSE_SACN, 6);
            break;
        case FirstFixtureDeleted:
            g_Pool->Remove(a, true, false, true);
            previous = nullptr;
            break;
        default:
            break;
        }
        // In every case a universe 5 must exist afterwards: a new one is made when the old one was
        // removed or renumbered.
        ASSERT_TRUE(b->m_Patch.ApplyText(text, previous));
        tbUniverse* now = tbUniverse::FindInPool(5, tbUNIVERSE_SACN);
        ASSERT_TRUE(now);
        // The universe found for a is reused only while it still exists and is still numbered 5.
        EXPECT_EQ(now == u5, between != UniverseDeleted && between != UniverseRenumbered);
        EXPECT_TRUE(now->GetUsers()->Contains(b));
        EXPECT_EQ(UsersOf(b), (std::set<std::string>{"s5"}));
        // With a previous part at 10 and align 1, b goes to 11; without one it takes the typed
        // address 10.
        EXPECT_EQ(b->m_Patch.GetAddress(0), previous ? 11 : 10);
        // Empties the pool, so the next case starts from scratch.
        g_Pool->Clear(true, true);
    }
}

TEST_F(PatchGrammar, FixturesOfOneModeShareTheirPatchNamesThroughEveryEdit)
{
    // Each cell gives seven child names: the cell itself and its six field children.
    auto namesOf = [](const std::vector<const wxChar*>& items) {
        wxArrayString names;
        for (const wxChar* item : items)
            for (const wxChar* detail : {wxT(""), wxT(".Patch Mode"), wxT(".Universe"), wxT(".Node ID"), wxT(".Port"),
                                         wxT(".Address"), wxT(".Universe Type")})
                names.Add(wxString(item) + detail);
        return names;
    };
    // Bar's two cells are both named Red, so a wrong index into the names would not show here.
    const wxArrayString bar = namesOf({wxT("Red"), wxT("Red")});
    const wxArrayString wash = namesOf({wxT("Dimmer"), wxT("Color Wheel")});
    const wxArrayString all = namesOf({wxT("All")});
    struct Case
    {
        const char* what;
        std::function<void(tbFixture*)> change;
        wxArrayString after;
    };
    const std::vector<Case> cases = {
        {"a child renamed", [](tbFixture* f) { f->m_Patch.SetChildName(0, wxT("Blue")); },
         [&] {
             wxArrayString n = bar;
             n[0] = wxT("Blue");
             return n;
         }()},
        {"a child added in place", [](tbFixture* f) { f->m_Patch.GetChildNamesRef().Add(wxT("Extra")); },
         [&] {
             wxArrayString n = bar;
             n.Add(wxT("Extra"));
             return n;
         }()},
        {"library mode with other cells", [this](tbFixture* f) { f->SetLibraryFixture(Lib(wxT("Wash"))); }, wash},
        {"library mode of one cell", [this](tbFixture* f) { f->SetLibraryFixture(Lib(wxT("Spot"))); }, all},
        {"copied from a fixture of another mode",
         [this](tbFixture* f) {
             tbFixture* other = MakeBound(wxT("Wash"), 9);
             f->m_Patch.CopyFrom(&other->m_Patch);
             g_Pool->Remove(other, true, false, true);
         },
         wash},
        {"made again with the same names", [this](tbFixture* f) { f->SetLibraryFixture(Lib(wxT("Bar"))); }, bar},
    };
    for (const Case& c : cases)
    {
        for (bool deleteChanged : {false, true})
        {
            tbFixture* a = MakeBound(wxT("Bar"), 1);
            tbFixture* b = MakeBound(wxT("Bar"), 2);
            // Two Bar fixtures start with the same names and share one set of names.
            ASSERT_EQ(a->m_Patch.GetChildNames(), bar) << c.what;
            ASSERT_TRUE(a->m_Patch.GetSharedChildNames().SharesWith(b->m_Patch.GetSharedChildNames())) << c.what;
            // The change is made to a only, and none of it may reach b, its cell names or its item
            // count.
            c.change(a);
            EXPECT_EQ(a->m_Patch.GetChildNames(), c.after) << c.what;
            // c.after[2] is the first cell's Universe child, and it must be found under the
            // patch's own name.
            EXPECT_TRUE(a->m_Patch.HasChildName(a->m_Patch.GetName() + wxT(".") + c.after[2])) << c.what;
            EXPECT_EQ(b->m_Patch.GetChildNames(), bar) << c.what;
            EXPECT_EQ(b->m_Patch.GetItemNames().GetCount(), 2u) << c.what;
            EXPECT_EQ(b->m_Patch.GetPatchItem(1), wxT("Red")) << c.what;
            // Whichever of the two is removed, the other keeps its own names.
            g_Pool->Remove(deleteChanged ? a : b, true, false, true);
            tbFixture* left = deleteChanged ? b : a;
            EXPECT_EQ(left->m_Patch.GetChildNames(), deleteChanged ? bar : c.after) << c.what;
            // Made after either went (ASan): the same names, shared again.
            tbFixture* later = MakeBound(wxT("Bar"), 3);
            EXPECT_EQ(later->m_Patch.GetChildNames(), bar) << c.what;
            if (deleteChanged)
                EXPECT_TRUE(later->m_Patch.GetSharedChildNames().SharesWith(b->m_Patch.GetSharedChildNames())) << c.what;
            g_Pool->Remove(later, true, false, true);
            g_Pool->Remove(left, true, false, true);
        }
    }
    // Fixtures of one cell, whatever the cell's name, share one set; made
    // from names directly, a patch shares them with the bound ones.
    tbFixture* spot = MakeBound(wxT("Spot"), 4);
    // Made from the name "Lamp", yet it shares its set with the one-cell Spot, and its cell reads
    // "All".
    tbFixture* single = Make({{wxT("Lamp"), 2}}, true, 5);
    tbFixture* pair = Make({{wxT("Red"), 2}, {wxT("Red"), 2}}, true, 6);
    tbFixture* bound = MakeBound(wxT("Bar"), 7);
    EXPECT_EQ(spot->m_Patch.GetChildNames(), all);
    EXPECT_TRUE(spot->m_Patch.GetSharedChildNames().SharesWith(single->m_Patch.GetSharedChildNames()));
    // Names typed in directly share with a library-bound fixture whose names are the same.
    EXPECT_TRUE(pair->m_Patch.GetSharedChildNames().SharesWith(bound->m_Patch.GetSharedChildNames()));
    EXPECT_EQ(single->m_Patch.GetPatchItem(0), wxT("All"));
}

TEST_F(PatchGrammar, PatchesMadeOnTwoThreadsKeepTheirNames)
{
    // Patches (without an owner) made from several sets of names on two
    // threads at once: each has the names of its own set.
    std::atomic<int> wrong{0};
    auto work = [&wrong](int seed) {
        for (int i = 0; i < 200; ++i)
        {
            wxArrayString items;
            // 2 to 4 cells, named "Cell 0" to "Cell 4", with seeds 0 and 1 giving different
            // sequences on the two threads.
            const int count = 2 + (i + seed) % 3;
            for (int k = 0; k < count; ++k)
                items.Add(wxString::Format(wxT("Cell %d"), (k + i) % 5));
            // No owner, no aligns and flags 0, so each cell gets an align of 1.
            tbMultiPatchProperty patch(nullptr, items, wxArrayInt(), 0);
            // Seven children per cell: entry 7 is the second cell's name and entry 8 is its Patch
            // Mode child.
            if (patch.GetChildrenCount() != count * 7 || patch.GetSharedChildNames()[7] != items[1] ||
                patch.GetSharedChildNames()[8] != items[1] + wxT(".Patch Mode") || patch.GetPatchItem(count - 1) != items.Last())
                ++wrong;
            // Every fourth patch renames a child, so the change path runs while the other thread
            // is making patches of its own.
            if (i % 4 == 0)
                patch.SetChildName(0, wxT("Changed"));
        }
    };
    std::thread other(work, 1);
    // The calling thread runs the same loop with seed 0 while the other thread runs with seed 1,
    // and join waits before the count is read.
    work(0);
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}
