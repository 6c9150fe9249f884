#pragma once
// Wire format and file handling of file sharing between copies of the
// program: the discovery datagram, the 10-byte request words, the 6-byte
// reply headers, the list of files a library reply serves and the writing of
// a received file. No sockets and no windows here, so tests and fuzz targets
// reach every rule directly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbFileShare
{
const uint16_t kDiscoveryPort = 24583;
const uint16_t kSecondAnnouncePort = 2405;
const uint16_t kTransferPort = 3009;

const size_t kDatagramSize = 18;
extern const uint8_t kDatagram[kDatagramSize];
// Only the exact 18-byte datagram counts as an announcement.
bool IsAnnouncement(const uint8_t* data, size_t size);

const size_t kRequestSize = 10;
const size_t kHeaderSize = 6;

enum Code : uint16_t
{
    kNameHeader = 0x2000,
    kDataHeader = 0x1000,
    kNothingToSend = 0x4000,
    kLibraryReply = 0x5000,
};
// A received code, its byte-swapped form accepted as the same.
bool IsCode(uint16_t received, Code code);

// Bounds of what a receiver accepts; larger lengths fail the download.
const uint32_t kMaxNameLength = 255;
const uint32_t kMaxFileSize = 1u << 30;
// A library reply's count is one byte: a longer list is answered with
// nothing to send rather than with a wrong count.
const size_t kMaxLibraryFiles = 255;

enum Request
{
    kLibrary,
    kPatchlist,
    kCustomLib,
    kUnknown
};
// The 10 bytes of a request word, padded with zero bytes.
std::vector<uint8_t> BuildRequest(Request request);
// A 10-byte field compared as text ending at its first zero byte.
Request ParseRequest(const uint8_t* field);

// Assembles requests from a byte stream split anywhere.
class RequestReader
{
public:
    // Appends the requests completed by these bytes.
    void Feed(const uint8_t* data, size_t size, std::vector<Request>& out);
    size_t Pending() const { return m_Fill; }

private:
    uint8_t m_Field[kRequestSize] = {};
    size_t m_Fill = 0;
};

void PutHeader(std::vector<uint8_t>& out, uint32_t length, uint16_t code);
uint32_t HeaderLength(const uint8_t* header);
uint16_t HeaderCode(const uint8_t* header);

// The names of the include lines of a library text file, in line order: a
// line (ended by CR or LF) whose part before its first "=" holds "#include"
// names the text between its first and its last double quote. A last line
// without a line end is not examined; empty names are left out.
std::vector<std::string> ScanIncludes(const std::string& text);

enum class ListResult
{
    Ok,
    Missing,     // no file at the path: nothing to send
    OpenFailed,  // it exists but cannot be read
    TooMany      // more files than one count byte holds: nothing to send
};
// One file of a library reply: where it is read from and the bare name it
// travels under, the name the library itself uses (a symbolic link inside
// the folder is sent under its own name, so the includes find it).
struct LibraryFile
{
    std::string path;
    std::string name;
};
// The files a library reply sends: the main file, its includes that stay
// inside its folder, and with standard set the three companion files that
// exist. Included names that are absolute or lead out of the folder (also
// through a symbolic link) are skipped; so are includes that name no
// readable regular file, since the reply announces its count first. Those
// missing ones are added to missing (when given), as the library names them.
ListResult BuildLibraryList(const std::string& mainFile, bool standard, std::vector<LibraryFile>& list,
                            std::vector<std::string>* missing = nullptr);

// Opens a regular file of at most kMaxFileSize bytes for reading; -1 when
// it cannot be opened, is no regular file (a FIFO never blocks the open) or
// is too large. size is its length at the time of opening.
int OpenRegularFile(const std::string& path, size_t& size);
// Reads on into data (sized to the file) from done, at most max bytes;
// false at the end of the file or on an error.
bool ReadSome(int fd, std::vector<uint8_t>& data, size_t& done, size_t max);

// Reads a regular file whole, at most kMaxFileSize bytes. False when it
// cannot be opened, is no regular file or is too large; complete is false
// when fewer bytes than its size could be read (data then holds those read).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, bool& complete);

// The bare name of a path: the text after its last "/" (all of it when none).
std::string BareName(const std::string& path);

// A received name reduced to its part after the last "/" or "\"; false for
// an empty name, ".", ".." and a name holding a zero byte.
bool CleanReceivedName(const std::string& raw, std::string& name);

// Writes data as folder/name through a temporary file beside it and a
// rename, so the name is replaced whole and never written through a
// symbolic link. Creates the folder and its missing parents first.
bool WriteReceivedFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size);

// The name a downloaded show is written under: the received name cleaned as
// above, never hidden (a leading "." is refused), and ending in ".tmb" (the
// extension appended when it does not).
bool ReceivedShowName(const std::string& raw, std::string& name);

// Creates a folder and its missing parents (permissions 0777 before umask).
bool MakeFolders(const std::string& folder);
}  // namespace tbFileShare
