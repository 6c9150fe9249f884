#include "common/Platform/AlertSound.h"
#include "common/Platform/ExternalProgram.h"
#include "common/Platform/NetworkInterfaces.h"
#include "common/Platform/RegularFile.h"
#include "common/Platform/ResourceLocator.h"
#include "common/Platform/SecretStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TEST(ResourceLocator, EnvironmentOverrideNamesTheResourceFolder)
{
    tbtest::TempDir dir;
    wxString previous;
    const bool had = wxGetEnv(wxT("TEMBRA_RESOURCES"), &previous);
    wxSetEnv(wxT("TEMBRA_RESOURCES"), dir.Path());
    EXPECT_EQ(tbResourceLocator::GetResourceDir(), dir.Path());
    EXPECT_EQ(tbResourceLocator::GetResourcePath(wxT("web/index.html")), dir.Path() + wxT("/web/index.html"));
    // A folder that does not exist is no override.
    wxSetEnv(wxT("TEMBRA_RESOURCES"), dir.File(wxT("missing")));
    EXPECT_NE(tbResourceLocator::GetResourceDir(), dir.File(wxT("missing")));
    if (had)
        wxSetEnv(wxT("TEMBRA_RESOURCES"), previous);
    else
        wxUnsetEnv(wxT("TEMBRA_RESOURCES"));
}

