#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

#include <cstdint>

class pqPool;

// One signed 32-bit integer. Every path that changes the value wraps it
// around at the ends of the range and, with the unique flag (0x08), moves it
// until no other object of the pool has it.
class pqIntProperty : public pqProperty
{
public:
    pqIntProperty();
    pqIntProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
                  wxUint32 flags = 0, std::int32_t value = 0);
    ~pqIntProperty() override;

    // Stores the value as given: no range, no uniqueness, no modified flag.
    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0, std::int32_t value = 0);

    // Copies value, label, name and flags (not range or pool).
    pqIntProperty& operator=(const pqIntProperty& other);

    std::int32_t GetValue() const { return m_Value; }
    // Wrap rule, then the uniqueness rule; returns the stored value.
    std::int32_t SetValue(std::int32_t value);
    void SetRange(std::int32_t min, std::int32_t max);
    std::int32_t GetMin() const { return m_Min; }
    std::int32_t GetMax() const { return m_Max; }
    void SetPool(pqPool* pool) { m_Pool = pool; }
    pqPool* GetPool() const { return m_Pool; }

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    int Compare(const pqProperty* other) const override;
    int GetValueAsInt() const override;
    wxVariant GetValueAsVariant() const override;

    // The value moved on (up or down) until no other object of the pool has it.
    std::int32_t UniqueCheck(std::int32_t value, bool up) const;

protected:
    // Wrap and, when flagged, uniqueness for a requested value.
    std::int32_t ApplyRules(std::int32_t value) const;

    std::int32_t m_Value = 0;
    std::int32_t m_Min = INT32_MIN;
    std::int32_t m_Max = INT32_MAX;
    pqPool* m_Pool = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(pqIntProperty);
};
