/*
 * Holds the GUI-thread bookkeeping shared by every port kind. A process-wide count per (owner,
 * kind, number) decides when the owner becomes a user of a universe and when it stops being one.
 * Revision counters let routing indexes know when to rebuild. Universe pairs are converted to and
 * from the 16-bit record code and the grid's choice values. Construction and teardown cover the
 * take-over layers, the RDM queue and the devices that point back at the port. Also parses
 * port-status and keep-alive replies, and supplies default hooks that the port kinds override.
 */
#include "common/CustomProperties/BasePortProperty.h"

#include "Library/Object/ObjectFifo.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "common/App/Preferences.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/property.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <unordered_map>
#include <tuple>

namespace
{
// Users registered per (owner, kind, number): how many ports of the owner
// name that universe. GUI thread only.
using RegistrationKey = std::tuple<const pqObjectWithProperties*, int, int>;
struct RegistrationHash
{
    size_t operator()(const RegistrationKey& k) const
    {
        const size_t h = std::hash<const void*>()(std::get<0>(k));
        // Mixes the owner's pointer hash with the number shifted left two bits, OR'd with the low
        // two bits of the kind. Example: kind 1 and number 5 give (5 << 2) | 1 = 21, which is then
        // multiplied and XORed in. Kind -1 contributes 3. Collisions only share a bucket, because
        // equality still compares the whole tuple.
        return h ^ (((size_t)(uint32_t)std::get<2>(k) << 2 | (size_t)(uint32_t)(std::get<1>(k) & 3)) * 0x9E3779B97F4A7C15ull);
    }
};
std::unordered_map<RegistrationKey, int, RegistrationHash>& Registrations()
{
    // A function-local static, so the map is built on its first use and not during static
    // initialisation.
    static std::unordered_map<RegistrationKey, int, RegistrationHash> counts;
    return counts;
}

// Plain non-atomic counters that only count up. They are touched only from the GUI thread.
unsigned long g_RegistrationRevision = 1;
unsigned long g_RoutingSettingsRevision = 1;

bool IsNone(int number, int kind)
{
    // Either half at -1 makes the pair none, so (5, -1) and (-1, 2) both count as none.
    return number == -1 || kind == -1;
}

const char* KindWord(int kind)
{
    switch (kind)
    {
    case tbUNIVERSE_SACN: return "sACN";
    case tbUNIVERSE_ORBALIS: return "Orbalis";
    // Every kind other than sACN and Orbalis, including -1, reads as Art-Net.
    default: return "Art-Net";
    }
}

pqObjectWithPropertiesPool ShowUniverses()
{
    pqObjectWithPropertiesPool universes;
    // Each call returns a fresh filtered copy of the pool's universes; the result is empty when
    // there is no pool.
    if (g_Pool)
        g_Pool->GetFiltered(&universes, wxT("GenericDescription==Universe"));
    return universes;
}

void Log(const wxString& text, pqObjectWithProperties* sender)
{
    if (g_Log)
        g_Log->AddLog(text, sender, false);
}
}  // namespace

// ------------------------------------------------------------ construction

tbBasePortProperty::tbBasePortProperty() : pqMultiProperty(nullptr)
{
    // The default port may not take over and has the index (uint32_t)-1.
    Construct(0, (uint32_t)-1);
}

tbBasePortProperty::tbBasePortProperty(pqObjectWithProperties* owner, uint8_t takeOverAllowed, uint32_t portIndex)
    : pqMultiProperty(owner)
{
    Construct(takeOverAllowed, portIndex);
}

void tbBasePortProperty::Construct(uint8_t takeOverAllowed, uint32_t portIndex)
{
    // Bumps the routing revision, so any index built before this port existed is rebuilt before
    // its next use.
    RoutingSettingsChanged();
    m_RdmMode = tbPreferences::ms_RdmMode.load();
    m_TakeOverAllowed = takeOverAllowed != 0;
    m_PortIndex = portIndex;
    m_Layers = tbTakeOverLayers::Allocate();
    for (int i = 0; i < 8; ++i)
    {
        m_MergedMask[i].store(0, std::memory_order_relaxed);
        m_SentMask[i].store(0, std::memory_order_relaxed);
    }
    for (int i = 0; i < 64; ++i)
    {
        m_MergedValues[i].store(0, std::memory_order_relaxed);
        m_SentValues[i].store(0, std::memory_order_relaxed);
    }
    // Capacity 1024 matches ms_MaxRdmDevices, so every device the port may hold fits in the queue
    // once.
    m_RdmQueue = new pqObjectFifo(1024);
}

