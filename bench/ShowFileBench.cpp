// Save and open of a show as a large venue runs it (fixtures of four library
// modes bound and patched, universes, native nodes with their ports, groups,
// drawing objects, a layout: see ScaleShow.h) at 1,000, 10,000 and 50,000
// objects, each beside its floor measured in the same run:
// - save (build the document from the pool, write it through the atomic
//   file) beside wxXmlDocument::Save of the document it produces;
// - open (read and check the file, make the objects inside one bulk change of
//   a pool that the live universe and item lists listen to, as in the
//   program) beside a bare wxXmlDocument load of the same file.
// Goals: both within 2x of their floors, growing linearly. Work and floor
// take turns; the median of the runs is printed with the spread (min-max).
//
// Then the open of a show whose root holds "x" and 10,000 to 1,000,000 line
// ends, which the parser hands over one piece per line, beside the open of
// a show of as many bytes whose text is one line (one piece): the goal is a
// small constant ratio, growing linearly.
// The toolkit's Save to a file writes each piece with a system call of its
// own; its Save into memory (the serialisation alone) is printed beside it
// as a stricter floor.
//
// Arguments: the show sizes (default 1000 10000 50000). "--profile open N
// R" or "--profile save N R" only makes a show of N and opens or saves it R
// times, for a profiler. "--write FILE N" writes a show of N to the file
// (with the fixture library beside it, as fixture.txt) and ends. "--resave
// IN OUT" opens the show IN as the program does and saves it as OUT (with
// the library beside OUT), so builds can be compared byte for byte.
#include "ScaleShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/App/Preferences.h"
#include "common/ShowFile/ShowFile.h"
#include "common/SingleTypeList.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
struct Spread
{
    std::vector<double> runs;
    double Median() const
    {
        std::vector<double> v = runs;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double Min() const { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }
    double Max() const { return runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()); }
};

