// The XML patch import of 1,000 and 10,000 fixtures, each of its own
// fixture type (matched through the stored aliases): loading the file into
// the import dialog's tree, scanning the tree for the import records, and
// the whole run that creates the fixtures (its pick dialogs answered at
// once). Floors from the same run: a bare wxXmlDocument load of the same
// file, and adding the same fixtures through the Add Fixture command's batch
// loop. Goals: within 3x of the floors, near-linear from 1,000 to 10,000.
// Needs a display (xvfb-run). The run's developer trace is not printed.
#include "ImportBenchSupport.h"
#include "common/ImportFile/ImportXML.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using namespace importbench;
const int kRuns = 5;

// Each fixture its own model name; universe and address in one attribute.
std::string MakeXml(const std::vector<Row>& rows)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Patch version=\"1\">\n";
    for (const Row& r : rows)
        xml += "  <Fixture id=\"" + std::to_string(r.id) + "\" make=\"Acme\" model=\"Model " + std::to_string(r.id) +
               "\" mode=\"16ch\" dmx=\"" + std::to_string(r.universe) + "." + std::to_string(r.address) +
               "\" name=\"Spot &amp; truss " + std::to_string(r.id) + "\" room=\"Stage\"/>\n";
    return xml + "</Patch>\n";
}

std::string MakeAdjustment(const std::vector<Row>& rows, int universes)
{
    tbXmlAdjustment a;
    a.m_IDAttributes.Add(wxT("~Patch~Fixture~id"));
    a.m_ManufacturerAttributes.Add(wxT("~Patch~Fixture~make"));
    a.m_TypeAttributes.Add(wxT("~Patch~Fixture~model"));
    a.m_ModeAttributes.Add(wxT("~Patch~Fixture~mode"));
    a.m_UniverseAttributes.Add(wxT("~Patch~Fixture~dmx"));
    a.m_AddressAttributes.Add(wxT("~Patch~Fixture~dmx"));
    a.m_NameAttributes.Add(wxT("~Patch~Fixture~name"));
    a.m_LocationAttributes.Add(wxT("~Patch~Fixture~room"));
    for (const Row& r : rows)
        a.m_FixtureAliases.Add(wxString::Format(wxT("Acme?Model %d?16ch~Acme?Spot %d?16ch"), r.id, r.mode));
    for (int u = 1; u <= universes; ++u)
        a.m_UniverseAliases.Add(wxString::Format(wxT("%d~Universe %d"), u, u));
    return a.Write();
}

// Standard output (the run's trace) goes nowhere while the object lives.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush(stdout);
        m_Saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(m_Saved, 1);
        close(m_Saved);
    }

private:
    int m_Saved;
};

struct Figures
{
    double load, tree, document, scan, run, addFixture;
};

Figures Measure(int count, const std::string& folder, tbFixtureLibrary& library)
{
    const std::vector<Row> rows = MakeRows(count);
    const std::string xml = MakeXml(rows);
    const int universes = rows.back().universe;
    const std::string patch = folder + "/patch.xml", adjustment = folder + "/adjust.adj";
    WriteFile(patch, xml);
    const std::string adjustmentBytes = MakeAdjustment(rows, universes);
    std::vector<double> load, tree, document, scan, run, addFixture;
    QuietStdout quiet;
    for (int i = 0; i < kRuns; ++i)
    {
        WriteFile(adjustment, adjustmentBytes);
        BenchShow show(universes);

        // The floor: the toolkit's document of the same bytes.
        auto t0 = Clock::now();
        {
            const std::string bytes = ReadBytes(patch);
            wxMemoryInputStream in(bytes.data(), bytes.size());
            wxXmlDocument doc;
            doc.Load(in, wxT("UTF-8"));
        }
        auto t1 = Clock::now();
        document.push_back(Ms(t0, t1));

        // The patch tree alone, without a window.
        t0 = Clock::now();
        {
            tbXmlPatchTree patchTree;
            patchTree.LoadFile(wxString::FromUTF8(patch));
        }
        t1 = Clock::now();
        tree.push_back(Ms(t0, t1));

        // The dialog as the wizard makes it: the adjustment file, then the tree.
        auto* dialog = new tbImportXML(nullptr, wxString(), wxString::FromUTF8(adjustment));
        t0 = Clock::now();
        dialog->LoadPatchFileTree(wxString::FromUTF8(patch));
        t1 = Clock::now();
        load.push_back(Ms(t0, t1));
        delete dialog;

        // Scanning, as the run's first steps do it.
        dialog = new tbImportXML(nullptr, wxString::FromUTF8(patch), wxString::FromUTF8(adjustment));
        t0 = Clock::now();
        dialog->CollectImportFixtures();
        dialog->ScanTreeForFixtures(dialog->GetPatchTree().GetRoot(), 0);
        t1 = Clock::now();
        scan.push_back(Ms(t0, t1));
        delete dialog;

        dialog = new tbImportXML(nullptr, wxString::FromUTF8(patch), wxString::FromUTF8(adjustment));
        t0 = Clock::now();
        dialog->DoImport();
        t1 = Clock::now();
        run.push_back(Ms(t0, t1));
        const size_t made = show.Fixtures();
        delete dialog;
        show.Empty();

        addFixture.push_back(AddFixtureBatch(show.Pool(), library, rows, wxT("Spot & truss %d")));
        if (made != rows.size() || show.Fixtures() != rows.size())
            std::fprintf(stderr, "fixtures made: %zu and %zu of %zu\n", made, show.Fixtures(), rows.size());
    }
    return {Median(load), Median(tree), Median(document), Median(scan), Median(run), Median(addFixture)};
}
}  // namespace

int main(int argc, char** argv)
{
    return RunImportBench(argc, argv, "xml", [](const std::string& folder, tbFixtureLibrary& library) {
        Figures small{}, large{};
        for (int count : {1000, 10000})
        {
            const Figures f = Measure(count, folder, library);
            (count == 1000 ? small : large) = f;
            std::printf("%d fixtures of as many types, median of %d runs:\n", count, kRuns);
            std::printf("  loading into the tree %.1f ms (floor, a bare wxXmlDocument load of the file: %.1f ms; ratio %.1f, goal < 3)\n",
                        f.load, f.document, f.load / f.document);
            std::printf("    of which the patch tree alone (one parse into the items) %.1f ms (ratio %.1f)\n", f.tree,
                        f.tree / f.document);
            std::printf("  scanning for the records %.1f ms (ratio to the load floor %.1f)\n", f.scan, f.scan / f.document);
            std::printf("  the whole run, scanning and creating %.1f ms (floor, Add Fixture's batch: %.1f ms; ratio %.1f, goal < 3)\n",
                        f.run, f.addFixture, f.run / f.addFixture);
            std::fflush(stdout);
        }
        std::printf("growth from 1,000 to 10,000 (10 is linear): loading %.1f, scanning %.1f, run %.1f, the document %.1f, Add Fixture's batch %.1f\n",
                    large.load / small.load, large.scan / small.scan, large.run / small.run, large.document / small.document,
                    large.addFixture / small.addFixture);
    });
}
