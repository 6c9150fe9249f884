#pragma once
// The parameter labels of the source channels of one universe: for each
// channel the fixture parameters patched to it, as the softpatch editor shows
// them beside its source columns.
#include <wx/arrstr.h>

class tbUniverse;

// Fills labels (512 entries, index = source channel - 1) from the fixtures
// among the universe's users, in user order: "#<fixture ID> <parameter>" per
// parameter, several on one channel joined by "/". Labels that the universe's
// fixtures do not reach keep their text. Without a universe nothing changes
// and the result is false.
bool tbFillPatchLabels(const tbUniverse* universe, wxArrayString& labels);
