// The general configuration record: built, taken in and compared, and the
// generations' rows around it.
#include "common/NetworkItems/NodeGenerations.h"
#include "common/App/Preferences.h"
#include "common/UpdatePropList.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

using namespace tbtest;

namespace
{
// The update list of one test.
struct UpdateList
{
    // The constructor points the global update list at this test's list, and the destructor clears
    // it, so no later code writes into a destroyed list. Only one instance should exist at a time.
    UpdateList() { g_UpdatePropList = &list; }
    ~UpdateList() { g_UpdatePropList = nullptr; }
    // Property names in the order the verify recorded them, so the expected key lists must keep
    // that order.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> out;
        for (const auto& e : list.m_Entries)
            out.push_back(e.property.ToStdString());
        return out;
    }
    tbUpdatePropList list;
};

// The buffer starts as 0xEE so that any byte BuildGeneralConfigPacket does not write still reads
// 0xEE. The Build test relies on this to show that bytes 0-5 are left alone while byte 6 and
// everything after it are written.
Bytes Build(tbRVTNode& node)
{
    Bytes b(90, 0xEE);  // whatever the caller's buffer held
    node.BuildGeneralConfigPacket(b.data());
    return b;
}
}  // namespace

// Each case sets the node's name, lock, backlight, RDM and generation, then compares the whole
// 90-byte packet with one built by hand.
TEST(GeneralConfig, Build)
{
    struct Case
    {
        const char* name;
        const char* nodeName;  // UTF-8
        bool v1;
        bool lock;
        int backlight;
        bool rdm;
        int generation;
        Bytes nameBytes;  // bytes 8-24
        // Flags go at byte 25: bit 0 is set for generation 3 and bit 1 for RDM, so the locked RDM
        // generation-3 case gives 0x03. The lock byte is 2 for on and 1 for off, and 0 on a
        // first-generation node.
        uint8_t flags, lockByte, backlightByte;
    } cases[] = {
        {"plain", "Dimmer", false, false, 3, false, 2, {'D', 'i', 'm', 'm', 'e', 'r'}, 0x00, 1, 3},
        {"locked, RDM, gen 3", "A", false, true, 6, true, 3, {'A'}, 0x03, 2, 6},
        // 16 of the 20 characters fit the field; byte 24 stays zero.
        {"twenty characters", "ABCDEFGHIJKLMNOPQRST", false, false, 1, false, 2,
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'}, 0x00, 1, 1},
        // Eight two-byte characters fill 16 bytes; "é" is C3 A9.
        {"multibyte", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false, false, 1, false, 2,
         {0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9}, 0x00, 1, 1},
        // "x" and eight "é" are 17 bytes: cut before the last character.
        {"cut on a character", "x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false, false, 1, false,
         2, {'x', 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9}, 0x00, 1, 1},
        // First generation: lock row hidden, backlight 0.
        {"first generation", "Old", true, true, 0, false, 1, {'O', 'l', 'd'}, 0x00, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same expectations run on a first- or later-generation node, chosen by v1.
        std::unique_ptr<tbRVTNode> node(c.v1 ? static_cast<tbRVTNode*>(new tbRVTNodeV1()) : new tbRVTNodeV2());
        node->m_Name.SetValue(wxString::FromUTF8(c.nodeName));
        node->m_Lock.SetValue(c.lock);
        // A first-generation node's backlight is left unset; its packet carries 0 there whatever
        // the value.
        if (!c.v1)
            node->m_Backlight.SetValue(c.backlight);
        node->m_RdmCapable = c.rdm;
        node->m_NodeGeneration.SetValue((unsigned)c.generation);
        const Bytes b = Build(*node);
        // Every byte not named below must be zero, so stray writes past the name or flags are
        // caught.
        Bytes expected(90, 0);
        std::fill(expected.begin(), expected.begin() + 6, 0xEE);  // header: SendRequest's
        expected[7] = 0x20;                                       // opcode
        std::copy(c.nameBytes.begin(), c.nameBytes.end(), expected.begin() + 8);  // name
        expected[25] = c.flags;                                   // flags
        expected[34] = c.lockByte;                                // lock
        expected[35] = c.backlightByte;                           // backlight
        EXPECT_EQ(b, expected);
    }
}

// The node starts locked, so a reply with lock 0, or a first-generation node, visibly turns the
// lock off. generationBefore differs from the result in two cases: flag bit 0 moves a generation-2
// node to 3, and its absence moves a generation-3 node to 2.
TEST(GeneralConfig, Apply)
{
    struct Case
    {
        const char* name;
        bool v1;
        int generationBefore;
        Bytes reply;
        const char* nodeName;
        bool lock;
        int backlight;
        unsigned generation;
        const char* version;
        bool rdm, korvalink;
    } cases[] = {
        {"blanks trimmed", false, 2, GeneralReply("  Left  ", 0x00, 2, 5), "Left", true, 5, 2, "", false, false},
        {"generation 3 with version", false, 2, GeneralReply("N", 0x01, 1, 1, "2.04"), "N", false, 1, 3, "2.04", false,
         true},
        {"RDM only", false, 3, GeneralReply("N", 0x02, 1, 1, "ignored"), "N", false, 1, 2, "", true, true},
        {"bit 2 offers Korvalink", false, 2, GeneralReply("N", 0x04, 1, 1), "N", false, 1, 2, "", false, true},
        {"lock 0 is off", false, 2, GeneralReply("N", 0x00, 0, 1), "N", false, 1, 2, "", false, false},
        {"first generation ignores lock and backlight", true, 1, GeneralReply("N", 0x00, 2, 5), "N", false, 0, 1, "",
         false, false},
        {"UTF-8 name", false, 2, GeneralReply("Gr\xC3\xBCn", 0x00, 1, 1), "Gr\xC3\xBCn", false, 1, 2, "", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<tbRVTNode> node(c.v1 ? static_cast<tbRVTNode*>(new tbRVTNodeV1()) : new tbRVTNodeV2());
        node->m_NodeGeneration.SetValue((unsigned)c.generationBefore);
        node->m_Lock.SetValue(true);
        // The length is passed so the reply is read only within its size.
        node->ApplyGeneralReply(c.reply.data(), (uint32_t)c.reply.size());
        EXPECT_EQ(node->m_Name.GetValue(), wxString::FromUTF8(c.nodeName));
        EXPECT_EQ(node->m_Lock.GetValue(), c.lock);
        EXPECT_EQ(node->m_Backlight.GetValue(), c.backlight);
        EXPECT_EQ(node->m_NodeGeneration.GetValue(), c.generation);
        EXPECT_EQ(node->m_SoftwareVersion.GetValue(), wxString::FromUTF8(c.version));
        EXPECT_EQ(node->m_RdmCapable, c.rdm);
        EXPECT_EQ(node->m_Korvalink, c.korvalink);
    }
}

TEST(GeneralConfig, VersionTextStaysInItsField)
{
    tbRVTNodeV2 node;
    // A version without a terminating zero up to the end of the datagram.
    Bytes reply = GeneralReply("N", 0x01, 1, 1);
    // Bytes from offset 36 to the end are 'v', then padding 'w' up to 200 bytes. The expected 54
    // 'v's show the version read stops at byte 90 and never reaches the padding.
    std::fill(reply.begin() + 36, reply.end(), 'v');
    reply.resize(200, 'w');
    node.ApplyGeneralReply(reply.data(), (uint32_t)reply.size());
    EXPECT_EQ(node.m_SoftwareVersion.GetValue(), wxString(wxT('v'), 54));
    // A name field without its zero: 17 bytes at most.
    Bytes full = GeneralReply("ABCDEFGHIJKLMNOPQ", 0x00, 1, 1);
    node.ApplyGeneralReply(full.data(), (uint32_t)full.size());
    EXPECT_EQ(node.m_Name.GetValue(), wxT("ABCDEFGHIJKLMNOP")) << "the row keeps 16 characters";
}

// The node holds name "Node", backlight 2 and the case's lock. A reply equal to that matches. Each
// differing field adds its property key to the update list. A generation mismatch or a short
// record fails without naming any key.
TEST(GeneralConfig, Compare)
{
    struct Case
    {
        const char* name;
        bool lockHidden;
        bool lock;
        int generation;
        Bytes reply;
        bool equal;
        std::vector<std::string> keys;
    } cases[] = {
        {"equal", false, false, 2, GeneralReply("Node", 0x00, 1, 2), true, {}},
        {"blanks around the name", false, false, 2, GeneralReply(" Node ", 0x00, 1, 2), true, {}},
        {"case counts", false, false, 2, GeneralReply("node", 0x00, 1, 2), false, {"GenericName"}},
        {"lock 0 differs from off", false, false, 2, GeneralReply("Node", 0x00, 0, 2), false, {"GenericUILock"}},
        {"lock 0 differs from on", false, true, 2, GeneralReply("Node", 0x00, 0, 2), false, {"GenericUILock"}},
        {"hidden lock ignored", true, false, 2, GeneralReply("Node", 0x00, 0, 2), true, {}},
        {"three differences", false, false, 2, GeneralReply("Other", 0x00, 2, 6), false,
         {"GenericName", "GenericUILock", "GenericBacklight"}},
        {"generation 3 reply on a gen 2 node", false, false, 2, GeneralReply("Node", 0x01, 1, 2, "1.0"), false, {}},
        {"generation 2 reply on a gen 3 node", false, false, 3, GeneralReply("Node", 0x00, 1, 2), false, {}},
        {"short record", false, false, 2, Cut(GeneralReply("Node", 0x00, 1, 2), 35), false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so the keys seen are only this case's.
        UpdateList list;
        tbRVTNodeV2 node;
        node.m_Name.SetValue(wxT("Node"));
        node.m_Backlight.SetValue(2);
        node.m_Lock.SetValue(c.lock);
        // A hidden lock row is left out of the comparison, so lock 0 then matches.
        if (c.lockHidden)
            node.m_Lock.SetFlags(pqPROPERTY_HIDDEN);
        node.m_NodeGeneration.SetValue((unsigned)c.generation);
        EXPECT_EQ(node.CompareGeneralReply(c.reply.data(), (uint32_t)c.reply.size()), c.equal);
        EXPECT_EQ(list.Keys(), c.keys);
        EXPECT_EQ(node.m_NodeGeneration.GetValue(), (unsigned)c.generation) << "a verify never changes it";
    }
}

// "x" plus eight two-byte characters is 17 bytes, and the packet keeps 15 of them, so the
// comparison must use the cut name rather than the full property value.
TEST(GeneralConfig, NameSentIsTheNameCompared)
{
    // A name that the 16-byte field cuts verifies against what was sent.
    UpdateList list;
    tbRVTNodeV2 node;
    node.m_Name.SetValue(wxString::FromUTF8("x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    Bytes sent(90, 0);
    node.BuildGeneralConfigPacket(sent.data());
    Bytes reply = sent;
    // Byte 7 becomes the reply opcode 0x21 and the lock byte is set to 1 (off); every other byte
    // is echoed from the packet just built.
    reply[7] = 0x21;
    reply[34] = 1;
    EXPECT_TRUE(node.CompareGeneralReply(reply.data(), (uint32_t)reply.size()));
    EXPECT_TRUE(list.Keys().empty());
}

TEST(Generations, NodeGenerationFollowsThePreference)
{
    // Constructors read the global preference, so it is saved here and restored after the loop for
    // later tests.
    const int saved = tbPreferences::ms_SoftpatchGeneration;
    for (int preference : {2, 3})
    {
        tbPreferences::ms_SoftpatchGeneration = preference;
        tbRVTNodeV2 v2;
        tbRVTNodeV3 v3;
        EXPECT_EQ(v2.m_NodeGeneration.GetValue(), (unsigned)preference);
        EXPECT_EQ(v3.m_NodeGeneration.GetValue(), (unsigned)preference);
        // On the third-generation node the generation row is hidden and not saved, though it still
        // follows the preference.
        EXPECT_TRUE(v3.m_NodeGeneration.HasFlag(pqPROPERTY_HIDDEN));
        EXPECT_TRUE(v3.m_NodeGeneration.HasFlag(pqPROPERTY_NOT_SAVED));
    }
    tbPreferences::ms_SoftpatchGeneration = saved;
}

// Both intensities start at 3 ("Normal"). SetValue refuses anything outside 1-5, returns false and
// keeps the old value.
TEST(Generations, IntensitiesTakeOneToFiveAndSaveWithTheNode)
{
    tbRVTNodeV3 node;
    EXPECT_EQ(node.m_BacklightIntensity.GetValue(), 3);
    EXPECT_EQ(node.m_BacklightIntensity.GetText(), wxT("Normal"));
    EXPECT_EQ(node.m_LedsIntensity.GetValue(), 3);
    EXPECT_EQ(node.m_BacklightIntensity.GetFlags(), 0x200u);
    const wxString info = pqObjectWithProperties::MakeKey(wxT("Node Information"));
    EXPECT_EQ(node.m_BacklightIntensity.GetCategory(), info);
    EXPECT_EQ(node.m_LedsIntensity.GetCategory(), info);
    for (int v : {0, 6, -1, 255})
        EXPECT_FALSE(node.m_BacklightIntensity.SetValue(v)) << v;
    EXPECT_EQ(node.m_BacklightIntensity.GetValue(), 3);
    EXPECT_TRUE(node.m_BacklightIntensity.SetValue(1));
    EXPECT_EQ(node.m_BacklightIntensity.GetText(), wxT("Min"));
    EXPECT_TRUE(node.m_LedsIntensity.SetValue(4));

    // Saved in the node's "Node_Information" element, read back.
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    // The node writes its own element under parent. LoadFromXml is given that element, found as
    // parent's first child.
    node.SaveToXml(&parent);
    tbRVTNodeV3 loaded;
    loaded.LoadFromXml(parent.GetChildren());
    EXPECT_EQ(loaded.m_BacklightIntensity.GetValue(), 1);
    EXPECT_EQ(loaded.m_LedsIntensity.GetValue(), 4);

    // A value out of range in a file is refused.
    wxXmlNode* info_ = nullptr;
    // The intensities sit in a "Node_Information" child of the node's element; its LEDs attribute
    // is replaced with 9, outside 1-5.
    for (wxXmlNode* c = parent.GetChildren()->GetChildren(); c; c = c->GetNext())
        if (c->GetName() == wxT("Node_Information"))
            info_ = c;
    ASSERT_NE(info_, nullptr);
    info_->DeleteAttribute(wxT("LEDs_Intensity"));
    info_->AddAttribute(wxT("LEDs_Intensity"), wxT("9"));
    tbRVTNodeV3 bad;
    bad.LoadFromXml(parent.GetChildren());
    // The loaded value must stay within 1-5 even though the file held 9.
    EXPECT_GE(bad.m_LedsIntensity.GetValue(), 1);
    EXPECT_LE(bad.m_LedsIntensity.GetValue(), 5);
}
