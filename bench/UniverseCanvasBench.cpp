// The universe view: one History paint of a 1920 x 1080 view over a full
// 300 s frame log (44 frames a second), against the floor of stroking as many
// line segments from a prepared array into the same graphics context; and the
// patch list of one universe in a show of 10,000 fixtures, against the floor
// of one walk over the pool asking each fixture for its parts on that
// universe. Needs a display (run under xvfb-run with a screen of at least
// 1920 x 1080). Reports ms per paint or per list.
#include "Library/Object/Pool.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/CustomProperties/PatchProperty.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"
#include "tests/common/Canvas/RecordingContext.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
// main resizes the view until its client area is exactly this size, and stops with exit code 2 if
// it never gets there.
const wxSize kClient(1920, 1080);
wxFrame* g_Frame = nullptr;
tbUniverseCanvas* g_View = nullptr;
tbUniverse* g_Universe = nullptr;
// Filled once in main from one recorded paint, so the floor strokes exactly the segments a paint
// strokes.
std::vector<std::pair<wxPoint2DDouble, wxPoint2DDouble>> g_Segments;

// Members are built in declaration order: the bitmap, then a DC on it, then a context on that DC.
// They are destroyed in reverse, so the context goes before the DC. Each benchmark builds one
// before its timed loop.
struct Surface
{
    Surface() : bitmap(kClient), dc(bitmap), gc(wxGraphicsContext::Create(dc)) {}
    wxBitmap bitmap;
    wxMemoryDC dc;
    std::unique_ptr<wxGraphicsContext> gc;
};

void BM_HistoryPaint_300s(benchmark::State& state)
{
    Surface surface;
    for (auto _ : state)
    {
        g_View->Paint(surface.gc.get());
        // The flush is inside the loop, so drawing that is still queued is counted in each paint.
        surface.gc->Flush();
    }
    state.counters["segments"] = (double)g_Segments.size();
}
BENCHMARK(BM_HistoryPaint_300s)->Unit(benchmark::kMillisecond);

void BM_Floor_SameSegmentsFromArray(benchmark::State& state)
{
    Surface surface;
    for (auto _ : state)
    {
        // One 1-pixel pen for all segments, set on every pass as a paint would set it.
        surface.gc->SetPen(wxPen(*wxGREEN, 1));
        for (const auto& s : g_Segments)
            surface.gc->StrokeLine(s.first.m_x, s.first.m_y, s.second.m_x, s.second.m_y);
        surface.gc->Flush();
    }
    state.counters["segments"] = (double)g_Segments.size();
}
BENCHMARK(BM_Floor_SameSegmentsFromArray)->Unit(benchmark::kMillisecond);

