/*
 * An input port of a node: a mode (Disabled, Normal or Backup), one universe and, for sACN, a
 * priority. These are kept in step across the property grid rows, the show file element, a compact
 * port string, the device record and undo snapshots. Setup gives every port the same defaults and
 * child row names. Restoring undo, loading the show file and applying a record change the universe
 * through SetUniverse with old and new values, so the port's universe registration follows.
 * DefaultPriority runs after universe changes from the compact text, the show file and the grid.
 */
#include "common/CustomProperties/InputPortProperty.h"

#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/PortRowHelpers.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(tbInputPortProperty, pqObject);

using namespace tbPortRows;

namespace
{
// Snapshot of every saved setting. CreateUndoState fills it in member order: name, alias, mode,
// number, kind, generation, priority.
struct InputUndo
{
    wxString name, alias;
    int32_t mode, number, kind, generation, priority;
};

// Indexed by m_UniverseKind. SaveToXml writes the name at the kind's index, and LoadValueFromXml
// maps a name back to that index.
const char* const kKindNames[3] = {"sACN", "Art-Net", "Orbalis"};

// Any mode other than Normal or Backup reads as Disabled.
wxString ModeText(int32_t mode)
{
    if (mode == tbINPUT_NORMAL)
        return _("Normal");
    if (mode == tbINPUT_BACKUP)
        return _("Backup");
    return _("Disabled");
}

// Label "Port 1" with alias "Stage" gives "Port 1 (Stage)".
wxString PortLabel(const wxString& label, const wxString& alias)
{
    return alias.empty() ? label : label + wxT(" (") + alias + wxT(")");
}
}  // namespace

// ---------------------------------------------------------- construction

tbInputPortProperty::tbInputPortProperty()
{
    // No owner, generation 1 and no flags; Create can set the port up again later.
    Setup(nullptr, wxString(), wxPG_LABEL_STRING, 1, 0);
}

tbInputPortProperty::tbInputPortProperty(pqObjectWithProperties* owner, const wxString& label,
                                         const wxString& name, int32_t generation, wxUint32 flags)
{
    Setup(owner, label, name, generation, flags);
}

tbInputPortProperty::~tbInputPortProperty()
{
    // A snapshot of this port is freed as one (the base's hook frees nothing).
    pqForgetUndoStates(this);
    // The base ends this port's universe registrations.
}

void tbInputPortProperty::Setup(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                int32_t generation, wxUint32 flags)
{
    // Registrations belong to the owner they were made with.
    UnregisterAllUniverses();
    m_PortName = label;
    m_Alias.clear();
    m_Mode = tbINPUT_DISABLED;
    m_UniverseNumber = -1;
    m_UniverseKind = -1;
    m_Priority = 100;
    m_SoftpatchGeneration = generation;
    m_PortKind = tbPORT_KIND_INPUT;
    m_RdmMode = -1;
    m_TakeOverAllowed = false;
    m_PortIndex = (uint32_t)-1;
    Init(owner, label, name, flags);
    // One array for every port.
    static const pqSharedStrings* const children = pqSharedStrings::NewKept({"Mode", "Universe", "Priority", "Alias"});
    m_ChildNames = *children;
}

// Sets this existing object up again and returns it.
tbInputPortProperty* tbInputPortProperty::Create(pqObjectWithProperties* owner, const wxString& label,
                                                 const wxString& name, int32_t generation, wxUint32 flags)
{
    Setup(owner, label, name, generation, flags);
    return this;
}

void tbInputPortProperty::DefaultPriority()
{
    // Applies only with a universe set. For example, sACN with priority 300 or -1 becomes 100,
    // while an Art-Net port keeps any value.
    if (m_UniverseKind == tbUNIVERSE_SACN && m_UniverseNumber != -1 && (m_Priority < 0 || m_Priority > 255))
        m_Priority = 100;
}

// -------------------------------------------------------------------- undo

void* tbInputPortProperty::CreateUndoState()
{
    // The caller owns the snapshot and frees it through DeleteUndoState.
    return new InputUndo{m_PortName,      m_Alias, m_Mode, m_UniverseNumber, m_UniverseKind, m_SoftpatchGeneration,
                         m_Priority};
}

