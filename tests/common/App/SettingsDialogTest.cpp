/*
 * Checks the settings dialog against a recording configuration by building it on a configuration
 * the fixture supplies, driving its controls and events directly, then reading back what Close,
 * Show, Escape and the browse buttons write to the configuration and to the tbPreferences statics.
 * RecordingHost takes the host's place: it counts RDM-disable and library-reload requests, and it
 * adds a Layout element when asked to save the layout. The fixture keeps every configuration it
 * makes alive until the dialog is destroyed in TearDown, because the dialog keeps writing to its
 * configuration until then. Some tests set the fixture's interfaces list before Make, and the
 * dialog's network choices and broadcast list follow that list.
 */
#include "common/App/SettingsDialog.h"
#include "tests/common/PreferencesFixture.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

using tbtest::Iface;

namespace
{
// Host whose counters only record how often the dialog called it, so tests can compare the counts
// with the number of closes or browses.
class RecordingHost : public tbSettingsHost
{
public:
    void DisableRdmOnNodes() override { ++disableRdm; }
    void ReloadFixtureLibrary() override { ++reloads; }
    // A node built with a parent is attached to that parent as a child and owned by it.
    // SaveCurrentLayoutWritesTheDefaultLayoutFile then finds this node as the first child of
    // CurrentLayout.
    void SaveCurrentLayout(wxXmlNode* currentLayout) override { new wxXmlNode(currentLayout, wxXML_ELEMENT_NODE, wxT("Layout")); }
    int disableRdm = 0;
    int reloads = 0;
};

class SettingsDialogTest : public tbtest::PreferencesTest
{
protected:
    // The dialog writes to its configuration until it is gone, which is after
    // the test's body: the fixture keeps every configuration until then.
    std::shared_ptr<tbtest::RecordingConfig> MakeConfig(const std::string& contents = std::string())
    {
        // Each call appends to m_Configs, so every configuration handed out outlives the test body
        // and the dialog's final writes in TearDown.
        m_Configs.push_back(tbtest::PreferencesTest::MakeConfig(contents));
        return m_Configs.back();
    }
    // Call at most once per test, since TearDown destroys only the dialog held in m_Dialog. The
    // dialog has no parent and uses the fixture's own host.
    tbSettingsDialog* Make(tbtest::RecordingConfig* config)
    {
        m_Dialog = new tbSettingsDialog(nullptr, wxT("Preferences"), config);
        // The host has to be set before the first Close, because Close is where the dialog asks it
        // to disable RDM or reload the library.
        m_Dialog->SetHost(&host);
        return m_Dialog;
    }
    void TearDown() override
    {
        if (m_Dialog)
            m_Dialog->Destroy();
        // On a top-level window, Destroy only queues the deletion. Pumping events lets the
        // deletion run while the host and the recorded configurations still exist, and before the
        // base fixture resets its state.
        tbtest::PumpEvents();
        tbtest::PreferencesTest::TearDown();
    }
    // Sends a button event straight to the control's handler, as a real click would. This lets
    // handlers run without mouse input. When no child has the id, the ASSERT fails the test,
    // prints the id and returns.
    void Click(int id)
    {
        wxWindow* w = m_Dialog->FindWindow(id);
        ASSERT_NE(w, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(event);
    }
    void Select(wxRadioBox* radio, int n) { radio->SetSelection(n); }

    // The dialog keeps a pointer to this member, so it must outlive m_Dialog, which TearDown
    // handles.
    RecordingHost host;
    std::vector<std::shared_ptr<tbtest::RecordingConfig>> m_Configs;
    // Null until Make. TearDown skips Destroy when it is still null.
    tbSettingsDialog* m_Dialog = nullptr;
};
} // namespace

TEST_F(SettingsDialogTest, SevenPagesShowingTheDefaults)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    // The page order is fixed. PAGE_PATHS and the other page constants index m_Pages in this
    // order.
    ASSERT_EQ(d->m_Book->GetPageCount(), 7u);
    const char* labels[] = {"Universe", "Node", "Paths", "Log", "Network", "Plan View", "Fixture"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(d->m_Book->GetPageText(i), wxString::FromUTF8(labels[i]));
    EXPECT_EQ(d->m_Book->GetSelection(), 0);
    EXPECT_FALSE(d->IsShown());
    EXPECT_EQ(d->GetName(), wxString(wxT("dialogBox")));
    EXPECT_EQ(d->GetSize(), wxSize(600, 500));

    // The book stands on the dialog base's grey panel, which fills the window.
    EXPECT_EQ(d->m_Book->GetParent(), d->m_Panel);
    EXPECT_EQ(d->GetSizer(), d->m_Sizer);
    EXPECT_EQ(d->m_Panel->GetBackgroundColour(), GetGreyColour());
    EXPECT_EQ(d->m_Book->GetListView()->GetBackgroundColour(), GetDarkColour());
    EXPECT_EQ(d->m_Book->GetListView()->GetForegroundColour(), GetGreyColour());
    for (wxPanel* page : d->m_Pages)
        EXPECT_EQ(page->GetBackgroundColour(), GetGreyColour());

    // Defaults with an empty configuration: the second universe type, hex Art-Net numbering,
    // highlight level 80, the first node choice, softpatch on and the second RDM mode.
    EXPECT_EQ(d->m_UniverseTypeRadio->GetSelection(), 1);
    EXPECT_EQ(d->m_ArtNetHexRadio->GetSelection(), 1);
    EXPECT_EQ(d->m_HighlightSpin->GetValue(), 80);
    EXPECT_EQ(d->m_NodeCombo->GetSelection(), 0);
    EXPECT_TRUE(d->m_SoftpatchCheck->GetValue());
    EXPECT_EQ(d->m_RdmModeRadio->GetSelection(), 1);
    EXPECT_TRUE(d->m_PasswordText->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(d->m_FixtureLibraryText->GetValue(), tbPreferences::DefaultFixtureLibraryLocation());
    EXPECT_EQ(d->m_WebServerPortSpin->GetValue(), 8080);
    EXPECT_EQ(d->m_LogTimeSpin->GetValue(), 300);
    // With the fixture's default interface list, only the "all" entry is offered, and it is
    // selected.
    EXPECT_EQ(d->m_NetworkRadio->GetCount(), 1u);
    EXPECT_EQ(d->m_NetworkRadio->GetString(0), wxString(wxT("Use all network interfaces")));
    EXPECT_EQ(d->m_NetworkRadio->GetSelection(), 0);
    EXPECT_EQ(d->m_GridColour, wxColour(150, 150, 150));
    EXPECT_EQ(d->m_BackgroundColour, wxColour(30, 30, 30));
    EXPECT_EQ(d->m_FadeTimeSpin->GetValue(), 1);
    EXPECT_EQ(tbPreferences::ms_BroadcastAddresses.Get().size(), 2u);
}

TEST_F(SettingsDialogTest, StoredValuesShownBroughtIntoRange)
{
    // Each value lies outside what the dialog accepts or can show: a node choice of 5, a log time
    // of 5000 and an interface, eth9, that the fixture does not list.
    auto config = MakeConfig("ArtNetHex=0\nDefaultNodeChoice=5\nSoftpatchGeneration=2\nGridColour=(10,20,30)\nLogTime=5000\n"
                             "NetworkInterface=eth9\n");
    tbSettingsDialog* d = Make(config.get());
    EXPECT_EQ(d->m_ArtNetHexRadio->GetSelection(), 0);
    // Node choice 5 has no entry, so the first one is shown, and the static is corrected to 0 as
    // well.
    EXPECT_EQ(d->m_NodeCombo->GetSelection(), 0);
    EXPECT_EQ(tbPreferences::ms_DefaultNodeChoice, 0);
    // A stored SoftpatchGeneration of 2 shows as unchecked. EditsReachTheConfigurationAndTheValues
    // shows that unchecking writes 2 back.
    EXPECT_FALSE(d->m_SoftpatchCheck->GetValue());
    EXPECT_EQ(d->m_GridColour, wxColour(10, 20, 30));
    // 5000 is brought down to 1000, which Close then stores as the new LogTime.
    EXPECT_EQ(d->m_LogTimeSpin->GetValue(), 1000);
    EXPECT_EQ(d->m_NetworkRadio->GetSelection(), 0);

    // Close writes every field back, so the corrected values replace the stored ones.
    d->Close();
    EXPECT_EQ(config->Read(wxT("GridColour"), wxString()), wxString(wxT("(10,20,30)")));
    EXPECT_EQ(config->ReadLong(wxT("LogTime"), 0), 1000);
    // An interface that is not present selects "all"; the write-back stores it.
    EXPECT_EQ(config->Read(wxT("NetworkInterface"), wxString()), wxString(wxT("All")));
}

TEST_F(SettingsDialogTest, CloseWritesEveryPageInOrderAndOnlyHides)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    d->Show(true);
    // Gives the window time to appear, so IsShown reflects a real show and not just a request.
    tbtest::PumpEvents(300);
    EXPECT_TRUE(d->IsShown());
    // Clears the writes made during construction and Show, so only the writes from Close are
    // compared.
    config->writes.clear();
    d->Close();
    tbtest::PumpEvents(300);
    EXPECT_FALSE(d->IsShown());
    // Close hides the dialog but does not delete it. Later tests call Close repeatedly on the same
    // dialog for this reason.
    EXPECT_FALSE(d->IsBeingDeleted());

    // Each pair is a key and the kind letter the recording configuration logs for it ('l', 's' or
    // 'b'), listed in the order Close writes them, page by page.
    const std::vector<std::pair<std::string, char>> close = {
        {"DefaultUniverseType", 'l'},
        {"ArtNetHex", 'l'},
        {"UniverseControlWindow", 'l'},
        {"Default Highlight Level", 'l'},
        {"UniverseEnumerateStyle", 'l'},
        {"FixtureLibraryLocation", 's'},
        {"CustomFixtureLibraryLocation", 's'},
        {"FixtureLibraryServer", 's'},
        {"FirmwareArchiveUrl", 's'},
        {"DefaultLayoutLocation", 's'},
        {"UseDefaultLayout", 'b'},
        {"RdmFixtureProfilesLocation", 's'},
        {"DefaultWebServerPort", 'l'},
        {"EnableWebServer", 'b'},
        {"DefaultNodeChoice", 'l'},
        {"SoftpatchGeneration", 'l'},
        {"RdmMode2", 'l'},
        {"LogTime", 'l'},
        {"LogEnable", 'b'},
        {"UseLogSound", 'b'},
        {"NetworkInterface", 's'},
        {"BackgroundColour", 's'},
        {"GridColour", 's'},
        {"GridSize", 'l'},
        {"ControlFadeTime", 'l'},
        {"AlwaysFade", 'b'},
        {"OnlyAllowValidPatch", 'b'},
        {"SaveRDMMatch", 'b'},
    };
    // Only the first close.size() writes have a fixed order. Each write after them must fall in
    // close[5] to close[13]: the nine Paths keys from FixtureLibraryLocation to
    // DefaultWebServerPort, the same nine that Show alone writes in
    // ShowRefillsFieldsAndWritesThePathsPage. The ASSERT keeps the range built next from running
    // past the end.
    ASSERT_GE(config->writes.size(), close.size());
    const std::vector<std::pair<std::string, char>> first(config->writes.begin(), config->writes.begin() + close.size());
    EXPECT_EQ(first, close);
    // Hiding then writes the Paths page once more, and nothing else.
    for (size_t i = close.size(); i < config->writes.size(); ++i)
        EXPECT_NE(std::find(close.begin() + 5, close.begin() + 14, config->writes[i]), close.begin() + 14) << config->writes[i].first;
}

TEST_F(SettingsDialogTest, EscapeClosesAndWritesBackAsTheCloseBox)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    d->Show(true);
    tbtest::PumpEvents(300);
    // The value is set before any key arrives, so the write-back Escape triggers must carry the
    // 25.
    d->m_GridSizeSpin->SetValue(25);
    wxKeyEvent other(wxEVT_CHAR_HOOK);
    other.m_keyCode = 'A';
    other.SetEventObject(d->m_GridSizeSpin);
    // A key other than Escape passes through the dialog's char hook without closing it.
    d->m_GridSizeSpin->GetEventHandler()->ProcessEvent(other);
    EXPECT_TRUE(d->IsShown());
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(d->m_GridSizeSpin);
    // The event is aimed at a child control. It must still reach the dialog's handling and close
    // the dialog the same way the close box does: hidden, not deleted, fields written back.
    d->m_GridSizeSpin->GetEventHandler()->ProcessEvent(escape);
    tbtest::PumpEvents(300);
    EXPECT_FALSE(d->IsShown());
    EXPECT_FALSE(d->IsBeingDeleted());
    EXPECT_EQ(config->ReadLong(wxT("GridSize"), -1), 25);
    // The static is an atomic, read with load(). Escape updates it as well as the configuration.
    EXPECT_EQ(tbPreferences::ms_GridSize.load(), 25);
}

