// Any bytes a client sends to the file-sharing server: the reply is exactly
// what a reference reader of 10-byte words expects, word by word (the words
// are found as text ending at the first zero byte, anything else gets
// nothing), whatever the bytes are.
#include "common/App/SettingsDialog.h"
#include "common/Socket/FileUploader.h"
#include "fuzz/FileShareFuzz.h"

#include <cstring>
#include <fstream>

namespace
{
// Writes the text as binary, so the served files hold exactly the strings the expected replies are
// built from.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> Header(uint32_t length, uint16_t code)
{
    std::vector<uint8_t> b;
    tbFileShare::PutHeader(b, length, code);
    return b;
}

// Appends one file in reply order: a header of code 0x2000 with the name's length, then the name,
// then a header of code 0x1000 with the content's length, then the content.
void Record(std::vector<uint8_t>& out, const std::string& name, const std::string& data)
{
    tbFileShare::PutHeader(out, (uint32_t)name.size(), 0x2000);
    out.insert(out.end(), name.begin(), name.end());
    tbFileShare::PutHeader(out, (uint32_t)data.size(), 0x1000);
    out.insert(out.end(), data.begin(), data.end());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& base = fuzzshare::Setup();
    // Built once and kept across inputs, since the fixture files and settings never change between
    // runs.
    static std::vector<uint8_t> library, patchlist, nothing;
    static bool made = [&] {
        Write(base + "/fixture.txt", "#include \"A.txt\"\n");
        Write(base + "/A.txt", "a");
        Write(base + "/show.tmb", "<show/>");
        tbSettingsDialog::ms_FixtureLibraryLocation = wxString::FromUTF8((base + "/fixture.txt").c_str());
        // Nothing here writes this file, so the expected answer to CustomLib is just the
        // zero-length header in nothing.
        tbSettingsDialog::ms_CustomFixtureLibraryLocation = wxString::FromUTF8((base + "/none.txt").c_str());
        // A header of length 1, then the byte 2: the count of the two records that follow, the
        // main file and the A.txt it includes.
        library = Header(1, 0x5000);
        library.push_back(2);
        Record(library, "fixture.txt", "#include \"A.txt\"\n");
        Record(library, "A.txt", "a");
        Record(patchlist, "show.tmb", "<show/>");
        nothing = Header(0, 0x4000);
        return true;
    }();
    (void)made;
    tbFileUploaderSetup setup;
    setup.discovery = false;
    setup.listen = false;
    setup.startTimer = false;
    tbFileUploader uploader(setup);
    const wxString show = wxString::FromUTF8((base + "/show.tmb").c_str());
    uploader.m_CurrentShow = [show] { return show; };
    std::vector<uint8_t> bytes(data, data + size);
    // An empty input passes a null pointer with size 0, not a pointer into an empty vector.
    const std::vector<uint8_t> reply = uploader.AnswerRequests(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    std::vector<uint8_t> expected;
    // Only whole 10-byte fields count: with 25 bytes, fields start at 0 and 10, and the last 5
    // bytes are ignored.
    for (size_t at = 0; at + 10 <= size; at += 10)
    {
        const char* field = reinterpret_cast<const char*>(data + at);
        // strnlen stops at 10, so "Library" followed by a zero byte matches, while ten bytes
        // without a zero match none of the three words.
        const std::string word(field, strnlen(field, 10));
        if (word == "Library")
            expected.insert(expected.end(), library.begin(), library.end());
        else if (word == "Patchlist")
            expected.insert(expected.end(), patchlist.begin(), patchlist.end());
        else if (word == "CustomLib")
            expected.insert(expected.end(), nothing.begin(), nothing.end());
    }
    if (reply != expected)
        std::abort();
    return 0;
}
