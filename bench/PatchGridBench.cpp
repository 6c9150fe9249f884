// One chained patch text typed into the top "Patch" row while 1,000 to
// 10,000 fixtures are shown in the property grid, beside the floor measured
// in the same run: the same selection with the plain text row "Name" edited.
// Each fixture follows the one before ("1.1/0": the same address, so every
// fixture takes the patch; "1.1": they run out of channels after 512 and the
// rest are refused). Needs a display (run under xvfb-run). Prints
// milliseconds per edit (the median of 11 runs) and the ratio to the floor.
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
double Milliseconds(pqPropertyGrid* grid, const wxString& row, const wxString& value, int repeats)
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        grid->ChangePropertyValue(row, wxVariant(value));
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // The edits queue one notice per fixture; let them go between runs.
        wxTheApp->ProcessPendingEvents();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}  // namespace

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "needs a display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    tbPreferences::ms_LogEnable = false;
    tbPreferences::ms_DefaultUniverseType = 0;
    g_Pool = new pqPool(2147483647);
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(400, 600));
    auto* grid = new pqPropertyGrid(frame);
    frame->Show();

    printf("%8s %12s %12s %12s %9s %9s\n", "fixtures", "floor ms", "1.1/0 ms", "1.1 ms", "ratio", "ratio");
    for (int count : {1000, 2000, 5000, 10000})
    {
        std::vector<tbFixture*> fixtures;
        wxArrayString cells;
        cells.Add(wxT("Dimmer"));
        cells.Add(wxT("Color"));
        wxArrayInt aligns;
        aligns.Add(2);
        aligns.Add(2);
        for (int i = 0; i < count; ++i)
        {
            auto* f = new tbFixture();
            f->m_Patch.Create(f, cells, aligns, pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
            f->AddPropertyToCategory(&f->m_Patch, wxT("Patch Information"));
            g_Pool->Add(f, false, false);
            grid->ObjectSelected(f);
            fixtures.push_back(f);
        }
        grid->FillFromSelection();
        const double floor = Milliseconds(grid, wxT("GenericName"), wxT("Renamed"), 11);
        const double same = Milliseconds(grid, wxT("Patch_InformationPatch"), wxT("1.1/0,1.3/0"), 11);
        const double chained = Milliseconds(grid, wxT("Patch_InformationPatch"), wxT("1.1,1.3"), 11);
        printf("%8d %12.2f %12.2f %12.2f %8.2fx %8.2fx\n", count, floor, same, chained, same / floor, chained / floor);
        fflush(stdout);
        for (tbFixture* f : fixtures)
            grid->ObjectDeselected(f, true);
        grid->ClearObjects();
        g_Pool->Clear(true, true);
        wxTheApp->ProcessPendingEvents();
    }

    frame->Destroy();
    g_Pool->RemoveReference(g_UniverseList);
    delete g_UniverseList;
    g_UniverseList = nullptr;
    delete g_Pool;
    g_Pool = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
