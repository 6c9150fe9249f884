// The RDM device as a show object: its property tree, list cells, state
// icons, print sheet, its links to the fixture, node, port, network item and
// model record, and the property refresh from the model record.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "Library/Object/PoolPrint.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/Platform/HugePageBlocks.h"
#include "common/App/Preferences.h"
#include "common/PropertyGridWithPool.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/MainFrame/StatusIcons.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <unordered_map>

wxIMPLEMENT_DYNAMIC_CLASS(tbRdmDevice, pqObjectWithProperties);
wxDEFINE_EVENT(tbEVT_RDM_REPLY, wxCommandEvent);

namespace
{
// The devices alive, by their keys (GUI thread).
std::unordered_map<uint64_t, tbRdmDevice*>& Devices()
{
    static std::unordered_map<uint64_t, tbRdmDevice*> devices;
    return devices;
}
uint64_t g_LastKey = 0;

wxPGChoices MakeChoices(std::initializer_list<std::pair<const wxChar*, int>> entries)
{
    wxPGChoices choices;
    for (const auto& e : entries)
        choices.Add(e.first, e.second);
    return choices;
}
}  // namespace

void* tbRdmDevice::operator new(std::size_t bytes)
{
    return tbHugePageBlocks::Allocate(bytes);
}

void tbRdmDevice::operator delete(void* object, std::size_t bytes)
{
    tbHugePageBlocks::Free(object, bytes);
}

