// The file downloader against python3's http.server on loopback (inside the
// test's own network namespace) and a server that never answers; the flat
// unpack with hostile entry names.
#include "Library/Update/FileDownloader.h"

#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace tbtest;

namespace
{
constexpr int kPort = 18035;

std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory);
        for (const auto& e : entries)
        {
            const wxString name = wxString::FromUTF8(e.first);
            if (!e.first.empty() && e.first.back() == '/')
            {
                zip.PutNextDirEntry(name);
                continue;
            }
            zip.PutNextEntry(new wxZipEntry(name, wxDateTime::Now(), wxInvalidOffset));
            zip.Write(e.second.data(), e.second.size());
        }
        zip.Close();
    }
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Every entry below the folder, relative, sorted ("sub/" for folders).
std::vector<std::string> Tree(const wxString& folder)
{
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    std::vector<std::string> out;
    for (const wxString& n : names)
        out.push_back(std::string(n.Mid(folder.size() + 1).utf8_str()));
    std::sort(out.begin(), out.end());
    return out;
}

class FileDownloaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(EnterPrivateNetwork()); }
    wxString Folder(const char* name)
    {
        const wxString path = m_Dir.File(wxString::FromUTF8(name));
        if (!wxDirExists(path))
            wxMkdir(path);
        return path + wxT("/");
    }
    TempDir m_Dir;
};

