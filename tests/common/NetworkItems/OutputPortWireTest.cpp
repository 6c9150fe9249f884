// Output ports of the three generations through the whole round: programmed
// into a scripted fake device, the show saved and opened again, and the
// opened node verified against the device without a difference.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/NodeGenerations.h"
#include "common/SingleTypeList.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <wx/xml/xml.h>

#include <map>

using namespace tbtest;

namespace
{
// Two output ports on a node of the generation class.
template <class Base>
class OutputPortsNode : public Base
{
public:
    // Both ports are created and added before BuildPortArray runs. The numeric address is set with
    // SetIpAddress, and the text field is set separately.
    explicit OutputPortsNode(int generation)
    {
        m_P1.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, generation, 512, 1, 0);
        this->AddProperty(&m_P1);
        m_P2.Create(this, wxT("Port 2"), wxPG_LABEL_STRING, generation, 512, 1, 1);
        this->AddProperty(&m_P2);
        this->BuildPortArray();
        this->SetIpAddress(kDevice);
        this->m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    bool IsReachable() const override { return true; }
    tbOutputPortProperty m_P1, m_P2;
};

// The node class of a generation; the second-generation classes take their
// softpatch generation from the preference when made.
tbRVTNode* MakeNode(int generation, tbOutputPortProperty*& p1, tbOutputPortProperty*& p2)
{
    // The preference is changed only around construction and put back before returning, so later
    // tests see the value they had before.
    const int saved = tbPreferences::ms_SoftpatchGeneration;
    tbPreferences::ms_SoftpatchGeneration = generation;
    tbRVTNode* node = nullptr;
    // Any generation other than 1 or 2 gets the third-generation class.
    if (generation == 1)
    {
        auto* n = new OutputPortsNode<tbRVTNodeV1>(1);
        p1 = &n->m_P1;
        p2 = &n->m_P2;
        node = n;
    }
    else if (generation == 2)
    {
        auto* n = new OutputPortsNode<tbRVTNodeV2>(2);
        p1 = &n->m_P1;
        p2 = &n->m_P2;
        node = n;
    }
    else
    {
        auto* n = new OutputPortsNode<tbRVTNodeV3>(3);
        p1 = &n->m_P1;
        p2 = &n->m_P2;
        node = n;
    }
    tbPreferences::ms_SoftpatchGeneration = saved;
    return node;
}

// A device that keeps every record and page programmed into it and answers
// reads with them.
std::vector<Bytes> Store(std::map<int, Bytes>& store, const Bytes& r)
{
    // Replays the stored write with byte 6 cleared and byte 7 set to the read opcode. If nothing
    // is stored under the key, there is no reply.
    auto answer = [&](int key, uint8_t opcode) -> std::vector<Bytes> {
        if (!store.count(key))
            return {};
        Bytes b = store[key];
        b[6] = 0;
        b[7] = opcode;
        return {b};
    };
    // Writes are stored under a key: 0x20 under -1, 0x30 under 1000 plus byte 8, and 0x32 under
    // byte 8 times 256 plus byte 9, so a page write with bytes 1 and 3 goes under 259. The reads
    // 0x21, 0x31 and 0x33 look up the same keys.
    switch (r[7])
    {
    case 0x20: store[-1] = r; break;
    case 0x30: store[1000 + r[8]] = r; break;
    case 0x32: store[r[8] * 256 + r[9]] = r; break;
    case 0x21: return answer(-1, 0x21);
    case 0x31: return answer(1000 + r[8], 0x31);
    case 0x33: return answer(r[8] * 256 + r[9], 0x33);
    default: break;
    }
    // Writes and 0x90 are answered with a copy of the request that has 0x40 in byte 6. Reads that
    // found nothing, and all other opcodes, get no reply.
    Bytes ack = r;
    ack[6] = 0x40;
    return r[7] == 0x90 || r[7] == 0x20 || r[7] == 0x30 || r[7] == 0x32 ? std::vector<Bytes>{ack} : std::vector<Bytes>{};
}

// Fills every channel with a fixed but varied pattern, so verifying compares real values. Channel
// 10 gets primary 73, secondary 501, and merge 2, or 3 in generation 3. Channel 11 gets secondary
// 523. The tertiary table is filled only in generation 3: channel 9 gets 3, channel 10 gets 512.
void FillTables(tbOutputPortProperty& p, int generation)
{
    for (uint32_t ch = 0; ch < 512; ++ch)
    {
        p.EditTables().m_Primary[ch] = (ch * 7 + 3) % 512;
        p.EditTables().m_Secondary[ch] = ch % 5 ? 512 + ch % 256 : 511 - ch;
        p.EditTables().m_Merge[ch] = ch % (generation == 3 ? 7 : 4);
        if (generation == 3)
            p.EditTables().m_Tertiary[ch] = ch % 3 ? 512 : ch / 3;
    }
}
}  // namespace