tbRdmDevice::tbRdmDevice()
{
    m_Key = ++g_LastKey;
    Devices().emplace(m_Key, this);
    // The class name set here with SetXmlName is the name the pool and print code use for this
    // object.
    SetXmlName(wxT("RDM Device"));
    SetOwner(g_PropertyGrid);

    // Each category is added before its rows, and each row is set up with Init before AddProperty
    // hands it over.
    m_GenericCategory.Init(this, wxT("Generic"));
    AddProperty(&m_GenericCategory);
    m_UidText.Init(this, wxT("UID"), wxPG_LABEL_STRING, 0x41, wxString());
    AddProperty(&m_UidText);
    m_ManufacturerText.Init(this, wxT("Manufacturer"), wxPG_LABEL_STRING, 0x41, wxT("N/A"));
    AddProperty(&m_ManufacturerText);
    m_TypeText.Init(this, wxT("Type"), wxPG_LABEL_STRING, 0x41, wxT("N/A"));
    AddProperty(&m_TypeText);
    m_LabelText.Init(this, wxT("Label"), wxPG_LABEL_STRING, 0x241, wxT("N/A"));
    AddProperty(&m_LabelText);
    m_VersionText.Init(this, wxT("Version"), wxPG_LABEL_STRING, 0x41, wxT("N/A"));
    AddProperty(&m_VersionText);
    m_ProductCategoryText.Init(this, wxT("Product Category"), wxPG_LABEL_STRING, 0x41, wxT("N/A"));
    AddProperty(&m_ProductCategoryText);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, 0x01, wxT("RDM Device"));
    AddProperty(&m_Description);
    m_SubdeviceCountRow.Init(this, wxT("Subdevice Count"), wxPG_LABEL_STRING, 0x03, 0);
    AddProperty(&m_SubdeviceCountRow);
    m_IsSubDeviceRow.Init(this, wxT("Is Sub Device"), wxPG_LABEL_STRING, 0x03, false);
    AddProperty(&m_IsSubDeviceRow);
    m_IpAddressText.Init(this, wxT("Ip Address"), wxPG_LABEL_STRING, 0x03, wxString());
    AddProperty(&m_IpAddressText);
    // The choice values equal the tbRDM_STATE_* values (Offline 0, Online 1, Lost 2, Error 3), so
    // m_State can be shown in this row as it is.
    m_StatusRow.Init(this, wxT("Status"),
                     MakeChoices({{wxT("Offline"), 0}, {wxT("Online"), 1}, {wxT("Lost"), 2}, {wxT("Error"), 3}}),
                     wxPG_LABEL_STRING, 0x51, 0);
    AddProperty(&m_StatusRow);

    m_InfoCategory.Init(this, wxT("Info"));
    AddProperty(&m_InfoCategory);
    m_NodeText.Init(this, wxT("Node"), wxPG_LABEL_STRING, 0x41, wxString());
    AddProperty(&m_NodeText);
    m_PortText.Init(this, wxT("Port"), wxPG_LABEL_STRING, 0x42, wxString());
    AddProperty(&m_PortText);
    m_AddressRow.Init(this, wxT("Address"), wxPG_LABEL_STRING, 0x241, 1);
    // 0 is allowed: GetCellInfo shows an address of 0 as "N/A" in the list. New devices start at
    // 1.
    m_AddressRow.SetRange(0, 512);
    AddProperty(&m_AddressRow);
    m_DmxBlockAddressRow.Init(this, wxT("DMX Block Address"), wxPG_LABEL_STRING, 0x202, 0);
    AddProperty(&m_DmxBlockAddressRow);
    m_DmxBlockFootprintRow.Init(this, wxT("DMX Block Address Footprint"), wxPG_LABEL_STRING, 0x203, 0);
    AddProperty(&m_DmxBlockFootprintRow);
    // A single "N/A" placeholder until UpdateProperties copies in the model record's personality
    // choices.
    m_ModeRow.Init(this, wxT("Mode"), MakeChoices({{wxT("N/A"), 0}}), wxPG_LABEL_STRING, 0x241, 0);
    AddProperty(&m_ModeRow);
    m_FootprintRow.Init(this, wxT("Footprint"), wxPG_LABEL_STRING, 0x01, 1);
    AddProperty(&m_FootprintRow);
    m_Sensors.Init(this, wxT("Sensors"), 0x41);
    AddProperty(&m_Sensors);
    m_PowerOnSelfTestRow.Init(this, wxT("Power On Self Test"), wxPG_LABEL_STRING, 0x202, false);
    AddProperty(&m_PowerOnSelfTestRow);
    m_FixtureIdRow.Init(this, wxT("Fixture ID"), wxPG_LABEL_STRING, 0x240, 0);
    AddProperty(&m_FixtureIdRow);
    // The two identify modes are the values 0 and 255, not 0 and 1.
    m_IdentifyModeRow.Init(this, wxT("Identify Mode"),
                           MakeChoices({{wxT("Quiet Identify"), 0}, {wxT("Loud Identify"), 255}}), wxPG_LABEL_STRING,
                           0x202, 0);
    AddProperty(&m_IdentifyModeRow);

    m_ConfigurationCategory.Init(this, wxT("Configuration"));
    m_ConfigurationCategory.SetFlags(0x02);
    AddProperty(&m_ConfigurationCategory);
    m_PanInvertRow.Init(this, wxT("Pan Invert"), wxPG_LABEL_STRING, 0x203, false);
    AddProperty(&m_PanInvertRow);
    m_TiltInvertRow.Init(this, wxT("Tilt Invert"), wxPG_LABEL_STRING, 0x203, false);
    AddProperty(&m_TiltInvertRow);
    m_PanTiltSwapRow.Init(this, wxT("Pan/Tilt Swap"), wxPG_LABEL_STRING, 0x203, false);
    AddProperty(&m_PanTiltSwapRow);
    // Like the mode row, this placeholder is replaced by the record's curve choices in
    // UpdateProperties.
    m_DimmerCurveRow.Init(this, wxT("Dimmer Curve"), MakeChoices({{wxT("N/A"), 0}}), wxPG_LABEL_STRING, 0x202, 0);
    AddProperty(&m_DimmerCurveRow);

    m_DisplayCategory.Init(this, wxT("Display"));
    m_DisplayCategory.SetFlags(0x02);
    AddProperty(&m_DisplayCategory);
    m_DisplayInvertRow.Init(this, wxT("Display Invert"),
                            MakeChoices({{wxT("Normal"), 0}, {wxT("Inverted"), 1}, {wxT("Auto"), 2}}),
                            wxPG_LABEL_STRING, 0x203, 0);
    AddProperty(&m_DisplayInvertRow);
    // The two labelled choices are the two ends of the 0..255 range set on the next line.
    m_DisplayLevelRow.Init(this, wxT("Display Level"), MakeChoices({{wxT("Min"), 0}, {wxT("Max"), 255}}),
                           wxPG_LABEL_STRING, 0x203, 0);
    m_DisplayLevelRow.SetRange(0, 255);
    AddProperty(&m_DisplayLevelRow);

    m_LampCategory.Init(this, wxT("Lamp"));
    m_LampCategory.SetFlags(0x02);
    AddProperty(&m_LampCategory);
    m_LampStateRow.Init(this, wxT("Lamp State"),
                        MakeChoices({{wxT("Lamp Off"), 0},
                                     {wxT("Lamp On"), 1},
                                     {wxT("Lamp Strike"), 2},
                                     {wxT("Lamp Standby"), 3},
                                     {wxT("Lamp Not Present"), 4},
                                     {wxT("Lamp Error"), 127}}),
                        wxPG_LABEL_STRING, 0x203, 0);
    AddProperty(&m_LampStateRow);
    m_LampOnModeRow.Init(this, wxT("Lamp On Mode"),
                         MakeChoices({{wxT("Off"), 0}, {wxT("DMX"), 1}, {wxT("On"), 2}, {wxT("After Calibration"), 3}}),
                         wxPG_LABEL_STRING, 0x203, 0);
    AddProperty(&m_LampOnModeRow);
}

