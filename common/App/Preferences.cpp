/*
 * Holds the process-wide preferences in static members, reads them from a wxConfigBase one group
 * at a time and writes them back, and gathers them into a tbPreferenceValues in Current. Each Load
 * first puts its group's defaults in force and then reads each key, with one rule per kind of
 * value: a choice outside its range falls back to the default, a number is clamped, a colour is
 * parsed and formatted again, and a path is checked on disk. Each Write goes through Put, which
 * stores the key and makes the value the one in force together. A null config is accepted
 * throughout. Loads then give the defaults, bar the password, which always comes from the secret
 * store. Writes then change only the values in memory and the secret store.
 */
#include "common/App/Preferences.h"

#include "common/Platform/ResourceLocator.h"
#include "common/Platform/SecretStore.h"

#include <wx/confbase.h>
#include <wx/filename.h>

#include <climits>

// These are zero, false and empty until a Load runs; ResetAll brings them back to these values,
// not to the defaults.
std::atomic<int> tbPreferences::ms_DefaultUniverseType{0};
std::atomic<bool> tbPreferences::ms_ArtNetHex{false};
std::atomic<int> tbPreferences::ms_UniverseControlWindow{0};
std::atomic<int> tbPreferences::ms_UniverseEnumerateStyle{0};
std::atomic<int> tbPreferences::ms_DefaultHighlightLevel{0};
std::atomic<int> tbPreferences::ms_DefaultNodeChoice{0};
std::atomic<int> tbPreferences::ms_SoftpatchGeneration{0};
std::atomic<int> tbPreferences::ms_RdmMode{0};
wxString tbPreferences::ms_Password;
wxString tbPreferences::ms_FixtureLibraryLocation;
wxString tbPreferences::ms_CustomFixtureLibraryLocation;
wxString tbPreferences::ms_FixtureLibraryServer;
wxString tbPreferences::ms_FirmwareArchiveUrl;
wxString tbPreferences::ms_DefaultLayoutLocation;
std::atomic<bool> tbPreferences::ms_UseDefaultLayout{false};
wxString tbPreferences::ms_RdmFixtureProfilesLocation;
std::atomic<int> tbPreferences::ms_WebServerPort{0};
std::atomic<bool> tbPreferences::ms_EnableWebServer{false};
std::atomic<bool> tbPreferences::ms_LogEnable{false};
std::atomic<int> tbPreferences::ms_LogTime{0};
std::atomic<bool> tbPreferences::ms_UseLogSound{false};
wxString tbPreferences::ms_NetworkInterface;
wxString tbPreferences::ms_GridColour;
std::atomic<int> tbPreferences::ms_GridSize{0};
wxString tbPreferences::ms_BackgroundColour;
std::atomic<bool> tbPreferences::ms_AlwaysFade{false};
std::atomic<int> tbPreferences::ms_ControlFadeTime{0};
std::atomic<bool> tbPreferences::ms_OnlyAllowValidPatch{false};
std::atomic<bool> tbPreferences::ms_SaveRdmMatch{false};
// Emptied by ResetAll; no function in this file fills it.
tbBroadcastAddressList tbPreferences::ms_BroadcastAddresses;

// The name under which the secret store keeps the password, used both by the migration in LoadNode
// and by SetPassword.
const wxChar* const tbPreferences::kPasswordSecretKey = wxT("Password");

