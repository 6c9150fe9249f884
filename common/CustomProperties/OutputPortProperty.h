#pragma once
// One DMX output of a native device: how the device makes the port's DMX
// (nothing, zero, one source universe, up to three merged, two offsets or a
// per-channel softpatch), its rate, hold, resend universe, RDM mode and
// alias. Grid rows, compact text, configuration record, routing of universe
// levels into the take-over layers and the show-file element all work on the
// same fields. GUI thread, except the base's take-over state.
#include "common/CustomProperties/BasePortProperty.h"

class wxWindow;

// Output modes (m_OutputMode).
enum
{
    tbOUTPUT_DISABLED = 0,
    tbOUTPUT_OUT_ZERO = 1,
    tbOUTPUT_SINGLE = 2,
    tbOUTPUT_PRIORITY = 3,
    tbOUTPUT_HTP = 4,
    tbOUTPUT_LTP = 5,
    tbOUTPUT_DUAL_CUSTOM = 6,
    tbOUTPUT_SOFTPATCH = 7,
};

// Child rows, by index.
enum
{
    tbOUTPUT_ROW_MODE = 0,
    tbOUTPUT_ROW_PRIMARY = 1,
    tbOUTPUT_ROW_SECONDARY = 2,
    tbOUTPUT_ROW_TERTIARY = 3,
    tbOUTPUT_ROW_DUAL_CUSTOM = 4,
    tbOUTPUT_ROW_SOFTPATCH = 5,
    tbOUTPUT_ROW_RATE = 6,
    tbOUTPUT_ROW_RESEND = 7,
    tbOUTPUT_ROW_HOLD = 8,
    tbOUTPUT_ROW_RDM = 9,
    tbOUTPUT_ROW_ALIAS = 10,
    tbOUTPUT_ROW_COUNT = 11,
};

enum
{
    tbOUTPUT_RECORD_SIZE = 164,
};

class tbOutputPortProperty : public tbBasePortProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbOutputPortProperty);

public:
    tbOutputPortProperty();
    ~tbOutputPortProperty() override;

    tbOutputPortProperty* Create(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                 int32_t generation, wxUint32 flags, uint8_t takeOverAllowed, uint32_t portIndex);
    void CreateChildren();
    // The settings of a new port (all but name, generation, index, flags).
    void ResetDefaults();

    // ------------------------------------------------------------ grid
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void UpdateRowStates(wxPGProperty* top);
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return GetValueAsString(); }
    wxString GetSummaryString() const override;
    int Compare(const pqProperty*) const override { return 0; }
    bool OnGridButton(wxPropertyGrid* grid, wxWindow* editor, wxEvent& event) override;
    // The mode choices a port of that generation offers.
    static wxPGChoices ModeChoices(int generation);

    // ------------------------------------------------------------ undo
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;

    // ------------------------------------------------------------ show file
    void SaveToXml(wxXmlNode* element) override;
    bool LoadValueFromXml(wxXmlNode* element) override;
    void SaveChannelSettings(wxXmlNode* portElement);
    void LoadChannelSettings(wxXmlNode* settings);

    // ------------------------------------------------------------ compact text
    wxString GetPortString() const override;
    void FromPortString(const wxString& text) override;

    // ------------------------------------------------------------ base hooks
    bool CompareDeviceConfig(const uint8_t* record, int32_t length, bool skip) override;
    void ApplyDeviceConfig(const uint8_t* record, int32_t length) override;
    uint32_t BuildDeviceConfig(int32_t portIndex, uint8_t* packet) override;
    bool UsesSoftpatch() const override { return m_OutputMode >= tbOUTPUT_SOFTPATCH; }
    void FillTakeOverFrame(uint8_t* frame) override { WriteTakeOverFrame(frame); }
    void MergeUniverseDmx(const tbUniverseOutput& output) override;
    MergeHint GetMergeHint(int number, int kind) const override;
    uint32_t* GetSoftpatchPrimary() override { return m_Primary; }
    uint32_t* GetSoftpatchSecondary() override { return m_Secondary; }
    uint32_t* GetSoftpatchTertiary() override { return m_Tertiary; }
    uint32_t* GetSoftpatchMerge() override { return m_Merge; }
    bool IsEnabled() const override { return m_OutputMode != tbOUTPUT_DISABLED; }
    uint32_t GetUniverseRole(uint32_t number, uint32_t kind) const override;
    tbUniverse* GetSourceUniverse(int source) const override;
    bool IsOutput() const override { return true; }
    wxString GetAlias() const override { return m_Alias; }

    // The record's mode code of a mode, and the mode a code names.
    static uint8_t ModeCode(int32_t mode, int32_t generation);
    static int32_t ModeFromCode(uint8_t code);
    // The mode name of the value texts ("" outside 0-7).
    static wxString ModeName(int32_t mode);
    // The bytes a record of that generation must hold.
    static uint32_t RecordLength(int32_t generation) { return generation >= 2 ? 160 : 156; }

    // ------------------------------------------------------------ fields
    wxString m_PortName;
    wxString m_Alias;
    wxString m_SoftpatchName;
    int32_t m_OutputMode = tbOUTPUT_DISABLED;
    // Primary, secondary, tertiary source universe.
    int32_t m_UniverseNumber[3] = {-1, -1, -1};
    int32_t m_UniverseKind[3] = {-1, -1, -1};
    int32_t m_Rate = 0;
    int32_t m_ResendNumber = -1;
    int32_t m_ResendKind = -1;
    int32_t m_Hold = 0;
    uint32_t m_Primary[512];
    uint32_t m_Secondary[512];
    uint32_t m_Tertiary[512];
    uint32_t m_Merge[512];
    int32_t m_PrimaryOffset = 0;
    int32_t m_SecondaryOffset = 0;
    int32_t m_FlexMode = 0;
    int32_t m_FlexNumber = -1;
    int32_t m_FlexKind = -1;
    int32_t m_FlexChannel = 1;

protected:
    wxString* PortNameField() override { return &m_PortName; }

private:
    // The text of one universe in the value and compact texts.
    static wxString UniverseText(int number, int kind);
    wxString ValueText(bool summary) const;
    // Sets one universe from a record code, moving this port's registration.
    void SetUniverseFromCode(int32_t& number, int32_t& kind, uint32_t code);
    bool Mismatch(const char* key);
};
