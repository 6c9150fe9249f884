/*
 * Tests how `tbPreferences` loads, range-checks and writes its settings through configurations
 * from the fixture's `MakeConfig`, which records each write as a key and type. The tests also
 * cover where the password lives: never in the configuration file, only in memory or in the secret
 * store behind `tbSecretStore`. They cover moving a password an older version left in the file
 * into that store, and check that it leaves the file only once the store has confirmed it. A
 * blocking keyring with locked, refusing and forgetful modes, used with
 * `tbSecretStore::WaitingBackend`, drives the cases where the store is slow or fails.
 */
#include "tests/common/PreferencesFixture.h"

#include <wx/filename.h>

#include <condition_variable>
#include <mutex>

using tbtest::PreferencesTest;

TEST_F(PreferencesTest, EmptyConfigurationGivesEveryDefault)
{
    // An empty configuration, so every value below is the default that loading sets when no key is
    // found.
    auto config = MakeConfig();
    tbPreferences::LoadAll(config.get());

    EXPECT_EQ(tbPreferences::ms_DefaultUniverseType, 1);
    EXPECT_TRUE(tbPreferences::ms_ArtNetHex);
    EXPECT_EQ(tbPreferences::ms_UniverseControlWindow, 0);
    EXPECT_EQ(tbPreferences::ms_UniverseEnumerateStyle, 0);
    EXPECT_EQ(tbPreferences::ms_DefaultHighlightLevel, 80);
    EXPECT_EQ(tbPreferences::ms_DefaultNodeChoice, 0);
    EXPECT_EQ(tbPreferences::ms_SoftpatchGeneration, 3);
    EXPECT_EQ(tbPreferences::ms_RdmMode, 1);
    EXPECT_EQ(tbPreferences::ms_Password, wxString());
    // The default fixture library sits under the fixture's user data folder, not the working
    // folder.
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, m_Dir.File(wxT("data")) + wxT("/Fixture Library/fixture.txt"));
    EXPECT_EQ(tbPreferences::ms_CustomFixtureLibraryLocation, wxString());
    EXPECT_EQ(tbPreferences::ms_DefaultLayoutLocation, wxString());
    EXPECT_FALSE(tbPreferences::ms_UseDefaultLayout);
    EXPECT_EQ(tbPreferences::ms_RdmFixtureProfilesLocation, wxString());
    EXPECT_EQ(tbPreferences::ms_WebServerPort, 8080);
    EXPECT_TRUE(tbPreferences::ms_EnableWebServer);
    EXPECT_TRUE(tbPreferences::ms_LogEnable);
    EXPECT_EQ(tbPreferences::ms_LogTime, 300);
    EXPECT_TRUE(tbPreferences::ms_UseLogSound);
    EXPECT_EQ(tbPreferences::ms_NetworkInterface, wxString(wxT("All")));
    EXPECT_EQ(tbPreferences::ms_GridColour, wxString(wxT("(150,150,150)")));
    EXPECT_EQ(tbPreferences::ms_GridSize, 50);
    EXPECT_EQ(tbPreferences::ms_BackgroundColour, wxString(wxT("(30,30,30)")));
    EXPECT_TRUE(tbPreferences::ms_AlwaysFade);
    EXPECT_EQ(tbPreferences::ms_ControlFadeTime, 1);
    EXPECT_TRUE(tbPreferences::ms_OnlyAllowValidPatch);
    EXPECT_FALSE(tbPreferences::ms_SaveRdmMatch);
    // Loading reads; it never writes.
    EXPECT_TRUE(config->writes.empty());
}

