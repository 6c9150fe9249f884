/*
 * Implements the helpers that both import runs share. Unknown fixture keys and universe names go
 * to tbAskFixturePicks or tbAskUniversePicks. tbStorePicks then turns the picks the user changed
 * into aliases in the adjustment data, and tbSplitPick reads a fixture pick back into its three
 * parts. tbShowUniverseIndex turns a picked universe name into a show universe.
 * tbCreateImportedFixture builds one fixture from its library fixture and the row's values and
 * gives it to the pool.
 */
#include "common/ImportFile/ImportRun.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/PatchText.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/ImportNames.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/SingleTypeList.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <vector>

extern pqPool* g_Pool;

wxString tbMakeFixtureKey(const wxString& manufacturer, const wxString& type, const wxString& mode)
{
    // ("M", "Spot", "M") gives "M?Spot", and ("M", "M", "M") gives "M".
    if (manufacturer.empty())
        return wxString();
    wxString key = manufacturer;
    if (type != manufacturer)
        key += wxT("?") + type;
    if (mode != manufacturer)
        key += wxT("?") + mode;
    return key;
}

void tbSplitPick(const wxString& pick, wxString& manufacturer, wxString& fixture, wxString& mode)
{
    // "M?Spot?16ch" gives M, Spot and 16ch. "M?16ch" gives M, an empty fixture and 16ch. "M" gives
    // M, an empty fixture and the whole pick "M" as mode. Only the mode is trimmed.
    const int first = pick.Find(wxT('?'));
    const int last = pick.Find(wxT('?'), true);
    manufacturer = first == wxNOT_FOUND ? pick : pick.Left(size_t(first));
    fixture = first == wxNOT_FOUND || last == first ? wxString() : pick.Mid(size_t(first) + 1, size_t(last - first - 1));
    mode = last == wxNOT_FOUND ? pick : pick.Mid(size_t(last) + 1);
    mode.Trim(true).Trim(false);
}

void tbAskFixturePicks(wxWindow* parent, const wxArrayString& names, wxArrayString& picks)
{
    if (names.empty())
        return;
    tbPickFixtures pick(parent, wxT("Pick Fixtures"), names, picks);
    pqShowModal(&pick);
    picks = pick.GetPickedFixtures();
}

void tbAskUniversePicks(wxWindow* parent, const wxArrayString& names, wxArrayString& picks)
{
    if (names.empty())
        return;
    tbPickUniverses pick(parent, wxT("Pick Universes"), names, picks);
    pqShowModal(&pick);
    picks = pick.GetPickedUniverses();
}

void tbStorePicks(const wxArrayString& names, const wxArrayString& before, const wxArrayString& after, wxArrayString& aliases)
{
    // Every alias of an import name, found without walking the list per name.
    std::unordered_map<wxString, std::vector<size_t>, wxStringHash, wxStringEqual> byImportName;
    for (size_t i = 0; i < aliases.size(); ++i)
    {
        wxString importName, showName;
        tbAdjustmentFile::SplitAlias(aliases[i], importName, showName);
        byImportName[importName].push_back(i);
    }
    // Entries past the shorter of names and after are skipped. An index past the end of before
    // counts as changed. For example, "§M?Spot" newly picked as "M?Spot?16ch" writes
    // "M?Spot~M?Spot?16ch".
    for (size_t i = 0; i < names.size() && i < after.size(); ++i)
    {
        if (i < before.size() && before[i] == after[i])
            continue;
        const wxString name = tbWithoutMark(names[i]);
        const wxString entry = name + wxT("~") + after[i];
        auto it = byImportName.find(name);
        if (it == byImportName.end())
        {
            // The appended alias is recorded here, so a later equal name replaces it instead of
            // appending another.
            byImportName[name].push_back(aliases.size());
            aliases.Add(entry);
            continue;
        }
        for (size_t k : it->second)
            aliases[k] = entry;
    }
}

void tbShowUniverseIndex::Build()
{
    // The index is rebuilt on each call. Without a universe list it stays empty, and Find returns
    // null for every name.
    m_ByName.clear();
    if (!g_UniverseList)
        return;
    // The sACN receive side adds universes to the show at any time.
    wxMutexLocker lock(g_UniverseList->GetLock());
    for (pqObjectWithProperties* object : g_UniverseList->GetList())
        if (tbUniverse* u = dynamic_cast<tbUniverse*>(object))
            m_ByName.emplace(u->GetUniverseName(), u);
}

tbUniverse* tbShowUniverseIndex::Find(const wxString& name) const
{
    // Unmatched: no universe, even one whose name is empty too.
    if (name.empty())
        return nullptr;
    const auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

void tbCreateImportedFixture(tbLibFixture* libFixture, const tbImportedFixture& values)
{
    // The ID is set only when the row had an ID column. Without a universe, or with a fixture of
    // no patch parts, no patch text is applied.
    tbFixture* fixture = tbFixture::NewFromLibrary(libFixture);
    fixture->m_Name.SetValue(values.m_Name);
    fixture->m_Location.SetValue(values.m_Location);
    fixture->m_Info.SetValue(values.m_Info);
    if (values.m_HasId)
        fixture->m_Id.SetValue(values.m_Id);
    if (tbUniverse* universe = values.m_Universe)
    {
        // Only the last part is patched, to the matched universe itself (its
        // type and ID): a name holding "." or "," is no patch text.
        const size_t parts = fixture->m_Patch.GetPartCount();
        if (parts > 0)
        {
            tbPatchText text(parts);
            for (size_t i = 0; i + 1 < parts; ++i)
                text[i].m_Form = tbPatchForm::Unpatch;
            tbPatchPiece& last = text.back();
            last.m_Form = tbPatchForm::UniverseAddress;
            last.m_Read = true;
            last.m_UniverseType = universe->GetType();
            last.m_UniverseId = universe->GetId();
            last.m_Address = tbReadPatchAddress(values.m_Address);
            // Every part but the last is unpatched. The last part gets the universe's type and ID
            // directly, with the address read from the text.
            fixture->m_Patch.ApplyText(text, nullptr);
        }
    }
    fixture->RefreshPatch();
    fixture->AttachToShow();
    if (g_MainFrame)
        g_MainFrame->PlaceNewObject(fixture);
    // On success, the pool owns the fixture. Without a pool, or when Add refuses it, the fixture
    // is deleted here.
    if (!g_Pool || !g_Pool->Add(fixture, true, false))
        delete fixture;
}