tbUniverse* tbBasePortProperty::GetMonitorUniverse()
{
    if (!m_MonitorUniverse)
    {
        m_MonitorUniverse = new tbUniverse(true);
        m_MonitorUniverse->m_Private = 1;
        m_MonitorUniverse->SetState(tbUNIVERSE_STATE_RECEIVING);
        // The senders start at zero until the first port-status reply fills them.
        for (uint32_t& a : m_MonitorUniverse->m_PortSenders)
            a = 0;
    }
    return m_MonitorUniverse;
}

tbBasePortProperty::~tbBasePortProperty()
{
    // The editor is detached first, so it stops writing into the port's tables. Registrations go
    // next, while the owner can still be reached.
    CloseSoftpatchEditor();
    UnregisterAllUniverses();
    {
        // The devices it lists or holds queued forget the port.
        wxMutexLocker lock(m_Lock);
        // The pool owns the devices and they outlive the port. A back-pointer is cleared only
        // while it still names this port, and this is done under m_Lock, which guards the RDM
        // lists and queue.
        for (const tbRdmDeviceList* list : {&m_RdmDevices, &m_RdmSubDevices})
            for (tbRdmDevice* device : *list)
                if (device->m_Port == this)
                    device->m_Port = nullptr;
        if (m_RdmQueue)
            for (pqObject* o : m_RdmQueue->GetQueue())
                if (auto* device = static_cast<tbRdmDevice*>(o); device->m_Port == this)
                    device->m_Port = nullptr;
        m_RdmDevices.clear();
        m_RdmSubDevices.clear();
        m_RdmOutstandingDevice = nullptr;
        delete m_RdmQueue;
        m_RdmQueue = nullptr;
    }
    // May be null when no view or status reply ever asked for the monitor universe.
    delete m_MonitorUniverse;
    tbTakeOverLayers::Free(m_Layers);
}

// --------------------------------------------------------------- hooks

bool tbBasePortProperty::CompareDeviceConfig(const uint8_t*, int32_t, bool)
{
    // The base never reports a mismatch, so a kind without its own comparison is always taken as
    // in step.
    return true;
}

void tbBasePortProperty::ApplyDeviceConfig(const uint8_t*, int32_t) {}

uint32_t tbBasePortProperty::BuildDeviceConfig(int32_t, uint8_t*)
{
    // 0 means no configuration packet is sent.
    return 0;
}

void tbBasePortProperty::FillTakeOverFrame(uint8_t*) {}

void tbBasePortProperty::MergeUniverseDmx(const tbUniverseOutput&) {}

tbBasePortProperty::MergeHint tbBasePortProperty::GetMergeHint(int, int) const
{
    return MergeHint();
}

uint32_t tbBasePortProperty::GetUniverseRole(uint32_t, uint32_t) const
{
    return 0;
}

tbUniverse* tbBasePortProperty::GetSourceUniverse(int) const
{
    return nullptr;
}

// ----------------------------------------------------------- universe code

uint16_t tbBasePortProperty::UniverseCode(int kind, int number)
{
    return (uint16_t)tbUniverse::MakeDeviceUniverseCode(number, kind);
}

void tbBasePortProperty::MakeUniverseCode(uint8_t* field, int kind, int number) const
{
    const uint16_t code = UniverseCode(kind, number);
    // A code of 0 for a real pair means the universe has no device code, such as Art-Net above
    // 255. It is still written as 0 (none), and the line is logged.
    if (code == 0 && !IsNone(number, kind))
        Log(wxString::Format(_("%s: %s has no device universe code; programmed as none"), GetName(),
                             tbUniverse::MakeDefaultName(kind, number)),
            GetOwner());
    // Big-endian: code 0x0205 gives field[0] = 0x02 and field[1] = 0x05.
    field[0] = (uint8_t)(code >> 8);
    field[1] = (uint8_t)code;
}