TEST_F(NodeWireTest, OutputPortsProgramSaveOpenVerifyFindNothing)
{
    if (IsSkipped())
        return;
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    // Each case gives a generation and the text that FromPortString parses for each port. The test
    // only checks that the parsed form comes back the same after reopening.
    struct Case
    {
        int generation;
        const char* p1;
        const char* p2;
    } cases[] = {
        {1, "d,s11,s12", "sp,s13,s14"},
        {1, "l,a1,s2", "z"},
        {2, "h,s11,n12", "sp,s13,s14"},
        {3, "p,s1,s2,s3", "sp,s4,s5,s6"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.generation) + " " + c.p1 + " " + c.p2);
        std::map<int, Bytes> store;
        // Each case gets a fresh store, so records programmed in one case cannot answer reads in
        // the next.
        m_Device->script = [&store](const Bytes& r) { return Store(store, r); };
        tbOutputPortProperty *p1 = nullptr, *p2 = nullptr;
        tbRVTNode* node = Add(MakeNode(c.generation, p1, p2));
        node->m_Name.SetValue(wxT("Rig"));
        p1->FromPortString(wxString::FromUTF8(c.p1));
        p2->FromPortString(wxString::FromUTF8(c.p2));
        // The texts compared after reopening are those read back after parsing, not the case
        // strings, so the port's own way of writing them is what must survive.
        const wxString text1 = p1->GetPortString(), text2 = p2->GetPortString();
        ASSERT_NE(p1->m_OutputMode, tbOUTPUT_DISABLED);
        p1->m_PrimaryOffset = 5;
        p1->m_SecondaryOffset = -3;
        p1->m_Rate = 25;
        // Hold is set only from generation 2 on; generation 1 keeps 0.
        p1->m_Hold = c.generation >= 2 ? 600 : 0;
        p2->m_Rate = 40;
        FillTables(*p1, c.generation);
        FillTables(*p2, c.generation);
        // Generation 2 puts port 2 in flex mode 2 at channel 100 with flex universe 7, and
        // generation 3 gives port 1 resend universe 20. These fields then go through programming,
        // saving and verifying as well.
        if (c.generation == 2)
        {
            p2->m_FlexMode = 2;
            p2->m_FlexChannel = 100;
            p2->SetUniverse(p2->m_FlexNumber, p2->m_FlexKind, 7, 0);
        }
        if (c.generation == 3)
            p1->SetUniverse(p1->m_ResendNumber, p1->m_ResendKind, 20, 0);

        // Programming must leave something in the store. A verify right after it, against the same
        // store, must then find no difference.
        node->StartProgram();
        ASSERT_TRUE(RunToIdle(node));
        ASSERT_FALSE(store.empty());
        node->StartVerify();
        ASSERT_TRUE(RunToIdle(node));
        ASSERT_FALSE(node->m_ReportDifferences) << p1->m_MismatchText << p2->m_MismatchText;

        // The node is saved into a detached root and removed from the pool, so the node made next
        // is built only from the XML.
        wxXmlNode root(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        node->SaveToXml(&root);
        g_Pool->Remove(node, true, false, true);
        PumpEvents();

        tbOutputPortProperty *q1 = nullptr, *q2 = nullptr;
        // The new node is loaded before Add, and its address is set again below, before it is
        // verified.
        tbRVTNode* opened = MakeNode(c.generation, q1, q2);
        opened->LoadFromXml(root.GetChildren());
        Add(opened);
        EXPECT_EQ(q1->GetPortString(), text1);
        EXPECT_EQ(q2->GetPortString(), text2);
        EXPECT_EQ(q1->m_SoftpatchGeneration, c.generation);
        opened->SetIpAddress(kDevice);
        // The request log is cleared, so the page count below sees only this verify.
        m_Device->requests.clear();
        opened->StartVerify();
        ASSERT_TRUE(RunToIdle(opened));
        const bool pages = q2->UsesSoftpatch();
        size_t pageReads = 0;
        for (const Bytes& r : m_Device->requests)
            pageReads += r.size() > 7 && r[7] == 0x33;
        EXPECT_EQ(pageReads > 0, pages) << "the tables are compared page by page";
        EXPECT_FALSE(opened->m_ReportDifferences) << q1->m_MismatchText << q2->m_MismatchText;
        // After a clean verify, nothing of the opened node may be left in g_UpdatePropList.
        EXPECT_EQ(g_UpdatePropList->CountOf(opened), 0u);

        // The verify sees a change made after opening.
        q1->SetUniverse(q1->m_UniverseNumber[0], q1->m_UniverseKind[0], 99, 0);
        opened->StartVerify();
        ASSERT_TRUE(RunToIdle(opened));
        EXPECT_TRUE(opened->m_ReportDifferences);
        if (pages)
        {
            // When pages are used, the universe change is programmed first, so the only difference
            // left is one table entry. The modulo keeps that entry within 0 to 511: 511 becomes 0.
            q1->SetUniverse(q1->m_UniverseNumber[0], q1->m_UniverseKind[0], 99, 0);
            opened->StartProgram();
            ASSERT_TRUE(RunToIdle(opened));
            q2->EditTables().m_Primary[500] = (q2->GetTables().m_Primary[500] + 1) % 512;
            opened->StartVerify();
            ASSERT_TRUE(RunToIdle(opened));
            EXPECT_TRUE(opened->m_ReportDifferences) << "a table entry changed after opening";
        }
        // Each case removes its node and pumps events before the next case creates a store and a
        // device script.
        g_Pool->Remove(opened, true, false, true);
        PumpEvents();
    }
    g_Pool->Clear(true, true);
    PumpEvents();
    // The pool's references to the lists are removed before the lists are deleted.
    g_Pool->RemoveReference(g_UniverseList);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_UniverseList;
    g_UniverseList = nullptr;
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
}
