#pragma once
// The rules of a node port's softpatch that need no window: how a source and
// a merge entry read as text, which sources a merge type leaves unused, how
// an assignment steps through the selected rows and which rows a selection
// pattern picks. The softpatch editor and its tests share them.
//
// A source entry is 0..511 for source channel 1..512, 512 for none and
// 512 + v for a fixed level v of 1..255 (bit 9 marks "not a channel", the low
// nine bits hold the level).
#include <wx/string.h>

#include <vector>

namespace tbSoftpatch
{
const int kChannels = 512;
const int kNone = 512;

// Port types of the editor: two sources with LTP, two with Flex, three.
enum PortType
{
    kTwoSourceLtp = 1,
    kTwoSourceFlex = 2,
    kThreeSource = 3,
};

// The text of a source entry: "%d" of the channel, with " (label)" appended
// when withLabel and the label is not empty; "F(%d)" of a fixed level; "-"
// for none.
wxString EntryText(int entry, const wxString& label, bool withLabel);

// The untranslated text of a merge code in a variant; false (text untouched)
// for a code outside the variant's set.
bool MergeText(int code, bool triple, bool flex, wxString& text);

// The three-source variant shows only the sources a merge code uses: 0 keeps
// the primary, 1 the secondary, 2 the tertiary; the others become none.
// Codes 3..6 use all three. Null tables are left alone.
void ClearUnusedSources(int code, int* primary, int* secondary, int* tertiary);

// Increment choices of the channel dialog.
enum Increment
{
    kDecrement = 0,
    kSame = 1,
    kIncrement = 2,
};

// The entries an assignment writes into `count` selected rows, in list
// order: a fixed level (512 + value; 0 stores none) or source channel value
// stepping by the increment after every `repeat` rows and starting again
// after `loop` steps (loop 0: never). Channels that step outside 1..512 give
// none.
std::vector<int> AssignedEntries(size_t count, bool fixed, int value, int increment, int loop, int repeat);

// The rows (0..511) a selection pattern picks, ascending and without
// duplicates: `repeat` blocks of `channels` rows, each next block starting
// channels + skip after the one before, from begin and only up to end.
std::vector<int> PatternRows(int channels, int skip, int repeat, int begin, int end);

// The parameter name of a source label: the text after its first blank;
// empty when the label has no blank.
wxString ParameterName(const wxString& label);

// The distinct, non-empty parameter names of a column's labels in source
// channel order.
std::vector<wxString> ParameterNames(const wxString* labels);

// The merge code a merge menu command sets, -1 for an id that is none.
int MergeCodeOfCommand(int id, bool triple);

// The template's merge keyword of a code in a variant; empty when the code
// has none there.
wxString MergeKeyword(int code, bool triple);
// The code of a merge keyword in a variant; -1 when it has none there.
int MergeCodeOfKeyword(const wxString& keyword, bool triple);

// A decimal number as the template reads it: leading white space skipped, an
// optional sign, the digits up to the first other character (none give 0).
// False when the number does not fit an int.
bool ReadLeadingNumber(const wxString& text, int& value);

}  // namespace tbSoftpatch