TEST_F(SettingsDialogTest, EditsReachTheConfigurationAndTheValues)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    d->m_UniverseTypeRadio->SetSelection(0);
    d->m_ArtNetHexRadio->SetSelection(0);
    // A combo index is stored as given: selection 1 writes DefaultNodeChoice=1.
    d->m_NodeCombo->SetSelection(1);
    d->m_SoftpatchCheck->SetValue(false);
    d->m_RdmModeRadio->SetSelection(2);
    // ChangeValue raises no text event, so the password can only reach ms_Password through the
    // read-back at Close.
    d->m_PasswordText->ChangeValue(wxT("pw-typed"));
    d->m_LogTimeSpin->SetValue(42);
    d->m_GridSizeSpin->SetValue(25);
    d->m_SaveRdmMatchCheck->SetValue(true);
    // The default-colour button resets the grid colour to (150,150,150) even after Close has
    // started, and Close stores the colour in the form "(r,g,b)".
    Click(tbSettingsDialog::ID_GRID_COLOUR_DEFAULT);
    d->Close();

    EXPECT_EQ(tbPreferences::ms_DefaultUniverseType, 0);
    EXPECT_FALSE(tbPreferences::ms_ArtNetHex);
    EXPECT_EQ(config->ReadLong(wxT("ArtNetHex"), -1), 0);
    EXPECT_EQ(config->ReadLong(wxT("DefaultNodeChoice"), -1), 1);
    EXPECT_EQ(config->ReadLong(wxT("SoftpatchGeneration"), -1), 2);
    EXPECT_EQ(config->ReadLong(wxT("RdmMode2"), -1), 2);
    EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("pw-typed")));
    EXPECT_EQ(tbPreferences::ms_LogTime, 42);
    EXPECT_EQ(config->ReadLong(wxT("GridSize"), -1), 25);
    EXPECT_TRUE(config->ReadBool(wxT("SaveRDMMatch"), false));
    EXPECT_EQ(config->Read(wxT("GridColour"), wxString()), wxString(wxT("(150,150,150)")));
    // ms_Password is set, yet neither the value nor a Password key ever reaches the flushed file.
    const std::string file = FlushAndRead(*config);
    EXPECT_EQ(file.find("pw-typed"), std::string::npos) << file;
    EXPECT_EQ(file.find("Password"), std::string::npos) << file;
    // RDM mode 2 does not ask the host to disable RDM. Only mode 0 does, as
    // RdmDisabledTellsTheNodesAtEveryClose shows.
    EXPECT_EQ(host.disableRdm, 0);
}

