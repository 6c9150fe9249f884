/*
 * Makes and unpacks the published show zip. Write takes the entries from ListEntries and reads
 * each source whole with ReadRegularFile. It builds the archive in memory with Utf8Entry names and
 * hands the bytes to tbAtomicFile in one write. Unpack walks the archive twice with EachEntry. The
 * first pass compares entries with files already in the extraction folder through SameContent, so
 * replace is asked at most once. The second pass writes each entry through tbConfinedFolder.
 * ReadEntry serves both passes, and in the write pass its running total checks all entries
 * together against ms_SizeCap.
 */
#include "common/ShowFile/PublishedZip.h"

#include "Library/Update/FileDownloader.h"
#include "common/Platform/AtomicFile.h"
#include "common/Platform/ConfinedFolder.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

const wxChar* const tbPublishedZip::kLibraryLabel = wxT("Fixture Library");
const wxChar* const tbPublishedZip::kCustomLabel = wxT("Custom Fixture Library");
// 4 × 1024 × 1024 × 1024 = 4294967296 bytes; a plain static, not const.
unsigned long long tbPublishedZip::ms_SizeCap = 4ull * 1024 * 1024 * 1024;

namespace
{
// Names are written in UTF-8 and say so, whatever they hold, so every
// reader takes them the same way. Made on a Unix system with plain file
// permissions: unpackers take the names of MS-DOS entries as code page 437
// whatever the flag says.
class Utf8Entry : public wxZipEntry
{
public:
    explicit Utf8Entry(const wxString& name) : wxZipEntry(name)
    {
        SetFlags(GetFlags() | wxZIP_LANG_ENC_UTF8);
        SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
        // 0644: read and write for the owner, read for everyone else.
        SetMode(0644);
    }
};

wxString SystemError(int code)
{
    // The system's message text is taken as UTF-8.
    return wxString::FromUTF8(std::strerror(code));
}

// A folder that can be listed and holds a file of its own (hidden ones
// count; files only in subfolders do not).
bool HoldsFileDirectly(const wxString& folder)
{
    // An empty path or a missing folder adds nothing and lists nothing.
    if (folder.empty() || !wxDirExists(folder))
        return false;
    // Keeps a folder that cannot be listed from raising a log message, until the function returns.
    wxLogNull quiet;
    wxDir dir(folder);
    wxString name;
    // wxDIR_FILES without wxDIR_DIRS finds only the folder's own files, so files in subfolders do
    // not count.
    return dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
}

// Reads a whole regular file; false with the reason.
bool ReadRegularFile(const wxString& path, std::string& bytes, wxString& error)
{
    // With O_NONBLOCK the open returns at once even on a FIFO or device, which fstat then refuses
    // as not regular.
    const int fd = open(path.utf8_string().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = wxString::Format(_("\"%s\" cannot be read: %s"), path, SystemError(errno));
        return false;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        error = wxString::Format(_("\"%s\" is not a regular file."), path);
        return false;
    }
    bytes.clear();
    // The file is read in 64 KiB blocks until read returns 0.
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n == 0)
            break;
        if (n < 0)
        {
            // EAGAIN can come from the non-blocking flag that is still set; the read is tried
            // again.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // errno is saved before close can change it.
            const int code = errno;
            close(fd);
            error = wxString::Format(_("\"%s\" cannot be read: %s"), path, SystemError(code));
            return false;
        }
        bytes.append(buffer, (size_t)n);
    }
    close(fd);
    return true;
}

// The extension of an entry's file name: after its last ".", where a leading
// "." belongs to the name.
wxString Extension(const wxString& fileName)
{
    // Searching from the end: "show.tmb" gives dot 4 and "tmb", ".tmb" gives dot 0 and no
    // extension, and a name with no dot gives -1 and none.
    const int dot = fileName.Find(wxT('.'), true);
    return dot > 0 ? fileName.Mid((size_t)dot + 1) : wxString();
}

wxString Join(const wxArrayString& parts, size_t count)
{
    wxString joined;
    // At most count parts are joined, and no more than the array holds: {a, b, c} with 2 gives
    // "a/b".
    for (size_t i = 0; i < count && i < parts.size(); ++i)
    {
        if (i)
            joined += wxT('/');
        joined += parts[i];
    }
    return joined;
}

