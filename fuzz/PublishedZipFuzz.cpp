// Opens arbitrary bytes as a published show zip, with a symbolic link to a
// folder outside already standing in the extraction folder; checks that
// nothing is made outside the extraction folder or through the link, that
// only folders of 0755 and files of 0644 appear, that the found show and
// libraries lie inside it, and that the size cap holds.
#include "common/ShowFile/PublishedZip.h"

#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
char g_Root[64];
unsigned long long g_Bytes = 0;
const unsigned long long kCap = 1 << 20;

int Check(const char* path, const struct stat* st, int type, FTW*)
{
    const std::string p = path;
    const std::string link = std::string(g_Root) + "/Show/Fixture Library";
    if (p == link)
        return S_ISLNK(st->st_mode) ? 0 : (std::abort(), 0);
    if (type == FTW_D || type == FTW_DP)
    {
        if ((st->st_mode & 07777) != 0755)
            std::abort();
    }
    else if (!S_ISREG(st->st_mode) || (st->st_mode & 07777) != 0644)
        std::abort();
    else
        g_Bytes += (unsigned long long)st->st_size;
    return 0;
}

int Remove(const char* path, const struct stat*, int type, FTW*)
{
    if (type == FTW_DP)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

// Lists a folder's names; aborts when it holds anything but the expected.
void ExpectOnly(const std::string& folder, const char* const* names, size_t count)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        std::abort();
    while (dirent* e = readdir(dir))
    {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        bool known = false;
        for (size_t i = 0; i < count; ++i)
            known = known || name == names[i];
        if (!known)
            std::abort();
    }
    closedir(dir);
}

bool Inside(const wxString& path)
{
    const std::string p = path.utf8_string();
    const std::string prefix = std::string(g_Root) + "/Show/";
    return path.empty() || (p.compare(0, prefix.size(), prefix) == 0 && p.find("/../") == std::string::npos);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    if (!g_Root[0])
    {
        umask(022);
        std::strcpy(g_Root, "/tmp/tembra-fuzz-show-XXXXXX");
        if (!mkdtemp(g_Root))
            std::abort();
        mkdir((std::string(g_Root) + "/outside").c_str(), 0755);
        std::atexit([] { nftw(g_Root, Remove, 16, FTW_DEPTH | FTW_PHYS); });
        tbPublishedZip::ms_SizeCap = kCap;
    }
    const std::string root = g_Root;
    const std::string archive = root + "/Show.zip";
    FILE* f = std::fopen(archive.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    mkdir((root + "/Show").c_str(), 0755);
    if (symlink((root + "/outside").c_str(), (root + "/Show/Fixture Library").c_str()) != 0)
        std::abort();

    const tbUnpackResult r = tbPublishedZip::Unpack(wxString::FromUTF8(archive), [](const wxString&, const wxString&) { return true; });
    if (!Inside(r.m_Show) || !Inside(r.m_Standard) || !Inside(r.m_Custom) || !r.m_Standard.empty())
        std::abort();

    const char* const top[] = {"Show.zip", "Show", "outside"};
    ExpectOnly(root, top, 3);
    ExpectOnly(root + "/outside", nullptr, 0);
    g_Bytes = 0;
    nftw((root + "/Show").c_str(), Check, 16, FTW_PHYS);
    if (g_Bytes > kCap + 65536)
        std::abort();
    nftw((root + "/Show").c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    unlink(archive.c_str());
    return 0;
}