// A library location typed into its field is read from the next look-up on,
// as a browsed one is; a write-back that changes no location reloads nothing.
TEST_F(SettingsDialogTest, ATypedLibraryLocationReloadsTheLibraryOnce)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    const wxString library = m_Dir.File(wxT("typed/fixture.txt"));
    const wxString custom = m_Dir.File(wxT("custom/fixture.txt"));
    // Each step may type into one field, then closes. reloads is the running total the host must
    // show afterwards. Closing with no change adds nothing, and emptying the custom field counts
    // as a change.
    const struct
    {
        const char* what;
        wxTextCtrl* field;
        wxString value;
        int reloads;
    } steps[] = {
        {"nothing typed", nullptr, wxString(), 0},
        {"the library typed", d->m_FixtureLibraryText, library, 1},
        {"closed again unchanged", nullptr, wxString(), 1},
        {"the custom library typed", d->m_CustomLibraryText, custom, 2},
        {"the custom library emptied", d->m_CustomLibraryText, wxString(), 3},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        // A null field means the step closes without editing anything.
        if (step.field)
            step.field->ChangeValue(step.value);
        d->Close();
        EXPECT_EQ(host.reloads, step.reloads);
    }
    // After all steps, the typed library location is still in force and the custom location is
    // empty.
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, library);
    EXPECT_TRUE(tbPreferences::ms_CustomFixtureLibraryLocation.empty());
}