TEST_F(PreferencesTest, StoredValuesAreBroughtIntoRange)
{
    struct Case
    {
        const char* key;
        const char* stored;
        // Points at the atomic the key loads into, so one table covers every integer setting.
        const std::atomic<int>* value;
        int expected;
    } cases[] = {
        {"DefaultUniverseType", "2", &tbPreferences::ms_DefaultUniverseType, 2},
        {"DefaultUniverseType", "3", &tbPreferences::ms_DefaultUniverseType, 1},
        {"DefaultUniverseType", "-1", &tbPreferences::ms_DefaultUniverseType, 1},
        {"UniverseControlWindow", "2", &tbPreferences::ms_UniverseControlWindow, 0},
        {"UniverseEnumerateStyle", "1", &tbPreferences::ms_UniverseEnumerateStyle, 1},
        {"UniverseEnumerateStyle", "9", &tbPreferences::ms_UniverseEnumerateStyle, 0},
        {"Default Highlight Level", "0", &tbPreferences::ms_DefaultHighlightLevel, 1},
        {"Default Highlight Level", "250", &tbPreferences::ms_DefaultHighlightLevel, 100},
        {"DefaultNodeChoice", "1", &tbPreferences::ms_DefaultNodeChoice, 1},
        {"DefaultNodeChoice", "5", &tbPreferences::ms_DefaultNodeChoice, 0},
        {"DefaultNodeChoice", "-3", &tbPreferences::ms_DefaultNodeChoice, 0},
        {"SoftpatchGeneration", "2", &tbPreferences::ms_SoftpatchGeneration, 2},
        {"SoftpatchGeneration", "7", &tbPreferences::ms_SoftpatchGeneration, 7},  // kept as stored, box clear
        {"SoftpatchGeneration", "-1", &tbPreferences::ms_SoftpatchGeneration, -1},
        {"SoftpatchGeneration", "x", &tbPreferences::ms_SoftpatchGeneration, 3},
        {"RdmMode2", "0", &tbPreferences::ms_RdmMode, 0},
        {"RdmMode2", "3", &tbPreferences::ms_RdmMode, 1},
        {"DefaultWebServerPort", "0", &tbPreferences::ms_WebServerPort, 1},
        {"DefaultWebServerPort", "70000", &tbPreferences::ms_WebServerPort, 64000},
        {"LogTime", "5", &tbPreferences::ms_LogTime, 10},
        {"LogTime", "99999999999", &tbPreferences::ms_LogTime, 1000},
        {"GridSize", "1", &tbPreferences::ms_GridSize, 10},
        {"GridSize", "1200", &tbPreferences::ms_GridSize, 1000},
        {"ControlFadeTime", "-4", &tbPreferences::ms_ControlFadeTime, 0},
        {"ControlFadeTime", "601", &tbPreferences::ms_ControlFadeTime, 600},
        {"ControlFadeTime", "abc", &tbPreferences::ms_ControlFadeTime, 1},
    };
    for (const Case& c : cases)
    {
        // The settings are static and each case sets only one key, so they are reset first to stop
        // earlier cases from leaking in.
        tbPreferences::ResetAll();
        auto config = MakeConfig(std::string(c.key) + "=" + c.stored + "\n");
        tbPreferences::LoadAll(config.get());
        EXPECT_EQ(c.value->load(), c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(PreferencesTest, TextsAndColoursOnLoading)
{
    const wxString custom = m_Dir.File(wxT("custom.txt"));
    tbtest::WriteFile(custom, "x");
    // Each colour part wraps into a byte: 300 - 256 gives 44, -1 gives 255, and "x" gives 0. The
    // colour is then stored in the canonical "(r,g,b)" form.
    auto config = MakeConfig("GridColour=(10,20,30)\nBackgroundColour=(300, -1,x)\nCustomFixtureLibraryLocation=" + custom.utf8_string() +
                             "\nFixtureLibraryLocation=/no/such/fixture.txt\nNetworkInterface=eth7\n");
    tbPreferences::LoadAll(config.get());
    EXPECT_EQ(tbPreferences::ms_GridColour, wxString(wxT("(10,20,30)")));
    EXPECT_EQ(tbPreferences::ms_BackgroundColour, wxString(wxT("(44,255,0)")));
    EXPECT_EQ(tbPreferences::ms_CustomFixtureLibraryLocation, custom);
    // A fixture library file that does not exist is replaced by the default location. The network
    // interface name is kept even though no such interface is checked for.
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, tbPreferences::DefaultFixtureLibraryLocation());
    EXPECT_EQ(tbPreferences::ms_NetworkInterface, wxString(wxT("eth7")));

    tbPreferences::ResetAll();
    auto missing = MakeConfig("CustomFixtureLibraryLocation=/no/such/custom.txt\n");
    tbPreferences::LoadAll(missing.get());
    // A custom library is kept only while its file exists; otherwise it is emptied rather than
    // defaulted.
    EXPECT_EQ(tbPreferences::ms_CustomFixtureLibraryLocation, wxString());
}

TEST_F(PreferencesTest, ParseColourReadsLikeTheStoredForm)
{
    struct Case
    {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"(150,150,150)", 150, 150, 150}, {"( 1, 2, 3)", 1, 2, 3}, {"(256,257,-1)", 0, 1, 255},
        {"(1,2,3,4)", 1, 2, 4},           {"garbage", 0, 0, 0},    {"(12x,7,9)", 12, 7, 9},
    };
    for (const Case& c : cases)
    {
        const wxColour colour = tbPreferences::ParseColour(wxString::FromUTF8(c.text));
        EXPECT_EQ(int(colour.Red()), c.r) << c.text;
        EXPECT_EQ(int(colour.Green()), c.g) << c.text;
        EXPECT_EQ(int(colour.Blue()), c.b) << c.text;
        EXPECT_EQ(int(colour.Alpha()), 255) << c.text;
    }
}

TEST_F(PreferencesTest, FixtureLibraryLocationIsTheUserDataFoldersNotTheWorkingFolders)
{
    const wxString data = m_Dir.File(wxT("data"));
    wxFileName::Mkdir(data + wxT("/Fixture Library"), 0700, wxPATH_MKDIR_FULL);
    tbtest::WriteFile(data + wxT("/Fixture Library/fixture.txt"), "x");

    // A relative path is resolved against the user data folder, and an empty or missing path falls
    // back to that folder's library. An existing file elsewhere is kept as given.
    EXPECT_EQ(tbPreferences::CheckFixtureLibraryLocation(wxT("./Fixture Library/fixture.txt")), data + wxT("/Fixture Library/fixture.txt"));
    EXPECT_EQ(tbPreferences::CheckFixtureLibraryLocation(wxString()), data + wxT("/Fixture Library/fixture.txt"));
    EXPECT_EQ(tbPreferences::CheckFixtureLibraryLocation(wxT("/no/such/file.txt")), data + wxT("/Fixture Library/fixture.txt"));

    const wxString other = m_Dir.File(wxT("other.txt"));
    tbtest::WriteFile(other, "x");
    EXPECT_EQ(tbPreferences::CheckFixtureLibraryLocation(other), other);
}

TEST_F(PreferencesTest, WritersUseTheKeysTypesAndOrder)
{
    auto config = MakeConfig();
    tbPreferenceValues v;
    v.artNetHex = false;
    v.softpatchGeneration = 7; // anything but 3 is the unticked box
    tbPreferences::WriteUniverse(config.get(), v);
    tbPreferences::WriteNode(config.get(), v);
    // `WriteUniverse` then `WriteNode` write exactly these keys, all as longs, in this order, with
    // no password key among them.
    const std::vector<std::pair<std::string, char>> expected = {
        {"DefaultUniverseType", 'l'},    {"ArtNetHex", 'l'},         {"UniverseControlWindow", 'l'}, {"Default Highlight Level", 'l'},
        {"UniverseEnumerateStyle", 'l'}, {"DefaultNodeChoice", 'l'}, {"SoftpatchGeneration", 'l'},   {"RdmMode2", 'l'},
    };
    EXPECT_EQ(config->writes, expected);
    long hex = -1;
    EXPECT_TRUE(config->Read(wxT("ArtNetHex"), &hex));
    EXPECT_EQ(hex, 0);
    // Any generation other than 3 is stored as 2, and the in-memory setting follows.
    EXPECT_EQ(config->ReadLong(wxT("SoftpatchGeneration"), 0), 2);
    EXPECT_EQ(tbPreferences::ms_SoftpatchGeneration, 2);

    // The number 0 reads back as false.
    tbPreferences::ms_ArtNetHex = true;
    tbPreferences::LoadUniverse(config.get());
    EXPECT_FALSE(tbPreferences::ms_ArtNetHex);
}

TEST_F(PreferencesTest, PasswordNeverReachesTheConfigurationFile)
{
    auto config = MakeConfig();
    tbPreferenceValues v;
    v.password = wxT("s3cret-Pw");
    tbPreferences::WriteNode(config.get(), v);
    EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("s3cret-Pw")));
    // The file is flushed and read as text, so the check covers the key name as well as the value.
    const std::string file = FlushAndRead(*config);
    EXPECT_EQ(file.find("s3cret-Pw"), std::string::npos) << file;
    EXPECT_EQ(file.find("Password"), std::string::npos) << file;

    // The running program still has it for the next load.
    tbPreferences::ms_Password.clear();
    // With the memory store, the password survives a reload for as long as the program runs.
    tbPreferences::LoadNode(config.get());
    EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("s3cret-Pw")));
}