void tbInputPortProperty::RestoreUndoState(void* saved)
{
    const InputUndo* s = static_cast<const InputUndo*>(saved);
    // A null snapshot changes nothing.
    if (!s)
        return;
    m_PortName = s->name;
    m_Alias = s->alias;
    m_Mode = s->mode;
    // The registration follows the universe, so no universe keeps a user
    // whose port no longer names it.
    SetUniverse(m_UniverseNumber, m_UniverseKind, s->number, s->kind);
    m_SoftpatchGeneration = s->generation;
    m_Priority = s->priority;
}

void tbInputPortProperty::DeleteUndoState(void* saved)
{
    delete static_cast<InputUndo*>(saved);
}

// ----------------------------------------------------------------- queries

uint32_t tbInputPortProperty::GetUniverseRole(uint32_t number, uint32_t kind) const
{
    // Role 1 for Normal and 2 for Backup, but only for the exact universe the port names; an unset
    // number or kind always gives 0.
    if (m_UniverseNumber == -1 || m_UniverseKind == -1 || (uint32_t)m_UniverseNumber != number ||
        (uint32_t)m_UniverseKind != kind)
        return 0;
    if (m_Mode == tbINPUT_NORMAL)
        return 1;
    if (m_Mode == tbINPUT_BACKUP)
        return 2;
    return 0;
}

wxString tbInputPortProperty::GetValueAsString() const
{
    if (m_Mode == tbINPUT_DISABLED)
        return _("Disabled");
    // For example "Normal | " followed by the universe text, with "-" when that text is empty.
    const wxString universe = GetUniverseText(m_UniverseNumber, m_UniverseKind);
    return ModeText(m_Mode) + wxT(" | ") + (universe.empty() ? wxString(wxT("-")) : universe);
}

// ------------------------------------------------------------ compact text

wxString tbInputPortProperty::GetPortString() const
{
    // Gives "-" when disabled, otherwise "n," or "b," and the universe text. FromPortString reads
    // the same form back.
    if (m_Mode == tbINPUT_DISABLED)
        return wxT("-");
    wxString universe = GetUniverseText(m_UniverseNumber, m_UniverseKind);
    if (universe.empty())
        universe = wxT("-");
    return wxString(m_Mode == tbINPUT_BACKUP ? wxT("b") : wxT("n")) + wxT(",") + universe;
}

void tbInputPortProperty::FromPortString(const wxString& text)
{
    // One part: "-" disables, and any other text is a universe with mode Normal. Two parts: a mode
    // letter and a universe. Any other count changes nothing but the priority default.
    const wxArrayString parts = SplitString(text, wxT(','));
    if (parts.GetCount() == 1)
    {
        if (parts[0] == wxT("-"))
            m_Mode = tbINPUT_DISABLED;
        else
        {
            m_Mode = tbINPUT_NORMAL;
            ResolveUniverseText(parts[0], m_UniverseNumber, m_UniverseKind);
        }
    }
    else if (parts.GetCount() == 2)
    {
        const wxString& letter = parts[0];
        if (letter == wxT("n") || letter == wxT("N"))
            m_Mode = tbINPUT_NORMAL;
        else if (letter == wxT("b") || letter == wxT("B"))
            m_Mode = tbINPUT_BACKUP;
        else
            m_Mode = tbINPUT_DISABLED;
        // An unknown letter disables the port, but the universe is still read.
        ResolveUniverseText(parts[1], m_UniverseNumber, m_UniverseKind);
    }
    DefaultPriority();
}

// -------------------------------------------------------------- the record

bool tbInputPortProperty::Mismatch(const char* key)
{
    // Always returns false, so a compare can report a mismatch in one statement. The text names
    // the port and the field, as in "<port> Mode".
    m_MismatchText = m_PortName + wxString::FromAscii(key);
    return false;
}