double Ms(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Row
{
    int objects = 0;
    long bytes = 0;
    Spread save, saveFloor, saveMemory, open, parse;
};

// Makes a pool as the main frame makes g_Pool: the live lists listen to it.
struct ShowPool
{
    ShowPool()
    {
        g_Pool = &pool;
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), &pool);
        pool.AddReference(g_UniverseList);
        g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), &pool);
        pool.AddReference(g_NetworkItemList);
    }
    ~ShowPool()
    {
        pool.Clear(true, true);
        pool.RemoveReference(g_UniverseList);
        pool.RemoveReference(g_NetworkItemList);
        delete g_UniverseList;
        delete g_NetworkItemList;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
        g_Pool = nullptr;
    }
    pqPool pool;
};
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;
    std::vector<int> sizes = {1000, 10000, 50000};
    bool profile = false, profileOpen = false;
    int profileObjects = 0, profileRuns = 0;
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0)
    {
        const wxString target = wxFileName(wxString::FromUTF8(argv[2])).GetAbsolutePath();
        if (!tbbench::MakeScaleLibrary(wxFileName(target).GetPath() + wxT("/fixture.txt")))
            return 1;
        ShowPool source;
        tbbench::FillScaleShow(source.pool, std::atoi(argv[3]));
        tbShowContext context;
        context.m_Pool = &source.pool;
        wxString error;
        if (!tbShowFileWriter::Save(target, context, false, error))
        {
            std::fprintf(stderr, "save failed: %s\n", (const char*)error.utf8_str());
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--resave") == 0)
    {
        const wxString target = wxFileName(wxString::FromUTF8(argv[3])).GetAbsolutePath();
        if (!tbbench::MakeScaleLibrary(wxFileName(target).GetPath() + wxT("/fixture.txt")))
            return 1;
        ShowPool opened;
        tbShowReadResult result = tbShowFileReader::Read(wxString::FromUTF8(argv[2]));
        if (!result.m_Document || !result.m_Document->GetRoot())
            return 1;
        tbShowContext context;
        context.m_Pool = &opened.pool;
        context.m_LoadLayouts = [](wxXmlNode* section) { tbLayout::LoadLayouts(section, nullptr); };
        tbShowFileReader::Load(result.m_Document->GetRoot(), context);
        wxString error;
        if (!tbShowFileWriter::Save(target, context, false, error))
        {
            std::fprintf(stderr, "save failed: %s\n", (const char*)error.utf8_str());
            return 1;
        }
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--profile") == 0)
    {
        profile = true;
        profileOpen = std::strcmp(argv[2], "open") == 0;
        profileObjects = std::atoi(argv[3]);
        profileRuns = std::atoi(argv[4]);
    }
    else if (argc > 1)
    {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
    }
    // A message (fixtures the library does not know, say) would end the
    // figures: print it instead of waiting for a person.
    pqSetModalHandler([](const pqModalRequest& request) {
        std::fprintf(stderr, "message: %s\n", (const char*)request.message.utf8_str());
        return wxOK;
    });
    const wxString folder = wxFileName::CreateTempFileName(wxT("tembra-bench"));
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, 0700);
    if (!tbbench::MakeScaleLibrary(folder + wxT("/fixture.txt")))
    {
        std::fprintf(stderr, "could not make the fixture library\n");
        return 1;
    }
    const wxString show = folder + wxT("/show.tmb");
    const wxString floorFile = folder + wxT("/floor.tmb");
    if (profile)
    {
        ShowPool source;
        tbbench::FillScaleShow(source.pool, profileObjects);
        tbShowContext context;
        context.m_Pool = &source.pool;
        wxString error;
        tbShowFileWriter::Save(show, context, false, error);
        for (int r = 0; r < profileRuns; ++r)
        {
            if (profileOpen)
            {
                auto opened = std::make_unique<ShowPool>();
                tbShowReadResult result = tbShowFileReader::Read(show);
                tbShowContext c;
                c.m_Pool = &opened->pool;
                c.m_LoadLayouts = [](wxXmlNode* section) { tbLayout::LoadLayouts(section, nullptr); };
                tbShowFileReader::Load(result.m_Document->GetRoot(), c);
                opened.reset();
            }
            else
                tbShowFileWriter::Save(show, context, false, error);
        }
        wxRemoveFile(show);
        return 0;
    }
    std::vector<Row> rows;
    for (int n : sizes)
    {
        const int runs = n >= 50000 ? 5 : n >= 10000 ? 7 : 15;
        Row row;
        int made = 0;
        {
            ShowPool source;
            const tbbench::ScaleCounts counts = tbbench::FillScaleShow(source.pool, n);
            made = (int)source.pool.GetCount();
            if (counts.patched != counts.fixtures)
                std::fprintf(stderr, "only %d of %d fixtures patched\n", counts.patched, counts.fixtures);
            tbShowContext context;
            context.m_Pool = &source.pool;
            wxString error;
            for (int r = 0; r < runs; ++r)
            {
                row.save.runs.push_back(Ms([&] {
                    if (!tbShowFileWriter::Save(show, context, false, error))
                        std::fprintf(stderr, "save failed: %s\n", (const char*)error.utf8_str());
                }));
                std::unique_ptr<wxXmlDocument> document = tbShowFileWriter::Build(context, false);
                row.saveFloor.runs.push_back(Ms([&] { document->Save(floorFile, 2); }));
                row.saveMemory.runs.push_back(Ms([&] {
                    wxMemoryOutputStream out;
                    document->Save(out, 2);
                }));
            }
        }
        row.objects = made;
        row.bytes = (long)wxFileName(show).GetSize().GetValue();
        for (int r = 0; r < runs; ++r)
        {
            auto opened = std::make_unique<ShowPool>();
            row.open.runs.push_back(Ms([&] {
                tbShowReadResult result = tbShowFileReader::Read(show);
                tbShowContext c;
                c.m_Pool = &opened->pool;
                c.m_LoadLayouts = [](wxXmlNode* section) { tbLayout::LoadLayouts(section, nullptr); };
                tbShowFileReader::Load(result.m_Document->GetRoot(), c);
            }));
            if ((int)opened->pool.GetCount() != made)
                std::fprintf(stderr, "open made %d objects of %d\n", (int)opened->pool.GetCount(), made);
            // The clear of the opened show is the next open's work, outside the timing.
            opened.reset();
            row.parse.runs.push_back(Ms([&] {
                wxXmlDocument doc;
                doc.Load(show, wxT("UTF-8"));
            }));
        }
        rows.push_back(row);
    }
    struct TextRow
    {
        int lines = 0;
        Spread open, floor;
    };
    std::vector<TextRow> texts;
    for (int lines : {10000, 100000, 1000000})
    {
        TextRow row;
        row.lines = lines;
        auto write = [](const wxString& path, char c, int n) {
            const std::string text = "<Tembra version=\"4.0\">x" + std::string(size_t(n), c) + "</Tembra>";
            wxFFile file(path, wxT("wb"));
            file.Write(text.data(), text.size());
        };
        write(show, '\n', lines);
        write(floorFile, 'y', lines);
        for (int r = 0; r < 5; ++r)
        {
            row.open.runs.push_back(Ms([&] {
                if (!tbShowFileReader::Read(show).Ok())
                    std::fprintf(stderr, "the text show did not open\n");
            }));
            row.floor.runs.push_back(Ms([&] { tbShowFileReader::Read(floorFile); }));
        }
        texts.push_back(row);
    }
    wxRemoveFile(show);
    wxRemoveFile(floorFile);
    wxRemoveFile(folder + wxT("/fixture.txt"));
    wxRmdir(folder);

    std::printf("medians of runs, ms (spread min-max)\n");
    std::printf("%8s %9s | %22s %22s %6s %22s %6s | %22s %22s %6s\n", "objects", "file KiB", "save",
                "floor: doc Save", "ratio", "doc Save to memory", "ratio", "open", "floor: doc Load", "ratio");
    auto cell = [](const Spread& s) {
        static char text[6][64];
        static int k = 0;
        k = (k + 1) % 6;
        std::snprintf(text[k], sizeof text[k], "%8.1f (%6.1f-%6.1f)", s.Median(), s.Min(), s.Max());
        return text[k];
    };
    for (const Row& r : rows)
        std::printf("%8d %9ld | %22s %22s %6.2f %22s %6.2f | %22s %22s %6.2f\n", r.objects, r.bytes / 1024,
                    cell(r.save), cell(r.saveFloor), r.save.Median() / r.saveFloor.Median(), cell(r.saveMemory),
                    r.save.Median() / r.saveMemory.Median(), cell(r.open), cell(r.parse), r.open.Median() / r.parse.Median());
    for (size_t i = 1; i < rows.size(); ++i)
    {
        const double size = (double)rows[i].objects / rows[i - 1].objects;
        std::printf("growth %d -> %d (x%.0f objects): save x%.1f, open x%.1f, floors x%.1f and x%.1f\n",
                    rows[i - 1].objects, rows[i].objects, size, rows[i].save.Median() / rows[i - 1].save.Median(),
                    rows[i].open.Median() / rows[i - 1].open.Median(),
                    rows[i].saveFloor.Median() / rows[i - 1].saveFloor.Median(),
                    rows[i].parse.Median() / rows[i - 1].parse.Median());
    }
    std::printf("\nopen of a show whose root holds \"x\" and many line ends, ms (spread min-max)\n");
    std::printf("%9s | %22s %22s %6s\n", "line ends", "open", "floor: one line", "ratio");
    for (const TextRow& t : texts)
        std::printf("%9d | %22s %22s %6.2f\n", t.lines, cell(t.open), cell(t.floor), t.open.Median() / t.floor.Median());
    for (size_t i = 1; i < texts.size(); ++i)
        std::printf("growth %d -> %d line ends (x%.0f): open x%.1f, floor x%.1f\n", texts[i - 1].lines, texts[i].lines,
                    double(texts[i].lines) / texts[i - 1].lines, texts[i].open.Median() / texts[i - 1].open.Median(),
                    texts[i].floor.Median() / texts[i - 1].floor.Median());
    return 0;
}
