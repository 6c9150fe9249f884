// The softpatch rules without a window: entry and merge texts, the stepping
// of an assignment, selection patterns and parameter names.
#include "common/Softpatch/SoftpatchRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tbSoftpatch;

// Entries 0 to 511 show as channel entry+1, 512 shows as "-", and 512+k shows as "F(k)". The label
// is added in parentheses only when it is asked for and is not empty, and never for entry 512.
TEST(SoftpatchRules, EntryTexts)
{
    struct Case
    {
        int entry;
        const char* label;
        bool withLabel;
        const char* text;
    } cases[] = {
        {0, "", false, "1"},
        {511, "", false, "512"},
        {512, "", false, "-"},      // none
        {512 + 1, "", false, "F(1)"},
        {512 + 255, "", false, "F(255)"},
        {4, "#12 Pan", true, "5 (#12 Pan)"},
        {4, "#12 Pan", false, "5"},  // View Parameters unticked
        {4, "", true, "5"},          // no label: no parenthesis
        {512, "#12 Pan", true, "-"},
    };
    // Streaming the entry into the failure message identifies the failing row, since the cases
    // carry no name.
    for (const Case& c : cases)
        EXPECT_EQ(EntryText(c.entry, wxString::FromUTF8(c.label), c.withLabel).ToStdString(), c.text) << c.entry;
}

