// One full paint of a 1920 x 1080 canvas (visible lists rebuilt, background,
// grid and objects rendered into the off-screen buffer, the buffer put on a
// surface of the screen's size) with 100, 1,000,
// 2,000 and 10,000 plain objects, all in view or 90% outside it; and the
// mouse on a canvas of 10,000 objects that, as every canvas of the program,
// listens to its objects: one move of a drag of 1,000 selected objects (the
// event alone, and with the frame that shows it), and a rubber band (one
// move of the band, and the release that selects about 5,000 objects).
// Floors of the same run: a bare graphics-context fill of a bitmap of that
// size, the full paint of the same canvas with no objects, a repaint of the
// buffer alone, and the same work on a std::vector of positions (moving
// 1,000 of 10,000; testing 10,000 boxes against the band). Needs a display
// (run under xvfb-run with a screen of at least 1920 x 1080). Reports ms per
// frame or step.
//
// The plan with real objects: a show of 10,000 (ScaleShow.h) on the plan
// canvas of the program, a full render of the window (the visible lists
// collected, the scene rendered, the buffer and the objects' details
// painted) with the view on about 2,000 fixtures, universes and native
// nodes, a quarter of the nodes in view selected so their lines to the
// universes show; at each zoom tier of the fixtures' drawing: close-up
// panels (0.08), names (0.25), previews (1.86, the 2,000 objects) and
// boxes only (5.5). Floor of the same run: the same rectangles, lines,
// texts and bitmaps (recorded from the paint), drawn straight through the
// same contexts in a paint of the same window (the scene's into the buffer,
// the rest onto the window over it; texts from kept layouts, as the paint
// draws them). Both are the time of the paint that renders, not of the
// timer's repaints of the buffer. Goal: under 16 ms for the 2,000 and
// within 3x of the floor.
#include "Library/Canvas/BaseCanvas.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "PrimitiveRecorder.h"
#include "ScaleShow.h"
#include "common/Canvas/Canvas.h"
#include "common/SingleTypeList.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
const wxSize kClient(1920, 1080);

// A canvas object that draws what a device box needs at least: a filled
// rectangle with an outline.
class PlainObject : public pqCanvasObjectWithProperties
{
public:
    PlainObject(float x, float y)
    {
        m_Plan.Init(this, wxT("Plan view"));
        AddProperty(&m_Plan);
        m_Position.Init(this, wxT("Position"), false, 0);
        AddProperty(&m_Position);
        SetSize(false, 50, 50);
        SetPosition(false, x, y);
    }
    void DrawObject(wxGraphicsContext* gc, float) override
    {
        float w = 0, h = 0;
        GetInnerSize(w, h);
        gc->SetPen(*wxBLACK_PEN);
        gc->SetBrush(*wxLIGHT_GREY_BRUSH);
        gc->DrawRectangle(0, 0, w, h);
    }
    pqCategoryProperty m_Plan;
};

class BenchCanvas : public pqBaseCanvas
{
public:
    explicit BenchCanvas(wxWindow* parent) : pqBaseCanvas(parent, wxID_ANY) { m_Timer.Stop(); }
    ~BenchCanvas() override { UnregisterFromObjects(); }
    void DrawScene(wxGraphicsContext* gc, float zoom, double width, double height, double panX, double panY,
                   pqObjectWithPropertiesPool& objects, pqObjectWithPropertiesPool&) override
    {
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(*wxWHITE_BRUSH);
        gc->DrawRectangle(0, 0, width, height);
        DrawGrid(gc, wxColour(220, 220, 220), zoom, width, height, panX, panY);
        gc->Translate(width / 2, height / 2);
        gc->Scale(1 / zoom, 1 / zoom);
        gc->Translate(-panX, -panY);
        DrawObjects(gc, objects, false);
        DrawObjects(gc, objects, true);
    }
    // The buffer, then the objects being dragged over it.
    void PaintFrame(wxGraphicsContext* gc, wxDC* dc)
    {
        DrawCurrentView(gc, dc);
        if (m_MovedObjects.IsEmpty())
            return;
        const wxSize client = GetClientSize();
        const double zoom = m_Zoom.m_Value;
        gc->PushState();
        gc->Translate(client.x / 2.0, client.y / 2.0);
        gc->Scale(1 / zoom, 1 / zoom);
        gc->Translate(-m_PanX.m_Value, -m_PanY.m_Value);
        DrawObjects(gc, m_MovedObjects, true);
        gc->PopState();
    }
    wxColour GetCanvasHighlightColour() override { return *wxRED; }
    wxColour GetCanvasDefaultColour() override { return *wxBLACK; }
    wxColour GetCanvasBackgroundColour() override { return *wxWHITE; }
    wxFont GetCanvasFont(int pointSize) override { return wxFont(wxFontInfo(pointSize)); }
    const char* const* GetCanvasLogo(int) override { return nullptr; }
};

