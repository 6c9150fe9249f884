// The show tools at show scale (50,000 objects), each beside a floor measured
// in the same run, best of a few rounds (a shared machine moves single runs):
// - importing every section of a show file into an empty show, beside the
//   open of the same file (read, check, load every section); goal 1.5x;
// - Remove Selected of 10,000 of 50,000 fixtures with a list tab and a plan
//   view open, beside the same removal with no view open; goal 3x.
// Needs a display (run under xvfb-run). Usage: bench_ShowToolsBench [objects]
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/Preferences.h"
#include "common/ShowFile/RemoveSelected.h"
#include "common/ShowFile/ShowFile.h"
#include "common/ShowFile/ShowImport.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <malloc.h>

namespace
{
// The show's size and the removed part; the first argument scales both (a
// quick look in a sanitizer build).
int kShow = 50000;
int kRemoved = 10000;

// Every timed step starts from the same allocator state: the blocks the
// previous step freed are merged here, not inside whichever step asks for
// memory first (that alone cost up to a second at 50,000 objects).
double Ms(const std::function<void()>& work)
{
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

tbLibFixture* g_Spot = nullptr;

bool MakeLibrary()
{
    const wxString file = wxFileName::CreateTempFileName(wxT("tembra-bench-library"));
    FILE* out = std::fopen(file.utf8_str(), "w");
    if (!out)
        return false;
    std::fputs("manufacturer = Acme\nfixture = Spot, Std\n", out);
    for (int i = 0; i < 12; ++i)
        std::fprintf(out, "parameter = P%d\n", i);
    std::fclose(out);
    tbPreferences::ms_FixtureLibraryLocation = file;
    g_FixtureLibrary = new tbFixtureLibrary(nullptr);
    g_Spot = g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Std"));
    return g_Spot != nullptr;
}

tbFixture* NewFixture(int i)
{
    auto* f = new tbFixture();
    f->SetLibraryFixture(g_Spot);
    f->m_Manufacturer.SetValue(wxT("Acme"));
    f->m_Type.SetValue(wxT("Spot"));
    f->m_Mode.SetValue(wxT("Std"));
    f->m_Id.SetValue((uint32_t)i + 1);
    f->m_Name.SetValue(wxString::Format(wxT("Spot %d"), i));
    f->SetPosition(false, (float)(i % 250) * 60, (float)(i / 250) * 60);
    return f;
}

// Universes, network items and fixtures in equal parts.
void FillMixed(pqPool& pool, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (i % 3 == 0)
        {
            auto* u = new tbUniverse();
            u->m_UniverseType.SetValue(i % 2);
            u->m_Id.SetValue(i / 3 + 1);
            pool.Add(u, false);
        }
        else if (i % 3 == 1)
        {
            auto* item = new tbNetworkItem();
            item->m_Name.SetValue(wxString::Format(wxT("Node %d"), i));
            pool.Add(item, false);
        }
        else
            pool.Add(NewFixture(i), false);
    }
}

// Selects every fifth fixture of the show and removes them; the removed ones
// are made anew afterwards, untimed.
double RemoveFifth()
{
    std::vector<pqObjectWithProperties*> list(g_Pool->GetList().begin(), g_Pool->GetList().end());
    int selected = 0;
    for (size_t i = 0; i < list.size() && selected < kRemoved; i += 5, ++selected)
        list[i]->SetSelected(true, false);
    size_t removed = 0;
    const double ms = Ms([&] { removed = tbRemoveSelected(*g_Pool, nullptr); });
    if (removed != (size_t)kRemoved)
        std::fprintf(stderr, "removed %zu, not %d\n", removed, kRemoved);
    g_Pool->BeginUpdate();
    for (int i = 0; i < kRemoved; ++i)
        g_Pool->Add(NewFixture(kShow + i), false, false);
    g_Pool->EndUpdate();
    return ms;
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
    if (argc > 1 && std::atoi(argv[1]) >= 10)
    {
        kShow = std::atoi(argv[1]);
        kRemoved = kShow / 5;
    }
    wxTheApp->CallOnInit();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;
    pqSetModalHandler([](const pqModalRequest& request) {
        std::fprintf(stderr, "message: %s\n", (const char*)request.message.utf8_str());
        return wxOK;
    });
    if (!MakeLibrary())
    {
        std::fprintf(stderr, "could not make the fixture library\n");
        return 1;
    }
    const int rounds = 3;

    // Import beside open.
    const wxString show = wxFileName::CreateTempFileName(wxT("tembra-bench")) + wxT(".tmb");
    {
        pqPool source(2147483647);
        FillMixed(source, kShow);
        tbShowContext context;
        context.m_Pool = &source;
        wxString error;
        if (!tbShowFileWriter::Save(show, context, false, error))
        {
            std::fprintf(stderr, "save failed: %s\n", (const char*)error.utf8_str());
            return 1;
        }
        source.Clear(false, true);
    }
    wxArrayString all;
    for (const tbImportBox& box : tbShowImport::GetBoxes())
        all.Add(box.m_Section);
    double open = 1e30, import = 1e30;
    size_t opened = 0, imported = 0;
    for (int round = 0; round < rounds; ++round)
    {
        pqPool target(2147483647);
        tbShowContext context;
        context.m_Pool = &target;
        open = std::min(open, Ms([&] {
                            tbShowReadResult r = tbShowFileReader::Read(show);
                            if (r.Ok())
                                tbShowFileReader::Load(r.m_Document->GetRoot(), context);
                        }));
        opened = target.GetCount();
        std::printf("round %d: open %.1f ms\n", round + 1, open);
        target.Clear(false, true);
        import = std::min(import, Ms([&] { tbShowImport::Import(show, context, all); }));
        imported = target.GetCount();
        target.Clear(false, true);
    }
    wxRemoveFile(show);
    std::printf("import of every section of a %d-object show (%zu objects) into an empty show: %8.1f ms\n", kShow, imported, import);
    std::printf("  floor, the open of the same file (%zu objects):                       %8.1f ms  ratio %.2f (goal 1.5)\n", opened,
                open, open > 0 ? import / open : 0.0);

    // Remove Selected with and without views.
    g_Pool = new pqPool(2147483647);
    for (int i = 0; i < kShow; ++i)
        g_Pool->Add(NewFixture(i), false, false);
    double floor = 1e30, views = 1e30;
    for (int round = 0; round < rounds; ++round)
    {
        floor = std::min(floor, RemoveFifth());
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* plan = new tbFilterCanvas(frame, wxID_ANY, g_Pool, wxT("Plan View"), wxString());
        auto* list = new tbFilterList(frame, wxID_ANY, g_Pool, wxT("Fixtures"), wxT("GenericDescription==Fixture"));
        sizer->Add(plan, 1, wxEXPAND);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(800, 800);
        frame->Show();
        wxTheApp->ProcessPendingEvents();
        views = std::min(views, RemoveFifth());
        std::printf("round %d: removal %.1f ms with views, %.1f ms without\n", round + 1, views, floor);
        plan->DetachObjects();
        delete frame;
    }
    std::printf("Remove Selected of %d of %d fixtures, a list tab and a plan view open: %8.1f ms\n", kRemoved, kShow, views);
    std::printf("  floor, the same removal with no view open:                           %8.1f ms  ratio %.2f (goal 3)\n", floor,
                floor > 0 ? views / floor : 0.0);

    g_Pool->Clear(false, true);
    delete g_Pool;
    g_Pool = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
