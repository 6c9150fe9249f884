#pragma once
// One DMX input of a native node: the node receives DMX on the port and sends
// it to the network as one universe, in mode Normal or Backup. Grid rows,
// compact text, configuration record and show-file element work on the same
// few fields. GUI thread.
#include "common/CustomProperties/BasePortProperty.h"

// Input modes (m_Mode).
enum
{
    tbINPUT_DISABLED = -1,
    tbINPUT_NORMAL = 0,
    tbINPUT_BACKUP = 1,
};

// Child rows, by index.
enum
{
    tbINPUT_ROW_MODE = 0,
    tbINPUT_ROW_UNIVERSE = 1,
    tbINPUT_ROW_PRIORITY = 2,
    tbINPUT_ROW_ALIAS = 3,
    tbINPUT_ROW_COUNT = 4,
};

class tbInputPortProperty : public tbBasePortProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbInputPortProperty);

public:
    tbInputPortProperty();
    tbInputPortProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                        int32_t generation, wxUint32 flags);
    ~tbInputPortProperty() override;

    tbInputPortProperty* Create(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                int32_t generation, wxUint32 flags);

    // ------------------------------------------------------------ grid
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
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
    bool CanTakeOver() const override { return false; }
    bool IsEnabled() const override { return m_Mode != tbINPUT_DISABLED; }
    uint32_t GetUniverseRole(uint32_t number, uint32_t kind) const override;
    wxString GetAlias() const override { return m_Alias; }

    // ------------------------------------------------------------ fields
    wxString m_PortName;
    wxString m_Alias;
    int32_t m_Mode = tbINPUT_DISABLED;
    int32_t m_UniverseNumber = -1;
    int32_t m_UniverseKind = -1;
    int32_t m_Priority = 100;

protected:
    wxString* PortNameField() override { return &m_PortName; }

private:
    void Setup(pqObjectWithProperties* owner, const wxString& label, const wxString& name, int32_t generation,
               wxUint32 flags);
    void ShowRows(wxPGProperty* top);
    // An sACN universe never goes out without a priority.
    void DefaultPriority();
    bool Mismatch(const char* key);
};