wxFrame* g_Frame = nullptr;
BenchCanvas* g_Canvas = nullptr;

// count objects; visiblePercent of them spread over the view, the rest far
// to the right of it. The canvas listens to each, as a derived canvas does.
std::vector<std::unique_ptr<PlainObject>> Fill(int count, int visiblePercent)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<float> x(-940, 940), y(-520, 520), far(5000, 50000);
    std::vector<std::unique_ptr<PlainObject>> objects;
    const int visible = count * visiblePercent / 100;
    for (int i = 0; i < count; ++i)
    {
        objects.push_back(i < visible ? std::make_unique<PlainObject>(x(random), y(random))
                                      : std::make_unique<PlainObject>(far(random), y(random)));
        g_Canvas->m_Objects.Append(objects.back().get());
        objects.back()->AddReference(g_Canvas);
    }
    g_Canvas->m_ViewChanged = true;
    return objects;
}

// Gives the objects up before they go.
void Empty()
{
    g_Canvas->UnregisterFromObjects();
    g_Canvas->m_Objects.Clear();
    g_Canvas->m_Selection.Clear();
    g_Canvas->m_VisibleObjects.Clear();
    g_Canvas->m_MovedObjects.Clear();
}

// A full frame: the visible lists rebuilt, the scene rendered into the
// buffer, and the buffer put on a surface of the screen's size as a paint
// does (through the paint's device context).
void Frame(wxBitmap& screen)
{
    g_Canvas->m_ViewChanged = true;
    g_Canvas->RenderBuffer();
    wxMemoryDC dc(screen);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    g_Canvas->DrawCurrentView(gc.get(), &dc);
}

void FullPaint(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto objects = Fill(count, static_cast<int>(state.range(1)));
    wxBitmap screen(kClient.x, kClient.y);
    for (auto _ : state)
        Frame(screen);
    state.counters["drawn"] = static_cast<double>(g_Canvas->m_VisibleObjects.GetCount());
    Empty();
}

void BM_Floor_GraphicsContextFill(benchmark::State& state)
{
    wxBitmap bitmap(kClient.x, kClient.y);
    for (auto _ : state)
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(*wxWHITE_BRUSH);
        gc->DrawRectangle(0, 0, kClient.x, kClient.y);
    }
}
BENCHMARK(BM_Floor_GraphicsContextFill)->Unit(benchmark::kMillisecond);

void BM_Floor_EmptyCanvasFrame(benchmark::State& state)
{
    wxBitmap screen(kClient.x, kClient.y);
    for (auto _ : state)
        Frame(screen);
}
BENCHMARK(BM_Floor_EmptyCanvasFrame)->Unit(benchmark::kMillisecond);

