// Rebuild of the property grid for 1, 100, 1000 and 5000 shown objects: the
// rows of the first object, merged with every other object. Needs a display
// (run under xvfb-run). Reports milliseconds per rebuild.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <memory>
#include <vector>

namespace
{
// A show object of typical size: two categories, ten text properties.
class BenchObject : public pqObjectWithProperties
{
public:
    // Properties are added in a fixed order: the Generic category, Value 0 to 5, the Detail
    // category, then Value 6 to 9.
    explicit BenchObject(int i)
    {
        m_Generic.Init(this, wxT("Generic"));
        AddProperty(&m_Generic);
        // Odd p takes the object's index and even p takes "same"; for i = 7, Values 1, 3 and 5
        // read "7" and Values 0, 2 and 4 read "same".
        for (int p = 0; p < 6; ++p)
        {
            // Half the values differ between objects, half agree.
            m_Values[p].Init(this, wxString::Format(wxT("Value %d"), p), wxPG_LABEL, 0,
                             p % 2 ? wxString::Format(wxT("%d"), i) : wxString(wxT("same")));
            AddProperty(&m_Values[p]);
        }
        m_Detail.Init(this, wxT("Detail"));
        AddProperty(&m_Detail);
        for (int p = 6; p < 10; ++p)
        {
            m_Values[p].Init(this, wxString::Format(wxT("Value %d"), p), wxPG_LABEL, 0, wxT("x"));
            AddProperty(&m_Values[p]);
        }
    }
    pqCategoryProperty m_Generic;
    pqCategoryProperty m_Detail;
    // The properties are members, so the pointers handed to AddProperty stay valid as long as the
    // object does.
    pqStringProperty m_Values[10];
};

// Both are set in main before RunSpecifiedBenchmarks, and BM_GridRebuild uses the grid without a
// null check.
wxFrame* g_Frame = nullptr;
pqPropertyGrid* g_Grid = nullptr;

void BM_GridRebuild(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<BenchObject>> objects;
    for (int i = 0; i < count; ++i)
    {
        objects.push_back(std::make_unique<BenchObject>(i));
        // Every object is selected before the timed loop starts, so only the rebuilds are
        // measured.
        g_Grid->ObjectSelected(objects.back().get());
    }
    for (auto _ : state)
    {
        // A single object goes through FillFromObject; any larger count goes through
        // FillFromSelection, which merges the selection.
        if (count == 1)
            g_Grid->FillFromObject(objects.front().get());
        else
            g_Grid->FillFromSelection();
    }
    state.SetLabel("time column: ms per rebuild");
    // Each object is deselected and the grid cleared before the unique_ptrs delete the objects
    // when the function returns.
    for (auto& o : objects)
        g_Grid->ObjectDeselected(o.get(), true);
    g_Grid->ClearObjects();
}
BENCHMARK(BM_GridRebuild)->Arg(1)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
}  // namespace

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // When no display is available, wxEntryStart fails and main exits with code 2.
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "needs a display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    g_Frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(400, 600));
    g_Grid = new pqPropertyGrid(g_Frame);
    g_Frame->Show();
    benchmark::RunSpecifiedBenchmarks();
    // The frame is destroyed only after every benchmark has run, since the grid is its child.
    g_Frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