void tbBasePortProperty::SplitUniverseCode(uint32_t code, int& kind, int& number)
{
    // Only the low 16 bits count. Examples: 0x00FF gives Orbalis 0, 600 gives Art-Net 88, 1000
    // gives sACN 232 and 100 gives none.
    code &= 0xFFFF;
    if (code < 255)
    {
        kind = -1;
        number = -1;
    }
    else if (code < 512)
    {
        kind = tbUNIVERSE_ORBALIS;
        number = (int)code - 255;
    }
    else if (code < 768)
    {
        kind = tbUNIVERSE_ARTNET;
        number = (int)code - 512;
    }
    else
    {
        kind = tbUNIVERSE_SACN;
        number = (int)code - 768;
    }
}

bool tbBasePortProperty::MatchUniverseCode(uint32_t code, int kind, int number)
{
    int k = -1, n = -1;
    SplitUniverseCode(code, k, n);
    // A none code matches only a none pair, with either half at -1.
    if (k == -1)
        return IsNone(number, kind);
    return k == kind && n == number;
}

// ------------------------------------------------------- universe grid rows

int tbBasePortProperty::MakeUniverseChoiceValue(int kind, int number)
{
    // Kind is stored plus one, so kind 0 and number 0 give 0x10000 and can never meet the -1 of "-
    // None". Example: kind 2 and number 7 give (3 << 16) | 7 = 0x30007.
    if (IsNone(number, kind) || kind < 0 || kind > 2 || number < 0 || number > 0xFFFF)
        return -1;
    return ((kind + 1) << 16) | number;
}

void tbBasePortProperty::SplitUniverseChoiceValue(int value, int& kind, int& number)
{
    // Anything below kind 0's range, including -1, or above kind 2's range splits as none.
    if (value < 0x10000 || value >= 0x40000)
    {
        kind = -1;
        number = -1;
        return;
    }
    kind = (value >> 16) - 1;
    number = value & 0xFFFF;
}

void tbBasePortProperty::BuildUniverseChoices(wxPGChoices& choices)
{
    choices.Clear();
    choices.Add(_("- None"), -1);
    for (pqObjectWithProperties* o : ShowUniverses())
    {
        tbUniverse* u = wxDynamicCast(o, tbUniverse);
        // Skips pool objects that are not universes, even though the filter matched them.
        if (!u)
            continue;
        const int kind = u->GetType(), number = u->GetId();
        choices.Add(u->GetUniverseName() + wxT(" (") + tbUniverse::FormatId(kind, number) + wxT(" ") +
                        wxString::FromAscii(KindWord(kind)) + wxT(")"),
                    MakeUniverseChoiceValue(kind, number));
    }
}

int tbBasePortProperty::FindChoiceIndex(int number, int kind, const wxPGChoices& choices)
{
    if (IsNone(number, kind))
        return -1;
    const int wanted = MakeUniverseChoiceValue(kind, number);
    // A pair outside the encodable ranges can have no entry.
    if (wanted < 0)
        return -1;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (choices.GetValue(i) == wanted)
            return (int)i;
    return -1;
}

void tbBasePortProperty::SetUniverseChoiceValue(wxPGProperty* row, int number, int kind)
{
    if (!row)
        return;
    // Only the number decides none here. A pair with number set and kind -1 finds no index and
    // falls through to GetUniverseText, which gives an empty text.
    if (number == -1)
    {
        row->SetValueFromString(_("- None"), wxPG_PROGRAMMATIC_VALUE);
        return;
    }
    const int index = FindChoiceIndex(number, kind, row->GetChoices());
    if (index >= 0)
        row->SetValue(wxVariant(row->GetChoices().GetLabel((unsigned)index)));
    else
        row->SetValue(wxVariant(GetUniverseText(number, kind)));
}