tbRdmDevice::~tbRdmDevice()
{
    // Leaving the registry first makes FindByKey(m_Key) return null for the rest of the teardown,
    // so any alive() check in MatchFixture that runs after this sees the device as gone.
    Devices().erase(m_Key);
    // false: with SaveRdmMatch on, the matched fixture keeps its UID text and number.
    UnlinkFixture(false);
    // Fixtures that name the device though it was matched to another since
    // let go as its own fixture did.
    while (!m_FixturesNamingThis.empty())
        ReleaseFixture(m_FixturesNamingThis.back(), false);
    // The links go after the fixtures, and the queued requests go last.
    DetachLinks();
    ClearRequests();
}

// Each link is nulled after it is left, so a second call finds nothing to do. Art-Net devices
// leave their network item directly. Native devices leave it only when it is a tbRVTNode.
void tbRdmDevice::DetachLinks()
{
    if (m_NetworkItem)
    {
        if (m_ViaArtNet)
            m_NetworkItem->RemoveRdmDevice(this);
        else if (tbRVTNode* node = dynamic_cast<tbRVTNode*>(m_NetworkItem))
            node->RemoveRdmDevice(this);
    }
    // Out of the port's lists and queue under its lock: the take-over
    // thread never reaches the device afterwards.
    if (m_Port)
        m_Port->RemoveRdmDevice(this);
    m_NetworkItem = nullptr;
    m_Port = nullptr;
    // The model record is not owned: the device only takes itself off the record's users.
    if (m_LibDevice)
        m_LibDevice->RemoveUser(this);
    m_LibDevice = nullptr;
}

// ---------------------------------------------------------------- identity

tbRdmDevice* tbRdmDevice::FindByKey(uint64_t key)
{
    // Unknown keys, keys of deleted devices and 0 (never issued) all give null.
    const auto it = Devices().find(key);
    return it == Devices().end() ? nullptr : it->second;
}

