#pragma once
// Alphabetical names of the members of a batch, as spreadsheets name their
// columns: "A" to "Z", then "AA" to "ZZ", then "AAA", "AAB" and so on.
#include <wx/string.h>

// The letters of the member with that index (0 gives "A", 25 "Z", 26 "AA",
// 701 "ZZ", 702 "AAA"); an empty text for a negative index.
wxString tbBatchLetters(long long index);
