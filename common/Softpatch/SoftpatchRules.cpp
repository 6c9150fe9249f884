/*
 * Implements the softpatch rules that need no window. Entries and merge codes become display text
 * or template keywords, and keywords and menu ids become codes again. Three-source merges clear
 * the sources they leave unused. Assignments and selection patterns are turned into entry and row
 * lists, and the template's decimal numbers are read. The functions share no state and work only
 * on their arguments, so callers may use them in any order. Bit 9 (512) of a source entry marks a
 * fixed level or none.
 */
#include "common/Softpatch/SoftpatchRules.h"

#include <algorithm>
#include <climits>

namespace tbSoftpatch
{

wxString EntryText(int entry, const wxString& label, bool withLabel)
{
    // The low nine bits hold either the 0-based channel index or the fixed level, depending on bit
    // 9.
    const int n = entry & 511;
    // A channel shows 1-based, so entry 0 gives "1" and entry 511 gives "512".
    if ((entry & 512) == 0)
    {
        wxString text = wxString::Format(wxT("%d"), n + 1);
        if (withLabel && !label.empty())
            text += wxT(" (") + label + wxT(")");
        return text;
    }
    // A fixed level shows as F(level), so 512 + 40 gives "F(40)". Entry 512 alone (kNone) falls
    // through to "-".
    if (n != 0)
        return wxString::Format(wxT("F(%d)"), n);
    return wxT("-");
}

bool MergeText(int code, bool triple, bool flex, wxString& text)
{
    // Only index 3 differs between the two-source ports; the flex port shows "Flex" in its place
    // (see the choice below).
    static const wxChar* const kTwo[] = {wxT("Primary"), wxT("Secondary"), wxT("HTP"), wxT("LTP")};
    static const wxChar* const kThree[] = {wxT("Primary"), wxT("Secondary"), wxT("Tertiary"), wxT("HTP"),
                                           wxT("HTP Max"),  wxT("Control"),   wxT("Fade")};
    // A code outside the variant's range returns false before text is assigned, so the caller's
    // text keeps its old value.
    if (triple)
    {
        if (code < 0 || code > 6)
            return false;
        text = kThree[code];
        return true;
    }
    if (code < 0 || code > 3)
        return false;
    text = (code == 3 && flex) ? wxT("Flex") : kTwo[code];
    return true;
}

// Each pointer addresses a single entry of one row, not a whole table.
void ClearUnusedSources(int code, int* primary, int* secondary, int* tertiary)
{
    // A null pointer is skipped, so callers may pass only the entries they have.
    auto clear = [](int* entry) {
        if (entry)
            *entry = kNone;
    };
    // Only codes 0..2 clear anything. Codes 3..6 and any other value fall to default and leave all
    // three entries.
    switch (code)
    {
    case 0:
        clear(secondary);
        clear(tertiary);
        break;
    case 1:
        clear(primary);
        clear(tertiary);
        break;
    case 2:
        clear(primary);
        clear(secondary);
        break;
    default:
        break;
    }
}

std::vector<int> AssignedEntries(size_t count, bool fixed, int value, int increment, int loop, int repeat)
{
    std::vector<int> entries;
    entries.reserve(count);
    // d is the offset from the start channel, steps counts the steps taken since the last loop
    // restart, and run is the position inside the current group of repeat rows. Trace with value
    // 10, increment, repeat 2, loop 2 and count 6: entries 9, 9, 10, 10, 9, 9.
    int d = 0, steps = 0, run = 1;
    for (size_t k = 0; k < count; ++k)
    {
        if (fixed)
        {
            // A fixed assignment ignores increment, loop and repeat. Value 0 gives 512, which is
            // kNone, and value 40 gives 552.
            entries.push_back(512 + value);
            continue;
        }
        // The sum is formed in 64 bits so that an extreme value plus the offset cannot overflow.
        // The value - 1 turns the 1-based channel into a row index.
        const long long channel = (long long)value - 1 + d;
        entries.push_back(channel >= 0 && channel <= 511 ? (int)channel : kNone);
        // Because run starts at 1 and only grows, a repeat below 1 never matches, and the channel
        // then never steps.
        if (run == repeat)
        {
            ++steps;
            // kSame (and any other increment) still counts a step for the loop, but it leaves the
            // offset where it is.
            if (increment == kIncrement)
                ++d;
            else if (increment == kDecrement)
                --d;
            run = 1;
        }
        else
            ++run;
        // A loop of 0 or less never restarts the stepping.
        if (loop > 0 && steps >= loop)
        {
            steps = 0;
            d = 0;
        }
    }
    return entries;
}

// Trace with channels 2, skip 1, repeat 3, begin 1, end 512: the blocks start at rows 0, 3 and 6,
// giving 0, 1, 3, 4, 6, 7.
std::vector<int> PatternRows(int channels, int skip, int repeat, int begin, int end)
{
    std::vector<int> rows;
    if (repeat < 1)
        return rows;
    // 64-bit counting: no spin value can overflow it, and a block that lies
    // wholly past the last row ends the walk.
    long long i = (long long)begin - 1;
    for (int block = 0; block < repeat; ++block)
    {
        const long long s = i;
        // Rows below 0, above 511, or at or past end are skipped. Since end is 1-based, row end -
        // 1 is still kept.
        for (int c = 0; c < channels; ++c, ++i)
            if (i >= 0 && i <= 511 && i < end)
                rows.push_back((int)i);
        // The next block is placed from the start of this block, not from where the inner loop
        // stopped.
        i = s + channels + skip;
        // The walk stops early only when it moves forward. With a negative skip or channel count,
        // a later block can come back into range.
        if (i > 511 && skip >= 0 && channels >= 0)
            break;
    }
    // A negative skip makes blocks overlap or run backward (channels 3, skip -2 gives 0..2 then
    // 1..3), so the rows are sorted and duplicates removed.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Only the first blank splits the label, so "1 Pan Fine" gives "Pan Fine".
wxString ParameterName(const wxString& label)
{
    const int blank = label.Find(wxT(' '));
    if (blank == wxNOT_FOUND)
        return wxString();
    return label.Mid((size_t)blank + 1);
}

// labels must hold kChannels entries. A null pointer gives an empty list.
std::vector<wxString> ParameterNames(const wxString* labels)
{
    std::vector<wxString> names;
    if (!labels)
        return names;
    for (int c = 0; c < kChannels; ++c)
    {
        const wxString name = ParameterName(labels[c]);
        // The linear search keeps the first-seen order, and its cost stays bounded by the 512
        // labels.
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
    }
    return names;
}

// The same menu id can map to different codes by variant. 6018 gives 2 (HTP) with two sources but
// 3 (HTP) with three. Both 6019 and 6020 give 3. The result is not checked against the variant's
// range.
int MergeCodeOfCommand(int id, bool triple)
{
    switch (id)
    {
    case 6016:
        return 0;
    case 6017:
        return 1;
    case 6018:
        return triple ? 3 : 2;
    case 6019:
    case 6020:
        return 3;
    case 6021:
        return 2;
    case 6022:
        return 4;
    case 6023:
        return 5;
    case 6024:
        return 6;
    default:
        return -1;
    }
}

wxString MergeKeyword(int code, bool triple)
{
    // Code 3 of the two-source ports has one keyword shared by LTP and Flex. The reader therefore
    // cannot tell the two apart, and the port type decides the meaning.
    static const wxChar* const kTwo[] = {wxT("pri"), wxT("sec"), wxT("htp"), wxT("ltp/flx")};
    static const wxChar* const kThree[] = {wxT("pri"), wxT("sec"), wxT("ter"), wxT("htp"), wxT("htpm"), wxT("con"), wxT("fad")};
    if (triple)
        return code >= 0 && code <= 6 ? wxString(kThree[code]) : wxString();
    return code >= 0 && code <= 3 ? wxString(kTwo[code]) : wxString();
}

int MergeCodeOfKeyword(const wxString& keyword, bool triple)
{
    // The loop runs to 6 to cover both variants. In the two-source variant, codes 4..6 return
    // empty and never match.
    for (int code = 0; code <= 6; ++code)
    {
        const wxString k = MergeKeyword(code, triple);
        if (!k.empty() && k == keyword)
            return code;
    }
    return -1;
}

bool ReadLeadingNumber(const wxString& text, int& value)
{
    size_t i = 0;
    const size_t n = text.length();
    // The blanks skipped are the six that C's isspace accepts in the C locale.
    while (i < n && (text[i] == wxT(' ') || text[i] == wxT('\t') || text[i] == wxT('\n') || text[i] == wxT('\r') ||
                     text[i] == wxT('\v') || text[i] == wxT('\f')))
        ++i;
    // Text with no digits still succeeds with 0, so "", "+" and "x" all give 0 and true.
    bool negative = false;
    if (i < n && (text[i] == wxT('+') || text[i] == wxT('-')))
    {
        negative = text[i] == wxT('-');
        ++i;
    }
    long long v = 0;
    for (; i < n && text[i] >= wxT('0') && text[i] <= wxT('9'); ++i)
    {
        v = v * 10 + (text[i].GetValue() - '0');
        // The limit INT_MAX + 1 leaves room for the magnitude of INT_MIN and stops the accumulator
        // long before a long long would overflow. "-2147483648" reads, but "2147483648" returns
        // false.
        if (v > (long long)INT_MAX + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = (int)v;
    return true;
}

}  // namespace tbSoftpatch
