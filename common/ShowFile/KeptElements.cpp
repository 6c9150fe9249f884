#include "common/ShowFile/KeptElements.h"

#include "common/CustomProperties/PatchProperty.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/xml/xml.h>

#include <algorithm>

tbKeptElements* g_KeptFixtures = nullptr;

tbKeptElements::~tbKeptElements() = default;

void tbKeptElements::push_back(std::unique_ptr<wxXmlNode> element)
{
    m_Elements.push_back(std::move(element));
    m_Read.reset();
}

void tbKeptElements::clear()
{
    m_Elements.clear();
    m_Read.reset();
}

const std::vector<tbKeptElements::Fixture>& tbKeptElements::GetFixtures() const { return GetRead().m_Fixtures; }

bool tbKeptElements::HasId(std::uint32_t id) const { return !m_Elements.empty() && GetRead().m_Ids.count(id) != 0; }

bool tbKeptElements::GetHighestId(std::uint32_t& highest) const
{
    if (m_Elements.empty())
        return false;
    const Read& read = GetRead();
    if (read.m_Fixtures.empty())
        return false;
    highest = read.m_Highest;
    return true;
}

namespace
{
// The first element child of the node, null when there is none.
wxXmlNode* FirstElement(wxXmlNode* node)
{
    wxXmlNode* child = node ? node->GetChildren() : nullptr;
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    return child;
}
}  // namespace

const tbKeptElements::Read& tbKeptElements::GetRead() const
{
    if (m_Read)
        return *m_Read;
    auto read = std::make_unique<Read>();
    // An unbound fixture reads the ID through its own property (attribute,
    // range, default), so a kept fixture counts under the ID it will have
    // once a library knows it.
    tbFixture reader;
    const std::uint32_t freshId = reader.m_Id.GetValue();
    const wxString& patchCategory = reader.m_Patch.GetCategory();
    tbPatchProperty part;
    for (const std::unique_ptr<wxXmlNode>& element : m_Elements)
    {
        if (!element || element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != wxT("Fixture"))
            continue;
        Fixture fixture;
        reader.m_Id.SetValue(freshId);
        reader.m_Id.LoadFromXml(element.get());
        fixture.m_Id = reader.m_Id.GetValue();
        // The stored parts, each read as a part reads its own element. The
        // element names only tell the parts apart; each one is a part.
        wxXmlNode* holder = element.get();
        if (!patchCategory.empty())
        {
            holder = nullptr;
            for (wxXmlNode* c = element->GetChildren(); c && !holder; c = c->GetNext())
                if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == patchCategory)
                    holder = c;
        }
        wxXmlNode* patch = FirstElement(holder);
        if (patch && patch->GetName() == wxT("Patch"))
            for (wxXmlNode* c = patch->GetChildren(); c; c = c->GetNext())
            {
                if (c->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                part.LoadValueFromXml(c);
                if (part.m_PatchMode == tbPATCH_UNIVERSE && part.m_Address >= 1 && part.m_Address <= 512)
                    fixture.m_Starts.push_back({part.m_UniverseType, part.m_Universe, part.m_Address});
            }
        read->m_Highest = read->m_Fixtures.empty() ? fixture.m_Id : std::max(read->m_Highest, fixture.m_Id);
        read->m_Ids.insert(fixture.m_Id);
        read->m_Fixtures.push_back(std::move(fixture));
    }
    // The reader fixture leaves the ID index as it goes.
    m_Read = std::move(read);
    return *m_Read;
}
