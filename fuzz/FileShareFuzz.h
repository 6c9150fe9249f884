#pragma once
// Shared set-up of the file-sharing fuzz targets: the toolkit without a
// display, message boxes answered at once, toolkit assertions as crashes,
// the developer trace silenced, and a scratch folder of the run.
#include "Library/Dialogs/ModalSeam.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <ftw.h>
#include <unistd.h>

namespace fuzzshare
{
inline void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

// Once per process: returns the scratch folder.
inline const std::string& Setup()
{
    static wxInitializer toolkit;
    static std::string base = [] {
        wxSetAssertHandler(&TrapAssert);
        pqSetModalHandler([](const pqModalRequest&) { return 0x0004; /* wxOK */ });
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
        char templ[] = "/tmp/tembra-fuzz-share-XXXXXX";
        const char* made = mkdtemp(templ);
        if (!made)
            std::abort();
        static std::string folder(made);
        std::atexit([] {
            nftw(folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
                 FTW_DEPTH | FTW_PHYS);
        });
        return folder;
    }();
    return base;
}

// Names in a folder, "." and ".." left out.
inline std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    return names;
}
}  // namespace fuzzshare
