// The Sparrow's LED address in its 222-byte general record, against a
// scripted fake device on loopback and as compare and apply tables.
#include "tests/common/NetworkItems/NodeWire.h"

using namespace tbtest;

namespace
{
// A Sparrow wired to the fake device: the constructor points it at kDevice and puts loopback text
// into its address row, and IsReachable answers true unconditionally.
class WireSparrow : public tbRVTSparrow
{
public:
    WireSparrow()
    {
        SetIpAddress(kDevice);
        // SetIpAddress and the m_IpAddress row are set separately here; the row gets the text
        // 127.0.0.5.
        m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    bool IsReachable() const override { return true; }
};

// The Sparrow's general record as the device returns it (opcode 0x21).
Bytes SparrowReply(const std::string& name, uint32_t led, uint8_t flags = 0x03,
                   const std::string& version = "1.20", size_t length = 222)
{
    // GeneralReply lays out the common part. The resize to 222 zero-fills the full record so bytes
    // 90-93 exist before they are written. The later resize to length cuts or pads the finished
    // record: length 93 drops the LED's last byte, which gives the short reply that the compare
    // table refuses.
    Bytes b = GeneralReply(name, flags, 0, 0, version);
    b.resize(222, 0);
    // Most significant byte first: led 300 (0x12C) becomes 00 00 01 2C at bytes 90-93, and 510
    // becomes 00 00 01 FE.
    b[90] = (uint8_t)(led >> 24);  // LED address, big-endian
    b[91] = (uint8_t)(led >> 16);
    b[92] = (uint8_t)(led >> 8);
    b[93] = (uint8_t)led;
    b.resize(length);
    return b;
}
}  // namespace

// Each case sets the name, LED address and RDM flag on a fresh node and starts a program. It then
// checks the second request, the 222-byte general record, byte for byte against the expected
// layout.
TEST_F(NodeWireTest, SparrowRecordCarriesTheLedAddress)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char* what;
        const wxChar* name;
        int led;
        bool rdm;
        const char* sentName;  // bytes 8-23
        uint8_t ledBytes[4];   // bytes 90-93
        // 0x01 without RDM and 0x03 with it: RDM adds 0x02 to the flags byte.
        uint8_t flags;         // byte 25
    } cases[] = {
        {"Status LED", wxT("Bar"), 0, false, "Bar", {0x00, 0x00, 0x00, 0x00}, 0x01},
        {"510 with RDM", wxT("Bar"), 510, true, "Bar", {0x00, 0x00, 0x01, 0xFE}, 0x03},
        {"a name of 16 bytes", wxT("Sixteen bytes!!!"), 1, false, "Sixteen bytes!!!", {0x00, 0x00, 0x00, 0x01},
         0x01},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WireSparrow* node = Add(new WireSparrow());
        node->m_Name.SetValue(c.name);
        ASSERT_TRUE(node->m_LedAddress.SetValue(c.led));
        node->m_RdmCapable = c.rdm;
        // Cleared per case, so that requests[0] and requests[1] are this node's password and
        // record, not the previous case's.
        m_Device->requests.clear();
        // The device answers every request with the same record; only what the node sends is
        // checked here.
        m_Device->script = [](const Bytes& r) { return DeviceAnswers(r, SparrowReply("Bar", 0)); };
        node->StartProgram();
        // Two requests are enough: the password, then the record.
        ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() >= 2; }));
        // Byte 7 holds the opcode's low byte; the 0x90 request must come before the write.
        EXPECT_EQ(m_Device->requests[0][7], 0x90) << "the password first";
        const Bytes& r = m_Device->requests[1];
        Bytes want = {
            0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
            0x00, 0x20,                          // status, program general configuration
        };
        want.resize(222, 0);
        // The 16-byte name fills bytes 8-23 completely, leaving no zero inside the name field.
        std::memcpy(&want[8], c.sentName, strlen(c.sentName));  // name, bytes 8-23
        want[25] = c.flags;                                      // generation 3 | RDM
        // bytes 34 (lock) and 35 (backlight) stay 0: both rows are hidden
        std::memcpy(&want[90], c.ledBytes, 4);  // LED address
        EXPECT_EQ(r, want);
        ASSERT_TRUE(RunToIdle(node));
        // Removed before the next case, so each iteration works on its own node only.
        g_Pool->Remove(node, true, false, true);
    }
}

