// The published show zip without a window: what the writer puts in and in
// which order, and what the reader makes on disk, hostile archives included.
#include "common/ShowFile/PublishedZip.h"
#include "support/TestSupport.h"
#include "RawZip.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <dirent.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Gives the UTF-8 bytes that the file-system calls and the comparisons here work with.
std::string U(const wxString& s)
{
    return s.utf8_string();
}

// Every path below root (relative, "/" after folders, "@" after links).
std::set<std::string> Tree(const std::string& root, const std::string& below = "")
{
    // A folder that cannot be opened, including one that does not exist, gives an empty set, so an
    // absent folder and an empty one look the same.
    std::set<std::string> paths;
    DIR* dir = opendir((root + "/" + below).c_str());
    if (!dir)
        return paths;
    while (dirent* e = readdir(dir))
    {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string rel = below.empty() ? name : below + "/" + name;
        struct stat st{};
        // lstat looks at the entry itself, so a link to a folder is marked with "@" and never
        // descended into; nothing a link points at outside the tree is listed.
        lstat((root + "/" + rel).c_str(), &st);
        if (S_ISLNK(st.st_mode))
            paths.insert(rel + "@");
        else if (S_ISDIR(st.st_mode))
        {
            paths.insert(rel + "/");
            // The recursion passes the path relative to root, so every entry in the set stays
            // relative to the first root.
            for (const std::string& p : Tree(root, rel))
                paths.insert(p);
        }
        else
            paths.insert(rel);
    }
    closedir(dir);
    return paths;
}

unsigned Mode(const std::string& path)
{
    struct stat st{};
    lstat(path.c_str(), &st);
    // Keeps the permission bits together with setuid, setgid and sticky, and drops the file type;
    // lstat reads a link's own mode.
    return st.st_mode & 07777;
}

// The entries of a zip as the toolkit reads them: name, UTF-8 flag, data.
struct ReadEntry
{
    std::string name;
    bool utf8;
    std::string data;
};
// Reads the archive through the toolkit's reader with names decoded as UTF-8, so the test sees the
// entries independently of the writer under test.
std::vector<ReadEntry> ReadZip(const wxString& path)
{
    std::vector<ReadEntry> entries;
    wxFFileInputStream file(path);
    wxZipInputStream zip(file, wxConvUTF8);
    std::unique_ptr<wxZipEntry> e;
    // GetNextEntry hands over an entry to own, or null at the end; the comma expression stores it
    // in e before e is tested.
    while (e.reset(zip.GetNextEntry()), e)
    {
        std::string data;
        char buffer[4096];
        // Reads until a read yields nothing, appending only the bytes LastRead reports.
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            data.append(buffer, zip.LastRead());
        entries.push_back({U(e->GetInternalName()), (e->GetFlags() & wxZIP_LANG_ENC_UTF8) != 0, data});
    }
    return entries;
}

// Errors the toolkit's reader logs, kept out of the test's output.
class QuietLog
{
public:
    // Installs the null target and keeps the old one. m_Null is declared before m_Old, so it is
    // constructed before m_Old's initializer hands its address to the toolkit.
    QuietLog() : m_Old(wxLog::SetActiveTarget(&m_Null)) {}
    // Puts the earlier target back before m_Null is destroyed, so the toolkit is not left pointing
    // at it.
    ~QuietLog() { wxLog::SetActiveTarget(m_Old); }

private:
    class Null : public wxLog
    {
    protected:
        void DoLogTextAtLevel(wxLogLevel, const wxString&) override {}
    } m_Null;
    wxLog* m_Old;
};

// Each test gets its own temporary folder, and the helpers take paths relative to it with "/"
// between folders.
class PublishedZipTest : public ::testing::Test
{
protected:
    std::string Root() const { return U(m_Dir.Path()); }
    wxString Path(const std::string& rel) const { return wxString::FromUTF8(Root() + "/" + rel); }
    void Write(const std::string& rel, const std::string& bytes)
    {
        const std::string full = Root() + "/" + rel;
        // Makes each folder between the root and the file. mkdir on a folder that already exists
        // fails and is ignored, and the search starts past the root so the root's own folders are
        // skipped.
        for (size_t slash = full.find('/', Root().size() + 1); slash != std::string::npos; slash = full.find('/', slash + 1))
            mkdir(full.substr(0, slash).c_str(), 0755);
        tbtest::WriteFile(wxString::FromUTF8(full), bytes);
    }
    std::string Read(const std::string& rel) const { return tbtest::ReadFile(Path(rel)); }

