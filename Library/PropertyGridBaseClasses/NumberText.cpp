/*
 * Turns text and wxVariant values into numbers and numbers into text, saturating instead of
 * overflowing. The text readers skip leading blanks, read the number at the front and ignore what
 * follows. The variant readers take numeric variant types directly and send any other type through
 * MakeString to those readers. Every reader sets its output to 0 first, so a false return leaves
 * 0. pqFormatCDouble writes with std::to_chars in fixed notation, which always uses '.' whatever
 * the locale.
 */
#include "Library/PropertyGridBaseClasses/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// ASCII digits only.
bool IsDigit(wxUniChar c)
{
    return c >= wxT('0') && c <= wxT('9');
}

// The index of the first character that is not one of the six blanks tested; the whole length when
// every character is blank.
size_t SkipBlanks(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == wxT(' ') || text[i] == wxT('\t') || text[i] == wxT('\n') ||
                                 text[i] == wxT('\r') || text[i] == wxT('\v') || text[i] == wxT('\f')))
        ++i;
    return i;
}
}  // namespace

bool pqReadLeadingInteger(const wxString& text, std::int64_t& value)
{
    value = 0;
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.length() && (text[i] == wxT('+') || text[i] == wxT('-')))
        negative = text[i++] == wxT('-');
    // A sign must be followed by a digit: "", "+" and "-x" give false.
    if (i >= text.length() || !IsDigit(text[i]))
        return false;
    // Accumulate as a negative number so that the minimum fits.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t acc = 0;
    bool saturated = false;
    for (; i < text.length() && IsDigit(text[i]); ++i)
    {
        // Digits past the point of saturation are still consumed, so the loop stops only at the
        // first non-digit.
        const int digit = static_cast<int>(text[i].GetValue() - wxT('0'));
        if (saturated)
            continue;
        // Before acc*10-digit could pass the minimum: "9223372036854775808" reaches acc
        // -922337203685477580, the limit (lowest+8)/10 is the same, so it goes on to exactly
        // lowest.
        if (acc < (lowest + digit) / 10)
        {
            saturated = true;
            acc = lowest;
            continue;
        }
        acc = acc * 10 - digit;
    }
    // A positive text that reached lowest cannot be negated, so it becomes the maximum;
    // "-9223372036854775808" stays lowest.
    if (negative)
        value = acc;
    else
        value = (acc == lowest) ? std::numeric_limits<std::int64_t>::max() : -acc;
    return true;
}

bool pqReadLeadingNumber(const wxString& text, double& value)
{
    value = 0;
    const size_t start = SkipBlanks(text);
    size_t i = start;
    if (i < text.length() && (text[i] == wxT('+') || text[i] == wxT('-')))
        ++i;
    // Digits on either side of the point count, so ".5" reads as 0.5 and "." alone gives false.
    size_t digits = 0;
    while (i < text.length() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.length() && text[i] == wxT('.'))
    {
        ++i;
        while (i < text.length() && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    // An exponent counts only when digits follow it.
    if (i < text.length() && (text[i] == wxT('e') || text[i] == wxT('E')))
    {
        // "2e" and "2e+" read as 2: the 'e' is dropped when no digit follows it.
        size_t j = i + 1;
        if (j < text.length() && (text[j] == wxT('+') || text[j] == wxT('-')))
            ++j;
        if (j < text.length() && IsDigit(text[j]))
        {
            while (j < text.length() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double v = 0;
    // Only the prefix that was scanned is parsed, in the C locale; "1e999" parses as infinite and
    // gives false.
    if (!text.Mid(start, i - start).ToCDouble(&v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool pqVariantToNumber(const wxVariant& variant, double& value)
{
    value = 0;
    if (variant.IsNull())
        return false;
    const wxString type = variant.GetType();
    if (type == wxT("long"))
        value = static_cast<double>(variant.GetLong());
    else if (type == wxT("longlong"))
        value = static_cast<double>(variant.GetLongLong().GetValue());
    else if (type == wxT("ulonglong"))
        value = static_cast<double>(variant.GetULongLong().GetValue());
    else if (type == wxT("bool"))
        value = variant.GetBool() ? 1 : 0;
    else if (type == wxT("double"))
        value = variant.GetDouble();
    else
        return pqReadLeadingNumber(variant.MakeString(), value);
    // A double variant holding NaN or an infinity gives 0 and false.
    if (!std::isfinite(value))
    {
        value = 0;
        return false;
    }
    return true;
}

bool pqVariantToInteger(const wxVariant& variant, std::int64_t& value)
{
    value = 0;
    if (variant.IsNull())
        return false;
    const wxString type = variant.GetType();
    if (type == wxT("long"))
        value = variant.GetLong();
    else if (type == wxT("longlong"))
        value = variant.GetLongLong().GetValue();
    else if (type == wxT("ulonglong"))
    {
        const wxULongLong_t u = variant.GetULongLong().GetValue();
        // A value above the int64 maximum saturates to it.
        value = u > static_cast<wxULongLong_t>(std::numeric_limits<std::int64_t>::max())
                    ? std::numeric_limits<std::int64_t>::max()
                    : static_cast<std::int64_t>(u);
    }
    else if (type == wxT("bool"))
        value = variant.GetBool() ? 1 : 0;
    else if (type == wxT("double"))
    {
        const double d = variant.GetDouble();
        if (!std::isfinite(d))
            return false;
        // Truncated toward zero: -2.7 gives -2.
        value = pqDoubleToInt64(d);
    }
    else
        return pqReadLeadingInteger(variant.MakeString(), value);
    return true;
}

std::int32_t pqClampToInt32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::int64_t pqDoubleToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    // Converting a double outside the int64 range is undefined in C++, hence the checks before
    // this cast.
    return static_cast<std::int64_t>(value);
}

float pqDoubleToFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    const double top = std::numeric_limits<float>::max();
    // A double beyond the float range, infinities included, saturates to the largest finite float
    // instead of becoming infinite.
    if (value > top)
        return std::numeric_limits<float>::max();
    if (value < -top)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

wxString pqFormatCDouble(double value, int decimals)
{
    // Room for the longest double in fixed notation: sign, 309 digits, point.
    decimals = std::max(decimals, 0);
    std::vector<char> text(312 + (size_t)decimals);
    const auto r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    // Empty text if to_chars fails.
    return r.ec == std::errc() ? wxString::FromAscii(text.data(), (size_t)(r.ptr - text.data())) : wxString();
}