// Dual codes 0 to 3 each have a name, and flex renames only code 3. Triple has its own seven names
// for 0 to 6. A code outside the variant's set returns false.
TEST(SoftpatchRules, MergeTextsPerVariant)
{
    struct Case
    {
        int code;
        bool triple, flex;
        const char* text;  // null: outside the variant's set
    } cases[] = {
        {0, false, false, "Primary"}, {1, false, false, "Secondary"}, {2, false, false, "HTP"},   {3, false, false, "LTP"},
        {3, false, true, "Flex"},     {4, false, false, nullptr},     {5, false, true, nullptr}, {-1, false, false, nullptr},
        {0, true, false, "Primary"},  {1, true, false, "Secondary"},  {2, true, false, "Tertiary"}, {3, true, false, "HTP"},
        {4, true, false, "HTP Max"},  {5, true, false, "Control"},    {6, true, false, "Fade"},   {7, true, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // The sentinel shows that an unknown code leaves the caller's text as it was and does not
        // clear it.
        wxString text = wxT("unchanged");
        const bool known = MergeText(c.code, c.triple, c.flex, text);
        EXPECT_EQ(known, c.text != nullptr) << c.code;
        EXPECT_EQ(text.ToStdString(), c.text ? c.text : "unchanged") << c.code;
    }
}

TEST(SoftpatchRules, MergeCommandsGiveTheVariantsCodes)
{
    // "HTP" is 2 with two sources and 3 with three.
    EXPECT_EQ(MergeCodeOfCommand(6018, false), 2);
    EXPECT_EQ(MergeCodeOfCommand(6018, true), 3);
    EXPECT_EQ(MergeCodeOfCommand(6016, true), 0);
    EXPECT_EQ(MergeCodeOfCommand(6017, false), 1);
    // 6019 and 6020 both give 3 with two sources, so two commands share one dual code.
    EXPECT_EQ(MergeCodeOfCommand(6019, false), 3);
    EXPECT_EQ(MergeCodeOfCommand(6020, false), 3);
    EXPECT_EQ(MergeCodeOfCommand(6021, true), 2);
    EXPECT_EQ(MergeCodeOfCommand(6022, true), 4);
    EXPECT_EQ(MergeCodeOfCommand(6023, true), 5);
    EXPECT_EQ(MergeCodeOfCommand(6024, true), 6);
    // The neighbours of the run 6016 to 6024 map to no code and give -1.
    EXPECT_EQ(MergeCodeOfCommand(6015, true), -1);
    EXPECT_EQ(MergeCodeOfCommand(6025, true), -1);
}

// Code 0 keeps only the first source, 1 keeps only the second and 2 keeps only the third. Codes 3
// to 6 and 9, a code no variant names, keep all three.
TEST(SoftpatchRules, ClearingTheSourcesAMergeTypeDoesNotUse)
{
    struct Case
    {
        int code;
        int p, s, t;
    } cases[] = {
        {0, 4, 512, 512}, {1, 512, 5, 512}, {2, 512, 512, 6}, {3, 4, 5, 6}, {4, 4, 5, 6}, {5, 4, 5, 6}, {6, 4, 5, 6}, {9, 4, 5, 6},
    };
    for (const Case& c : cases)
    {
        // Distinct starting values make any cleared source show as 512 and any swapped one show as
        // a mismatch.
        int p = 4, s = 5, t = 6;
        ClearUnusedSources(c.code, &p, &s, &t);
        EXPECT_EQ(p, c.p) << c.code;
        EXPECT_EQ(s, c.s) << c.code;
        EXPECT_EQ(t, c.t) << c.code;
    }
}

// The value is a 1-based channel, or a level when fixed, and the entries come out 0-based, so
// value 10 gives 9. A fixed level stores 512 plus the level, so 255 gives 767.
TEST(SoftpatchRules, AssignedEntries)
{
    const int N = kNone;
    struct Case
    {
        const char* what;
        size_t count;
        bool fixed;
        int value, increment, loop, repeat;
        std::vector<int> entries;
    } cases[] = {
        {"Decrement from 1", 3, false, 1, kDecrement, 0, 1, {0, N, N}},
        {"fixed 0 stores none", 2, true, 0, kIncrement, 0, 1, {512, 512}},
        {"fixed 255", 2, true, 255, kIncrement, 0, 1, {767, 767}},
        {"510 runs out", 5, false, 510, kIncrement, 0, 1, {509, 510, 511, N, N}},
        {"repeat 3", 7, false, 1, kIncrement, 0, 3, {0, 0, 0, 1, 1, 1, 2}},
        {"Same with loop 4", 6, false, 20, kSame, 4, 1, {19, 19, 19, 19, 19, 19}},
        {"repeat 2 loop 2 from 10", 5, false, 10, kIncrement, 2, 2, {9, 9, 10, 10, 9}},
        {"Decrement with loop", 5, false, 10, kDecrement, 2, 1, {9, 8, 9, 8, 9}},
        {"repeat 0 never steps", 3, false, 7, kIncrement, 0, 0, {6, 6, 6}},
        {"nothing selected", 0, false, 7, kIncrement, 0, 1, {}},
    };
    // Tracing "repeat 2 loop 2 from 10": channel 10 is entry 9, held for two entries, then entry
    // 10 for two. After two distinct values the loop returns to 9, giving 9, 9, 10, 10, 9.
    // Stepping below 0 or above 511 gives N for the remaining entries.
    for (const Case& c : cases)
        EXPECT_EQ(AssignedEntries(c.count, c.fixed, c.value, c.increment, c.loop, c.repeat), c.entries) << c.what;
}

namespace
{
// Channels are 1-based and rows are 0-based, so Range(10, 12) yields rows 9, 10 and 11.
std::vector<int> Range(int first, int last)  // rows of channels first..last
{
    std::vector<int> rows;
    for (int c = first; c <= last; ++c)
        rows.push_back(c - 1);
    return rows;
}
// Concatenates the parts in argument order, so the expected rows stay ascending when each part is.
std::vector<int> Join(std::vector<std::vector<int>> parts)
{
    std::vector<int> rows;
    for (auto& p : parts)
        rows.insert(rows.end(), p.begin(), p.end());
    return rows;
}
}  // namespace

TEST(SoftpatchRules, SelectionPatterns)
{
    // Blocks of four channels start every eight: 1-4, 9-12 and so on up to 505-508. That makes 64
    // blocks, matching a repeat of 64 with a skip of 4.
    std::vector<int> fours;
    for (int start = 1; start <= 505; start += 8)
        for (int c = start; c < start + 4; ++c)
            fours.push_back(c - 1);
    struct Case
    {
        const char* what;
        int channels, skip, repeat, begin, end;
        std::vector<int> rows;
    } cases[] = {
        {"first values", 1, 0, 1, 1, 512, {0}},
        {"blocks of 3", 3, 5, 4, 10, 512, Join({Range(10, 12), Range(18, 20), Range(26, 28), Range(34, 36)})},
        {"all", 2, 0, 256, 1, 512, Range(1, 512)},
        {"up to End", 50, 0, 3, 1, 100, Range(1, 100)},
        {"past 512", 20, 0, 1, 500, 512, Range(500, 512)},
        {"Begin after End", 1, 0, 1, 20, 10, {}},
        {"every other four", 4, 4, 64, 1, 512, fours},
        {"repeat 0", 4, 0, 0, 1, 512, {}},
    };
    // Each block takes channels, then passes over skip channels, for repeat blocks from Begin.
    // With 3 channels and skip 5 from 10, blocks start at 10, 18, 26 and 34. A pattern wanting 150
    // channels stops at End 100, and one starting at 500 stops at 512.
    for (const Case& c : cases)
        EXPECT_EQ(PatternRows(c.channels, c.skip, c.repeat, c.begin, c.end), c.rows) << c.what;
}

TEST(SoftpatchRules, ParameterNames)
{
    // ParameterName drops everything up to and including the first blank, so only the first "#n "
    // goes. Text with no blank gives an empty name.
    EXPECT_EQ(ParameterName(wxT("#12 Pan Fine")), wxT("Pan Fine"));
    EXPECT_EQ(ParameterName(wxT("#3 Dimmer/#4 Red")), wxT("Dimmer/#4 Red"));
    EXPECT_EQ(ParameterName(wxT("#12")), wxString());
    EXPECT_EQ(ParameterName(wxString()), wxString());

    // ParameterNames reads through a pointer, so the vector holds one label for each of the 512
    // rows. Labels left unset are empty and add no name.
    std::vector<wxString> labels(512);
    labels[0] = wxT("#1 Dimmer");
    labels[1] = wxT("#2 Dimmer");  // same name: listed once
    labels[2] = wxT("#1 Pan Fine");
    labels[3] = wxT("#5");          // no blank: no name
    labels[4] = wxT("#3 Dimmer/#4 Dimmer");
    labels[9] = wxT("#9 dimmer");   // case-sensitive
    // Names keep the order in which they first appear. Each distinct name is listed once, compared
    // case-sensitively.
    const std::vector<wxString> expected = {wxT("Dimmer"), wxT("Pan Fine"), wxT("Dimmer/#4 Dimmer"), wxT("dimmer")};
    EXPECT_EQ(ParameterNames(labels.data()), expected);
}

// Leading blanks and one sign are accepted, and reading stops at the first non-digit. Text with no
// digits reads 0 and still counts as fitting. A value outside int's range returns false.
TEST(SoftpatchRules, LeadingNumbers)
{
    struct Case
    {
        const char* text;
        bool fits;
        int value;
    } cases[] = {
        {"12", true, 12},   {"  12x", true, 12},         {"-7", true, -7},     {"+3", true, 3},
        {"", true, 0},      {"abc", true, 0},            {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},          {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        int value = 0;
        EXPECT_EQ(ReadLeadingNumber(wxString::FromUTF8(c.text), value), c.fits) << c.text;
        // The value is checked only when the number fits, so nothing is fixed about what it holds
        // after an overflow.
        if (c.fits)
            EXPECT_EQ(value, c.value) << c.text;
    }
}
