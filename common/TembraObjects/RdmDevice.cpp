#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRdmDevice, pqObjectWithProperties);

int tbRdmDevice::ms_DiscoveryRuns = 0;
bool tbRdmDevice::ms_LastDiscoveryFull = false;
bool tbRdmDevice::ms_LastDiscoveryFlush = false;
int tbRdmDevice::ms_TodRequests = 0;

tbRdmDevice::tbRdmDevice()
{
    SetXmlName(wxT("RDMDevice"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("RDM Device"));
    AddProperty(&m_Description);
}

void tbRdmDevice::SendIdentify(bool on, int timeMs)
{
    m_IdentifyOn = on;
    m_IdentifyOffTime = timeMs;
}

void tbRdmDevice::RunDiscovery(bool full, bool flush)
{
    ++ms_DiscoveryRuns;
    ms_LastDiscoveryFull = full;
    ms_LastDiscoveryFlush = flush;
    DebugPrint(wxT("RDM discovery is not available yet\n"));
}

void SendTodRequest(tbNetworkItem*)
{
    ++tbRdmDevice::ms_TodRequests;
}
