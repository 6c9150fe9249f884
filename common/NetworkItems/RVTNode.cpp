#include "common/NetworkItems/RVTNode.h"

#include "Library/PropertyGridBaseClasses/NumberText.h"

#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/propgrid/property.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNode, tbNetworkItem);

namespace
{
// Labels of the port presets, bit 0 first.
const char* const kPresetNames[] = {
    "All Ports Disabled", "All Ports Input",  "All Ports Output", "Half Input, Half Output",
    "All Same Output",    "Splitter Mode: Port 1 Input, Rest Output",
};

wxPGChoices BacklightChoices()
{
    wxPGChoices c;
    c.Add(_("Always On"), 1);
    c.Add(_("5 Seconds"), 2);
    c.Add(_("10 Seconds"), 3);
    c.Add(_("30 Seconds"), 4);
    c.Add(_("1 Minute"), 5);
    c.Add(_("5 Minute"), 6);
    return c;
}
}  // namespace

bool tbNodeGenerationProperty::LoadValueFromXml(wxXmlNode* element)
{
    std::int64_t value = 0;
    if (!element || !pqReadLeadingInteger(element->GetAttribute(GetXmlName(), wxEmptyString), value) || value < 1 ||
        value > 3)
        return false;
    SetValue((uint32_t)value);
    return true;
}

