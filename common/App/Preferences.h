#pragma once
// The program's preferences: the process-wide values the whole program
// reads, their keys, defaults and ranges, loading from and writing to the
// configuration. tbSettingsDialog (the Preferences window) derives from this
// class, so every value is reached as tbSettingsDialog::ms_<Name>.
//
// Integers and bools that worker threads read are atomic (read them with
// .load() where a plain value is needed, e.g. as a Format argument). Texts
// belong to the GUI thread. The node password is never written to the
// configuration: it lives in tbSecretStore.

#include "common/App/NetworkInterfaceList.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <atomic>

class wxConfigBase;

// One value per preference, as the window's controls give them.
struct tbPreferenceValues
{
    // Universe
    int defaultUniverseType = 1;
    bool artNetHex = true;
    int universeControlWindow = 0;
    int universeEnumerateStyle = 0;
    int defaultHighlightLevel = 80;
    // Node
    int defaultNodeChoice = 0;
    int softpatchGeneration = 3;
    int rdmMode = 1;
    wxString password;
    // Paths
    wxString fixtureLibraryLocation;
    wxString customFixtureLibraryLocation;
    wxString fixtureLibraryServer;
    // The firmware check's archive (a zip of .dfu images); empty: not set.
    wxString firmwareArchiveUrl;
    wxString defaultLayoutLocation;
    bool useDefaultLayout = false;
    wxString rdmFixtureProfilesLocation;
    int webServerPort = 8080;
    bool enableWebServer = true;
    // Log
    bool logEnable = true;
    int logTime = 300;
    bool useLogSound = true;
    // Network
    wxString networkInterface = wxT("All");
    // Plan View
    wxString gridColour = wxT("(150,150,150)");
    int gridSize = 50;
    wxString backgroundColour = wxT("(30,30,30)");
    // Fixture
    bool alwaysFade = true;
    int controlFadeTime = 1;
    bool onlyAllowValidPatch = true;
    bool saveRdmMatch = false;
};

class tbPreferences
{
public:
    // Universe
    static std::atomic<int> ms_DefaultUniverseType;
    static std::atomic<bool> ms_ArtNetHex;
    static std::atomic<int> ms_UniverseControlWindow;
    static std::atomic<int> ms_UniverseEnumerateStyle;
    static std::atomic<int> ms_DefaultHighlightLevel;
    // Node
    static std::atomic<int> ms_DefaultNodeChoice;
    static std::atomic<int> ms_SoftpatchGeneration;
    static std::atomic<int> ms_RdmMode;
    static wxString ms_Password;
    // Paths
    static wxString ms_FixtureLibraryLocation;
    static wxString ms_CustomFixtureLibraryLocation;
    // Host (and optional ":port") of the library download server; empty: no download.
    static wxString ms_FixtureLibraryServer;
    static wxString ms_FirmwareArchiveUrl;
    static wxString ms_DefaultLayoutLocation;
    static std::atomic<bool> ms_UseDefaultLayout;
    static wxString ms_RdmFixtureProfilesLocation;
    static std::atomic<int> ms_WebServerPort;
    static std::atomic<bool> ms_EnableWebServer;
    // Log
    static std::atomic<bool> ms_LogEnable;
    static std::atomic<int> ms_LogTime;
    static std::atomic<bool> ms_UseLogSound;
    // Network
    static wxString ms_NetworkInterface;
    // Plan View
    static wxString ms_GridColour;
    static std::atomic<int> ms_GridSize;
    static wxString ms_BackgroundColour;
    // Fixture
    static std::atomic<bool> ms_AlwaysFade;
    static std::atomic<int> ms_ControlFadeTime;
    static std::atomic<bool> ms_OnlyAllowValidPatch;
    static std::atomic<bool> ms_SaveRdmMatch;

    // Where broadcasts go (built by the Preferences window from its Network page).
    static tbBroadcastAddressList ms_BroadcastAddresses;

    // Ranges of the numeric preferences.
    static constexpr int kHighlightMin = 1, kHighlightMax = 100;
    static constexpr int kWebPortMin = 1, kWebPortMax = 64000;
    static constexpr int kLogTimeMin = 10, kLogTimeMax = 1000;
    static constexpr int kGridSizeMin = 10, kGridSizeMax = 1000;
    static constexpr int kFadeTimeMin = 0, kFadeTimeMax = 600;
    static constexpr int kNodeChoices = 2;

    // The key under which the node password is kept in tbSecretStore.
    static const wxChar* const kPasswordSecretKey;

    // Each loader stores every default of its page, then the stored values,
    // brought into range, in the order of the keys.
    static void LoadUniverse(wxConfigBase* config);
    static void LoadNode(wxConfigBase* config);
    static void LoadPaths(wxConfigBase* config);
    static void LoadLog(wxConfigBase* config);
    static void LoadNetwork(wxConfigBase* config);
    static void LoadPlanView(wxConfigBase* config);
    static void LoadFixture(wxConfigBase* config);
    static void LoadAll(wxConfigBase* config);

    // Each writer writes its page's keys in order and stores the values.
    static void WriteUniverse(wxConfigBase* config, const tbPreferenceValues& v);
    static void WriteNode(wxConfigBase* config, const tbPreferenceValues& v);
    static void WritePaths(wxConfigBase* config, const tbPreferenceValues& v);
    static void WriteLog(wxConfigBase* config, const tbPreferenceValues& v);
    static void WriteNetwork(wxConfigBase* config, const tbPreferenceValues& v);
    static void WritePlanView(wxConfigBase* config, const tbPreferenceValues& v);
    static void WriteFixture(wxConfigBase* config, const tbPreferenceValues& v);

    // The node password in force, as the user set it (in the window or for a
    // node): into the secret store, and out of the configuration when an
    // older version left another one there.
    static void SetPassword(wxConfigBase* config, const wxString& password);

    // The values in force.
    static tbPreferenceValues Current();
    // Every value back to 0, false or empty (the state before loading; tests).
    static void ResetAll();

    // The standard fixture library to use: path when it names an existing
    // file (a relative path is taken in the user's data folder), else the
    // default location.
    static wxString CheckFixtureLibraryLocation(const wxString& path);
    // "<user data folder>/Fixture Library/fixture.txt".
    static wxString DefaultFixtureLibraryLocation();
    // False for an empty path; else whether the normalised path names a file.
    static bool PathExists(const wxString& path);

    // Colours as stored: "(%d,%d,%d)" of red, green and blue.
    static wxString FormatColour(const wxColour& colour);
    // Reads such a text; each number is taken as a decimal integer (no digits
    // give 0) and reduced to its low 8 bits.
    static wxColour ParseColour(const wxString& text);
};