// The download's server address sits on the Paths page with the library
// locations; what is typed there is what the next download uses.
TEST_F(SettingsDialogTest, LibraryServerFieldOnThePathsPage)
{
    auto config = MakeConfig("FixtureLibraryServer=library.test:8080\n");
    tbSettingsDialog* d = Make(config.get());
    ASSERT_NE(d->m_FixtureLibraryServerText, nullptr);
    EXPECT_EQ(d->m_FixtureLibraryServerText->GetValue(), wxT("library.test:8080"));
    // PAGE_PATHS indexes m_Pages, and the control has its own id, so Click and FindWindow can
    // reach it.
    EXPECT_TRUE(d->m_Pages[tbSettingsDialog::PAGE_PATHS]->IsDescendant(d->m_FixtureLibraryServerText));
    EXPECT_EQ(d->FindWindow(tbSettingsDialog::ID_FIXTURE_LIBRARY_SERVER), d->m_FixtureLibraryServerText);
    // Below the two library locations.
    EXPECT_GT(d->m_FixtureLibraryServerText->GetParent()->GetPosition().y, d->m_CustomLibraryText->GetParent()->GetPosition().y);

    d->m_FixtureLibraryServerText->ChangeValue(wxT("  127.0.0.1:9000 \t"));
    d->Close();
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryServer, wxT("127.0.0.1:9000"));
    EXPECT_EQ(config->Read(wxT("FixtureLibraryServer"), wxString()), wxT("127.0.0.1:9000"));

    // Emptied: no server, no download.
    d->m_FixtureLibraryServerText->ChangeValue(wxString());
    d->Close();
    EXPECT_TRUE(tbPreferences::ms_FixtureLibraryServer.empty());
    EXPECT_TRUE(config->Read(wxT("FixtureLibraryServer"), wxT("<none>")).empty());
}

