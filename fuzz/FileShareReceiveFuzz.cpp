// Any bytes from a file-sharing server, in any segmentation, through the
// receiving procedure of a show or a library download: nothing is written
// outside the target folder, every file there is a plain file, and no more
// files arrive than one count byte can announce.
#include "common/Socket/FileUploader.h"
#include "fuzz/FileShareFuzz.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& base = fuzzshare::Setup();
    if (size < 1)
        return 0;
    // First byte: bit 0 library or show, bits 1 to 7 the segment size.
    const bool library = data[0] & 1;
    const size_t step = 1 + (data[0] >> 1);
    const std::string target = base + "/target";
    {
        tbFileUploaderSetup setup;
        setup.discovery = false;
        setup.listen = false;
        setup.startTimer = false;
        tbFileUploader uploader(setup);
        uploader.m_LibraryMode = library;
        uploader.m_State = library ? tbFileUploader::AwaitLibraryReply : tbFileUploader::AwaitFileReply;
        uploader.m_TargetFolder = wxString::FromUTF8(target.c_str());
        uploader.m_LibraryFolder = uploader.m_TargetFolder;
        // An exact-size copy, so the sanitizer sees any read past the end.
        std::vector<uint8_t> bytes(data + 1, data + size);
        for (size_t at = 0; at < bytes.size(); at += step)
        {
            const size_t n = std::min(step, bytes.size() - at);
            std::vector<uint8_t> piece(bytes.begin() + (ptrdiff_t)at, bytes.begin() + (ptrdiff_t)(at + n));
            uploader.HandleReceiveBytes(piece.data(), piece.size());
        }
        const int state = uploader.m_State;
        if ((state == tbFileUploader::AwaitName || state == tbFileUploader::ReceivingData) &&
            (uploader.m_Received > uploader.m_Length || uploader.m_Length > tbFileShare::kMaxFileSize ||
             uploader.m_Buffer.size() != uploader.m_Received))
            std::abort();
    }
    const std::vector<std::string> top = fuzzshare::List(base);
    if (top.size() > 1 || (top.size() == 1 && top[0] != "target"))
        std::abort();  // something landed beside the target folder
    const std::vector<std::string> files = fuzzshare::List(target);
    if (files.size() > 255)
        std::abort();
    for (const std::string& name : files)
    {
        const std::string path = target + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || name.find('\\') != std::string::npos)
            std::abort();
        unlink(path.c_str());
    }
    return 0;
}
