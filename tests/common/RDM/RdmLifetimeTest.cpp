// Every pointer between an RDM device and what it names: its node, its port
// (a model change replaces ports), the network item that listed it, its
// matched fixture, a fixture matched after it, its model record, and a show
// clear. Each order of deletion leaves no pointer to what is gone (run under
// AddressSanitizer).
#include "RdmShow.h"

#include "Library/Object/ObjectFifo.h"
#include "common/CustomProperties/PortFixture.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/TembraObjects/Fixture.h"

#include <functional>
#include <string>

using tbtest::RdmShow;

namespace
{
// A native node with one port of its own, as the models hold theirs.
class PortNode : public tbRVTNode
{
public:
    // The port goes into the node's port list, so the node's teardown meets it like a port held by
    // a model.
    PortNode() { m_PortList.push_back(&m_Out); }
    // Keeps the port array at one empty slot instead of building it from the node's ports.
    void BuildPortArray() override { m_PortArray.assign(1, nullptr); }
    // A member of the node, so deleting the node ends this port as well.
    tbtest::TestPort m_Out;
};
}  // namespace

class RdmLifetime : public RdmShow
{
protected:
    // Raw pointers to what Build makes; the node and loose-port steps set theirs to null, so the
    // final checks skip them.
    struct Scene
    {
        PortNode* node = nullptr;
        tbBasePortProperty* loosePort = nullptr;  // a port that a model change replaces
        tbNetworkItem* item = nullptr;
        tbRdmDevice* onNode = nullptr;   // behind the node's own port
        tbRdmDevice* onLoose = nullptr;  // behind the loose port
        tbRdmDevice* viaArtNet = nullptr;
        tbFixture* fixture = nullptr;
        tbFixture* second = nullptr;
        // The single record all three devices end up sharing, as they are filed under one key.
        tbRdmLibDevice* record = nullptr;
    };

    // Wires both directions at once: the device names node and port, and the node and the port
    // list the device; the port's list is pushed under its own lock.
    static void OnPort(tbRdmDevice* device, tbRVTNode* node, tbBasePortProperty* port)
    {
        device->m_NetworkItem = node;
        device->m_Port = port;
        node->AddRdmDevice(device);
        wxMutexLocker lock(port->m_Lock);
        port->m_RdmDevices.push_back(device);
    }

    Scene Build()
    {
        Scene s;
        s.node = new PortNode();
        g_Pool->Add(s.node, true, false);
        // Never added to the pool or to the node's ports, so the scene owns it and a step or the
        // final checks delete it.
        s.loosePort = new tbtest::TestPort();
        s.item = new tbNetworkItem();
        g_Pool->Add(s.item, true, false);
        s.onNode = NewDevice(0x4142, 1);
        OnPort(s.onNode, s.node, &s.node->m_Out);
        s.onLoose = NewDevice(0x4142, 2);
        OnPort(s.onLoose, s.node, s.loosePort);
        s.viaArtNet = NewDevice(0x4142, 3);
        // This device hangs off a plain network item, not a node port; the item also keeps its
        // manufacturer and device ids in parallel lists.
        s.viaArtNet->m_ViaArtNet = true;
        s.viaArtNet->m_NetworkItem = s.item;
        s.item->m_RdmDevices.push_back(s.viaArtNet);
        s.item->m_RdmManufacturerIds.Add(0x4142);
        s.item->m_RdmDeviceIds.Add(3);
        s.fixture = new tbFixture();
        g_Pool->Add(s.fixture, true, false);
        s.second = new tbFixture();
        g_Pool->Add(s.second, true, false);
        // Two fixtures, each matched to a different device, so deleting either one touches a
        // single link.
        s.onNode->MatchFixture(s.fixture, false);
        s.viaArtNet->MatchFixture(s.second, false);
        for (tbRdmDevice* d : {s.onNode, s.onLoose, s.viaArtNet})
        {
            // The same key for each device, so all three join one record and s.record ends as that
            // record.
            s.record = g_RdmLibrary.FindOrCreateDevice(d, 0x4142, 1, 1, 1);
            // Each has a request waiting in its port's or item's queue.
            d->m_ReadStep = 0;
            d->QueueGet(0x0060, nullptr, 0);
            d->OnTimer(50);
        }
        // onNode becomes the reader, so deleting it or clearing the records must also reset
        // m_Reader.
        s.record->m_Reader = s.onNode;
        return s;
    }

