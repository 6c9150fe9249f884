/*
 * Reads, searches and rewrites the XML file of RDM fixture profiles, and applies its stored
 * parameter values to devices. OpenProfileFile reads the file in full and OpenProfileData checks
 * it. FindManufacturer keeps manufacturers in ID order and FindDeviceType keeps device types in ID
 * and version order, so lookups can stop early and new elements land in order. Saving fills
 * m_Device and m_LibDevice, rebuilds one DeviceType element with WriteProfileValues and writes the
 * whole document back. Applying queues most values at once but holds the start address and
 * personality per device in m_HeldBack, and a modeless question polled by a 100 ms timer decides
 * in CheckAnswer whether they are sent.
 */
#include "common/RDM/RdmProfileHandler.h"

#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalSeam.h"
#include "common/OutsideXml.h"
#include "common/Platform/AtomicFile.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/ShowFile/ShowFile.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace
{
// Root element name; OpenProfileData accepts only a root with this name, and EmptyFileBytes writes
// it.
const wxChar* const kRootName = wxT("Tembra_RDM_Fixture_Profiles");

// A hexadecimal "ID" or "PID"; false for anything else (it matches nothing).
bool ReadHex(const wxXmlNode* node, const wxString& name, unsigned long& value)
{
    const wxString text = node->GetAttribute(name, wxString());
    // Up to eight hex digits fit an unsigned 32-bit value; an empty or longer text is refused
    // before conversion.
    if (text.empty() || text.length() > 8)
        return false;
    // Signs, spaces or a "0x" prefix are refused here, so only plain hex digits reach ToULong;
    // "02A0" reads as 0x2A0.
    for (wxUniChar c : text)
        if (!wxIsxdigit(c))
            return false;
    return text.ToULong(&value, 16);
}

// "Version": "All" is -1; otherwise a decimal number (missing reads as 0);
// false for a text that is no number.
bool ReadVersion(const wxXmlNode* node, int32_t& version)
{
    // A missing attribute defaults to "0", so an element without Version matches only version 0,
    // never "All".
    const wxString text = node->GetAttribute(wxT("Version"), wxT("0"));
    if (text == wxT("All"))
    {
        version = -1;
        return true;
    }
    long value = 0;
    // Non-numeric text fails ToLong, and values outside int32_t are refused rather than truncated.
    if (!text.ToLong(&value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    version = (int32_t)value;
    return true;
}

// Appends child when before is null, which is how the ordered walks mark the end of the list.
void InsertBefore(wxXmlNode* parent, wxXmlNode* child, wxXmlNode* before)
{
    if (before)
        parent->InsertChild(child, before);
    else
        parent->AddChild(child);
}

// Every read and write goes to the path in the preferences at the time of the call, so a change
// there, as CreateProfileFile makes, takes effect at once.
wxString ProfileLocation()
{
    return tbPreferences::ms_RdmFixtureProfilesLocation;
}

// The descriptions of the standard parameters a profile stores.
const wxChar* StandardDescription(int pid)
{
    // Only these ten standard PIDs get a fixed description; nullptr tells WriteProfileValues to
    // treat the PID as manufacturer-specific.
    switch (pid)
    {
    case tbRDM_PID_DEVICE_LABEL: return wxT("Label");
    case tbRDM_PID_DMX_PERSONALITY: return wxT("Personality");
    case tbRDM_PID_DMX_START_ADDRESS: return wxT("StartAddress");
    case tbRDM_PID_LAMP_STATE: return wxT("LampState");
    case tbRDM_PID_LAMP_ON_MODE: return wxT("LampOnMode");
    case tbRDM_PID_DISPLAY_INVERT: return wxT("DisplayInvert");
    case tbRDM_PID_DISPLAY_LEVEL: return wxT("DisplayLevel");
    case tbRDM_PID_PAN_INVERT: return wxT("PanInvert");
    case tbRDM_PID_TILT_INVERT: return wxT("TiltInvert");
    case tbRDM_PID_PAN_TILT_SWAP: return wxT("PanTiltSwap");
    default: return nullptr;
    }
}
}  // namespace

// Routes the ticks of the timer started in ApplyProfile to OnTimer.
wxBEGIN_EVENT_TABLE(tbRdmProfileHandler, wxEvtHandler)
    EVT_TIMER(tbRdmProfileHandler::ID_TIMER, tbRdmProfileHandler::OnTimer)
wxEND_EVENT_TABLE()

tbRdmProfileHandler::tbRdmProfileHandler(wxWindow* parent) : m_Parent(parent), m_Timer(this, ID_TIMER) {}

tbRdmProfileHandler::~tbRdmProfileHandler()
{
    // Stopped first so that no tick reaches OnTimer during destruction.
    m_Timer.Stop();
    // The question belongs to its parent window; it must not call back.
    if (m_Question)
        m_Question->Destroy();
}

// ---------------------------------------------------------------- the file

bool tbRdmProfileHandler::OpenProfileData(wxXmlDocument& document, const std::string& bytes)
{
    // An empty file is refused without parsing.
    if (bytes.empty())
        return false;
    {
        // wxLogNull silences wx log messages only for this block, so a malformed file fails
        // quietly.
        wxLogNull quiet;
        if (tbOutsideXml::Parse(document, bytes) != tbOutsideXml::Load::Loaded)
            return false;
    }
    const wxXmlNode* root = document.GetRoot();
    // The version attribute must be exactly "1.0"; any other text, or none, rejects the file.
    return root && root->GetName() == kRootName && root->GetAttribute(wxT("version"), wxString()) == wxT("1.0");
}

bool tbRdmProfileHandler::OpenProfileFile(wxXmlDocument& document, const wxString& path)
{
    const std::string name(path.utf8_string());
    // An empty path is refused before any system call.
    if (name.empty())
        return false;
    // Opened without waiting (a FIFO would block) and checked on the open
    // file, so that nothing can swap it between the check and the read.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    // Only regular files no larger than ms_MaxFileSize pass; directories, devices and FIFOs are
    // closed and refused.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (uint64_t)st.st_size > ms_MaxFileSize)
    {
        close(fd);
        return false;
    }
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    // The size is checked again while reading because the file may grow after fstat; the loop ends
    // at end of file (read returns 0), on error (-1), or once the bytes pass the limit.
    while ((n = read(fd, buffer, sizeof(buffer))) > 0 && bytes.size() <= ms_MaxFileSize)
        bytes.append(buffer, (size_t)n);
    // An error or an oversized read fails the whole load; the descriptor is closed on every path.
    const bool failed = n < 0 || bytes.size() > ms_MaxFileSize;
    close(fd);
    return !failed && OpenProfileData(document, bytes);
}

// Manufacturer elements are kept in ascending ID order. The walk skips non-element nodes and
// entries with an unreadable ID, returns an exact match, and keeps the first larger ID as the
// insertion point. With 0010 and 0030 in the file and a device of 0020, nothing matches and a new
// element goes before 0030.
wxXmlNode* tbRdmProfileHandler::FindManufacturer(wxXmlNode* root, const tbRdmDevice* device, bool create)
{
    if (!root || !device || !device->m_LibDevice)
        return nullptr;
    const tbRdmLibDevice& record = *device->m_LibDevice;
    wxXmlNode* stop = nullptr;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        unsigned long id = 0;
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Manufacturer") ||
            !ReadHex(child, wxT("ID"), id))
            continue;
        if (id == record.m_ManufacturerId)
            return child;
        if (id > record.m_ManufacturerId)
        {
            stop = child;
            break;
        }
    }
    if (!create)
        return nullptr;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Manufacturer"));
    // At least four upper-case hex digits, the form ReadHex reads back.
    element->AddAttribute(wxT("ID"), wxString::Format(wxT("%04X"), (unsigned)record.m_ManufacturerId));
    element->AddAttribute(wxT("Name"), record.m_ManufacturerLabel);
    InsertBefore(root, element, stop);
    return element;
}

