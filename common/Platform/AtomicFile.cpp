#include "common/Platform/AtomicFile.h"

#include <wx/filename.h>

#include <cerrno>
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

// The mode a new file gets from the process umask (umask can only be read by
// setting it).
mode_t DefaultFileMode()
{
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}
}  // namespace

bool tbAtomicFile::Write(const wxString& path, const std::string& bytes, wxString& error)
{
    const std::string target(path.utf8_string());
    if (target.empty())
    {
        error = wxT("no file name");
        return false;
    }
    struct stat old{};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
    {
        error = SystemError("open", EISDIR);
        return false;
    }

    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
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
    if (fchmod(fd, exists ? (old.st_mode & 07777) : DefaultFileMode()) != 0)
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
    const std::string folder(wxFileName(path).GetPath().utf8_string());
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}
