/*
 * Shows and edits one manufacturer-specific PID of one RDM device. The constructor reads the
 * record, sets the title, counts the fields and builds either the form from the manufacturer's
 * definition (BuildFields) or generic per-field rows (BuildWithoutDefinition); controls are found
 * again later only by id, at a fixed base plus the field index. The Get and Set buttons read those
 * controls, encode the values into a zeroed buffer the size of the PDL and queue a GET or SET on
 * the device. Replies come back through ShowResponse, which decodes each field with DecodeField
 * into its text control or label. A timer and every entry point call CheckValid, which compares
 * the device key lookup and the global record generation against the values taken at construction;
 * once either changes, every pointer is dropped and the dialog ends.
 */
#include "common/RDM/ManufacturerPidDialog.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "common/RDM/RdmLibrary.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
// Indexed by data type number 0 to 8, so a choice's selection index is the data type itself;
// SendRow reads GetSelection as the type.
const wxChar* const kTypeNames[] = {wxT("Not Defined"),   wxT("Bit Field"),     wxT("Ascii"),
                                    wxT("Unsigned Byte"), wxT("Signed Byte"),   wxT("Unsigned Word"),
                                    wxT("Signed Word"),   wxT("Unsigned DWord"), wxT("Signed DWord")};

// Bold label in the dark colour, 10 points unless asked otherwise.
wxStaticText* MakeText(wxWindow* parent, wxWindowID id, const wxString& text, int points = 10)
{
    auto* label = new wxStaticText(parent, id, text);
    label->SetFont(MakeBoldFont(points));
    label->SetForegroundColour(GetDarkColour());
    return label;
}

// The data type a field is read and written with: its own when the
// definition gives one, else the type the device reported.
int FieldType(const tbRdmLibManSpecificParameterField* field, const tbRdmManufacturerSpecificPid& record)
{
    // A field type of 0 or outside 1 to 8 falls back to the record's type.
    if (field && field->m_DataType >= 1 && field->m_DataType <= 8)
        return field->m_DataType;
    return record.m_DataType;
}

// Every buffer and every ASCII read is bounded by this clamp, so a PDL reported larger than
// tbRDM_MAX_PDL cannot overrun them.
uint32_t Pdl(const tbRdmManufacturerSpecificPid& record)
{
    return std::min<uint32_t>(record.m_PdlSize, tbRDM_MAX_PDL);
}
}  // namespace

// One handler covers a range of 100 button ids, so each row's button is ID_GET or ID_SET plus its
// row index, and the handler subtracts the base to get the row back.
wxBEGIN_EVENT_TABLE(tbManSpecificPIDDialog, tbBaseDialog)
    EVT_COMMAND_RANGE(tbManSpecificPIDDialog::ID_GET, tbManSpecificPIDDialog::ID_GET + 99, wxEVT_BUTTON,
                      tbManSpecificPIDDialog::OnGetButton)
    EVT_COMMAND_RANGE(tbManSpecificPIDDialog::ID_SET, tbManSpecificPIDDialog::ID_SET + 99, wxEVT_BUTTON,
                      tbManSpecificPIDDialog::OnSetButton)
    EVT_TIMER(tbManSpecificPIDDialog::ID_CHECK_TIMER, tbManSpecificPIDDialog::OnCheckTimer)
wxEND_EVENT_TABLE()