namespace
{
// A persistent backend over a map the test owns and inspects. Every store succeeds, and a lookup
// fails only for an absent key.
class FakeBackend : public tbSecretStore::Backend
{
public:
    explicit FakeBackend(std::map<wxString, wxString>* store) : m_Store(store) {}
    bool Lookup(const wxString& key, wxString& value) override
    {
        auto it = m_Store->find(key);
        if (it == m_Store->end())
            return false;
        value = it->second;
        return true;
    }
    bool Store(const wxString& key, const wxString& value) override
    {
        (*m_Store)[key] = value;
        return true;
    }

private:
    std::map<wxString, wxString>* m_Store;
};
} // namespace

TEST_F(PreferencesTest, PasswordComesFromAndGoesToThePersistentSecretStore)
{
    std::map<wxString, wxString> keyring{{wxT("Password"), wxT("from-keyring")}};
    // Setting a backend makes the store report itself as persistent; passing null goes back to the
    // memory store.
    tbSecretStore::SetBackend(std::make_unique<FakeBackend>(&keyring));
    EXPECT_TRUE(tbSecretStore::IsPersistent());
    auto config = MakeConfig();
    tbPreferences::LoadNode(config.get());
    EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("from-keyring")));

    tbPreferenceValues v = tbPreferences::Current();
    v.password = wxT("changed");
    tbPreferences::WriteNode(config.get(), v);
    EXPECT_EQ(keyring[wxT("Password")], wxString(wxT("changed")));
    EXPECT_EQ(FlushAndRead(*config).find("changed"), std::string::npos);
}