void BM_PatchList_10000Fixtures(benchmark::State& state)
{
    int entries = 0;
    for (auto _ : state)
    {
        // The list is built fresh on every pass; the entry count is read back only for the
        // counter.
        benchmark::DoNotOptimize(g_View->BuildPatchList());
        entries = (int)g_View->GetPatchFixtures().size();
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_PatchList_10000Fixtures)->Unit(benchmark::kMillisecond);

void BM_Floor_OneWalkOverTheFixtures(benchmark::State& state)
{
    for (auto _ : state)
    {
        size_t parts = 0;
        // The pool also holds the 80 universes, so the cast skips every object that is not a
        // fixture.
        for (auto node = g_Pool->GetList().GetFirst(); node; node = node->GetNext())
            if (auto* f = dynamic_cast<tbFixture*>(node->GetData()))
                parts += f->m_Patch.GetPartsOnUniverse(g_Universe).size();
        benchmark::DoNotOptimize(parts);
    }
}
BENCHMARK(BM_Floor_OneWalkOverTheFixtures)->Unit(benchmark::kMillisecond);

void BuildShow()
{
    g_Pool = new pqPool(2147483647);
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    std::vector<tbUniverse*> universes;
    // Every universe logs with a 300 s minimum, but only universe 1 receives frames.
    for (int id = 1; id <= 80; ++id)
    {
        auto* u = new tbUniverse();
        u->m_Id.SetValue((uint32_t)id);
        u->m_Name.SetValue(wxString::Format(wxT("U %d"), id));
        u->m_MinimumLogTime.SetValue(300);
        u->m_EnableLogging.SetValue(true);
        g_Pool->Add(u, true, false);
        universes.push_back(u);
    }
    g_Universe = universes.front();
    g_Universe->AllocateLog();
    // The log is allocated and ensured before any frame arrives, so every frame is stored.
    g_Universe->EnsureLog();
    // 10,000 fixtures of 4 channels, 125 to a universe.
    const wxString kAll(wxT("All"));
    for (int i = 0; i < 10000; ++i)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue((uint32_t)(i + 1));
        // One part named All, 4 channels wide.
        f->m_Patch.Create(f, wxArrayString(1, &kAll), wxArrayInt(1, 4), pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
        tbPatchProperty* part = f->m_Patch.GetPart(0);
        part->m_PatchMode = tbPATCH_UNIVERSE;
        // Round robin over the 80 universes: 10,000 / 80 = 125 fixtures on each, and universe 1
        // gets i = 0, 80, 160 and so on.
        part->SetUniverse(universes[(size_t)(i % 80)]->GetId(), universes[(size_t)(i % 80)]->GetType());
        // Addresses are 1 + 4k for k from 0 to 124, so the last part starts at 497. For example, i
        // = 1 gives 7919 % 125 = 44, so address 177.
        part->m_Address = 1 + ((i * 7919) % 125) * 4;
        g_Pool->Add(f, true, false);
    }
    // A full log: 300 s at 44 frames a second, every channel moving.
    std::mt19937 random(7);
    std::vector<uint8_t> levels(512, 128);
    const uint32_t frames = 300 * tbUniverse::kFramesPerSecond;
    for (uint32_t i = 0; i < frames; ++i)
    {
        // Each frame's clock is 1000 ms plus i * 1000 / kFramesPerSecond, so the stamps span 300
        // s.
        tbUniverseTimer::ms_Clock = 1000 + (uint32_t)(i * 1000.0 / tbUniverse::kFramesPerSecond);
        for (auto& l : levels)
            l = (uint8_t)std::max(0, std::min(255, (int)l + (int)(random() % 9) - 4));
        // The same sender is selected before each frame it sends.
        g_Universe->SelectSender(0x0A000001, nullptr);
        g_Universe->OnSacnFrame(0x0A000001, 100, levels.data(), 512);
    }
    // Set after the log is full, so the view sees a receiving universe.
    g_Universe->SetState(tbUNIVERSE_STATE_RECEIVING);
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
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "needs a display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    // Runs before the view is made, because the view is built on g_Universe.
    BuildShow();
    g_Frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
    auto* parent = new wxPanel(g_Frame);
    // The frame and panel get 100 pixels of room on each axis, so the view can grow to its target
    // size.
    g_Frame->SetClientSize(kClient + wxSize(100, 100));
    parent->SetSize(kClient + wxSize(100, 100));
    g_View = new tbUniverseCanvas(parent, wxID_ANY, wxT("View"), g_Universe);
    g_Frame->Show();
    // Up to 8 tries. Each one grows the outer size by the client shortfall (a 1916 x 1076 client
    // adds 4 x 4), then lets events, a short sleep and a yield apply the new size.
    for (int i = 0; i < 8 && g_View->GetClientSize() != kClient; ++i)
    {
        const wxSize outer = g_View->GetSize(), client = g_View->GetClientSize();
        g_View->SetSize(outer + (kClient - client));
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(20);
        wxTheApp->Yield(true);
    }
    if (g_View->GetClientSize() != kClient)
    {
        fprintf(stderr, "view is %dx%d, not 1920x1080\n", g_View->GetClientSize().x, g_View->GetClientSize().y);
        return 2;
    }
    g_View->SetMode(2);
    // Mode and layout are set before recording, so the recorded segments match what the timed
    // History paint draws.
    g_View->UpdateLayout();
    // The segments one paint strokes, recorded once, for the floor.
    {
        tbtest::RecordingContext recorder;
        g_View->Paint(&recorder);
        // A recorded line op carries its start point in x, y and its end point in w, h.
        for (const auto& op : recorder.Of("line"))
            g_Segments.push_back({wxPoint2DDouble(op.x, op.y), wxPoint2DDouble(op.w, op.h)});
    }
    benchmark::RunSpecifiedBenchmarks();
    // The view is destroyed before its frame.
    g_View->Destroy();
    g_Frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