tbRVTNode::tbRVTNode() : m_Dialogs(nullptr)
{
    m_NodeInformation.Init(this, wxT("Node Information"));
    AddProperty(&m_NodeInformation);
    m_SoftwareVersion.Init(this, wxT("Software Version"), wxPG_LABEL_STRING,
                           pqPROPERTY_KEY | pqPROPERTY_NOT_SAVED | pqPROPERTY_READONLY, wxT("-"));
    AddProperty(&m_SoftwareVersion);
    m_Lock.Init(this, wxT("Lock"), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, false);
    AddProperty(&m_Lock);
    m_NodeGeneration.Init(this, wxT("Node Generation"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, 1);
    AddProperty(&m_NodeGeneration);
    m_Backlight.Init(this, wxT("Backlight"), BacklightChoices(), wxPG_LABEL_STRING,
                     pqPROPERTY_TELL_OWNER | pqPROPERTY_KEY, 1);
    AddProperty(&m_Backlight);
    // The models add their ports after it.
    m_PortCategory.Init(this, wxT("Port"));
    AddProperty(&m_PortCategory);

    m_ItemType.SetValue(wxT("RVT Node"));
    // The width of the name field of the device's configuration record.
    m_Name.SetMaxLength(16);
    m_Name.SetFlags(pqPROPERTY_TELL_OWNER | pqPROPERTY_KEY);
    m_Id.SetFlags(pqPROPERTY_TELL_OWNER | pqPROPERTY_KEY);
    m_Colour.SetColour(wxColour(34, 34, 150, 255));
    m_IsNativeNode = true;
}

tbRVTNode::~tbRVTNode()
{
    // A node leaving the show takes its questions and its pending
    // differences with it.
    CloseDialogs();
    ClearInequalities();
    // The node only references its RDM devices and ports: the devices it
    // lists forget both, so their teardown never reaches them. The ports
    // (members of the models) are gone already and have let go of the
    // devices they listed; only their addresses are compared here.
    for (pqObjectWithProperties* o : m_RdmDevices.GetList())
        if (tbRdmDevice* device = dynamic_cast<tbRdmDevice*>(o))
        {
            if (device->m_NetworkItem == this)
                device->m_NetworkItem = nullptr;
            if (std::find(m_PortList.begin(), m_PortList.end(), device->m_Port) != m_PortList.end())
                device->m_Port = nullptr;
        }
    m_RdmDevices.Clear(false, false);
    m_PortList.clear();
    m_PortArray.clear();
    ++ms_PortListRevision;
}

void tbRVTNode::LoadFromXml(wxXmlNode* element)
{
    const bool noBacklight = (m_Backlight.GetFlags() & pqPROPERTY_HIDDEN) && m_Backlight.GetValue() == 0;
    tbNetworkItem::LoadFromXml(element);
    if (noBacklight)
        m_Backlight.SetValue(0);
}

void tbRVTNode::SetIdReadOnly(bool readOnly)
{
    const wxUint32 flags = m_Id.GetFlags();
    m_Id.SetFlags(readOnly ? flags | pqPROPERTY_READONLY : flags & ~(wxUint32)pqPROPERTY_READONLY);
}

void tbRVTNode::OnDetected()
{
    tbNetworkItem::OnDetected();
    SetIdReadOnly(true);
    StartRead();
}

void tbRVTNode::OnDetectedLoaded()
{
    // The detected step of the item itself, not a model's OnDetected.
    tbNetworkItem::OnDetected();
    SetIdReadOnly(true);
    StartVerify();
}

void tbRVTNode::OnLost()
{
    SetIdReadOnly(false);
    tbNetworkItem::OnLost();
}

void tbRVTNode::OnBack()
{
    tbNetworkItem::OnBack();
    SetIdReadOnly(true);
    StartVerify();
}

void tbRVTNode::ApplyPortPreset(int preset, int firstUniverse, int universeKind)
{
    (void)preset;
    (void)firstUniverse;
    (void)universeKind;
}

bool tbRVTNode::FillTakeOverFrame(uint32_t portIndex, uint8_t* frame)
{
    frame[8] = (uint8_t)portIndex;
    return true;
}

void tbRVTNode::OnStatusPacket(const uint8_t* packet, uint32_t length)
{
    (void)packet;
    (void)length;
}

void tbRVTNode::OnOtherPacket(const uint8_t* packet, uint32_t length)
{
    (void)packet;
    (void)length;
}

void tbRVTNode::TickPorts(int elapsedMs)
{
    if (m_State != tbNETWORK_ITEM_ONLINE)
        return;
    // The ports the take-over thread serves (a switch's are its units').
    for (tbBasePortProperty* port : GetPortList())
        port->OnRdmTimer(elapsedMs);
}

void tbRVTNode::ResetRdm()
{
    for (tbBasePortProperty* port : GetPortList())
        port->ResetRdm();
}

void tbRVTNode::RemoveAbsentRdmDevices()
{
    for (tbBasePortProperty* port : GetPortList())
        port->RemoveLostRdmDevices();
}

tbBasePortProperty* tbRVTNode::GetPort(int index) const
{
    if (index < 0 || index >= m_PortCount || (size_t)index >= m_PortArray.size())
        return nullptr;
    return m_PortArray[(size_t)index];
}

wxString tbRVTNode::GetFirmwareName()
{
    // The model word: from index 11 up to the first blank; a type name too
    // short to hold one gives none.
    const wxString type = m_ItemType.GetValue();
    if (type.length() < 12)
        return wxString();
    return type.Mid(11).BeforeFirst(wxT(' ')).Lower();
}

unsigned long tbRVTNode::ms_PortListRevision = 1;

void tbRVTNode::BuildPortArray()
{
    std::vector<tbBasePortProperty*> ports;
    const wxString category = m_PortCategory.GetName();
    for (size_t i = 0; i < GetPropertyCount(); ++i)
    {
        pqProperty* p = GetProperty(i);
        if (p->IsCategory() || p->GetCategory() != category)
            continue;
        if (tbBasePortProperty* port = dynamic_cast<tbBasePortProperty*>(p))
            ports.push_back(port);
    }
    // The take-over thread walks the port list under the item list's lock:
    // the lists change only under it.
    tbSingleTypeList::ChangeLock lock(g_NetworkItemList);
    static_cast<std::vector<tbBasePortProperty*>&>(m_PortList).swap(ports);
    m_PortArray.assign(m_PortList.begin(), m_PortList.end());
    m_PortCount = (int32_t)m_PortArray.size();
    ++ms_PortListRevision;
}

wxArrayString tbRVTNode::PortPresetNames() const
{
    wxArrayString names;
    for (unsigned bit = 0; bit < sizeof(kPresetNames) / sizeof(kPresetNames[0]); ++bit)
        if (m_PresetMask & (1u << bit))
            names.Add(wxGetTranslation(wxString::FromUTF8(kPresetNames[bit])));
    return names;
}

wxString tbRVTNode::FormatUniverseShortName(int number, int universeKind)
{
    switch (universeKind)
    {
    case 0: return wxString::Format(wxT("s%d"), number);
    case 1: return wxString::Format(tbPreferences::ms_ArtNetHex ? wxT("a%x") : wxT("a%d"), number);
    case 2: return wxString::Format(wxT("n%d"), number);  // the universe text's Orbalis prefix
    default: return wxString();
    }
}

void tbRVTNode::SetPortFlag(bool flag)
{
    m_Korvalink = flag;
    for (tbBasePortProperty* port : m_PortList)
        port->m_NodePortFlag = flag ? 1 : 0;
}