tbManSpecificPIDDialog::tbManSpecificPIDDialog(wxWindow* parent, wxWindowID id, tbRdmManufacturerSpecificPid* record,
                                               tbRdmDevice* device)
    : tbBaseDialog(parent, id, wxT("Manufacturer Specific PID"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE, wxT("dialogBox")),
      m_Record(record), m_Device(device), m_CheckTimer(this, ID_CHECK_TIMER)
{
    // Key and generation are kept so that CheckValid can later tell whether this device and its
    // records still exist.
    m_DeviceKey = device ? device->GetKey() : 0;
    m_Generation = g_RdmRecordGeneration;
    m_Definition = record ? record->m_Definition : nullptr;
    m_HasDefinition = m_Definition != nullptr;
    if (m_HasDefinition)
    {
        wxString title = m_Definition->m_Name;
        title.Replace(wxT("_"), wxT(" "));
        SetTitle(title);
    }
    else if (record && !record->m_Description.empty())
        SetTitle(record->m_Description);
    else if (record)
        SetTitle(wxString::Format(wxT("Manufacturer Specific PID: %X"), (unsigned)record->m_Pid));
    if (record)
    {
        // Clamped so every id stays inside its block of 100; for example ID_GET_TEXT + 99 is still
        // below ID_SET_TEXT.
        m_FieldCount = std::min(GetFieldCount(*record), (int)ms_MaxFields);
        // A reserved or manufacturer's own data type is read as text from
        // now on; this dialog was counted before.
        if (!m_HasDefinition && record->m_DataType >= 9)
            record->m_DataType = 2;
    }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (record && m_HasDefinition)
        BuildFields(m_Panel, sizer);
    else if (record)
        BuildWithoutDefinition(m_Panel, sizer);
    // With a null record nothing is built and the panel stays empty.
    m_Panel->SetSizer(sizer);
    FitToSizer();
    // Height comes from the sizer; the width is always 600.
    SetSize(600, GetSize().GetHeight());
    Centre();
    m_CheckTimer.Start(ms_CheckInterval);
}

tbManSpecificPIDDialog::~tbManSpecificPIDDialog()
{
    // Stopped here so no OnCheckTimer runs against a half-destroyed dialog.
    m_CheckTimer.Stop();
}

// ---------------------------------------------------------------- layout

int tbManSpecificPIDDialog::GetFieldCount(const tbRdmManufacturerSpecificPid& record)
{
    // With a definition, the longest of the four lists; for example 3 GET response fields and 1
    // SET request field give 3.
    if (const tbRdmLibManSpecificParameter* d = record.m_Definition)
        return (int)std::max(std::max(d->m_GetRequest.size(), d->m_GetResponse.size()),
                             std::max(d->m_SetRequest.size(), d->m_SetResponse.size()));
    // Without one, the count comes from the PDL divided by the type's size, rounded down: a PDL of
    // 7 with Unsigned Word gives 3, and the last byte gets no field. The unclamped m_PdlSize is
    // used here, and the caller clamps the result.
    switch (record.m_DataType)
    {
    case 1:
    case 2: return 1;
    case 3:
    case 4: return record.m_PdlSize;
    case 5:
    case 6: return record.m_PdlSize / 2;
    case 7:
    case 8: return record.m_PdlSize / 4;
    default: return 0;
    }
}

uint32_t tbManSpecificPIDDialog::GetTypeSize(int dataType)
{
    // Not Defined and Ascii have size 0: an Ascii value takes the rest of the data, and anything
    // placed after it starts at the same offset.
    static const uint32_t kSizes[] = {0, 1, 0, 1, 1, 2, 2, 4, 4};
    return dataType >= 0 && dataType <= 8 ? kSizes[dataType] : 0;
}

void tbManSpecificPIDDialog::BuildWithoutDefinition(wxWindow* panel, wxSizer* sizer)
{
    // Shows the device's min, max and default values as ints, at 14 points.
    m_InfoText = MakeText(panel, wxID_ANY,
                          wxString::Format(wxT("Range: %d to %d, Default: %d"), (int)m_Record->m_MinValue,
                                           (int)m_Record->m_MaxValue, (int)m_Record->m_DefaultValue),
                          14);
    sizer->Add(m_InfoText, 0, wxALL, 4);
    wxArrayString types;
    for (const wxChar* name : kTypeNames)
        types.Add(name);
    // A type past 8 is preselected as Ascii (2).
    const int reported = m_Record->m_DataType <= 8 ? m_Record->m_DataType : 2;
    // Row i gets textId + i, typeId + i and buttonId + i; SendRow and ShowResponse find the
    // controls again with the same offsets.
    auto addRow = [&](int i, int textId, int typeId, int buttonId, const wxString& label) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxTextCtrl(panel, textId + i, wxEmptyString), 1, wxALIGN_CENTER_VERTICAL, 0);
        auto* choice = new wxChoice(panel, typeId + i, wxDefaultPosition, wxDefaultSize, types);
        choice->SetSelection(reported);
        row->Add(choice, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
        row->Add(new wxButton(panel, buttonId + i, label), 0, wxALIGN_CENTER_VERTICAL, 0);
        sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    };
    for (int i = 0; i < m_FieldCount; ++i)
    {
        sizer->Add(new wxStaticLine(panel, ID_SEPARATOR), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
        // The "Data Field n" heading only appears when there are two or more fields.
        if (m_FieldCount >= 2)
            sizer->Add(MakeText(panel, wxID_ANY, wxString::Format(wxT("Data Field %d"), i + 1)), 0, wxALL, 4);
        // Command class 1 gives only Get rows, 2 only Set rows, 3 both; any other value gives a
        // separator and no rows.
        if (m_Record->m_CommandClass == 1 || m_Record->m_CommandClass == 3)
            addRow(i, ID_GET_TEXT, ID_GET_TYPE, ID_GET, _("Get"));
        if (m_Record->m_CommandClass == 2 || m_Record->m_CommandClass == 3)
            addRow(i, ID_SET_TEXT, ID_SET_TYPE, ID_SET, _("Set"));
    }
}

void tbManSpecificPIDDialog::AddRequestControl(wxWindow* panel, wxSizer* row,
                                               const tbRdmLibManSpecificParameterField& field, int id)
{
    // A BOOL field becomes a radio box. Without labels it offers Disable/Enable, so selection 0 or
    // 1 is the value ReadRequestControl sends.
    if (field.m_DataType == 1)
    {
        wxArrayString choices = field.m_LabelNames;
        if (choices.IsEmpty())
        {
            choices.Add(wxT("Disable"));
            choices.Add(wxT("Enable"));
        }
        row->Add(new wxRadioBox(panel, id, field.m_Name, wxDefaultPosition, wxDefaultSize, choices, 0,
                                wxRA_SPECIFY_COLS),
                 0, wxALL, 4);
        return;
    }
    row->Add(MakeText(panel, wxID_STATIC, field.m_Name + wxT(": ")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    // A labelled field becomes a combo box with the first label selected; ReadRequestControl maps
    // the selection back to m_LabelValues by index.
    if (!field.m_LabelNames.IsEmpty())
    {
        auto* combo = new wxComboBox(panel, id, field.m_LabelNames[0], wxDefaultPosition, wxDefaultSize,
                                     field.m_LabelNames, wxCB_DROPDOWN);
        combo->SetSelection(0);
        row->Add(combo, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    }
    else
    {
        wxString initial;
        // Ascii starts empty. A number starts at the lowest value allowed: min -5 and max 10 give
        // 0, min 3 with no max gives 3, and min 20 with max 10 gives 10.
        if (field.m_DataType != 2)
        {
            int lowest = field.m_RangeMin > 0 ? field.m_RangeMin : 0;
            if (field.m_RangeMax != -1 && field.m_RangeMax < lowest)
                lowest = field.m_RangeMax;
            initial = wxString::Format(wxT("%d"), lowest);
        }
        row->Add(new wxTextCtrl(panel, id, initial), 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    }
    // -1 means the bound is unset; with both set the hint reads, for example, "Min 0, Max 255".
    const bool hasMin = field.m_RangeMin != -1, hasMax = field.m_RangeMax != -1;
    if (hasMin || hasMax)
    {
        wxString range;
        if (hasMin)
            range << wxString::Format(wxT("Min %d"), field.m_RangeMin);
        if (hasMin && hasMax)
            range << wxT(", ");
        if (hasMax)
            range << wxString::Format(wxT("Max %d"), field.m_RangeMax);
        row->Add(MakeText(panel, wxID_STATIC, range), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    }
}

void tbManSpecificPIDDialog::BuildFields(wxWindow* panel, wxSizer* sizer)
{
    const tbRdmLibManSpecificParameter& d = *m_Definition;
    // One row per GET response field. Its value label has id ID_RESPONSE_VALUE + i and starts at
    // "-" until a reply fills it.
    for (size_t i = 0; i < d.m_GetResponse.size() && (int)i < ms_MaxFields; ++i)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MakeText(panel, wxID_STATIC, d.m_GetResponse[i]->m_Name + wxT(": ")), 0, wxALL, 4);
        row->Add(MakeText(panel, ID_RESPONSE_VALUE + (int)i, wxT("-")), 0, wxALL, 4);
        sizer->Add(row, 0, wxALL, 4);
    }
    if (!d.m_GetResponse.empty())
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(panel, ID_GET, _("Get")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        // Before the request control exists: only a GET without data goes.
        SendGet(0);
        // Only the first GET request field gets a control, and only when it has a data type;
        // SendGet encodes only that field.
        if (!d.m_GetRequest.empty() && d.m_GetRequest[0]->m_DataType != 0)
            AddRequestControl(panel, row, *d.m_GetRequest[0], ID_GET_REQUEST);
        sizer->Add(row, 0, wxALL, 4);
    }
    sizer->Add(new wxStaticLine(panel, ID_SEPARATOR), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // A field with data type 0 gets no control but keeps its index, so ID_SET_REQUEST + i still
    // matches the index i used in OnSetButton's loop.
    for (size_t i = 0; i < d.m_SetRequest.size() && (int)i < ms_MaxFields; ++i)
    {
        const tbRdmLibManSpecificParameterField& field = *d.m_SetRequest[i];
        if (field.m_DataType == 0)
            continue;
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        AddRequestControl(panel, row, field, ID_SET_REQUEST + (int)i);
        sizer->Add(row, 0, wxALL, 0);
    }
    // One Set button sends all SET request fields together.
    if (!d.m_SetRequest.empty())
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(panel, ID_SET, _("Set")), 0, wxALL, 5);
        sizer->Add(row, 0, 0, 0);
    }
}

// ---------------------------------------------------------------- lifetime

bool tbManSpecificPIDDialog::CheckValid()
{
    // Once gone, the dialog stays gone even if the checks would pass again.
    if (m_Gone)
        return false;
    // All three must hold: the record pointer is still set, a lookup by the saved key returns the
    // same device object, and the global record generation has not moved.
    if (m_Record && tbRdmDevice::FindByKey(m_DeviceKey) == m_Device && g_RdmRecordGeneration == m_Generation)
        return true;
    // The device or its model record went: nothing of them is used again.
    m_Gone = true;
    m_Device = nullptr;
    m_Record = nullptr;
    m_Definition = nullptr;
    m_CheckTimer.Stop();
    // Ends the dialog only when it runs modally; otherwise it stays open, and every handler
    // returns early through this check.
    if (IsModal())
        EndModal(wxID_CANCEL);
    return false;
}

void tbManSpecificPIDDialog::OnCheckTimer(wxTimerEvent&)
{
    CheckValid();
}

// ---------------------------------------------------------------- codecs

bool tbManSpecificPIDDialog::EncodeFields(const tbRdmManufacturerSpecificPid& record,
                                          const std::vector<std::pair<wxString, int>>& fields, uint8_t* buffer,
                                          uint32_t& length)
{
    // Each field starts where the previous one ended. For example UINT8 then UINT16: the first
    // ends at 1, the second is written at 1 and ends at 3, so length is 3. The max calls keep the
    // offset from moving backwards. On failure, length holds the end of the fields already
    // written.
    length = 0;
    uint32_t at = 0;
    for (const auto& field : fields)
    {
        uint32_t end = at;
        if (!tbRdmDevice::SetManufacturerPidValue(&record, field.first, (int)at, buffer, end, (uint32_t)field.second))
            return false;
        at = std::max(at, end);
        length = std::max(length, end);
    }
    return true;
}

bool tbManSpecificPIDDialog::DecodeField(const tbRdmManufacturerSpecificPid& record, const uint8_t* data,
                                         uint32_t length, int index, wxString& text)
{
    // "-" is what stays for a negative index and for a numeric or later ASCII field lying past the
    // data.
    text = wxT("-");
    if (index < 0)
        return true;
    const tbRdmLibManSpecificParameter* d = record.m_Definition;
    const tbRdmLibManSpecificParameterField* field = nullptr;
    uint32_t at = 0;
    int type = record.m_DataType;
    if (d)
    {
        // An index past the GET response list returns false, so the caller keeps its old text.
        if ((size_t)index >= d->m_GetResponse.size())
            return false;
        // Fields lie one after another: the offset is the sum of the sizes
        // before this one.
        for (int k = 0; k < index; ++k)
            at += GetTypeSize(FieldType(d->m_GetResponse[(size_t)k].get(), record));
        field = d->m_GetResponse[(size_t)index].get();
        type = FieldType(field, record);
    }
    else
        at = (uint32_t)index * GetTypeSize(type);
    // An undefined or unknown type still returns true, so "?" replaces the old text.
    if (type == 0 || type > 8)
    {
        text = wxT("?");
        return true;
    }
    if (type == 2)
    {
        // An Ascii field at offset 0 with empty data gives an empty text rather than "-".
        if (at > 0 && at >= length)
            return true;
        text.clear();
        const uint32_t end = std::min(length, Pdl(record));
        // Reads up to the shorter of the reply length and the clamped PDL. Only printable ASCII
        // bytes 0x20 to 0x7E are kept; others are dropped without a placeholder.
        for (uint32_t i = at; i < end; ++i)
            if (data[i] >= 0x20 && data[i] <= 0x7E)
                text << (wxChar)data[i];
        return true;
    }
    const uint32_t size = GetTypeSize(type);
    // A value only partly inside the data shows "-". The 64-bit sum cannot wrap.
    if ((uint64_t)at + size > length)
        return true;
    uint32_t raw = 0;
    // Big-endian: the bytes 0x01 0x2C give 300.
    for (uint32_t i = 0; i < size; ++i)
        raw = (raw << 8) | data[at + i];
    int64_t value = raw;
    // Signed types are sign-extended from their width: INT8 0xFF gives -1 and INT16 0xFFFE gives
    // -2.
    if (type == 4)
        value = (int8_t)raw;
    else if (type == 6)
        value = (int16_t)raw;
    else if (type == 8)
        value = (int32_t)raw;
    // Once a field has labels, only a matching label's name is shown. A value with no label
    // returns false and the previous text stays.
    if (field && !field->m_LabelValues.IsEmpty())
    {
        for (size_t i = 0; i < field->m_LabelValues.GetCount() && i < field->m_LabelNames.GetCount(); ++i)
            if ((int64_t)field->m_LabelValues[i] == value)
            {
                text = field->m_LabelNames[i];
                return true;
            }
        return false;
    }
    if (type == 1)
    {
        // A BOOL raw value above 1 is not shown. The words Enabled/Disabled appear only with a
        // definition; without one the text is 1 or 0.
        if (raw > 1)
            return false;
        if (d)
            text = raw ? wxT("Enabled") : wxT("Disabled");
        else
            text = raw ? wxT("1") : wxT("0");
        return true;
    }
    text = wxString::Format(wxT("%lld"), (long long)value);
    return true;
}

// ---------------------------------------------------------------- replies

std::vector<std::pair<bool, wxString>> tbManSpecificPIDDialog::DecodeReply(const tbRdmManufacturerSpecificPid& record,
                                                                           int count, const uint8_t* data,
                                                                           uint32_t length)
{
    std::vector<std::pair<bool, wxString>> out;
    // Entry i is field i, in the same order ShowResponse fills the controls.
    for (int i = 0; i < count; ++i)
    {
        wxString text;
        const bool shown = DecodeField(record, data, length, i, text);
        out.emplace_back(shown, text);
    }
    return out;
}

void tbManSpecificPIDDialog::ShowResponse(const uint8_t* message)
{
    if (!message || !CheckValid())
        return;
    // Only the reply's own data is read.
    const uint32_t length = std::min<uint32_t>(message[22], tbRDM_PACKET_SIZE - 23);
    const uint8_t* data = message + 23;
    for (int i = 0; i < m_FieldCount; ++i)
    {
        // In the generic form the reply goes into the Get row's own text box; in the definition
        // form it goes into the response labels. A Set-only generic row has neither control, so
        // nothing is shown for it.
        if (wxWindow* text = FindWindow(ID_GET_TEXT + i))
            SetFieldValue(data, length, i, text, false);
        else if (wxWindow* value = FindWindow(ID_RESPONSE_VALUE + i))
            SetFieldValue(data, length, i, value, true);
    }
}

bool tbManSpecificPIDDialog::SetFieldValue(const uint8_t* data, uint32_t length, int index, wxWindow* control,
                                           bool isStatic)
{
    wxString text;
    // A label or BOOL value that names nothing keeps the previous text.
    if (!m_Record || !DecodeField(*m_Record, data, length, index, text))
        return false;
    if (isStatic)
    {
        // ChangeValue and SetLabel update the control without sending a text event; a control of
        // another class is skipped, but the result is still true.
        if (auto* label = dynamic_cast<wxStaticText*>(control))
            label->SetLabel(text);
    }
    else if (auto* field = dynamic_cast<wxTextCtrl*>(control))
        field->ChangeValue(text);
    return true;
}

// ---------------------------------------------------------------- requests

bool tbManSpecificPIDDialog::ReadRequestControl(const tbRdmLibManSpecificParameterField& field, int id,
                                                wxString& text) const
{
    // Returns false when the control was never built. The constructor's first SendGet depends on
    // this, because at that point the request control does not exist yet.
    wxWindow* control = FindWindow(id);
    if (!control)
        return false;
    if (auto* radio = dynamic_cast<wxRadioBox*>(control))
    {
        // A radio box sends its selection index; no selection sends 0.
        text = wxString::Format(wxT("%d"), std::max(radio->GetSelection(), 0));
        return true;
    }
    if (auto* combo = dynamic_cast<wxComboBox*>(control))
    {
        int selected = combo->GetSelection();
        // A typed or missing selection falls back to the first label. A negative label value is
        // sent as 0.
        if (selected < 0 || (size_t)selected >= field.m_LabelValues.GetCount())
            selected = 0;
        const int value = field.m_LabelValues.IsEmpty() ? 0 : field.m_LabelValues[(size_t)selected];
        text = wxString::Format(wxT("%d"), std::max(value, 0));
        return true;
    }
    if (auto* entry = dynamic_cast<wxTextCtrl*>(control))
    {
        text = entry->GetValue();
        return true;
    }
    return false;
}

void tbManSpecificPIDDialog::SendGet(int index)
{
    if (!CheckValid())
        return;
    const uint16_t pid = m_Record->m_Pid;
    if (m_HasDefinition)
    {
        // At least one byte, so data() points somewhere even when the PDL is 0.
        std::vector<uint8_t> buffer(std::max<uint32_t>(Pdl(*m_Record), 1), 0);
        uint32_t length = 0;
        const tbRdmLibManSpecificParameter& d = *m_Definition;
        // With no GET request data the GET is queued with an empty payload.
        if (d.m_GetRequest.empty() || d.m_GetRequest[0]->m_DataType == 0)
        {
            m_Device->QueueGet(pid, nullptr, 0);
            return;
        }
        wxString text;
        if (!ReadRequestControl(*d.m_GetRequest[0], ID_GET_REQUEST, text))
            return;
        if (!EncodeFields(*m_Record, {{text, d.m_GetRequest[0]->m_DataType}}, buffer.data(), length))
            return;
        m_Device->QueueGet(pid, buffer.data(), length);
        return;
    }
    SendRow(index, false);
}

void tbManSpecificPIDDialog::SendRow(int index, bool set)
{
    // Both the entry and its type choice must exist; otherwise nothing is sent.
    auto* entry = dynamic_cast<wxTextCtrl*>(FindWindow((set ? ID_SET_TEXT : ID_GET_TEXT) + index));
    auto* type = dynamic_cast<wxChoice*>(FindWindow((set ? ID_SET_TYPE : ID_GET_TYPE) + index));
    if (!entry || !type)
        return;
    // Every row holds values of one type: row i lies at i times its size.
    const int dataType = std::max(type->GetSelection(), 0);
    std::vector<uint8_t> buffer(std::max<uint32_t>(Pdl(*m_Record), 1), 0);
    uint32_t end = 0;
    // The value is written at index times the chosen type's size, and the payload runs up to its
    // end. For example, row 2 as UINT16 is written at 4, 6 bytes go out, and bytes 0 to 3 stay
    // zero. For Ascii the offset is always 0.
    if (!tbRdmDevice::SetManufacturerPidValue(m_Record, entry->GetValue(), index * (int)GetTypeSize(dataType),
                                              buffer.data(), end, (uint32_t)dataType))
        return;
    if (set)
        m_Device->QueueSet(m_Record->m_Pid, buffer.data(), end);
    else
        m_Device->QueueGet(m_Record->m_Pid, buffer.data(), end);
}

void tbManSpecificPIDDialog::OnGetButton(wxCommandEvent& event)
{
    // The definition form has a single Get button at ID_GET, so the index is always 0 there.
    SendGet(m_HasDefinition ? 0 : event.GetId() - ID_GET);
}

void tbManSpecificPIDDialog::OnSetButton(wxCommandEvent& event)
{
    if (!CheckValid())
        return;
    if (!m_HasDefinition)
    {
        SendRow(event.GetId() - ID_SET, true);
        return;
    }
    const uint16_t pid = m_Record->m_Pid;
    std::vector<uint8_t> buffer(std::max<uint32_t>(Pdl(*m_Record), 1), 0);
    std::vector<std::pair<wxString, int>> fields;
    const tbRdmLibManSpecificParameter& d = *m_Definition;
    for (size_t i = 0; i < d.m_SetRequest.size(); ++i)
    {
        const tbRdmLibManSpecificParameterField& field = *d.m_SetRequest[i];
        if (field.m_DataType == 0)
        {
            m_Device->QueueSet(pid, nullptr, 0);
            // A GET is queued right after each SET so the shown values are read back from the
            // device.
            SendGet(0);
            return;
        }
        wxString text;
        if (!ReadRequestControl(field, ID_SET_REQUEST + (int)i, text))
            return;
        fields.emplace_back(text, field.m_DataType);
    }
    uint32_t length = 0;
    if (!EncodeFields(*m_Record, fields, buffer.data(), length))
        return;
    m_Device->QueueSet(pid, buffer.data(), length);
    SendGet(0);
}
