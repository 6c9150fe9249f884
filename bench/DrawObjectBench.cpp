// The per-drawing work of the image and connection drawing objects in a show
// of 50,000 objects. A connection finds its objects again at every drawing:
// one pass over the pool with a lookup per key, beside two floors of the same
// run, a pass that only reads each object's kind and the three filtered
// passes over the pool that a plain search would make. While all its objects
// are still in the pool under their keys it takes them without a pass. An image draws its
// picture from the bitmap kept since the first drawing, beside the floor of
// reading and decoding the file at every drawing. Needs a display (run under
// xvfb-run). Reports microseconds per drawing.
#include "Library/Canvas/BmpPicture.h"
#include "Library/Canvas/DrawObjectConnection.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TembraObjects/Fixture.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include <memory>
#include <string>

namespace
{
constexpr int kObjects = 50000;
wxString g_Picture;

void FillPool()
{
    g_Pool = new pqPool();
    for (int i = 0; i < kObjects; ++i)
    {
        if (i % 5 == 4)
        {
            auto* item = new tbNetworkItem();
            item->m_IpAddress.SetValue(wxString::Format(wxT("10.%d.%d.%d"), i >> 16, (i >> 8) & 255, i & 255));
            g_Pool->Add(item, false, false);
        }
        else
        {
            auto* fixture = new tbFixture();
            fixture->m_Id.SetValue(static_cast<unsigned>(i + 1));
            g_Pool->Add(fixture, false, false);
        }
    }
}

// Four keys spread over the pool, one of which is missing.
wxArrayString Keys()
{
    wxArrayString keys;
    keys.Add(wxT("F1"));
    keys.Add(wxString::Format(wxT("F%d"), kObjects / 2 + 1));
    keys.Add(wxString::Format(wxT("N10.0.%d.%d"), (kObjects - 1) >> 8 & 255, (kObjects - 1) & 255));
    keys.Add(wxT("F999999"));
    return keys;
}

void BM_Floor_ReadEveryKind(benchmark::State& state)
{
    for (auto _ : state)
    {
        size_t fixtures = 0;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            fixtures += o->GetValueText(wxT("GenericDescription")) == wxT("Fixture");
        benchmark::DoNotOptimize(fixtures);
    }
}
BENCHMARK(BM_Floor_ReadEveryKind)->Unit(benchmark::kMicrosecond);

void BM_Floor_ThreeFilteredPasses(benchmark::State& state)
{
    for (auto _ : state)
    {
        pqObjectWithPropertiesPool a, b, c;
        g_Pool->GetFiltered(&a, wxT("GenericDescription==Fixture"));
        g_Pool->GetFiltered(&b, wxT("GenericDescription==Network Item"));
        g_Pool->GetFiltered(&c, wxT("GenericDescription==Universe"));
        benchmark::DoNotOptimize(a.GetCount() + b.GetCount() + c.GetCount());
    }
}
BENCHMARK(BM_Floor_ThreeFilteredPasses)->Unit(benchmark::kMicrosecond);

// With a key whose object is missing every drawing searches the pool; with
// all objects found it only checks that they are still there.
void BM_ConnectionDrawing(benchmark::State& state)
{
    pqDrawObjectConnection connection;
    wxArrayString keys = Keys();
    if (state.range(0) == 0)
        keys.RemoveAt(keys.GetCount() - 1);
    connection.ResolveItems(keys);
    wxBitmap bitmap(200, 200, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    for (auto _ : state)
    {
        gc->PushState();
        connection.DrawObjectAt(gc.get(), true, 1);
        gc->PopState();
    }
    if (connection.GetConnectedObjects().GetCount() != 3)
        state.SkipWithError("the keys did not find their objects");
}
BENCHMARK(BM_ConnectionDrawing)->ArgName("missingKeys")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Floor_DecodePictureEveryDrawing(benchmark::State& state)
{
    wxBitmap target(300, 300, 24);
    wxMemoryDC dc(target);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    for (auto _ : state)
    {
        wxImage image;
        pqBmp::LoadFile(g_Picture, image);
        wxBitmap bitmap(image);
        gc->DrawBitmap(bitmap, 0, 0, 200, 200);
    }
}
BENCHMARK(BM_Floor_DecodePictureEveryDrawing)->Unit(benchmark::kMicrosecond);

void BM_ImageDrawing(benchmark::State& state)
{
    pqDrawObjectImage image;
    image.m_File.SetValue(g_Picture);
    image.UpdateSize();
    wxBitmap target(300, 300, 24);
    wxMemoryDC dc(target);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    for (auto _ : state)
    {
        gc->PushState();
        image.DrawObjectAt(gc.get(), true, 1);
        gc->PopState();
    }
    if (image.m_PictureReads != 1)
        state.SkipWithError("the picture was not read exactly once");
}
BENCHMARK(BM_ImageDrawing)->Unit(benchmark::kMicrosecond);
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
    // A 512 by 512 picture of 24 bits.
    g_Picture = wxFileName::CreateTempFileName(wxT("drawobjectbench"));
    {
        wxImage picture(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                picture.SetRGB(x, y, static_cast<unsigned char>(x / 2), 120, static_cast<unsigned char>(y / 2));
        picture.SaveFile(g_Picture, wxBITMAP_TYPE_BMP);
    }
    FillPool();
    benchmark::RunSpecifiedBenchmarks();
    g_Pool->Clear(false, true);
    delete g_Pool;
    g_Pool = nullptr;
    wxRemoveFile(g_Picture);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
