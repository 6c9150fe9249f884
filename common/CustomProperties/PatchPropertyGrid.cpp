// The rows of one patch part in the property grid: the part row, where the
// part's patch is typed, and its detail rows Patch Mode, Universe, Node ID,
// Port and Address, of which only those that fit the patch mode are shown.
//
// With several fixtures selected the first one edited writes the rows and
// every later one only merges into them, so rows whose values differ show no
// value instead of the last fixture's.
#include "common/CustomProperties/PatchProperty.h"

#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

#include <climits>
#include <string>

namespace
{
enum DetailRow : unsigned
{
    ROW_MODE = 0,
    ROW_UNIVERSE = 1,
    ROW_NODE = 2,
    ROW_PORT = 3,
    ROW_ADDRESS = 4,
};

const wxChar* const kPartHelp = wxT("Type Universe.Address/Align to patch to a universe with a custom align\n"
                                    "Type Node Id.Port.Address to patch the fixture to a port with the default align");

wxString TypeWord(int type)
{
    if (type == tbUNIVERSE_ORBALIS)
        return wxT("Orbalis");
    if (type == tbUNIVERSE_SACN)
        return wxT("sACN");
    return wxT("Art-Net");
}

wxPGChoices ModeChoices()
{
    wxPGChoices choices;
    choices.Add(wxGetTranslation(wxT("Unpatched")), tbPATCH_UNPATCHED);
    choices.Add(wxGetTranslation(wxT("Patch to Universe")), tbPATCH_UNIVERSE);
    choices.Add(wxGetTranslation(wxT("Patch to Node")), tbPATCH_NODE_PORT);
    return choices;
}

wxPGChoices UniverseChoices()
{
    wxPGChoices choices;
    choices.Add(wxGetTranslation(wxT("- None")), -1);
    if (!g_UniverseList)
        return choices;
    wxMutexLocker lock(g_UniverseList->GetLock());
    for (auto node = g_UniverseList->GetList().GetFirst(); node; node = node->GetNext())
    {
        tbUniverse* u = wxDynamicCast(node->GetData(), tbUniverse);
        if (!u)
            continue;
        const int type = u->GetType();
        const int id = u->GetId();
        choices.Add(u->GetUniverseName() + wxT(" (") + tbUniverse::FormatId(type, id) + wxT(" ") + TypeWord(type) +
                        wxT(")"),
                    tbPatchProperty::UniverseChoiceValue(id, type));
    }
    return choices;
}

wxPGChoices NodeChoices()
{
    wxPGChoices choices;
    if (!g_NetworkItemList)
        return choices;
    wxMutexLocker lock(g_NetworkItemList->GetLock());
    for (auto node = g_NetworkItemList->GetList().GetFirst(); node; node = node->GetNext())
    {
        tbNetworkItem* item = wxDynamicCast(node->GetData(), tbNetworkItem);
        if (!item || !item->IsRVTNode())
            continue;
        const int id = (int)item->m_Id.GetValue();
        choices.Add(wxString::Format(wxT("%d "), id) + item->GetName(), id);
    }
    return choices;
}

wxPGChoices PortChoices()
{
    wxPGChoices choices;
    choices.Add(wxEmptyString, -1);
    for (int port = 0; port < 8; ++port)
        choices.Add(wxString(wxUniChar(wxT('A') + port)), port);
    return choices;
}

// The text a row holds; empty when it shows no value.
wxString RowText(wxPGProperty* row)
{
    if (!row || row->IsValueUnspecified())
        return wxString();
    const wxVariant value = row->GetValue();
    if (value.GetType() == wxT("string"))
        return value.GetString();
    return row->ValueToString(const_cast<wxVariant&>(value), wxPG_FULL_VALUE);
}

// The integer value of a choice row; false when it has none.
bool RowNumber(wxPGProperty* row, long& number)
{
    if (!row || row->IsValueUnspecified())
        return false;
    const wxVariant value = row->GetValue();
    if (value.GetType() != wxT("long"))
        return false;
    number = value.GetLong();
    return true;
}

// Sets a row's value as SetValue does by default, except that the row is
// painted with the grid's next paint rather than at once: painting at once
// waits for the display, row by row, and a typed patch writes a dozen rows.
void SetRowValue(wxPGProperty* row, const wxVariant& value)
{
    row->SetValue(value, nullptr, 0);
    wxPropertyGrid* grid = row->GetGridIfDisplayed();
    if (!grid)
        return;
    wxPGProperty* selected = grid->GetSelectedProperty();
    if (selected && (selected == row || selected == row->GetMainParent()))
        selected->RefreshEditor();
    grid->Refresh();
}

void SetRowText(wxPGProperty* row, const wxString& text)
{
    if (row)
        SetRowValue(row, wxVariant(text));
}

void SetRowNumber(wxPGProperty* row, long number)
{
    if (row)
        SetRowValue(row, wxVariant(number));
}

// A row without child rows that is already as asked and not selected is
// left alone: hiding or showing it again would only lay the grid out anew.
// (A selected row goes through Hide, which deselects it, as always.)
void ShowRow(wxPGProperty* row, bool show)
{
    if (!row)
        return;
    if (row->GetChildCount() == 0 && (row->HasFlag(wxPG_PROP_HIDDEN) != 0) == !show)
    {
        wxPropertyGrid* grid = row->GetGrid();
        bool selected = false;
        if (grid)
            for (wxPGProperty* s : grid->GetSelectedProperties())
                selected = selected || s == row;
        if (!selected)
            return;
    }
    row->Hide(!show, wxPG_RECURSE);
}

// The full name of a row split at ".", empty pieces kept.
wxArrayString NamePieces(wxPGProperty* row)
{
    return wxSplit(row->GetName(), wxT('.'), wxT('\0'));
}

// The integer that a typed node text begins with: 0 when it does not begin
// with one; false when it does not fit an int.
bool LeadingNumber(const wxString& text, int& value)
{
    wxString t = text;
    t.Trim(false);
    size_t end = 0;
    if (end < t.length() && (t[end] == wxT('-') || t[end] == wxT('+')))
        ++end;
    while (end < t.length() && t[end] >= wxT('0') && t[end] <= wxT('9'))
        ++end;
    int number = 0;
    if (!tbReadPatchNumber(t.Left(end), number))
    {
        // No digits at all reads as 0; digits that do not fit are refused.
        bool digits = false;
        for (size_t i = 0; i < end; ++i)
            digits = digits || (t[i] >= wxT('0') && t[i] <= wxT('9'));
        if (digits)
            return false;
        number = 0;
    }
    value = number;
    return true;
}
}  // namespace