uint32_t tbInputPortProperty::BuildDeviceConfig(int32_t portIndex, uint8_t* packet)
{
    if (!packet)
        return 0;
    // 22 bytes in generation 3, otherwise 14. Bytes 0 to 5 are left to the caller, and the rest
    // are cleared first, so bytes 15 to 21 of a long record go out as zero.
    const uint32_t length = m_SoftpatchGeneration == 3 ? 22 : 14;
    std::memset(packet + 6, 0, length - 6);
    PutBe16(packet + 6, 0x0030);
    packet[8] = (uint8_t)portIndex;
    packet[9] = 1;
    packet[10] = 1;
    // The mode goes out one higher than m_Mode; ApplyDeviceConfig and CompareDeviceConfig subtract
    // or add the same one.
    packet[11] = (uint8_t)(m_Mode + 1);
    MakeUniverseCode(packet + 12, m_UniverseKind, m_UniverseNumber);
    if (length == 22)
        packet[14] = (uint8_t)m_Priority;  // -1 (none) goes out as 255
    return length;
}

void tbInputPortProperty::ApplyDeviceConfig(const uint8_t* record, int32_t length)
{
    // Too short for the mode and universe: not taken.
    if (!record || length < 14 || record[9] != 1)
        return;
    m_Mode = (int32_t)record[11] - 1;
    // A mode byte past Backup's reads as Disabled.
    if (m_Mode > tbINPUT_BACKUP)
        m_Mode = tbINPUT_DISABLED;
    if (record[11] != 0)
    {
        int kind = -1, number = -1;
        SplitUniverseCode(Be16(record + 12), kind, number);
        // Ensures the universe object exists before the port registers with it.
        tbUniverse::FindOrCreate(number, kind);
        SetUniverse(m_UniverseNumber, m_UniverseKind, number, kind);
    }
    // Priority is taken from any 22-byte record, whatever the universe type.
    if (length >= 22)
        m_Priority = record[14];
}

bool tbInputPortProperty::CompareDeviceConfig(const uint8_t* record, int32_t length, bool)
{
    // Any record too short or of another kind counts as a mode mismatch.
    if (!record || length < 14 || record[9] != 1)
        return Mismatch(" Mode");
    if (record[11] != (uint8_t)(m_Mode + 1))
        return Mismatch(" Mode");
    // A disabled port matches on mode alone; the universe bytes are not compared.
    if (m_Mode == tbINPUT_DISABLED)
        return true;
    if (!MatchUniverseCode(Be16(record + 12), m_UniverseKind, m_UniverseNumber))
        return Mismatch(" Universe");
    // Priority is compared only for sACN in a 22-byte record.
    if (length >= 22 && m_UniverseKind == tbUNIVERSE_SACN && record[14] != (uint8_t)m_Priority)
        return Mismatch(" Priority");
    m_MismatchText = m_PortName + wxT(" OK");
    return true;
}

// ------------------------------------------------------------ show file

void tbInputPortProperty::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    wxXmlNode* e = new wxXmlNode(parent, wxXML_ELEMENT_NODE, MakeXmlName(m_PortName));
    if (!m_Alias.empty())
        e->AddAttribute(wxT("Alias"), m_Alias);
    // Any mode other than Normal or Backup is written as Disabled.
    e->AddAttribute(wxT("Mode"), m_Mode == tbINPUT_NORMAL   ? wxT("Normal")
                                 : m_Mode == tbINPUT_BACKUP ? wxT("Backup")
                                                            : wxT("Disabled"));
    wxXmlNode* u = new wxXmlNode(e, wxXML_ELEMENT_NODE, wxT("Universe"));
    // The Universe child is always written, even when disabled, with -1 for no universe. Its type
    // is written only for kinds 0 to 2, and its priority only for sACN.
    u->AddAttribute(wxT("UniverseID"), Dec(m_UniverseNumber));
    if (m_UniverseKind >= 0 && m_UniverseKind <= 2)
        u->AddAttribute(wxT("UniverseType"), wxString::FromAscii(kKindNames[m_UniverseKind]));
    if (m_UniverseKind == tbUNIVERSE_SACN)
        u->AddAttribute(wxT("UniversePriority"), Dec(m_Priority));
}

