#pragma once
// One DMX output of a native device: how the device makes the port's DMX
// (nothing, zero, one source universe, up to three merged, two offsets or a
// per-channel softpatch), its rate, hold, resend universe, RDM mode and
// alias. Grid rows, compact text, configuration record, routing of universe
// levels into the take-over layers and the show-file element all work on the
// same fields. GUI thread, except the base's take-over state.
#include "common/CustomProperties/OutputSidePortProperty.h"

class wxWindow;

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

class tbOutputPortProperty : public tbOutputSidePortProperty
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
    void UpdateRowStates(wxPGProperty* top) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return GetValueAsString(); }
    wxString GetSummaryString() const override;
    int Compare(const pqProperty*) const override { return 0; }

    // ------------------------------------------------------------ undo
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;

    // ------------------------------------------------------------ show file
    void SaveToXml(wxXmlNode* element) override;
    bool LoadValueFromXml(wxXmlNode* element) override;

    // ------------------------------------------------------------ compact text
    wxString GetPortString() const override;
    void FromPortString(const wxString& text) override;

    // ------------------------------------------------------------ base hooks
    bool CompareDeviceConfig(const uint8_t* record, int32_t length, bool skip) override;
    void ApplyDeviceConfig(const uint8_t* record, int32_t length) override;
    uint32_t BuildDeviceConfig(int32_t portIndex, uint8_t* packet) override;
    bool UsesSoftpatch() const override { return m_OutputMode >= tbOUTPUT_SOFTPATCH; }
    void FillTakeOverFrame(uint8_t* frame) override { WriteTakeOverFrame(frame); }
    bool IsEnabled() const override { return m_OutputMode != tbOUTPUT_DISABLED; }
    uint32_t GetUniverseRole(uint32_t number, uint32_t kind) const override;
    bool IsOutput() const override { return true; }

    // The bytes a record of that generation must hold.
    static uint32_t RecordLength(int32_t generation) { return generation >= 2 ? 160 : 156; }

protected:
    bool IsDualCustomOutput() const override { return m_OutputMode == tbOUTPUT_DUAL_CUSTOM; }

private:
    // The text of one universe in the value and compact texts.
    static wxString UniverseText(int number, int kind);
    wxString ValueText(bool summary) const;
};
