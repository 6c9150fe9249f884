// The RDM device as a show object: its property tree, its first presence
// tick, list cells and icons, sort keys, print sheet, the refresh from its
// model record and its fixture link.
#include "RdmShow.h"

#include "common/TembraObjects/Fixture.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

using tbtest::RdmShow;

// Adds no members of its own, so each test here runs with RdmShow's set-up and tear-down.
class RdmDeviceTest : public RdmShow
{
};

TEST_F(RdmDeviceTest, PropertyTreeInOrderWithNamesFlagsAndFirstValues)
{
    // Built on the stack rather than through NewDevice, so the tree is checked as the constructor
    // leaves it, with no presence tick and no model record.
    tbRdmDevice device;
    // One row per property in tree order; the loop reaches the device's properties by index, so a
    // row added, removed or moved here must match the device's own order exactly.
    struct Row
    {
        const char* label;
        const char* name;  // empty for a category
        wxUint32 flags;
        const char* value;
    } rows[] = {
        {"Generic", "", 0, ""},
        {"UID", "GenericUID", 0x41, ""},
        {"Manufacturer", "GenericManufacturer", 0x41, "N/A"},
        {"Type", "GenericType", 0x41, "N/A"},
        {"Label", "GenericLabel", 0x241, "N/A"},
        {"Version", "GenericVersion", 0x41, "N/A"},
        {"Product Category", "GenericProduct Category", 0x41, "N/A"},
        {"Description", "GenericDescription", 0x01, "RDM Device"},
        {"Subdevice Count", "GenericSubdevice Count", 0x03, "0"},
        {"Is Sub Device", "GenericIs Sub Device", 0x03, "No"},
        {"Ip Address", "GenericIp Address", 0x03, ""},
        {"Status", "GenericStatus", 0x51, "Offline"},
        {"Info", "", 0, ""},
        {"Node", "InfoNode", 0x41, ""},
        {"Port", "InfoPort", 0x42, ""},
        {"Address", "InfoAddress", 0x241, "1"},
        {"DMX Block Address", "InfoDMX Block Address", 0x202, "0"},
        {"DMX Block Address Footprint", "InfoDMX Block Address Footprint", 0x203, "0"},
        {"Mode", "InfoMode", 0x241, "N/A"},
        {"Footprint", "InfoFootprint", 0x01, "1"},
        {"Sensors", "InfoSensors", 0x41, ""},
        {"Power On Self Test", "InfoPower On Self Test", 0x202, "No"},
        {"Fixture ID", "InfoFixture ID", 0x240, "0"},
        {"Identify Mode", "InfoIdentify Mode", 0x202, "Quiet Identify"},
        {"Configuration", "", 0x02, ""},
        {"Pan Invert", "ConfigurationPan Invert", 0x203, "No"},
        {"Tilt Invert", "ConfigurationTilt Invert", 0x203, "No"},
        {"Pan/Tilt Swap", "ConfigurationPan/Tilt Swap", 0x203, "No"},
        {"Dimmer Curve", "ConfigurationDimmer Curve", 0x202, "N/A"},
        {"Display", "", 0x02, ""},
        {"Display Invert", "DisplayDisplay Invert", 0x203, "Normal"},
        {"Display Level", "DisplayDisplay Level", 0x203, "Min"},
        {"Lamp", "", 0x02, ""},
        {"Lamp State", "LampLamp State", 0x203, "Lamp Off"},
        {"Lamp On Mode", "LampLamp On Mode", 0x203, "Off"},
    };
    // A fatal assertion, because the loop indexes GetProperty by the table's positions and would
    // run past the device's properties if the counts differed.
    ASSERT_EQ(device.GetPropertyCount(), WXSIZEOF(rows));
    for (size_t i = 0; i < WXSIZEOF(rows); ++i)
    {
        // Labels any failure with the row, since many rows share the same flags and values.
        SCOPED_TRACE(rows[i].label);
        pqProperty* p = device.GetProperty(i);
        EXPECT_EQ(p->GetLabel(), wxString(rows[i].label));
        EXPECT_EQ(p->GetFlags(), rows[i].flags);
        // An empty name marks a category row: category rows skip the name, lookup and value
        // checks.
        if (*rows[i].name == 0)
        {
            EXPECT_TRUE(p->IsCategory());
            continue;
        }
        // A name is the category label joined to the property label with no separator, e.g.
        // "Configuration" and "Pan Invert" give "ConfigurationPan Invert".
        EXPECT_EQ(p->GetName(), wxString(rows[i].name));
        // The lookup by joined name must return the same object as the lookup by index.
        EXPECT_EQ(device.FindProperty(rows[i].name), p);
        EXPECT_EQ(p->GetDisplayString(), wxString(rows[i].value));
    }
    // The enumerations carry the E1.20 values, not their places.
    EXPECT_EQ(device.m_IdentifyModeRow.GetChoices().GetValue(1), 255);
    EXPECT_EQ(device.m_LampStateRow.GetChoices().GetValue(5), 127);
    EXPECT_EQ(device.m_DisplayLevelRow.GetChoices().GetValue(1), 255);
    // SetValue reports failure for 256.
    EXPECT_FALSE(device.m_DisplayLevelRow.SetValue(256));
    // The address tops out at 512, the slot count of a DMX universe.
    EXPECT_EQ(device.m_AddressRow.GetMax(), 512u);
}

