#pragma once
// The Preferences window: a modeless dialog with seven pages (Universe, Node,
// Paths, Log, Network, Plan View, Fixture). Its controls show the preference
// values of tbPreferences; every closing writes all pages back and only hides
// the window, so one instance lives as long as the main frame.
//
// A write-back takes from a control only what the user changed since the
// control was filled; a value the program changed meanwhile is kept.

#include "common/Dialogs/BaseDialog.h"
#include "common/App/NetworkInterfaceList.h"
#include "common/App/Preferences.h"

#include <memory>

class wxBitmapButton;
class wxBoxSizer;
class wxCheckBox;
class wxComboBox;
class wxConfigBase;
class wxImageList;
class wxListbook;
class wxPanel;
class wxRadioBox;
class wxSpinCtrl;
class wxTextCtrl;
class wxXmlNode;

// What the window asks of the rest of the program. The main frame installs
// one; without it these calls do nothing.
class tbSettingsHost
{
public:
    virtual ~tbSettingsHost() = default;
    // Tells every native node of the show to turn RDM off (the RDM mode was
    // written as "RDM Disabled").
    virtual void DisableRdmOnNodes() {}
    // Reads the standard and custom fixture libraries again after a new
    // location was chosen.
    virtual void ReloadFixtureLibrary() {}
    // Fills a "CurrentLayout" element with the current pane arrangement.
    virtual void SaveCurrentLayout(wxXmlNode* currentLayout) { (void)currentLayout; }
};

class tbSettingsDialog : public tbBaseDialog, public tbPreferences
{
public:
    enum
    {
        ID_UNIVERSE_TYPE = 6000,
        ID_ARTNET_HEX = 6001,
        ID_UNIVERSE_CONTROL_WINDOW = 6002,
        ID_HIGHLIGHT_LEVEL = 6003,
        ID_ENUMERATE_STYLE = 6004,
        ID_BROWSE_FIXTURE_LIBRARY = 6005,
        ID_BROWSE_CUSTOM_LIBRARY = 6006,
        ID_BROWSE_DEFAULT_LAYOUT = 6007,
        ID_SAVE_CURRENT_LAYOUT = 6008,
        ID_USE_DEFAULT_LAYOUT = 6009,
        ID_BROWSE_RDM_PROFILES = 6010,
        ID_WEB_SERVER_PORT = 6011,
        ID_ENABLE_WEB_SERVER = 6012,
        ID_NODE_CHOICE = 6013,
        ID_LOG_TIME = 6013,
        ID_RDM_MODE = 6014,
        ID_GRID_COLOUR = 6017,
        ID_GRID_COLOUR_DEFAULT = 6018,
        ID_BACKGROUND_COLOUR = 6019,
        ID_BACKGROUND_COLOUR_DEFAULT = 6020,
        ID_GRID_SIZE = 6021,
        ID_NETWORK_INTERFACE = 6023,
        ID_ALWAYS_FADE = 6025,
        ID_FADE_TIME = 6026,
        ID_VALID_PATCH = 6027,
        ID_SAVE_RDM_MATCH = 6027,
        ID_FIXTURE_LIBRARY_SERVER = 6028
    };

    enum Page
    {
        PAGE_UNIVERSE,
        PAGE_NODE,
        PAGE_PATHS,
        PAGE_LOG,
        PAGE_NETWORK,
        PAGE_PLAN_VIEW,
        PAGE_FIXTURE,
        PAGE_COUNT
    };

    // Builds no controls (run-time class creation).
    tbSettingsDialog();
    // Builds the window hidden and loads every preference from the
    // configuration, which the caller keeps and deletes.
    tbSettingsDialog(wxWindow* parent, const wxString& title, wxConfigBase* config);
    ~tbSettingsDialog() override;

    void SetHost(tbSettingsHost* host) { m_Host = host; }

    // Refreshes the interface choice and the fields the program may have
    // changed, writes the Paths page, then shows or hides the window.
    bool Show(bool show = true) override;

    // Write-back, one page each, in the given configuration.
    void SaveUniverseSettings(wxConfigBase* config);
    void SaveNodeSettings(wxConfigBase* config);
    void SavePathSettings(wxConfigBase* config);
    void SaveLogSettings(wxConfigBase* config);
    void SaveNetworkSettings(wxConfigBase* config);
    void SavePlanViewSettings(wxConfigBase* config);
    void SaveFixtureSettings(wxConfigBase* config);
    // For parts that have just set one of the three library or profile paths:
    // puts them into their fields and writes the Paths page.
    void ApplyPathSettings();

    // Re-reads the interfaces; true when addresses changed.
    bool ScanNetworkInterfaces();
    // Rebuilds ms_BroadcastAddresses from the Network page's choice; true
    // when the list changed. False, and nothing done, before the page exists.
    bool BuildBroadcastList();
    // Both of the above; true when either reported a change. Run once a second.
    bool UpdateNetworkInterfaces();
    // Rebuilds the Network page's choice from a fresh scan, keeping the
    // chosen interface by name.
    void RefreshNetworkPage();

