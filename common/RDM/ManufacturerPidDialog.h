#pragma once
// Reads and writes one manufacturer-specific parameter of one RDM device.
// With a definition from the manufacturer's file: the GET response fields
// as labelled values, a Get button with the first GET request field's
// control and the SET request fields with one Set button. Without: one row
// per data field the device's own description gives, each with a text, a
// data-type choice and a Get or Set button. Fields lie one after another in
// the parameter data, within the PDL the device reported. GUI thread only.
#include "common/Dialogs/BaseDialog.h"

#include <wx/timer.h>

#include <cstdint>
#include <vector>

class tbRdmDevice;
struct tbRdmLibManSpecificParameter;
struct tbRdmLibManSpecificParameterField;
struct tbRdmManufacturerSpecificPid;
class wxStaticText;
class wxWindow;

class tbManSpecificPIDDialog : public tbBaseDialog
{
public:
    enum
    {
        ID_GET_TEXT = 6000,
        ID_SET_TEXT = 6100,
        ID_GET_TYPE = 6200,
        ID_SET_TYPE = 6300,
        ID_GET = 6400,
        ID_SET = 6500,
        ID_RESPONSE_VALUE = 6600,
        ID_GET_REQUEST = 6700,
        ID_SET_REQUEST = 6900,
        ID_SEPARATOR = 5105,
        ID_CHECK_TIMER = 5106,
    };
    // Fields shown at most (each has ids in a block of 100).
    static constexpr int ms_MaxFields = 100;
    static constexpr int ms_CheckInterval = 250;

    tbManSpecificPIDDialog(wxWindow* parent, wxWindowID id, tbRdmManufacturerSpecificPid* record, tbRdmDevice* device);
    ~tbManSpecificPIDDialog() override;

    // The data fields: with a definition the longest of its four lists,
    // else by the reported data type and PDL.
    static int GetFieldCount(const tbRdmManufacturerSpecificPid& record);
    int GetFieldCount() const { return m_FieldCount; }
    // The bytes of one value of the type (ASCII: 0, it takes the rest).
    static uint32_t GetTypeSize(int dataType);
    // The text of field index of the reply's data (length bytes): "-" for
    // a field past the data, "?" for an undefined data type; false (nothing
    // to show) for a value no label or BOOL text names, or no such field.
    static bool DecodeField(const tbRdmManufacturerSpecificPid& record, const uint8_t* data, uint32_t length,
                            int index, wxString& text);
    // Encodes the fields (text, data type) one after another into buffer
    // (the PDL's size, zeroed by the caller); length becomes the end of the
    // last field written. False after the encoder's message when one is
    // refused.
    static bool EncodeFields(const tbRdmManufacturerSpecificPid& record,
                             const std::vector<std::pair<wxString, int>>& fields, uint8_t* buffer, uint32_t& length);

    // The texts of the first count fields of a reply's data (length
    // bytes): shown or not, and the text (what ShowResponse puts into the
    // controls).
    static std::vector<std::pair<bool, wxString>> DecodeReply(const tbRdmManufacturerSpecificPid& record, int count,
                                                               const uint8_t* data, uint32_t length);
    // A received message (256-byte layout): each field into its control.
    void ShowResponse(const uint8_t* message);
    bool SetFieldValue(const uint8_t* data, uint32_t length, int index, wxWindow* control, bool isStatic);
    void SendGet(int index);
    void OnGetButton(wxCommandEvent& event);
    void OnSetButton(wxCommandEvent& event);
    // The device and the record still exist; when not, the dialog ends.
    bool CheckValid();

    wxStaticText* m_InfoText = nullptr;
    tbRdmManufacturerSpecificPid* m_Record = nullptr;             // not owned
    const tbRdmLibManSpecificParameter* m_Definition = nullptr;  // not owned
    tbRdmDevice* m_Device = nullptr;                              // not owned
    int m_FieldCount = 0;
    bool m_HasDefinition = false;
    bool m_Gone = false;

private:
    void BuildWithoutDefinition(wxWindow* panel, wxSizer* sizer);
    void BuildFields(wxWindow* panel, wxSizer* sizer);
    // The row of a request field's control (6700 or 6900 + i).
    void AddRequestControl(wxWindow* panel, wxSizer* row, const tbRdmLibManSpecificParameterField& field, int id);
    // The value text of a request field's control; false when it is missing.
    bool ReadRequestControl(const tbRdmLibManSpecificParameterField& field, int id, wxString& text) const;
    // The GET or SET of one row of the form without a definition.
    void SendRow(int index, bool set);
    void OnCheckTimer(wxTimerEvent& event);

    uint64_t m_DeviceKey = 0;
    unsigned long m_Generation = 0;
    wxTimer m_CheckTimer;

    wxDECLARE_EVENT_TABLE();
};