// Only the registry is scanned, not the whole pool. A null pool gives an empty list.
std::vector<tbRdmDevice*> tbRdmDevice::GetDevicesIn(pqPool* pool)
{
    std::vector<tbRdmDevice*> out;
    if (!pool)
        return out;
    out.reserve(Devices().size());
    for (const auto& entry : Devices())
        if (pool->Contains(entry.second))
            out.push_back(entry.second);
    // The order of unordered_map is unspecified. Sorting by key, which only grows, gives creation
    // order.
    std::sort(out.begin(), out.end(), [](const tbRdmDevice* a, const tbRdmDevice* b) { return a->m_Key < b->m_Key; });
    return out;
}

wxString tbRdmDevice::FormatUid(const uint8_t uid[6])
{
    // Example: the bytes 12 34 00 00 00 01 give "1234-00000001". The first two bytes come before
    // the dash.
    return wxString::Format(wxT("%02X%02X-%02X%02X%02X%02X"), uid[0], uid[1], uid[2], uid[3], uid[4], uid[5]);
}

void tbRdmDevice::SetUid(const uint8_t uid[6])
{
    std::copy(uid, uid + 6, m_Uid);
    m_UidNumber = 0;
    // The bytes are packed big-endian, so the first byte ends in bits 47-40. Example: 12 34 00 00
    // 00 01 gives 0x123400000001.
    for (int i = 0; i < 6; ++i)
        m_UidNumber = m_UidNumber << 8 | uid[i];
    m_UidText.SetValue(FormatUid(uid));
}

// ---------------------------------------------------------------- lists

void tbRdmDevice::GetCellInfo(const wxString& name, wxListItem& cell)
{
    // Every cell gets text. Only the "GenericUID" column also gets an image.
    cell.SetMask(cell.GetMask() | wxLIST_MASK_TEXT);
    if (name == wxT("InfoAddress") && m_AddressRow.GetValue() == 0)
        cell.SetText(wxT("N/A"));
    else
        cell.SetText(GetDisplayText(name));
    if (name == wxT("GenericUID"))
    {
        // These are indices into the FillStateImages list. Lost shows icon 3 (red) and Error shows
        // icon 2 (amber). A state outside 0..3 falls back to icon 0 (grey).
        static const int kImages[] = {0, 1, 3, 2};  // Offline, Online, Lost, Error
        cell.SetMask(cell.GetMask() | wxLIST_MASK_IMAGE);
        cell.SetImage(m_State >= 0 && m_State <= 3 ? kImages[m_State] : 0);
    }
}

void tbRdmDevice::FillStateImages(wxImageList& list)
{
    // Clearing first makes the four icons land at exactly the indices 0..3 that GetCellInfo uses.
    list.RemoveAll();
    list.Add(MakeStatusLightIcon(wxColour(150, 150, 150)));
    list.Add(MakeStatusLightIcon(wxColour(55, 177, 0)));
    list.Add(MakeStatusLightIcon(wxColour(228, 133, 16)));
    list.Add(MakeStatusLightIcon(wxColour(177, 0, 0)));
}

wxArrayString tbRdmDevice::GetSortKeys()
{
    wxArrayString keys;
    // The description key is added before the UID key.
    keys.Add(wxT("GenericDescription"));
    keys.Add(wxT("GenericUID"));
    return keys;
}

wxString tbRdmDevice::GetHtmlHeader()
{
    // The ten header columns match, in the same order, the ten cells GetHtmlRow writes.
    // GetHtmlFooter closes the table opened here.
    return wxT("<b>RDM Devices</b>\n<p align=\"center\">\n<table width=\"100%\">\n"
               "<tr><td><b>UID</b></td><td><b>Manufacturer</b></td><td><b>Type</b></td><td><b>Label</b></td>"
               "<td><b>Version</b></td><td><b>Node</b></td><td><b>Port</b></td><td><b>Address</b></td>"
               "<td><b>Mode</b></td><td><b>Fixture ID</b></td></tr>\n");
}