// Device types are ordered by model ID, and within one ID numbered versions ascend while "All"
// entries are not ordered against them; the first element with equal ID and version is returned.
// Trace with versions 1, All, 3 under the device's ID: a search for 2 passes 1, skips All and
// stops at 3, so a new version 2 goes before 3; a new All never stops at its own ID and goes after
// the last entry with that ID.
wxXmlNode* tbRdmProfileHandler::FindDeviceType(wxXmlNode* manufacturer, const tbRdmDevice* device, int32_t version,
                                               bool create)
{
    if (!manufacturer || !device || !device->m_LibDevice)
        return nullptr;
    const tbRdmLibDevice& record = *device->m_LibDevice;
    wxXmlNode* stop = nullptr;
    for (wxXmlNode* child = manufacturer->GetChildren(); child; child = child->GetNext())
    {
        unsigned long id = 0;
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("DeviceType") ||
            !ReadHex(child, wxT("ID"), id))
            continue;
        if (id > record.m_DeviceModelId)
        {
            stop = child;
            break;
        }
        if (id < record.m_DeviceModelId)
            continue;
        int32_t e = 0;
        // An entry with a non-numeric Version is passed over, neither matched nor used as an
        // insertion point.
        if (!ReadVersion(child, e))
            continue;
        if (e == version)
            return child;
        // A numbered version stops before a larger numbered one; "All"
        // neither stops a walk nor is passed by a numbered insertion.
        if (version != -1 && e != -1 && version < e)
        {
            stop = child;
            break;
        }
    }
    if (!create)
        return nullptr;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("DeviceType"));
    element->AddAttribute(wxT("ID"), wxString::Format(wxT("%04X"), (unsigned)record.m_DeviceModelId));
    element->AddAttribute(wxT("Name"), record.m_ModelDescription);
    element->AddAttribute(wxT("Version"), version == -1 ? wxString(wxT("All")) : wxString::Format(wxT("%d"), version));
    InsertBefore(manufacturer, element, stop);
    return element;
}