// The firmware check's archive address sits below the library server; empty
// by default.
TEST_F(SettingsDialogTest, FirmwareArchiveFieldOnThePathsPage)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    ASSERT_NE(d->m_FirmwareArchiveUrlText, nullptr);
    EXPECT_TRUE(d->m_FirmwareArchiveUrlText->GetValue().empty());
    EXPECT_TRUE(d->m_Pages[tbSettingsDialog::PAGE_PATHS]->IsDescendant(d->m_FirmwareArchiveUrlText));
    // Beside the library server, in its row.
    EXPECT_EQ(d->m_FirmwareArchiveUrlText->GetParent(), d->m_FixtureLibraryServerText->GetParent());
    // Both controls share one parent, and the archive field lies further right.
    EXPECT_GT(d->m_FirmwareArchiveUrlText->GetPosition().x, d->m_FixtureLibraryServerText->GetPosition().x);

    // Surrounding spaces are trimmed here as well, for both the static and the configuration.
    d->m_FirmwareArchiveUrlText->ChangeValue(wxT(" http://127.0.0.1:9000/fw.zip "));
    d->Close();
    EXPECT_EQ(tbPreferences::ms_FirmwareArchiveUrl, wxT("http://127.0.0.1:9000/fw.zip"));
    EXPECT_EQ(config->Read(wxT("FirmwareArchiveUrl"), wxString()), wxT("http://127.0.0.1:9000/fw.zip"));
    d->m_FirmwareArchiveUrlText->ChangeValue(wxString());
    d->Close();
    EXPECT_TRUE(tbPreferences::ms_FirmwareArchiveUrl.empty());
}

