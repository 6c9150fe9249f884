#pragma once
// A show for patch tests: the universe show (pool, live lists, log) with a
// small fixture library and the patch preferences put back afterwards.
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tbtest
{

// Spot: one cell of four channels, a fine pan among them. Bar: two cells of
// two channels whose first parameters share the name Red. Wash: cells named
// Dimmer and Color Wheel.
inline const char* PatchLibraryText()
{
    return "manufacturer = Acme\n"
           "fixture = Spot, Std\n"
           "parameter = Intensity\n"
           "parameter = Pan\n"
           "parameter = Pan, fine\n"
           "parameter = Tilt\n"
           "macro = Strobe\n"
           "step = set, Intensity, 255, 2\n"
           "step = delay, 1\n"
           "step = loop\n"
           "fixture = Bar, Cells\n"
           "parameter = Red\n"
           "parameter = Green\n"
           "parameter = Red, break\n"
           "parameter = Green\n"
           "fixture = Wash, Std\n"
           "parameter = Dimmer\n"
           "parameter = Color Wheel, break\n";
}

class PatchShow : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_OnlyValid = tbPreferences::ms_OnlyAllowValidPatch.load();
        m_SavedLibrary = tbPreferences::ms_FixtureLibraryLocation;
        tbPreferences::ms_OnlyAllowValidPatch = true;
        tbSettingsDialog::ms_DefaultUniverseType = 0;  // a bare number is sACN
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        WriteFile(tbPreferences::ms_FixtureLibraryLocation, PatchLibraryText());
        WriteFile(m_Dir.File(wxT("test.txt")), "macro = Sweep\n"
                                                "step = set, Intensity, 255, 2\n"
                                                "step = delay, 1\n"
                                                "step = delay, 1\n"
                                                "step = set, Pan, 10, 0\n");
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
        m_OldLibrary = g_FixtureLibrary;
        g_FixtureLibrary = m_Library.get();
    }

    void TearDown() override
    {
        UniverseShow::TearDown();
        g_FixtureLibrary = m_OldLibrary;
        m_Library.reset();
        tbPreferences::ms_FixtureLibraryLocation = m_SavedLibrary;
        tbPreferences::ms_OnlyAllowValidPatch = m_OnlyValid;
    }

    tbLibFixture* Lib(const wxString& fixture)
    {
        return m_Library->GetLibFixture(wxT("Acme"), fixture, fixture == wxT("Bar") ? wxT("Cells") : wxT("Std"));
    }

    // A fixture of the show (in the pool unless asked otherwise) with cells
    // of these names and channel counts.
    tbFixture* Make(const std::vector<std::pair<wxString, int>>& cells, bool inPool = true, unsigned id = 1)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        wxArrayString names;
        wxArrayInt aligns;
        for (const auto& cell : cells)
        {
            names.Add(cell.first);
            aligns.Add(cell.second);
        }
        f->m_Patch.Create(f, names, aligns, pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
        f->AddPropertyToCategory(&f->m_Patch, wxT("Patch Information"));
        if (inPool)
            g_Pool->Add(f, true, false);
        return f;
    }

    // A fixture of the show bound to a library fixture.
    tbFixture* MakeBound(const wxString& fixture, unsigned id)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Manufacturer.SetValue(wxT("Acme"));
        f->m_Type.SetValue(fixture);
        f->m_Mode.SetValue(fixture == wxT("Bar") ? wxT("Cells") : wxT("Std"));
        f->SetLibraryFixture(Lib(fixture));
        g_Pool->Add(f, true, false);
        return f;
    }

    // The keys ("s1", "a00" ...) of the universes that hold the object among their users.
    static std::set<std::string> UsersOf(pqObjectWithProperties* object)
    {
        std::set<std::string> keys;
        for (pqObjectWithProperties* o : g_UniverseList->GetList())
            if (auto* u = wxDynamicCast(o, tbUniverse))
                if (u->GetUsers() && u->GetUsers()->Contains(object))
                    keys.insert(u->GetKey().ToStdString());
        return keys;
    }

    TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;

private:
    bool m_OnlyValid = true;
    wxString m_SavedLibrary;
    tbFixtureLibrary* m_OldLibrary = nullptr;
};

}  // namespace tbtest