TEST(ResourceLocator, InstalledCopiesUseTheirOwnResourcesNeverTheSourceTree)
{
    tbtest::TempDir root;
    const wxString top = root.Path();
    for (const wxChar* dir : {wxT("/src/resources"), wxT("/build/common"), wxT("/build-rel/common"), wxT("/stage/opt/t/bin"),
                              wxT("/stage/opt/t/share/tembra"), wxT("/odd/bin"), wxT("/odd/lib/tembra-data"), wxT("/moved/bin")})
        ASSERT_TRUE(wxFileName::Mkdir(top + dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_EQ(symlink((top + wxT("/build")).fn_str(), (top + wxT("/link")).fn_str()), 0);

    tbResourceLayout layout;
    layout.m_BuildTree = top + wxT("/build");
    layout.m_SourceResources = top + wxT("/src/resources");
    layout.m_FromBinDir = wxT("../share/tembra");
    layout.m_Installed = wxT("/nonexistent/share/tembra");

    struct Case
    {
        const wxChar* buildTree;   // null: the layout's
        const wxChar* fromBinDir;  // null: the layout's
        const wxChar* executable;
        wxString expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, wxT("/build/common/tembra"), top + wxT("/src/resources")},
        // The build tree named through a symbolic link, the executable resolved.
        {wxT("/link"), nullptr, wxT("/build/common/tembra"), top + wxT("/src/resources")},
        // A sibling tree whose name starts alike is not the build tree.
        {nullptr, nullptr, wxT("/build-rel/common/tembra"), wxT("/nonexistent/share/tembra")},
        {nullptr, nullptr, wxT("/stage/opt/t/bin/tembra"), top + wxT("/stage/opt/t/share/tembra")},
        {nullptr, wxT("../lib/tembra-data"), wxT("/odd/bin/tembra"), top + wxT("/odd/lib/tembra-data")},
        // Moved alone: the configured prefix, never the source tree.
        {nullptr, nullptr, wxT("/moved/bin/tembra"), wxT("/nonexistent/share/tembra")},
    };
    for (const Case& c : cases)
    {
        tbResourceLayout l = layout;
        if (c.buildTree)
            l.m_BuildTree = top + c.buildTree;
        if (c.fromBinDir)
            l.m_FromBinDir = c.fromBinDir;
        EXPECT_EQ(tbResourceLocator::FindResourceDir(top + c.executable, l), c.expected) << c.executable;
    }
    unlink((top + wxT("/link")).fn_str());

    // This test program runs inside its build tree: the source tree's resources.
    wxString previous;
    const bool had = wxGetEnv(wxT("TEMBRA_RESOURCES"), &previous);
    wxUnsetEnv(wxT("TEMBRA_RESOURCES"));
    EXPECT_EQ(tbResourceLocator::GetResourceDir(), wxString::FromUTF8(TEMBRA_SOURCE_RESOURCES));
    if (had)
        wxSetEnv(wxT("TEMBRA_RESOURCES"), previous);
}

TEST(ResourceLocator, UserDataFolderAndConfiguration)
{
    tbtest::TempDir dir;
    tbResourceLocator::SetUserDataDir(dir.File(wxT("data")));
    EXPECT_EQ(tbResourceLocator::GetUserDataDir(), dir.File(wxT("data")));
    tbResourceLocator::SetUserDataDir(wxString());
    EXPECT_TRUE(tbResourceLocator::GetUserDataDir().EndsWith(wxT("/Tembrav4")));

    const wxString file = dir.File(wxT("config.ini"));
    {
        std::unique_ptr<wxFileConfig> config(tbResourceLocator::CreateConfig(file));
        config->Write(wxT("LastShow"), wxT("/shows/a.tmb"));
    } // deleting the configuration writes its file
    EXPECT_NE(tbtest::ReadFile(file).find("LastShow=/shows/a.tmb"), std::string::npos);
}

TEST(InterfaceSource, InjectedListReplacesTheSystemsAndCanBeRestored)
{
    tbSystemInterface one;
    one.name = wxT("test0");
    one.up = true;
    auto previous = tbSetInterfaceSource(
        [&](std::vector<tbSystemInterface>& out)
        {
            out = {one};
            return true;
        });
    std::vector<tbSystemInterface> list;
    EXPECT_TRUE(tbListSystemInterfaces(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, wxString(wxT("test0")));

    tbSetInterfaceSource(
        [](std::vector<tbSystemInterface>& out)
        {
            out.resize(3);
            return false;
        });
    EXPECT_FALSE(tbListSystemInterfaces(list));
    EXPECT_TRUE(list.empty());

    tbSetInterfaceSource(previous);
    // The real system: inside the test namespace at least the loopback interface.
    EXPECT_TRUE(tbListSystemInterfaces(list));
}

TEST(SecretStore, MemoryOnlyKeepsValuesForTheRunningProgram)
{
    tbSecretStore::SetBackend(nullptr);
    EXPECT_FALSE(tbSecretStore::IsPersistent());
    EXPECT_EQ(tbSecretStore::Get(wxT("k")), wxString());
    tbSecretStore::Set(wxT("k"), wxT("v1"));
    EXPECT_EQ(tbSecretStore::Get(wxT("k")), wxString(wxT("v1")));
    // Installing another store forgets the memory copy.
    tbSecretStore::SetBackend(nullptr);
    EXPECT_EQ(tbSecretStore::Get(wxT("k")), wxString());
}

namespace
{
// A keyring behind blocking calls that stays locked until the test unlocks
// it. Unlocked, it answers the calls that wait newest first, the worst order
// for a store that leaves the order to it.
class GatedKeyring : public tbSecretStore::BlockingCalls
{
public:
    explicit GatedKeyring(std::map<std::string, std::string> held) : m_Held(std::move(held)) {}
    bool Lookup(const std::string& key, std::string& value) override
    {
        std::unique_lock<std::mutex> hold(Enter());
        const auto it = m_Held.find(key);
        const bool found = it != m_Held.end();
        if (found)
            value = it->second;
        Leave(hold);
        return found;
    }
    bool Store(const std::string& key, const std::string& value) override
    {
        std::unique_lock<std::mutex> hold(Enter());
        m_Held[key] = value;
        m_Stored.push_back(value);
        Leave(hold);
        return true;
    }
    void WaitUntilEntered(int calls)
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        m_Changed.wait(hold, [&] { return m_Entered >= calls; });
    }
    void Unlock()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Unlocked = true;
        m_Changed.notify_all();
    }
    std::string Held(const std::string& key)
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Held[key];
    }
    std::vector<std::string> Stored()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Stored;
    }
    // Unlocks, then waits until every call made so far has ended: a lookup
    // made now ends after every call before it, and none is left inside.
    static void Settle(const std::shared_ptr<GatedKeyring>& keyring)
    {
        keyring->Unlock();
        wxString ignored;
        tbSecretStore::WaitingBackend(keyring, std::chrono::hours(1)).Lookup(wxT("barrier"), ignored);
        std::unique_lock<std::mutex> hold(keyring->m_Lock);
        keyring->m_Changed.wait(hold, [&] { return keyring->m_Inside.empty(); });
    }