// A profile for the exact software version wins; the model's "All" entry applies only without one.
// Nothing is created here.
wxXmlNode* tbRdmProfileHandler::FindProfile(wxXmlNode* root, const tbRdmDevice* device)
{
    wxXmlNode* manufacturer = FindManufacturer(root, device, false);
    if (!manufacturer)
        return nullptr;
    // The device and its record are non-null here, since FindManufacturer returned an element.
    if (wxXmlNode* own = FindDeviceType(manufacturer, device, (int32_t)device->m_LibDevice->m_SoftwareVersionId, false))
        return own;
    return FindDeviceType(manufacturer, device, -1, false);
}

bool tbRdmProfileHandler::HasProfile(const wxString& path, const tbRdmDevice* device)
{
    wxXmlDocument document;
    // Parses the whole file on every call and discards the document afterwards.
    return OpenProfileFile(document, path) && FindProfile(document.GetRoot(), device);
}

std::string tbRdmProfileHandler::EmptyFileBytes()
{
    wxXmlDocument document;
    // The document takes ownership of root through SetRoot.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRootName);
    root->AddAttribute(wxT("version"), wxT("1.0"));
    document.SetRoot(root);
    return tbShowFileWriter::ToBytes(document);
}

bool tbRdmProfileHandler::CreateProfileFile(wxString* error)
{
    // When ".rtb" is appended the preference is updated as well, so later ProfileLocation calls
    // reach the file written here.
    wxString path = ProfileLocation();
    if (!path.EndsWith(wxT(".rtb")))
    {
        path += wxT(".rtb");
        tbPreferences::ms_RdmFixtureProfilesLocation = path;
    }
    wxString reason;
    const bool written = tbAtomicFile::Write(path, EmptyFileBytes(), reason);
    // The reason is reported only when a pointer is given.
    if (!written && error)
        *error = reason;
    return written;
}

// ---------------------------------------------------------------- saving

