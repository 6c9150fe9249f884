// Any text as a served library's main file: the include scanner and the
// served list never name a file outside the library's folder, even through
// a symbolic link, and never more than one count byte announces.
#include "common/Socket/FileSharing.h"
#include "fuzz/FileShareFuzz.h"

#include <fstream>

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& base = fuzzshare::Setup();
    static const std::string lib = [&] {
        const std::string folder = base + "/lib";
        mkdir(folder.c_str(), 0700);
        mkdir((folder + "/sub").c_str(), 0700);
        std::ofstream(base + "/secret.txt") << "outside";
        std::ofstream(folder + "/A.txt") << "a";
        std::ofstream(folder + "/sub/B.txt") << "b";
        std::ofstream(folder + "/test.txt") << "t";
        symlink("../secret.txt", (folder + "/out.txt").c_str());
        symlink("..", (folder + "/up").c_str());
        char* real = realpath(folder.c_str(), nullptr);
        std::string canonical(real ? real : "");
        std::free(real);
        return canonical;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : tbFileShare::ScanIncludes(text))
        if (name.empty() || name.find('\n') != std::string::npos || name.find('\r') != std::string::npos)
            std::abort();
    const std::string main = lib + "/fixture.txt";
    std::ofstream(main, std::ios::binary | std::ios::trunc).write(text.data(), (std::streamsize)text.size());
    std::vector<std::string> list;
    const tbFileShare::ListResult result = tbFileShare::BuildLibraryList(main, true, list);
    if (result != tbFileShare::ListResult::Ok)
        return list.empty() ? 0 : (std::abort(), 0);
    if (list.empty() || list[0] != main || list.size() > tbFileShare::kMaxLibraryFiles)
        std::abort();
    for (size_t i = 1; i < list.size(); ++i)
    {
        char* real = realpath(list[i].c_str(), nullptr);
        if (!real)
        {
            // A missing file stays as named; its folder must be inside.
            char* parent = realpath(list[i].substr(0, list[i].rfind('/')).c_str(), nullptr);
            const std::string folder(parent ? parent : "");
            std::free(parent);
            if (folder != lib && folder.compare(0, lib.size() + 1, lib + "/") != 0)
                std::abort();
            continue;
        }
        const std::string resolved(real);
        std::free(real);
        if (resolved.compare(0, lib.size() + 1, lib + "/") != 0)
            std::abort();
    }
    return 0;
}