namespace
{
// The default member values of tbPreferenceValues are the defaults every Load starts from and
// falls back to.
const tbPreferenceValues kDefaults;

// An integer key: the default when missing or not one of [min, max].
int ReadChoice(wxConfigBase* config, const wxString& key, int def, int min, int max)
{
    // Missing, unreadable or out of range all give def: with the range [0, 2], a stored 5 reads as
    // def, not 2.
    long value = def;
    if (config && config->Read(key, &value) && value >= min && value <= max)
        return int(value);
    return def;
}

// An integer key brought to the nearest bound of [min, max].
int ReadClamped(wxConfigBase* config, const wxString& key, int def, int min, int max)
{
    // Only a value that was read is clamped; a missing key gives def unchanged, even if def itself
    // lay outside the range.
    long value = def;
    if (!config || !config->Read(key, &value))
        return def;
    if (value < min)
        return min;
    if (value > max)
        return max;
    return int(value);
}

bool ReadBool(wxConfigBase* config, const wxString& key, bool def)
{
    // Without a config the default stands.
    bool value = def;
    if (config)
        config->Read(key, &value);
    return value;
}

wxString ReadText(wxConfigBase* config, const wxString& key, const wxString& def)
{
    wxString value = def;
    if (config)
        config->Read(key, &value);
    return value;
}

// Writing is skipped without a config, so Put still changes the value in memory.
void WriteLong(wxConfigBase* config, const wxChar* key, long value)
{
    if (config)
        config->Write(key, value);
}

// Writes one key and makes its value the one in force.
void Put(wxConfigBase* config, const wxChar* key, std::atomic<int>& target, int value)
{
    WriteLong(config, key, value);
    target = value;
}

// Same order as the integer overload: the file first, then the value in force.
void Put(wxConfigBase* config, const wxChar* key, std::atomic<bool>& target, bool value)
{
    if (config)
        config->Write(key, value);
    target = value;
}

void Put(wxConfigBase* config, const wxChar* key, wxString& target, const wxString& value)
{
    if (config)
        config->Write(key, value);
    target = value;
}

// A decimal integer as strtol reads it (leading blanks, a sign, the digits up
// to the first other character; none give 0), reduced to its low 8 bits.
unsigned char LowByteOf(const wxString& text, size_t from, size_t to)
{
    size_t i = from;
    while (i < to && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < to && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    unsigned value = 0; // kept modulo 256: only the low byte survives anyway
    // Digits 3, 0, 0 give 3, then 30, then 300 & 0xFF = 44.
    for (; i < to && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value * 10 + unsigned(text[i] - '0')) & 0xFF;
    // Negation modulo 256: "-1" gives 255 and "-256" gives 0.
    if (negative)
        value = (256 - value) & 0xFF;
    return (unsigned char)value;
}
} // namespace

void tbPreferences::LoadUniverse(wxConfigBase* config)
{
    // Defaults first, then the reads. Each read falls back to the same default, so a missing key
    // or a null config leaves the default in force.
    ms_DefaultUniverseType = kDefaults.defaultUniverseType;
    ms_ArtNetHex = kDefaults.artNetHex;
    ms_UniverseControlWindow = kDefaults.universeControlWindow;
    ms_UniverseEnumerateStyle = kDefaults.universeEnumerateStyle;
    ms_DefaultHighlightLevel = kDefaults.defaultHighlightLevel;

    ms_DefaultUniverseType = ReadChoice(config, wxT("DefaultUniverseType"), kDefaults.defaultUniverseType, 0, 2);
    ms_ArtNetHex = ReadBool(config, wxT("ArtNetHex"), kDefaults.artNetHex);
    ms_UniverseControlWindow = ReadChoice(config, wxT("UniverseControlWindow"), kDefaults.universeControlWindow, 0, 1);
    ms_UniverseEnumerateStyle = ReadChoice(config, wxT("UniverseEnumerateStyle"), kDefaults.universeEnumerateStyle, 0, 1);
    // Clamped rather than reset: a level past kHighlightMax reads as kHighlightMax.
    ms_DefaultHighlightLevel =
        ReadClamped(config, wxT("Default Highlight Level"), kDefaults.defaultHighlightLevel, kHighlightMin, kHighlightMax);
}

void tbPreferences::LoadNode(wxConfigBase* config)
{
    ms_DefaultNodeChoice = kDefaults.defaultNodeChoice;
    ms_SoftpatchGeneration = kDefaults.softpatchGeneration;
    ms_RdmMode = kDefaults.rdmMode;
    ms_Password = kDefaults.password;

    // The upper bound follows kNodeChoices, so a stored choice past the last one reverts to the
    // default.
    ms_DefaultNodeChoice = ReadChoice(config, wxT("DefaultNodeChoice"), kDefaults.defaultNodeChoice, 0, kNodeChoices - 1);
    // Kept as stored, whatever the number: the box shows only whether it is 3.
    ms_SoftpatchGeneration = ReadChoice(config, wxT("SoftpatchGeneration"), kDefaults.softpatchGeneration, INT_MIN, INT_MAX);
    ms_RdmMode = ReadChoice(config, wxT("RdmMode2"), kDefaults.rdmMode, 0, 2);

    // A password left in the configuration by an older version moves to the
    // secret store. It leaves the file only once the persistent store, read
    // back, holds the password: with the memory store alone, or a store that
    // failed or did not answer (a locked keyring), deleting it would lose it
    // at the next start.
    if (config && config->HasEntry(wxT("Password")))
    {
        const wxString legacy = ReadText(config, wxT("Password"), wxString());
        // The store is filled from the file only while it holds no password, so a password already
        // in the store wins over the one left in the file.
        if (tbSecretStore::Get(kPasswordSecretKey).empty() && !legacy.empty())
            tbSecretStore::Set(kPasswordSecretKey, legacy);
        const wxString held = tbSecretStore::Get(kPasswordSecretKey);
        // IsHeldPersistently is asked about the value read back, held, so the entry is deleted
        // only when the store answers with that very text.
        if (!held.empty() && tbSecretStore::IsHeldPersistently(kPasswordSecretKey, held))
            config->DeleteEntry(wxT("Password"), false);
    }
    // Taken from the store whether or not the file had an entry, and whether or not config is
    // null.
    ms_Password = tbSecretStore::Get(kPasswordSecretKey);
}

void tbPreferences::LoadPaths(wxConfigBase* config)
{
    // This default is computed from the user's data folder at run time rather than taken from
    // kDefaults.
    ms_FixtureLibraryLocation = DefaultFixtureLibraryLocation();
    ms_CustomFixtureLibraryLocation = kDefaults.customFixtureLibraryLocation;
    ms_FixtureLibraryServer = kDefaults.fixtureLibraryServer;
    ms_FirmwareArchiveUrl = kDefaults.firmwareArchiveUrl;
    ms_DefaultLayoutLocation = kDefaults.defaultLayoutLocation;
    ms_UseDefaultLayout = kDefaults.useDefaultLayout;
    ms_RdmFixtureProfilesLocation = kDefaults.rdmFixtureProfilesLocation;
    ms_WebServerPort = kDefaults.webServerPort;
    ms_EnableWebServer = kDefaults.enableWebServer;

    // A missing key reads as empty, which CheckFixtureLibraryLocation turns into the default; a
    // stored path is kept only if that file exists.
    ms_FixtureLibraryLocation = CheckFixtureLibraryLocation(ReadText(config, wxT("FixtureLibraryLocation"), wxString()));
    const wxString custom = ReadText(config, wxT("CustomFixtureLibraryLocation"), kDefaults.customFixtureLibraryLocation);
    // A custom location that does not exist becomes empty, not the value in kDefaults.
    ms_CustomFixtureLibraryLocation = PathExists(custom) ? custom : wxString();
    ms_FixtureLibraryServer = ReadText(config, wxT("FixtureLibraryServer"), kDefaults.fixtureLibraryServer);
    ms_FirmwareArchiveUrl = ReadText(config, wxT("FirmwareArchiveUrl"), kDefaults.firmwareArchiveUrl);
    ms_DefaultLayoutLocation = ReadText(config, wxT("DefaultLayoutLocation"), kDefaults.defaultLayoutLocation);
    ms_UseDefaultLayout = ReadBool(config, wxT("UseDefaultLayout"), kDefaults.useDefaultLayout);
    ms_RdmFixtureProfilesLocation = ReadText(config, wxT("RdmFixtureProfilesLocation"), kDefaults.rdmFixtureProfilesLocation);
    // Ports outside kWebPortMin to kWebPortMax are brought to the nearer bound, not reset.
    ms_WebServerPort = ReadClamped(config, wxT("DefaultWebServerPort"), kDefaults.webServerPort, kWebPortMin, kWebPortMax);
    ms_EnableWebServer = ReadBool(config, wxT("EnableWebServer"), kDefaults.enableWebServer);
}

void tbPreferences::LoadLog(wxConfigBase* config)
{
    ms_LogEnable = kDefaults.logEnable;
    ms_LogTime = kDefaults.logTime;
    ms_UseLogSound = kDefaults.useLogSound;

    ms_LogEnable = ReadBool(config, wxT("LogEnable"), kDefaults.logEnable);
    // A log time outside kLogTimeMin to kLogTimeMax is clamped; without a config the two booleans
    // keep their defaults.
    ms_LogTime = ReadClamped(config, wxT("LogTime"), kDefaults.logTime, kLogTimeMin, kLogTimeMax);
    ms_UseLogSound = ReadBool(config, wxT("UseLogSound"), kDefaults.useLogSound);
}

void tbPreferences::LoadNetwork(wxConfigBase* config)
{
    ms_NetworkInterface = kDefaults.networkInterface;
    ms_NetworkInterface = ReadText(config, wxT("NetworkInterface"), kDefaults.networkInterface);
}

void tbPreferences::LoadPlanView(wxConfigBase* config)
{
    ms_GridColour = kDefaults.gridColour;
    ms_GridSize = kDefaults.gridSize;
    ms_BackgroundColour = kDefaults.backgroundColour;

    // Read through the colour, so a malformed text comes back in its stored form.
    ms_GridColour = FormatColour(ParseColour(ReadText(config, wxT("GridColour"), kDefaults.gridColour)));
    ms_GridSize = ReadClamped(config, wxT("GridSize"), kDefaults.gridSize, kGridSizeMin, kGridSizeMax);
    // Example: "(255,128,0)" stays as it is, "300,5" comes back as "(44,5,5)", and a text without
    // digits comes back as "(0,0,0)".
    ms_BackgroundColour = FormatColour(ParseColour(ReadText(config, wxT("BackgroundColour"), kDefaults.backgroundColour)));
}

void tbPreferences::LoadFixture(wxConfigBase* config)
{
    ms_AlwaysFade = kDefaults.alwaysFade;
    ms_ControlFadeTime = kDefaults.controlFadeTime;
    ms_OnlyAllowValidPatch = kDefaults.onlyAllowValidPatch;
    ms_SaveRdmMatch = kDefaults.saveRdmMatch;

    ms_AlwaysFade = ReadBool(config, wxT("AlwaysFade"), kDefaults.alwaysFade);
    // Clamped to kFadeTimeMin to kFadeTimeMax; the key "SaveRDMMatch" below is spelt the same way
    // in WriteFixture.
    ms_ControlFadeTime = ReadClamped(config, wxT("ControlFadeTime"), kDefaults.controlFadeTime, kFadeTimeMin, kFadeTimeMax);
    ms_OnlyAllowValidPatch = ReadBool(config, wxT("OnlyAllowValidPatch"), kDefaults.onlyAllowValidPatch);
    ms_SaveRdmMatch = ReadBool(config, wxT("SaveRDMMatch"), kDefaults.saveRdmMatch);
}

void tbPreferences::LoadAll(wxConfigBase* config)
{
    // Each group resets and reads only its own members; ms_BroadcastAddresses is left as it is.
    LoadUniverse(config);
    LoadNode(config);
    LoadPaths(config);
    LoadLog(config);
    LoadNetwork(config);
    LoadPlanView(config);
    LoadFixture(config);
}

void tbPreferences::WriteUniverse(wxConfigBase* config, const tbPreferenceValues& v)
{
    Put(config, wxT("DefaultUniverseType"), ms_DefaultUniverseType, v.defaultUniverseType);
    // Written as the radio box's selection, a number, and read back as a bool.
    WriteLong(config, wxT("ArtNetHex"), v.artNetHex ? 1 : 0);
    ms_ArtNetHex = v.artNetHex;
    Put(config, wxT("UniverseControlWindow"), ms_UniverseControlWindow, v.universeControlWindow);
    Put(config, wxT("Default Highlight Level"), ms_DefaultHighlightLevel, v.defaultHighlightLevel);
    Put(config, wxT("UniverseEnumerateStyle"), ms_UniverseEnumerateStyle, v.universeEnumerateStyle);
}

void tbPreferences::WriteNode(wxConfigBase* config, const tbPreferenceValues& v)
{
    Put(config, wxT("DefaultNodeChoice"), ms_DefaultNodeChoice, v.defaultNodeChoice);
    // Only 3 is kept and any other value is written as 2. A stored 5 is loaded as 5 but saved
    // again as 2.
    Put(config, wxT("SoftpatchGeneration"), ms_SoftpatchGeneration, v.softpatchGeneration == 3 ? 3 : 2);
    Put(config, wxT("RdmMode2"), ms_RdmMode, v.rdmMode);
    // Through SetPassword, so the password reaches the secret store and never this config.
    SetPassword(config, v.password);
}

void tbPreferences::SetPassword(wxConfigBase* config, const wxString& password)
{
    // A password an older version left in the file that is no longer the one
    // in force goes, whatever the secret store answers: a start with a locked
    // store would take it up again and store it over the newer one.
    if (config && config->HasEntry(wxT("Password")) && ReadText(config, wxT("Password"), wxString()) != password)
        config->DeleteEntry(wxT("Password"), false);
    // Never into the configuration file.
    tbSecretStore::Set(kPasswordSecretKey, password);
    // The value in force is the one given, whatever the store does with it.
    ms_Password = password;
}

void tbPreferences::WritePaths(wxConfigBase* config, const tbPreferenceValues& v)
{
    // Stored as given. The existence checks run only when LoadPaths reads these back, so a missing
    // custom location survives here until the next load.
    Put(config, wxT("FixtureLibraryLocation"), ms_FixtureLibraryLocation, v.fixtureLibraryLocation);
    Put(config, wxT("CustomFixtureLibraryLocation"), ms_CustomFixtureLibraryLocation, v.customFixtureLibraryLocation);
    Put(config, wxT("FixtureLibraryServer"), ms_FixtureLibraryServer, v.fixtureLibraryServer);
    Put(config, wxT("FirmwareArchiveUrl"), ms_FirmwareArchiveUrl, v.firmwareArchiveUrl);
    Put(config, wxT("DefaultLayoutLocation"), ms_DefaultLayoutLocation, v.defaultLayoutLocation);
    Put(config, wxT("UseDefaultLayout"), ms_UseDefaultLayout, v.useDefaultLayout);
    Put(config, wxT("RdmFixtureProfilesLocation"), ms_RdmFixtureProfilesLocation, v.rdmFixtureProfilesLocation);
    Put(config, wxT("DefaultWebServerPort"), ms_WebServerPort, v.webServerPort);
    Put(config, wxT("EnableWebServer"), ms_EnableWebServer, v.enableWebServer);
}

void tbPreferences::WriteLog(wxConfigBase* config, const tbPreferenceValues& v)
{
    Put(config, wxT("LogTime"), ms_LogTime, v.logTime);
    Put(config, wxT("LogEnable"), ms_LogEnable, v.logEnable);
    Put(config, wxT("UseLogSound"), ms_UseLogSound, v.useLogSound);
}

void tbPreferences::WriteNetwork(wxConfigBase* config, const tbPreferenceValues& v)
{
    Put(config, wxT("NetworkInterface"), ms_NetworkInterface, v.networkInterface);
}

void tbPreferences::WritePlanView(wxConfigBase* config, const tbPreferenceValues& v)
{
    // Colour texts are written unparsed; ParseColour and FormatColour normalise them only at the
    // next LoadPlanView.
    Put(config, wxT("BackgroundColour"), ms_BackgroundColour, v.backgroundColour);
    Put(config, wxT("GridColour"), ms_GridColour, v.gridColour);
    Put(config, wxT("GridSize"), ms_GridSize, v.gridSize);
}

void tbPreferences::WriteFixture(wxConfigBase* config, const tbPreferenceValues& v)
{
    Put(config, wxT("ControlFadeTime"), ms_ControlFadeTime, v.controlFadeTime);
    Put(config, wxT("AlwaysFade"), ms_AlwaysFade, v.alwaysFade);
    Put(config, wxT("OnlyAllowValidPatch"), ms_OnlyAllowValidPatch, v.onlyAllowValidPatch);
    Put(config, wxT("SaveRDMMatch"), ms_SaveRdmMatch, v.saveRdmMatch);
}

tbPreferenceValues tbPreferences::Current()
{
    // A snapshot of the values in force, in the shape the Write functions take. Passed back to
    // them, it stores the same values, except that a softpatch generation other than 3 becomes 2.
    tbPreferenceValues v;
    v.defaultUniverseType = ms_DefaultUniverseType;
    v.artNetHex = ms_ArtNetHex;
    v.universeControlWindow = ms_UniverseControlWindow;
    v.universeEnumerateStyle = ms_UniverseEnumerateStyle;
    v.defaultHighlightLevel = ms_DefaultHighlightLevel;
    v.defaultNodeChoice = ms_DefaultNodeChoice;
    v.softpatchGeneration = ms_SoftpatchGeneration;
    v.rdmMode = ms_RdmMode;
    v.password = ms_Password;
    v.fixtureLibraryLocation = ms_FixtureLibraryLocation;
    v.customFixtureLibraryLocation = ms_CustomFixtureLibraryLocation;
    v.fixtureLibraryServer = ms_FixtureLibraryServer;
    v.firmwareArchiveUrl = ms_FirmwareArchiveUrl;
    v.defaultLayoutLocation = ms_DefaultLayoutLocation;
    v.useDefaultLayout = ms_UseDefaultLayout;
    v.rdmFixtureProfilesLocation = ms_RdmFixtureProfilesLocation;
    v.webServerPort = ms_WebServerPort;
    v.enableWebServer = ms_EnableWebServer;
    v.logEnable = ms_LogEnable;
    v.logTime = ms_LogTime;
    v.useLogSound = ms_UseLogSound;
    v.networkInterface = ms_NetworkInterface;
    v.gridColour = ms_GridColour;
    v.gridSize = ms_GridSize;
    v.backgroundColour = ms_BackgroundColour;
    v.alwaysFade = ms_AlwaysFade;
    v.controlFadeTime = ms_ControlFadeTime;
    v.onlyAllowValidPatch = ms_OnlyAllowValidPatch;
    v.saveRdmMatch = ms_SaveRdmMatch;
    return v;
}

void tbPreferences::ResetAll()
{
    // Sets zeros, false and empty texts, not kDefaults; LoadAll with a null config puts the
    // defaults in force instead, the password aside. The secret store and the configuration file
    // are not touched.
    for (std::atomic<int>* i :
         {&ms_DefaultUniverseType, &ms_UniverseControlWindow, &ms_UniverseEnumerateStyle, &ms_DefaultHighlightLevel, &ms_DefaultNodeChoice,
          &ms_SoftpatchGeneration, &ms_RdmMode, &ms_WebServerPort, &ms_LogTime, &ms_GridSize, &ms_ControlFadeTime})
        *i = 0;
    for (std::atomic<bool>* b : {&ms_ArtNetHex, &ms_UseDefaultLayout, &ms_EnableWebServer, &ms_LogEnable, &ms_UseLogSound, &ms_AlwaysFade,
                                 &ms_OnlyAllowValidPatch, &ms_SaveRdmMatch})
        *b = false;
    for (wxString* s : {&ms_Password, &ms_FixtureLibraryLocation, &ms_CustomFixtureLibraryLocation, &ms_FixtureLibraryServer, &ms_FirmwareArchiveUrl, &ms_DefaultLayoutLocation,
                        &ms_RdmFixtureProfilesLocation, &ms_NetworkInterface, &ms_GridColour, &ms_BackgroundColour})
        s->clear();
    ms_BroadcastAddresses.Clear();
}

wxString tbPreferences::DefaultFixtureLibraryLocation()
{
    // Not checked for existence: CheckFixtureLibraryLocation falls back to it even when that file
    // is missing.
    return tbResourceLocator::GetUserDataDir() + wxT("/Fixture Library/fixture.txt");
}

wxString tbPreferences::CheckFixtureLibraryLocation(const wxString& path)
{
    // An empty path, or one that names no existing file, gives the default.
    if (!path.empty())
    {
        // A relative location (older files stored "./Fixture Library/...") is
        // the user's data folder's, never the working folder's.
        wxFileName fn(path);
        if (!fn.IsAbsolute())
        {
            fn.MakeAbsolute(tbResourceLocator::GetUserDataDir());
            // Example: "./Fixture Library/fixture.txt" becomes the user's data folder followed by
            // "/Fixture Library/fixture.txt".
            fn.Normalize(wxPATH_NORM_DOTS);
        }
        if (fn.FileExists())
            return fn.GetFullPath();
    }
    return DefaultFixtureLibraryLocation();
}

bool tbPreferences::PathExists(const wxString& path)
{
    if (path.empty())
        return false;
    wxFileName fn(path);
    // Unlike CheckFixtureLibraryLocation, a relative path is taken from the working folder here,
    // and "~" is expanded. FileExists counts only a file, so a folder gives false.
    fn.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return fn.FileExists();
}

wxString tbPreferences::FormatColour(const wxColour& colour)
{
    // Alpha is dropped, and the text has no spaces, as in "(255,128,0)".
    return wxString::Format(wxT("(%d,%d,%d)"), int(colour.Red()), int(colour.Green()), int(colour.Blue()));
}

wxColour tbPreferences::ParseColour(const wxString& text)
{
    const size_t npos = wxString::npos;
    // Without "(" the red number starts at the beginning of the text.
    size_t open = text.find('(');
    open = open == npos ? 0 : open + 1;
    size_t comma = text.find(',', open);
    if (comma == npos)
        comma = text.length();
    // Red runs to the first comma, or to the end when there is none.
    const unsigned char red = LowByteOf(text, open, comma);
    // Green's range runs to the end of the text, but LowByteOf stops at the first non-digit, so
    // "(255,128,0)" gives 128.
    const unsigned char green = comma < text.length() ? LowByteOf(text, comma + 1, text.length()) : 0;
    unsigned char blue = 0;
    // Blue follows the last comma, so with only two numbers green and blue both read the second:
    // "300,5" gives (44, 5, 5).
    const size_t last = text.rfind(',');
    if (last != npos)
    {
        size_t close = text.find(')', last);
        if (close == npos)
            close = text.length();
        blue = LowByteOf(text, last + 1, close);
    }
    // Always fully opaque; a text without digits, the empty one included, gives black.
    return wxColour(red, green, blue, 255);
}