bool tbRdmProfileHandler::SaveDeviceProfile(tbRdmDevice* device, const std::vector<int>& pids, bool allVersions,
                                            const wxString& label, wxString* error)
{
    // Set before anything else because WriteProfileValues reads both; they stay set after the
    // call.
    m_Device = device;
    m_LibDevice = device ? device->m_LibDevice : nullptr;
    if (!m_LibDevice)
        return false;
    const wxString path = ProfileLocation();
    wxXmlDocument document;
    // The file must already exist and be valid; saving never creates one, which is
    // CreateProfileFile's task.
    if (!OpenProfileFile(document, path))
    {
        if (error)
            *error = _("The file is missing or is not an RDM fixture profile file.");
        return false;
    }
    // -1 selects the "All" entry; otherwise the device's own software version.
    const int32_t version = allVersions ? -1 : (int32_t)m_LibDevice->m_SoftwareVersionId;
    // Both lookups create missing elements in their ordered place; with root, device and record
    // all checked, deviceType is never null after this.
    wxXmlNode* manufacturer = FindManufacturer(document.GetRoot(), device, true);
    wxXmlNode* deviceType = FindDeviceType(manufacturer, device, version, true);
    WriteProfileValues(deviceType, pids, label);
    std::string bytes;
    wxString reason;
    // The whole document, including every other profile read from the file, is serialised and
    // written back.
    if (!tbShowFileWriter::ToBytes(document, bytes) || !tbAtomicFile::Write(path, bytes, reason))
    {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

void tbRdmProfileHandler::WriteProfileValues(wxXmlNode* deviceType, const std::vector<int>& pids, const wxString& label)
{
    if (!deviceType)
        return;
    // The profile is replaced, never merged.
    while (wxXmlNode* child = deviceType->GetChildren())
    {
        deviceType->RemoveChild(child);
        delete child;
    }
    // Values come from m_Device as set by SaveDeviceProfile; without a device the profile stays
    // empty.
    const tbRdmDevice* d = m_Device;
    if (!d)
        return;
    for (int pid : pids)
    {
        wxString value;
        switch (pid)
        {
        // The label is stored as given, so a "$DATE" in it stays literal and is expanded only when
        // the profile is applied.
        case tbRDM_PID_DEVICE_LABEL: value = label; break;
        case tbRDM_PID_DMX_PERSONALITY: value = wxString::Format(wxT("%d"), d->m_ModeRow.GetValue()); break;
        case tbRDM_PID_DMX_START_ADDRESS: value = wxString::Format(wxT("%d"), (int)d->m_AddressRow.GetValue()); break;
        case tbRDM_PID_LAMP_STATE: value = wxString::Format(wxT("%d"), d->m_LampStateRow.GetValue()); break;
        case tbRDM_PID_LAMP_ON_MODE: value = wxString::Format(wxT("%d"), d->m_LampOnModeRow.GetValue()); break;
        case tbRDM_PID_DISPLAY_INVERT: value = wxString::Format(wxT("%d"), d->m_DisplayInvertRow.GetValue()); break;
        case tbRDM_PID_DISPLAY_LEVEL: value = wxString::Format(wxT("%d"), d->m_DisplayLevelRow.GetValue()); break;
        // Boolean rows are written as "1" or "0", the other rows as decimal numbers.
        case tbRDM_PID_PAN_INVERT: value = d->m_PanInvertRow.GetValue() ? wxT("1") : wxT("0"); break;
        case tbRDM_PID_TILT_INVERT: value = d->m_TiltInvertRow.GetValue() ? wxT("1") : wxT("0"); break;
        case tbRDM_PID_PAN_TILT_SWAP: value = d->m_PanTiltSwapRow.GetValue() ? wxT("1") : wxT("0"); break;
        default: break;
        }
        if (const wxChar* description = StandardDescription(pid))
        {
            WritePid(deviceType, pid, description, value);
            continue;
        }
        // Any other PID is kept only in the manufacturer-specific range up to 0xFFFF; anything
        // else is dropped without notice.
        if (pid < tbRDM_PID_MANUFACTURER_FIRST || pid > 0xFFFF || !m_LibDevice)
            continue;
        const tbRdmManufacturerSpecificPid* entry = m_LibDevice->FindManufacturerPid((uint16_t)pid);
        // The description is empty when the library has no entry for the PID; the value is what
        // the device has collected for it.
        WritePid(deviceType, pid, entry ? entry->m_Description : wxString(), d->GetManufacturerPidValue((uint16_t)pid));
    }
}

void tbRdmProfileHandler::WritePid(wxXmlNode* deviceType, int pid, const wxString& description, const wxString& value)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("PID"));
    element->AddAttribute(wxT("Description"), description);
    element->AddAttribute(wxT("Value"), value);
    // Four upper-case hex digits, so PID 0x8001 becomes "8001", the form ApplyProfile reads back.
    element->AddAttribute(wxT("PID"), wxString::Format(wxT("%04X"), (unsigned)pid));
    // In front: the file lists the PIDs in the reverse of the list's order.
    InsertBefore(deviceType, element, deviceType->GetChildren());
}

