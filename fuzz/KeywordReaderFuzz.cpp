// Reads arbitrary bytes as a library text file: in key mode to its end (with
// include lines that can name the file itself or a second copy), as the body
// of a fixture record, and in TAB mode; checks the bounds the readers promise.
#include "Library/ConfigFile/ConfigFile.h"
#include "Library/Dialogs/ModalSeam.h"
#include "common/FixtureLibrary/LibFixture.h"

#include <wx/debug.h>
#include <wx/filename.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{
int g_Boxes = 0;

char g_Folder[64];

const char* Folder()
{
    if (!g_Folder[0])
    {
        std::strcpy(g_Folder, "/tmp/tembra-fuzz-config-XXXXXX");
        if (!mkdtemp(g_Folder))
            std::abort();
        std::atexit([] {
            const std::string f = g_Folder;
            unlink((f + "/fixture.txt").c_str());
            unlink((f + "/inc.txt").c_str());
            rmdir(f.c_str());
        });
        pqSetModalHandler([](const pqModalRequest&) {
            ++g_Boxes;
            return static_cast<int>(wxOK);
        });
    }
    return g_Folder;
}

void Store(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        std::abort();
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += static_cast<size_t>(n);
    }
    close(fd);
}

// A toolkit assertion (a decoder handed a value beyond the last code point)
// would be a modal box at start-up: a failure here.
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void CheckLine(const tbConfigFile& reader)
{
    const int count = reader.GetItemCount();
    Check(count >= 0 && count <= tbConfigFile::MaxItems);
    for (int i = 0; i < count; ++i)
    {
        const int type = reader.GetItemType(i);
        Check(type == tbConfigFile::ItemEmpty || type == tbConfigFile::ItemNumber || type == tbConfigFile::ItemText);
        Check(reader.GetInt(i) >= 0);
        const wxChar* text = reader.GetString(i);
        Check((text == nullptr) == (type == tbConfigFile::ItemEmpty));
        if (text)
            Check(std::wcslen(text) <= static_cast<size_t>(tbConfigFile::MaxLineLength));
    }
    Check(reader.GetString(count) != nullptr);
    if (const wxChar* comment = reader.GetComment())
        Check(std::wcslen(comment) <= static_cast<size_t>(tbConfigFile::MaxLineLength));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxSetAssertHandler(&TrapAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Folder();
    const std::string main = folder + "/fixture.txt";
    Store(main, data, size);
    Store(folder + "/inc.txt", data, size);
    const wxString path = wxString::FromUTF8(main.c_str());

    size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n' || data[i] == '\r';

    g_Boxes = 0;
    {
        tbConfigFile reader(path);
        size_t read = 0;
        while (reader.ReadLine())
        {
            Check(reader.GetKey() != nullptr);
            CheckLine(reader);
            ++read;
            // Each file is read at most once per include chain: the main file's
            // lines, and the copy's lines at most once per line of the main file.
            Check(read <= lines + lines * lines);
        }
        Check(g_Boxes <= 1);
    }
    Check(g_Boxes <= 1);

    {
        tbConfigFile reader(path);
        tbLibFixture record(reader, wxT("M"), wxT("F"), wxT("D"));
        const int cells = record.GetCellCount();
        Check(cells >= 1 && static_cast<size_t>(cells) <= record.m_Parameters.GetCount() + 1);
        Check(record.GetCellChannelCounts().GetCount() == static_cast<size_t>(cells));
        Check(record.GetCellChannelCount(cells) == -1);
        for (int c = 0; c < cells; ++c)
            Check(record.GetCellChannelCount(c) >= 1);
        for (const tbLibParameter* p : record.m_Parameters)
        {
            const int ranges = static_cast<int>(p->m_Ranges.GetCount());
            for (int v : {-1, 0, 127, 255, 65535, INT32_MAX})
                Check(p->FindRange(v) >= -1 && p->FindRange(v) < ranges);
        }
        for (const tbLibMacro* m : record.m_Macros)
            for (const tbLibMacroStep* s : m->m_Steps)
            {
                Check(s->m_Kind >= 0 && s->m_Kind <= 5 && s->m_Time >= 0);
                Check(s->m_Value >= -3);
            }
    }

    {
        tbConfigFile reader(path, tbConfigFile::TabMode);
        size_t read = 0;
        while (reader.ReadLine())
        {
            Check(reader.GetKey() == nullptr);
            CheckLine(reader);
            Check(++read <= lines);
        }
    }
    return 0;
}
