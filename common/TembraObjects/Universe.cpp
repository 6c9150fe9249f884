#include "common/TembraObjects/Universe.h"

#include "Library/Object/Pool.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/TembraMainFrame.h"

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(tbUniverse, pqCanvasObjectWithProperties);

tbUniverse::tbUniverse()
{
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("Universe"));
    AddProperty(&m_Description);
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("0"));
    AddProperty(&m_Id);
    m_UniverseType.Init(this, wxT("Universe Type"), wxPG_LABEL_STRING, 0, wxT("1"));
    AddProperty(&m_UniverseType);
}

tbUniverse::~tbUniverse()
{
    // The receive side lets go of the universe before it goes.
    if (!g_MainFrame)
        return;
    const wxString type = m_UniverseType.GetValue();
    if (type == wxT("0") && g_MainFrame->m_AcnReceiveThread)
        g_MainFrame->m_AcnReceiveThread->ForgetUniverse(this);
    else if (type == wxT("2") && g_MainFrame->m_OrbalisReceiveThread)
        g_MainFrame->m_OrbalisReceiveThread->RemoveUniverse(this);
    else if (type != wxT("0") && type != wxT("2") && g_MainFrame->m_ArtNetReceiveThread)
        g_MainFrame->m_ArtNetReceiveThread->RemoveUniverse(this);
}

void tbUniverse::SelectSender(uint32_t address, std::atomic<uint32_t>* cacheWord)
{
    (void)cacheWord;
    std::lock_guard<std::mutex> lock(m_ReceiveLock);
    ++m_Received.selections;
    if (address != 0)
        m_CurrentSender = address;
}

void tbUniverse::OnArtDmx(const uint8_t* packet, uint32_t packetLength, uint32_t address)
{
    if (packetLength < 18)
        return;
    const uint32_t length = (uint32_t)((packet[16] << 8) | packet[17]);
    if (length > packetLength - 18)
        return;
    OnFrame(packet + 18, length, address, -1);
}

void tbUniverse::OnSacnFrame(uint32_t address, int priority, const uint8_t* data, uint32_t length)
{
    OnFrame(data, length, address, priority);
}

void tbUniverse::OnOrbalisFrame(uint32_t address, const uint8_t* data, uint32_t length)
{
    OnFrame(data, length, address, -1);
}

void tbUniverse::OnFrame(const uint8_t* data, uint32_t length, uint32_t address, int priority)
{
    std::lock_guard<std::mutex> lock(m_ReceiveLock);
    if (m_CurrentSender == 0 || m_CurrentSender != address)
        return;
    ++m_Received.frames;
    m_Received.sender = address;
    m_Received.priority = priority;
    m_Received.length = length;
    if (length == 0 || length > 512)
        return;
    std::memcpy(m_Received.levels, data, length);
    std::memset(m_Received.levels + length, 0, 512 - length);
}

tbUniverse::ReceivedFrame tbUniverse::GetReceivedFrame()
{
    std::lock_guard<std::mutex> lock(m_ReceiveLock);
    return m_Received;
}

void tbUniverse::SetUniverse(int type, int number)
{
    m_Id.SetValue(wxString::Format(wxT("%d"), number));
    m_UniverseType.SetValue(wxString::Format(wxT("%d"), type));
    m_Name.SetValue(MakeDefaultName(type, number));
}

tbUniverse* tbUniverse::FindInPool(int number, int type)
{
    if (!g_Pool)
        return nullptr;
    const wxString id = wxString::Format(wxT("%d"), number);
    const wxString t = wxString::Format(wxT("%d"), type);
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (tbUniverse* u = dynamic_cast<tbUniverse*>(o))
            if (u->GetValueText(wxT("GenericID")) == id && u->GetValueText(wxT("GenericUniverse Type")) == t)
                return u;
    return nullptr;
}

wxString tbUniverse::MakeDefaultName(int type, int number)
{
    static const wxChar* kinds[] = {wxT("sACN"), wxT("Art-Net"), wxT("Orbalis")};
    return wxString::Format(wxT("%s Universe %d"), (type >= 0 && type < 3) ? kinds[type] : wxT("?"), number);
}
