// Filtered object list: a full refresh of 1k, 5k and 20k objects with six
// columns, and the time from a keystroke in the filter entry to the settled
// list at 5k objects (typing delay elapsed, filter re-applied). Needs a
// display (run under xvfb-run).
#include "Library/Dialogs/FilterList.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

namespace
{
// A show object with six list columns.
class BenchItem : public pqObjectWithProperties
{
public:
    // Each item has a category property and six string columns derived from n, e.g. n = 6 gives
    // "Universe", "Wash 6", "6", "Maker 6", "Mode 1", "note 6".
    explicit BenchItem(int n)
    {
        generic.Init(this, wxT("Generic"));
        AddProperty(&generic);
        const wxChar* labels[6] = {wxT("Description"), wxT("Name"), wxT("Number"),
                                   wxT("Manufacturer"), wxT("Mode"), wxT("Note")};
        const wxString values[6] = {
            n % 3 == 0 ? wxT("Universe") : wxT("Fixture"),
            wxString::Format(wxT("%s %d"), n % 2 ? wxT("Spot") : wxT("Wash"), n),
            wxString::Format(wxT("%d"), n),
            wxString::Format(wxT("Maker %d"), n % 17),
            wxString::Format(wxT("Mode %d"), n % 5),
            wxString::Format(wxT("note %d"), n % 101),
        };
        for (int i = 0; i < 6; ++i)
        {
            columns[i].Init(this, labels[i], wxPG_LABEL, pqPROPERTY_KEY, values[i]);
            AddProperty(&columns[i]);
        }
    }
    // The properties are members, so the addresses passed to AddProperty stay valid for the item's
    // life.
    pqCategoryProperty generic;
    pqStringProperty columns[6];
};

struct Show
{
    explicit Show(int count)
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(900, 600));
        for (int i = 0; i < count; ++i)
        {
            // The items vector owns the objects; the pool is only given their raw pointers.
            items.push_back(std::make_unique<BenchItem>(i));
            pool.Add(items.back().get(), false);
        }
        // The list is made after the pool is filled, so it starts with all count objects.
        list = new pqFilterList(frame, wxID_ANY, &pool, wxT("bench"), wxEmptyString);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // A throwaway item used only to take the column set; it is gone when the constructor
        // returns.
        BenchItem templ(0);
        list->SetColumnsFromObject(&templ);
    }
    ~Show()
    {
        // The frame, and the list in it, goes first; the pool is cleared next, both before the
        // members, the items among them, are destroyed.
        delete frame;
        pool.Clear(false, false, false);
    }
    wxFrame* frame = nullptr;
    pqPool pool;
    std::vector<std::unique_ptr<BenchItem>> items;
    pqFilterList* list = nullptr;
};

void BM_FullRefresh(benchmark::State& state)
{
    Show show(static_cast<int>(state.range(0)));
    for (auto _ : state)
        show.list->Refresh();
    // Items processed is iterations times the object count; the rows counter records the list's
    // size after the last refresh.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["rows"] = show.list->GetList()->GetItemCount();
}
BENCHMARK(BM_FullRefresh)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke: the field changes, the (injected) typing delay runs out,
// the entry completes the text and the list re-applies the filter.
void BM_KeystrokeToSettledList(benchmark::State& state)
{
    Show show(static_cast<int>(state.range(0)));
    show.list->Refresh();
    pqFilterComboCtrl* combo = show.list->GetFilterCombo();
    // A fake clock: the lambda captures now by reference, so adding the delay makes the typing
    // delay exactly due and RunDueTimer fires it.
    long long now = 0;
    combo->SetClock([&now] { return now; });
    const wxString texts[2] = {wxT("spot"), wxT("spot 1")};
    int which = 0;
    for (auto _ : state)
    {
        combo->GetTextCtrl()->SetValue(texts[which]);
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += combo->GetDelay();
        combo->RunDueTimer();
        // Alternates between the two texts, so every iteration sets a value different from the
        // current one.
        which ^= 1;
    }
    state.counters["rows"] = show.list->GetList()->GetItemCount();
}
BENCHMARK(BM_KeystrokeToSettledList)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv)
{
    // Benchmark flags are taken out of argc and argv first; wxEntryStart gets the rest, and any
    // leftover unknown flag ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // An app instance is set by hand before wxEntryStart, since this file declares no application
    // class.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "no display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