private:
    std::unique_lock<std::mutex> Enter()
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        const int ticket = ++m_Entered;
        m_Inside.push_back(ticket);
        m_Changed.notify_all();
        m_Changed.wait(hold, [&] { return m_Unlocked && m_Inside.back() == ticket; });
        return hold;
    }
    void Leave(std::unique_lock<std::mutex>&)
    {
        m_Inside.pop_back();
        m_Changed.notify_all();
    }
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Unlocked = false;
    int m_Entered = 0;
    std::vector<int> m_Inside;
    std::map<std::string, std::string> m_Held;
    std::vector<std::string> m_Stored;
};
}  // namespace

// Values set while the keyring is locked reach it late, on the store's own
// thread. Whichever way their completions fall against the GUI's later
// set, the keyring and the running program end with the newest value.
TEST(SecretStore, ALateCompletionNeverPutsAnOlderValueOverANewerOne)
{
    enum Before
    {
        StoreInside,        // the older store is waiting inside the keyring
        StoresQueued,       // and a middle value waits behind it
        LookupInside,       // the first read is waiting inside the keyring
        StoreDone,          // the older store ended before the newer set
    };
    struct Case
    {
        const char* name;
        Before before;
        std::vector<std::string> stored;  // what reached the keyring, in order
    } cases[] = {
        {"older store inside", StoreInside, {"old", "new"}},
        {"stores queued behind it", StoresQueued, {"old", "new"}},
        {"read inside", LookupInside, {"new"}},
        {"older store done first", StoreDone, {"old", "new"}},
    };
    const wxString key = wxT("Password");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto keyring = std::make_shared<GatedKeyring>(std::map<std::string, std::string>{{"Password", "stale"}});
        // The GUI gives up on a locked keyring at once; the calls go on.
        tbSecretStore::SetBackend(std::make_unique<tbSecretStore::WaitingBackend>(keyring, std::chrono::milliseconds(1)));
        if (c.before == LookupInside)
        {
            EXPECT_EQ(tbSecretStore::Get(key), wxString());
            keyring->WaitUntilEntered(1);
        }
        else
        {
            tbSecretStore::Set(key, wxT("old"));
            keyring->WaitUntilEntered(1);
            if (c.before == StoresQueued)
                tbSecretStore::Set(key, wxT("mid"));
            if (c.before == StoreDone)
                GatedKeyring::Settle(keyring);
        }
        tbSecretStore::Set(key, wxT("new"));
        GatedKeyring::Settle(keyring);
        EXPECT_EQ(tbSecretStore::Get(key), wxT("new"));
        EXPECT_EQ(keyring->Held("Password"), "new");
        EXPECT_EQ(keyring->Stored(), c.stored);
    }
    tbSecretStore::SetBackend(nullptr);
}

TEST(SecretStore, NoSessionBusMeansNoPersistentStoreAndNoWait)
{
    wxString previous;
    const bool had = wxGetEnv(wxT("DBUS_SESSION_BUS_ADDRESS"), &previous);
    wxString runtime;
    const bool hadRuntime = wxGetEnv(wxT("XDG_RUNTIME_DIR"), &runtime);
    wxUnsetEnv(wxT("DBUS_SESSION_BUS_ADDRESS"));
    wxUnsetEnv(wxT("XDG_RUNTIME_DIR"));
    EXPECT_EQ(tbSecretStore::MakeSystemBackend(), nullptr);
    // A bus address that nobody serves.
    tbtest::TempDir dir;
    wxSetEnv(wxT("DBUS_SESSION_BUS_ADDRESS"), wxT("unix:path=") + dir.File(wxT("no-bus")));
    EXPECT_EQ(tbSecretStore::MakeSystemBackend(), nullptr);
    if (had)
        wxSetEnv(wxT("DBUS_SESSION_BUS_ADDRESS"), previous);
    else
        wxUnsetEnv(wxT("DBUS_SESSION_BUS_ADDRESS"));
    if (hadRuntime)
        wxSetEnv(wxT("XDG_RUNTIME_DIR"), runtime);
}

