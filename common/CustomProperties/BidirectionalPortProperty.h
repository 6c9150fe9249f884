#pragma once
// The DMX port of the newer native nodes and the switch slave units whose
// direction the user chooses: Disabled, Input, Output, Korvalink (a group ID)
// or Serial LED (pixels fed from up to three universes), with the port's
// status LED. It carries an input port's and an output port's settings side
// by side and shows only the rows its type and modes use, so a change of type
// keeps the settings of the other types. GUI thread, except the base's
// take-over state.
#include "common/CustomProperties/OutputSidePortProperty.h"

#include <wx/colour.h>

#include <atomic>

class wxWindow;

// Port types (m_Type). The record's type byte swaps the last two.
enum
{
    tbBIDI_DISABLED = 0,
    tbBIDI_INPUT = 1,
    tbBIDI_OUTPUT = 2,
    tbBIDI_KORVALINK = 3,
    tbBIDI_SERIAL_LED = 4,
};

// Status LED modes.
enum
{
    tbSTATUS_LED_COLOUR = 1,
    tbSTATUS_LED_ADDRESS = 2,
    tbSTATUS_LED_UNIVERSE_COLOUR = 3,
};

// Child rows, by index.
enum
{
    tbBIDI_ROW_TYPE = 0,
    tbBIDI_ROW_INPUT_MODE,
    tbBIDI_ROW_UNIVERSE,
    tbBIDI_ROW_PRIORITY,
    tbBIDI_ROW_OUTPUT_MODE,
    tbBIDI_ROW_SERIAL_MODE,
    tbBIDI_ROW_PRIMARY,
    tbBIDI_ROW_SECONDARY,
    tbBIDI_ROW_TERTIARY,
    tbBIDI_ROW_DUAL_CUSTOM,
    tbBIDI_ROW_SOFTPATCH,
    tbBIDI_ROW_RATE,
    tbBIDI_ROW_RESEND,
    tbBIDI_ROW_HOLD,
    tbBIDI_ROW_RDM,
    tbBIDI_ROW_AREA_ID,
    tbBIDI_ROW_SERIAL_PROTOCOL,
    tbBIDI_ROW_LED_MODE,
    tbBIDI_ROW_LED_ADDRESS,
    tbBIDI_ROW_LED_COLOUR,
    tbBIDI_ROW_ALIAS,
    tbBIDI_ROW_COUNT,
};

class tbBidirectionalPortProperty : public tbOutputSidePortProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbBidirectionalPortProperty);

public:
    tbBidirectionalPortProperty();
    tbBidirectionalPortProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                uint32_t generation, uint32_t flags, uint8_t takeOverAllowed, uint32_t portIndex);
    ~tbBidirectionalPortProperty() override;

    tbBidirectionalPortProperty* Create(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                        uint32_t generation, uint32_t flags, uint8_t takeOverAllowed,
                                        uint32_t portIndex);
    void ResetDefaults();
    void BuildChildren();

    // ------------------------------------------------------------ grid
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    // The top row and its 21 children, appended to the grid when given.
    wxPGProperty* FillGridRows(wxPropertyGrid* grid = nullptr);
    void UpdateRowStates(wxPGProperty* top) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return wxString(); }
    wxString GetSummaryString() const override { return GetValueAsString(); }
    int Compare(const pqProperty*) const override { return 0; }

    // ------------------------------------------------------------ undo
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;

    // ------------------------------------------------------------ show file
    void SaveToXml(wxXmlNode* element) override;
    bool LoadValueFromXml(wxXmlNode* element) override;
    void SaveStatusLed(wxXmlNode* portElement);
    void LoadStatusLed(wxXmlNode* portElement);

    // ------------------------------------------------------------ compact text
    wxString GetPortString() const override;
    void FromPortString(const wxString& text) override;
    // An input or output type as that port kind; -1 for the others.
    int GetBidirectionalType() const override
    {
        return m_Type == tbBIDI_INPUT ? (int)tbPORT_KIND_INPUT : m_Type == tbBIDI_OUTPUT ? (int)tbPORT_KIND_OUTPUT : -1;
    }

    // ------------------------------------------------------------ the record
    bool CompareDeviceConfig(const uint8_t* record, int32_t length, bool skip) override;
    void ApplyDeviceConfig(const uint8_t* record, int32_t length) override;
    uint32_t BuildDeviceConfig(int32_t portIndex, uint8_t* packet) override;
    uint32_t PackStatusLed();
    void UnpackStatusLed(uint32_t word);
    // The bytes a received record of that type must hold for this port; 0
    // for a type the port doesn't know.
    uint32_t RequiredLength(uint8_t recordType, int32_t length) const;

    // ------------------------------------------------------------ base hooks
    bool UsesSoftpatch() const override { return m_Type == tbBIDI_OUTPUT && m_OutputMode == tbOUTPUT_SOFTPATCH; }
    bool CanTakeOver() const override
    {
        const int32_t type = m_Type.load(std::memory_order_relaxed);
        return m_TakeOverAllowed && (type == tbBIDI_OUTPUT || type == tbBIDI_KORVALINK);
    }
    void FillTakeOverFrame(uint8_t* frame) override { WriteTakeOverFrame(frame); }
    bool IsEnabled() const override;
    uint32_t GetUniverseRole(uint32_t number, uint32_t kind) const override;
    bool IsOutput() const override { return m_Type == tbBIDI_OUTPUT; }

    // ------------------------------------------------------------ fields
    // The take-over thread reads it (CanTakeOver) while the grid changes it.
    std::atomic<int32_t> m_Type{tbBIDI_DISABLED};
    int32_t m_SerialProtocol = 0;
    int32_t m_InputMode = 0;  // 0 Disabled, 1 Normal, 2 Backup
    int32_t m_SerialLedMode = 0;  // 0 "512 Channels with Merge", 1 "3 Straight Universes"
    int32_t m_InputNumber = -1;
    int32_t m_InputKind = -1;
    int32_t m_Priority = 100;
    int32_t m_StatusLedMode = tbSTATUS_LED_UNIVERSE_COLOUR;
    wxColour m_StatusLedColour = wxColour(0, 0, 0);
    int32_t m_StatusLedAddress = 1;
    int32_t m_GroupId = 0;

protected:
    bool IsDualCustomOutput() const override { return m_Type == tbBIDI_OUTPUT && m_OutputMode == tbOUTPUT_DUAL_CUSTOM; }

private:
    struct UndoState;
    wxString UniverseText(int number, int kind) const;
    // A read of a first-generation output record: the node and its ports.
    void SetNodeGenerationOne();
};
