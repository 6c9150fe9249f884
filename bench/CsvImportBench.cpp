// The CSV patch import of 1,000 and 10,000 rows: reading the file into the
// import dialog's grid, collecting (each row's library fixture and the
// universe names), and creating the fixtures (the whole run with its pick
// dialogs answered at once). Floors from the same run: splitting the same
// bytes into fields in a std::vector, and adding the same fixtures through
// the Add Fixture command's batch loop. Goals: within 3x of the floors,
// near-linear from 1,000 to 10,000 rows. Needs a display (xvfb-run).
#include "ImportBenchSupport.h"
#include "common/ImportFile/ImportCSV.h"

#include <wx/grid.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace importbench;
const int kRuns = 5;

// As a spreadsheet writes it: CR LF, names with a comma quoted.
std::string MakeCsv(const std::vector<Row>& rows)
{
    std::string csv = "ID,Manufacturer,Fixture,Mode,Patch,Name,Location\r\n";
    for (const Row& r : rows)
        csv += std::to_string(r.id) + ",Acme,Spot " + std::to_string(r.mode) + ",16ch," + std::to_string(r.universe) + "." +
               std::to_string(r.address) + ",\"Spot, truss " + std::to_string(r.id) + "\",Stage\r\n";
    return csv;
}

std::string MakeAdjustment(int universes)
{
    tbCsvAdjustment a;
    a.m_IDColumns.Add(0);
    a.m_ManufacturerColumns.Add(1);
    a.m_TypeColumns.Add(2);
    a.m_ModeColumns.Add(3);
    a.m_UniverseColumns.Add(4);
    a.m_AddressColumns.Add(4);
    a.m_NameColumns.Add(5);
    a.m_LocationColumns.Add(6);
    for (int u = 1; u <= universes; ++u)
        a.m_UniverseAliases.Add(wxString::Format(wxT("%d~Universe %d"), u, u));
    return a.Write(1, 0);
}

// The floor of reading: the same file split into fields (CR LF and quotes
// as the reader takes them), without the grid.
size_t SplitFloor(const std::string& bytes)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        if (quoted)
        {
            if (c == '"')
                quoted = false;
            else
                field += c;
        }
        else if (c == '"' && field.empty())
            quoted = true;
        else if (c == ',')
            rows.back().push_back(std::move(field)), field.clear();
        else if (c == '\r' || c == '\n')
        {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
        }
        else
            field += c;
    }
    return rows.size();
}

struct Figures
{
    double read, split, collect, create, addFixture;
};

Figures Measure(int count, const std::string& folder, tbFixtureLibrary& library)
{
    const std::vector<Row> rows = MakeRows(count);
    const std::string csv = MakeCsv(rows);
    const int universes = rows.back().universe;
    const std::string patch = folder + "/patch.csv", adjustment = folder + "/adjust.adj";
    WriteFile(patch, csv);
    std::vector<double> read, split, collect, create, addFixture;
    for (int run = 0; run < kRuns; ++run)
    {
        WriteFile(adjustment, MakeAdjustment(universes));
        BenchShow show(universes);

        // The dialog as the wizard makes it, then the file read into its grid.
        auto* dialog = new tbImportCSV(nullptr, wxString(), wxString::FromUTF8(adjustment));
        dialog->m_PatchFile = wxString::FromUTF8(patch);
        auto t0 = Clock::now();
        dialog->ReadCsvIntoGrid(dialog->m_PatchFile);
        auto t1 = Clock::now();
        const size_t floorRows = SplitFloor(ReadBytes(patch));
        auto t2 = Clock::now();
        dialog->SetSkippedRows(1, 0);
        if (floorRows != size_t(dialog->m_Grid->GetNumberRows()))
            std::fprintf(stderr, "rows differ: %zu and %d\n", floorRows, dialog->m_Grid->GetNumberRows());
        read.push_back(Ms(t0, t1));
        split.push_back(Ms(t1, t2));

        // Collecting, as the run's first steps do it.
        t0 = Clock::now();
        dialog->m_ImportFixtureNames.clear();
        for (int row = dialog->FirstDataRow(); row < dialog->EndDataRow(); ++row)
            dialog->FindLibraryFixture(row);
        dialog->CollectUniverseNames();
        t1 = Clock::now();
        collect.push_back(Ms(t0, t1));

        t0 = Clock::now();
        dialog->ImportWithPicking();
        t1 = Clock::now();
        create.push_back(Ms(t0, t1));
        size_t made = show.Fixtures();
        delete dialog;
        show.Empty();

        addFixture.push_back(AddFixtureBatch(show.Pool(), library, rows, wxT("Spot, truss %d")));
        if (made != rows.size() || show.Fixtures() != rows.size())
            std::fprintf(stderr, "fixtures made: %zu and %zu of %zu\n", made, show.Fixtures(), rows.size());
    }
    return {Median(read), Median(split), Median(collect), Median(create), Median(addFixture)};
}
}  // namespace

int main(int argc, char** argv)
{
    return RunImportBench(argc, argv, "csv", [](const std::string& folder, tbFixtureLibrary& library) {
        Figures small{}, large{};
        for (int count : {1000, 10000})
        {
            const Figures f = Measure(count, folder, library);
            (count == 1000 ? small : large) = f;
            std::printf("%d rows, median of %d runs:\n", count, kRuns);
            std::printf("  reading into the grid %.1f ms (floor, reading and splitting the file into fields in a std::vector: %.1f ms; ratio %.1f, goal < 3)\n",
                        f.read, f.split, f.read / f.split);
            std::printf("  collecting %.1f ms; reading and collecting %.1f ms (ratio to the split floor %.1f)\n", f.collect,
                        f.read + f.collect, (f.read + f.collect) / f.split);
            std::printf("  the whole run, collecting and creating %.1f ms (floor, Add Fixture's batch: %.1f ms; ratio %.1f, goal < 3)\n",
                        f.create, f.addFixture, f.create / f.addFixture);
        }
        std::printf("growth from 1,000 to 10,000 rows (10 is linear): reading %.1f, collecting %.1f, run %.1f, Add Fixture's batch %.1f\n",
                    large.read / small.read, large.collect / small.collect, large.create / small.create,
                    large.addFixture / small.addFixture);
    });
}