bool tbInputPortProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return true;
    // A missing element leaves the port as it was.
    wxXmlNode* e = FindPortElement(element, m_PortName);
    if (!e)
        return true;
    m_Alias = e->GetAttribute(wxT("Alias"), wxEmptyString);
    const wxString mode = e->GetAttribute(wxT("Mode"), wxEmptyString);
    // An unknown mode text keeps the current mode.
    if (mode == wxT("Normal"))
        m_Mode = tbINPUT_NORMAL;
    else if (mode == wxT("Backup"))
        m_Mode = tbINPUT_BACKUP;
    else if (mode == wxT("Disabled"))
        m_Mode = tbINPUT_DISABLED;
    // Only the first element child is examined.
    wxXmlNode* u = e->GetChildren();
    while (u && u->GetType() != wxXML_ELEMENT_NODE)
        u = u->GetNext();
    if (u && u->GetName() == wxT("Universe"))
    {
        const int32_t number = ReadInt(u->GetAttribute(wxT("UniverseID"), wxT("-1")));
        // A missing or unknown type keeps the port's current kind.
        int32_t kind = m_UniverseKind;
        const wxString type = u->GetAttribute(wxT("UniverseType"), wxEmptyString);
        for (int32_t k = 0; k < 3; ++k)
            if (type == wxString::FromAscii(kKindNames[k]))
                kind = k;
        // A number outside its type's range is refused: the port keeps its own.
        if (!IsPortUniverse(number, kind))
            return true;
        // A refused universe returned above, so the priority is kept too. A missing priority reads
        // as -1, which DefaultPriority turns into 100 for sACN.
        m_Priority = ReadInt(u->GetAttribute(wxT("UniversePriority"), wxT("-1")));
        SetUniverse(m_UniverseNumber, m_UniverseKind, number, kind);
        DefaultPriority();
    }
    return true;
}

// --------------------------------------------------------------- the rows

wxPGProperty* tbInputPortProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The top row shows the summary text, with the alias in its label.
    wxPGProperty* top = new wxStringProperty(PortLabel(GetLabel(), m_Alias), GetName());
    top->SetHelpString(_("Here you can configure this input port"));
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    if (grid)
        grid->Append(top);
    wxPGChoices modes;
    modes.Add(_("Disabled"), tbINPUT_DISABLED);
    modes.Add(_("Normal"), tbINPUT_NORMAL);
    modes.Add(_("Backup"), tbINPUT_BACKUP);
    wxPGProperty* mode = Enum(m_ChildNames[0], modes, m_Mode);
    mode->SetHelpString(_("Set the input mode to Disable, Normal or Backup"));
    top->AppendChild(mode);
    wxPGChoices universes;
    BuildUniverseChoices(universes);
    // An editable enum, so a universe can be picked from the list or typed.
    wxPGProperty* universe = new wxEditEnumProperty(m_ChildNames[1], m_ChildNames[1], universes);
    universe->SetHelpString(UniverseHelp());
    top->AppendChild(universe);
    SetUniverseChoiceValue(universe, m_UniverseNumber, m_UniverseKind);
    wxPGChoices priorities;
    // The list offers only the default. A typed value is clamped in SetValueFromGrid.
    priorities.Add(_("Default (100)"), 100);
    wxPGProperty* priority = new wxEditEnumProperty(m_ChildNames[2], m_ChildNames[2], priorities);
    priority->SetHelpString(_("Select the sACN priority\n"));
    top->AppendChild(priority);
    priority->SetValueFromString(Dec(m_Priority), wxPG_PROGRAMMATIC_VALUE);
    wxPGProperty* alias = new wxStringProperty(m_ChildNames[3], m_ChildNames[3]);
    top->AppendChild(alias);
    alias->SetValueFromString(m_Alias, wxPG_PROGRAMMATIC_VALUE);
    // Disabled hides universe and priority. Otherwise the priority shows only for sACN, and mode
    // and alias are always visible.
    if (m_Mode == tbINPUT_DISABLED)
    {
        universe->Hide(true);
        priority->Hide(true);
    }
    else
        Show(priority, m_UniverseKind == tbUNIVERSE_SACN);
    top->SetExpanded(false);
    return top;
}