    // Takes the object out of the pool, then deletes it here, so its destructor runs at the step
    // where the order places it.
    static void Delete(pqObjectWithProperties* o)
    {
        g_Pool->Remove(o, true, true, false);
        delete o;
    }
};

TEST_F(RdmLifetime, EachOrderOfDeletionLeavesNoPointerBehind)
{
    // Captures the printed output for the whole test; it is dropped at the end.
    testing::internal::CaptureStdout();
    struct Step
    {
        const char* name;
        std::function<void(Scene&)> run;
    };
    // Steps after which the scene pointer is still read set it to null.
    const Step node{"node", [](Scene& s) {
                        Delete(s.node);
                        s.node = nullptr;
                    }};
    const Step port{"loose port", [](Scene& s) {
                        delete s.loosePort;
                        s.loosePort = nullptr;
                    }};
    const Step item{"item", [](Scene& s) { Delete(s.item); }};
    const Step fixture{"fixture", [](Scene& s) { Delete(s.fixture); }};
    const Step second{"second fixture", [](Scene& s) { Delete(s.second); }};
    // Clears the records only; the devices live on and must drop their m_LibDevice.
    const Step record{"record", [](Scene&) { g_RdmLibrary.ClearDevices(); }};
    const Step devices{"devices", [](Scene& s) {
                           Delete(s.onNode);
                           Delete(s.onLoose);
                           Delete(s.viaArtNet);
                       }};
    // A show clear: the fixture links go first, then items, then the rest.
    const Step clear{"show clear", [](Scene& s) {
                         tbRdmDevice::UnlinkAllFixtures();
                         std::vector<pqObjectWithProperties*> items, rest;
                         for (pqObjectWithProperties* o : g_Pool->GetList())
                             (dynamic_cast<tbNetworkItem*>(o) ? items : rest).push_back(o);
                         g_Pool->Clear(true, false);
                         for (auto* list : {&items, &rest})
                             for (pqObjectWithProperties* o : *list)
                                 delete o;
                         delete s.loosePort;
                         s.loosePort = nullptr;
                     }};
    // Each single deletion runs both before and after the devices; the two long orders mix every
    // kind; the clear runs alone and after a fixture or record deletion.
    const std::vector<std::vector<Step>> orders = {
        {node, devices}, {devices, node},       {port, devices},   {devices, port},
        {item, devices}, {devices, item},       {fixture, devices}, {devices, fixture},
        {second, devices}, {devices, second},   {record, devices}, {devices, record},
        {node, port, item, fixture, second, record, devices},
        {record, fixture, devices, port, node, item},
        {clear},         {fixture, clear},      {record, clear},
    };
    for (const auto& order : orders)
    {
        std::string trace;
        for (const Step& step : order)
            trace += std::string(step.name) + ", ";
        SCOPED_TRACE(trace);
        // Matches are not kept, so the fixture's UID text is expected empty once its device is
        // gone.
        tbPreferences::ms_SaveRdmMatch = false;
        Scene s = Build();
        bool devicesGone = false, clearing = false;
        for (const Step& step : order)
        {
            step.run(s);
            // Once the devices are deleted their pointers dangle, so per-step checks stop; names
            // are compared as pointers, which holds because each step is a copy sharing its
            // literal.
            devicesGone |= step.name == devices.name || step.name == clear.name;
            clearing |= step.name == clear.name;
            if (devicesGone)
                continue;
            // What is gone is named by nothing that stays.
            if (step.name == node.name)
            {
                EXPECT_EQ(s.onNode->m_NetworkItem, nullptr);
                EXPECT_EQ(s.onNode->m_Port, nullptr);
                EXPECT_EQ(s.onLoose->m_NetworkItem, nullptr);
                // The loose port is not the node's own, so it outlives the node and onLoose still
                // names it, while its network item is reset.
                EXPECT_EQ(s.onLoose->m_Port, s.loosePort);
            }
            if (step.name == port.name)
                EXPECT_EQ(s.onLoose->m_Port, nullptr);
            if (step.name == item.name)
                EXPECT_EQ(s.viaArtNet->m_NetworkItem, nullptr);
            if (step.name == fixture.name)
                EXPECT_EQ(s.onNode->m_MatchedFixture, nullptr);
            if (step.name == second.name)
                EXPECT_EQ(s.viaArtNet->m_MatchedFixture, nullptr);
            if (step.name == record.name)
                EXPECT_EQ(s.onNode->m_LibDevice, nullptr);
        }
        // After a show clear the pool is empty and the loose port deleted, so these checks are
        // skipped.
        if (!clearing)
        {
            // The objects still there are asked once more, then go.
            if (s.node)
            {
                // The deleted devices must leave the node's device list, its port's list and its
                // port's request queue empty.
                EXPECT_EQ(s.node->m_RdmDevices.GetList().GetCount(), 0u);
                EXPECT_EQ(s.node->m_Out.m_RdmDevices.size(), 0u);
                EXPECT_EQ(s.node->m_Out.m_RdmQueue->GetCount(), 0u);
            }
            if (s.loosePort)
            {
                EXPECT_TRUE(s.loosePort->m_RdmDevices.empty());
                EXPECT_EQ(s.loosePort->m_RdmQueue->GetCount(), 0u);
                delete s.loosePort;
            }
            for (const auto& r : g_RdmLibrary.GetDevices())
            {
                EXPECT_TRUE(r->GetUsers().empty());
                EXPECT_EQ(r->m_Reader, nullptr);
            }
            for (pqObjectWithProperties* o : g_Pool->GetList())
                if (auto* i = dynamic_cast<tbNetworkItem*>(o); i && !dynamic_cast<tbRVTNode*>(o))
                {
                    EXPECT_TRUE(i->m_RdmDevices.empty());
                    EXPECT_EQ(i->m_RdmManufacturerIds.GetCount(), 0u);
                    EXPECT_EQ(i->m_RdmSendQueue->GetCount(), 0u);
                }
            for (pqObjectWithProperties* o : g_Pool->GetList())
                if (auto* f = dynamic_cast<tbFixture*>(o))
                {
                    EXPECT_EQ(f->m_RdmDevice, nullptr);
                    EXPECT_EQ(f->m_RdmUidText.GetValue(), wxT(""));
                }
            // Empties the pool before the next order builds a new scene.
            g_Pool->Clear(true, true);
        }
        // Runs after every order, so the next Build starts without the shared record.
        g_RdmLibrary.ClearDevices();
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(RdmLifetime, FixtureMatchedAfterAnotherTakesTheDevice)
{
    tbRdmDevice* device = NewDevice();
    auto* first = new tbFixture();
    auto* second = new tbFixture();
    g_Pool->Add(first, true, false);
    g_Pool->Add(second, true, false);
    device->MatchFixture(first, false);
    // The second match moves the device's own pointer but leaves the first fixture's pointer to
    // the device.
    device->MatchFixture(second, false);
    // A later match leaves the earlier fixture's link as it was.
    EXPECT_EQ(first->m_RdmDevice, device);
    EXPECT_EQ(second->m_RdmDevice, device);
    EXPECT_EQ(device->m_MatchedFixture, second);
    // The first fixture going leaves the link of the second alone.
    Delete(first);
    EXPECT_EQ(device->m_MatchedFixture, second);
    // A second device takes the fixture over; the first still names it.
    tbRdmDevice* other = NewDevice(0x4142, 9);
    other->MatchFixture(second, false);
    EXPECT_EQ(device->m_MatchedFixture, second);
    EXPECT_EQ(second->m_RdmDevice, other);
    EXPECT_EQ(second->m_RdmUidText.GetValue(), wxT("4142-00000009"));
    // Deleting the first device leaves the fixture alone, since the fixture now names the other
    // device.
    Delete(device);
    EXPECT_EQ(second->m_RdmDevice, other);
    Delete(second);
    // Deleting the fixture clears the pointer of the device it named.
    EXPECT_EQ(other->m_MatchedFixture, nullptr);
}

TEST_F(RdmLifetime, RenamedNodeRenamesItsDevices)
{
    auto* node = new PortNode();
    g_Pool->Add(node, true, false);
    tbRdmDevice* device = NewDevice();
    OnPort(device, node, &node->m_Out);
    // A name with & and parentheses checks that the text reaches the device unescaped.
    node->m_Name.SetValue(wxT("Truss & (left)"));
    // The change notice is called by hand, since the test sets the value directly.
    node->OnPropertyChanged(wxT("GenericName"));
    EXPECT_EQ(device->GetValueText(wxT("InfoNode")), wxT("Truss & (left)"));
}