namespace
{
// A row's name stands alone below the grid's root or a category, as
// wxPGProperty::GetName gives it.
bool NameStandsAlone(const wxPGProperty* row)
{
    const wxPGProperty* parent = row->GetParent();
    return row->GetBaseName().empty() || !parent || parent->IsCategory() || parent->IsRoot();
}
}  // namespace

namespace
{
// True when the row's full name is the first length characters of name.
bool FullNameIs(const wxPGProperty* row, const wxString& name, size_t length)
{
    const wxString& own = row->GetBaseName();
    if (NameStandsAlone(row))
        return own.length() == length && name.compare(0, length, own) == 0;
    // The parent's full name, ".", then this row's own name.
    if (length < own.length() + 1)
        return false;
    const size_t at = length - own.length();
    if (name[at - 1] != wxT('.') || name.compare(at, own.length(), own) != 0)
        return false;
    return FullNameIs(row->GetParent(), name, at - 1);
}
}  // namespace

bool tbRowNameIs(const wxPGProperty* row, const wxString& name)
{
    return row && FullNameIs(row, name, name.length());
}

size_t tbRowNameDots(const wxPGProperty* row)
{
    size_t dots = 0;
    for (; row; row = row->GetParent())
    {
        dots += row->GetBaseName().Freq(wxT('.'));
        if (NameStandsAlone(row))
            break;
        ++dots;  // the one that joins it to its parent's name
    }
    return dots;
}

int tbPatchProperty::UniverseChoiceValue(int universeId, int universeType)
{
    if (universeId < 0 || universeId > 0xFFFF || universeType < 0 || universeType > 2)
        return INT_MIN;  // stands for no universe choice
    return (universeType << 16) | universeId;
}

int tbPatchProperty::FindUniverseChoice(int universeId, int universeType, const wxPGChoices& choices)
{
    const int value = UniverseChoiceValue(universeId, universeType);
    if (value == INT_MIN)
        return -1;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (choices.GetValue(i) == value)
            return (int)i;
    return -1;
}

int tbPatchProperty::FindChoiceByValue(int value, const wxPGChoices& choices)
{
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        if (choices.GetValue(i) == value)
            return (int)i;
    return -1;
}

wxPGProperty* tbPatchProperty::DetailRow(wxPGProperty* partRow, unsigned index)
{
    if (!partRow || partRow->GetChildCount() <= index)
        return nullptr;
    return partRow->Item(index);
}

