// Save and open of a synthetic show (universes, network items and fixtures in
// equal parts) at 1,000 and 10,000 objects, beside the floor measured in the
// same run: wxXmlDocument alone parsing the same file. The open (read, check,
// make the objects inside one bulk change) should stay within 3x of that parse
// and grow near-linearly from 1k to 10k.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/Preferences.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of the median of several runs of work; before and after run
// untimed around each.
double Time(int runs, const std::function<void()>& before, const std::function<void()>& work,
            const std::function<void()>& after = [] {})
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
    {
        before();
        const auto start = std::chrono::steady_clock::now();
        work();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        after();
    }
    return Median(t);
}

tbLibFixture* g_Spot = nullptr;

// A library of one fixture of 12 parameters, which every fixture of the
// show is: an open binds each fixture read to its library fixture.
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

void Fill(pqPool& pool, int n)
{
    for (int i = 0; i < n; ++i)
    {
        switch (i % 3)
        {
            case 0:
            {
                tbUniverse* u = new tbUniverse();
                u->m_UniverseType.SetValue(i % 2);
                u->m_Id.SetValue(i / 3 + 1);
                pool.Add(u, false);
                break;
            }
            case 1:
            {
                tbNetworkItem* item = new tbNetworkItem();
                item->m_Name.SetValue(wxString::Format(wxT("Node %d"), i));
                pool.Add(item, false);
                break;
            }
            default:
            {
                tbFixture* f = new tbFixture();
                f->SetLibraryFixture(g_Spot);
                f->m_Manufacturer.SetValue(wxT("Acme"));
                f->m_Type.SetValue(wxT("Spot"));
                f->m_Mode.SetValue(wxT("Std"));
                f->m_Name.SetValue(wxString::Format(wxT("Spot & Wash %d"), i));
                pool.Add(f, false);
                break;
            }
        }
    }
}

struct Row
{
    int objects;
    double save, open, parse;
    long bytes;
};
}  // namespace

int main()
{
    wxInitializer toolkit;
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;
    if (!MakeLibrary())
    {
        std::fprintf(stderr, "could not make the fixture library\n");
        return 1;
    }
    // A message (say, fixtures the library does not know) would end the
    // figures: print it instead of waiting for a person.
    pqSetModalHandler([](const pqModalRequest& request) {
        std::fprintf(stderr, "message: %s\n", (const char*)request.message.utf8_str());
        return wxOK;
    });
    const wxString path = wxFileName::CreateTempFileName(wxT("tembra-bench"));
    const wxString show = path + wxT(".tmb");
    std::vector<Row> rows;
    for (int n : {1000, 10000})
    {
        const int runs = n >= 10000 ? 5 : 15;
        pqPool pool;
        Fill(pool, n);
        tbShowContext context;
        context.m_Pool = &pool;
        wxString error;
        Row row{n, 0, 0, 0, 0};
        row.save = Time(runs, [] {}, [&] {
            if (!tbShowFileWriter::Save(show, context, false, error))
                std::fprintf(stderr, "save failed: %s\n", (const char*)error.utf8_str());
        });
        row.bytes = (long)wxFileName(show).GetSize().GetValue();
        // Each open replaces the previous one, as in the program; deleting
        // the previous show is the clear's work, so it stays outside the timing.
        std::unique_ptr<pqPool> opened;
        row.open = Time(runs, [&] {}, [&] {
            opened = std::make_unique<pqPool>();
            tbShowReadResult r = tbShowFileReader::Read(show);
            tbShowContext c;
            c.m_Pool = opened.get();
            tbShowFileReader::Load(r.m_Document->GetRoot(), c);
            if ((int)opened->GetCount() != n)
                std::fprintf(stderr, "open made %d objects of %d\n", (int)opened->GetCount(), n);
        }, [&] { opened->Clear(false, true); });
        row.parse = Time(runs, [] {}, [&] {
            wxXmlDocument doc;
            doc.Load(show, wxT("UTF-8"));
        });
        pool.Clear(false, true);
        rows.push_back(row);
    }
    wxRemoveFile(show);
    wxRemoveFile(path);

    std::printf("%8s %10s %10s %12s %14s %12s\n", "objects", "file KiB", "save ms", "open ms", "floor parse ms", "open/parse");
    for (const Row& r : rows)
        std::printf("%8d %10ld %10.2f %12.2f %14.2f %12.2f\n", r.objects, r.bytes / 1024, r.save, r.open, r.parse, r.open / r.parse);
    if (rows.size() == 2)
        std::printf("growth 1k -> 10k: save x%.1f, open x%.1f, parse x%.1f (linear: x10)\n", rows[1].save / rows[0].save,
                    rows[1].open / rows[0].open, rows[1].parse / rows[0].parse);
    return 0;
}
