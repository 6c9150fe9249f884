// The filtered views' cost of following single changes: with a plan view and
// a fixture view open on a show of 50,000 fixtures, N fixtures are added to
// the pool one at a time and removed again one at a time. Floor: the same
// additions and removals with no view open, in the same run. Printed for N =
// 1,000 and 10,000 with the ratio to the floor and the growth from 1,000 to
// 10,000 (10 is linear), the best of a few rounds. Needs a display (run
// under xvfb-run).
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace
{
const int kShow = 50000;

// The GUI thread's own processor time: on a shared machine the wall clock
// also counts the turns other programs take.
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

double AddAndRemove(int count)
{
    std::vector<tbFixture*> added;
    added.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue((uint32_t)(kShow + i + 1));
        f->SetPosition(false, (float)(i % 200) * 60, (float)(i / 200) * 60);
        added.push_back(f);
    }
    const double start = ThreadMs();
    for (tbFixture* f : added)
        g_Pool->Add(f, true, false);
    for (tbFixture* f : added)
        g_Pool->Remove(f, true, true, true);
    return ThreadMs() - start;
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
    g_Pool = new pqPool(2147483647);
    for (int i = 0; i < kShow; ++i)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue((uint32_t)i + 1);
        f->SetPosition(false, (float)(i % 250) * 60, (float)(i / 250) * 60);
        g_Pool->Add(f, false, false);
    }

    // Floor and views alternate over a few rounds and the best of each
    // counts: the allocator's state and the other work of a shared machine
    // move single runs by a factor of two or more.
    const int counts[] = {1000, 10000};
    const int rounds = 3;
    double floor[2] = {1e30, 1e30}, views[2] = {1e30, 1e30};
    for (int round = 0; round < rounds; ++round)
    {
        for (int k = 0; k < 2; ++k)
            floor[k] = std::min(floor[k], AddAndRemove(counts[k]));

        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* plan = new tbFilterCanvas(frame, wxID_ANY, g_Pool, wxT("Plan View"), wxString());
        auto* fixtures = new tbFilterFixtureCanvas(frame, wxID_ANY, g_Pool, wxT("Fixture View"), wxString());
        sizer->Add(plan, 1, wxEXPAND);
        sizer->Add(fixtures, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(800, 800);
        frame->Show();
        for (int k = 0; k < 2; ++k)
            views[k] = std::min(views[k], AddAndRemove(counts[k]));
        plan->DetachObjects();
        fixtures->DetachObjects();
        delete frame;
    }

    printf("show of %d fixtures; add and remove N fixtures one at a time (best of %d rounds)\n", kShow, rounds);
    for (int k = 0; k < 2; ++k)
        printf("N=%5d  views open: %8.1f ms  floor (no view): %8.1f ms  ratio %.2f\n", counts[k], views[k], floor[k],
               floor[k] > 0 ? views[k] / floor[k] : 0.0);
    printf("growth 1,000 -> 10,000 with views: %.1fx (floor %.1fx; 10x is linear)\n",
           views[0] > 0 ? views[1] / views[0] : 0.0, floor[0] > 0 ? floor[1] / floor[0] : 0.0);

    g_Pool->Clear(false, true);
    delete g_Pool;
    g_Pool = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
