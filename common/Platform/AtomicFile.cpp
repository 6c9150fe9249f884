#include "common/Platform/AtomicFile.h"

#include <wx/filename.h>

#include <atomic>
#include <functional>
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

}  // namespace

std::function<void(int fd)> tbAtomicFile::ms_CreatedHook;

int tbAtomicFile::CreateTemporary(int dir, mode_t mode, std::string& name)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char buffer[48];
        snprintf(buffer, sizeof(buffer), ".tembra-%d-%u.tmp", (int)getpid(), serial.fetch_add(1));
        name = buffer;
        const int fd = openat(dir, buffer, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 && ms_CreatedHook)
            ms_CreatedHook(fd);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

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

    // The folder is opened once: the temporary file, the rename and the
    // flush of the rename all happen in that same folder.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // A folder that may be written but not read (mode 0333) cannot be opened
    // for reading; a path descriptor still serves the temporary file and the
    // rename, only the flush of the folder is then left out.
    bool readable = true;
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 && errno == EACCES)
    {
        readable = false;
        dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (dir < 0)
    {
        error = SystemError("create", errno);
        return false;
    }
    // Made with the mode of the file it replaces from the start, so the new
    // content is never readable by more users than the old one was.
    std::string temp;
    const int fd = CreateTemporary(dir, exists ? (old.st_mode & 0777) : 0666, temp);
    if (fd < 0)
    {
        error = SystemError("create", errno);
        close(dir);
        return false;
    }
    bool fdOpen = true;
    auto fail = [&](const char* step, int code) {
        if (fdOpen)
            close(fd);
        unlinkat(dir, temp.c_str(), 0);
        close(dir);
        error = SystemError(step, code);
        return false;
    };
    if (exists)
    {
        // The replacement keeps the owner and group of the file it replaces
        // where the process may give them (root saving another user's file;
        // a user may give a group of their own), then its exact mode, since
        // the umask narrowed the creation and a change of owner clears the
        // set-id bits.
        struct stat made{};
        if (fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
            fchown(fd, old.st_uid, old.st_gid) != 0 && made.st_gid != old.st_gid)
        {
            const int ignored = fchown(fd, (uid_t)-1, old.st_gid);
            (void)ignored;
        }
        if (fchmod(fd, old.st_mode & 07777) != 0)
            return fail("chmod", errno);
    }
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
    fdOpen = false;
    if (close(fd) != 0)
        return fail("close", errno);
    if (renameat(dir, temp.c_str(), dir, name.c_str()) != 0)
        return fail("rename", errno);
    // The rename itself reaches the disk with the folder.
    if (readable)
        fsync(dir);
    close(dir);
    return true;
}
