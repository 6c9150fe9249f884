/*
 * Writes a list of integer fixture IDs as "Fixture" child elements under a "FixtureIDs" element of
 * an XML node, and reads them back by appending each parsed value to the caller's array. Both
 * functions do nothing when given a null element, and Load never clears the array first.
 */
#include "common/TembraObjects/FixtureIdList.h"

#include <wx/xml/xml.h>

#include <climits>

namespace
{
const wxChar* const kFixtureIds = wxT("FixtureIDs");
}

namespace tbFixtureIdList
{
void Save(wxXmlNode* element, const wxArrayInt& ids)
{
    if (!element)
        return;
    auto* list = new wxXmlNode(element, wxXML_ELEMENT_NODE, kFixtureIds);
    // Each new child goes first: made from the last ID to the first.
    for (size_t i = ids.size(); i-- > 0;)
    {
        auto* fixture = new wxXmlNode(list, wxXML_ELEMENT_NODE, wxT("Fixture"));
        fixture->AddAttribute(wxT("ID"), wxString::Format(wxT("%d"), ids[i]));
    }
}

void Load(wxXmlNode* element, wxArrayInt& ids)
{
    if (!element)
        return;
    wxXmlNode* list = element->GetChildren();
    // Only the first element child with this name is read; text or comment nodes that carry the
    // name are passed over.
    while (list && !(list->GetType() == wxXML_ELEMENT_NODE && list->GetName() == kFixtureIds))
        list = list->GetNext();
    if (!list)
        return;
    for (wxXmlNode* child = list->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        wxLongLong_t value = 0;
        if (!child->GetAttribute(wxT("ID"), wxString()).ToLongLong(&value, 10))
            continue;
        // ToLongLong accepts values wider than an int, so for example "3000000000" parses but is
        // dropped here instead of wrapping on the cast below.
        if (value < INT_MIN || value > INT_MAX)
            continue;
        ids.push_back(int(value));
    }
}
}  // namespace tbFixtureIdList
