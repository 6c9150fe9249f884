// The softpatch editor: construction, the channel list and its rows, labels
// and the flex options. The commands are in SoftpatchDialogCommands.cpp.
#include "common/Softpatch/SoftpatchDialog.h"
#include "common/MainFrame/UpdateUIMode.h"
#include "common/CustomProperties/PatchLabels.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Softpatch/SoftpatchRules.h"
#include "common/TembraObjects/Universe.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

// Dynamic class creation needs the default constructor below.
wxIMPLEMENT_DYNAMIC_CLASS(tbSoftpatchDialog, tbBaseDialog);

namespace
{
// The show's patch labels unless a caller puts another provider in place.
tbSoftpatchDialog::LabelProvider& Provider()
{
    // A function-local static, set to tbFillPatchLabels on first use; SetLabelProvider replaces it
    // for every dialog from then on.
    static tbSoftpatchDialog::LabelProvider provider = tbFillPatchLabels;
    return provider;
}

// The Names of the show's universes in pool order.
std::vector<tbUniverse*> ShowUniverses()
{
    std::vector<tbUniverse*> universes;
    if (!g_Pool)
        return universes;
    pqObjectWithPropertiesPool list;
    // The filter keeps pool objects described as universes, and the cast below keeps only actual
    // tbUniverse objects.
    g_Pool->GetFiltered(&list, wxT("GenericDescription==Universe"));
    for (pqObjectWithProperties* o : list)
        if (tbUniverse* u = dynamic_cast<tbUniverse*>(o))
            universes.push_back(u);
    return universes;
}
}  // namespace

tbSoftpatchDialog::tbSoftpatchDialog() = default;

// The dual-custom variant edits two offsets through references; it leaves the channel tables null,
// so its rows show source channels computed from those offsets.
tbSoftpatchDialog::tbSoftpatchDialog(wxWindow* parent, const wxString& title, int& primaryOffset, int& secondaryOffset,
                                     int* merge)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_DualCustom = true;
    m_PortType = 1;
    m_PrimaryOffset = &primaryOffset;
    m_SecondaryOffset = &secondaryOffset;
    m_Merge = merge;
    Build();
}

// The only constructor that sets the flex pointers; Build adds the flex options box only when
// IsFlexVariant holds.
tbSoftpatchDialog::tbSoftpatchDialog(wxWindow* parent, const wxString& title, int* primary, int* secondary, int* merge,
                                     int* flexMode, int* flexUniverseId, int* flexUniverseType, int* flexChannel)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_PortType = 2;
    m_Primary = primary;
    m_Secondary = secondary;
    m_Merge = merge;
    m_FlexMode = flexMode;
    m_FlexUniverseId = flexUniverseId;
    m_FlexUniverseType = flexUniverseType;
    m_FlexChannel = flexChannel;
    Build();
}

tbSoftpatchDialog::tbSoftpatchDialog(wxWindow* parent, const wxString& title, int* primary, int* secondary, int* merge)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_PortType = 1;
    m_Primary = primary;
    m_Secondary = secondary;
    m_Merge = merge;
    Build();
}

// The only constructor that sets m_Tertiary, which adds the fourth source column, the Tertiary
// button, the merge description and the wider window.
tbSoftpatchDialog::tbSoftpatchDialog(wxWindow* parent, const wxString& title, int* primary, int* secondary, int* tertiary,
                                     int* merge)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_PortType = 3;
    m_Primary = primary;
    m_Secondary = secondary;
    m_Tertiary = tertiary;
    m_Merge = merge;
    Build();
}

tbSoftpatchDialog::~tbSoftpatchDialog()
{
    delete[] m_PrimaryLabels;
    delete[] m_SecondaryLabels;
    delete[] m_TertiaryLabels;
}

