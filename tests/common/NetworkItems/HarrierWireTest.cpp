// Read, verify and program of a node with eight bidirectional ports against
// a scripted fake device on loopback that keeps one configuration record per
// port: Input, Output, Korvalink and Serial LED records go both ways.
#include "tests/common/CustomProperties/PortFixture.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include "common/CustomProperties/SlaveNodeProperty.h"
#include "common/PropertyGridWithPool.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <iostream>
#include <map>

using namespace tbtest;

namespace
{
class WireHarrier : public tbRVTHarrier
{
public:
    WireHarrier()
    {
        SetIpAddress(kDevice);
        m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    bool IsReachable() const override { return true; }
};

WireHarrier* MakeHarrier()
{
    const int saved = tbPreferences::ms_SoftpatchGeneration;
    tbPreferences::ms_SoftpatchGeneration = 3;
    WireHarrier* node = new WireHarrier();
    tbPreferences::ms_SoftpatchGeneration = saved;
    return node;
}

// The fake device's port records (from byte 8 on) and what it answers.
struct DevicePorts
{
    std::map<int, Bytes> records;
    std::map<std::pair<int, int>, Bytes> pages;  // (port, page)
    std::vector<std::vector<Bytes>> answer(const Bytes& general, const Bytes& r);
};

Bytes Record(std::initializer_list<uint8_t> fromByte8, size_t length)
{
    Bytes b = Header(0x00, 0x31);
    b.insert(b.end(), fromByte8.begin(), fromByte8.end());
    b.resize(length, 0);
    return b;
}

void Script(FakeDevice& device, DevicePorts& ports, const Bytes& general)
{
    device.script = [&ports, general](const Bytes& r) -> std::vector<Bytes> {
        if (r.size() < 8)
            return {};
        if (r[7] == 0x31 && r.size() >= 9)
        {
            auto it = ports.records.find(r[8]);
            if (it == ports.records.end())
                return {Record({r[8], 0x00}, 10)};
            return {it->second};
        }
        if (r[7] == 0x30 && r.size() >= 10)
        {
            // Stored as the device would send it back.
            Bytes stored = r;
            stored[6] = 0x00;
            stored[7] = 0x31;
            ports.records[r[8]] = stored;
        }
        if (r[7] == 0x32 && r.size() >= 10)
        {
            Bytes stored = r;
            stored[6] = 0x00;
            stored[7] = 0x33;
            ports.pages[{r[8], r[9]}] = stored;
        }
        if (r[7] == 0x33 && r.size() >= 10)
        {
            auto it = ports.pages.find({r[8], r[9]});
            if (it != ports.pages.end())
                return {it->second};
            Bytes b = Header(0x00, 0x33);
            b.resize(522, 0);
            b[8] = r[8];
            b[9] = r[9];
            return {b};
        }
        return DeviceAnswers(r, general);
    };
}

DevicePorts MixedDevice()
{
    DevicePorts d;
    d.records[0] = Record({0x00,        // port index 0
                           0x01,        // Input
                           0x01,        // 1
                           0x02,        // Backup
                           0x03, 0x05,  // sACN 5
                           0x32,        // priority 50
                           0, 0, 0,     // 15-17
                           0x01, 0x30, 0x20, 0x10},  // status LED: Colour, blue 0x30, green 0x20, red 0x10
                          22);
    Bytes out = Record({0x01,        // port index 1
                        0x02,        // Output
                        0x01,        // 1
                        0x03,        // HTP
                        0x03, 0x01,  // primary sACN 1
                        0x00, 0x00,  // primary offset
                        0x00, 0x00, 0x00, 0x19,  // rate 25
                        0x03, 0x02,  // secondary sACN 2
                        0x00, 0x00,  // secondary offset
                        0x00, 0x00,  // flex setting
                        0x03, 0x03}, // tertiary sACN 3
                       164);
    out[156] = 0x00;
    out[157] = 0x00;  // no resend
    out[158] = 0x00;
    out[159] = 0x3C;  // hold 60
    out[160] = 0x02;  // status LED: Address
    out[162] = 0x00;
    out[163] = 0x63;  // address 100
    d.records[1] = out;
    d.records[2] = Record({0x02,        // port index 2
                           0x04,        // Korvalink
                           0x00, 0x00,  // 10-11
                           0x00, 0x05}, // group 5
                          14);
    Bytes serial = Record({0x03,        // port index 3
                           0x03,        // Serial LED
                           0x00,        // WS2812
                           0x01,        // 3 Straight Universes
                           0x03, 0x0A,  // primary sACN 10
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x03, 0x0B,  // secondary sACN 11
                           0x00, 0x00, 0x00, 0x00,
                           0x03, 0x0C}, // tertiary sACN 12
                          164);
    serial[160] = 0x03;  // Universe Colour
    d.records[3] = serial;
    return d;
}

// With the show's universe list, so the ports' universe users are kept.
class HarrierWire : public NodeWireTest
{
protected:
    void SetUp() override
    {
        NodeWireTest::SetUp();
        if (IsSkipped() || !g_Pool)
            return;
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
    }
    void TearDown() override
    {
        if (g_UniverseList)
        {
            PumpEvents();
            g_Pool->Clear(true, true);
            g_Pool->RemoveReference(g_UniverseList);
            delete g_UniverseList;
            g_UniverseList = nullptr;
        }
        NodeWireTest::TearDown();
    }
};
}  // namespace

TEST_F(HarrierWire, ReadVerifyAndProgram)
{
    if (IsSkipped())
        return;
    WireHarrier* node = Add(MakeHarrier());
    DevicePorts device = MixedDevice();
    const Bytes general = GeneralReply("Harrier", 0x03, 1, 1);
    // The Serial LED port's Universe Colour word carries its primary
    // universe's colour, as programmed.
    tbUniverse* ten = tbUniverse::FindOrCreate(10, 0);
    ASSERT_NE(ten, nullptr);
    ten->m_Colour.SetColour(wxColour(0x44, 0x55, 0x66));
    device.records[3][161] = 0x66;  // blue
    device.records[3][162] = 0x55;  // green
    device.records[3][163] = 0x44;  // red
    Script(*m_Device, device, general);

    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    tbBidirectionalPortProperty* p = node->m_Ports;
    EXPECT_EQ(p[0].GetPortString(), wxT("i,b,5 sACN"));
    EXPECT_EQ(p[0].m_Priority, 50);
    EXPECT_EQ(p[0].m_StatusLedColour, wxColour(0x10, 0x20, 0x30));
    EXPECT_EQ(p[1].GetPortString(), wxT("o,h,1 sACN,2 sACN,3 sACN"));
    EXPECT_EQ(p[1].m_Rate, 25);
    EXPECT_EQ(p[1].m_Hold, 60);
    EXPECT_EQ(p[1].m_StatusLedAddress, 100);
    EXPECT_EQ(p[2].GetPortString(), wxT("v, 5"));
    EXPECT_EQ(p[3].m_Type, tbBIDI_SERIAL_LED);
    EXPECT_EQ(p[3].m_UniverseNumber[2], 12);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(p[i].m_Type, tbBIDI_DISABLED) << i;
    EXPECT_NE(tbUniverse::FindInPool(12, 0), nullptr) << "a read makes the universes";

    // A verify right after the read finds nothing.
    const size_t before = m_Device->requests.size();
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(g_UpdatePropList->CountOf(node), 0u)
        << (g_UpdatePropList->m_Entries.empty() ? std::string() : g_UpdatePropList->m_Entries.back().property.ToStdString());
    EXPECT_GT(m_Device->requests.size(), before + 8) << "every port's record was asked for";

    // The device's tertiary changes: the verify names it.
    device.records[1][27] = 0x09;
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    ASSERT_EQ(g_UpdatePropList->CountOf(node), 1u);
    EXPECT_EQ(g_UpdatePropList->m_Entries.back().property, wxT("Port 2 TertiaryUniverse"));
    g_UpdatePropList->m_Entries.clear();

    // Program: what the ports build reaches the device byte for byte, and a
    // verify then agrees.
    p[4].FromPortString(wxT("o,sp,s20,s21,s22"));
    p[5].FromPortString(wxT("s,s30"));
    p[6].FromPortString(wxT("i,n,a7"));
    p[7].FromPortString(wxT("v,99"));
    node->StartProgram();
    ASSERT_TRUE(RunToIdle(node));
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        Bytes want(200, 0);
        const uint32_t n = p[i].BuildDeviceConfig(i, want.data());
        want.resize(n);
        ASSERT_TRUE(device.records.count(i));
        const Bytes& got = device.records[i];
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(Bytes(got.begin() + 8, got.end()), Bytes(want.begin() + 8, want.end()));
    }
    EXPECT_EQ(device.pages.size(), 4u) << "the Softpatch port's four pages";
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(g_UpdatePropList->CountOf(node), 0u)
        << (g_UpdatePropList->m_Entries.empty() ? std::string() : g_UpdatePropList->m_Entries.back().property.ToStdString());
    g_Pool->Remove(node, true, false, true);
}