TEST_F(NodeWireTest, SparrowReadAndVerifyFromTheDevice)
{
    if (IsSkipped())
        return;
    WireSparrow* node = Add(new WireSparrow());
    // Both ports off on the device.
    auto answer = [](const Bytes& general) {
        // Port requests (opcode 0x31) get a one-port answer: the port index from byte 8 is echoed,
        // with the port disabled. The size check keeps r[8] in range. Everything else gets the
        // general record.
        return [general](const Bytes& r) -> std::vector<Bytes> {
            if (r.size() < 10 || r[7] != 0x31)
                return DeviceAnswers(r, general);
            Bytes b = Header(0x00, 0x31);
            b.push_back(r[8]);  // port index
            b.push_back(0x00);  // disabled
            return {b};
        };
    };
    // The blanks around the name are dropped on read. Flags 0x03 set the RDM capability, and the
    // version is taken from the record.
    m_Device->script = answer(SparrowReply("  Truss  ", 300, 0x03, "2.05"));
    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(node->m_Name.GetValue(), wxT("Truss"));
    EXPECT_EQ(node->m_LedAddress.GetValue(), 300);
    EXPECT_EQ(node->m_SoftwareVersion.GetValue(), wxT("2.05"));
    EXPECT_TRUE(node->m_RdmCapable);
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_FALSE(node->m_ReportDifferences);

    // The device's LED moved.
    m_Device->script = answer(SparrowReply("Truss", 0, 0x03, "2.05"));
    // Only one more request is expected: once the general record differs, the verify asks for no
    // ports.
    const size_t before = m_Device->requests.size();
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_TRUE(node->m_ReportDifferences);
    EXPECT_EQ(m_Device->requests.size(), before + 1) << "no port request after a general difference";
    g_Pool->Remove(node, true, false, true);
}