// The name of the entry's local header as stored: the toolkit drops a
// leading "/" from names, and an absolute name is refused, not moved.
bool StoredNameIsAbsolute(int fd, const wxZipEntry& entry)
{
    const wxFileOffset offset = entry.GetOffset();
    unsigned char header[31];
    // Reads the 30-byte fixed part of the local header and the first byte of the name. A negative
    // offset or a short read counts as not absolute.
    if (offset < 0 || pread(fd, header, sizeof(header), (off_t)offset) != (ssize_t)sizeof(header))
        return false;
    // In the ZIP local header the name length is little-endian at offset 26, and the name starts
    // right after the fixed part, at offset 30.
    const unsigned nameLength = header[26] | (header[27] << 8);
    // The "PK\3\4" signature must match, so a wrong offset gives false instead of reading stray
    // bytes as a name.
    return header[0] == 'P' && header[1] == 'K' && header[2] == 3 && header[3] == 4 && nameLength > 0 &&
           (header[30] == '/' || header[30] == '\\');
}

// Reads the open entry in blocks; false when it cannot be read whole.
bool ReadEntry(wxZipInputStream& zip, unsigned long long& total, const std::function<bool(const char*, size_t)>& take)
{
    char buffer[65536];
    for (;;)
    {
        zip.Read(buffer, sizeof(buffer));
        const size_t got = zip.LastRead();
        // A read of 0 bytes ends the entry. It was read whole only when the stream stopped at end
        // of file, not on an error.
        if (got == 0)
            return zip.GetLastError() == wxSTREAM_EOF;
        total += got;
        // total belongs to the caller and grows across calls, so the cap can cover every entry of
        // a pass. A block refused by take also stops the read.
        if (total > tbPublishedZip::ms_SizeCap || !take(buffer, got))
            return false;
    }
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size)
    {
        // write may take fewer bytes than asked; the loop goes on with the rest.
        const ssize_t n = write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= (size_t)n;
    }
    return true;
}

// Whether the entry's data equal the open file's bytes.
bool SameContent(wxZipInputStream& zip, wxZipEntry& entry, int fd)
{
    struct stat st{};
    if (fstat(fd, &st) != 0)
        return false;
    // A known entry size that differs from the file's size settles the answer without reading. A
    // negative size is not compared.
    if (entry.GetSize() >= 0 && (unsigned long long)entry.GetSize() != (unsigned long long)st.st_size)
        return false;
    // An entry that cannot be read is reported by the unpack itself.
    if (!zip.OpenEntry(entry))
        return true;
    unsigned long long total = 0;
    bool same = true;
    std::string disk;
    // Each block of the entry is compared with as many bytes read from the file. A short read from
    // disk or a mismatch stops the read.
    const bool whole = ReadEntry(zip, total, [&](const char* data, size_t size) {
        disk.resize(size);
        size_t done = 0;
        while (done < size)
        {
            const ssize_t n = read(fd, &disk[done], size - done);
            if (n <= 0)
                break;
            done += (size_t)n;
        }
        same = done == size && std::memcmp(disk.data(), data, size) == 0;
        return same;
    });
    // When the read stopped early, same tells which way: a mismatch gives false. An entry that
    // failed or hit the cap with every compared block equal gives true.
    if (!whole)
        return same;
    char extra;
    // Every block matched, but the file must also end here, so a longer file on disk counts as
    // changed.
    return read(fd, &extra, 1) == 0;
}