wxString tbRdmDevice::GetHtmlRow()
{
    // Labels and names come from the devices: escaped, so they add no markup.
    const wxString cells[] = {m_UidText.GetValue(),      m_ManufacturerText.GetValue(),
                              m_TypeText.GetValue(),     m_LabelText.GetValue(),
                              m_VersionText.GetValue(),  m_NodeText.GetValue(),
                              m_PortText.GetValue(),     m_AddressRow.GetValueAsString(),
                              m_ModeRow.GetChoiceLabel(), m_FixtureIdRow.GetValueAsString()};
    wxString row = wxT("<tr><td>");
    for (size_t i = 0; i < WXSIZEOF(cells); ++i)
    {
        // The separator goes before every cell but the first, so a row always has exactly ten
        // cells.
        if (i > 0)
            row += wxT("</td><td>");
        row += pqPoolPrint::EscapeHtml(cells[i]);
    }
    return row + wxT("</td></tr>\n");
}

wxString tbRdmDevice::GetHtmlFooter()
{
    return wxT("</table></p>\n\n<hr/>\n");
}

// ---------------------------------------------------------------- fixture link

namespace
{
// Only the first equal pointer is erased, and an absent one leaves the list unchanged. The link
// setters push an entry only when a link actually changes, so each pointer appears at most once.
template <class T>
void EraseOne(std::vector<T*>& list, T* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}
}  // namespace

void tbRdmDevice::SetMatchedFixture(tbFixture* fixture)
{
    // The early return keeps the same device from being pushed twice onto one fixture's
    // m_DevicesNamingThis.
    if (m_MatchedFixture == fixture)
        return;
    // A device sits in the back list of its current matched fixture and of no other one.
    if (m_MatchedFixture)
        EraseOne(m_MatchedFixture->m_DevicesNamingThis, this);
    m_MatchedFixture = fixture;
    if (fixture)
        fixture->m_DevicesNamingThis.push_back(this);
}

void tbRdmDevice::SetFixtureDevice(tbFixture* fixture, tbRdmDevice* device)
{
    // A null fixture is ignored. Setting the device a fixture already names changes nothing.
    if (!fixture || fixture->m_RdmDevice == device)
        return;
    // The fixture leaves its old device's m_FixturesNamingThis before it names the new one. This
    // is what lets the destructor's while loop shrink the list on each pass.
    if (fixture->m_RdmDevice)
        EraseOne(fixture->m_RdmDevice->m_FixturesNamingThis, fixture);
    fixture->m_RdmDevice = device;
    if (device)
        device->m_FixturesNamingThis.push_back(fixture);
}

void tbRdmDevice::ForgetMatchedFixture()
{
    SetMatchedFixture(nullptr);
    // Fixture ID 0 marks the device as matched to no fixture.
    m_FixtureIdRow.SetValue(0);
}

