// The fixture page in a show of 50,000 objects with 1,000 selected fixtures
// of one type. Needs a display (run under xvfb-run). The Basic tab's
// intensity slider is moved 100 times (values 0..99): GUI-thread time per
// move, beside a floor measured in the same run: the direct layer of the
// same fixture parameters (coarse and fine intensity of each fixture) set in
// a plain loop (goal: within 2x). For scale it prints the same values set
// through their fixtures with each fixture's status recomputed. Best of many
// runs taken in turns.
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelParameter.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/slider.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kObjects = 50000;
constexpr int kFixtures = 1000;
// The slider is given the values 0 to kMoves - 1.
constexpr int kMoves = 100;

// Runs the work once and returns its wall time in milliseconds on the steady clock.
template <class F>
double TimeMs(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// True only if the file opened and the write succeeded; the file is closed when `file` goes out of
// scope.
bool Write(const wxString& path, const char* text)
{
    wxFFile file(path, wxT("w"));
    return file.IsOpened() && file.Write(wxString::FromUTF8(text));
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
        std::fprintf(stderr, "needs a display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    {
        // Suppresses wxWidgets log messages until the end of this block.
        wxLogNull quiet;
        // A unique temporary file name is made, then that file is replaced by a directory of the
        // same name.
        const wxString dir = wxFileName::CreateTempFileName(wxT("fixture-page-bench"));
        wxRemoveFile(dir);
        wxMkdir(dir);
        const wxString library = dir + wxT("/fixture.txt");
        // Intensity and its fine parameter come first, at indexes 0 and 1, which the loop below
        // relies on through GetParameter(0) and GetParameter(1).
        if (!Write(library, "manufacturer = Acme\n"
                            "fixture = Spot, Std\n"
                            "parameter = Intensity\n"
                            "parameter = Intensity, fine\n"
                            "parameter = Pan\n"
                            "parameter = Pan, fine\n"
                            "parameter = Tilt\n"
                            "parameter = Tilt, fine\n"
                            "parameter = Colour\n"
                            "parameter = Gobo\n"
                            "parameter = Shutter\n"
                            "parameter = Zoom\n") ||
            !Write(dir + wxT("/parameter.txt"), "basic = Intensity\nbasic = Pan\nbasic = Tilt\n"))
        {
            std::fprintf(stderr, "cannot write the library\n");
            return 1;
        }
        // Set before the library object is constructed, and published in g_FixtureLibrary for code
        // that reads the global.
        tbPreferences::ms_FixtureLibraryLocation = library;
        auto* fixtureLibrary = new tbFixtureLibrary(nullptr);
        g_FixtureLibrary = fixtureLibrary;
        tbLibFixture* spot = fixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Std"));
        if (!spot)
        {
            std::fprintf(stderr, "the library has no Spot\n");
            return 1;
        }

        pqPool pool;
        g_Pool = &pool;
        // The fixtures stand in the middle of the show.
        std::vector<tbFixture*> fixtures;
        // (50000 - 1000) / 2 = 24500: pool slots 24500 to 25499 are fixtures with Ids 1 to 1000;
        // every other slot holds an RDM device.
        const int before = (kObjects - kFixtures) / 2;
        pool.BeginUpdate();
        for (int i = 0; i < kObjects; ++i)
        {
            if (i >= before && i < before + kFixtures)
            {
                auto* f = new tbFixture();
                f->m_Id.SetValue(std::uint32_t(i - before + 1));
                f->SetLibraryFixture(spot);
                fixtures.push_back(f);
                pool.Add(f, false, true);
            }
            else
                pool.Add(new tbRdmDevice(), false, true);
        }
        pool.EndUpdate();
        for (tbFixture* f : fixtures)
            f->SetSelected(true, true, 0);

        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(320, 700));
        auto* page = new tbControlPanelFixture(frame);
        frame->Show();
        // The page shows the first fixture; its Intensity control is then found by name, and if
        // several match, the last one is kept.
        page->SetFixture(fixtures.front());
        tbControlPanelParameter* intensity = nullptr;
        for (tbControlPanelParameter* c : page->GetParameters())
            if (c->GetName() == wxT("Intensity"))
                intensity = c;
        if (!intensity || !intensity->GetSlider())
        {
            std::fprintf(stderr, "no intensity slider\n");
            return 1;
        }
        wxSlider* slider = intensity->GetSlider();
        // Collects, across all fixtures, each parameter whose library parameter is named exactly
        // Intensity; the floor sets these directly.
        std::vector<tbFixtureParameter*> same;
        for (tbFixture* f : fixtures)
            for (tbFixtureParameter* p : f->m_Parameters)
                if (p->m_LibParameter && p->m_LibParameter->m_Name == wxT("Intensity"))
                    same.push_back(p);

        // For scale: the same values reached through their fixtures, each
        // fixture's status recomputed after (what a move must do at least).
        double through = 1e300;
        double figure = 1e300, floor = 1e300;
        // The three measures take turns within each round, and the minimum of each over 15 rounds
        // is kept, so drift in machine load affects them alike.
        for (int r = 0; r < 15; ++r)
        {
            through = std::min(through, TimeMs([&] {
                                   for (int v = 0; v < kMoves; ++v)
                                       for (tbFixture* f : fixtures)
                                       {
                                           f->GetParameter(0)->SetDirectValue(v, 0);
                                           f->GetParameter(1)->SetDirectValue(v, 0);
                                           f->UpdateStatus();
                                       }
                               }));
            // Bare SetDirectValue calls with no status recomputation: the floor the slider's
            // figure is compared with.
            floor = std::min(floor, TimeMs([&] {
                                 for (int v = 0; v < kMoves; ++v)
                                     for (tbFixtureParameter* p : same)
                                         p->SetDirectValue(v, 0);
                             }));
            // The toolkit moves the thumb before it sends the event: only the
            // event's handling is timed.
            double moves = 0;
            for (int v = 0; v < kMoves; ++v)
            {
                // The thumb is set outside the timer; only ProcessEvent on the slider's handler is
                // measured, and the 100 moves are summed into one round's figure.
                slider->SetValue(v);
                wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
                moved.SetEventObject(slider);
                moves += TimeMs([&] { slider->GetEventHandler()->ProcessEvent(moved); });
            }
            figure = std::min(figure, moves);
        }
        if (same.front()->GetLayerValue(tbLAYER_DIRECT) != kMoves - 1)
            std::printf("the slider did not reach the fixtures\n");
        std::printf("intensity slider moved with %d selected fixtures in %d objects: %.4f ms per move\n", kFixtures, kObjects,
                    figure / kMoves);
        std::printf("  floor, the same %zu parameters set in a plain loop: %.4f ms per move\n", same.size(), floor / kMoves);
        // Guarded so a zero floor prints a ratio of 0 instead of dividing by zero.
        std::printf("  ratio: %.2fx (goal 2x)\n", floor > 0 ? figure / floor : 0.0);
        std::printf("  for scale, the same values through their fixtures with each status: %.4f ms per move (%.2fx)\n",
                    through / kMoves, through > 0 ? figure / through : 0.0);

        // Teardown runs in order: the windows first, then the pool global is cleared before the
        // pool is emptied, and the library global is cleared before the library is deleted.
        page->Destroy();
        frame->Destroy();
        g_Pool = nullptr;
        pool.Clear(false, true);
        g_FixtureLibrary = nullptr;
        delete fixtureLibrary;
        wxRemoveFile(library);
        wxRemoveFile(dir + wxT("/parameter.txt"));
        wxRmdir(dir);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
