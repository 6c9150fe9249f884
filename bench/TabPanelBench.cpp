// The tab panels' and the fixture parameter view's costs that grow with the
// show: one paint of a 1920 x 1080 fixture parameter view whose list holds
// 10,000 fixtures of 30 parameters each (floor: the same paint with only the
// fixtures that fit on screen in its list), and fitting the captions of 40
// long titles on a narrow panel (floor: measuring each title once with the
// same font). Needs a display (run under xvfb-run). Reports ms or us per run.
#include "Library/ConfigFile/ConfigFile.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/Fixture.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

namespace
{
// Client size shared by the frame, the bitmap painted into and the width and height passed to
// PaintOn; BuildShow also takes the floor list's length from its height.
const wxSize kClient(1920, 1080);

wxFrame* g_Frame = nullptr;
// Created in main before BuildShow, so it exists before any benchmark runs; Paint points it at one
// pool per benchmark.
tbFixtureCanvas* g_Canvas = nullptr;
// Every fixture points at this one mode through SetLibraryFixture, so main frees it only after
// g_Fixtures is cleared.
std::unique_ptr<tbLibFixture> g_Mode;
// Owns the fixtures; the two pools only hold pointers to them, which is why main clears the pools
// before clearing this vector.
std::vector<std::unique_ptr<tbFixture>> g_Fixtures;
pqObjectWithPropertiesPool g_All;
// Holds only the first fixtures of g_All, as many as fit in the client height.
pqObjectWithPropertiesPool g_Visible;

void BuildShow()
{
    const wxString path = wxFileName::CreateTempFileName(wxT("tabbench"));
    {
        // The inner scope closes the file before tbConfigFile reads it, so the 30 parameter lines
        // are on disk.
        wxFFile file(path, wxT("w"));
        for (int i = 0; i < 30; ++i)
            file.Write(wxString::Format(wxT("parameter = Parameter %d\n"), i));
    }
    tbConfigFile reader(path);
    // The mode is built from the temporary file, which is deleted right after it is read.
    g_Mode = std::make_unique<tbLibFixture>(reader, wxT("Maker"), wxT("Fixture"), wxT("Mode"));
    wxRemoveFile(path);
    // (1080 - 30) / 15 = 70, so the floor list holds fixtures 1 to 70.
    const int visible = (kClient.y - 30) / 15;
    for (int i = 0; i < 10000; ++i)
    {
        g_Fixtures.push_back(std::make_unique<tbFixture>());
        g_Fixtures.back()->SetLibraryFixture(g_Mode.get());
        // IDs run from 1 to 10,000.
        g_Fixtures.back()->m_Id.SetValue((uint32_t)i + 1);
        g_All.Append(g_Fixtures.back().get());
        if (i < visible)
            g_Visible.Append(g_Fixtures.back().get());
    }
}

void Paint(benchmark::State& state, pqObjectWithPropertiesPool* list)
{
    g_Canvas->SetList(list);
    // Allocated once outside the timed loop, so only the DC, the context and the paint are timed.
    wxBitmap bitmap(kClient.x, kClient.y, 24);
    for (auto _ : state)
    {
        wxMemoryDC dc(bitmap);
        // Declared after dc, so it is destroyed first at the end of each iteration, before the DC
        // it draws on.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        g_Canvas->PaintOn(gc.get(), kClient.x, kClient.y);
    }
    // Clears the list again so the canvas keeps no pool pointer once the benchmark ends.
    g_Canvas->SetList(nullptr);
}

void BM_FixtureViewPaint10000(benchmark::State& state)
{
    Paint(state, &g_All);
}
BENCHMARK(BM_FixtureViewPaint10000)->Unit(benchmark::kMillisecond);

void BM_FixtureViewPaintVisibleOnly_Floor(benchmark::State& state)
{
    Paint(state, &g_Visible);
}
BENCHMARK(BM_FixtureViewPaintVisibleOnly_Floor)->Unit(benchmark::kMillisecond);

wxString LongTitle(int i)
{
    return wxString::Format(wxT("Fixtures on the upstage truss, left side, group %d"), i);
}

void BM_FitTabCaptions40(benchmark::State& state)
{
    auto* panel = new tbTabPanel(g_Frame, wxID_ANY, wxT("9"));
    for (int i = 0; i < 40; ++i)
        panel->InsertTab(new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, LongTitle(i)), wxString(), -1);
    // 400 pixels is far narrower than 40 captions of about 50 characters each.
    panel->SetSize(400, 300);
    for (auto _ : state)
        panel->FitTabCaptions();
    // The 40 pages are children of the panel and go with it.
    panel->Destroy();
}
BENCHMARK(BM_FitTabCaptions40)->Unit(benchmark::kMicrosecond);

void BM_MeasureTitlesOnce_Floor(benchmark::State& state)
{
    auto* panel = new tbTabPanel(g_Frame, wxID_ANY, wxT("9"));
    wxArrayString titles;
    for (int i = 0; i < 40; ++i)
        titles.Add(LongTitle(i));
    for (auto _ : state)
    {
        // A DC is made and given the panel's font on every pass, so the floor pays the same setup
        // as one fitting would.
        wxClientDC dc(panel);
        dc.SetFont(panel->GetFont());
        int total = 0;
        for (const wxString& title : titles)
            total += dc.GetTextExtent(title).GetWidth();
        // Keeps the sum, so the 40 measurements are not optimised away.
        benchmark::DoNotOptimize(total);
    }
    panel->Destroy();
}
BENCHMARK(BM_MeasureTitlesOnce_Floor)->Unit(benchmark::kMicrosecond);
}  // namespace

class BenchApp : public wxApp
{
public:
    // main calls CallOnInit itself; returning true lets the run go on.
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    // Runs before wxWidgets starts, so benchmark flags are taken from argv first.
    benchmark::Initialize(&argc, argv);
    // Fails when there is no display; the run stops with exit code 2.
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "needs a display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    g_Frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
    g_Canvas = new tbFixtureCanvas(g_Frame, 6000, wxT("Levels"), nullptr);
    // Set after the canvas exists; it is a child of the frame.
    g_Frame->SetClientSize(kClient);
    g_Frame->Show();
    BuildShow();
    benchmark::RunSpecifiedBenchmarks();
    // Teardown order: the pools drop their pointers, the frame and its canvas are destroyed,
    // pending events are processed, and only then are the fixtures and the mode freed.
    g_All.Clear();
    g_Visible.Clear();
    g_Frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    g_Fixtures.clear();
    g_Mode.reset();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
