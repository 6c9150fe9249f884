#pragma once
// Readers of the number texts that files, devices, copies and grid rows give
// the property kinds. They read the leading number of a text the way the C
// library would, but only finite decimals: "nan", "inf", hexadecimal forms and
// values beyond the range of a double never come out as a value.
#include <wx/string.h>
#include <wx/variant.h>

#include <cstdint>

// Leading decimal integer with optional sign (leading white space skipped);
// digits that do not fit saturate at the 64-bit limits. False when the text
// does not begin with an integer (value is then 0).
bool pqReadLeadingInteger(const wxString& text, std::int64_t& value);

// Leading decimal number (sign, digits, fraction, exponent), read in the C
// locale. False, with 0, when the text does not begin with a number or the
// number is not finite as a double (1e999).
bool pqReadLeadingNumber(const wxString& text, double& value);

// "%.*f" with a point, whatever the process locale: the toolkit's C-locale
// formatting still writes the locale's decimal comma, and a file written so
// would read back as other numbers.
wxString pqFormatCDouble(double value, int decimals);

// A variant as a number: integer, floating, boolean variants directly, any
// other by its text through pqReadLeadingNumber. A null variant or a
// non-finite double gives false and 0.
bool pqVariantToNumber(const wxVariant& variant, double& value);

// A variant as an integer: integer variants directly, floating ones truncated
// toward zero and saturated, texts through pqReadLeadingInteger.
bool pqVariantToInteger(const wxVariant& variant, std::int64_t& value);

// Saturating conversions.
std::int32_t pqClampToInt32(std::int64_t value);
std::int64_t pqDoubleToInt64(double value);  // truncated toward zero, saturated
float pqDoubleToFloat(double value);         // finite: saturated at the float range
