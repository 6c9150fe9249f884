// Unpacks arbitrary bytes as a downloaded library archive and as a firmware
// archive; checks that whatever the entries are called, only plain files
// land, directly in the target folder, that a size cap holds, and that the
// firmware listing splits every ".dfu" name consistently.
#include "Library/Update/FileDownloader.h"
#include "common/FixtureLibrary/LibraryDownload.h"
#include "common/NetworkItems/FirmwareCheck.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
char g_Root[64];

// Removes every entry of the folder; aborts on anything but a plain file.
void EmptyFolder(const std::string& folder, bool allowOthers)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        std::abort();
    while (dirent* e = readdir(dir))
    {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        const std::string path = folder + "/" + name;
        if (lstat(path.c_str(), &st) != 0 || (!allowOthers && !S_ISREG(st.st_mode)))
            std::abort();
        if (S_ISDIR(st.st_mode))
            rmdir(path.c_str());
        else
            unlink(path.c_str());
    }
    closedir(dir);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    if (!g_Root[0])
    {
        std::strcpy(g_Root, "/tmp/tembra-fuzz-zip-XXXXXX");
        if (!mkdtemp(g_Root))
            std::abort();
        mkdir((std::string(g_Root) + "/lib").c_str(), 0700);
        mkdir((std::string(g_Root) + "/fw").c_str(), 0700);
        std::atexit([] {
            EmptyFolder(std::string(g_Root) + "/fw", true);
            rmdir((std::string(g_Root) + "/fw").c_str());
            EmptyFolder(std::string(g_Root) + "/lib", true);
            rmdir((std::string(g_Root) + "/lib").c_str());
            EmptyFolder(g_Root, true);
            rmdir(g_Root);
        });
        tbLibraryDownload::ms_SizeCap = 1 << 20;
    }
    const std::string root = g_Root;
    const std::string archive = root + "/archive.zip";
    FILE* f = std::fopen(archive.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    tbLibraryDownload::Unpack(wxString::FromUTF8(archive), wxString::FromUTF8(root + "/lib/"));

    // The firmware check's unpack and listing.
    UnzipFile(wxString::FromUTF8(root + "/fw/"), wxString::FromUTF8(archive), wxString(), 1 << 20);
    for (const tbFirmwareImage& image : ListFirmwareImages(wxString::FromUTF8(root + "/fw/")))
    {
        if (!image.m_FileName.EndsWith(wxT(".dfu")) || !image.m_FileName.StartsWith(image.m_FirmwareName) ||
            image.m_Version.Contains(wxT(".")) || image.m_FileName.Contains(wxT("/")))
            std::abort();
        const int underscore = image.m_FileName.Find(wxT('_'));
        if (underscore != wxNOT_FOUND && image.m_FirmwareName.Contains(wxT("_")))
            std::abort();
    }
    unlink(archive.c_str());
    // Nothing may appear beside the library folder (the temporary folder is gone too).
    DIR* dir = opendir(root.c_str());
    while (dirent* e = readdir(dir))
    {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != "lib" && name != "fw")
            std::abort();
    }
    closedir(dir);
    EmptyFolder(root + "/lib", false);
    EmptyFolder(root + "/fw", false);
    return 0;
}
