#pragma once
#include "Library/PropertyGridBaseClasses/MultiValueProperty.h"

#include <cstdint>

struct pqMultiIntTraits
{
    using Value = std::int32_t;
    static wxString ValueText(Value v) { return wxString::Format(wxT("%d"), static_cast<int>(v)); }
    static wxString SummaryText(Value v) { return wxString::Format(wxT(": %d "), static_cast<int>(v)); }
    static wxString ChildText(Value v) { return wxString::Format(wxT("%d"), static_cast<int>(v)); }
    static wxString FileText(Value v) { return wxString::Format(wxT("%d"), static_cast<int>(v)); }
    // Truncated toward zero, saturated at the 32-bit range.
    static Value FromNumber(double n) { return pqClampToInt32(pqDoubleToInt64(n)); }
    static bool Differs(double n, Value v) { return n != static_cast<double>(v); }
};

// Several named signed integers under one name.
class pqMultiIntProperty : public pqMultiValueProperty<pqMultiIntTraits>
{
public:
    pqMultiIntProperty() = default;
    pqMultiIntProperty(pqObjectWithProperties* owner, const wxString& label, const wxArrayString& childNames,
                       wxUint32 flags = 0)
        : pqMultiValueProperty(owner, label, childNames, flags)
    {
    }

    // Sets value index and marks the property modified when it differs; no
    // listener is told and nothing is recorded for undo.
    void SetValue(std::int32_t value, unsigned index);
    // 0 after a failed index assertion.
    std::int32_t GetValue(unsigned index) const;

private:
    wxDECLARE_DYNAMIC_CLASS(pqMultiIntProperty);
};
