/*
 * Implements the wire format and file handling that the sharing code builds on. It covers the
 * fixed announcement bytes, reply codes accepted in either byte order, 10-byte request words
 * assembled from a split stream, and little-endian 6-byte headers. A library reply's file list
 * comes from the include scan, a containment check on each name and OpenRegularFile, so only files
 * readable right now are counted. Received names pass CleanReceivedName before MakeFolders and
 * WriteReceivedFile put the bytes in place through a temporary file and a rename. Everything runs
 * on plain descriptors and byte vectors with POSIX calls.
 */
#include "common/Socket/FileSharing.h"

#include "common/Platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tbFileShare
{
const uint8_t kDatagram[kDatagramSize] = {
    'T', 'r', 'e', 'l', 'l', 'i', 's', 'p', 'r', 'o', 'b', 'e', 'r',  // marker
    0x00,                                                            // separator
    0x30, 0x09, 0x02, 0x00,                                          // fixed value 0x00020930, little-endian
};

// A null pointer or any other size fails before the bytes are compared.
bool IsAnnouncement(const uint8_t* data, size_t size)
{
    return data && size == kDatagramSize && std::memcmp(data, kDatagram, kDatagramSize) == 0;
}

bool IsCode(uint16_t received, Code code)
{
    // Swaps the code's two bytes: kNameHeader 0x2000 is accepted as 0x2000 or 0x0020, kDataHeader
    // 0x1000 as 0x1000 or 0x0010.
    const uint16_t swapped = (uint16_t)(((unsigned)code >> 8) | (((unsigned)code & 0xFF) << 8));
    return received == (uint16_t)code || received == swapped;
}

namespace
{
// Indexed by Request in the same order; the longest word has 9 bytes, so each fits kRequestSize
// with at least one zero byte after it.
const char* const kWords[] = {"Library", "Patchlist", "CustomLib"};
}

std::vector<uint8_t> BuildRequest(Request request)
{
    std::vector<uint8_t> out(kRequestSize, 0);
    // kUnknown, or anything past it, yields ten zero bytes, which ParseRequest reads back as
    // kUnknown.
    if (request < kUnknown)
        std::memcpy(out.data(), kWords[request], std::strlen(kWords[request]));
    return out;
}

Request ParseRequest(const uint8_t* field)
{
    size_t n = 0;
    // Stops at the first zero byte or after all 10 bytes; a field without a zero byte gives a
    // 10-character word that matches no word.
    while (n < kRequestSize && field[n] != 0)
        ++n;
    const std::string word(reinterpret_cast<const char*>(field), n);
    for (int i = 0; i < kUnknown; ++i)
        if (word == kWords[i])
            return (Request)i;
    return kUnknown;
}

void RequestReader::Feed(const uint8_t* data, size_t size, std::vector<Request>& out)
{
    // Bytes go one at a time into the pending field, which survives between calls. Example:
    // feeding 4 bytes leaves Pending() at 4; feeding 16 more completes two requests (6 + 10 bytes)
    // and leaves 0.
    for (size_t i = 0; i < size; ++i)
    {
        m_Field[m_Fill++] = data[i];
        if (m_Fill == kRequestSize)
        {
            out.push_back(ParseRequest(m_Field));
            m_Fill = 0;
        }
    }
}

void PutHeader(std::vector<uint8_t>& out, uint32_t length, uint16_t code)
{
    // The length goes out as four bytes, least significant first, and then the code low byte
    // first: length 5 with kNameHeader gives 05 00 00 00 00 20.
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(length >> (8 * i)));
    out.push_back((uint8_t)(code & 0xFF));
    out.push_back((uint8_t)(code >> 8));
}

uint32_t HeaderLength(const uint8_t* h)
{
    return (uint32_t)h[0] | ((uint32_t)h[1] << 8) | ((uint32_t)h[2] << 16) | ((uint32_t)h[3] << 24);
}

uint16_t HeaderCode(const uint8_t* h)
{
    return (uint16_t)(h[4] | (h[5] << 8));
}

