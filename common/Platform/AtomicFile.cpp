#include "common/Platform/AtomicFile.h"

#include <wx/filename.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
wxString SystemError(const char* step, int code)
{
    return wxString::FromUTF8(step) + wxT(": ") + wxString::FromUTF8(std::strerror(code));
}

// The file a path names: a symbolic link is followed (also one whose
// target does not exist yet), so the link stays and its target gets the
// new content.
std::string RealTarget(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st{};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        if (char* real = realpath(current.c_str(), nullptr))
        {
            std::string resolved(real);
            free(real);
            return resolved;
        }
        // A dangling link: its target, beside the link when relative.
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(current.c_str(), &link[0], link.size() - 1);
        if (n <= 0)
            return current;
        link.resize((size_t)n);
        if (link[0] != '/')
        {
            const size_t slash = current.rfind('/');
            link = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
        }
        current = link;
    }
    return current;
}

// A unique temporary file beside the target, made with the mode the
// process's umask gives a new file (the umask itself is never touched:
// other threads may create files meanwhile).
int CreateTemporary(const std::string& target, std::string& temp)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char suffix[48];
        snprintf(suffix, sizeof(suffix), ".%d.%u.tmp", (int)getpid(), serial.fetch_add(1));
        temp = target + suffix;
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}
}  // namespace

bool tbAtomicFile::Write(const wxString& path, const std::string& bytes, wxString& error)
{
    const std::string given(path.utf8_string());
    if (given.empty())
    {
        error = wxT("no file name");
        return false;
    }
    const std::string target = RealTarget(given);
    struct stat old{};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
    {
        error = SystemError("open", EISDIR);
        return false;
    }
    // A show the user may not write is refused, not replaced because its
    // folder happens to be writable.
    if (exists && (access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
    {
        error = SystemError("open", EACCES);
        return false;
    }

    std::string temp;
    const int fd = CreateTemporary(target, temp);
    if (fd < 0)
    {
        error = SystemError("create", errno);
        return false;
    }
    auto fail = [&](const char* step, int code) {
        close(fd);
        unlink(temp.c_str());
        error = SystemError(step, code);
        return false;
    };
    // The replacement keeps the permissions of the file it replaces.
    if (exists && fchmod(fd, old.st_mode & 07777) != 0)
        return fail("chmod", errno);
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return fail("write", errno);
        }
        done += (size_t)n;
    }
    if (fsync(fd) != 0)
        return fail("flush", errno);
    if (close(fd) != 0)
    {
        const int code = errno;
        unlink(temp.c_str());
        error = SystemError("close", code);
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0)
    {
        const int code = errno;
        unlink(temp.c_str());
        error = SystemError("rename", code);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash == 0 ? 1 : slash);
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}