void tbSoftpatchDialog::Build()
{
    // The flex controls follow the mode choice at idle time (the panel's
    // event passes up to the dialog).
    tbAskForUpdateUI(m_Panel);
    // One label per channel for each source column; SetPatchLabels fills them and UpdateRow reads
    // them.
    m_PrimaryLabels = new wxString[tbSoftpatch::kChannels];
    m_SecondaryLabels = new wxString[tbSoftpatch::kChannels];
    m_TertiaryLabels = new wxString[tbSoftpatch::kChannels];

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // The rows are filled before the check box exists: they show no labels.
    FillChannelList(sizer, m_Panel);

    auto button = [&](int id, const wxString& label) { return new wxButton(m_Panel, id, label); };
    wxBoxSizer* first = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* second = new wxBoxSizer(wxHORIZONTAL);
    // IDs 6002 and 6003 name the offset spin controls in the dual-custom layout and the Primary
    // and Secondary buttons in the others.
    if (m_DualCustom)
    {
        first->Add(button(6001, _("Select")), 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        // Offsets range from -511 to 511 and start at the caller's values.
        m_PrimaryOffsetSpin = new wxSpinCtrl(m_Panel, 6002, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                             wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, -511, 511, *m_PrimaryOffset);
        m_SecondaryOffsetSpin = new wxSpinCtrl(m_Panel, 6003, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                               wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, -511, 511, *m_SecondaryOffset);
        first->Add(m_PrimaryOffsetSpin, 1, wxALL, 5);
        first->Add(m_SecondaryOffsetSpin, 1, wxALL, 5);
        first->Add(button(6005, _("Merge Type")), 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    }
    else
    {
        first->Add(button(6001, _("Select")), 1, wxALL, 5);
        first->Add(button(6002, _("Primary")), 1, wxALL, 5);
        first->Add(button(6003, _("Secondary")), 1, wxALL, 5);
        if (m_Tertiary)
            first->Add(button(6004, _("Tertiary")), 1, wxALL, 5);
        first->Add(button(6005, _("Merge Type")), 1, wxALL, 5);
        second->Add(button(6006, _("Load Template")), 1, wxALL, 5);
        second->Add(button(6007, _("Store Template")), 1, wxALL, 5);
    }
    m_ViewParameters = new wxCheckBox(m_Panel, 6008, _("View Parameters"));
    second->Add(m_ViewParameters, 1, wxALL, 5);
    sizer->Add(first, 0, wxEXPAND, 0);
    sizer->Add(second, 0, wxEXPAND, 0);

    if (m_Tertiary)
    {
        wxStaticBoxSizer* box = new wxStaticBoxSizer(wxHORIZONTAL, m_Panel, _("Merge Type Description"));
        wxString text;
        text += _("Primary:\t\tThe channel will output the selected Primary channel\n");
        text += _("Secondary:\tThe channel will output the selected Secondary channel\n");
        text += _("Tertiary:\t\tThe channel will output the selected Tertiary channel\n");
        text += _("HTP: \t\tThe channel will output the highest value of the selected Primary,\n\t\t\tSecondary and Tertiary channel\n");
        text += _("HTP Max:\tThe channel will output the highest of the Primary and Secondary,\n\t\t\twith the Control channel acting as a Grand Master (Maximum)\n");
        text += _("Control:\t\tThe channel will output the Primary, Secondary or both\n\t\t\tdepending on the value of the Control channel\n\t\t\t0% = Primary, 50% = both (HTP), 100% = Secondary\n");
        text += _("Fade:\t\tThe channel will crossfade between the Primary and Secondary,\n\t\t\twith the Control channel acting as a crossfader");
        box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, text), 1, wxALL, 2);
        sizer->Add(box, 0, wxEXPAND | wxALL, 5);
    }
    if (IsFlexVariant())
        AddFlexOptions(sizer);

    m_Panel->SetSizer(sizer, true);
    sizer->Fit(m_Panel);
    sizer->SetSizeHints(m_Panel);
    FitToSizer();
    // 610 pixels wide when there is a fifth column, otherwise 500, and always 630 high; the
    // position is kept.
    SetSize(wxDefaultCoord, wxDefaultCoord, m_Tertiary ? 610 : 500, 630, wxSIZE_USE_EXISTING);
    CentreOnParent(wxBOTH);
}

