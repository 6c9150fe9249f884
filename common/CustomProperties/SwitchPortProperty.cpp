// The switch port in the property grid, its value text, undo and show-file
// element. Its share of the switch configuration block is in
// SwitchPortBlock.cpp.
#include "common/CustomProperties/SwitchPortProperty.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/ButtonProperty.h"
#include "common/CustomProperties/PortRowHelpers.h"
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <climits>

// Registers the class with wxWidgets run-time type information under pqObject; the macro needs the
// no-argument constructor below.
wxIMPLEMENT_DYNAMIC_CLASS(tbSwitchPortProperty, pqObject);

namespace
{
// Child rows, by index.
enum
{
    // Each index matches both the order of the names in CreateChildren and the order in which
    // AddPropertyToPropertyGrid appends the child rows, so UpdateRowStates can reach a row by
    // Item(index).
    RowMode = 0,
    RowArtNetFilter = 1,
    RowMANet = 2,
    RowAlias = 3,
    RowCount = 4,
};

// Indexed by mode + 1 because Disabled is -1: Filter (2) reads entry 3, "Filter". The same ASCII
// words are translated for the grid and written untranslated as the show file's Mode attribute, so
// LoadValueFromXml must compare against these exact spellings.
const char* const kModeNames[5] = {"Disabled", "Normal", "Loop", "Filter", "Monitor"};

using tbPortRows::RowLong;
using tbPortRows::SetEnumValue;

// A new element goes first among its parent's children, so the file holds
// siblings in the reverse order of their making.
wxXmlNode* NewChildFirst(wxXmlNode* parent, const wxString& name)
{
    // Saving Art-Net and then MA-Net under one element leaves MA-Net before Art-Net in the file.
    wxXmlNode* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    if (wxXmlNode* first = parent->GetChildren())
        parent->InsertChild(node, first);
    else
        parent->AddChild(node);
    return node;
}

bool IsLetter(const wxString& piece, wxChar lower)
{
    // Only a one-character piece matches, in either case: "f" and "F" pass, "fi" does not.
    return piece.length() == 1 && (piece[0] == lower || piece[0] == wxToupper(lower));
}
}  // namespace

// ---------------------------------------------------------- construction

tbSwitchPortProperty::tbSwitchPortProperty() : tbBasePortProperty(nullptr, 0, (uint32_t)-1)
{
    // With no owner the port keeps its member defaults: mode Normal, filter off, MA-Net passing,
    // empty name and alias.
    Init(nullptr, wxString(), wxPG_LABEL_STRING, 0);
    CreateChildren();
}

tbSwitchPortProperty::tbSwitchPortProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                           wxUint32 flags)
    : tbBasePortProperty(nullptr, 0, (uint32_t)-1)
{
    Create(owner, label, name, flags);
}

tbSwitchPortProperty::~tbSwitchPortProperty()
{
    pqForgetUndoStates(this);
}

tbSwitchPortProperty* tbSwitchPortProperty::Create(pqObjectWithProperties* owner, const wxString& label,
                                                   const wxString& name, wxUint32 flags)
{
    // The label doubles as the port name, which MakeXmlName and FindPortElement turn into the
    // port's element name in the show file. Create resets mode, alias and both flags, but leaves
    // m_ArtNetFilterList as it is.
    m_PortName = label;
    m_Alias.clear();
    m_Mode = tbSWITCH_PORT_NORMAL;
    m_ArtNetFilterEnabled = 0;
    m_MANetBlocked = 0;
    Init(owner, label, name, flags);
    CreateChildren();
    return this;
}

void tbSwitchPortProperty::CreateChildren()
{
    // One array for every port.
    static const pqSharedStrings* const children = pqSharedStrings::NewKept({"Mode", "Art-Net Filter", "MA-Net", "Alias"});
    m_ChildNames = *children;
}

// ------------------------------------------------------------ value text