void tbPatchProperty::AppendGridRows(wxPGProperty* parent)
{
    if (!parent)
        return;
    wxPGProperty* partRow = new wxStringProperty(GetLabel(), GetName(), wxEmptyString);
    partRow->SetHelpString(wxGetTranslation(kPartHelp));
    parent->AppendChild(partRow);

    wxPGChoices modes = ModeChoices();
    wxPGProperty* mode = new wxEnumProperty(wxGetTranslation(wxT("Patch Mode")), wxT("Patch Mode"), modes,
                                            m_PatchMode >= -1 && m_PatchMode <= 1 ? m_PatchMode : -1);
    mode->SetHelpString(wxGetTranslation(wxT("Unpatch, Patch to Universe or Patch to Node Port")));
    partRow->AppendChild(mode);

    wxPGChoices universes = UniverseChoices();
    wxPGProperty* universe =
        new wxEditEnumProperty(wxGetTranslation(wxT("Universe")), wxT("Universe"), universes, wxEmptyString);
    universe->SetHelpString(wxGetTranslation(
        wxT("Select the Universe\nType a 's' before the universe to indicate it is a sACN universe\n"
            "Type an 'a' before the universe to indicate it is an Art-Net universe\n"
            "Type an 'n' before the universe to indicate it is a Orbalis universe")));
    partRow->AppendChild(universe);
    SetUniverseRowText(universe);

    wxPGChoices nodes = NodeChoices();
    wxPGProperty* node = new wxEditEnumProperty(wxGetTranslation(wxT("Node ID")), wxT("Node ID"), nodes, wxEmptyString);
    node->SetHelpString(wxGetTranslation(wxT("Select the Node")));
    partRow->AppendChild(node);
    SetNodeRowText(node);

    wxPGChoices ports = PortChoices();
    wxPGProperty* port = new wxEnumProperty(wxGetTranslation(wxT("Port")), wxT("Port"), ports,
                                            m_Port >= 0 && m_Port <= 7 ? m_Port : -1);
    port->SetHelpString(wxGetTranslation(wxT("Select the Port")));
    partRow->AppendChild(port);

    wxPGProperty* address = new wxStringProperty(wxGetTranslation(wxT("Address")), wxT("Address"), wxEmptyString);
    address->SetHelpString(wxGetTranslation(wxT("Type Address/Align to patch the fixtures with a custom align\n")));
    partRow->AppendChild(address);

    for (wxPGProperty* row : {universe, node, port, address})
        ShowRow(row, false);
    SetAddressRowText(partRow);
    UpdateGridRows(partRow);
}

void tbPatchProperty::UpdateGridRows(wxPGProperty* partRow)
{
    if (!DetailRow(partRow, ROW_ADDRESS))
        return;
    switch (m_PatchMode)
    {
    case tbPATCH_NODE_PORT:
        ShowRow(DetailRow(partRow, ROW_MODE), true);
        ShowRow(DetailRow(partRow, ROW_UNIVERSE), false);
        ShowRow(DetailRow(partRow, ROW_NODE), true);
        ShowRow(DetailRow(partRow, ROW_PORT), true);
        ShowRow(DetailRow(partRow, ROW_ADDRESS), true);
        break;
    case tbPATCH_UNIVERSE:
        ShowRow(DetailRow(partRow, ROW_MODE), true);
        ShowRow(DetailRow(partRow, ROW_UNIVERSE), true);
        SelectUniverseOnRow(DetailRow(partRow, ROW_UNIVERSE), m_Universe, m_UniverseType);
        ShowRow(DetailRow(partRow, ROW_NODE), false);
        ShowRow(DetailRow(partRow, ROW_PORT), false);
        ShowRow(DetailRow(partRow, ROW_ADDRESS), true);
        break;
    case tbPATCH_UNPATCHED:
        ShowRow(DetailRow(partRow, ROW_MODE), true);
        ShowRow(DetailRow(partRow, ROW_UNIVERSE), false);
        ShowRow(DetailRow(partRow, ROW_NODE), false);
        ShowRow(DetailRow(partRow, ROW_PORT), false);
        ShowRow(DetailRow(partRow, ROW_ADDRESS), false);
        break;
    default:
        break;
    }
    SetRowText(partRow, GetValueAsString());
    // A mode the row has no choice for (only a file can give one) leaves it.
    if (m_PatchMode >= -1 && m_PatchMode <= 1)
        SetRowNumber(DetailRow(partRow, ROW_MODE), m_PatchMode);
}