// ---------------------------------------------------------------- applying

wxString tbRdmProfileHandler::ExpandDate(const wxString& label)
{
    // A label without the placeholder is returned unchanged, with no clock read.
    if (!label.Contains(wxT("$DATE")))
        return label;
    const wxDateTime now = wxDateTime::Now();
    wxString expanded = label;
    // Every occurrence gets the same instant, in the locale's date and time forms.
    expanded.Replace(wxT("$DATE"), now.Format(wxT("%x")) + wxT(" ") + now.Format(wxT("%X")));
    return expanded;
}

// Returns the entry for key, appending an empty one when there is none. The pointer refers into
// m_HeldBack and holds only until the next append, so callers use it at once.
tbRdmProfileHandler::HeldBack* tbRdmProfileHandler::FindHeldBack(uint64_t key)
{
    for (HeldBack& h : m_HeldBack)
        if (h.key == key)
            return &h;
    m_HeldBack.push_back(HeldBack{key, wxString(), wxString()});
    return &m_HeldBack.back();
}

void tbRdmProfileHandler::ApplyProfiles(const std::vector<tbRdmDevice*>& devices)
{
    // Each run starts from empty lists of devices, missing types and held-back values.
    m_Devices.clear();
    m_MissingTypes.clear();
    m_HeldBack.clear();
    for (tbRdmDevice* device : devices)
        if (device)
            m_Devices.push_back(device->GetKey());
    wxXmlDocument document;
    // A missing or invalid file ends the run silently, without the missing-types message.
    if (!OpenProfileFile(document, ProfileLocation()))
        return;
    wxXmlNode* root = document.GetRoot();
    // The previous device's lookup key, by value: a record may go with a
    // device's change of personality.
    bool hasPrevious = false;
    uint16_t previousManufacturer = 0, previousModel = 0;
    uint32_t previousVersion = 0;
    wxXmlNode* previousProfile = nullptr;
    // Keys: a question or a listener may let a device go during the run.
    const std::vector<uint64_t> keys = m_Devices;
    // Consecutive devices with the same manufacturer, model and software version reuse the
    // previous lookup, found or not, instead of searching again.
    for (uint64_t key : keys)
    {
        tbRdmDevice* device = tbRdmDevice::FindByKey(key);
        if (!device || !device->m_LibDevice)
            continue;
        const tbRdmLibDevice& record = *device->m_LibDevice;
        wxXmlNode* profile = nullptr;
        if (hasPrevious && previousManufacturer == record.m_ManufacturerId && previousModel == record.m_DeviceModelId &&
            previousVersion == record.m_SoftwareVersionId)
            profile = previousProfile;
        else
        {
            profile = FindProfile(root, device);
            // Each missing type is listed once per run, as "manufacturer - model - version".
            if (!profile)
            {
                const wxString type = record.m_ManufacturerLabel + wxT(" - ") + record.m_ModelDescription + wxT(" - ") +
                                      record.m_SoftwareVersionLabel;
                if (std::find(m_MissingTypes.begin(), m_MissingTypes.end(), type) == m_MissingTypes.end())
                    m_MissingTypes.push_back(type);
            }
        }
        hasPrevious = true;
        previousManufacturer = record.m_ManufacturerId;
        previousModel = record.m_DeviceModelId;
        previousVersion = record.m_SoftwareVersionId;
        previousProfile = profile;
        if (profile)
            ApplyProfile(profile, device);
    }
    // One message box at the end lists every type without a profile; none is shown when all were
    // found.
    if (m_MissingTypes.empty())
        return;
    wxString message = wxGetTranslation(wxT("Could not find a RDM Fixture Profile for:\n"));
    for (const wxString& type : m_MissingTypes)
        message += type + wxT("\n");
    pqMessageBox(message, wxGetTranslation(wxT("Message")), wxOK | wxCENTRE, m_Parent);
}