wxString tbSwitchPortProperty::ModeName(int32_t mode)
{
    // Without this check a mode outside -1 to 3 would index past kModeNames.
    if (mode < tbSWITCH_PORT_DISABLED || mode > tbSWITCH_PORT_MONITOR)
        return wxString();
    return wxGetTranslation(wxString::FromAscii(kModeNames[mode + 1]));
}

wxString tbSwitchPortProperty::GetValueAsString() const
{
    // Only Filter mode appends the flags: Filter with both set reads "Filter | Art-Net Block |
    // MA-Net Block".
    wxString text = ModeName(m_Mode);
    if (m_Mode == tbSWITCH_PORT_FILTER)
    {
        if (m_ArtNetFilterEnabled)
            text += _(" | Art-Net Block");
        if (m_MANetBlocked)
            text += _(" | MA-Net Block");
    }
    return text;
}

// ------------------------------------------------------------ grid rows

wxPGProperty* tbSwitchPortProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxString label = GetLabel();
    if (!m_Alias.empty())
        label += wxT(" (") + m_Alias + wxT(")");
    // The top row is named GetName(), so its children are named "<name>.<child>", which
    // SetValueFromGrid splits on the dot.
    wxPGProperty* top = new wxStringProperty(label, GetName());
    top->SetHelpString(_("Here you can configure this Switch port"));
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    if (grid)
        grid->Append(top);

    wxPGChoices modes;
    for (int32_t mode = tbSWITCH_PORT_DISABLED; mode <= tbSWITCH_PORT_MONITOR; ++mode)
        modes.Add(ModeName(mode), mode);
    // Each choice carries the mode value itself (Disabled is -1), which is what SetEnumValue sets
    // and RowLong reads back.
    wxPGProperty* mode = new wxEnumProperty(m_ChildNames[RowMode], m_ChildNames[RowMode], modes);
    SetEnumValue(mode, m_Mode);
    mode->SetHelpString(_("Set the port mode"));
    top->AppendChild(mode);

    wxPGChoices onOff;
    onOff.Add(_("Disabled"), 0);
    onOff.Add(_("Enabled"), 1);
    wxPGProperty* filter =
        new tbButtonEnumProperty(this, m_ChildNames[RowArtNetFilter], m_ChildNames[RowArtNetFilter]);
    filter->SetChoices(onOff);
    // SetValueFromGrid later reads this row by its shown text, not by this 0/1 value.
    filter->SetValue(wxVariant((long)(m_ArtNetFilterEnabled ? 1 : 0)));
    filter->SetHelpString(_("Setup an Art-Net filter"));
    top->AppendChild(filter);
    // The editor table exists once a grid does.
    if (wxPGEditor_ChoiceAndButton)
        filter->SetEditor(wxPGEditor_ChoiceAndButton);

    wxPGChoices manet;
    manet.Add(_("Enable"), 0);
    manet.Add(_("Block"), 1);
    wxPGProperty* block = new wxEnumProperty(m_ChildNames[RowMANet], m_ChildNames[RowMANet], manet);
    SetEnumValue(block, m_MANetBlocked);
    block->SetHelpString(_("Enable/Block MA-Net"));
    top->AppendChild(block);

    wxPGProperty* alias = new wxStringProperty(m_ChildNames[RowAlias], m_ChildNames[RowAlias]);
    alias->SetValueFromString(m_Alias, wxPG_PROGRAMMATIC_VALUE);
    top->AppendChild(alias);

    // Hides the filter and MA-Net rows unless the port is in Filter mode, and the port row starts
    // collapsed.
    UpdateRowStates(top);
    top->SetExpanded(false);
    return top;
}