// The zip file opened for the toolkit's reader (a regular file only, so a
// FIFO cannot hold the open); -1 when it cannot be.
int OpenZip(const wxString& path)
{
    const int fd = open(path.utf8_string().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    // Once the file is known to be regular, the non-blocking flag is cleared so the toolkit's
    // reads block as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// One pass over the archive; visit returns false to stop.
bool EachEntry(const wxString& path, const std::function<bool(int fd, wxZipInputStream&, wxZipEntry&)>& visit)
{
    const int fd = OpenZip(path);
    if (fd < 0)
        return false;
    wxFileInputStream file(fd);  // owns the descriptor
    if (!file.IsOk())
        return false;
    wxZipInputStream zip(file, wxConvUTF8);
    std::unique_ptr<wxZipEntry> entry;
    // The unique_ptr owns each entry until the next one replaces it. The loop ends after the last
    // entry, on a read error, or when visit returns false.
    while (entry.reset(zip.GetNextEntry()), entry)
        if (!visit(fd, zip, *entry))
            break;
    // True means only that the archive could be opened, even if no entry was read.
    return true;
}
}  // namespace

// ---------------------------------------------------------------- writing

std::vector<std::pair<wxString, wxString>> tbPublishedZip::ListEntries(const tbPublishSources& sources)
{
    std::vector<std::pair<wxString, wxString>> entries;
    entries.emplace_back(wxFileName(sources.m_Show).GetFullName(), sources.m_Show);
    const std::pair<wxString, const wxChar*> folders[] = {{sources.m_LibraryFolder, kLibraryLabel},
                                                          {sources.m_CustomFolder, kCustomLabel}};
    for (const auto& folder : folders)
    {
        if (!HoldsFileDirectly(folder.first))
            continue;
        wxArrayString files;
        {
            wxLogNull quiet;
            // Subfolders first, then the folder's own files; links are not
            // followed, so a loop of links cannot hold the listing.
            wxDir::GetAllFiles(folder.first, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
        }
        for (const wxString& file : files)
        {
            // Only the file name is kept, dropping any subfolder path: "a/x.txt" in the library
            // folder becomes "Fixture Library/x.txt".
            const wxString name = wxFileName(file).GetFullName();
            if (!name.StartsWith(wxT(".")))
                entries.emplace_back(wxString(folder.second) + wxT("/") + name, file);
        }
    }
    return entries;
}

bool tbPublishedZip::Write(const wxString& zipPath, const tbPublishSources& sources, wxString& error)
{
    // The whole archive is built in memory first, so a failure before the atomic write leaves
    // nothing on disk.
    wxMemoryOutputStream memory;
    {
        // -1 keeps the toolkit's default compression level. Names are converted as UTF-8, matching
        // the flag Utf8Entry sets.
        wxZipOutputStream zip(memory, -1, wxConvUTF8);
        // One buffer is reused for every source; ReadRegularFile clears it before each read.
        std::string bytes;
        for (const auto& entry : ListEntries(sources))
        {
            // The reason from ReadRegularFile is passed on as it stands.
            if (!ReadRegularFile(entry.second, bytes, error))
                return false;
            // PutNextEntry takes ownership of the new entry.
            if (!zip.PutNextEntry(new Utf8Entry(entry.first)) || !zip.Write(bytes.data(), bytes.size()).IsOk())
            {
                error = _("The zip could not be made.");
                return false;
            }
        }
        // Close writes the central directory. The end of the block destroys the zip stream before
        // the memory is copied.
        if (!zip.Close())
        {
            error = _("The zip could not be made.");
            return false;
        }
    }
    std::string archive(memory.GetSize(), '\0');
    // An empty buffer skips CopyTo, because &archive[0] is only taken on a non-empty string.
    if (!archive.empty())
        memory.CopyTo(&archive[0], archive.size());
    wxString reason;
    if (!tbAtomicFile::Write(zipPath, archive, reason))
    {
        error = wxString::Format(_("\"%s\" could not be written: %s"), zipPath, reason);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- reading

wxString tbPublishedZip::ExtractionFolder(const wxString& zipPath)
{
    const wxFileName zip(zipPath);
    // GetName drops only the last extension: /Shows/Gala.v2.zip gives /Shows/Gala.v2.
    return zip.GetPathWithSep() + zip.GetName();
}

tbUnpackResult tbPublishedZip::Unpack(const wxString& zipPath,
                                      const std::function<bool(const wxString& folder, const wxString& file)>& replace)
{
    tbUnpackResult result;
    result.m_Folder = ExtractionFolder(zipPath);
    // Used only to form the full paths reported back; every write goes through folder with
    // relative parts.
    const wxString prefix = result.m_Folder + wxT("/");
    // Checked before the confined folder is made; only a folder that was already there is
    // compared.
    const bool existed = wxDirExists(result.m_Folder);
    tbConfinedFolder folder(result.m_Folder);

    // Where the user saved the unpacked show, the zip's older copy must not
    // silently take its place.
    if (existed && folder.IsOpen())
    {
        wxString changed;
        // This pass stops at the first file whose content differs. Files not on disk, or that
        // cannot be opened, do not count.
        EachEntry(zipPath, [&](int, wxZipInputStream& zip, wxZipEntry& entry) {
            if (entry.IsDir())
                return true;
            const wxArrayString parts = ZipEntryRelativePath(entry.GetInternalName());
            if (parts.empty())
                return true;
            tbConfinedFolder::Result found;
            const int fd = folder.OpenFile(parts, found);
            if (fd < 0)
                return true;
            if (!SameContent(zip, entry, fd))
                changed = Join(parts, parts.size());
            close(fd);
            // Returning false after the first difference ends the pass.
            return changed.empty();
        });
        // Without a replace callback, changed files are overwritten without asking.
        if (!changed.empty() && replace && !replace(result.m_Folder, changed))
        {
            result.m_Declined = true;
            return result;
        }
    }

    bool customMainFound = false;
    // Shared by every entry of this pass, so ms_SizeCap bounds the whole unpack.
    unsigned long long total = 0;
    const bool opened = EachEntry(zipPath, [&](int fd, wxZipInputStream& zip, wxZipEntry& entry) {
        const wxString name = entry.GetInternalName();
        // An absolute stored name gets no parts and is reported below as outside the folder.
        const wxArrayString parts = StoredNameIsAbsolute(fd, entry) ? wxArrayString() : ZipEntryRelativePath(name);
        if (parts.empty())
        {
            // A directory entry with an empty name is skipped silently; any other entry without
            // parts is reported.
            if (!name.empty() || !entry.IsDir())
                result.m_Errors.Add(wxString::Format(_("The zip entry '%s' was skipped: it names a place outside the folder."), name));
            return true;
        }
        const wxString relative = Join(parts, parts.size());
        auto skippedForLink = [&] {
            result.m_Errors.Add(wxString::Format(_("The zip entry '%s' was skipped: it would be written through a symbolic link."), name));
            return true;
        };
        // A directory entry only makes its folders. A link in the way is reported and the pass
        // goes on.
        if (entry.IsDir())
        {
            const tbConfinedFolder::Result made = folder.MakeFolders(parts, parts.size());
            return made == tbConfinedFolder::ThroughLink ? skippedForLink() : true;
        }
        // An entry that cannot be opened ends the whole pass, unlike a skipped entry.
        if (!zip.OpenEntry(entry))
        {
            result.m_Errors.Add(wxT("Can not read zip entry '") + name + wxT("'."));
            result.m_EntryFailed = true;
            return false;
        }
        // Makes the folders for every part but the last, which is the file's own name.
        const tbConfinedFolder::Result made = folder.MakeFolders(parts, parts.size() - 1);
        if (made == tbConfinedFolder::ThroughLink)
            return skippedForLink();


        const wxString target = prefix + relative;
        bool readable = true;
        // WriteFile runs only when the folders were made; otherwise the folders' result stands as
        // the write result. readable tells a failed or capped read from a failed write in the
        // message below.
        const tbConfinedFolder::Result written = made != tbConfinedFolder::Done ? made : folder.WriteFile(parts, [&](int out) {
            readable = ReadEntry(zip, total, [out](const char* data, size_t size) { return WriteAll(out, data, size); });
            return readable;
        });
        if (written == tbConfinedFolder::ThroughLink)
            return skippedForLink();
        if (written != tbConfinedFolder::Done)
        {
            result.m_Errors.Add(readable ? wxT("Can not create file '") + target + wxT("'.") : wxT("Can not read zip entry '") + name + wxT("'."));
            result.m_EntryFailed = true;
            return false;
        }
        // Only what landed counts: a skipped library changes no setting.
        if (relative == wxString(kLibraryLabel) + wxT("/fixture.txt"))
            result.m_Standard = target;
        // m_Custom takes each file directly under the custom label until fixture.txt comes. With
        // a.txt and then fixture.txt it ends on fixture.txt; with only a.txt and b.txt it ends on
        // b.txt.
        if (!customMainFound && parts.size() == 2 && parts[0] == kCustomLabel)
        {
            result.m_Custom = target;
            customMainFound = parts[1] == wxT("fixture.txt");
        }
        // Every .tmb entry sets m_Show, so the last one in archive order wins.
        if (Extension(parts.Last()) == wxT("tmb"))
            result.m_Show = target;
        return true;
    });
    // Added only when the archive could not be opened, and put first in the list.
    if (!opened)
        result.m_Errors.Insert(wxT("Cannot open ZIP"), 0);
    return result;
}