void tbBasePortProperty::MergeUniverseGridValue(wxPGProperty* parent, uint32_t childIndex, int kind, int number)
{
    // An out-of-range child is ignored.
    if (!parent || childIndex >= parent->GetChildCount())
        return;
    wxPGProperty* child = parent->Item(childIndex);
    wxString text;
    const int index = FindChoiceIndex(number, kind, child->GetChoices());
    if (index >= 0)
        text = child->GetChoices().GetLabel((unsigned)index);
    else if (IsNone(number, kind))
        text = _("- None");
    else
        text = tbUniverse::FormatId(kind, number) + wxT(" ") + wxString::FromAscii(KindWord(kind));
    // Used when several ports share one row. The first port whose text differs from the shown
    // value turns both child and parent unspecified, which reads as mixed. Once unspecified, the
    // child stays so for every later port.
    if (child->IsValueUnspecified() || child->GetValueAsString() != text)
    {
        child->SetValueToUnspecified();
        parent->SetValueToUnspecified();
    }
}

wxString tbBasePortProperty::GetUniverseText(int number, int kind)
{
    if (IsNone(number, kind))
        return wxString();
    pqObjectWithPropertiesPool universes = ShowUniverses();
    return tbUniverse::GetName(universes, kind, number);
}

wxXmlNode* tbBasePortProperty::FindPortElement(wxXmlNode* parent, const wxString& portName) const
{
    if (!parent)
        return nullptr;
    // Matches against the saved form of the name, as MakeXmlName writes it.
    const wxString name = MakeXmlName(portName);
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    return nullptr;
}

wxString tbBasePortProperty::GetUniverseName(int number, int kind)
{
    pqObjectWithPropertiesPool universes = ShowUniverses();
    return tbUniverse::GetDisplayName(universes, kind, number);
}

bool tbBasePortProperty::IsPortUniverse(int number, int kind)
{
    if (IsNone(number, kind))
        return true;
    // Past 255 the record's code names none.
    if (kind == tbUNIVERSE_ARTNET && number > 255)
        return false;
    return tbUniverse::IsValidUniverse(number, kind);
}

void tbBasePortProperty::TakeSettingsOf(tbBasePortProperty& other)
{
    // The snapshot is made by other and deleted by other. A kind without snapshots gives null and
    // nothing is taken.
    void* state = other.CreateUndoState();
    if (!state)
        return;
    wxString* nameField = PortNameField();
    const wxString name = nameField ? *nameField : wxString();
    const int32_t generation = m_SoftpatchGeneration;
    // The snapshot carries the name field and the softpatch generation, so both are saved before
    // the restore and written back after it.
    RestoreUndoState(state);
    other.DeleteUndoState(state);
    if (nameField)
        *nameField = name;
    m_SoftpatchGeneration = generation;
}

bool tbBasePortProperty::ResolveUniverseText(const wxString& text, int& number, int& kind)
{
    int newKind = -1, newNumber = -1;
    if (!tbUniverse::ParseUniverse(text, newKind, newNumber))
    {
        // Text that does not parse becomes none; an empty text also ends here.
        newKind = -1;
        newNumber = -1;
    }
    // Gets its own log line, although IsPortUniverse would refuse the same pair.
    if (newKind == tbUNIVERSE_ARTNET && newNumber > 255)
    {
        Log(wxString::Format(_("%s: %s has no device universe code and was not taken"), GetName(),
                             tbUniverse::MakeDefaultName(newKind, newNumber)),
            GetOwner());
        return false;
    }
    if (!IsPortUniverse(newNumber, newKind))
    {
        Log(wxString::Format(_("%s: %s is outside the universes of its type and was not taken"), GetName(),
                             tbUniverse::MakeDefaultName(newKind, newNumber)),
            GetOwner());
        return false;
    }
    // Reached only after both checks, so a refused text leaves number and kind as they were.
    SetUniverse(number, kind, newNumber, newKind);
    return true;
}