// A password an older version left in the file moves out of the file only
// when a persistent store now holds it; with the memory store alone the file
// keeps it, so it is still there at the next start.
TEST_F(PreferencesTest, PasswordLeftInTheFileByAnOlderVersionLeavesOnlyForAPersistentStore)
{
    for (const bool persistent : {false, true})
    {
        std::map<wxString, wxString> keyring;
        // Null selects the memory store, under which the legacy key must stay in the file.
        tbSecretStore::SetBackend(persistent ? std::make_unique<FakeBackend>(&keyring) : nullptr);
        auto config = MakeConfig("Password=legacy-Pw\nLogTime=20\n");
        tbPreferences::LoadNode(config.get());
        EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("legacy-Pw"))) << persistent;
        const std::string file = FlushAndRead(*config);
        EXPECT_NE(file.find("LogTime=20"), std::string::npos) << file;
        if (persistent)
        {
            EXPECT_EQ(keyring[wxT("Password")], wxString(wxT("legacy-Pw")));
            EXPECT_EQ(file.find("legacy-Pw"), std::string::npos) << file;
        }
        else
        {
            EXPECT_NE(file.find("Password=legacy-Pw"), std::string::npos) << file;
            // The next start still finds it.
            tbSecretStore::SetBackend(nullptr);
            tbPreferences::ms_Password.clear();
            auto again = MakeConfig();
            tbPreferences::LoadNode(again.get());
            EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("legacy-Pw")));
        }
    }
    tbSecretStore::SetBackend(nullptr);
}

