#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

#include <cstdint>

class pqPool;

// One unsigned 32-bit integer, with the rules of the signed kind (wrap,
// uniqueness) and the value series (0x800) across objects edited at once.
// Its text is the "%d" form of its bits: 4294967295 reads "-1".
class pqUIntProperty : public pqProperty
{
public:
    pqUIntProperty();
    pqUIntProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
                   wxUint32 flags = 0, std::uint32_t value = 0);
    ~pqUIntProperty() override;

    // Stores the value as given: no range, no uniqueness, no modified flag.
    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0, std::uint32_t value = 0);

    // Copies value, label, name and flags (not range, pool or base).
    pqUIntProperty& operator=(const pqUIntProperty& other);

    std::uint32_t GetValue() const { return m_Value; }
    std::uint32_t SetValue(std::uint32_t value);
    void SetRange(std::uint32_t min, std::uint32_t max);
    std::uint32_t GetMin() const { return m_Min; }
    std::uint32_t GetMax() const { return m_Max; }
    void SetPool(pqPool* pool) { m_Pool = pool; }
    pqPool* GetPool() const { return m_Pool; }
    // At least two upper-case hexadecimal digits.
    wxString FormatHex() const;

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

    std::uint32_t UniqueCheck(std::uint32_t value, bool up) const;

    // Display base of the grid row, 10 or 16; the owner writes it directly.
    std::uint32_t m_Base = 10;

protected:
    std::uint32_t ApplyRules(std::uint32_t value) const;
    // After every change of the value, however it came (Init, setter, grid,
    // undo, file, copy).
    virtual void ValueChanged(std::uint32_t previous);

    std::uint32_t m_Value = 0;
    std::uint32_t m_Min = 0;
    std::uint32_t m_Max = UINT32_MAX;
    pqPool* m_Pool = nullptr;

private:
    // Every writer of m_Value stores through this.
    void Store(std::uint32_t value);
    wxDECLARE_DYNAMIC_CLASS(pqUIntProperty);
};