TEST_F(SettingsDialogTest, WriteBackKeepsWhatTheProgramChangedUnlessTheUserEditedIt)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    // Changed by other parts of the program after the window was filled.
    tbPreferences::ms_Password = wxT("from-node-command");
    tbPreferences::ms_CustomFixtureLibraryLocation = wxT("/shared/custom/fixture.txt");
    tbPreferences::ms_LogTime = 77;
    // Edited by the user.
    d->m_FixtureLibraryText->ChangeValue(wxT("/typed/fixture.txt"));
    d->Close();

    EXPECT_EQ(tbPreferences::ms_Password, wxString(wxT("from-node-command")));
    EXPECT_EQ(config->Read(wxT("CustomFixtureLibraryLocation"), wxString()), wxString(wxT("/shared/custom/fixture.txt")));
    EXPECT_EQ(config->ReadLong(wxT("LogTime"), 0), 77);
    EXPECT_EQ(config->Read(wxT("FixtureLibraryLocation"), wxString()), wxString(wxT("/typed/fixture.txt")));
    // The fields show the values in force afterwards.
    EXPECT_EQ(d->m_PasswordText->GetValue(), wxString(wxT("from-node-command")));
    EXPECT_EQ(d->m_LogTimeSpin->GetValue(), 77);
}

TEST_F(SettingsDialogTest, ShowRefillsFieldsAndWritesThePathsPage)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    tbPreferences::ms_FixtureLibraryLocation = wxT("/downloaded/fixture.txt");
    tbPreferences::ms_RdmFixtureProfilesLocation = wxT("/profiles/a.rtb");
    tbPreferences::ms_Password = wxT("new-pw");
    // Clears earlier writes so the count below covers Show alone.
    config->writes.clear();
    d->Show(true);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(d->m_FixtureLibraryText->GetValue(), wxString(wxT("/downloaded/fixture.txt")));
    EXPECT_EQ(d->m_RdmProfilesText->GetValue(), wxString(wxT("/profiles/a.rtb")));
    EXPECT_EQ(d->m_PasswordText->GetValue(), wxString(wxT("new-pw")));
    EXPECT_EQ(config->Read(wxT("FixtureLibraryLocation"), wxString()), wxString(wxT("/downloaded/fixture.txt")));
    // Nine writes, the Paths keys that CloseWritesEveryPageInOrderAndOnlyHides lists from
    // FixtureLibraryLocation to DefaultWebServerPort.
    ASSERT_EQ(config->writes.size(), 9u);  // the Paths page's keys
    EXPECT_EQ(config->writes.front().first, "FixtureLibraryLocation");

    // ApplyPathSettings: the same for the three paths, at once.
    tbPreferences::ms_CustomFixtureLibraryLocation = wxT("/c/fixture.txt");
    // Refills the path fields from the statics and writes them without showing the dialog.
    d->ApplyPathSettings();
    EXPECT_EQ(d->m_CustomLibraryText->GetValue(), wxString(wxT("/c/fixture.txt")));
    EXPECT_EQ(config->Read(wxT("CustomFixtureLibraryLocation"), wxString()), wxString(wxT("/c/fixture.txt")));
    d->Show(false);
}

TEST_F(SettingsDialogTest, RdmDisabledTellsTheNodesAtEveryClose)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    d->m_RdmModeRadio->SetSelection(0);
    d->Close();
    EXPECT_EQ(host.disableRdm, 1);
    // The second Close also asks the host, so the count goes up on every close while mode 0 is
    // chosen, not only when the mode changes.
    d->Show(true);
    d->Close();
    EXPECT_EQ(host.disableRdm, 2);
}

