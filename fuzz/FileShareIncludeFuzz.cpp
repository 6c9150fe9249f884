// Any text as a served library's main file: the include scanner and the
// served list never name a file outside the library's folder, even through
// a symbolic link, list only files that can be read, and never more than one
// count byte announces.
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
    std::vector<tbFileShare::LibraryFile> list;
    std::vector<std::string> missing;
    const tbFileShare::ListResult result = tbFileShare::BuildLibraryList(main, true, list, &missing);
    if (result != tbFileShare::ListResult::Ok)
        return list.empty() ? 0 : (std::abort(), 0);
    if (list.empty() || list[0].path != main || list[0].name != "fixture.txt" || list.size() > tbFileShare::kMaxLibraryFiles)
        std::abort();
    for (size_t i = 1; i < list.size(); ++i)
    {
        // Every listed file is there to be read, inside the folder, and
        // travels under a bare name.
        const std::string& name = list[i].name;
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            std::abort();
        char* real = realpath(list[i].path.c_str(), nullptr);
        if (!real)
            std::abort();
        const std::string resolved(real);
        std::free(real);
        struct stat st;
        if (resolved.compare(0, lib.size() + 1, lib + "/") != 0 || stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            std::abort();
    }
    for (const std::string& name : missing)
        if (name.empty() || name[0] == '/')
            std::abort();
    return 0;
}