void tbSwitchPortProperty::UpdateRowStates(wxPGProperty* row)
{
    // A row without all four children is left alone, so Item(RowAlias) cannot run past the
    // children.
    if (!row || row->GetChildCount() < RowCount)
        return;
    // Hiding every child and then unhiding with wxPG_DONT_RECURSE shows only the rows the current
    // mode uses.
    for (unsigned i = 0; i < row->GetChildCount(); ++i)
        row->Item(i)->Hide(true);
    row->Item(RowMode)->Hide(false, wxPG_DONT_RECURSE);
    row->Item(RowAlias)->Hide(false, wxPG_DONT_RECURSE);
    if (m_Mode == tbSWITCH_PORT_FILTER)
    {
        row->Item(RowArtNetFilter)->Hide(false, wxPG_DONT_RECURSE);
        row->Item(RowMANet)->Hide(false, wxPG_DONT_RECURSE);
    }
    // Child values, the summary text and the alias in the label are all refreshed, so an alias
    // edit shows on the port row at once.
    SetEnumValue(row->Item(RowMode), m_Mode);
    row->Item(RowArtNetFilter)->SetValue(wxVariant((long)(m_ArtNetFilterEnabled ? 1 : 0)));
    SetEnumValue(row->Item(RowMANet), m_MANetBlocked);
    row->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    wxString label = GetLabel();
    if (!m_Alias.empty())
        label += wxT(" (") + m_Alias + wxT(")");
    row->SetLabel(label);
}

bool tbSwitchPortProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    // The escape character '\0' turns off escaping, so every dot splits.
    const wxArrayString parts = wxSplit(row->GetName(), wxT('.'), wxT('\0'));
    if (parts.IsEmpty() || parts[0] != GetName())
        return false;
    if (parts.GetCount() >= 2)
    {
        const wxString& child = parts[1];
        if (child == m_ChildNames[RowMode])
        {
            // A mode outside -1 to 3 is ignored and the port keeps its mode.
            const long mode = RowLong(row);
            if (mode >= tbSWITCH_PORT_DISABLED && mode <= tbSWITCH_PORT_MONITOR)
                m_Mode = (int32_t)mode;
        }
        else if (child == m_ChildNames[RowArtNetFilter])
            m_ArtNetFilterEnabled = GetRowText(row) == _("Enabled") ? 1 : 0;
        else if (child == m_ChildNames[RowMANet])
            m_MANetBlocked = RowLong(row) != 0 ? 1 : 0;
        else if (child == m_ChildNames[RowAlias])
            m_Alias = GetRowText(row);
        // The edited row is a child, so its parent, the port row, is refreshed.
        UpdateRowStates(row->GetParent());
        // Every path returns false after updating the port's own fields.
        return false;
    }
    ReadModeFromGrid(GetRowText(row));
    UpdateRowStates(row);
    row->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    return false;
}

void tbSwitchPortProperty::ReadModeFromGrid(const wxString& text)
{
    // Examples: "n" gives Normal, empty or unknown text gives Disabled, "f,m" gives Filter with
    // MA-Net blocked, "f,a" gives Filter with the Art-Net filter on, and "n,m" changes nothing.
    const wxArrayString pieces = SplitString(text, wxT(','));
    if (pieces.IsEmpty())
    {
        m_Mode = tbSWITCH_PORT_DISABLED;
        return;
    }
    const wxString& first = pieces[0];
    if (pieces.GetCount() == 1)
    {
        if (IsLetter(first, wxT('n')))
            m_Mode = tbSWITCH_PORT_NORMAL;
        else if (IsLetter(first, wxT('f')))
            m_Mode = tbSWITCH_PORT_FILTER;
        else if (IsLetter(first, wxT('l')))
            m_Mode = tbSWITCH_PORT_LOOP;
        else if (IsLetter(first, wxT('m')))
            m_Mode = tbSWITCH_PORT_MONITOR;
        else
            m_Mode = tbSWITCH_PORT_DISABLED;
        return;
    }
    if (!IsLetter(first, wxT('f')))
        return;
    // A two-piece Filter text empties the universe list, so "f,a" enables a filter that passes no
    // universe. The other flag is never cleared here, and pieces after the second are ignored.
    m_ArtNetFilterList.Clear();
    m_Mode = tbSWITCH_PORT_FILTER;
    if (IsLetter(pieces[1], wxT('m')))
        m_MANetBlocked = 1;
    else if (IsLetter(pieces[1], wxT('a')))
        m_ArtNetFilterEnabled = 1;
}

