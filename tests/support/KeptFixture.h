#pragma once
// A fixture's element as a show file holds it when the library does not know
// the fixture: written by a fixture itself, of a maker no library has, with
// the ID and patch parts given. Kept fixtures of a test's show are made so.
#include "common/ShowFile/KeptElements.h"
#include "common/TembraObjects/Fixture.h"
#include "support/PatchParts.h"

#include <wx/xml/xml.h>

#include <memory>
#include <vector>

namespace tbtest
{
inline std::unique_ptr<wxXmlNode> KeptFixtureElement(std::uint32_t id, const std::vector<PatchPart>& parts = {})
{
    tbFixture fixture;
    fixture.m_Manufacturer.SetValue(wxT("Nobody"));
    fixture.m_Type.SetValue(wxT("Unknown Lamp"));
    fixture.m_Mode.SetValue(wxT("Std"));
    fixture.m_Id.SetValue(id);
    if (!parts.empty())
        SetPatchParts(&fixture, parts);
    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("Fixtures"));
    fixture.SaveToXml(&section);
    return std::make_unique<wxXmlNode>(*section.GetChildren());
}

// The list as the program's kept fixtures while it lives; the one before after.
struct KeptFixtures
{
    KeptFixtures() : m_Old(g_KeptFixtures) { g_KeptFixtures = &list; }
    ~KeptFixtures() { g_KeptFixtures = m_Old; }
    KeptFixtures(const KeptFixtures&) = delete;
    KeptFixtures& operator=(const KeptFixtures&) = delete;
    void Add(std::uint32_t id, const std::vector<PatchPart>& parts = {}) { list.push_back(KeptFixtureElement(id, parts)); }
    tbKeptElements list;
    tbKeptElements* m_Old;
};
}  // namespace tbtest