TEST_F(RdmDeviceTest, NewDeviceIsOnlineAtOnceWhileStatusReadsOfflineUntilThePresenceTick)
{
    // NewDevice comes from RdmShow and gives the UID checked below.
    tbRdmDevice* device = NewDevice();
    EXPECT_EQ(device->m_State, tbRDM_STATE_ONLINE);
    EXPECT_EQ(device->m_ReadStep, 1);
    EXPECT_EQ(device->m_PresenceCountdown, 32000);
    EXPECT_EQ(device->m_IdentifyBlink, -1);
    EXPECT_EQ(device->m_LockState, -1);
    // The status row still holds 0 while m_State is already online; the two are held apart until
    // the tick.
    EXPECT_EQ(device->m_StatusRow.GetValue(), 0);
    // The text is the manufacturer id in four hex digits, a dash, then the device id in eight; the
    // number packs the same ids into 48 bits, 0x4142 << 32 | 0x01020304.
    EXPECT_EQ(device->m_UidText.GetValue(), wxT("4142-01020304"));
    EXPECT_EQ(device->m_UidNumber, 0x414201020304ull);
    int changes = 0;
    // Counts state-change events, so the test can show that the status text changes without one
    // being sent.
    tbtest::RdmListener listener(device, pqEVT_OBJECT_STATE_CHANGED, [&] { ++changes; });
    // Nineteen ticks of 50 add up to 950 and leave the status at Offline; the twentieth, reaching
    // 1000, turns it Online.
    for (int t = 0; t < 19; ++t)
        device->OnTimer(50);
    EXPECT_EQ(device->GetValueText(wxT("GenericStatus")), wxT("Offline"));
    device->OnTimer(50);
    EXPECT_EQ(device->GetValueText(wxT("GenericStatus")), wxT("Online"));
    // The state itself did not change: no icon to redraw.
    EXPECT_EQ(changes, 0);
}

TEST_F(RdmDeviceTest, ListCellsShowStateIconsAndNaForNoAddress)
{
    tbRdmDevice* device = NewDevice();
    struct Case
    {
        int state;
        int image;
    } cases[] = {{tbRDM_STATE_OFFLINE, 0}, {tbRDM_STATE_ONLINE, 1}, {tbRDM_STATE_LOST, 3}, {tbRDM_STATE_ERROR, 2}};
    for (const Case& c : cases)
    {
        device->m_State = c.state;
        wxListItem cell;
        // The UID column carries the state icon, so changing m_State alone changes the cell's
        // image.
        device->GetCellInfo(wxT("GenericUID"), cell);
        EXPECT_EQ(cell.GetImage(), c.image) << c.state;
        EXPECT_EQ(cell.GetText(), wxT("4142-01020304"));
        EXPECT_TRUE(cell.GetMask() & wxLIST_MASK_IMAGE);
    }
    wxListItem address;
    device->GetCellInfo(wxT("InfoAddress"), address);
    EXPECT_EQ(address.GetText(), wxT("1"));
    EXPECT_FALSE(address.GetMask() & wxLIST_MASK_IMAGE);
    // Address 0 is shown as N/A rather than as a number.
    device->m_AddressRow.SetValue(0);
    device->GetCellInfo(wxT("InfoAddress"), address);
    EXPECT_EQ(address.GetText(), wxT("N/A"));

    // A blank image is added first; after FillStateImages the list holds exactly four images, not
    // five.
    wxImageList images(16, 16, true);
    images.Add(wxBitmap(16, 16));
    tbRdmDevice::FillStateImages(images);
    ASSERT_EQ(images.GetImageCount(), 4);
    // Grey, green, amber, red: the centre pixel tells the colour apart.
    const wxImage red = images.GetBitmap(3).ConvertToImage();
    const wxImage green = images.GetBitmap(1).ConvertToImage();
    // Only the dominant channel of the centre pixel of a 16 by 16 icon is compared, not exact
    // colours.
    EXPECT_GT(red.GetRed(8, 8), red.GetGreen(8, 8));
    EXPECT_GT(green.GetGreen(8, 8), green.GetRed(8, 8));

    // Sort keys are the description first, then the UID.
    EXPECT_EQ(device->GetSortKeys(), wxSplit(wxT("GenericDescription,GenericUID"), wxT(',')));
}

