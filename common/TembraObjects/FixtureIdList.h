#pragma once
// The "FixtureIDs" child of a show object's element: one "Fixture" element
// per fixture ID, each with its "ID" in decimal (groups and user tools).
#include <wx/dynarray.h>

class wxXmlNode;

namespace tbFixtureIdList
{
// Appends the child to the element, the IDs in array order.
void Save(wxXmlNode* element, const wxArrayInt& ids);
// Appends the IDs of the element's first "FixtureIDs" child, whatever its
// children are named; an "ID" that is no whole decimal number or does not
// fit an int is skipped. No such child: nothing changes.
void Load(wxXmlNode* element, wxArrayInt& ids);
}  // namespace tbFixtureIdList
