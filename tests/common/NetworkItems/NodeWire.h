#pragma once
// A native node talking to a scripted fake device on loopback: the node's
// requests leave through a real RVT-Net socket, the fake device reads them
// on its own address and answers from there, and the answers reach the node
// through the socket's receive handler.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/Platform/SecretStore.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/UpdatePropList.h"
#include "tests/common/Socket/SocketFixture.h"
#include "support/TestSupport.h"

#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

namespace tbtest
{
constexpr uint32_t kDevice = 0x7F000005;  // 127.0.0.5, the fake device

// A fake port of a test node: what the sequences asked of it.
struct FakePort
{
    bool softpatch = false;
    bool recordEqual = true;
    int pageDiffers = -1;  // the page that compares unequal
    std::vector<std::string> calls;
};

// A node with fake ports answering the port steps, reachable on loopback.
template <class Base>
class TestNode : public Base
{
public:
    explicit TestNode(size_t ports = 2)
    {
        m_Rows.resize(ports);
        m_Fake.resize(ports);
        for (size_t i = 0; i < ports; ++i)
        {
            m_Rows[i].reset(new pqBoolProperty());
            m_Rows[i]->Init(this, wxString::Format(wxT("Port %d"), (int)i + 1));
            this->AddProperty(m_Rows[i].get());
        }
        this->BuildPortArray();
        this->SetIpAddress(kDevice);
        this->m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    ~TestNode() override
    {
        for (auto& r : m_Rows)
            this->RemoveProperty(r.get());
    }
    bool IsReachable() const override { return m_Reachable; }
    FakePort& Fake(pqProperty* port)
    {
        for (size_t i = 0; i < m_Rows.size(); ++i)
            if (m_Rows[i].get() == port)
                return m_Fake[i];
        return m_Fake.front();
    }
    void ApplyPortRecord(pqProperty* port, const uint8_t* packet, uint32_t) override
    {
        Fake(port).calls.push_back("apply record " + std::to_string(packet[9]));
    }
    bool ComparePortRecord(pqProperty* port, const uint8_t*, uint32_t) override
    {
        Fake(port).calls.push_back("compare record");
        return Fake(port).recordEqual;
    }
    bool PortUsesSoftpatch(pqProperty* port) override { return Fake(port).softpatch; }
    void ApplyPortPage(pqProperty* port, const uint8_t* packet) override
    {
        Fake(port).calls.push_back("apply page " + std::to_string(packet[9]));
    }
    bool ComparePortPage(pqProperty* port, const uint8_t* packet) override
    {
        Fake(port).calls.push_back("compare page " + std::to_string(packet[9]));
        return Fake(port).pageDiffers != packet[9];
    }
    wxString GetPortMismatchText(pqProperty* port) override { return port->GetName() + wxT("Universe"); }
    uint32_t BuildPortPacket(pqProperty*, int portIndex, uint8_t* buffer) override
    {
        buffer[7] = 0x30;
        buffer[8] = (uint8_t)portIndex;
        buffer[9] = 2;  // output record
        return 14;
    }
    uint32_t BuildPortPagePacket(pqProperty*, int portIndex, uint8_t* buffer) override
    {
        buffer[7] = 0x32;
        buffer[8] = (uint8_t)portIndex;
        for (int i = 10; i < 522; ++i)
            buffer[i] = (uint8_t)(i + buffer[9]);
        return 522;
    }
    void SetPortGeneration(pqProperty* port, uint32_t generation) override
    {
        Fake(port).calls.push_back("generation " + std::to_string(generation));
    }

    std::vector<std::unique_ptr<pqBoolProperty>> m_Rows;
    std::vector<FakePort> m_Fake;
    bool m_Reachable = true;
};

inline Bytes Header(uint8_t status, uint8_t opcode)
{
    return {0x00, 0x36, 0x93, 0x16,  // RVT-Net id
            0x00, 0x01,              // version
            status,                  // status byte
            opcode};                 // opcode
}

// The fake device: reads the node's requests on its own address and
// answers each from a script.
struct FakeDevice
{
    using Script = std::function<std::vector<Bytes>(const Bytes& request)>;