wxString tbPatchProperty::UniverseRowText(const wxPGChoices& choices) const
{
    if (m_Universe == -1)
        return wxString();
    const int index = FindUniverseChoice(m_Universe, m_UniverseType, choices);
    if (index >= 0)
        return choices.GetLabel((unsigned)index);
    // Not through Format: every selected fixture's merge asks for it.
    return wxString(std::to_wstring(m_Universe)) + wxT(" ") + TypeWord(m_UniverseType);
}

void tbPatchProperty::SetUniverseRowText(wxPGProperty* universeRow) const
{
    if (universeRow)
        SetRowText(universeRow, UniverseRowText(universeRow->GetChoices()));
}

void tbPatchProperty::SelectUniverseOnRow(wxPGProperty* universeRow, int universeId, int universeType) const
{
    if (!universeRow)
        return;
    const wxPGChoices& choices = universeRow->GetChoices();
    if (universeId == -1)
    {
        SetRowText(universeRow, choices.GetCount() ? choices.GetLabel(0) : wxString());
        return;
    }
    const int index = FindUniverseChoice(universeId, universeType, choices);
    if (index >= 0)
        SetRowText(universeRow, choices.GetLabel((unsigned)index));
    else
        SetRowText(universeRow, GetUniverseName(universeId, universeType));
}

void tbPatchProperty::SetNodeRowText(wxPGProperty* nodeRow) const
{
    if (!nodeRow)
        return;
    if (m_NodeId == -1)
    {
        SetRowText(nodeRow, wxString());
        return;
    }
    const wxPGChoices& choices = nodeRow->GetChoices();
    const int index = FindChoiceByValue(m_NodeId, choices);
    SetRowText(nodeRow, index >= 0 ? choices.GetLabel((unsigned)index) : wxString::Format(wxT("%d"), m_NodeId));
}

void tbPatchProperty::SetAddressRowText(wxPGProperty* partRow) const
{
    SetRowText(DetailRow(partRow, ROW_ADDRESS), m_Address == -1 ? wxString() : wxString::Format(wxT("%d"), m_Address));
}

void tbPatchProperty::RefreshRows(wxPGProperty* partRow, const wxString& typed, bool nodeForm)
{
    UpdateGridRows(partRow);
    if (!typed.empty())
        SetRowText(partRow, typed);
    if (nodeForm)
    {
        SetNodeRowText(DetailRow(partRow, ROW_NODE));
        SetRowNumber(DetailRow(partRow, ROW_PORT), m_Port >= 0 && m_Port <= 7 ? m_Port : -1);
    }
    else if (!typed.empty())
        SetUniverseRowText(DetailRow(partRow, ROW_UNIVERSE));
    SetAddressRowText(partRow);
}

bool tbPatchProperty::SetValueFromGrid(wxPGProperty* row, pqProperty* previous)
{
    if (!row)
        return false;
    const wxArrayString pieces = NamePieces(row);
    if (pieces.GetCount() < 2 || pieces[1] != GetName())
        return false;
    auto* previousPatch = previous && previous->IsKindOf(wxCLASSINFO(tbMultiPatchProperty))
                              ? static_cast<tbMultiPatchProperty*>(previous)
                              : nullptr;
    // The first fixture edited writes the rows; later ones merge into them.
    const bool first = previous == nullptr;
    if (pieces.GetCount() == 2)
    {
        const wxString text = RowText(row);
        if (!SetFromText(text, previousPatch, nullptr))
            return false;
        if (first)
            RefreshRows(row, text.empty() ? GetValueAsString() : text, SplitString(text, wxT('.')).GetCount() == 3);
        else
            MergeRows(row, row);
        return false;
    }
    if (pieces.GetCount() != 3)
        return false;
    wxPGProperty* partRow = row->GetParent();
    const wxString& detail = pieces[2];
    if (detail == wxT("Patch Mode"))
    {
        long mode = 0;
        if (!RowNumber(row, mode))
            return false;
        m_PatchMode = (int)mode;
        Touch();
        if (first)
        {
            UpdateGridRows(partRow);
            SetRowText(partRow, GetValueAsString());
        }
    }
    else if (detail == wxT("Universe"))
    {
        if (!SetUniverseText(RowText(row)))
            return false;
        if (first)
        {
            SelectUniverseOnRow(row, m_Universe, m_UniverseType);
            SetRowText(partRow, GetValueAsString());
        }
    }
    else if (detail == wxT("Node ID"))
    {
        const wxString text = RowText(row);
        const wxPGChoices& choices = row->GetChoices();
        int node = 0;
        const int index = choices.Index(text);
        if (index != wxNOT_FOUND)
            node = choices.GetValue((unsigned)index);
        else if (!LeadingNumber(text, node))
            return false;
        m_NodeId = node;
        Touch();
        if (first)
        {
            SetNodeRowText(row);
            SetRowText(partRow, GetValueAsString());
        }
    }
    else if (detail == wxT("Port"))
    {
        long port = 0;
        if (!RowNumber(row, port) || port < -1 || port > 7)
            return false;
        m_Port = (int)port;
        Touch();
        if (first)
            SetRowText(partRow, GetValueAsString());
    }
    else if (detail == wxT("Address"))
    {
        if (!SetAddressText(RowText(row), previousPatch))
            return false;
        // The row keeps what was typed: an align after "/" stays visible.
        if (first)
            SetRowText(partRow, GetValueAsString());
    }
    else
        return false;
    if (!first)
        MergeRows(partRow, row);
    return false;
}