bool tbBasePortProperty::ReadUniverseFromGrid(wxPGProperty* row, int& number, int& kind)
{
    if (!row)
        return false;
    wxString text = row->GetValueAsString();
    // Trims spaces from both ends before parsing.
    text.Trim(true).Trim(false);
    return ResolveUniverseText(text, number, kind);
}

// ---------------------------------------------------------- registrations

void tbBasePortProperty::RegisterUniverse(int number, int kind)
{
    if (IsNone(number, kind))
        return;
    // Recorded even without an owner, one entry per call, so the same pair may appear more than
    // once. Without an owner, the shared count and the universe user are left alone.
    m_Registered.emplace_back(number, kind);
    pqObjectWithProperties* owner = GetOwner();
    if (!owner)
        return;
    // Two ports of one node naming sACN 1 make that key's count 2.
    ++Registrations()[RegistrationKey(owner, kind, number)];
    ++g_RegistrationRevision;
    // Adding an existing user changes nothing; a universe deleted and made
    // again meanwhile gets the node back.
    tbUniverse::AddUserToUniverse(owner, number, kind);
}

void tbBasePortProperty::UnregisterUniverse(int number, int kind)
{
    if (IsNone(number, kind))
        return;
    // Removes only the first matching entry, which is one registration's share.
    for (auto it = m_Registered.begin(); it != m_Registered.end(); ++it)
        if (it->first == number && it->second == kind)
        {
            m_Registered.erase(it);
            pqObjectWithProperties* owner = GetOwner();
            if (!owner)
                return;
            auto& counts = Registrations();
            auto c = counts.find(RegistrationKey(owner, kind, number));
            ++g_RegistrationRevision;
            // The owner stops being a user when the count reaches 0, or when no count was kept.
            // Example: a count of 2 drops to 1 and the user stays; the next call erases the key
            // and removes the user.
            if (c == counts.end() || --c->second <= 0)
            {
                if (c != counts.end())
                    counts.erase(c);
                tbUniverse::RemoveUserFromUniverse(owner, number, kind);
            }
            return;
        }
}

void tbBasePortProperty::SetUniverse(int& number, int& kind, int newNumber, int newKind)
{
    if (IsNone(newNumber, newKind))
    {
        // A half-none pair is normalised to (-1, -1), so it compares equal to the stored none.
        newNumber = -1;
        newKind = -1;
    }
    // An unchanged pair moves no registration and bumps no revision.
    if (number == newNumber && kind == newKind)
        return;
    // Register first, so the node is never briefly off a universe that it
    // keeps using.
    RegisterUniverse(newNumber, newKind);
    UnregisterUniverse(number, kind);
    number = newNumber;
    kind = newKind;
}

void tbBasePortProperty::UnregisterAllUniverses()
{
    // Each pass unregisters the last pair. Its first match is erased, so the list shrinks by one
    // entry per pass and the loop ends.
    while (!m_Registered.empty())
    {
        const std::pair<int, int> last = m_Registered.back();
        UnregisterUniverse(last.first, last.second);
    }
}

int tbBasePortProperty::CountRegistrations(const pqObjectWithProperties* owner, int number, int kind)
{
    auto& counts = Registrations();
    auto c = counts.find(RegistrationKey(owner, kind, number));
    // 0 for a key that was never counted or has been erased.
    return c == counts.end() ? 0 : c->second;
}

void tbBasePortProperty::MakeNamedUniverse(pqPool* pool, int number, int kind)
{
    if (!pool || IsNone(number, kind))
        return;
    // The owners first: making the universe changes no registration, but
    // a walk of the map must not meet a change.
    std::vector<pqObjectWithProperties*> owners;
    for (const auto& entry : Registrations())
    {
        const RegistrationKey& key = entry.first;
        if (entry.second > 0 && std::get<1>(key) == kind && std::get<2>(key) == number)
            owners.push_back(const_cast<pqObjectWithProperties*>(std::get<0>(key)));
    }
    for (pqObjectWithProperties* owner : owners)
        if (pool->Contains(owner))
            tbUniverse::AddUserToUniverse(owner, number, kind);
}