    tbtest::TempDir m_Dir;
};
}  // namespace

// The show is the first entry, under its bare name. The files of both libraries go under Fixture
// Library/ and Custom Fixture Library/ with subfolders flattened, so lib/extra/deep.txt becomes
// Fixture Library/deep.txt. Names starting with a dot are left out, in subfolders too.
TEST_F(PublishedZipTest, WriterPutsShowThenLibrariesFlatWithoutHiddenFiles)
{
    Write("Shows/Gala Théâtre.tmb", "<Tembra/>");
    Write("lib/fixture.txt", "F");
    Write("lib/parameter.txt", "P");
    Write("lib/.DS_Store", "hidden");
    Write("lib/.hidden.txt", "hidden");
    Write("lib/extra/deep.txt", "D");
    Write("lib/extra/.secret", "hidden");
    Write("custom/fixture.txt", "C");
    Write("custom/.hidden.txt", "hidden");
    // The only file of this folder lies in a subfolder, and the case that uses it expects nothing
    // of it in the zip.
    Write("nested-only/sub/fixture.txt", "N");

    struct Case
    {
        const char* name;
        tbPublishSources sources;
        std::vector<std::string> entries;
    };
    const std::string show = "Gala Théâtre.tmb";
    const Case cases[] = {
        {"both libraries", {Path("Shows/" + show), Path("lib"), Path("custom")},
         {show, "Fixture Library/deep.txt", "Fixture Library/fixture.txt", "Fixture Library/parameter.txt",
          "Custom Fixture Library/fixture.txt"}},
        {"no custom library set", {Path("Shows/" + show), Path("lib"), wxString()},
         {show, "Fixture Library/deep.txt", "Fixture Library/fixture.txt", "Fixture Library/parameter.txt"}},
        {"a library whose files all lie in subfolders", {Path("Shows/" + show), Path("nested-only"), wxString()}, {show}},
        {"a library folder that is not there", {Path("Shows/" + show), Path("none"), Path("none2")}, {show}},
    };
    for (const Case& c : cases)
    {
        // Each zip is written at the top of the temporary folder, outside the library folders, so
        // no case's output becomes part of a later case's library.
        const wxString zip = Path(std::string("out-") + c.name + ".zip");
        wxString error;
        ASSERT_TRUE(tbPublishedZip::Write(zip, c.sources, error)) << c.name << ": " << U(error);
        std::vector<ReadEntry> entries = ReadZip(zip);
        std::vector<std::string> names;
        for (const ReadEntry& e : entries)
        {
            names.push_back(e.name);
            // The accented show name makes the flag matter; every entry, plain or not, is expected
            // to carry it.
            EXPECT_TRUE(e.utf8) << c.name << ": " << e.name;
        }
        // Files in subfolders first, then the folder's own in the order the
        // file system lists them: compare the library's own files as a set.
        ASSERT_EQ(names.size(), c.entries.size()) << c.name;
        EXPECT_EQ(names[0], c.entries[0]) << c.name;
        EXPECT_EQ(entries[0].data, "<Tembra/>");
        if (names.size() > 1)
            EXPECT_EQ(names[1], c.entries[1]) << c.name << ": files of subfolders come first";
        EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
                  std::multiset<std::string>(c.entries.begin(), c.entries.end()))
            << c.name;
    }
}