void tbPatchProperty::MergeGridValue(wxPGProperty* row)
{
    MergeAfter(row, nullptr);
}

void tbPatchProperty::MergeAfter(wxPGProperty* row, const tbPatchProperty* before)
{
    if (!row)
        return;
    // Three pieces or more: a detail row, merged from its part's row.
    MergeRows(tbRowNameDots(row) >= 2 ? row->GetParent() : row, nullptr, before);
}

void tbPatchProperty::MergeRows(wxPGProperty* partRow, wxPGProperty* edited, const tbPatchProperty* before)
{
    // The row being edited keeps its text: the fixtures after this one read it.
    auto unspecified = [edited](wxPGProperty* row) {
        if (row != edited)
            SetRowValue(row, wxVariant());
    };
    wxPGProperty* mode = DetailRow(partRow, ROW_MODE);
    if (!DetailRow(partRow, ROW_ADDRESS) || mode->IsValueUnspecified())
        return;
    // Merged with before, every row that still shows a value shows before's.
    long rowMode = 0;
    const bool modeDiffers =
        before ? before->m_PatchMode != m_PatchMode : !RowNumber(mode, rowMode) || rowMode != m_PatchMode;
    if (modeDiffers)
    {
        for (unsigned i : {ROW_UNIVERSE, ROW_NODE, ROW_PORT, ROW_ADDRESS})
            ShowRow(DetailRow(partRow, i), false);
        unspecified(mode);
        unspecified(partRow);
        return;
    }
    auto differs = [partRow, &unspecified](wxPGProperty* detail) {
        unspecified(detail);
        unspecified(partRow);
    };
    if (m_PatchMode == tbPATCH_NODE_PORT)
    {
        wxPGProperty* node = DetailRow(partRow, ROW_NODE);
        if (!node->IsValueUnspecified())
        {
            if (before)
            {
                if (before->m_NodeId != m_NodeId)
                    differs(node);
            }
            else
            {
                // A typed text that is not one of the choices never matches.
                const int index = node->GetChoices().Index(RowText(node));
                if (index == wxNOT_FOUND || node->GetChoices().GetValue((unsigned)index) != m_NodeId)
                    differs(node);
            }
        }
        wxPGProperty* port = DetailRow(partRow, ROW_PORT);
        long rowPort = 0;
        if (!port->IsValueUnspecified() &&
            (before ? before->m_Port != m_Port : !RowNumber(port, rowPort) || rowPort != m_Port))
            differs(port);
    }
    if (m_PatchMode == tbPATCH_UNIVERSE)
    {
        wxPGProperty* universe = DetailRow(partRow, ROW_UNIVERSE);
        // The same universe shows the same text; another one may too.
        const bool sameUniverse =
            before && before->m_Universe == m_Universe && before->m_UniverseType == m_UniverseType;
        if (!universe->IsValueUnspecified() && !sameUniverse)
        {
            if (RowText(universe) != UniverseRowText(universe->GetChoices()))
                differs(universe);
        }
    }
    wxPGProperty* address = DetailRow(partRow, ROW_ADDRESS);
    if (!address->IsValueUnspecified())
    {
        // The row shows "%d" of an address, or nothing for -1.
        const bool addressDiffers =
            before ? before->m_Address != m_Address
                   : RowText(address) != (m_Address == -1 ? wxString() : wxString(std::to_wstring(m_Address)));
        if (addressDiffers)
            differs(address);
    }
}
