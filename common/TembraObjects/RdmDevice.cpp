#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"
#include "common/Preferences.h"
#include "common/TembraObjects/Fixture.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRdmDevice, pqObjectWithProperties);
wxDEFINE_EVENT(tbEVT_RDM_REPLY, wxCommandEvent);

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

tbRdmDevice::~tbRdmDevice()
{
    UnlinkFixture(false);
}

void tbRdmDevice::MatchFixture(tbFixture* fixture, bool notify)
{
    if (!fixture)
        return;
    m_MatchedFixture = fixture;
    fixture->m_RdmDevice = this;
    fixture->m_RdmUidText.SetValue(m_UidText);
    fixture->m_RdmUidText.RemoveFlag(pqPROPERTY_HIDDEN);
    fixture->m_RdmUid = m_UidNumber;
    if (notify)
    {
        fixture->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
        PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
    }
}

void tbRdmDevice::UnlinkFixture(bool force)
{
    tbFixture* fixture = m_MatchedFixture;
    if (!fixture)
        return;
    fixture->m_RdmDevice = nullptr;
    if (!tbPreferences::ms_SaveRdmMatch.load() || force)
    {
        fixture->m_RdmUid = 0;
        fixture->m_RdmUidText.SetValue(wxString());
        fixture->m_RdmUidText.AddFlag(pqPROPERTY_HIDDEN);
    }
    m_MatchedFixture = nullptr;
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
