/*
 * Plugs float text and conversion into the shared multi-value body: six decimals for files and the
 * whole-value text, two for the summary and child rows.
 */
#pragma once
#include "Library/PropertyGridBaseClasses/MultiValueProperty.h"

#include <cmath>

struct pqMultiFloatTraits
{
    using Value = float;
    static wxString ValueText(Value v) { return pqFormatCDouble(v, 6); }
    static wxString SummaryText(Value v) { return wxT(": ") + pqFormatCDouble(v, 2) + wxT(" "); }
    static wxString ChildText(Value v) { return pqFormatCDouble(v, 2); }
    static wxString FileText(Value v) { return pqFormatCDouble(v, 6); }
    // Rounded to float, saturated at the float range.
    static Value FromNumber(double n) { return pqDoubleToFloat(n); }
    // Grid text is compared with a tolerance: 0.1 typed against the stored 0.1f differs by about
    // 1.5e-9, under 0.00001, so it does not count as different.
    static bool Differs(double n, Value v) { return !(std::fabs(n - static_cast<double>(v)) <= 0.00001); }
};

// Several named floats under one name.
class pqMultiFloatProperty : public pqMultiValueProperty<pqMultiFloatTraits>
{
public:
    pqMultiFloatProperty() = default;
    pqMultiFloatProperty(pqObjectWithProperties* owner, const wxString& label, const wxArrayString& childNames,
                         wxUint32 flags = 0)
        : pqMultiValueProperty(owner, label, childNames, flags)
    {
    }

    void SetValue(float value, unsigned index);
    // 0 after a failed index assertion.
    float GetValue(unsigned index) const;

private:
    wxDECLARE_DYNAMIC_CLASS(pqMultiFloatProperty);
};