TEST_F(SettingsDialogTest, NetworkChoiceFollowsTheInterfaceByName)
{
    // lo:1 is not offered as a choice. The radio holds "all", en0 and en1, in that order.
    interfaces = {Iface("en0", "10.0.0.2", "255.0.0.0"), Iface("lo:1", "127.0.0.2", "255.0.0.0"),
                  Iface("en1", "192.168.2.7", "255.255.255.0")};
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    ASSERT_EQ(d->m_NetworkRadio->GetCount(), 3u);
    EXPECT_EQ(d->m_NetworkRadio->GetString(2), wxString(wxT("en1 (IP: 192.168.2.7, Broadcast Addr.: 192.168.2.255)")));
    EXPECT_EQ(tbPreferences::ms_BroadcastAddresses.Get().size(), 4u);

    // Choosing the interface listed after the loopback alias stores its name.
    d->m_NetworkRadio->SetSelection(2);
    // Returns true here because the broadcast list changes from the four addresses for "all" to
    // en1's single address.
    EXPECT_TRUE(d->UpdateNetworkInterfaces());
    EXPECT_EQ(tbPreferences::ms_BroadcastAddresses.Get(), wxArrayString(1, wxT("192.168.2.255")));
    d->Close();
    EXPECT_EQ(config->Read(wxT("NetworkInterface"), wxString()), wxString(wxT("en1")));

    // The system lists the interfaces in another order: broadcasts stay on en1.
    interfaces = {Iface("en1", "192.168.2.7", "255.255.255.0"), Iface("en0", "10.0.0.2", "255.0.0.0")};
    // The dialog stores the interface by name, so reordering the interfaces does not move the
    // broadcasts to en0.
    d->UpdateNetworkInterfaces();
    EXPECT_EQ(tbPreferences::ms_BroadcastAddresses.Get(), wxArrayString(1, wxT("192.168.2.255")));
    d->Show(true);
    EXPECT_EQ(d->m_NetworkRadio->GetStringSelection(), wxString(wxT("en1 (IP: 192.168.2.7, Broadcast Addr.: 192.168.2.255)")));
    // After the refill at Show, en1 comes right after "all", so its index drops from 2 to 1.
    EXPECT_EQ(d->m_NetworkRadio->GetSelection(), 1);

    // The chosen interface goes away: the two fixed addresses until the choice is rebuilt.
    interfaces = {Iface("en0", "10.0.0.2", "255.0.0.0")};
    // en1 is gone, so the list falls back to the two fixed addresses and the call reports a
    // change.
    EXPECT_TRUE(d->UpdateNetworkInterfaces());
    wxArrayString fixed;
    fixed.Add(wxT("2.255.255.255"));
    fixed.Add(wxT("255.255.255.255"));
    EXPECT_EQ(tbPreferences::ms_BroadcastAddresses.Get(), fixed);
    // Nothing has changed since the previous call, so false is returned.
    EXPECT_FALSE(d->UpdateNetworkInterfaces());
    d->Show(false);
}

TEST_F(SettingsDialogTest, NetworkInterfaceStoredIsSelectedAtStart)
{
    interfaces = {Iface("en0", "10.0.0.2", "255.0.0.0"), Iface("en1", "192.168.2.7", "255.255.255.0")};
    auto config = MakeConfig("NetworkInterface=en1\n");
    tbSettingsDialog* d = Make(config.get());
    // The stored name is matched against the listed interfaces at construction: en1 is at index 2,
    // after "all" and en0.
    EXPECT_EQ(d->m_NetworkRadio->GetSelection(), 2);
    EXPECT_EQ(tbPreferences::ms_BroadcastAddresses.Get(), wxArrayString(1, wxT("192.168.2.255")));
}

TEST_F(SettingsDialogTest, BrowseAndColourDialogs)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    tbtest::ModalRecorder modal;
    const wxString chosen = m_Dir.File(wxT("fixture.txt"));
    // The chosen file is created so a browse returns a path to a file that exists.
    tbtest::WriteFile(chosen, "x");
    // Every modal dialog is answered through this callback: file dialogs get the chosen path,
    // colour dialogs get (1,2,3), and anything else is cancelled.
    modal.OnDialog(
        [&](wxDialog* dialog)
        {
            if (auto* file = dynamic_cast<wxFileDialog*>(dialog))
            {
                file->SetPath(chosen);
                return int(wxID_OK);
            }
            if (auto* colour = dynamic_cast<wxColourDialog*>(dialog))
            {
                colour->GetColourData().SetColour(wxColour(1, 2, 3));
                return int(wxID_OK);
            }
            return int(wxID_CANCEL);
        });
    // Browsing the library location applies it at once, setting both the static and the field, and
    // asks the host for one reload.
    Click(tbSettingsDialog::ID_BROWSE_FIXTURE_LIBRARY);
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, chosen);
    EXPECT_EQ(d->m_FixtureLibraryText->GetValue(), chosen);
    EXPECT_EQ(host.reloads, 1);

    // A default-layout file only changes the field until the next write-back.
    Click(tbSettingsDialog::ID_BROWSE_DEFAULT_LAYOUT);
    EXPECT_EQ(d->m_DefaultLayoutText->GetValue(), chosen);
    EXPECT_EQ(tbPreferences::ms_DefaultLayoutLocation, wxString());

    Click(tbSettingsDialog::ID_BACKGROUND_COLOUR);
    EXPECT_EQ(d->m_BackgroundColour, wxColour(1, 2, 3));
    // Close applies the browsed default-layout path and stores the picked background colour as
    // "(1,2,3)".
    d->Close();
    EXPECT_EQ(config->Read(wxT("BackgroundColour"), wxString()), wxString(wxT("(1,2,3)")));
    EXPECT_EQ(tbPreferences::ms_DefaultLayoutLocation, chosen);
    // Three modal dialogs: two file dialogs and one colour dialog.
    EXPECT_EQ(modal.Count(), 3u);
}