namespace
{
// A keyring behind blocking calls, as the system's is reached: it can refuse
// every store, keep nothing it is given, or be locked (every call waits for
// an unlock that comes only when the test opens the gate).
class KeyringCalls : public tbSecretStore::BlockingCalls
{
public:
    // `Refuses` fails every store. `Forgets` reports success but keeps nothing. `Locked` holds
    // every call until the gate opens and keeps what it is given.
    enum Mode
    {
        Refuses,
        Forgets,
        Locked
    };
    explicit KeyringCalls(Mode mode) : m_Mode(mode) {}
    bool Lookup(const std::string& key, std::string& value) override
    {
        // Every call first waits at the gate, then takes the lock, so each finishes under `m_Lock`
        // and the counters stay consistent.
        WaitForUnlock();
        std::lock_guard<std::mutex> hold(m_Lock);
        const auto it = m_Held.find(key);
        if (it == m_Held.end())
            return Finish(false);
        value = it->second;
        return Finish(true);
    }
    bool Store(const std::string& key, const std::string& value) override
    {
        WaitForUnlock();
        std::lock_guard<std::mutex> hold(m_Lock);
        if (m_Mode == Locked)
            m_Held[key] = value;  // late, after the caller gave up
        return Finish(m_Mode != Refuses);
    }
    // Opens the gate and waits until every call that was made has ended.
    void UnlockAndDrain()
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        // `notify_all` wakes the calls blocked in `WaitForUnlock` and any other thread waiting on
        // the counters. The wait then returns only once as many calls have ended as have started.
        m_Unlocked = true;
        m_Changed.notify_all();
        m_Changed.wait(hold, [this] { return m_Ended == m_Started; });
    }
    // Unlocks and waits for the calls still waiting for their turn too: a
    // lookup made now ends after every call made before it.
    static void Settle(const std::shared_ptr<KeyringCalls>& keyring)
    {
        // The first drain ends the calls already counted. The barrier lookup ends only after
        // earlier calls. The second drain then catches calls that started after the first drain
        // but before the barrier finished.
        keyring->UnlockAndDrain();
        wxString ignored;
        // The one-hour wait means the barrier never times out, since the gate is already open.
        tbSecretStore::WaitingBackend(keyring, std::chrono::hours(1)).Lookup(wxT("barrier"), ignored);
        keyring->UnlockAndDrain();
    }
    std::string Held(const std::string& key)
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        const auto it = m_Held.find(key);
        return it == m_Held.end() ? std::string() : it->second;
    }

private:
    void WaitForUnlock()
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        // The call is counted before it blocks, so `UnlockAndDrain` waits for it too. `m_Unlocked`
        // is never reset, so after the first unlock no call blocks again.
        ++m_Started;
        if (m_Mode == Locked)
            m_Changed.wait(hold, [this] { return m_Unlocked; });
    }
    bool Finish(bool result)
    {
        ++m_Ended;
        m_Changed.notify_all();
        return result;
    }
    // `m_Lock` guards the gate flag, both counters and the held values; `m_Changed` signals
    // changes to any of them.
    Mode m_Mode;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Unlocked = false;
    int m_Started = 0, m_Ended = 0;
    std::map<std::string, std::string> m_Held;
};
}  // namespace

// The password an older version left in the file stays there until the
// system's store, read back, holds it: a store that fails, one that keeps
// nothing and a locked one (its wait runs out) all leave it in the file, and
// the next start still finds it.
TEST_F(PreferencesTest, PasswordLeftInTheFileStaysUntilTheStoreConfirmsIt)
{
    for (const KeyringCalls::Mode mode : {KeyringCalls::Refuses, KeyringCalls::Forgets, KeyringCalls::Locked})
    {
        SCOPED_TRACE(mode);
        auto keyring = std::make_shared<KeyringCalls>(mode);
        // Only the locked keyring runs into the wait; the others answer at once.
        const auto wait = std::chrono::milliseconds(mode == KeyringCalls::Locked ? 20 : 60000);
        tbSecretStore::SetBackend(std::make_unique<tbSecretStore::WaitingBackend>(keyring, wait));
        auto config = MakeConfig("Password=legacy-Pw\nLogTime=20\n");
        tbPreferences::LoadNode(config.get());
        EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("legacy-Pw")));
        // Whatever the store did, the legacy key is still in the file right after loading.
        EXPECT_NE(FlushAndRead(*config).find("Password=legacy-Pw"), std::string::npos);
        // Lets late calls finish before the backend is replaced, so none of them overlaps the next
        // check or the next case.
        KeyringCalls::Settle(keyring);

        tbSecretStore::SetBackend(nullptr);
        tbPreferences::ms_Password.clear();
        auto again = MakeConfig();
        // A fresh configuration and the memory store: finding the legacy password now shows the
        // first load left it in the file.
        tbPreferences::LoadNode(again.get());
        EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("legacy-Pw")));
    }
    tbSecretStore::SetBackend(nullptr);
}