    FakeDevice() { fd = tbtest::BindUdp(kDevice, tbRvtnetSocket::ms_Port, &bound); }
    ~FakeDevice() { close(fd); }
    void Send(const Bytes& b) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(tbRvtnetSocket::ms_Port);
        to.sin_addr.s_addr = htonl(kLoopback);
        sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
    // Takes a waiting request, if any, records it and answers it.
    bool Serve()
    {
        if (Queued(fd) <= 0)
            return false;
        Bytes b(2048);
        const ssize_t n = recv(fd, b.data(), b.size(), MSG_DONTWAIT);
        if (n <= 0)
            return false;
        b.resize((size_t)n);
        requests.push_back(b);
        if (script)
            for (const Bytes& reply : script(b))
                Send(reply);
        return true;
    }
    int fd;
    bool bound;
    Script script;
    std::vector<Bytes> requests;
};

// Socket, pool, log and fake device of one test.
class NodeWireTest : public ReceiveTest
{
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        if (IsSkipped())
            return;
        m_Sound = tbPreferences::ms_UseLogSound.load();
        tbPreferences::ms_UseLogSound = false;
        // Accepted passwords go to the secret store: memory only here.
        tbSecretStore::SetBackend(nullptr);
        m_Password = tbPreferences::ms_Password;
        tbPreferences::ms_Password = wxT("secret");
        g_Pool = new pqPool();
        g_UpdatePropList = new tbUpdatePropList();
        g_InequalityDialogOpen = false;
        g_NodeHoldOff = -1;
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("node wire"));
        g_Log = new tbLog(m_Frame, wxID_ANY);
        m_Owner.Bind(wxEVT_SOCKET, [this](wxSocketEvent& e) {
            if (m_Socket)
                m_Socket->OnReceive(e);
        });
        m_Socket.reset(new tbRvtnetSocket(&m_Owner, 6000));
        m_Socket->m_OwnAddresses = &m_Own;
        ASSERT_TRUE(m_Socket->Open());
        tbRVTNode::SetRequestSocket(m_Socket.get());
        m_Device.reset(new FakeDevice());
        ASSERT_TRUE(m_Device->bound);
    }
    void TearDown() override
    {
        // A test body may skip after SetUp made the show: clean up whenever it did.
        if (m_Frame)
        {
            tbRVTNode::SetRequestSocket(nullptr);
            m_Socket.reset();
            m_Device.reset();
            PumpEvents();
            g_Pool->Clear(true, true);
            delete g_Pool;
            g_Pool = nullptr;
            delete g_UpdatePropList;
            g_UpdatePropList = nullptr;
            g_Log = nullptr;
            m_Frame->Destroy();
            m_Frame = nullptr;
            PumpEvents();
            g_InequalityDialogOpen = false;
            g_NodeHoldOff = -1;
            tbPreferences::ms_Password = m_Password;
            tbPreferences::ms_UseLogSound = m_Sound;
        }
        ReceiveTest::TearDown();
    }
    template <class T>
    T* Add(T* node)
    {
        g_Pool->Add(node, true);
        return node;
    }
    // Serves the device and pumps the GUI thread until the condition holds
    // (about 5 s at most).
    bool RunUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 2500; ++i)
        {
            PumpEvents();
            while (m_Device->Serve())
                PumpEvents();
            if (condition())
                return true;
            wxMilliSleep(2);
        }
        return condition();
    }
    // Serves until the node's operation ended.
    bool RunToIdle(tbRVTNode* node)
    {
        return RunUntil([node] { return node->m_Operation == tbNODE_IDLE; });
    }
    // Opcode, byte 8 and byte 9 of every request, as "21", "31 1", "33 1 2".
    std::vector<std::string> Steps(size_t from = 0) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < m_Device->requests.size(); ++i)
        {
            const Bytes& r = m_Device->requests[i];
            char text[32];
            if (r.size() >= 10 && (r[7] == 0x33 || r[7] == 0x32))
                snprintf(text, sizeof(text), "%02X %d %d", r[7], r[8], r[9]);
            else if (r.size() >= 10 && (r[7] == 0x31 || r[7] == 0x30))
                snprintf(text, sizeof(text), "%02X %d", r[7], r[8]);
            else
                snprintf(text, sizeof(text), "%02X", r.size() >= 8 ? r[7] : 0);
            out.push_back(text);
        }
        return out;
    }
    std::vector<std::string> Log() const
    {
        std::vector<std::string> out;
        const tbLogRows& rows = g_Log->GetRows();
        for (size_t i = rows.Count(); i-- > 0;)
            out.push_back(rows.At(i).m_Message.ToStdString());
        return out;
    }

    wxEvtHandler m_Owner;
    std::unique_ptr<tbRvtnetSocket> m_Socket;
    std::unique_ptr<FakeDevice> m_Device;
    std::vector<uint32_t> m_Own;
    wxFrame* m_Frame = nullptr;
    wxString m_Password;
    bool m_Sound = false;
};

// The same with the show's live lists of universes and network items, as
// the main frame keeps them.
class NodeWireListsTest : public NodeWireTest
{
protected:
    void SetUp() override
    {
        NodeWireTest::SetUp();
        if (IsSkipped() || !g_Pool)
            return;
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
        g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
        g_Pool->AddReference(g_NetworkItemList);
    }
    void TearDown() override
    {
        if (g_UniverseList)
        {
            PumpEvents();
            g_Pool->Clear(true, true);
            g_Pool->RemoveReference(g_UniverseList);
            g_Pool->RemoveReference(g_NetworkItemList);
            delete g_UniverseList;
            g_UniverseList = nullptr;
            delete g_NetworkItemList;
            g_NetworkItemList = nullptr;
        }
        NodeWireTest::TearDown();
    }
};

// A general configuration record as a device returns it (opcode 0x21).
inline Bytes GeneralReply(const std::string& name, uint8_t flags, uint8_t lock, uint8_t backlight,
                          const std::string& version = std::string())
{
    Bytes b = Header(0x00, 0x21);
    b.resize(90, 0);
    std::memcpy(&b[8], name.data(), std::min<size_t>(name.size(), 17));  // name, bytes 8-24
    b[25] = flags;                                                       // flags
    b[34] = lock;                                                        // lock
    b[35] = backlight;                                                   // backlight
    std::memcpy(&b[36], version.data(), std::min<size_t>(version.size(), 54));  // version text
    return b;
}

// The device's answers: the general record, port records of type 2 and
// pages echoing port and page; acknowledgements with status 0x40.
inline std::vector<Bytes> DeviceAnswers(const Bytes& request, const Bytes& general)
{
    if (request.size() < 8)
        return {};
    switch (request[7])
    {
    case 0x21: return {general};
    case 0x31:
    {
        Bytes b = Header(0x00, 0x31);
        b.resize(14, 0);
        b[8] = request[8];  // port index
        b[9] = 2;           // record type: output
        return {b};
    }
    case 0x33:
    {
        Bytes b = Header(0x00, 0x33);
        b.resize(522, 0);
        b[8] = request[8];  // port index
        b[9] = request[9];  // page
        return {b};
    }
    case 0x90:
    case 0x20:
    case 0x30:
    case 0x32:
    case 0xA0:
    {
        Bytes b = request;
        b[6] = 0x40;  // accepted
        return {b};
    }
    default: return {};
    }
}
}  // namespace tbtest