unsigned long tbBasePortProperty::GetRegistrationRevision()
{
    return g_RegistrationRevision;
}

void tbBasePortProperty::RoutingSettingsChanged()
{
    ++g_RoutingSettingsRevision;
}

unsigned long tbBasePortProperty::GetRoutingSettingsRevision()
{
    return g_RoutingSettingsRevision;
}

// --------------------------------------------------------------- show file

wxXmlNode* tbBasePortProperty::WriteUniverseElement(int number, int kind, const wxString& name,
                                                    wxXmlNode* parent) const
{
    wxXmlNode* element = new wxXmlNode(parent, wxXML_ELEMENT_NODE, name);
    // The number is written in decimal, and the kind as the KindWord text.
    element->AddAttribute(MakeXmlName(wxT("UniverseID")), wxString::Format(wxT("%d"), number));
    element->AddAttribute(MakeXmlName(wxT("UniverseType")), wxString::FromAscii(KindWord(kind)));
    return element;
}

// ------------------------------------------------------------- node replies

bool tbBasePortProperty::ReadPortStatus(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    (void)sender;
    // Accepts only whole packets and only while the port outputs; the sender is not read.
    if (!packet || length < tbPORT_STATUS_SIZE || !IsOutput())
        return false;
    tbUniverse* monitor = GetMonitorUniverse();
    for (int i = 0; i < 4; ++i)
    {
        // Four big-endian 32-bit words at bytes 10 to 25. Example: the bytes 0A 00 00 01 give
        // 0x0A000001.
        const uint8_t* a = packet + 10 + 4 * i;
        monitor->m_PortSenders[i] = ((uint32_t)a[0] << 24) | ((uint32_t)a[1] << 16) | ((uint32_t)a[2] << 8) | a[3];
    }
    // The length check guarantees bytes 26 to 601, so the pointer at 538 has 64 bytes behind it.
    monitor->OnPortStatus(monitor->m_PortSenders[0], packet + 26, packet + 538);
    return true;
}

wxString tbBasePortProperty::ReportLineStatus(const uint8_t* reply, uint32_t length, uint32_t record)
{
    // A set 0x40 bit in byte 6 means nothing is logged.
    if (!reply || length < 7 || (reply[6] & 0x40))
        return wxString();
    // Records are 28 bytes from offset 16. The end is computed in 64 bits, so a huge record index
    // cannot wrap. Example: record 2 ends at 16 + 56 + 28 = 100, which must not exceed length.
    const uint64_t end = 16 + 28 * (uint64_t)record + 28;
    if (end > length)
        return wxString();
    const uint8_t* r = reply + 16 + 28 * (size_t)record;
    const uint32_t state = r[20];
    const uint32_t previous = m_LineState;
    m_LineState = state;
    // The new state is stored even when nothing is logged. The first report (previous 0) and a
    // repeat of the same state stay silent.
    if (state == previous || previous == 0)
        return wxString();
    static const char* const texts[] = {
        "",
        "Port %d Line changed (Open)",
        "Port %d Terminated",
        "Pin 1 & 2 Short Circuit on port %d",
        "Pin 1 & 3 Short Circuit on port %d",
        "Pin 2 & 3 Short Circuit on port %d",
        "Low Voltage on port %d",
        "High Voltage on port %d",
        "Voltage Changed on port %d",
        "Error on port %d",
    };
    // State 0, or a state past the table, gives no text. Byte 21 is shown plus one, so 0 reads as
    // port 1.
    if (state == 0 || state >= sizeof(texts) / sizeof(texts[0]))
        return wxString();
    return wxString::Format(wxGetTranslation(wxString::FromAscii(texts[state])), (int)r[21] + 1);
}

// ------------------------------------------------------------------- list

tbBasePortPropertyList::~tbBasePortPropertyList()
{
    Clear();
}

void tbBasePortPropertyList::Clear()
{
    // Deletes the ports only when DeleteContents(true) was set; the vector is emptied either way.
    if (m_DeleteContents)
        for (tbBasePortProperty* p : *this)
            delete p;
    clear();
}
