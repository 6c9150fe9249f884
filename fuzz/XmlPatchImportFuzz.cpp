// Arbitrary bytes as an XML patch file, read into the import's patch tree
// and scanned for fixtures with a fixed set of learned locations: no file
// nests the tree deeper than the bound or makes it larger than its size
// allows, and every value of every record is
// one the file holds (an item's text or an attribute's value), apart from
// the universe and address that one text is split into.
#include "Library/Dialogs/ModalSeam.h"
#include "common/ImportFile/XmlImportRun.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

void Learn(tbXmlImportRun& run)
{
    run.m_IDAttributes.Add(wxT("~P~F~id"));
    run.m_ManufacturerAttributes.Add(wxT("~P~F~make"));
    run.m_TypeAttributes.Add(wxT("~P~F~type"));
    run.m_ModeAttributes.Add(wxT("~P~F~mode"));
    run.m_UniverseAttributes.Add(wxT("~P~F~dmx"));
    run.m_AddressAttributes.Add(wxT("~P~F~dmx"));
    run.m_NameAttributes.Add(wxT("~P~F~N"));
    run.m_LocationAttributes.Add(wxT("~P~F~G~room"));
    run.m_InfoAttributes.Add(wxT("~P~F~info"));
    run.m_FixtureAliases.Add(wxT("A?B?C~Acme?Wash?"));
    run.m_UniverseAliases.Add(wxT("1~Universe 1"));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    wxLog::EnableLogging(false);
    pqSetModalHandler([](const pqModalRequest&) { return 0x0004; });  // every message answered OK
    // The run's developer trace is not looked at.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tbXmlImportRun run;
    tbXmlPatchTree& tree = run.GetPatchTree();
    const tbXmlPatchTree::Load result = tree.LoadBytes(reinterpret_cast<const char*>(data), size);
    if (result != tbXmlPatchTree::Load::Loaded)
    {
        if (!tree.IsEmpty())
            __builtin_trap();
        return 0;
    }
    // The bound: an attribute or content item stands one below its element.
    std::unordered_set<wxString, wxStringHash, wxStringEqual> texts{wxString()};
    size_t built = 0;
    for (size_t i = 0; i < tree.GetCount(); ++i)
    {
        const wxString& text = tree.Get(int(i)).m_Text;
        built += tbOutsideXml::kItemCost + (text.empty() ? 0 : text.utf8_str().length());
        int depth = 0;
        for (int p = tree.Get(int(i)).m_Parent; p >= 0; p = tree.Get(p).m_Parent)
            ++depth;
        if (depth > tbXmlPatchTree::kMaxDepth)
            __builtin_trap();
        const tbXmlPatchTree::Item& item = tree.Get(int(i));
        texts.insert(item.m_Text);
        if (item.m_Kind == tbXmlPatchTree::ATTRIBUTE)
            texts.insert(tbXmlPatchTree::AttributeValue(item.m_Text).Trim(true).Trim(false));
    }
    if (built > tbOutsideXml::BuildBound(size))
        __builtin_trap();
    Learn(run);
    if (!run.CollectImportFixtures())
        return 0;
    run.ScanTreeForFixtures(tree.GetRoot(), 0);
    for (const auto& record : run.m_ImportFixtures)
        for (const wxString* field : {&record->m_ID, &record->m_Manufacturer, &record->m_Type, &record->m_Mode, &record->m_Name,
                                      &record->m_Location, &record->m_Info})
            if (!texts.count(*field))
                __builtin_trap();
    if (run.m_ImportFixtureNames.size() != run.m_MatchedFixtureNames.size() ||
        run.m_ImportUniverseNames.size() != run.m_MatchedUniverseNames.size())
        __builtin_trap();
    run.MakeLocationsAbsolute();
    if (run.m_ManufacturerAttributes.size() != 1 || run.m_ManufacturerAttributes[0] != wxT("~P~F~make"))
        __builtin_trap();
    return 0;
}