void tbRdmDevice::MatchFixture(tbFixture* fixture, bool notify)
{
    if (!fixture)
        return;
    SetMatchedFixture(fixture);
    SetFixtureDevice(fixture, this);
    fixture->m_RdmUidText.SetValue(m_UidText.GetValue());
    fixture->m_RdmUidText.RemoveFlag(pqPROPERTY_HIDDEN);
    // The fixture gets the UID both as text for its row and as the 48-bit number from SetUid.
    fixture->m_RdmUid = m_UidNumber;
    fixture->m_RdmSubDevice = m_SubDevice;
    const pqProperty* id = fixture->FindProperty(wxT("GenericID"));
    // The fixture's "GenericID" value, or 0 when it has no such property.
    m_FixtureIdRow.SetValue(id ? (uint32_t)id->GetValueAsInt() : 0);
    // A question runs the event loop, whose handlers may delete either
    // object: both are looked up again after each answer.
    const uint64_t key = m_Key;
    const pqObjectWithProperties* fixtureObject = fixture;
    // The fixture is checked through tbFixture::IsLive on the saved pointer. The device is checked
    // by its key, so a new device at the same address does not count as this one.
    auto alive = [&]() { return FindByKey(key) == this && tbFixture::IsLive(fixtureObject); };
    if (notify)
    {
        fixture->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
        PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
    }

    // A fixture without an address (-1: its first part has none, -2: no
    // part) never moves the device outside 1..512, so it asks nothing.
    const int address = fixture->m_Patch.GetAddress(0);
    // Example: a fixture at 17 and a device at 1 lead to the question. A fixture at 1 with the
    // device at 1 skips it.
    if (address >= 1 && address <= 512 && (int)m_AddressRow.GetValue() != address)
    {
        const int answer = pqMessageBox(
            wxGetTranslation(wxT("The DMX address of this RDM device does not match the DMX Address of the selected "
                                 "Fixture. Do you want to change the DMX Address of this RDM device?")),
            wxGetTranslation(wxT("Warning")), wxYES_NO);
        if (!alive())
            return;
        if (answer == wxYES)
        {
            m_AddressRow.SetValue((uint32_t)address);
            if (IsOnline())
            {
                // The start address goes big-endian in two bytes. Example: 300 becomes {0x01,
                // 0x2C}.
                const uint8_t data[2] = {(uint8_t)(address >> 8), (uint8_t)address};
                QueueSet(tbRDM_PID_DMX_START_ADDRESS, data, 2);
            }
            PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
        }
    }

    const int channels = fixture->m_Patch.GetTotalAlign();
    // The fixture's total channel count is compared with the device's reported footprint. When
    // they are equal there is no question.
    if (channels == (int)m_Footprint)
        return;
    const int answer = pqMessageBox(
        wxGetTranslation(wxT("The Mode of this RDM device does not match the Mode of the selected Fixture. Do you want "
                             "to change the Mode of this RDM device?")),
        wxGetTranslation(wxT("Warning")), wxYES_NO);
    // The answer is checked first, but alive() is still needed: the dialog ran the event loop
    // either way.
    if (answer != wxYES || !alive())
        return;
    int personality = 0;
    if (m_LibDevice)
    {
        const wxArrayInt& footprints = m_LibDevice->m_PersonalityFootprints;
        // The first personality whose footprint equals the fixture's channels wins. Personalities
        // are 1-based. Example: footprints {8, 16, 24} and 16 channels give personality 2. The
        // search stops at 255 entries so the number fits the one data byte.
        for (size_t i = 0; i < footprints.GetCount() && i < 255; ++i)
            if (footprints[i] == channels)
            {
                personality = (int)i + 1;
                break;
            }
    }
    // No model record, or no footprint that matches, ends here with a message and sends nothing.
    if (personality == 0)
    {
        pqMessageBox(wxGetTranslation(wxT("Could not find a matching mode. Please check the fixture")),
                     wxGetTranslation(wxT("Warning")), wxOK);
        return;
    }
    DebugPrint(wxString::Format(wxT("Mode Value: %d\n"), personality));
    if (IsOnline())
    {
        const uint8_t data = (uint8_t)personality;
        QueueSet(tbRDM_PID_DMX_PERSONALITY, &data, 1);
    }
    // The pause is queued in any state, behind the personality SET when one was queued.
    QueuePause(2000);
    PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
}

void tbRdmDevice::UnlinkFixture(bool force)
{
    tbFixture* fixture = m_MatchedFixture;
    if (!fixture)
        return;
    ForgetMatchedFixture();
    // A fixture matched to another device since keeps its own link.
    if (fixture->m_RdmDevice == this)
        ReleaseFixture(fixture, force);
}

void tbRdmDevice::ReleaseFixture(tbFixture* fixture, bool force)
{
    // The fixture leaves its device's back list. The UID fields below are a separate choice.
    SetFixtureDevice(fixture, nullptr);
    // SaveRdmMatch is an atomic, read once here per release.
    if (!tbPreferences::ms_SaveRdmMatch.load() || force)
    {
        fixture->m_RdmUid = 0;
        fixture->m_RdmSubDevice = 0;
        fixture->m_RdmUidText.SetValue(wxString());
        fixture->m_RdmUidText.AddFlag(pqPROPERTY_HIDDEN);
    }
}