TEST(AlertSound, MissingSoundIsSilent)
{
    tbAlertSound sound(wxT("/no/such/alert.wav"));
    EXPECT_FALSE(sound.IsOk());
    EXPECT_FALSE(sound.Play());
    tbAlertSound relative(wxT("sounds/no-such-sound.wav"));
    EXPECT_FALSE(relative.Play());
}

TEST(ExternalProgram, NotAvailableWhenUnsetOrNotExecutable)
{
    tbtest::TempDir dir;
    wxFileConfig config(wxT("Tembrav4"), wxEmptyString, dir.File(wxT("c.ini")), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    const tbExternalProgram& editor = tbExternalProgram::LibraryEditor();
    wxString error;
    EXPECT_FALSE(editor.IsAvailable(&config));
    EXPECT_FALSE(editor.Launch(&config, wxArrayString(), &error));
    EXPECT_EQ(error, wxString(wxT("Lanternbook is not available.")));

    tbtest::WriteFile(dir.File(wxT("plain.txt")), "x");
    config.Write(editor.GetConfigKey(), dir.File(wxT("plain.txt")));
    EXPECT_FALSE(editor.IsAvailable(&config));
    // A relative name would be looked up in the working folder: refused.
    config.Write(editor.GetConfigKey(), wxT("touch"));
    EXPECT_FALSE(editor.IsAvailable(&config));
}

TEST(ExternalProgram, ArgumentsReachTheProgramWithoutAShell)
{
    tbtest::TempDir dir;
    wxFileConfig config(wxT("Tembrav4"), wxEmptyString, dir.File(wxT("c.ini")), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    const tbExternalProgram& updater = tbExternalProgram::FirmwareUpdater();
    config.Write(updater.GetConfigKey(), wxT("/usr/bin/touch"));
    ASSERT_TRUE(updater.IsAvailable(&config));

    // A shell would split this at the blank and the ";" and expand "$(...)".
    const wxString odd = dir.File(wxT("a b;touch c $(echo d) *"));
    wxArrayString args;
    args.Add(odd);
    wxString error;
    ASSERT_TRUE(updater.Launch(&config, args, &error)) << error;
    for (int i = 0; i < 200 && !wxFileName::FileExists(odd); ++i)
        tbtest::PumpEvents(10);
    EXPECT_TRUE(wxFileName::FileExists(odd));
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxT("a b"))));
}

