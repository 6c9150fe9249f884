/*
 * Holds the preference values in static members the whole program can read. The constructor loads
 * them from the given configuration, with a default for each key; showing, hiding or closing the
 * dialog writes them all back. Closing hides the dialog instead of destroying it.
 */
#include "common/StandIns/tbSettingsDialog.h"

bool tbSettingsDialog::ms_EnableWebServer = false;
int tbSettingsDialog::ms_WebServerPort = 0;
bool tbSettingsDialog::ms_UseLogSound = false;
bool tbSettingsDialog::ms_UseDefaultLayout = false;
wxString tbSettingsDialog::ms_DefaultLayoutLocation;
bool tbSettingsDialog::ms_SaveRdmMatch = false;
wxArrayString tbSettingsDialog::ms_BroadcastAddresses;

// config is used by every read and write, so it must be non-null and must outlive the dialog.
tbSettingsDialog::tbSettingsDialog(wxWindow* parent, const wxString& title, wxConfigBase* config)
    : wxDialog(parent, wxID_ANY, title), m_Config(config)
{
    // When a key is missing, the defaults apply: the web server is on at port 8080, the log sound
    // is on, and the default layout and the RDM match saving are off.
    ms_EnableWebServer = m_Config->ReadBool(wxT("EnableWebServer"), true);
    ms_WebServerPort = (int)m_Config->ReadLong(wxT("DefaultWebServerPort"), 8080);
    ms_UseLogSound = m_Config->ReadBool(wxT("UseLogSound"), true);
    ms_UseDefaultLayout = m_Config->ReadBool(wxT("UseDefaultLayout"), false);
    ms_DefaultLayoutLocation = m_Config->Read(wxT("DefaultLayoutLocation"), wxString());
    ms_SaveRdmMatch = m_Config->ReadBool(wxT("SaveRDMMatch"), false);
    Bind(wxEVT_CLOSE_WINDOW, &tbSettingsDialog::OnClose, this);
}

// Always reports no change.
bool tbSettingsDialog::UpdateNetworkInterfaces()
{
    return false;
}

// Values are written back on hiding as well as on showing, since both go through here.
bool tbSettingsDialog::Show(bool show)
{
    WriteAll();
    return wxDialog::Show(show);
}

void tbSettingsDialog::WriteAll()
{
    m_Config->Write(wxT("EnableWebServer"), ms_EnableWebServer);
    m_Config->Write(wxT("DefaultWebServerPort"), (long)ms_WebServerPort);
    m_Config->Write(wxT("UseLogSound"), ms_UseLogSound);
    m_Config->Write(wxT("UseDefaultLayout"), ms_UseDefaultLayout);
    m_Config->Write(wxT("DefaultLayoutLocation"), ms_DefaultLayoutLocation);
    m_Config->Write(wxT("SaveRDMMatch"), ms_SaveRdmMatch);
}

void tbSettingsDialog::OnClose(wxCloseEvent& event)
{
    WriteAll();
    Hide();
    // Not skipping the event stops the default close handling, so the dialog survives, hidden, for
    // the next Show.
    event.Skip(false);
}