TEST_F(SettingsDialogTest, SaveCurrentLayoutWritesTheDefaultLayoutFile)
{
    auto config = MakeConfig();
    tbSettingsDialog* d = Make(config.get());
    tbtest::ModalRecorder modal;
    wxString target = m_Dir.File(wxT("x.TMB"));
    modal.OnDialog(
        [&](wxDialog* dialog)
        {
            static_cast<wxFileDialog*>(dialog)->SetPath(target);
            return int(wxID_OK);
        });
    Click(tbSettingsDialog::ID_SAVE_CURRENT_LAYOUT);
    // The extension check is case-sensitive, so "x.TMB" gets ".tmb" appended and becomes
    // "x.TMB.tmb".
    const wxString written = m_Dir.File(wxT("x.TMB.tmb"));
    EXPECT_EQ(d->m_DefaultLayoutText->GetValue(), written);
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(written));
    // The saved document has a Tembra root with version 4.0, holding a CurrentLayout element that
    // the host fills with its Layout node.
    EXPECT_EQ(doc.GetRoot()->GetName(), wxString(wxT("Tembra")));
    EXPECT_EQ(doc.GetRoot()->GetAttribute(wxT("version")), wxString(wxT("4.0")));
    ASSERT_NE(doc.GetRoot()->GetChildren(), nullptr);
    EXPECT_EQ(doc.GetRoot()->GetChildren()->GetName(), wxString(wxT("CurrentLayout")));
    EXPECT_EQ(doc.GetRoot()->GetChildren()->GetChildren()->GetName(), wxString(wxT("Layout")));

    // A file that cannot be written is reported, and the field keeps its path.
    target = m_Dir.File(wxT("no-such-folder/y.tmb"));
    // Saving into a missing folder fails. The field keeps the last good path, and an error message
    // box is shown after the file dialog, which brings the count to three.
    Click(tbSettingsDialog::ID_SAVE_CURRENT_LAYOUT);
    EXPECT_EQ(d->m_DefaultLayoutText->GetValue(), written);
    ASSERT_EQ(modal.Count(), 3u);
    EXPECT_EQ(modal.Requests().back().kind, pqModalRequest::MessageBox);
    EXPECT_EQ(modal.Requests().back().caption, wxString(wxT("Error")));

    // A name of the longest length a file system takes (255 bytes) is written.
    target = m_Dir.File(wxString(251, 'l') + wxT(".tmb"));
    Click(tbSettingsDialog::ID_SAVE_CURRENT_LAYOUT);
    EXPECT_EQ(d->m_DefaultLayoutText->GetValue(), target);
    EXPECT_TRUE(doc.Load(target));
    ASSERT_EQ(modal.Count(), 4u);
    // The last request is the file dialog itself, so no error box followed it.
    EXPECT_EQ(modal.Requests().back().kind, pqModalRequest::Dialog) << "no error box";
}

TEST_F(SettingsDialogTest, RunTimeClassBuildsAnEmptyWindow)
{
    // Builds the dialog through wx run-time type information, which uses the default constructor:
    // no pages or controls are created, and the broadcast list cannot be built.
    wxObject* made = wxCreateDynamicObject(wxT("tbSettingsDialog"));
    ASSERT_NE(made, nullptr);
    tbSettingsDialog* empty = dynamic_cast<tbSettingsDialog*>(made);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_Book, nullptr);
    EXPECT_FALSE(empty->BuildBroadcastList());
    delete empty;
}