bool tbSwitchPortProperty::OnGridButton(wxPropertyGrid* grid, wxWindow*, wxEvent&)
{
    tbSwitchPortArtNetFilterDialog* dialog =
        new tbSwitchPortArtNetFilterDialog(grid, m_ArtNetFilterList, _("Art-Net Filter"));
    pqObjectWithProperties* owner = GetOwner();
    if (owner && owner->GetUndoController())
    {
        pqUndoController* undo = owner->GetUndoController();
        undo->BeginUndoStep();
        // The state is taken before the dialog shows, so undoing the step restores the mode, flags
        // and list as they were beforehand.
        undo->AddUndoState(this, CreateUndoState());
    }
    pqShowModal(dialog);
    dialog->Destroy();
    // The owner hears of a change whether or not the dialog altered the list.
    if (owner)
        owner->OnPropertyChanged(GetName());
    return true;
}

// -------------------------------------------------------------------- undo

void* tbSwitchPortProperty::CreateUndoState()
{
    // The state holds every field the grid or the dialog can change; DeleteUndoState frees it.
    tbSwitchPortUndoState* s = new tbSwitchPortUndoState;
    s->m_PortName = m_PortName;
    s->m_Alias = m_Alias;
    s->m_Mode = m_Mode;
    s->m_ArtNetFilterList = m_ArtNetFilterList;
    s->m_ArtNetFilterEnabled = m_ArtNetFilterEnabled;
    s->m_MANetBlocked = m_MANetBlocked;
    return s;
}

void tbSwitchPortProperty::RestoreUndoState(void* saved)
{
    const tbSwitchPortUndoState* s = static_cast<const tbSwitchPortUndoState*>(saved);
    // A null state leaves the port unchanged.
    if (!s)
        return;
    m_PortName = s->m_PortName;
    m_Alias = s->m_Alias;
    m_Mode = s->m_Mode;
    m_ArtNetFilterEnabled = s->m_ArtNetFilterEnabled;
    m_MANetBlocked = s->m_MANetBlocked;
    m_ArtNetFilterList = s->m_ArtNetFilterList;
}

void tbSwitchPortProperty::DeleteUndoState(void* saved)
{
    // Only pointers returned by CreateUndoState may come here, since this deletes them as
    // tbSwitchPortUndoState.
    delete static_cast<tbSwitchPortUndoState*>(saved);
}

// --------------------------------------------------------------- show file

void tbSwitchPortProperty::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    wxXmlNode* e = NewChildFirst(parent, MakeXmlName(m_PortName));
    if (!m_Alias.empty())
        e->AddAttribute(wxT("Alias"), m_Alias);
    // For a mode outside -1 to 3 the element carries at most the alias and no Mode attribute.
    if (m_Mode < tbSWITCH_PORT_DISABLED || m_Mode > tbSWITCH_PORT_MONITOR)
        return;
    e->AddAttribute(wxT("Mode"), wxString::FromAscii(kModeNames[m_Mode + 1]));
    // For modes other than Filter the flags and list are not saved, though the port keeps them in
    // memory.
    if (m_Mode != tbSWITCH_PORT_FILTER)
        return;
    // Made before the MA-Net element, so it ends up after MA-Net in the file, and its universes
    // are in reverse list order.
    wxXmlNode* artnet = NewChildFirst(e, wxT("Art-Net"));
    artnet->AddAttribute(wxT("Filter"), m_ArtNetFilterEnabled ? wxT("Enabled") : wxT("Disabled"));
    if (m_ArtNetFilterEnabled)
        for (tbUniverse* u : m_ArtNetFilterList)
        {
            wxXmlNode* universe = NewChildFirst(artnet, wxT("Universe"));
            universe->AddAttribute(wxT("ID"), wxString::Format(wxT("%d"), u->GetId()));
            // A universe of another type gets only its ID, and LoadValueFromXml skips entries
            // without a known UniverseType.
            if (u->GetType() == tbUNIVERSE_ARTNET)
                universe->AddAttribute(wxT("UniverseType"), wxT("Art-Net"));
            else if (u->GetType() == tbUNIVERSE_SACN)
                universe->AddAttribute(wxT("UniverseType"), wxT("sACN"));
        }
    wxXmlNode* manet = NewChildFirst(e, wxT("MA-Net"));
    manet->AddAttribute(wxT("Filter"), m_MANetBlocked ? wxT("Blocked") : wxT("Enabled"));
}