// A repaint without a render (the timer's refreshes): the buffer only.
void BM_Repaint(benchmark::State& state)
{
    wxBitmap screen(kClient.x, kClient.y);
    Frame(screen);
    for (auto _ : state)
    {
        wxMemoryDC dc(screen);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        g_Canvas->DrawCurrentView(gc.get(), &dc);
    }
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

wxMouseEvent MouseAt(wxEventType type, double worldX, double worldY, bool leftDown)
{
    wxMouseEvent e(type);
    e.m_x = static_cast<int>(worldX - g_Canvas->GetPanX() + kClient.x / 2);
    e.m_y = static_cast<int>(worldY - g_Canvas->GetPanY() + kClient.y / 2);
    e.SetLeftDown(leftDown);
    return e;
}

void Send(wxMouseEvent e)
{
    g_Canvas->GetEventHandler()->ProcessEvent(e);
}

// 10,000 objects in view, 1,000 of them selected, a drag under way; one
// move of the pointer. withFrame: the frame that shows the move is painted
// too (the buffer and the 1,000 dragged objects over it).
void DragStep(benchmark::State& state, bool withFrame)
{
    auto objects = Fill(10000, 100);
    for (int i = 0; i < 10000; i += 10)
        objects[i]->SetSelected(true, true);
    double x = 0, y = 0;
    objects[0]->GetPosition(x, y);
    Send(MouseAt(wxEVT_LEFT_DOWN, x, y, true));
    Send(MouseAt(wxEVT_MOTION, x + 10, y, true));  // past the threshold: the drag starts
    wxBitmap screen(kClient.x, kClient.y);
    int step = 0;
    for (auto _ : state)
    {
        const double dx = (step++ % 2) ? 7 : -7;
        Send(MouseAt(wxEVT_MOTION, x + 10 + dx, y, true));
        if (withFrame)
        {
            wxMemoryDC dc(screen);
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            g_Canvas->PaintFrame(gc.get(), &dc);
        }
    }
    state.counters["moved"] = static_cast<double>(g_Canvas->m_MovedObjects.GetCount());
    Send(MouseAt(wxEVT_LEFT_UP, x, y, false));
    Empty();
}
void BM_DragStep_1000Of10000(benchmark::State& state)
{
    DragStep(state, false);
}
BENCHMARK(BM_DragStep_1000Of10000)->Unit(benchmark::kMillisecond);
void BM_DragStepAndFrame_1000Of10000(benchmark::State& state)
{
    DragStep(state, true);
}
BENCHMARK(BM_DragStepAndFrame_1000Of10000)->Unit(benchmark::kMillisecond);

// The drag's floor: 1,000 of 10,000 positions in a std::vector moved.
void BM_Floor_VectorMove1000Of10000(benchmark::State& state)
{
    std::vector<std::pair<float, float>> positions(10000, {1.0f, 2.0f});
    std::vector<char> selected(10000, 0);
    for (int i = 0; i < 10000; i += 10)
        selected[i] = 1;
    float dx = 7;
    for (auto _ : state)
    {
        for (size_t i = 0; i < positions.size(); ++i)
            if (selected[i])
                positions[i].first += dx;
        dx = -dx;
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(BM_Floor_VectorMove1000Of10000)->Unit(benchmark::kMillisecond);

// A rubber band over the left half of the view of 10,000 objects: a whole
// band (press, the move that starts it, a move, the release that selects
// about 5,000), replacing an earlier band's selection or from none.
void Band()
{
    Send(MouseAt(wxEVT_LEFT_DOWN, -2000, -600, true));
    Send(MouseAt(wxEVT_MOTION, -1990, -590, true));
    Send(MouseAt(wxEVT_MOTION, 0, 600, true));
    Send(MouseAt(wxEVT_LEFT_UP, 0, 600, false));
}

void DeselectAll(std::vector<std::unique_ptr<PlainObject>>& objects)
{
    for (auto& o : objects)
        o->SetSelected(false, true);
}

void BM_RubberBand_10000(benchmark::State& state)
{
    auto objects = Fill(10000, 100);
    for (auto _ : state)
        Band();
    state.counters["selected"] = static_cast<double>(g_Canvas->m_Selection.GetCount());
    Empty();
}
BENCHMARK(BM_RubberBand_10000)->Unit(benchmark::kMillisecond);

void BM_RubberBandFromNone_10000(benchmark::State& state)
{
    auto objects = Fill(10000, 100);
    for (auto _ : state)
    {
        state.PauseTiming();
        DeselectAll(objects);
        g_Canvas->RenderBuffer();
        state.ResumeTiming();
        Band();
    }
    state.counters["selected"] = static_cast<double>(g_Canvas->m_Selection.GetCount());
    Empty();
}
BENCHMARK(BM_RubberBandFromNone_10000)->Unit(benchmark::kMillisecond);

// The release alone: the step that selects the objects wholly inside the
// band (about half of those in view) and shows them. Argument: percent of
// the 10,000 in view (the others lie far to the right).
void BM_RubberBandRelease_10000(benchmark::State& state)
{
    auto objects = Fill(10000, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        DeselectAll(objects);
        g_Canvas->RenderBuffer();
        Send(MouseAt(wxEVT_LEFT_DOWN, -2000, -600, true));
        Send(MouseAt(wxEVT_MOTION, -1990, -590, true));
        Send(MouseAt(wxEVT_MOTION, 0, 600, true));
        state.ResumeTiming();
        Send(MouseAt(wxEVT_LEFT_UP, 0, 600, false));
    }
    state.counters["selected"] = static_cast<double>(g_Canvas->m_Selection.GetCount());
    Empty();
}
BENCHMARK(BM_RubberBandRelease_10000)->ArgName("visiblePct")->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_RubberBandMove_10000(benchmark::State& state)
{
    auto objects = Fill(10000, 100);
    Send(MouseAt(wxEVT_LEFT_DOWN, -800, -400, true));
    Send(MouseAt(wxEVT_MOTION, -790, -390, true));
    int step = 0;
    for (auto _ : state)
    {
        const double dx = (step++ % 2) ? 7 : -7;
        Send(MouseAt(wxEVT_MOTION, 0 + dx, 300, true));
    }
    Send(MouseAt(wxEVT_LEFT_UP, 0, 300, false));
    Empty();
}
BENCHMARK(BM_RubberBandMove_10000)->Unit(benchmark::kMillisecond);

// The band's floor: 10,000 boxes in a std::vector tested against the band,
// the flag of those inside set.
void BM_Floor_VectorBand10000(benchmark::State& state)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<float> x(-940, 940), y(-520, 520);
    std::vector<std::pair<float, float>> centres;
    for (int i = 0; i < 10000; ++i)
        centres.emplace_back(x(random), y(random));
    std::vector<char> selected(10000, 0);
    for (auto _ : state)
    {
        for (size_t i = 0; i < centres.size(); ++i)
        {
            const auto& c = centres[i];
            selected[i] = c.first - 22.5f >= -2000 && c.first + 22.5f <= 0 && c.second - 22.5f >= -600 &&
                          c.second + 22.5f <= 600;
        }
        benchmark::DoNotOptimize(selected.data());
    }
}
BENCHMARK(BM_Floor_VectorBand10000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The plan with real objects

// The program's plan canvas, timing its full renders: the paint after a
// change of the view (visible lists, scene into the buffer, buffer and
// details onto the window). Other paints (the canvas timer's refreshes put
// the buffer up again) are not counted. With a floor asked for, the next
// paint draws the floor instead, the same way: the scene's primitives into
// the buffer, the buffer onto the window through the paint's device
// context, then the primitives the paint draws over it, onto the window.
class PlanCanvas : public tbCanvas
{
public:
    explicit PlanCanvas(wxWindow* parent) : tbCanvas(parent, wxID_ANY, wxT("plan")) {}
    void Paint(wxGraphicsContext* gc, float zoom) override
    {
        const auto start = std::chrono::steady_clock::now();
        const bool floor = m_FloorAsked && m_FloorScene && m_FloorWindow;
        const bool render = m_ViewChanged;
        if (floor)
        {
            {
                wxMemoryDC dc(m_Buffer);
                std::unique_ptr<wxGraphicsContext> buffer(wxGraphicsContext::Create(dc));
                m_FloorScene->PlayBack(buffer.get());
            }
            m_ViewChanged = false;  // the buffer holds the same scene
            DrawCurrentView(gc);
            m_FloorWindow->PlayBack(gc, m_FloorWindowFirst);
            m_FloorAsked = false;
        }
        else
            tbCanvas::Paint(gc, zoom);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (floor || render)
        {
            m_LastRenderMs = ms;
            ++m_Renders;
        }
    }
    int m_Renders = 0;
    double m_LastRenderMs = 0;
    bool m_FloorAsked = false;
    const tbbench::PrimitiveRecorder* m_FloorScene = nullptr;
    const tbbench::PrimitiveRecorder* m_FloorWindow = nullptr;
    size_t m_FloorWindowFirst = 0;
};

wxFrame* g_PlanFrame = nullptr;
PlanCanvas* g_Plan = nullptr;
pqPool* g_PlanPool = nullptr;

bool MakePlan()
{
    if (g_Plan)
        return true;
    pqSetModalHandler([](const pqModalRequest& request) {
        fprintf(stderr, "message: %s\n", (const char*)request.message.utf8_str());
        return (int)wxOK;
    });
    const wxString library = wxFileName::CreateTempFileName(wxT("tembra-bench-library"));
    if (!tbbench::MakeScaleLibrary(library))
        return false;
    wxRemoveFile(library);
    g_PlanPool = new pqPool();
    g_Pool = g_PlanPool;
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    g_Pool->BeginUpdate();
    tbbench::FillScaleShow(*g_Pool, 10000);
    g_Pool->EndUpdate();

    g_PlanFrame = new wxFrame(nullptr, wxID_ANY, wxT("plan"));
    g_Plan = new PlanCanvas(g_PlanFrame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(g_Plan, 1, wxEXPAND);
    g_PlanFrame->SetSizer(sizer);
    g_PlanFrame->SetClientSize(kClient);
    g_PlanFrame->Show();
    g_PlanFrame->Layout();
    for (int i = 0; i < 50 && g_Plan->GetClientSize() != kClient; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(20);
        wxTheApp->Yield(true);
    }
    g_Plan->m_Timer.Stop();
    g_Plan->SetObjects(&g_Pool->GetList());
    // A quarter of the nodes in view selected: their lines to the universes show.
    int nodes = 0;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* node = dynamic_cast<tbRVTNode*>(o))
        {
            double x = 0, y = 0;
            node->GetPosition(x, y);
            if (x < 3600 && (nodes++ % 4) == 0)
                node->SetSelected(true, true);
        }
    return g_Plan->GetClientSize() == kClient;
}

// The view's top-left corner at plan (-30, -30).
void ViewPlan(float zoom)
{
    g_Plan->SetZoom(0, zoom);
    g_Plan->m_PanX.Set(-30 + kClient.x / 2.0f * zoom);
    g_Plan->m_PanY.Set(-30 + kClient.y / 2.0f * zoom);
    g_Plan->m_ViewChanged = true;
}

// A full render of the window, as the program makes one after the view
// changed; its time as the paint measured it. Negative: no paint came.
double PlanFrame(bool floor = false)
{
    if (floor)
        g_Plan->m_FloorAsked = true;
    else
        g_Plan->m_ViewChanged = true;
    const int before = g_Plan->m_Renders;
    g_Plan->Refresh(false);
    for (int i = 0; i < 2000 && g_Plan->m_Renders == before; ++i)
    {
        wxTheApp->Yield(true);
        if (g_Plan->m_Renders == before)
            wxMilliSleep(1);
    }
    return g_Plan->m_Renders == before ? -1 : g_Plan->m_LastRenderMs;
}

void BM_PlanPaint(benchmark::State& state)
{
    if (!MakePlan())
    {
        state.SkipWithError("the plan window is not 1920 x 1080");
        return;
    }
    const float zoom = static_cast<float>(state.range(0)) / 100.0f;
    ViewPlan(zoom);
    PlanFrame();  // the visible lists and the buffer of this view
    // The floor: what one paint draws, kept (the scene into the buffer, and
    // what goes over the buffer on the window), then drawn straight through
    // the same contexts in a paint of the window.
    tbbench::PrimitiveRecorder scene, window;
    g_Plan->DrawScene(&scene, zoom, kClient.x, kClient.y, g_Plan->GetPanX(), g_Plan->GetPanY(),
                      g_Plan->m_VisibleObjects, g_Plan->m_VisibleDrawObjects);
    g_Plan->Paint(&window, zoom);
    // Without a device context the paint put the buffer on the window as a
    // graphics bitmap (its first op); the floor's paint puts it there as the
    // paint does, through the device context.
    size_t first = 0;
    if (!window.m_Ops.empty() && window.m_Ops[0].kind == tbbench::PrimitiveRecorder::GraphicsBitmap)
        first = 1;
    g_Plan->m_FloorScene = &scene;
    g_Plan->m_FloorWindow = &window;
    g_Plan->m_FloorWindowFirst = first;
    auto floorFrame = [] { return PlanFrame(true); };
    floorFrame();  // the kept layouts of the floor's texts
    std::vector<double> paints, floors;
    for (auto _ : state)
    {
        const double paint = PlanFrame();
        const double floor = floorFrame();
        if (paint < 0 || floor < 0)
        {
            state.SkipWithError("the window was not painted");
            break;
        }
        state.SetIterationTime(paint / 1000.0);
        paints.push_back(paint);
        floors.push_back(floor);
    }
    g_Plan->m_FloorScene = g_Plan->m_FloorWindow = nullptr;
    if (paints.empty())
        return;
    std::sort(paints.begin(), paints.end());
    std::sort(floors.begin(), floors.end());
    const double paint = paints[paints.size() / 2], floor = floors[floors.size() / 2];
    state.counters["visible"] = static_cast<double>(g_Plan->m_VisibleObjects.GetCount());
    const size_t texts = scene.Count(tbbench::PrimitiveRecorder::Text) + window.Count(tbbench::PrimitiveRecorder::Text);
    state.counters["shapes"] = static_cast<double>(scene.Drawn() + window.Drawn() - first - texts);
    state.counters["texts"] = static_cast<double>(texts);
    state.counters["lines"] =
        static_cast<double>(scene.Count(tbbench::PrimitiveRecorder::Line) + window.Count(tbbench::PrimitiveRecorder::Line));
    state.counters["paint_median_ms"] = paint;
    state.counters["floor_median_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? paint / floor : 0;
}
// Argument: the zoom in hundredths.
BENCHMARK(BM_PlanPaint)->ArgName("zoom%")->Arg(8)->Arg(25)->Arg(186)->Arg(550)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arguments: object count, percent of them in view.
BENCHMARK(FullPaint)
    ->ArgNames({"objects", "visiblePct"})
    ->Args({100, 100})
    ->Args({1000, 100})
    ->Args({2000, 100})
    ->Args({10000, 100})
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Args({20000, 10})
    ->Unit(benchmark::kMillisecond);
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
    g_Frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
    g_Canvas = new BenchCanvas(g_Frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(g_Canvas, 1, wxEXPAND);
    g_Frame->SetSizer(sizer);
    g_Frame->SetClientSize(kClient);
    g_Frame->Show();
    g_Frame->Layout();
    for (int i = 0; i < 50 && g_Canvas->GetClientSize() != kClient; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(20);
        wxTheApp->Yield(true);
    }
    if (g_Canvas->GetClientSize() != kClient)
    {
        fprintf(stderr, "canvas is %dx%d, not 1920x1080: use a larger screen\n", g_Canvas->GetClientSize().x,
                g_Canvas->GetClientSize().y);
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (g_PlanFrame)
    {
        g_Plan->SetObjects(nullptr);
        g_PlanFrame->Destroy();
    }
    g_Frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