// A look as a user would have it (only with TEMBRA_SCREENSHOT_HOLD set, in
// seconds per view): the Harrier's ports after a read from the fake device,
// then the rows of a switch's Unit A.
TEST_F(HarrierWire, Screenshot)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (IsSkipped() || !hold)
        return;  // passes: a skip here would leave the fixture's pool behind
    const int ms = atoi(hold) * 1000;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Harrier"), wxPoint(20, 20), wxSize(560, 960));
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();

    WireHarrier* node = Add(MakeHarrier());
    node->SetOwner(grid);
    node->m_Name.SetValue(wxT("Stage left"));
    DevicePorts device = MixedDevice();
    tbUniverse::FindOrCreate(10, 0)->m_Colour.SetColour(wxColour(0x44, 0x55, 0x66));
    device.records[3][161] = 0x66;
    device.records[3][162] = 0x55;
    device.records[3][163] = 0x44;
    device.records[3][11] = 0x00;  // 512 Channels with Merge
    Script(*m_Device, device, GeneralReply("Stage left", 0x03, 1, 1, "v3.40"));
    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    node->SetSelected(true, true);
    PumpEvents(300);
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
        if ((*it)->GetLabel() != wxT("Port"))
            grid->Collapse(*it);
    for (int i = 0; i < 4; ++i)
        grid->Expand(node->m_Ports[i].GetName());
    PumpEvents(300);
    std::cout << "SHOT harrier" << std::endl;
    PumpEvents(ms);
    node->SetSelected(false, true);
    PumpEvents(100);

    // A unit of a switch: its version row and the ports of its node.
    tbRVTNode master;
    master.m_Name.SetValue(wxT("Switch"));
    tbRVTHarrier unitNode;
    tbSlaveNodeProperty unit;
    unit.Create(&master, wxT("Unit A"), &unitNode, 512, 8, 0);
    unitNode.m_Ports[0].FromPortString(wxT("i,n,s1"));
    unitNode.m_Ports[1].FromPortString(wxT("o,s,s2"));
    unitNode.m_Ports[2].FromPortString(wxT("s,s3,s4,s5"));
    unitNode.m_Ports[3].FromPortString(wxT("v"));
    unitNode.m_Ports[3].m_GroupId = 4;
    wxFrame* unitFrame = new wxFrame(nullptr, wxID_ANY, wxT("Unit A"), wxPoint(600, 20), wxSize(560, 960));
    auto* unitGrid = new wxPropertyGrid(unitFrame, wxID_ANY, wxDefaultPosition, wxSize(560, 960));
    unitGrid->Append(new wxPropertyCategory(wxT("Unit A"), wxT("Unit_A")));
    unit.AddPropertyToPropertyGrid(unitGrid);
    unitGrid->Expand(wxT("Unit APort 1"));
    unitGrid->Expand(wxT("Unit APort 3"));
    unitFrame->Show();
    PumpEvents(300);
    std::cout << "SHOT unit" << std::endl;
    PumpEvents(ms);
    unitFrame->Destroy();
    g_Pool->Remove(node, true, false, true);
    g_Pool->RemoveAllReferences();
    frame->Destroy();
    PumpEvents();
}