// A password the user sets, in the Preferences window or by typing it for a
// node, takes the place of the one an older version left in the file: the
// file's key goes whatever the store answers, so no later start takes the
// old one up again, and the migration's late store never lands over it.
TEST_F(PreferencesTest, PasswordTheUserSetsReplacesTheOneAnOlderFileLeft)
{
    enum Store
    {
        MemoryOnly,
        Locked,
        Refusing
    };
    enum SetBy
    {
        Window,           // typed into the Preferences window
        NodeWithConfig,   // a node took it; the configuration at hand
        NodeThenWindow    // a node took it with no configuration at hand; the window writes back
    };
    struct Case
    {
        const char* name;
        Store store;
        SetBy by;
    } cases[] = {
        {"memory only, window", MemoryOnly, Window},
        {"memory only, node", MemoryOnly, NodeWithConfig},
        {"locked keyring, window", Locked, Window},
        {"locked keyring, node", Locked, NodeWithConfig},
        {"locked keyring, node then window", Locked, NodeThenWindow},
        {"refusing keyring, window", Refusing, Window},
        {"refusing keyring, node then window", Refusing, NodeThenWindow},
    };
    // Installs the store for a case and returns its keyring so the test can settle and inspect it.
    // The memory store has no keyring to return.
    auto install = [](Store store) {
        if (store == MemoryOnly)
        {
            tbSecretStore::SetBackend(nullptr);
            return std::shared_ptr<KeyringCalls>();
        }
        auto keyring = std::make_shared<KeyringCalls>(store == Locked ? KeyringCalls::Locked : KeyringCalls::Refuses);
        const auto wait = std::chrono::milliseconds(store == Locked ? 20 : 60000);
        tbSecretStore::SetBackend(std::make_unique<tbSecretStore::WaitingBackend>(keyring, wait));
        return keyring;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<KeyringCalls> keyring = install(c.store);
        auto config = MakeConfig("Password=legacy-Pw\nLogTime=20\n");
        tbPreferences::LoadNode(config.get());
        ASSERT_EQ(tbPreferences::ms_Password, wxString(wxT("legacy-Pw")));

        tbPreferenceValues v = tbPreferences::Current();
        if (c.by == Window)
        {
            v.password = wxT("fresh-Pw");
            tbPreferences::WriteNode(config.get(), v);
        }
        else
        {
            // A null configuration means a node took the password with no file at hand; only the
            // window's later `WriteNode` can remove the legacy key.
            tbPreferences::SetPassword(c.by == NodeWithConfig ? config.get() : nullptr, wxT("fresh-Pw"));
            if (c.by == NodeThenWindow)
                tbPreferences::WriteNode(config.get(), tbPreferences::Current());
        }
        EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("fresh-Pw")));
        const std::string file = FlushAndRead(*config);
        // The legacy key is gone and no password text remains, while other settings such as
        // `LogTime` stay.
        EXPECT_EQ(file.find("Password"), std::string::npos) << file;
        EXPECT_EQ(file.find("-Pw"), std::string::npos) << file;
        EXPECT_NE(file.find("LogTime=20"), std::string::npos) << file;
        if (keyring)
        {
            KeyringCalls::Settle(keyring);
            // After the late calls finish, the locked keyring holds the new password, so the
            // migration's late store of the old one did not end up as the value kept.
            if (c.store == Locked)
                EXPECT_EQ(keyring->Held("Password"), "fresh-Pw");
        }

        // The next start, its store locked: nothing brings the old one back.
        std::shared_ptr<KeyringCalls> next = install(c.store == MemoryOnly ? MemoryOnly : Locked);
        tbPreferences::ms_Password.clear();
        auto again = MakeConfig();
        tbPreferences::LoadNode(again.get());
        EXPECT_NE(tbPreferences::ms_Password, wxString(wxT("legacy-Pw")));
        if (next)
            KeyringCalls::Settle(next);
    }
    tbSecretStore::SetBackend(nullptr);
}