    // The interface lists of the latest scan (parallel, at most 10 entries).
    tbNetworkInterfaceList m_Interfaces;
    const wxArrayString& m_InterfaceBroadcastTexts = m_Interfaces.m_InterfaceBroadcastTexts;
    const std::vector<uint32_t>& m_InterfaceBroadcasts = m_Interfaces.m_InterfaceBroadcasts;
    const std::vector<uint32_t>& m_InterfaceAddresses = m_Interfaces.m_InterfaceAddresses;
    const std::vector<uint32_t>& m_InterfaceNetmasks = m_Interfaces.m_InterfaceNetmasks;
    const wxArrayString& m_InterfaceNames = m_Interfaces.m_InterfaceNames;
    const wxArrayString& m_InterfaceLabels = m_Interfaces.m_InterfaceLabels;

    // Controls, public for the tests and the main frame's look-ups.
    wxListbook* m_Book = nullptr;
    wxPanel* m_Pages[PAGE_COUNT] = {};
    wxRadioBox* m_UniverseTypeRadio = nullptr;
    wxRadioBox* m_ArtNetHexRadio = nullptr;
    wxRadioBox* m_UniverseControlRadio = nullptr;
    wxRadioBox* m_EnumerateStyleRadio = nullptr;
    wxRadioBox* m_RdmModeRadio = nullptr;
    wxRadioBox* m_NetworkRadio = nullptr;
    wxTextCtrl* m_FixtureLibraryText = nullptr;
    wxTextCtrl* m_CustomLibraryText = nullptr;
    wxTextCtrl* m_FixtureLibraryServerText = nullptr;
    wxTextCtrl* m_FirmwareArchiveUrlText = nullptr;
    wxTextCtrl* m_PasswordText = nullptr;
    wxTextCtrl* m_DefaultLayoutText = nullptr;
    wxTextCtrl* m_RdmProfilesText = nullptr;
    wxSpinCtrl* m_LogTimeSpin = nullptr;
    wxSpinCtrl* m_GridSizeSpin = nullptr;
    wxSpinCtrl* m_HighlightSpin = nullptr;
    wxSpinCtrl* m_FadeTimeSpin = nullptr;
    wxSpinCtrl* m_WebServerPortSpin = nullptr;
    wxCheckBox* m_LogEnableCheck = nullptr;
    wxCheckBox* m_SoftpatchCheck = nullptr;
    wxCheckBox* m_LogSoundCheck = nullptr;
    wxCheckBox* m_AlwaysFadeCheck = nullptr;
    wxCheckBox* m_UseDefaultLayoutCheck = nullptr;
    wxCheckBox* m_ValidPatchCheck = nullptr;
    wxCheckBox* m_SaveRdmMatchCheck = nullptr;
    wxCheckBox* m_EnableWebServerCheck = nullptr;
    wxComboBox* m_NodeCombo = nullptr;
    wxBitmapButton* m_GridColourButton = nullptr;
    wxBitmapButton* m_BackgroundColourButton = nullptr;
    wxColour m_GridColour;
    wxColour m_BackgroundColour;

    // The names behind the Network page's choices as last built ("All" first).
    wxArrayString m_NetworkChoiceNames;

    // One preference and the control that shows it (defined with the window).
    struct Field;

private:
    void CreateUniversePage();
    void CreateNodePage();
    void CreatePathsPage();
    void CreateLogPage();
    void CreateNetworkPage();
    void CreatePlanViewPage();
    void CreateFixturePage();
    wxPanel* MakePage();
    wxRadioBox* MakeNetworkRadio(wxWindow* parent);
    void DefineFields();

    // Controls <-> values.
    tbPreferenceValues ReadControls() const;
    void FillPage(Page page, const tbPreferenceValues& values);
    void RefreshUnedited();
    void WritePage(Page page, wxConfigBase* config);
    void SetSwatch(wxBitmapButton* button, wxColour& store, const wxColour& colour);

    void OnClose(wxCloseEvent& event);
    void OnBrowseFixtureLibrary(wxCommandEvent& event);
    void OnBrowseCustomLibrary(wxCommandEvent& event);
    void OnBrowseDefaultLayout(wxCommandEvent& event);
    void OnBrowseRdmProfiles(wxCommandEvent& event);
    void OnSaveCurrentLayout(wxCommandEvent& event);
    void OnPickColour(wxCommandEvent& event);
    void OnDefaultColour(wxCommandEvent& event);

    // Asks for a file; empty when cancelled.
    wxString AskFile(const wxString& title, const wxString& wildcard, long style);

    std::unique_ptr<wxImageList> m_ImageList;
    wxBoxSizer* m_NetworkSizer = nullptr;
    wxConfigBase* m_Config = nullptr;
    tbSettingsHost* m_Host = nullptr;

    std::vector<Field> m_Fields;
    // What each control showed when it was last filled.
    tbPreferenceValues m_Shown;

    wxDECLARE_DYNAMIC_CLASS(tbSettingsDialog);
    wxDECLARE_EVENT_TABLE();
};
