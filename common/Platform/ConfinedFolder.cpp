/*
 * Creates files and folders below one root folder, walking each path from the root's descriptor
 * one name at a time with the *at system calls. The constructor opens the root once and keeps its
 * descriptor in m_Root. OpenParent is the shared walk: MakeFolders runs it with making on, while
 * OpenFile and WriteFile run it without making to reach the folder that holds the last name.
 * Failures come back as a Result, and the system's text is kept in m_Error for GetError.
 */
#include "common/Platform/ConfinedFolder.h"

#include "common/Platform/AtomicFile.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gives the UTF-8 bytes of one path part, as the *at calls take them.
std::string Name(const wxString& part)
{
    return part.utf8_string();
}
}  // namespace

tbConfinedFolder::tbConfinedFolder(const wxString& folder)
{
    // Whether making the folder worked shows only in the open below: when that fails, m_Root stays
    // negative and m_Error holds the reason.
    if (!wxDirExists(folder))
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    m_Root = open(folder.utf8_string().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_Root < 0)
        m_Error = wxString::FromUTF8(std::strerror(errno));
}

tbConfinedFolder::~tbConfinedFolder()
{
    if (m_Root >= 0)
        close(m_Root);
}

tbConfinedFolder::Result tbConfinedFolder::Fail(int code)
{
    m_Error = wxString::FromUTF8(std::strerror(code));
    return Failed;
}

// Opens parts[0] from the root, then each later part from the previous descriptor, closing the
// previous one on each step; count 0 gives m_Root itself. For {"a","b","c"} with count 2 it opens
// a, then b from a (closing a), and returns b's descriptor.
int tbConfinedFolder::OpenParent(const wxArrayString& parts, size_t count, bool make, Result& result)
{
    result = Done;
    if (m_Root < 0)
    {
        result = Fail(EBADF);
        return -1;
    }
    int current = m_Root;
    for (size_t i = 0; i < count && i < parts.size(); ++i)
    {
        const std::string name = Name(parts[i]);
        // EEXIST is accepted because the folder may already be there; the open below still refuses
        // a link or a file at the name.
        if (make && mkdirat(current, name.c_str(), 0755) != 0 && errno != EEXIST)
            result = Fail(errno);
        // After a failed mkdirat no open is tried, so the failure below keeps the Failed result
        // already set.
        const int next = result == Done ? openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        // Saved now, because fstatat and close below may change errno.
        int code = errno;
        // With O_DIRECTORY a link gives ENOTDIR, as a file does: ask which.
        struct stat st{};
        if (next < 0 && code == ENOTDIR && fstatat(current, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            code = ELOOP;
        // The descriptor of the previous step is no longer needed whether this step worked or not;
        // the root is never closed.
        if (current != m_Root)
            close(current);
        if (next >= 0)
        {
            current = next;
            continue;
        }
        if (result == Done)
        {
            if (code == ELOOP)
                result = ThroughLink;
            else if (code == ENOTDIR)
                result = NotAFile;
            else if (code != ENOENT || make)
                result = Fail(code);
        }
        return -1;
    }
    return current;
}

tbConfinedFolder::Result tbConfinedFolder::MakeFolders(const wxArrayString& parts, size_t count)
{
    Result result;
    const int fd = OpenParent(parts, count, true, result);
    if (fd >= 0 && fd != m_Root)
        close(fd);
    return result;
}

int tbConfinedFolder::OpenFile(const wxArrayString& parts, Result& result)
{
    if (parts.empty())
    {
        result = NotAFile;
        return -1;
    }
    const int dir = OpenParent(parts, parts.size() - 1, false, result);
    if (dir < 0)
        return -1;
    // Non-blocking, so a FIFO at the name cannot hold the open.
    const int fd = openat(dir, Name(parts.Last()).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int code = errno;
    if (dir != m_Root)
        close(dir);
    if (fd < 0)
    {
        // A missing file is Done with -1; ELOOP comes from O_NOFOLLOW meeting a link at the last
        // name.
        result = code == ENOENT ? Done : code == ELOOP ? ThroughLink : Fail(code);
        return -1;
    }
    struct stat st{};
    // fstat checks the object actually opened, not whatever the name points to afterwards.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        result = NotAFile;
        return -1;
    }
    result = Done;
    return fd;
}

tbConfinedFolder::Result tbConfinedFolder::WriteFile(const wxArrayString& parts, const std::function<bool(int fd)>& fill)
{
    if (parts.empty())
        return NotAFile;
    Result result;
    const int dir = OpenParent(parts, parts.size() - 1, false, result);
    if (dir < 0)
        return result == Done ? Fail(ENOENT) : result;
    // Closes dir on every return below, but never the root.
    struct Closer
    {
        int fd;
        int root;
        ~Closer()
        {
            if (fd != root)
                close(fd);
        }
    } closer{dir, m_Root};

    const std::string name = Name(parts.Last());
    struct stat st{};
    // A missing name is fine, since the file is made new; only an existing link or non-file stops
    // the write.
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (S_ISLNK(st.st_mode))
            return ThroughLink;
        if (!S_ISREG(st.st_mode))
            return NotAFile;
    }

    std::string temp;
    // The temporary file sits in the same folder, so renameat below stays inside one file system.
    const int fd = tbAtomicFile::CreateTemporary(dir, 0644, temp);
    if (fd < 0)
        return Fail(errno);
    // Emptied so that when fill gives up, Failed comes with no text left over from an earlier
    // failure.
    m_Error.clear();
    const bool filled = fill(fd);
    const bool closed = close(fd) == 0;
    // Saved before unlinkat can change errno.
    const int code = errno;
    if (!filled || !closed)
    {
        unlinkat(dir, temp.c_str(), 0);
        if (!filled)
            return Failed;
        return Fail(code);
    }
    // Replaces the name in one step; until then the old file stays as it was.
    if (renameat(dir, temp.c_str(), dir, name.c_str()) != 0)
    {
        const int renameCode = errno;
        unlinkat(dir, temp.c_str(), 0);
        return Fail(renameCode);
    }
    return Done;
}