TEST_F(RdmDeviceTest, PrintSheetClosesItsTagsAndEscapesDeviceTexts)
{
    tbRdmDevice* device = NewDevice();
    // Texts holding &, < and > must come out as entities in the row, while the sheet's own tags
    // stay as they are.
    device->m_ManufacturerText.SetValue(wxT("Smith & <Sons>"));
    device->m_TypeText.SetValue(wxT("Spot"));
    device->m_LabelText.SetValue(wxT("Stage <b>left"));
    device->m_VersionText.SetValue(wxT("1.2"));
    device->m_NodeText.SetValue(wxT("Node 1"));
    device->m_PortText.SetValue(wxT("A"));
    // Address and fixture id get numbers to show; Mode stays N/A, as this device has no model
    // record.
    device->m_AddressRow.SetValue(17);
    device->m_FixtureIdRow.SetValue(4);
    EXPECT_EQ(device->GetHtmlHeader(),
              wxT("<b>RDM Devices</b>\n<p align=\"center\">\n<table width=\"100%\">\n"
                  "<tr><td><b>UID</b></td><td><b>Manufacturer</b></td><td><b>Type</b></td><td><b>Label</b></td>"
                  "<td><b>Version</b></td><td><b>Node</b></td><td><b>Port</b></td><td><b>Address</b></td>"
                  "<td><b>Mode</b></td><td><b>Fixture ID</b></td></tr>\n"));
    // The header lists ten columns, and the row gives ten cells in the same order.
    EXPECT_EQ(device->GetHtmlRow(), wxT("<tr><td>4142-01020304</td><td>Smith &amp; &lt;Sons&gt;</td><td>Spot</td>"
                                        "<td>Stage &lt;b&gt;left</td><td>1.2</td><td>Node 1</td><td>A</td><td>17</td>"
                                        "<td>N/A</td><td>4</td></tr>\n"));
    EXPECT_EQ(device->GetHtmlFooter(), wxT("</table></p>\n\n<hr/>\n"));
    // Every <b> of the sheet is closed.
    const wxString sheet = device->GetHtmlHeader() + device->GetHtmlRow() + device->GetHtmlFooter();
    EXPECT_EQ(sheet.Freq(wxT('<')) > 0, true);
    size_t open = 0, closed = 0;
    // Each search resumes one past the last hit; "<b>" cannot match inside "</b>" because of the
    // slash, so the two counts are independent.
    for (size_t at = 0; (at = sheet.find(wxT("<b>"), at)) != wxString::npos; ++at)
        ++open;
    for (size_t at = 0; (at = sheet.find(wxT("</b>"), at)) != wxString::npos; ++at)
        ++closed;
    EXPECT_EQ(open, closed);
}