// Each node starts as Truss, LED 12, version 0.1; each reply is compared, then applied. Trailing
// blanks and a different version count as no difference. LED 511 is refused by both calls, and a
// 93-byte reply ending before byte 93 is refused and changes nothing.
TEST(SparrowRecord, CompareAndApply)
{
    struct Case
    {
        const char* what;
        Bytes reply;
        bool equal;        // the compare's answer
        const wxChar* name;  // "Name" after the apply
        int led;           // "LED Address" after the apply
        const wxChar* version;
    } cases[] = {
        {"trailing blanks", SparrowReply("Truss   ", 12), true, wxT("Truss"), 12, wxT("1.20")},
        {"version only", SparrowReply("Truss", 12, 0x03, "9.99"), true, wxT("Truss"), 12, wxT("9.99")},
        {"LED differs", SparrowReply("Truss", 13), false, wxT("Truss"), 13, wxT("1.20")},
        {"name differs", SparrowReply("truss", 12), false, wxT("truss"), 12, wxT("1.20")},
        {"LED 511 refused", SparrowReply("Truss", 511), false, wxT("Truss"), 12, wxT("1.20")},
        {"short reply refused", SparrowReply("Other", 7, 0x03, "3.00", 93), false, wxT("Truss"), 12, wxT("0.1")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbRVTSparrow node;
        node.m_Name.SetValue(wxT("Truss"));
        ASSERT_TRUE(node.m_LedAddress.SetValue(12));
        node.m_SoftwareVersion.SetValue(wxT("0.1"));
        EXPECT_EQ(node.CompareGeneralReply(c.reply.data(), (uint32_t)c.reply.size()), c.equal);
        // Reset before the apply, so the version check sees only what the apply wrote, whatever
        // the compare did.
        node.m_SoftwareVersion.SetValue(wxT("0.1"));
        node.ApplyGeneralReply(c.reply.data(), (uint32_t)c.reply.size());
        EXPECT_EQ(node.m_Name.GetValue(), c.name);
        EXPECT_EQ(node.m_LedAddress.GetValue(), c.led);
        // A reply needs 94 bytes to reach the LED's last byte at 93.
        if (c.reply.size() >= 94)
            EXPECT_EQ(node.m_SoftwareVersion.GetValue(), c.version);
        else
            EXPECT_EQ(node.m_SoftwareVersion.GetValue(), wxT("0.1")) << "a short reply changes nothing";
        // The generation stays 3 whatever the reply, even a refused one.
        EXPECT_EQ(node.m_NodeGeneration.GetValue(), 3u);
    }
}

TEST(SparrowRecord, LongNameComparesInItsSentForm)
{
    tbRVTSparrow node;
    // 20 characters; the row keeps 16, the record 16 bytes on a character
    // boundary ("é" is two bytes: the cut falls before the one at 15).
    node.m_Name.SetValue(wxString::FromUTF8("Stage left é é é é é"));
    uint8_t record[222] = {};
    node.BuildGeneralConfigPacket(record);
    // The record was zeroed beforehand, so this string stops at the first zero byte after byte 8.
    const std::string sent(reinterpret_cast<const char*>(record + 8));
    // The cut form comes back as the device's name. The compare must treat the longer stored name
    // as equal to it, or this record would always differ.
    Bytes reply = SparrowReply(sent, 0);
    EXPECT_TRUE(node.CompareGeneralReply(reply.data(), (uint32_t)reply.size())) << sent;
}

TEST(SparrowRecord, RdmFlagSetsThePortsRdmMode)
{
    tbRVTSparrow node;
    const Bytes withRdm = SparrowReply("S", 0, 0x03);
    node.ApplyGeneralReply(withRdm.data(), (uint32_t)withRdm.size());
    EXPECT_TRUE(node.m_RdmCapable);
    for (const tbBidirectionalPortProperty& p : node.m_Ports)
        EXPECT_EQ(p.m_RdmMode, 0);
    const Bytes without = SparrowReply("S", 0, 0x01);
    // The compare itself updates the RDM state. A record without 0x02 answers equal, yet it clears
    // m_RdmCapable and sets every port's RDM mode to -1.
    EXPECT_TRUE(node.CompareGeneralReply(without.data(), (uint32_t)without.size()));
    EXPECT_FALSE(node.m_RdmCapable);
    for (const tbBidirectionalPortProperty& p : node.m_Ports)
        EXPECT_EQ(p.m_RdmMode, -1);
}

TEST(SparrowRecord, LedOptionsRow)
{
    tbRVTSparrow node;
    EXPECT_EQ(node.m_LedOptions.GetLabel(), wxT("LED Options"));
    // The row sits in the category of its own, the last one.
    EXPECT_EQ(node.m_LedAddress.GetCategory(), node.m_LedOptions.GetCategory());
    // The LED row is the node's last property and the only one in its category.
    EXPECT_EQ(node.GetProperty(node.GetPropertyCount() - 1), &node.m_LedAddress);
    const wxArrayString led = node.GetPropertyNames(node.m_LedAddress.GetCategory());
    ASSERT_EQ(led.GetCount(), 1u);
    EXPECT_EQ(node.FindProperty(led[0]), &node.m_LedAddress);
    // Address 0 is shown as Status LED.
    EXPECT_EQ(node.m_LedAddress.GetValueAsString(), wxT("Status LED"));
    EXPECT_TRUE(node.m_LedAddress.HasFlag(pqPROPERTY_TELL_OWNER));
    EXPECT_EQ(node.GetSequencePortCount(), 2u) << "the LED row is no port";
    // 510 is the highest accepted address; 511 is refused and reported as false.
    EXPECT_FALSE(node.m_LedAddress.SetValue(511));
    EXPECT_TRUE(node.m_LedAddress.SetValue(510));
}