void tbInputPortProperty::ShowRows(wxPGProperty* top)
{
    // Rows that this port did not build, with fewer children, are left alone.
    if (!top || top->GetChildCount() < tbINPUT_ROW_COUNT)
        return;
    if (m_Mode != tbINPUT_DISABLED)
    {
        Show(top->Item(tbINPUT_ROW_MODE), true);
        Show(top->Item(tbINPUT_ROW_UNIVERSE), true);
        Show(top->Item(tbINPUT_ROW_PRIORITY), m_UniverseKind == tbUNIVERSE_SACN);
    }
}

bool tbInputPortProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    // A child row is named "<port>.<child>" and the top row "<port>". Any other name is not this
    // port's row.
    const wxArrayString parts = wxSplit(row->GetName(), wxT('.'), wxT('\0'));
    if (parts.IsEmpty() || parts[0] != GetName())
        return false;
    if (parts.GetCount() == 2)
    {
        wxPGProperty* top = row->GetParent();
        const wxString& child = parts[1];
        // Children are matched by name, not by position.
        if (child == m_ChildNames[tbINPUT_ROW_MODE])
            m_Mode = (int32_t)RowLong(row);
        else if (child == m_ChildNames[tbINPUT_ROW_UNIVERSE])
        {
            ReadUniverseFromGrid(row, m_UniverseNumber, m_UniverseKind);
            DefaultPriority();
            // A universe change may reset the priority, so its row is refreshed.
            if (top && top->GetChildCount() >= tbINPUT_ROW_COUNT)
                top->Item(tbINPUT_ROW_PRIORITY)->SetValueFromString(Dec(m_Priority), wxPG_PROGRAMMATIC_VALUE);
        }
        else if (child == m_ChildNames[tbINPUT_ROW_PRIORITY])
        {
            long v = RowLong(row);
            // For example, 300 becomes 255 and -5 becomes 0. The row is written back so it shows
            // the clamped value.
            m_Priority = (int32_t)(v < 0 ? 0 : (v > 255 ? 255 : v));
            row->SetValueFromString(Dec(m_Priority), wxPG_PROGRAMMATIC_VALUE);
        }
        else if (child == m_ChildNames[tbINPUT_ROW_ALIAS])
            m_Alias = row->GetValueAsString();
        else
            return false;
        // After any child change, row visibility, the summary and the alias label are brought up
        // to date.
        ShowRows(top);
        if (top)
        {
            top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
            top->SetLabel(PortLabel(GetLabel(), m_Alias));
        }
        return false;
    }
    if (parts.GetCount() == 1)
    {
        // An edit of the top row is parsed as a compact port string, then the summary and the
        // mode, universe and priority rows are refreshed from the result.
        FromPortString(row->GetValueAsString());
        row->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
        if (row->GetChildCount() >= tbINPUT_ROW_COUNT)
        {
            SetEnumValue(row->Item(tbINPUT_ROW_MODE), m_Mode);
            SetUniverseChoiceValue(row->Item(tbINPUT_ROW_UNIVERSE), m_UniverseNumber, m_UniverseKind);
            row->Item(tbINPUT_ROW_PRIORITY)->SetValueFromString(Dec(m_Priority), wxPG_PROGRAMMATIC_VALUE);
        }
        ShowRows(row);
    }
    return false;
}

void tbInputPortProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    // A childless row with a parent is treated as a child, and its parent is used.
    wxPGProperty* top = row->GetChildCount() == 0 && row->GetParent() ? row->GetParent() : row;
    if (top->GetChildCount() < tbINPUT_ROW_COUNT)
        return;
    wxPGProperty* mode = top->Item(tbINPUT_ROW_MODE);
    // Rows already left unspecified, where several ports disagreed, stay so.
    if (mode->IsValueUnspecified())
        return;
    // When this port's mode differs from the shown one, the mode and top rows become unspecified
    // and the universe row is hidden, since the ports share no universe.
    if (RowLong(mode) != m_Mode)
    {
        top->Item(tbINPUT_ROW_UNIVERSE)->Hide(true);
        mode->SetValueToUnspecified();
        top->SetValueToUnspecified();
        return;
    }
    // The universe row is compared by its shown text, as the port writes it.
    MergeUniverseGridValue(top, tbINPUT_ROW_UNIVERSE, m_UniverseKind, m_UniverseNumber);
}
