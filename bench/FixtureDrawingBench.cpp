// The plan's live fixture detail: 1,000 visible fixtures of 30 parameters
// each, patched with levels set, drawn with DrawObjectDetails at each zoom
// tier (close-up 0.08, name and preview 0.2, preview 1, mark only 5) into a
// bitmap as the plan draws them. Floor: the plain boxes (DrawObject) of the
// same fixtures at the same zoom in the same run. Goal: details within 3x of
// the boxes. Needs a display (run under xvfb-run).
#include "Library/ConfigFile/ConfigFile.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kFixtures = 1000;
const int kParameters = 30;
const int kView = 800;  // pixels

std::unique_ptr<tbLibFixture> MakeMode()
{
    std::string body = "parameter = Intensity\nparameter = Pan\nparameter = Tilt\nparameter = Red\nparameter = Green\n"
                       "parameter = Blue\nparameter = White\n";
    for (int i = 7; i < kParameters; ++i)
        body += "parameter = P" + std::to_string(i) + "\n";
    const wxString path = wxFileName::CreateTempFileName(wxT("tembra-bench"));
    {
        wxFFile file(path, wxT("w"));
        file.Write(wxString::FromUTF8(body.c_str()));
    }
    tbConfigFile reader(path);
    auto mode = std::make_unique<tbLibFixture>(reader, wxT("Acme"), wxT("Spot"), wxT("Bench"));
    wxRemoveFile(path);
    return mode;
}

// Milliseconds of one pass over every fixture, the best of a few.
template <typename Draw> double Pass(std::vector<std::unique_ptr<tbFixture>>& fixtures, float zoom, Draw draw)
{
    // Every fixture within the view: a grid that wraps over the visible area.
    const int across = std::max(1, (int)(kView * zoom / 50));
    for (size_t i = 0; i < fixtures.size(); ++i)
        fixtures[i]->SetPosition(false, 25 + 50 * (float)(i % across), 25 + 50 * (float)((i / across) % across));
    wxBitmap bitmap(kView, kView, 24);
    wxMemoryDC dc(bitmap);
    double best = 1e300;
    for (int round = 0; round < 5; ++round)
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->Scale(1 / zoom, 1 / zoom);
        const auto start = std::chrono::steady_clock::now();
        for (auto& f : fixtures)
        {
            gc->PushState();
            draw(*f, gc.get());
            gc->PopState();
        }
        gc->Flush();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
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
    {
        std::unique_ptr<tbLibFixture> mode = MakeMode();
        tbUniverse universe;
        universe.m_UniverseType.SetValue(1);
        universe.SetState(tbUNIVERSE_STATE_RECEIVING);
        for (int c = 0; c < 512; ++c)
            universe.SetChannel(c, (c * 37) % 256);
        std::vector<std::unique_ptr<tbFixture>> fixtures;
        for (int i = 0; i < kFixtures; ++i)
        {
            auto f = std::make_unique<tbFixture>();
            f->SetLibraryFixture(mode.get());
            f->m_Id.SetValue((uint32_t)i + 1);
            f->m_Name.SetValue(wxString::Format(wxT("Moving head %d"), i + 1));
            f->m_Status.SetValue(i % 3 == 0 ? 1 : 0);
            int channel = (i * kParameters) % 480;
            for (tbFixtureParameter* p : f->m_Parameters)
            {
                p->m_Universe = &universe;
                p->m_Channel = channel++;
            }
            fixtures.push_back(std::move(f));
        }

        printf("%d visible fixtures x %d parameters, patched, levels set; best of 5 passes\n", kFixtures, kParameters);
        printf("%-22s %12s %14s %8s\n", "zoom tier", "boxes (ms)", "details (ms)", "ratio");
        const struct
        {
            float zoom;
            const char* name;
        } tiers[] = {{0.08f, "0.08 close-up"}, {0.2f, "0.2 name + preview"}, {1.0f, "1 preview"}, {5.0f, "5 mark only"}};
        for (const auto& tier : tiers)
        {
            const double boxes = Pass(fixtures, tier.zoom, [&](tbFixture& f, wxGraphicsContext* gc) {
                f.DrawObjectAt(gc, true, tier.zoom);
            });
            const double details = Pass(fixtures, tier.zoom, [&](tbFixture& f, wxGraphicsContext* gc) {
                f.DrawObjectDetailsAt(gc, true, 0, tier.zoom);
            });
            printf("%-22s %12.2f %14.2f %8.2f\n", tier.name, boxes, details, boxes > 0 ? details / boxes : 0.0);
        }
        for (auto& f : fixtures)
            for (tbFixtureParameter* p : f->m_Parameters)
                p->m_Universe = nullptr;
        fixtures.clear();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