void tbSoftpatchDialog::FillChannelList(wxBoxSizer* sizer, wxWindow* parent)
{
    m_List = new wxListCtrl(parent, 6000, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    sizer->Add(m_List, 1, wxEXPAND | wxALL, 5);
    SetDarkBackground(m_List);
    m_List->InsertColumn(0, _("Output Channel"), wxLIST_FORMAT_CENTRE, 120);
    m_List->InsertColumn(1, _("Primary Channel"), wxLIST_FORMAT_CENTRE, 120);
    m_List->InsertColumn(2, _("Secondary Channel"), wxLIST_FORMAT_CENTRE, 120);
    if (m_Tertiary)
    {
        m_List->InsertColumn(3, _("Tertiary / Control"), wxLIST_FORMAT_CENTRE, 120);
        m_List->InsertColumn(4, _("Merge Type"), wxLIST_FORMAT_CENTRE, 110);
    }
    else
        m_List->InsertColumn(3, _("Merge Type"), wxLIST_FORMAT_CENTRE, 110);
    for (int r = 0; r < tbSoftpatch::kChannels; ++r)
    {
        // Rows are labelled from 1, while the tables are indexed from 0.
        const long item = m_List->InsertItem(r, wxString::Format(wxT("%d"), r + 1));
        m_List->SetItemTextColour(item, GetGreyColour());
        UpdateRow(r);
    }
}

void tbSoftpatchDialog::UpdateRow(int row)
{
    // After DetachPort the tables are null and m_Detached is set, so a row is never read from a
    // port's arrays again.
    if (!m_List || row < 0 || row >= tbSoftpatch::kChannels || row >= m_List->GetItemCount() || m_Detached)
        return;
    if (m_Merge)
    {
        const int code = m_Merge[row];
        wxString text;
        // When MergeText gives no text, the merge column is left as it was and no sources are
        // cleared.
        if (tbSoftpatch::MergeText(code, m_Tertiary != nullptr, IsFlexVariant(), text))
        {
            if (m_Tertiary)
                tbSoftpatch::ClearUnusedSources(code, m_Primary ? &m_Primary[row] : nullptr,
                                                m_Secondary ? &m_Secondary[row] : nullptr, &m_Tertiary[row]);
            // Column 4 or 3, matching the merge column FillChannelList inserted.
            m_List->SetItem(row, m_Tertiary ? 4 : 3, wxGetTranslation(text));
        }
    }
    m_List->SetItem(row, 0, wxString::Format(wxT("%d"), row + 1));
    if (m_DualCustom)
    {
        auto offsetText = [row](const int* offset) {
            // The source channel is the row minus the offset, shown from 1 when it falls in 0..511
            // and as "-" otherwise. Example: row 10 with offset 5 shows 6, and row 0 with offset 5
            // gives -5 and shows "-".
            const long long source = (long long)row - (offset ? *offset : 0);
            return source >= 0 && source <= 511 ? wxString::Format(wxT("%d"), (int)source + 1) : wxString(wxT("-"));
        };
        m_List->SetItem(row, 1, offsetText(m_PrimaryOffset));
        m_List->SetItem(row, 2, offsetText(m_SecondaryOffset));
        return;
    }
    // Labels show only when the check box exists and is ticked; during Build's first fill it does
    // not exist yet.
    const bool withLabel = m_ViewParameters && m_ViewParameters->IsChecked();
    int* tables[3] = {m_Primary, m_Secondary, m_Tertiary};
    for (int c = 0; c < 3; ++c)
    {
        if (!tables[c])
            continue;
        const int entry = tables[c][row];
        const wxString* labels = GetLabels(c);
        // The low nine bits of the entry pick the label. Table c, labels c and list column c + 1
        // all belong to the same source.
        const wxString label = labels ? labels[entry & 511] : wxString();
        m_List->SetItem(row, c + 1, tbSoftpatch::EntryText(entry, label, withLabel));
    }
}

void tbSoftpatchDialog::UpdateAllRows()
{
    for (int r = 0; r < tbSoftpatch::kChannels; ++r)
        UpdateRow(r);
}

void tbSoftpatchDialog::SetLabelProvider(LabelProvider provider)
{
    // Replaces the shared provider, so every dialog uses it from then on.
    Provider() = std::move(provider);
}

wxString* tbSoftpatchDialog::GetLabels(int column)
{
    switch (column)
    {
    case 0:
        return m_PrimaryLabels;
    case 1:
        return m_SecondaryLabels;
    case 2:
        return m_TertiaryLabels;
    default:
        return nullptr;
    }
}

void tbSoftpatchDialog::SetPatchLabels(tbUniverse* universe, int column)
{
    // Columns 0..2 select the primary, secondary and tertiary labels; any other column, a null
    // universe or an empty provider does nothing.
    wxString* labels = GetLabels(column);
    if (!universe || !labels || !Provider())
        return;
    // The current labels are copied in first, so the provider sees the existing ones. At most
    // kChannels labels are copied back, even if the provider grew the array; if it shrank it, the
    // labels past its end stay as they were.
    wxArrayString filled;
    filled.resize(tbSoftpatch::kChannels);
    for (int c = 0; c < tbSoftpatch::kChannels; ++c)
        filled[c] = labels[c];
    Provider()(universe, filled);
    for (int c = 0; c < tbSoftpatch::kChannels && c < (int)filled.size(); ++c)
        labels[c] = filled[c];
    UpdateAllRows();
}

// ---------------------------------------------------------------- flex options

void tbSoftpatchDialog::AddFlexOptions(wxBoxSizer* sizer)
{
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, m_Panel, _("Flex Options"));
    wxWindow* boxWindow = box->GetStaticBox();
    wxBoxSizer* labels = new wxBoxSizer(wxHORIZONTAL);
    labels->Add(new wxStaticText(boxWindow, wxID_ANY, _("Flex Mode")), 1, wxTOP, 5);
    labels->Add(new wxStaticText(boxWindow, wxID_ANY, _("Flex Universe")), 1, wxTOP, 5);
    labels->Add(new wxStaticText(boxWindow, wxID_ANY, _("Flex Channel")), 1, wxTOP, 5);

    wxBoxSizer* controls = new wxBoxSizer(wxHORIZONTAL);
    const wxString modes[] = {wxT("LTP"), wxT("Maximum"), wxT("DMX Control"), wxT("DMX Fade")};
    m_FlexModeChoice = new wxChoice(boxWindow, 6009, wxDefaultPosition, wxDefaultSize, 4, modes);
    const int mode = m_FlexMode ? *m_FlexMode : 0;
    // A mode outside 0..3 leaves the choice with no selection.
    if (mode >= 0 && mode <= 3)
        m_FlexModeChoice->SetSelection(mode);

    wxArrayString names;
    // "None" is the first entry, and ReadFlexUniverse reads it back as -1 for both id and type.
    names.Add(wxT("None"));
    for (tbUniverse* u : ShowUniverses())
        names.Add(u->GetUniverseName());
    m_FlexUniverseCombo = new wxComboBox(boxWindow, 6010, wxEmptyString, wxDefaultPosition, wxDefaultSize, names, wxCB_DROPDOWN);
    const int id = m_FlexUniverseId ? *m_FlexUniverseId : -1;
    const int type = m_FlexUniverseType ? *m_FlexUniverseType : -1;
    // Unless both id and type are set, the combo shows "None".
    if (id != -1 && type != -1)
    {
        // A universe the port names but the show lacks is added to the show.
        tbUniverse* u = tbUniverse::FindOrCreate(id, type);
        // ChangeValue, unlike SetValue, sends no text event.
        m_FlexUniverseCombo->ChangeValue(u ? u->GetUniverseName() : wxString());
    }
    else
        m_FlexUniverseCombo->ChangeValue(wxT("None"));

    m_FlexChannelSpin = new wxSpinCtrl(boxWindow, 6011, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 512, 1);
    const int channel = m_FlexChannel ? *m_FlexChannel : 1;
    // The stored channel is clamped into 1..512; for example, 0 shows as 1 and 600 as 512.
    m_FlexChannelSpin->SetValue(channel < 1 ? 1 : (channel > 512 ? 512 : channel));

    controls->Add(m_FlexModeChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    controls->Add(m_FlexUniverseCombo, 1, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    controls->Add(m_FlexChannelSpin, 1, wxALL | wxALIGN_CENTER_VERTICAL, 1);
    box->Add(labels, 0, wxEXPAND, 0);
    box->Add(controls, 0, wxEXPAND, 0);
    sizer->Add(box, 0, wxEXPAND | wxALL, 5);
}

void tbSoftpatchDialog::ReadFlexUniverse(int* id, int* type)
{
    if (!m_FlexUniverseCombo || !id || !type)
        return;
    const wxString text = m_FlexUniverseCombo->GetValue();
    // Text is matched in order: "None", then the exact name of a show universe, then parsed
    // universe text.
    if (text == wxT("None"))
    {
        *id = -1;
        *type = -1;
        return;
    }
    for (tbUniverse* u : ShowUniverses())
        if (u->GetUniverseName() == text)
        {
            *id = u->GetId();
            *type = u->GetType();
            return;
        }
    // Any other text is a universe text; one that names no valid universe is
    // stored as none, never as a half-read pair.
    int parsedType = -1, parsedId = -1;
    tbUniverse* u = nullptr;
    if (tbUniverse::ParseUniverse(text, parsedType, parsedId) && parsedType != -1 && parsedId != -1)
        u = tbUniverse::FindOrCreate(parsedId, parsedType);
    *id = u ? parsedId : -1;
    *type = u ? parsedType : -1;
}

int tbSoftpatchDialog::GetFlexMode() const
{
    // A dialog without flex options reports mode 0 and channel 1.
    return IsFlexVariant() && m_FlexModeChoice ? m_FlexModeChoice->GetSelection() : 0;
}

int tbSoftpatchDialog::GetFlexChannel() const
{
    return IsFlexVariant() && m_FlexChannelSpin ? m_FlexChannelSpin->GetValue() : 1;
}

void tbSoftpatchDialog::WriteFlexValues()
{
    if (!IsFlexVariant() || m_Detached)
        return;
    // Writes through the caller's pointers; ReadFlexUniverse leaves id and type alone when the
    // combo or either pointer is missing.
    ReadFlexUniverse(m_FlexUniverseId, m_FlexUniverseType);
    if (m_FlexMode && m_FlexModeChoice)
        *m_FlexMode = m_FlexModeChoice->GetSelection();
    if (m_FlexChannel && m_FlexChannelSpin)
        *m_FlexChannel = m_FlexChannelSpin->GetValue();
}

void tbSoftpatchDialog::DetachPort()
{
    // The flag and the null pointers make UpdateRow and WriteFlexValues do nothing from here on,
    // so nothing is written into the port's arrays after detaching. Destroy on a top-level window
    // deletes it later, at idle time.
    m_Detached = true;
    m_PrimaryOffset = m_SecondaryOffset = nullptr;
    m_FlexMode = m_FlexUniverseId = m_FlexUniverseType = m_FlexChannel = nullptr;
    m_Primary = m_Secondary = m_Tertiary = m_Merge = nullptr;
    Hide();
    Destroy();
}
