/*
 * Converts softpatch table entries and merge codes to and from their show file texts. An entry
 * holds a source channel, counted from 0, in its low nine bits, and bit 512 marks a fixed level
 * instead of a channel.
 */
#include "common/CustomProperties/ChannelSettingsText.h"

#include "Library/PropertyGridBaseClasses/NumberText.h"

namespace
{
const char* const kMergeNames3[7] = {"Primary", "Secondary", "Tertiary", "HTP", "HTP_Max", "Control", "Fade"};
const char* const kMergeNames[4] = {"Primary", "Secondary", "HTP", "LTP_Flex"};
constexpr uint32_t kNoSource = 512;
}  // namespace

namespace tbChannelSettings
{
wxString SourceText(uint32_t entry)
{
    // Entry 5 gives "6", and entry 519 (512 | 7) gives "F7". ReadSource turns each text back into
    // the same entry.
    if (entry & 512)
        return wxString::Format(wxT("F%u"), entry & 511);
    return wxString::Format(wxT("%u"), (entry & 511) + 1);
}

uint32_t ReadSource(const wxString& text)
{
    std::int64_t n = 0;
    // The F is looked for anywhere in the text and only what follows it is read, so "x F3" still
    // reads as fixed level 3.
    const int f = text.Find(wxT('F'));
    if (f != wxNOT_FOUND)
    {
        pqReadLeadingInteger(text.Mid((size_t)f + 1), n);
        return n >= 0 && n <= 511 ? (uint32_t)n | 512u : kNoSource;
    }
    if (!pqReadLeadingInteger(text, n) || n < 1 || n > 512)
        return kNoSource;
    return (uint32_t)(n - 1);
}

wxString MergeName(uint32_t code, int32_t generation)
{
    if (generation == 3)
        return wxString::FromAscii(code < 7 ? kMergeNames3[code] : kMergeNames3[0]);
    return wxString::FromAscii(code < 4 ? kMergeNames[code] : kMergeNames[0]);
}

void ReadMerge(const wxString& name, int32_t generation, uint32_t& code)
{
    if (name.empty())
        return;
    const char* const* names = generation == 3 ? kMergeNames3 : kMergeNames;
    const uint32_t count = generation == 3 ? 7 : 4;
    // The code is reset before matching, so a name the table lacks leaves "Primary" (0).
    code = 0;
    for (uint32_t m = 0; m < count; ++m)
        if (name == wxString::FromAscii(names[m]))
            code = m;
}
}  // namespace tbChannelSettings