TEST_F(RdmDeviceTest, RefreshFromTheModelRecord)
{
    tbRdmDevice* device = NewDevice();
    // FindOrCreateDevice links the device to the record, which is confirmed before anything relies
    // on m_LibDevice.
    tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 0x0100, 2);
    ASSERT_EQ(device->m_LibDevice, record);

    // A record without personalities leaves "Mode" as it was.
    device->m_ReadStep = 6;
    device->m_PropertiesChanged = true;
    int changed = 0;
    // One object-changed event is expected per refresh, even though the mode choices stay as they
    // were.
    tbtest::RdmListener listener(device, pqEVT_OBJECT_CHANGED, [&] { ++changed; });
    device->UpdateProperties();
    EXPECT_FALSE(device->m_PropertiesChanged);
    EXPECT_EQ(device->m_ReadStep, 5);
    // Mode keeps its single N/A choice and stays read-only while the record has no personalities.
    EXPECT_EQ(device->m_ModeRow.GetChoices().GetCount(), 1u);
    EXPECT_EQ(device->GetDisplayText(wxT("InfoMode")), wxT("N/A"));
    EXPECT_TRUE(device->m_ModeRow.HasFlag(pqPROPERTY_READONLY));
    EXPECT_EQ(changed, 1);

    record->m_ManufacturerLabel = wxT("Acme");
    record->m_ModelDescription = wxT("Spot 300");
    record->m_SoftwareVersionLabel = wxT("v1.0");
    record->m_ProductCategory = 0x0102;
    record->m_PersonalityChoices.Add(wxT("Basic (8)"), 1);
    record->m_PersonalityChoices.Add(wxT("Extended (16)"), 2);
    record->m_CurveChoices.Add(wxT("Linear"), 1);
    record->m_Sensors.push_back(std::make_unique<tbRdmSensor>());
    record->m_Sensors.back()->m_Description = wxT("Head");
    record->m_ManufacturerPids.push_back(std::make_unique<tbRdmManufacturerSpecificPid>());
    record->m_ManufacturerPids.push_back(std::make_unique<tbRdmManufacturerSpecificPid>());
    // MarkUsersChanged sets the changed flag on each device using the record; the refresh itself
    // waits for a tick.
    record->MarkUsersChanged();
    EXPECT_TRUE(device->m_PropertiesChanged);
    // The next presence tick refreshes.
    device->OnTimer(1000);
    EXPECT_FALSE(device->m_PropertiesChanged);
    EXPECT_EQ(device->GetValueText(wxT("GenericManufacturer")), wxT("Acme"));
    EXPECT_EQ(device->GetValueText(wxT("GenericType")), wxT("Spot 300"));
    EXPECT_EQ(device->GetValueText(wxT("GenericVersion")), wxT("v1.0"));
    // Category 0x0102 is shown by its name, not its number.
    EXPECT_EQ(device->GetValueText(wxT("GenericProduct Category")), wxT("Fixture Moving Yoke"));
    // The record was created with personality 2, so Mode selects the choice of value 2, "Extended
    // (16)", and becomes editable.
    EXPECT_EQ(device->GetDisplayText(wxT("InfoMode")), wxT("Extended (16)"));
    EXPECT_FALSE(device->m_ModeRow.HasFlag(pqPROPERTY_READONLY));
    EXPECT_EQ(device->m_DimmerCurveRow.GetChoices().GetLabel(0), wxT("Linear"));
    EXPECT_EQ(device->m_Sensors.GetChildNames(), wxSplit(wxT("Head"), wxT(',')));
    // Each of the two PIDs, with no description set, shows as "-".
    EXPECT_EQ(device->m_ManufacturerPidTexts, wxSplit(wxT("-,-"), wxT(',')));
    // The device holds copies: the record's choices stay as they are.
    device->m_ModeRow.GetChoices().Add(wxT("Mine"), 9);
    EXPECT_EQ(record->m_PersonalityChoices.GetCount(), 2u);
}

TEST_F(RdmDeviceTest, FixtureLinkFollowsTheKeepMatchesPreference)
{
    // Runs once per preference value, each with its own fixture and device, so the removal checks
    // see both outcomes.
    for (bool keep : {false, true})
    {
        SCOPED_TRACE(keep);
        // Set before the link is made and removed; the expectations after removal depend on it.
        tbPreferences::ms_SaveRdmMatch = keep;
        auto* fixture = new tbFixture();
        g_Pool->Add(fixture, true, false);
        tbRdmDevice* device = NewDevice();
        // Matching links both ways and copies the device's UID text into the fixture.
        device->MatchFixture(fixture, false);
        EXPECT_EQ(fixture->m_RdmDevice, device);
        EXPECT_EQ(device->m_MatchedFixture, fixture);
        EXPECT_EQ(fixture->m_RdmUidText.GetValue(), wxT("4142-01020304"));
        // Removal clears the fixture's pointer; the UID text is kept visible only when matches are
        // kept, and is otherwise emptied and hidden.
        g_Pool->Remove(device, true, true, true);
        EXPECT_EQ(fixture->m_RdmDevice, nullptr);
        EXPECT_EQ(fixture->m_RdmUidText.GetValue(), keep ? wxT("4142-01020304") : wxT(""));
        EXPECT_EQ(fixture->m_RdmUidText.HasFlag(pqPROPERTY_HIDDEN), !keep);
    }
    // A show without devices: nothing to unlink.
    tbRdmDevice::UnlinkAllFixtures();
}