// A file named from outside is read only when it is a regular file of at
// most the bound; a FIFO without a writer is refused at once.
TEST(RegularFile, ReadsOnlyARegularFileWithinTheBound)
{
    tbtest::TempDir dir;
    tbtest::WriteFile(dir.File(wxT("small")), "12345678");
    ASSERT_EQ(mkfifo(dir.File(wxT("fifo")).utf8_str(), 0600), 0);
    ASSERT_EQ(symlink(dir.File(wxT("fifo")).utf8_str(), dir.File(wxT("link")).utf8_str()), 0);
    struct Case
    {
        wxString path;
        size_t bound;
        tbRegularFile::Result result;
        std::string bytes;
    } const cases[] = {
        {dir.File(wxT("small")), 8, tbRegularFile::Done, "12345678"},
        {dir.File(wxT("small")), 7, tbRegularFile::TooLarge, ""},
        {dir.File(wxT("missing")), 8, tbRegularFile::Missing, ""},
        {wxString(), 8, tbRegularFile::Missing, ""},
        {dir.File(wxT("fifo")), 8, tbRegularFile::NotRegular, ""},
        {dir.File(wxT("link")), 8, tbRegularFile::NotRegular, ""},
        {dir.Path(), 8, tbRegularFile::NotRegular, ""},
        {wxT("/dev/zero"), 8, tbRegularFile::NotRegular, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string bytes = "old";
        EXPECT_EQ(tbRegularFile::Read(c.path, c.bound, bytes), c.result);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// Lines the toolkit's reader refuses or stumbles over are left out and
// reported; the reader asserts on none of them and shows no message box
// (the test program fails on any toolkit assertion), and the good lines
// keep their values.
namespace
{
// Sets LastShow in the configuration file, writes it and returns its text.
std::string WriteLastShow(const wxString& file)
{
    {
        std::unique_ptr<tbPreferencesFile> config(tbResourceLocator::CreateConfig(file));
        config->Write(wxT("LastShow"), wxT("/shows/b.tmb"));
        EXPECT_TRUE(config->Flush());
    }
    return tbtest::ReadFile(file);
}
}  // namespace

TEST(ConfigFile, MalformedLinesAreLeftOutAndReported)
{
    tbtest::TempDir dir;
    const wxString file = dir.File(wxT("config.ini"));
    tbtest::WriteFile(file, "=1\nLogTime=20\nno equals sign\nLogTime=30\n[Group\n[Recent] trailing\nfile1=/a.tmb\n  = 5\n"
                            "# comment\n[recent]\nfile2=/b.tmb\n[]\nPath=C:\\\n");
    wxArrayString logged;
    struct Counter : wxLog
    {
        explicit Counter(wxArrayString* out) : out(out) {}
        void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { out->Add(text); }
        wxArrayString* out;
    };
    wxLog* previous = wxLog::SetActiveTarget(new Counter(&logged));
    {
        std::unique_ptr<tbPreferencesFile> config(tbResourceLocator::CreateConfig(file));
        EXPECT_EQ(config->ReadLong(wxT("LogTime"), 0), 30) << "the reader takes the last of a key given twice";
        EXPECT_EQ(config->Read(wxT("Recent/file1"), wxString()), wxT("/a.tmb"));
        const wxArrayString& problems = config->GetProblems();
        std::vector<int> lines;
        for (const wxString& p : problems)
        {
            long line = 0;
            EXPECT_TRUE(p.AfterFirst(wxT(',')).AfterFirst(wxT(' ')).AfterFirst(wxT(' ')).BeforeFirst(wxT(':')).ToLong(&line)) << p;
            lines.push_back(int(line));
        }
        EXPECT_EQ(config->Read(wxT("Recent/file2"), wxT("none")), wxT("none")) << "a group given twice";
        EXPECT_EQ(config->Read(wxT("Path"), wxT("none")), wxT("none")) << "a value ending in a lone backslash";
        EXPECT_EQ(lines, (std::vector<int>{1, 3, 5, 6, 8, 10, 13, 2})) << wxJoin(problems, wxT('|'));
    }
    delete wxLog::SetActiveTarget(previous);
    EXPECT_TRUE(logged.empty()) << wxJoin(logged, wxT('|'));
    // Read only: the file stays as it was.
    EXPECT_EQ(tbtest::ReadFile(file).rfind("=1\nLogTime=20\n", 0), 0u);

    // A change writes the file whole, without the lines left out.
    const std::string text = WriteLastShow(file);
    EXPECT_NE(text.find("LastShow=/shows/b.tmb"), std::string::npos) << text;
    EXPECT_NE(text.find("LogTime=30"), std::string::npos) << text;
    EXPECT_EQ(text.find("=1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("no equals sign"), std::string::npos) << text;
}

TEST(ConfigFile, AFileOfTheLongestNameIsWrittenWholeAndLeavesNothingBeside)
{
    tbtest::TempDir dir;
    // 255 bytes, the most a file system takes.
    const wxString file = dir.File(wxString(255, 'c'));
    tbtest::WriteFile(file, "LogTime=20\n");
    const std::string text = WriteLastShow(file);
    EXPECT_NE(text.find("LastShow=/shows/b.tmb"), std::string::npos) << text;
    EXPECT_NE(text.find("LogTime=20"), std::string::npos) << text;
    wxArrayString files;
    wxDir::GetAllFiles(dir.Path(), &files, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    ASSERT_EQ(files.size(), 1u) << wxJoin(files, wxT(' '));
    EXPECT_EQ(files[0], file);
}