TEST_F(FileDownloaderTest, DownloadsIntoTheFolderUnderTheUrlsLastName)
{
    const wxString served = Folder("served");
    WriteFile(served + wxT("Fw Archive.zip"), std::string("PK\x03\x04 archive bytes"));
    WriteFile(served + wxT("plain.bin"), std::string(10000, 'x'));
    PythonHttpServer server(std::string(served.utf8_str()), kPort);
    ASSERT_TRUE(server.IsRunning());
    const wxString into = Folder("into");

    tbDownloadResult result = tbDownloadResult::BadUrl;
    // The destination's folder part counts: the name after the last separator goes.
    const wxString path = DownloadFile(into + wxT("ignored"), wxString::FromUTF8(server.Url("Fw%20Archive.zip")), {}, &result);
    EXPECT_EQ(result, tbDownloadResult::Ok);
    EXPECT_EQ(path, into + wxT("Fw Archive.zip"));
    EXPECT_EQ(ReadFile(path), std::string("PK\x03\x04 archive bytes"));
    EXPECT_EQ(ReadFile(DownloadFile(into, wxString::FromUTF8(server.Url("plain.bin")))), std::string(10000, 'x'));

    struct Case
    {
        std::string url;
        tbDownloadResult result;
        unsigned long long cap;
    } cases[] = {
        {server.Url("missing.zip"), tbDownloadResult::NoConnection, 1u << 20},
        {server.Url("plain.bin"), tbDownloadResult::TooLarge, 4096},
        {"", tbDownloadResult::BadUrl, 1u << 20},
        {"no url at all", tbDownloadResult::BadUrl, 1u << 20},
        {server.Url(""), tbDownloadResult::BadUrl, 1u << 20},
        {server.Url(".."), tbDownloadResult::BadUrl, 1u << 20},
        {"http://127.0.0.1:1/x.zip", tbDownloadResult::NoConnection, 1u << 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        const wxString empty = Folder("empty");
        tbDownloadOptions options;
        options.sizeCap = c.cap;
        EXPECT_EQ(DownloadFile(empty, wxString::FromUTF8(c.url), options, &result), wxString());
        EXPECT_EQ(result, c.result);
        // No partial file stays behind.
        EXPECT_TRUE(Tree(m_Dir.File(wxT("empty"))).empty());
    }
}

TEST_F(FileDownloaderTest, StallingServerRunsIntoTheTimeoutOrIsCancelled)
{
    StallingServer server;
    const wxString into = Folder("into");
    tbDownloadOptions options;
    options.timeoutSeconds = 1;
    tbDownloadResult result = tbDownloadResult::Ok;
    EXPECT_EQ(DownloadFile(into, wxString::FromUTF8(server.Url("a.zip")), options, &result), wxString());
    EXPECT_TRUE(result == tbDownloadResult::NoConnection || result == tbDownloadResult::Broken);

    // Cancelled before the start: nothing is fetched.
    std::atomic<bool> cancel{true};
    options.cancel = &cancel;
    EXPECT_EQ(DownloadFile(into, wxString::FromUTF8(server.Url("a.zip")), options, &result), wxString());
    EXPECT_EQ(result, tbDownloadResult::Cancelled);
    EXPECT_TRUE(Tree(m_Dir.File(wxT("into"))).empty());
}

TEST_F(FileDownloaderTest, UnzipIsFlatAndHostileEntriesStayInTheFolder)
{
    wxLogNull quiet;
    const wxString archive = m_Dir.File(wxT("a.zip"));
    WriteFile(archive, Zip({{"../x.dfu", "1"},
                            {"/abs/y.dfu", "2"},
                            {"a/../../z.dfu", "3"},
                            {"sub/", ""},
                            {"sub/deep/falcon_2_1.dfu", "4"},
                            {"readme.txt", "5"}}));
    const wxString into = Folder("into");
    ASSERT_TRUE(UnzipFile(into, archive, wxString()));
    EXPECT_EQ(Tree(m_Dir.File(wxT("into"))),
              std::vector<std::string>({"falcon_2_1.dfu", "readme.txt", "x.dfu", "y.dfu", "z.dfu"}));
    EXPECT_EQ(ReadFile(into + wxT("z.dfu")), "3");
    EXPECT_FALSE(wxFileExists(m_Dir.File(wxT("x.dfu"))));

    // Refusals: an entry named "..", a truncated archive, no archive, the cap,
    // and the warning answered with Cancel.
    const std::string good = Zip({{"one.dfu", std::string(3000, 'a')}, {"two.dfu", "b"}});
    struct Case
    {
        const char* what;
        std::string bytes;
        unsigned long long cap;
        int answer;
        const char* warning;
    } cases[] = {
        {"dot-dot", Zip({{"..", "evil"}}), 1u << 20, wxOK, ""},
        {"truncated", good.substr(0, good.size() - 40), 1u << 20, wxOK, ""},
        {"not a zip", "<html></html>", 1u << 20, wxOK, ""},
        {"over the cap", good, 1000, wxOK, ""},
        {"warning cancelled", good, 1u << 20, wxCANCEL, "Overwrite?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ModalRecorder modal;
        modal.QueueAnswer(c.answer);
        const wxString bad = m_Dir.File(wxT("bad.zip"));
        WriteFile(bad, c.bytes);
        const wxString target = Folder(c.what);
        EXPECT_FALSE(UnzipFile(target, bad, wxString::FromUTF8(c.warning), c.cap));
        EXPECT_EQ(modal.Count(), c.warning[0] ? 1u : 0u);
        for (const std::string& name : Tree(target.BeforeLast(wxT('/'))))
            EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }
    EXPECT_FALSE(UnzipFile(Folder("none"), m_Dir.File(wxT("missing.zip")), wxString()));

    struct Name
    {
        const char* entry;
        const char* file;
    } names[] = {{"a/b/c.dfu", "c.dfu"}, {"/x.dfu", "x.dfu"}, {"a\\b.dfu", "b.dfu"}, {"..", ""}, {"a/.", ""}, {"dir/", ""}};
    for (const Name& n : names)
        EXPECT_EQ(ZipEntryFileName(wxString::FromUTF8(n.entry)), wxString::FromUTF8(n.file)) << n.entry;
    // Below the folder, or nothing: "|" joins the parts here.
    const struct
    {
        const char* entry;
        const char* path;
    } paths[] = {{"a/b/c.txt", "a|b|c.txt"}, {"a\\b.txt", "a|b.txt"}, {"./a//b/./c", "a|b|c"}, {"dir/", "dir"},
                 {"/etc/x", ""},             {"\\x", ""},           {"C:x", "C:x"},          {"C:\\x", ""},
                 {"../x", ""},               {"a/../b", ""},          {"a/..", ""},          {"..\\x", ""},
                 {"", ""},                   {".", ""},               {"..x/y..", "..x|y.."}, {"a:b/c", "a:b|c"}};
    for (const auto& p : paths)
        EXPECT_EQ(wxJoin(ZipEntryRelativePath(wxString::FromUTF8(p.entry)), '|', 0), wxString::FromUTF8(p.path)) << p.entry;
    struct Url
    {
        const char* url;
        const char* name;
    } urls[] = {{"http://h/a/Fw%20Archive.zip", "Fw Archive.zip"}, {"http://h/a.zip?x=1", "a.zip"}, {"http://h/", ""},
                {"http://h/..", ""}, {"http://h/a%2F..%2Fb", "a%2F..%2Fb"}};
    for (const Url& u : urls)
        EXPECT_EQ(DownloadFileName(wxString::FromUTF8(u.url)), wxString::FromUTF8(u.name)) << u.url;
}
}  // namespace