void tbRdmDevice::UnlinkAllFixtures()
{
    // There is nothing to do without a pool. force is false, so kept matches keep their UIDs on
    // the fixtures.
    if (!g_Pool)
        return;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (o->IsKindOf(wxCLASSINFO(tbRdmDevice)))
            static_cast<tbRdmDevice*>(o)->UnlinkFixture(false);
}

// ---------------------------------------------------------------- model record

void tbRdmDevice::UpdateProperties()
{
    // The flag is cleared first, so the presence tick does not call this again for the same
    // change.
    m_PropertiesChanged = false;
    if (m_ReadStep == 6)
        m_ReadStep = 5;
    // The mode goes back to 0 even when there is no model record.
    m_ModeRow.SetValue(0);
    if (!m_LibDevice)
        return;
    const tbRdmLibDevice& record = *m_LibDevice;
    m_ManufacturerText.SetValue(record.m_ManufacturerLabel);
    // Copies: the record's lists stay the record's.
    if (record.m_PersonalityChoices.GetCount() > 0)
    {
        // Assigning new choices resets the value to 0. The record's current personality is applied
        // further down.
        m_ModeRow.GetChoices() = record.m_PersonalityChoices.Copy();
        m_ModeRow.SetValue(0);
    }
    if (record.m_CurveChoices.GetCount() > 0)
    {
        m_DimmerCurveRow.GetChoices() = record.m_CurveChoices.Copy();
        m_DimmerCurveRow.SetValue(m_DimmerCurveRow.GetValue());
    }
    // The current personality is shown, and the row made editable, only when it is one of the
    // record's choices. Otherwise the row keeps 0.
    if (m_ModeRow.GetChoices().Index(record.m_CurrentPersonality) != wxNOT_FOUND)
    {
        m_ModeRow.SetValue(record.m_CurrentPersonality);
        m_ModeRow.RemoveFlag(pqPROPERTY_READONLY);
    }
    m_TypeText.SetValue(record.m_ModelDescription);
    m_VersionText.SetValue(record.m_SoftwareVersionLabel);
    m_ProductCategoryText.SetValue(GetCategoryName(record.m_ProductCategory));
    m_Sensors.SetSensorNames(record.GetSensorNames());
    m_ManufacturerPidTexts.Clear();
    // One "-" placeholder text for each of the record's manufacturer-specific PIDs.
    m_ManufacturerPidTexts.Add(wxT("-"), record.m_ManufacturerPids.size());
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
}

bool tbRdmDevice::IsLibPidPending(uint16_t pid) const
{
    // Without a model record no PID is pending.
    return m_LibDevice && m_LibDevice->IsPidSupported(pid) && !m_LibDevice->IsReceived(pid);
}

bool tbRdmDevice::QueueGetIfPending(uint16_t pid, const uint8_t* data, uint32_t length)
{
    // The short-circuit means a PID that is not pending never reaches the queue.
    return IsLibPidPending(pid) && QueueGet(pid, data, length);
}

void tbRdmDevice::AddManufacturerPid(uint16_t pid)
{
    // A PID that is already listed is neither added nor asked for again.
    if (m_ManufacturerPids.Index((int)pid) != wxNOT_FOUND)
        return;
    m_ManufacturerPids.Add((int)pid);
    // The values list is kept index-parallel to m_ManufacturerPids, starting with an empty value.
    m_ManufacturerPidValues.Add(wxString());
    // The result is ignored: when not Online the PID stays listed but is not asked for here.
    QueueGet(pid, nullptr, 0);
}

wxString tbRdmDevice::GetManufacturerPidValue(uint16_t pid) const
{
    const int at = m_ManufacturerPids.Index((int)pid);
    // The bounds check guards against the two lists differing in length. A PID that is not listed
    // gives an empty text.
    return at == wxNOT_FOUND || (size_t)at >= m_ManufacturerPidValues.GetCount() ? wxString()
                                                                                 : m_ManufacturerPidValues[(size_t)at];
}
