// Arbitrary bytes as the "Groups" section of a show. Every group read has an
// ID in its range, unique among the groups, and the kind text that picks it
// for the next save; what the groups then write reads back into another pool
// and is written again as the same text. Selecting each group afterwards
// selects exactly the fixtures whose IDs it lists.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

std::vector<tbGroup*> GroupsOf(pqPool& pool)
{
    std::vector<tbGroup*> groups;
    for (pqObjectWithProperties* o : pool.GetList())
        if (auto* g = dynamic_cast<tbGroup*>(o))
            groups.push_back(g);
    return groups;
}

wxString Written(pqPool& pool)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Groups")));
    pqObjectWithPropertiesPool groups;
    pool.GetFiltered(&groups, wxT("GenericDescription==Group"));
    pqObjectWithProperties::SaveSortedObjectsToXml(doc.GetRoot(), groups, wxT("GenericDescription,GenericGroupID"), true);
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString();
}

// The show's fixtures 1 to 8 for the selection check.
std::vector<tbFixture*> g_Fixtures;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    pqSetModalHandler([](const pqModalRequest&) { return 0x0004; });
    tbPreferences::ms_LogEnable = false;
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return toolkit.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        return 0;
    pqPool first;
    g_Pool = &first;  // the pool the selection acts on
    tbGroup::LoadGroups(doc.GetRoot(), &first);
    const std::vector<tbGroup*> groups = GroupsOf(first);
    std::set<std::uint32_t> ids;
    for (tbGroup* g : groups)
    {
        if (g->GetId() < tbGroup::kMinId || g->GetId() > tbGroup::kMaxId || g->m_Description.GetValue() != wxT("Group"))
            __builtin_trap();
        ids.insert(g->GetId());
    }
    if (ids.size() != groups.size())
        __builtin_trap();  // far fewer groups than IDs fit in any input

    const wxString once = Written(first);
    {
        wxStringInputStream again(once);
        wxXmlDocument copy;
        if (!copy.Load(again) || !copy.GetRoot())
            __builtin_trap();  // what we write must be readable
        pqPool second;
        tbGroup::LoadGroups(copy.GetRoot(), &second);
        if (Written(second) != once)
            __builtin_trap();
        second.Clear(false, true);
    }

    // Selection: fixtures 1..8 in the pool, each group selected in turn.
    for (int id = 1; id <= 8; ++id)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(std::uint32_t(id));
        first.Add(f, false, false);
        g_Fixtures.push_back(f);
    }
    for (tbGroup* g : groups)
    {
        const std::set<int> members(g->m_FixtureIDs.begin(), g->m_FixtureIDs.end());
        g->SetSelected(true, true, 0);
        for (tbFixture* f : g_Fixtures)
            if (f->IsSelected() != (members.count(int(f->m_Id.GetValue())) > 0))
                __builtin_trap();
        if (g->IsSelected())
            __builtin_trap();
    }
    g_Fixtures.clear();
    g_Pool = nullptr;
    first.Clear(false, true);
    return 0;
}