std::vector<std::string> ScanIncludes(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    // A line runs from start up to and including its CR or LF; a CRLF pair gives the text line and
    // then a line holding only the LF, which has no "#include" and is skipped.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        const std::string line = text.substr(start, i + 1 - start);
        start = i + 1;
        // Only the part before the first "=" is searched, so "#include" appearing only after an
        // "=" does not make an include line.
        const size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        if (key.find("#include") == std::string::npos)
            continue;
        const size_t first = line.find('"');
        const size_t last = line.rfind('"');
        // Needs two different quotes with at least one character between them; a lone quote or ""
        // names nothing.
        if (first == std::string::npos || last <= first + 1)
            continue;
        names.push_back(line.substr(first + 1, last - first - 1));
    }
    return names;
}

namespace
{
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string Canonical(const std::string& path)
{
    // realpath with a null buffer allocates the result, freed here; any failure, a missing file
    // included, gives an empty string.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool HasParentPart(const std::string& name)
{
    size_t start = 0;
    // Splits on "/" and refuses a part that is exactly "..": "a/../b" is refused, "a..b" and "..."
    // are not; the empty part after a trailing slash is visited too.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// A name from an include line, taken only when it stays inside the folder;
// resolved is where it leads (symbolic links followed). A missing file is
// not taken.
bool Inside(const std::string& canonicalFolder, const std::string& folder, const std::string& name, std::string& resolved)
{
    // Absolute names, zero bytes and ".." parts are refused before anything is resolved.
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos || HasParentPart(name))
        return false;
    if (canonicalFolder.empty())
        return false;
    // The trailing slash keeps a sibling such as "/lib2" from passing as inside "/lib"; a root
    // folder already ends in one.
    const std::string prefix = canonicalFolder == "/" ? canonicalFolder : canonicalFolder + "/";
    resolved = Canonical(folder + name);
    // The canonical path, links followed, must start with the folder's own; an unresolvable name
    // leaves resolved empty and fails.
    return !resolved.empty() && resolved.compare(0, prefix.size(), prefix) == 0;
}

// A regular file that can be opened for reading now.
bool Readable(const std::string& path)
{
    size_t size = 0;
    // Opened and closed at once, only to prove a regular, readable file of allowed size.
    const int fd = OpenRegularFile(path, size);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
}  // namespace

ListResult BuildLibraryList(const std::string& mainFile, bool standard, std::vector<LibraryFile>& list,
                            std::vector<std::string>* missing)
{
    list.clear();
    if (mainFile.empty() || !Exists(mainFile))
        return ListResult::Missing;
    std::vector<uint8_t> bytes;
    bool complete = false;
    if (!ReadWholeFile(mainFile, bytes, complete))
        return ListResult::OpenFailed;
    const size_t slash = mainFile.rfind('/');
    // folder keeps its trailing slash so names are appended to it directly; canonicalFolder
    // resolves the same folder, or "." for a path without a slash, for the containment test.
    const std::string folder = slash == std::string::npos ? std::string("/") : mainFile.substr(0, slash) + "/";
    const std::string canonicalFolder = Canonical(slash == std::string::npos ? std::string(".") : folder);
    list.push_back({mainFile, BareName(mainFile)});
    std::string path;
    for (std::string name : ScanIncludes(std::string(bytes.begin(), bytes.end())))
    {
        // Libraries name their subfolders with "\", as the library reader reads them.
        std::replace(name.begin(), name.end(), '\\', '/');
        // Cleared so that a name refused before resolving leaves path empty, which the missing
        // test below relies on.
        path.clear();
        const bool inside = Inside(canonicalFolder, folder, name, path);
        // A readable include travels under its bare name. An unreadable one is reported as missing
        // when it resolved inside the folder, or when it did not resolve at all though neither
        // absolute nor holding "..", e.g. a file that does not exist. Names that lead out of the
        // folder are skipped without a report.
        if (inside && Readable(path))
            list.push_back({path, BareName(name)});
        else if (missing && (inside || (path.empty() && name[0] != '/' && !HasParentPart(name))))
            missing->push_back(name);  // names a place in the folder where nothing can be read
    }
    if (standard && !canonicalFolder.empty())
    {
        // Companion files count only when present and readable; absent ones are neither sent nor
        // reported.
        for (const char* name : {"test.txt", "parameter.txt", "ManufacturerSpecificPIDs.xml"})
            if (Inside(canonicalFolder, canonicalFolder + "/", name, path) && Readable(path))
                list.push_back({path, name});
    }
    // Example: a main file with 255 includes gives 256 entries, so the list is emptied and TooMany
    // returned.
    if (list.size() > kMaxLibraryFiles)
    {
        list.clear();
        return ListResult::TooMany;
    }
    return ListResult::Ok;
}

int OpenRegularFile(const std::string& path, size_t& size)
{
    size = 0;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then rejects anything
    // that is not a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // A file larger than kMaxFileSize (1 GiB) is refused and its descriptor closed.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || (uint64_t)st.st_size > kMaxFileSize)
    {
        close(fd);
        return -1;
    }
    size = (size_t)st.st_size;
    return fd;
}

bool ReadSome(int fd, std::vector<uint8_t>& data, size_t& done, size_t max)
{
    // end is clamped to the vector's size, so a file that grew since opening never writes past
    // data. Example: data of 10 MiB read with max 4 MiB finishes calls at 4, 8 and 10 MiB; a call
    // with done already at the end returns true without reading.
    const size_t end = done + std::min(max, data.size() - done);
    while (done < end)
    {
        const ssize_t n = read(fd, data.data() + done, end - done);
        // An interrupted read is retried; end of file or an error returns false with done holding
        // what was read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, bool& complete)
{
    data.clear();
    complete = false;
    size_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0)
        return false;
    data.resize(size);
    size_t got = 0;
    // The result is not needed: complete is judged from the number of bytes read.
    ReadSome(fd, data, got, size);
    close(fd);
    data.resize(got);
    complete = got == size;
    return true;
}

std::string BareName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CleanReceivedName(const std::string& raw, std::string& name)
{
    name.clear();
    if (raw.find('\0') != std::string::npos)
        return false;
    // Both separators count: "a\\b/c.txt" gives "c.txt", while "dir/" leaves an empty last part
    // and is refused.
    const size_t cut = raw.find_last_of("/\\");
    const std::string last = cut == std::string::npos ? raw : raw.substr(cut + 1);
    if (last.empty() || last == "." || last == "..")
        return false;
    name = last;
    return true;
}

bool ReceivedShowName(const std::string& raw, std::string& name)
{
    // A name that passed the first check but starts with "." is emptied again.
    if (!CleanReceivedName(raw, name) || name[0] == '.')
    {
        name.clear();
        return false;
    }
    static const std::string extension = ".tmb";
    // Example: "show" becomes "show.tmb" and "x.tmb" stays; the comparison is case-sensitive, so
    // "x.TMB" becomes "x.TMB.tmb".
    if (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        name += extension;
    return true;
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Creates each prefix ending before a "/" and finally the whole path; starting at 1 skips the
    // root of an absolute path, and EEXIST lets existing parents pass.
    for (size_t i = 1; i <= folder.size(); ++i)
    {
        if (i < folder.size() && folder[i] != '/')
            continue;
        const std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteReceivedFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size)
{
    std::string clean;
    // The name must already be bare: anything CleanReceivedName would change, such as a name with
    // a separator, is refused.
    if (!CleanReceivedName(name, clean) || clean != name || !MakeFolders(folder))
        return false;
    // Both the temporary file and the rename are made relative to this one directory descriptor,
    // so they land in the same folder.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    std::string temp;
    const int fd = tbAtomicFile::CreateTemporary(dir, 0666, temp);
    if (fd < 0)
    {
        close(dir);
        return false;
    }
    bool ok = true;
    size_t done = 0;
    // Writes until every byte is out, retrying interruptions; a zero or failed write stops with ok
    // false.
    while (ok && done < size)
    {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += (size_t)n;
    }
    // close runs even after a failed write so the descriptor is released, and its own result
    // counts too.
    ok = close(fd) == 0 && ok;
    // rename replaces a symbolic link of that name instead of following it.
    ok = ok && renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
    if (!ok)
        unlinkat(dir, temp.c_str(), 0);
    close(dir);
    return ok;
}
}  // namespace tbFileShare
