#pragma once
// A show as a large venue runs it, for the benchmarks of the show file, the
// plan and the idle program. Of every 100 objects about 84 are fixtures of
// four library modes (patched to the show's universes one after the other),
// 6 universes (Art-Net and sACN), 4 native nodes of eight ports each with
// their ports on those universes, 4 drawing objects (rectangles, texts,
// lines), and a group of 20 fixtures per 100; the show holds one layout.
// Every object has its own place on a plan grid.
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/IntegerRules.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/MainFrame/Layout.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Universe.h"

#include <wx/filename.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tbbench
{
// The library modes the show's fixtures use: name, mode, parameters.
struct ScaleMode
{
    const char* fixture;
    const char* mode;
    std::vector<const char*> parameters;
};

inline const std::vector<ScaleMode>& ScaleModes()
{
    static const std::vector<ScaleMode> modes = {
        {"Spot", "Std",
         {"Intensity", "Pan", "Pan Fine", "Tilt", "Tilt Fine", "Cyan", "Magenta", "Yellow", "Gobo", "Gobo Rotation",
          "Prism", "Focus", "Zoom", "Iris", "Shutter", "Control"}},
        {"Wash", "Ext", {"Intensity", "Pan", "Tilt", "Red", "Green", "Blue", "White", "Zoom", "Shutter", "Control"}},
        {"Par", "RGBW", {"Intensity", "Red", "Green", "Blue", "White"}},
        {"Dimmer", "Single", {"Intensity"}},
    };
    return modes;
}

// Writes the library of those modes to the file and makes it the program's
// library (g_FixtureLibrary); false when it could not.
inline bool MakeScaleLibrary(const wxString& file)
{
    FILE* out = std::fopen(file.utf8_str(), "w");
    if (!out)
        return false;
    std::fputs("manufacturer = Acme\n", out);
    for (const ScaleMode& m : ScaleModes())
    {
        std::fprintf(out, "fixture = %s, %s\n", m.fixture, m.mode);
        for (const char* p : m.parameters)
            std::fprintf(out, "parameter = %s\n", p);
    }
    std::fclose(out);
    tbPreferences::ms_FixtureLibraryLocation = file;
    tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
    delete g_FixtureLibrary;
    g_FixtureLibrary = new tbFixtureLibrary(nullptr);
    for (const ScaleMode& m : ScaleModes())
        if (!g_FixtureLibrary->GetLibFixture(wxT("Acme"), m.fixture, m.mode))
            return false;
    return true;
}

// The plan position of the i-th object: a grid of 60-unit cells, 200 wide.
inline void PlaceOnGrid(pqCanvasObjectWithProperties* object, int i)
{
    object->SetPosition(false, (float)(i % 200) * 60.0f, (float)(i / 200) * 60.0f);
}

struct ScaleCounts
{
    int universes = 0, nodes = 0, fixtures = 0, groups = 0, drawObjects = 0, layouts = 0, patched = 0;
};

// Fills the pool (which should be g_Pool, as patches look universes up
// there) with about n objects, as above. Returns what it made.
inline ScaleCounts FillScaleShow(pqPool& pool, int n)
{
    ScaleCounts made;
    const int universes = std::max(2, n * 6 / 100);
    const int nodes = std::max(1, n * 4 / 100);
    const int drawObjects = std::max(1, n * 4 / 100);
    const int groups = std::max(1, n / 100);
    const int fixtures = std::max(1, n - universes - nodes - drawObjects - groups - 1);
    int place = 0;

    std::vector<tbUniverse*> made_universes;
    for (int i = 0; i < universes; ++i)
    {
        auto* u = new tbUniverse();
        // Art-Net from 1 and sACN from 1, alternately.
        u->m_UniverseType.SetValue(i % 2 == 0 ? tbUNIVERSE_ARTNET : tbUNIVERSE_SACN);
        u->m_Id.SetValue(i / 2 + 1);
        u->m_Name.SetValue(wxString::Format(wxT("Stage %s %d"), i % 2 == 0 ? wxT("A") : wxT("S"), i / 2 + 1));
        PlaceOnGrid(u, place++);
        pool.Add(u, false);
        made_universes.push_back(u);
        ++made.universes;
    }
    for (int i = 0; i < nodes; ++i)
    {
        tbRVTNode* node = i % 2 == 0 ? static_cast<tbRVTNode*>(new tbRVTMerlin()) : new tbRVTKestrel();
        node->m_Name.SetValue(wxString::Format(wxT("Truss (%d) & rig"), i + 1));
        node->m_Id.SetValue((uint32_t)(i % 60000 + 1));
        node->m_IpAddress.SetValue(wxString::Format(wxT("10.%d.%d.%d"), (i >> 16) & 255, (i >> 8) & 255, (i & 255) | 1));
        // Each node's ports on the next universes of one kind.
        node->ApplyPortPreset(0, (i * 8) % std::max(1, universes / 2) + 1, i % 2);
        PlaceOnGrid(node, place++);
        pool.Add(node, false);
        ++made.nodes;
    }
    const auto& modes = ScaleModes();
    // Each universe's short name for the patch texts, made once: a format
    // per fixture made the build the slowest part of a bench run.
    std::vector<wxString> shortNames;
    shortNames.reserve(made_universes.size());
    for (tbUniverse* u : made_universes)
        shortNames.push_back(tbRVTNode::FormatUniverseShortName(u->GetId(), u->GetType()));
    int universe = 0, address = 1;
    for (int i = 0; i < fixtures; ++i)
    {
        const ScaleMode& m = modes[i % modes.size()];
        tbLibFixture* lib = g_FixtureLibrary ? g_FixtureLibrary->GetLibFixture(wxT("Acme"), m.fixture, m.mode) : nullptr;
        auto* f = new tbFixture();
        f->AttachToShow();
        f->SetLibraryFixture(lib);
        f->SetColour(lib);
        f->m_Manufacturer.SetValue(wxT("Acme"));
        f->m_Type.SetValue(wxString::FromUTF8(m.fixture));
        f->m_Mode.SetValue(wxString::FromUTF8(m.mode));
        f->m_Id.SetValue((uint32_t)(i % (int)tbFixture::kMaxId + 1));
        wxString name = wxString::FromUTF8(m.fixture);
        name << wxT(' ') << std::to_wstring(i + 1).c_str();
        f->m_Name.SetValue(name);
        const int width = (int)m.parameters.size();
        if (address + width - 1 > 512)
        {
            address = 1;
            universe = (universe + 1) % universes;
        }
        wxString text = shortNames[universe];
        text << wxT('.') << std::to_wstring(address).c_str();
        f->m_Patch.SetFromText(text, nullptr);
        if (f->m_Patch.GetUniverse(0))
            ++made.patched;
        address += width;
        PlaceOnGrid(f, place++);
        pool.Add(f, false);
        ++made.fixtures;
    }
    // The unique check of each group's ID takes the IDs gathered here, as the
    // show file's loader does, instead of a walk of the pool per group.
    pqIntegerRules::TakenValues<std::uint32_t> takenGroupIds(&pool, wxT("GenericGroupID"));
    for (int i = 0; i < groups; ++i)
    {
        wxArrayInt members;
        for (int k = 0; k < 20; ++k)
            members.Add((i * 20 + k) % fixtures + 1);
        auto* g = new tbGroup(wxString::Format(wxT("Group %d"), i + 1), members);
        g->m_Id.SetValue((uint32_t)(i % (int)tbGroup::kMaxId + 1));
        pool.Add(g, false);
        takenGroupIds.Add(g->m_Id.GetValue());
        ++made.groups;
    }
    for (int i = 0; i < drawObjects; ++i)
    {
        pqDrawObject* d = nullptr;
        switch (i % 3)
        {
        case 0: d = new pqDrawObjectRectangle(); break;
        case 1:
        {
            auto* t = new pqDrawObjectText();
            t->m_Name.SetValue(wxString::Format(wxT("Bar %d <FOH>"), i + 1));
            d = t;
            break;
        }
        default: d = new pqDrawObjectLine(); break;
        }
        d->SetPosition(false, (float)(i % 50) * 240.0f, -200.0f - (float)(i / 50) * 120.0f);
        d->UpdateSize();
        pool.Add(d, false);
        ++made.drawObjects;
    }
    auto* layout = new tbLayout();
    pool.Add(layout, false);
    ++made.layouts;
    return made;
}
}  // namespace tbbench