bool tbSwitchPortProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return true;
    // With no matching element the port keeps all its values and the load still succeeds.
    wxXmlNode* e = FindPortElement(element, m_PortName);
    if (!e)
        return true;
    // An element without Alias clears the port's alias.
    m_Alias = e->GetAttribute(wxT("Alias"), wxEmptyString);
    const wxString mode = e->GetAttribute(wxT("Mode"), wxEmptyString);
    if (mode == wxT("Disabled"))
        m_Mode = tbSWITCH_PORT_DISABLED;
    else if (mode == wxT("Normal"))
        m_Mode = tbSWITCH_PORT_NORMAL;
    else if (mode == wxT("Loop"))
        m_Mode = tbSWITCH_PORT_LOOP;
    else if (mode == wxT("Monitor"))
        m_Mode = tbSWITCH_PORT_MONITOR;
    else if (mode == wxT("Filter"))
        m_Mode = tbSWITCH_PORT_FILTER;
    // An absent or unknown Mode keeps m_Mode and skips the filter children, and any non-Filter
    // mode keeps the flags and list already in memory.
    if (mode != wxT("Filter"))
        return true;
    for (wxXmlNode* child = e->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == wxT("Art-Net"))
        {
            // A disabled filter keeps the list held in memory; only an enabled one is read again.
            if (child->GetAttribute(wxT("Filter"), wxEmptyString) != wxT("Enabled"))
            {
                m_ArtNetFilterEnabled = 0;
                continue;
            }
            m_ArtNetFilterEnabled = 1;
            // The element says the whole list: what was in memory goes.
            m_ArtNetFilterList.Clear();
            for (wxXmlNode* u = child->GetChildren(); u; u = u->GetNext())
            {
                if (u->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                const wxString type = u->GetAttribute(wxT("UniverseType"), wxEmptyString);
                int kind = -1;
                if (type == wxT("sACN"))
                    kind = tbUNIVERSE_SACN;
                else if (type == wxT("Art-Net"))
                    kind = tbUNIVERSE_ARTNET;
                else
                    continue;
                long id = 0;
                // An ID that does not parse counts as universe 0.
                if (!u->GetAttribute(wxT("ID"), wxEmptyString).ToLong(&id))
                    id = 0;
                // Where long is wider than int, an ID that int cannot hold is skipped rather than
                // cut short.
                if (id < INT_MIN || id > INT_MAX)
                    continue;
                // A universe that FindOrCreate cannot give is left out.
                if (tbUniverse* universe = tbUniverse::FindOrCreate((int)id, kind))
                    m_ArtNetFilterList.Append(universe);
            }
        }
        else if (child->GetName() == wxT("MA-Net"))
            m_MANetBlocked = child->GetAttribute(wxT("Filter"), wxEmptyString) == wxT("Blocked") ? 1 : 0;
    }
    // Always true, even when the element was missing or held nothing usable; an absent MA-Net
    // child keeps the port's MA-Net flag.
    return true;
}