void tbRdmProfileHandler::ApplyProfile(wxXmlNode* deviceType, tbRdmDevice* device)
{
    if (!deviceType || !device)
        return;
    bool changed = false;
    for (wxXmlNode* child = deviceType->GetChildren(); child; child = child->GetNext())
    {
        unsigned long pid = 0;
        // Non-PID nodes and PIDs that are unreadable or above 0xFFFF are skipped.
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("PID") || !ReadHex(child, wxT("PID"), pid) ||
            pid > 0xFFFF)
            continue;
        const wxString value = child->GetAttribute(wxT("Value"), wxString());
        // Personality and start address are never sent here; they are stored for this device and
        // sent only if the user agrees in CheckAnswer.
        if (pid == tbRDM_PID_DMX_PERSONALITY || pid == tbRDM_PID_DMX_START_ADDRESS)
        {
            m_QuestionWanted = true;
            HeldBack* held = FindHeldBack(device->GetKey());
            (pid == tbRDM_PID_DMX_PERSONALITY ? held->mode : held->address) = value;
            continue;
        }
        if (pid == tbRDM_PID_DEVICE_LABEL)
        {
            // The label is expanded at apply time and, once its set is queued, a get is queued to
            // read it back.
            if (device->QueueSetFromText((uint16_t)pid, ExpandDate(value)))
                device->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0);
            continue;
        }
        // changed records whether any other value was queued, so reading restarts only when
        // needed.
        if (device->QueueSetFromText((uint16_t)pid, value))
            changed = true;
    }
    // Once any device has held values back, m_QuestionWanted stays set for the rest of the run, so
    // later devices also leave their restart to CheckAnswer, which restarts every device of the
    // run.
    if (!m_QuestionWanted && !m_Question)
    {
        if (changed)
            device->RestartReading();
        return;
    }
    // Start restarts the 100 ms polling when it already runs; ShowQuestion reuses an open
    // question.
    m_Timer.Start(100, wxTIMER_CONTINUOUS);
    ShowQuestion();
}

void tbRdmProfileHandler::ShowQuestion()
{
    // Made once per question; its parent is the main frame when one exists, else m_Parent.
    if (!m_Question)
        m_Question = new pqMessageDialog(
            g_MainFrame ? (wxWindow*)g_MainFrame : m_Parent, wxID_ANY,
            wxGetTranslation(wxT("Warning, Mode or Address will be changed!")),
            wxGetTranslation(wxT("The selected RDM Fixture Profile will change the Mode and/or DMX Start Address. "
                                 "Are you sure you want to change the Mode and/or Address?")),
            wxYES | wxNO | wxNO_DEFAULT, nullptr);
    // Shown modeless, so CheckAnswer polls IsShown instead of waiting for a return.
    if (!m_Question->IsShown())
        m_Question->Show();
}

void tbRdmProfileHandler::OnTimer(wxTimerEvent&)
{
    CheckAnswer();
}

void tbRdmProfileHandler::CheckAnswer()
{
    // Nothing happens while the question is open or when there is none.
    if (!m_Question || m_Question->IsShown())
        return;
    m_Timer.Stop();
    const bool yes = m_Question->GetReturnCode() == wxYES;
    // The devices still there; each gets what its own profile held back.
    for (uint64_t key : m_Devices)
    {
        // Devices are looked up by key, so those gone since the run are skipped.
        tbRdmDevice* device = tbRdmDevice::FindByKey(key);
        if (!device)
            continue;
        if (yes)
            for (const HeldBack& held : m_HeldBack)
                if (held.key == key)
                {
                    // Only what this device's own profile held back is sent, the address queued
                    // before the personality.
                    if (!held.address.empty())
                        device->QueueSetFromText(tbRDM_PID_DMX_START_ADDRESS, held.address);
                    if (!held.mode.empty())
                        device->QueueSetFromText(tbRDM_PID_DMX_PERSONALITY, held.mode);
                }
        // Every device of the run still present restarts reading, whatever the answer.
        device->RestartReading();
    }
    // Destroyed and reset so the next ApplyProfile makes a fresh question.
    m_Question->Destroy();
    m_Question = nullptr;
    m_QuestionWanted = false;
}
