/*
 * Opens the name without waiting, checks type and size on that same descriptor with fstat, then
 * reads in 64 KiB chunks until end of file; bytes is empty on every result but Done.
 */
#include "common/Platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

tbRegularFile::Result tbRegularFile::Read(const wxString& path, size_t maxSize, std::string& bytes, wxString* error)
{
    bytes.clear();
    auto failed = [error](int code) {
        if (error)
            *error = wxString::FromUTF8(std::strerror(code));
        return Failed;
    };
    const std::string name(path.utf8_string());
    if (name.empty())
        return Missing;
    // Non-blocking, so that a FIFO cannot hold the open until a writer comes.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Missing : failed(errno);
    struct Closer
    {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st{};
    if (fstat(fd, &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode))
        return NotRegular;
    // With maxSize 10 and an 11-byte file, TooLarge comes before any byte is read.
    if (st.st_size < 0 || (uint64_t)st.st_size > maxSize)
        return TooLarge;
    bytes.reserve((size_t)st.st_size);
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n == 0)
            break;
        if (n < 0)
        {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR)
                continue;
            const int code = errno;
            bytes.clear();
            return failed(code);
        }
        // The file may have grown since it was measured.
        if (bytes.size() + (size_t)n > maxSize)
        {
            bytes.clear();
            return TooLarge;
        }
        bytes.append(buffer, (size_t)n);
    }
    return Done;
}