TEST_F(PublishedZipTest, WriterLeavesNoZipWhenASourceOrTheWriteFails)
{
    Write("Gala.tmb", "<Tembra/>");
    Write("lib/fixture.txt", "F");
    Write("old.zip", "the old zip");
    ASSERT_EQ(mkfifo(U(Path("lib/pipe")).c_str(), 0644), 0);
    wxString error;
    // A FIFO among the library files is not read (it would hold the program).
    EXPECT_FALSE(tbPublishedZip::Write(Path("old.zip"), {Path("Gala.tmb"), Path("lib"), wxString()}, error));
    EXPECT_NE(error.find(wxT("pipe")), wxString::npos) << U(error);
    // A failed write leaves an existing zip at the target as it was.
    EXPECT_EQ(Read("old.zip"), "the old zip");
    // With the FIFO gone, only the missing show can make the next write fail.
    unlink(U(Path("lib/pipe")).c_str());

    error.clear();
    EXPECT_FALSE(tbPublishedZip::Write(Path("old.zip"), {Path("gone.tmb"), Path("lib"), wxString()}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read("old.zip"), "the old zip");

    error.clear();
    // The target's folder does not exist, so the zip cannot be created there.
    EXPECT_FALSE(tbPublishedZip::Write(Path("no-folder/new.zip"), {Path("Gala.tmb"), Path("lib"), wxString()}, error));
    EXPECT_FALSE(error.empty());
    // The tree holds exactly the files written before the failures: no new zip and no partial file
    // left behind by any of the three writes.
    const std::set<std::string> left = Tree(Root());
    EXPECT_EQ(left, (std::set<std::string>{"Gala.tmb", "lib/", "lib/fixture.txt", "old.zip"}));
}

TEST_F(PublishedZipTest, ReaderEdgeCases)
{
    QuietLog quiet;
    const std::string lib = "Fixture Library/", custom = "Custom Fixture Library/";
    struct Case
    {
        const char* name;
        std::string zip;  // "-": no file at the path
        const char* show;
        const char* standard;
        const char* custom;
        std::set<std::string> tree;  // below the zip's folder, the zip itself left out
        bool cannotOpen;
    };
    // Unpacking makes a folder beside the zip, named after it without the extension, in every
    // case. The show is the last entry ending in lower-case .tmb. The custom library's file is its
    // fixture.txt once met, else its last file, and library folders count only at the top of the
    // archive.
    const Case cases[] = {
        {"a whole published show",
         tbtest::RawZip({{"Gala.tmb", "S"}, {lib + "fixture.txt", "F"}, {lib + "parameter.txt", "P"}, {custom + "fixture.txt", "C"}}),
         "Gala/Gala.tmb", "Gala/Fixture Library/fixture.txt", "Gala/Custom Fixture Library/fixture.txt",
         {"Gala/", "Gala/Gala.tmb", "Gala/Fixture Library/", "Gala/Fixture Library/fixture.txt", "Gala/Fixture Library/parameter.txt",
          "Gala/Custom Fixture Library/", "Gala/Custom Fixture Library/fixture.txt"},
         false},
        {"two show files: the later", tbtest::RawZip({{"a.tmb", "A"}, {"sub/b.tmb", "B"}}), "Gala/sub/b.tmb", "", "",
         {"Gala/", "Gala/a.tmb", "Gala/sub/", "Gala/sub/b.tmb"}, false},
        {"an upper-case extension is no show", tbtest::RawZip({{"Gala.TMB", "S"}}), "", "", "", {"Gala/", "Gala/Gala.TMB"}, false},
        {"a custom library without fixture.txt: the last of its files",
         tbtest::RawZip({{custom + "parameter.txt", "P"}, {custom + "custom.txt", "C"}}), "", "",
         "Gala/Custom Fixture Library/custom.txt",
         {"Gala/", "Gala/Custom Fixture Library/", "Gala/Custom Fixture Library/parameter.txt",
          "Gala/Custom Fixture Library/custom.txt"},
         false},
        {"the custom fixture.txt stays once met",
         tbtest::RawZip({{custom + "fixture.txt", "C"}, {custom + "z.txt", "Z"}}), "", "",
         "Gala/Custom Fixture Library/fixture.txt",
         {"Gala/", "Gala/Custom Fixture Library/", "Gala/Custom Fixture Library/fixture.txt", "Gala/Custom Fixture Library/z.txt"},
         false},
        {"libraries below another folder change nothing",
         tbtest::RawZip({{"x/" + lib + "fixture.txt", "F"}, {"x/" + custom + "fixture.txt", "C"}}), "", "", "",
         {"Gala/", "Gala/x/", "Gala/x/Fixture Library/", "Gala/x/Fixture Library/fixture.txt", "Gala/x/Custom Fixture Library/",
          "Gala/x/Custom Fixture Library/fixture.txt"},
         false},
        {"no zip at the path", "-", "", "", "", {"Gala/"}, true},
        {"a file that is no zip", "just some text, no archive", "", "", "", {"Gala/"}, false},
    };
    for (const Case& c : cases)
    {
        tbtest::TempDir dir;
        const std::string root = U(dir.Path());
        const wxString zip = dir.File(wxT("Gala.zip"));
        if (c.zip != "-")
            tbtest::WriteFile(zip, c.zip);
        int asked = 0;
        // The callback would be asked before replacing changed files; a freshly made folder holds
        // none, so it is expected never to be called.
        const tbUnpackResult r = tbPublishedZip::Unpack(zip, [&](const wxString&, const wxString&) { return ++asked, true; });
        // An empty expectation stands for an empty result, not for the root followed by a slash.
        auto at = [&](const char* rel) { return *rel ? root + "/" + rel : std::string(); };
        EXPECT_EQ(U(r.m_Folder), root + "/Gala") << c.name;
        EXPECT_EQ(U(r.m_Show), at(c.show)) << c.name;
        EXPECT_EQ(U(r.m_Standard), at(c.standard)) << c.name;
        EXPECT_EQ(U(r.m_Custom), at(c.custom)) << c.name;
        std::set<std::string> tree = Tree(root);
        // The zip itself lies in the same root, so it is removed from the tree before comparing.
        tree.erase("Gala.zip");
        EXPECT_EQ(tree, c.tree) << c.name;
        // Only a path with no file gives the single error "Cannot open ZIP"; text that is no
        // archive unpacks nothing and reports nothing.
        EXPECT_EQ(r.m_Errors.size() == 1 && r.m_Errors[0] == wxT("Cannot open ZIP"), c.cannotOpen) << c.name;
        if (!c.cannotOpen)
            EXPECT_TRUE(r.m_Errors.empty()) << c.name;
        EXPECT_FALSE(r.m_EntryFailed) << c.name;
        EXPECT_EQ(asked, 0) << c.name;
    }
}

TEST_F(PublishedZipTest, ReaderSkipsAndReportsEntriesThatWouldLeaveTheFolder)
{
    QuietLog quiet;
    // Both links point outside Gala: one at a folder that an entry would land in, the other at a
    // file that an entry would overwrite.
    mkdir(U(Path("outside")).c_str(), 0755);
    mkdir(U(Path("Gala")).c_str(), 0755);
    // Placed by someone else: a folder link and a file link inside the folder.
    ASSERT_EQ(symlink(U(Path("outside")).c_str(), U(Path("Gala/Fixture Library")).c_str()), 0);
    ASSERT_EQ(symlink(U(Path("outside/target.tmb")).c_str(), U(Path("Gala/Linked.tmb")).c_str()), 0);
    // The abs.txt entry is an absolute path into the test's own root, so a file written there
    // would show in the tree check.
    const std::string zip = tbtest::RawZip({
        {"../escape.txt", "x"},
        {"/" + U(Path("abs.txt")).substr(1), "x"},
        {"/etc/x", "x"},
        {"a/../../y.txt", "x"},
        {"C:\\win.txt", "x"},
        {"Fixture Library/fixture.txt", "through a linked folder"},
        {"Linked.tmb", "through a linked file"},
        {"open/", "", 040777},                       // a folder entry asking for 0777
        {"Gala.tmb", "show", 0104777},               // a file asking for setuid and 0777
        {"link.txt", "/etc/passwd", 0120777},        // a symbolic link entry: stays a plain file
    });
    tbtest::WriteFile(Path("Gala.zip"), zip);
    // A umask of 022 makes the expected modes exact. Whatever an entry asks for, the folder comes
    // out 0755 and the file 0644, with setuid dropped.
    const mode_t mask = umask(022);
    const tbUnpackResult r = tbPublishedZip::Unpack(Path("Gala.zip"), nullptr);
    umask(mask);

    // Besides the zip, only outside/, the two links placed beforehand and the entries that stay
    // inside Gala exist; nothing landed in the root or in outside/.
    EXPECT_EQ(Tree(Root()), (std::set<std::string>{"Gala.zip", "outside/", "Gala/", "Gala/Fixture Library@", "Gala/Linked.tmb@",
                                                   "Gala/open/", "Gala/Gala.tmb", "Gala/link.txt"}));
    EXPECT_EQ(Mode(Root() + "/Gala/open"), 0755u);
    EXPECT_EQ(Mode(Root() + "/Gala/Gala.tmb"), 0644u);
    // The symbolic-link entry becomes a plain file whose content is the link's target text.
    EXPECT_EQ(Read("Gala/link.txt"), "/etc/passwd");
    EXPECT_EQ(U(r.m_Show), Root() + "/Gala/Gala.tmb");
    // Not a library: its entry never landed.
    EXPECT_TRUE(r.m_Standard.empty());
    EXPECT_FALSE(r.m_EntryFailed);
    // Each skipped entry gives one error, in the order of the archive, and the three kept entries
    // give none; a skip is not counted as an entry failure.
    ASSERT_EQ(r.m_Errors.size(), 7u);
    const char* const skipped[] = {"../escape.txt", "abs.txt", "etc/x", "a/../../y.txt", "C:\\win.txt", "Fixture Library/fixture.txt",
                                   "Linked.tmb"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NE(U(r.m_Errors[i]).find(skipped[i]), std::string::npos) << U(r.m_Errors[i]);
}

TEST_F(PublishedZipTest, ReplacingChangedFilesIsAskedOnceAndNoWritesNothing)
{
    tbtest::WriteFile(Path("Gala.zip"),
                      tbtest::RawZip({{"Gala.tmb", "as published"}, {"Fixture Library/fixture.txt", "F"}, {"notes.txt", "zip notes"}}));
    // The first open unpacks without a question.
    int asked = 0;
    wxString askedFile;
    // Each callback counts questions, remembers the file asked about and gives a fixed reply;
    // asked and askedFile are taken by reference so the test can read them afterwards.
    auto answer = [&](bool yes) {
        return [&, yes](const wxString&, const wxString& file) {
            ++asked;
            askedFile = file;
            return yes;
        };
    };
    EXPECT_FALSE(tbPublishedZip::Unpack(Path("Gala.zip"), answer(true)).m_Declined);
    EXPECT_EQ(asked, 0);
    // Opening it again with the same files asks nothing; the user's own file stays.
    Write("Gala/mine.txt", "mine");
    // Files whose contents equal the zip's raise no question, and files the zip does not hold are
    // left alone.
    EXPECT_FALSE(tbPublishedZip::Unpack(Path("Gala.zip"), answer(false)).m_Declined);
    EXPECT_EQ(asked, 0);

    // The user saved the show and changed the notes there.
    Write("Gala/Gala.tmb", "saved since");
    // This has the same length as the published notes but differs in one byte, so the change is
    // found by content.
    Write("Gala/notes.txt", "zip noteZ");
    // Rewritten with the content it already had, so this file raises no question.
    Write("Gala/Fixture Library/fixture.txt", "F");
    const tbUnpackResult no = tbPublishedZip::Unpack(Path("Gala.zip"), answer(false));
    // A single question covers every changed file, and it names the first of them, Gala.tmb.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(askedFile, wxT("Gala.tmb"));
    // Declining writes nothing, not even the changed files that were not named, and reports no
    // show or library.
    EXPECT_TRUE(no.m_Declined);
    EXPECT_TRUE(no.m_Show.empty());
    EXPECT_TRUE(no.m_Standard.empty());
    EXPECT_EQ(Read("Gala/Gala.tmb"), "saved since");
    EXPECT_EQ(Read("Gala/notes.txt"), "zip noteZ");

    asked = 0;
    const tbUnpackResult yes = tbPublishedZip::Unpack(Path("Gala.zip"), answer(true));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(yes.m_Declined);
    EXPECT_EQ(Read("Gala/Gala.tmb"), "as published");
    EXPECT_EQ(Read("Gala/notes.txt"), "zip notes");
    // Accepting replaces every changed file and leaves the file the zip does not hold.
    EXPECT_EQ(Read("Gala/mine.txt"), "mine");
}

TEST_F(PublishedZipTest, AWrittenZipUnpacksToTheSameFiles)
{
    Write("Shows/Gala.tmb", "<Tembra version=\"4.0\"/>");
    Write("lib/fixture.txt", std::string(100000, 'f'));
    Write("lib/test.txt", "T");
    Write("custom/custom.txt", "C");
    wxString error;
    ASSERT_TRUE(tbPublishedZip::Write(Path("Gala.zip"), {Path("Shows/Gala.tmb"), Path("lib"), Path("custom")}, error)) << U(error);
    const tbUnpackResult r = tbPublishedZip::Unpack(Path("Gala.zip"), nullptr);
    EXPECT_TRUE(r.m_Errors.empty());
    EXPECT_EQ(U(r.m_Show), Root() + "/Gala/Gala.tmb");
    EXPECT_EQ(U(r.m_Standard), Root() + "/Gala/Fixture Library/fixture.txt");
    EXPECT_EQ(U(r.m_Custom), Root() + "/Gala/Custom Fixture Library/custom.txt");
    // The files come out byte for byte as they went in.
    EXPECT_EQ(Read("Gala/Fixture Library/fixture.txt"), Read("lib/fixture.txt"));
    EXPECT_EQ(Read("Gala/Gala.tmb"), Read("Shows/Gala.tmb"));

    // A damaged entry: the entries before it stay, the failure is told and
    // ends the unpack.
    QuietLog quiet;
    const std::string bytes = tbtest::ReadFile(Path("Gala.zip"));
    // The first local-header signature after the show's name starts the entry that follows the
    // show; the next assertion checks that library entries come after it.
    const size_t header = bytes.find("PK\x03\x04", bytes.find("Gala.tmb"));
    ASSERT_NE(header, std::string::npos);
    ASSERT_NE(bytes.find("Fixture Library/", header), std::string::npos);
    // The ZIP local header holds the name length at offsets 26 and 27 and the extra-field length
    // at 28 and 29, little-endian. << binds tighter than |, so the high byte is shifted before the
    // two are joined.
    const size_t nameLength = (unsigned char)bytes[header + 26] | (unsigned char)bytes[header + 27] << 8;
    const size_t extraLength = (unsigned char)bytes[header + 28] | (unsigned char)bytes[header + 29] << 8;
    std::string damaged = bytes;
    // The 30-byte fixed header, the name and the extra field come before the entry's data, and the
    // loop inverts its first 8 bytes.
    const size_t data = header + 30 + nameLength + extraLength;
    for (size_t i = data; i < data + 8; ++i)
        damaged[i] = (char)~damaged[i];
    tbtest::WriteFile(Path("Damaged.zip"), damaged);
    const tbUnpackResult bad = tbPublishedZip::Unpack(Path("Damaged.zip"), nullptr);
    // The show, which comes before the damaged entry, is still unpacked.
    EXPECT_EQ(U(bad.m_Show), Root() + "/Damaged/Gala.tmb");
    EXPECT_TRUE(bad.m_EntryFailed);
    ASSERT_EQ(bad.m_Errors.size(), 1u);
    EXPECT_EQ(bad.m_Errors[0].Find(wxT("Can not read zip entry 'Fixture Library/")), 0) << U(bad.m_Errors[0]);
    // Only the library folder was made before its entry failed, and nothing after that entry is
    // written.
    EXPECT_EQ(Tree(Root() + "/Damaged"), (std::set<std::string>{"Gala.tmb", "Fixture Library/"}));

    // A cut copy has no directory: the toolkit's reader finds no entry.
    tbtest::WriteFile(Path("Cut.zip"), bytes.substr(0, bytes.find("test.txt") + 10));
    // The cut ends just past the first test.txt, inside that entry's local header, so the central
    // directory is lost. Tree gives an empty set whether the Cut folder is missing or empty.
    const tbUnpackResult cut = tbPublishedZip::Unpack(Path("Cut.zip"), nullptr);
    EXPECT_TRUE(cut.m_Show.empty());
    EXPECT_TRUE(Tree(Root() + "/Cut").empty());
}
