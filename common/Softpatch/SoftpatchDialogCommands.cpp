// The softpatch editor's commands: selection, source assignment, merge
// types, View Parameters, the dual-custom offsets, the flex controls' state,
// closing and the template buttons.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "common/Dialogs/SoftpatchChannelDialog.h"
#include "common/Softpatch/SoftpatchDialog.h"
#include "common/Softpatch/SoftpatchRules.h"
#include "common/Softpatch/SoftpatchSelectDialog.h"
#include "common/Softpatch/SoftpatchTemplate.h"
#include "common/TembraObjects/Universe.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <algorithm>

namespace
{
// Menu command ids for Select by Parameter. Each source column owns a range of 512 ids starting at
// its base, and the k-th parameter name of that column takes base + k. OnMenu maps an id back to a
// column and k using these same bounds, so the ranges must stay clear of each other and of the
// fixed command ids.
const int kPrimaryParameterBase = 6025;
const int kSecondaryParameterBase = 6537;
const int kTertiaryParameterBase = 7049;

// Shows a template file dialog through the modal seam and returns the chosen path. It returns an
// empty string when the dialog is not confirmed with OK, and callers treat that as a cancel.
wxString AskPath(wxWindow* parent, const wxString& message, const wxString& defaultFile, long style)
{
    wxFileDialog dialog(parent, message, wxString(), defaultFile, wxT("Tembra v4 softpatch template(*.stp)|*.stp"), style,
                        wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    if (pqShowModal(&dialog) != wxID_OK)
        return wxString();
    // The GTK dialog reports only what was picked in its own window; a path
    // set by the program (an answer through the modal seam) is kept by the
    // portable base.
    const wxString picked = dialog.GetPath();
    return picked.empty() ? dialog.wxFileDialogBase::GetPath() : picked;
}
}  // namespace

// Buttons 6001 to 6007 and checkbox 6008 are routed by id, but menu, spin, text and update-UI
// events are caught for any id, so each handler filters ids itself. In dual custom mode, ids 6002
// and 6003 also arrive from the offset spins, which is why OnButton does nothing for those two ids
// there.
wxBEGIN_EVENT_TABLE(tbSoftpatchDialog, tbBaseDialog)
    EVT_COMMAND_RANGE(6001, 6007, wxEVT_BUTTON, tbSoftpatchDialog::OnButton)
    EVT_CHECKBOX(6008, tbSoftpatchDialog::OnViewParameters)
    EVT_MENU(wxID_ANY, tbSoftpatchDialog::OnMenu)
    EVT_SPINCTRL(wxID_ANY, tbSoftpatchDialog::OnOffsetSpin)
    EVT_TEXT(wxID_ANY, tbSoftpatchDialog::OnOffsetText)
    EVT_UPDATE_UI(wxID_ANY, tbSoftpatchDialog::OnUpdateUI)
    EVT_CLOSE(tbSoftpatchDialog::OnClose)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------- selection

std::vector<int> tbSoftpatchDialog::GetSelectedRows() const
{
    // GetNextItem started from -1 yields the selected items in ascending row order. AssignSource
    // relies on that order to pair the k-th selected row with the k-th generated entry.
    std::vector<int> rows;
    if (!m_List)
        return rows;
    long item = -1;
    while ((item = m_List->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        rows.push_back((int)item);
    return rows;
}

void tbSoftpatchDialog::SelectAll()
{
    if (!m_List)
        return;
    for (long i = 0; i < m_List->GetItemCount(); ++i)
        m_List->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void tbSoftpatchDialog::ClearSelection()
{
    if (!m_List)
        return;
    for (long i = 0; i < m_List->GetItemCount(); ++i)
        m_List->SetItemState(i, 0, wxLIST_STATE_SELECTED);
}

void tbSoftpatchDialog::InvertSelection()
{
    if (!m_List)
        return;
    for (long i = 0; i < m_List->GetItemCount(); ++i)
    {
        const bool selected = m_List->GetItemState(i, wxLIST_STATE_SELECTED) != 0;
        // The mask limits the change to the selection bit, so other item states such as focus are
        // left as they are.
        m_List->SetItemState(i, selected ? 0 : wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

void tbSoftpatchDialog::SelectByParameter(const wxString& name, int column)
{
    if (!m_List || m_Detached)
        return;
    // Columns 0, 1 and 2 map to the primary, secondary and tertiary tables. A null table, such as
    // the tertiary one outside triple ports, rejects the column.
    int* tables[3] = {m_Primary, m_Secondary, m_Tertiary};
    const wxString* labels = GetLabels(column);
    if (column < 0 || column > 2 || !tables[column] || !labels)
        return;
    for (int r = 0; r < tbSoftpatch::kChannels && r < m_List->GetItemCount(); ++r)
    {
        const int entry = tables[column][r];
        // Only entries 0 to 511 index a label; any other value is skipped. Rows already selected
        // stay selected, so this adds to the current selection.
        if (entry >= 0 && entry < 512 && tbSoftpatch::ParameterName(labels[entry]) == name)
            m_List->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

void tbSoftpatchDialog::SelectPattern(int channels, int skip, int repeat, int begin, int end)
{
    // A pattern replaces the current selection. Rows returned by PatternRows beyond the list's
    // length are dropped.
    ClearSelection();
    if (!m_List)
        return;
    for (int r : tbSoftpatch::PatternRows(channels, skip, repeat, begin, end))
        if (r < m_List->GetItemCount())
            m_List->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

wxMenu* tbSoftpatchDialog::MakeSelectMenu()
{
    wxMenu* menu = new wxMenu();
    menu->Append(6012, _("All"));
    menu->Append(6013, _("Clear"));
    menu->Append(6014, _("Invert"));
    menu->Append(6015, _("Advanced"));
    wxMenu* byParameter = new wxMenu();
    // The k-th name gets id base + k. OnMenu recomputes the same name list to turn k back into a
    // name, so the labels must not change between building the menu and choosing from it.
    auto addColumn = [&](const wxString& title, int column, int base) {
        wxMenu* sub = new wxMenu();
        const std::vector<wxString> names = tbSoftpatch::ParameterNames(GetLabels(column));
        for (size_t k = 0; k < names.size(); ++k)
            sub->Append(base + (int)k, names[k]);
        byParameter->AppendSubMenu(sub, title);
    };
    addColumn(_("Primary"), 0, kPrimaryParameterBase);
    addColumn(_("Secondary"), 1, kSecondaryParameterBase);
    // Only port type 3 has a tertiary column to offer.
    if (m_PortType == 3)
        addColumn(_("Tertiary"), 2, kTertiaryParameterBase);
    menu->AppendSubMenu(byParameter, _("Select by Parameter"));
    return menu;
}

wxMenu* tbSoftpatchDialog::MakeMergeMenu()
{
    wxMenu* menu = new wxMenu();
    menu->Append(6016, _("Primary"));
    menu->Append(6017, _("Secondary"));
    // The items depend on the port variant, but ids are shared across variants (6018 is HTP in
    // every branch). MergeCodeOfCommand turns an id into the stored code, taking into account
    // whether a tertiary table exists.
    if (m_PortType == 1 || m_DualCustom)
    {
        menu->Append(6018, _("HTP"));
        menu->Append(6019, _("LTP"));
    }
    else if (m_PortType == 3)
    {
        menu->Append(6021, _("Tertiary"));
        menu->Append(6018, _("HTP"));
        menu->Append(6022, _("HTP Max"));
        menu->Append(6023, _("Control"));
        menu->Append(6024, _("Fade"));
    }
    else
    {
        menu->Append(6018, _("HTP"));
        menu->Append(6020, _("Flex"));
    }
    return menu;
}

void tbSoftpatchDialog::RunAdvancedSelect()
{
    // The spin values are read before the dialog is destroyed. Raise brings the editor back to the
    // front once the modal dialog ends.
    tbSoftpatchSelectDialog* dialog = new tbSoftpatchSelectDialog(this, _("Select"));
    PlaceOverButton(dialog, 6001);
    if (pqShowModal(dialog) == wxID_OK)
        SelectPattern(dialog->m_ChannelsSpin->GetValue(), dialog->m_SkipSpin->GetValue(), dialog->m_RepeatSpin->GetValue(),
                      dialog->m_BeginSpin->GetValue(), dialog->m_EndSpin->GetValue());
    Raise();
    dialog->Destroy();
}

void tbSoftpatchDialog::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    switch (id)
    {
    case 6012:
        SelectAll();
        return;
    case 6013:
        ClearSelection();
        return;
    case 6014:
        InvertSelection();
        return;
    case 6015:
        RunAdvancedSelect();
        return;
    default:
        break;
    }
    // Ids that are not selection commands are tried as merge commands first. A negative code means
    // the id is not one, and it is then tried as a parameter id.
    const int code = tbSoftpatch::MergeCodeOfCommand(id, m_Tertiary != nullptr);
    if (code >= 0)
    {
        SetMergeType(code);
        return;
    }
    int column = -1, k = -1;
    // Example: id 6540 lies in [6537, 7049), so it gives column 1 and k = 3, the fourth name of
    // the secondary column.
    if (id >= kPrimaryParameterBase && id < kSecondaryParameterBase)
        column = 0, k = id - kPrimaryParameterBase;
    else if (id >= kSecondaryParameterBase && id < kTertiaryParameterBase)
        column = 1, k = id - kSecondaryParameterBase;
    else if (id >= kTertiaryParameterBase && id < kTertiaryParameterBase + 512)
        column = 2, k = id - kTertiaryParameterBase;
    if (column < 0)
    {
        // Ids outside every range are skipped so that other handlers can still receive them.
        event.Skip();
        return;
    }
    const std::vector<wxString> names = tbSoftpatch::ParameterNames(GetLabels(column));
    // A k beyond the end of the recomputed list selects nothing.
    if (k < (int)names.size())
        SelectByParameter(names[k], column);
}

// ---------------------------------------------------------------- sources and merge types

void tbSoftpatchDialog::PlaceOverButton(wxDialog* dialog, int buttonId)
{
    wxWindow* button = FindWindow(buttonId);
    if (!button)
        return;
    const wxRect r = button->GetScreenRect();
    // Aligns the child dialog's bottom edge with the button's bottom edge. For a button at y = 400
    // and 30 high, a dialog 200 high gets its top at 400 + 30 - 1 - 200 = 229. If the button is
    // not found, the dialog is not moved.
    dialog->Move(r.x, r.y + r.height - 1 - dialog->GetSize().y);
}

void tbSoftpatchDialog::RunSourceButton(int column, int buttonId)
{
    const std::vector<int> rows = GetSelectedRows();
    const int first = rows.empty() ? -1 : rows.front();
    // The channel dialog receives the first selected row as a one-based channel number; with
    // nothing selected, first is -1 and it receives 0.
    tbSoftpatchChannelDialog* dialog = new tbSoftpatchChannelDialog(this, (uint32_t)(first + 1), wxString());
    PlaceOverButton(dialog, buttonId);
    if (pqShowModal(dialog) == wxID_OK)
        AssignSource(column, dialog->IsFixedValue(), dialog->GetValue(), dialog->GetStepKind(), dialog->GetLoop(),
                     dialog->GetRepeat());
    Raise();
    dialog->Destroy();
}

void tbSoftpatchDialog::AssignSource(int column, bool fixed, int value, int increment, int loop, int repeat)
{
    if (m_Detached || column < 0 || column > 2)
        return;
    int* tables[3] = {m_Primary, m_Secondary, m_Tertiary};
    int* table = tables[column];
    if (!table)
        return;
    const std::vector<int> rows = GetSelectedRows();
    // AssignedEntries yields one value per selected row from the value, step kind, loop and
    // repeat. Rows at or past kChannels are skipped but still use up their entry, so the sequence
    // stays aligned with the selection order.
    const std::vector<int> entries = tbSoftpatch::AssignedEntries(rows.size(), fixed, value, increment, loop, repeat);
    for (size_t k = 0; k < rows.size(); ++k)
    {
        if (rows[k] >= tbSoftpatch::kChannels)
            continue;
        // Writes straight into the port's table, then redraws that row.
        table[rows[k]] = entries[k];
        UpdateRow(rows[k]);
    }
}

void tbSoftpatchDialog::SetMergeType(int code)
{
    if (m_Detached || !m_Merge)
        return;
    for (int r : GetSelectedRows())
    {
        if (r >= tbSoftpatch::kChannels)
            continue;
        m_Merge[r] = code;
        // With a tertiary table the whole row is redrawn. Otherwise only column 3 gets the
        // translated merge text, and the cell keeps its old text when MergeText returns false.
        if (m_Tertiary)
            UpdateRow(r);
        else
        {
            wxString text;
            if (tbSoftpatch::MergeText(code, false, IsFlexVariant(), text))
                m_List->SetItem(r, 3, wxGetTranslation(text));
        }
    }
}

void tbSoftpatchDialog::OnButton(wxCommandEvent& event)
{
    wxMenu* menu = nullptr;
    switch (event.GetId())
    {
    case 6001:
        menu = MakeSelectMenu();
        break;
    case 6002:
        if (!m_DualCustom)
            RunSourceButton(0, 6002);
        return;
    case 6003:
        if (!m_DualCustom)
            RunSourceButton(1, 6003);
        return;
    case 6004:
        if (m_Tertiary)
            RunSourceButton(2, 6004);
        return;
    case 6005:
        menu = MakeMergeMenu();
        break;
    case 6006:
        LoadTemplate();
        return;
    case 6007:
        SaveTemplate();
        return;
    default:
        return;
    }
    // PopupMenu returns only once the menu is closed, after its command has reached OnMenu, so the
    // menu can be deleted here. Both menus are built anew on each click, so the parameter lists
    // follow the current labels.
    PopupMenu(menu);
    delete menu;
}

// ---------------------------------------------------------------- view, offsets, flex state, closing

void tbSoftpatchDialog::OnViewParameters(wxCommandEvent&)
{
    if (!m_List || !m_ViewParameters)
        return;
    // When checked, the source columns are left-aligned; when unchecked, they are centred. This
    // applies to columns 1 to 2, or 1 to 3 for port type 3, limited by the list's actual column
    // count.
    const int format = m_ViewParameters->IsChecked() ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_CENTRE;
    const int last = m_PortType == 3 ? 3 : 2;
    for (int c = 1; c <= last && c < m_List->GetColumnCount(); ++c)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_FORMAT);
        item.SetAlign((wxListColumnFormat)format);
        m_List->SetColumn(c, item);
    }
    // In dual custom mode only the alignment changes and the rows are not rewritten.
    if (!m_DualCustom)
        UpdateAllRows();
}

void tbSoftpatchDialog::OnOffset(int id)
{
    if (m_Detached || !m_DualCustom)
        return;
    // Only ids 6002 and 6003 name an offset; any other id from the catch-all spin and text entries
    // returns here.
    wxSpinCtrl* spin = id == 6002 ? m_PrimaryOffsetSpin : (id == 6003 ? m_SecondaryOffsetSpin : nullptr);
    int* offset = id == 6002 ? m_PrimaryOffset : (id == 6003 ? m_SecondaryOffset : nullptr);
    if (!spin || !offset)
        return;
    const int value = spin->GetValue();
    // Values outside -511 to 511 are ignored, and the port keeps its last offset. Because both
    // spin and text events land here, a typed value takes effect without any spin press.
    if (value < -511 || value > 511)
        return;
    *offset = value;
    UpdateAllRows();
}

void tbSoftpatchDialog::OnOffsetSpin(wxSpinEvent& event)
{
    OnOffset(event.GetId());
}

void tbSoftpatchDialog::OnOffsetText(wxCommandEvent& event)
{
    OnOffset(event.GetId());
}

void tbSoftpatchDialog::OnUpdateUI(wxUpdateUIEvent&)
{
    if (!IsFlexVariant() || !m_FlexModeChoice || !m_FlexUniverseCombo || !m_FlexChannelSpin)
        return;
    const int mode = m_FlexModeChoice->GetSelection();
    // The flex universe and channel controls are enabled only for modes 2 and 3. Enable is called
    // only when the state differs, since update-UI events arrive often.
    const bool wanted = mode == 2 || mode == 3;
    if (wanted != m_FlexUniverseCombo->IsEnabled())
    {
        m_FlexUniverseCombo->Enable(wanted);
        m_FlexChannelSpin->Enable(wanted);
    }
}

void tbSoftpatchDialog::OnClose(wxCloseEvent& event)
{
    // The flex options reach the port only here, or just before a template is saved. Skip lets the
    // default close handling go on.
    WriteFlexValues();
    event.Skip();
}

// ---------------------------------------------------------------- templates

void tbSoftpatchDialog::SaveTemplate()
{
    if (m_Detached)
        return;
    const wxString path =
        pqAskSavePath(this, _("Save template"), wxT("template.stp"), wxT("Tembra v4 softpatch template(*.stp)|*.stp"), wxString());
    if (!path.empty())
        SaveTemplateTo(path);
}

bool tbSoftpatchDialog::SaveTemplateTo(const wxString& path)
{
    // Both template commands do nothing in dual custom mode; this one returns false there.
    if (m_Detached || m_DualCustom)
        return false;
    // The flex values reach the port as on closing, and the file takes them
    // from the port.
    WriteFlexValues();
    // The struct is handed the port's own table pointers along with the port type.
    tbSoftpatchTables tables;
    tables.m_Primary = m_Primary;
    tables.m_Secondary = m_Secondary;
    tables.m_Tertiary = m_Tertiary;
    tables.m_Merge = m_Merge;
    tables.m_PortType = m_PortType;
    tbSoftpatchFlex flex;
    if (IsFlexVariant())
    {
        // Fallbacks when a flex pointer is missing: mode 0, universe id and type -1, channel 1.
        flex.m_Mode = m_FlexMode ? *m_FlexMode : 0;
        flex.m_UniverseId = m_FlexUniverseId ? *m_FlexUniverseId : -1;
        flex.m_UniverseType = m_FlexUniverseType ? *m_FlexUniverseType : -1;
        flex.m_Channel = m_FlexChannel ? *m_FlexChannel : 1;
    }
    wxString error;
    // Flex options are passed only for the flex variant; otherwise the pointer is null.
    if (tbSoftpatchTemplate::Save(path, tables, IsFlexVariant() ? &flex : nullptr, error))
        return true;
    // A failure is shown to the user with the path and the error text from Save, and the caller
    // gets false.
    pqMessageBox(wxString::Format(_("The template could not be saved to %s:\n%s"), path, error), _("Store Template"),
                 wxOK | wxICON_ERROR, this);
    return false;
}

void tbSoftpatchDialog::LoadTemplate()
{
    if (m_Detached)
        return;
    const wxString path = AskPath(this, _("Load template"), wxString(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        LoadTemplateFrom(path);
}

void tbSoftpatchDialog::LoadTemplateFrom(const wxString& path)
{
    if (m_Detached || m_DualCustom)
        return;
    tbSoftpatchTables tables;
    tables.m_Primary = m_Primary;
    tables.m_Secondary = m_Secondary;
    tables.m_Tertiary = m_Tertiary;
    tables.m_Merge = m_Merge;
    tables.m_PortType = m_PortType;
    tbSoftpatchFlex flex;
    if (IsFlexVariant())
    {
        flex.m_Mode = m_FlexMode ? *m_FlexMode : 0;
        flex.m_UniverseId = m_FlexUniverseId ? *m_FlexUniverseId : -1;
        flex.m_UniverseType = m_FlexUniverseType ? *m_FlexUniverseType : -1;
        flex.m_Channel = m_FlexChannel ? *m_FlexChannel : 1;
    }
    const tbSoftpatchTemplate::ReadResult result =
        tbSoftpatchTemplate::Load(path, tables, IsFlexVariant() ? &flex : nullptr, [this](int row) { UpdateRow(row); });
    // If no flex options were read, nothing more happens. Otherwise the port values and the
    // controls are updated below.
    if (!result.m_FlexRead)
        return;
    if (m_FlexMode)
        *m_FlexMode = flex.m_Mode;
    if (m_FlexChannel)
        *m_FlexChannel = flex.m_Channel;
    if (m_FlexUniverseId)
        *m_FlexUniverseId = flex.m_UniverseId;
    if (m_FlexUniverseType)
        *m_FlexUniverseType = flex.m_UniverseType;
    // The choice is set only for modes 0 to 3. ChangeValue sets the combo text without emitting a
    // text event, so OnOffsetText is not triggered; the combo shows an empty name when no universe
    // comes back.
    if (m_FlexModeChoice && flex.m_Mode >= 0 && flex.m_Mode <= 3)
        m_FlexModeChoice->SetSelection(flex.m_Mode);
    if (m_FlexUniverseCombo)
    {
        tbUniverse* u = tbUniverse::FindOrCreate(flex.m_UniverseId, flex.m_UniverseType);
        m_FlexUniverseCombo->ChangeValue(u ? u->GetUniverseName() : wxString());
    }
    if (m_FlexChannelSpin)
    {
        const int channel = flex.m_Channel;
        // The spin shows the channel clamped to 1 to 512, so 0 shows 1 and 700 shows 512, while
        // the port keeps the unclamped value written above.
        m_FlexChannelSpin->SetValue(channel < 1 ? 1 : (channel > 512 ? 512 : channel));
    }
}
