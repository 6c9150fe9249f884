// The control panel in a show of 50,000 objects with its pane open. Needs a
// display (run under xvfb-run). Two figures, each beside a floor measured in
// the same run, best of many runs taken in turns:
// - a rubber band selecting 10,000 fixtures one by one, then the one rebuild
//   the tick makes of it; floor: the same selections told to a listener
//   that does nothing (goal: within 2x);
// - the notice of 100 RDM devices added without single notices at the end of
//   the pool; floor: registering a listener with those 100 objects (goal:
//   within 3x). The full re-registration of the pool, what a bulk change's
//   end costs, is printed beside it for scale.
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanel.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kObjects = 50000;
constexpr int kFixtures = 10000;
constexpr int kNewDevices = 100;

class Quiet : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent&) override { return true; }
};

template <class F>
double TimeMs(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Best
{
    double figure = 1e300;
    double floor = 1e300;
    void Print(const char* what, const char* floorText, double goal) const
    {
        std::printf("%s: %.3f ms\n  floor, %s: %.3f ms\n  ratio: %.2fx (goal %.0fx)\n", what, figure, floorText, floor,
                    floor > 0 ? figure / floor : 0.0, goal);
    }
};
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
        std::fprintf(stderr, "needs a display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    {
        wxLogNull quiet;
        pqPool pool;
        g_Pool = &pool;
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(300, 600));
        auto* panel = new tbControlPanel(frame, wxID_ANY);
        frame->Show();

        // The fixtures stand in the middle of the show: the rebuild walks
        // 20,000 objects before the first selected one.
        std::vector<tbFixture*> fixtures;
        const int before = (kObjects - kFixtures) / 2;
        pool.BeginUpdate();
        for (int i = 0; i < kObjects; ++i)
        {
            if (i >= before && i < before + kFixtures)
            {
                auto* f = new tbFixture();
                f->m_Id.SetValue(std::uint32_t(i - before + 1));
                fixtures.push_back(f);
                pool.Add(f, false, true);
            }
            else
                pool.Add(new tbRdmDevice(), false, true);
        }
        pool.EndUpdate();
        Quiet listener;
        auto listenWith = [&](wxEvtHandler* from, wxEvtHandler* to) {
            for (pqObjectWithProperties* o : pool.GetList())
            {
                o->RemoveReference(from);
                o->AddReference(to);
            }
        };
        auto select = [&] {
            for (tbFixture* f : fixtures)
                f->SetSelected(true, true, 0);
        };
        // The fixture page is made once, before any run.
        fixtures.front()->SetSelected(true, true, 0);
        panel->OnTimer(100);
        pool.DeselectAll(false);

        Best band;
        for (int r = 0; r < 21; ++r)
        {
            listenWith(panel->GetListener(), &listener);
            band.floor = std::min(band.floor, TimeMs(select));
            pool.DeselectAll(false);
            listenWith(&listener, panel->GetListener());
            panel->OnTimer(100);
            band.figure = std::min(band.figure, TimeMs([&] {
                                       select();
                                       panel->OnTimer(100);
                                   }));
            pool.DeselectAll(false);
        }
        band.Print("10,000 fixtures selected and the one rebuild", "the selections to a listener doing nothing", 2);

        Best added;
        double fullWalk = 1e300;
        auto notice = [&] { pool.NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_REBUILD); };
        for (int r = 0; r < 41; ++r)
        {
            std::vector<tbRdmDevice*> devices;
            for (int i = 0; i < kNewDevices; ++i)
                devices.push_back(new tbRdmDevice());
            added.floor = std::min(added.floor, TimeMs([&] {
                                       for (tbRdmDevice* d : devices)
                                           d->AddReference(&listener);
                                   }));
            for (tbRdmDevice* d : devices)
            {
                d->RemoveReference(&listener);
                pool.Add(d, false);
            }
            added.figure = std::min(added.figure, TimeMs(notice));
            for (tbRdmDevice* d : devices)
                if (d->GetReferenceCount() != 1)
                    std::printf("a new device does not hold the panel once\n");
            for (tbRdmDevice* d : devices)
                pool.Remove(d, true, false, true);
            if (r % 10 == 0)
                fullWalk = std::min(fullWalk, TimeMs([&] {
                                        pool.BeginUpdate();
                                        pool.EndUpdate();
                                    }));
        }
        added.Print("the notice of 100 devices added silently", "registering a listener with them", 3);
        std::printf("  for scale, the whole pool registered again: %.3f ms\n", fullWalk);

        panel->Destroy();
        frame->Destroy();
        g_Pool = nullptr;
        pool.Clear(false, true);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
