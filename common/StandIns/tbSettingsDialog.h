#pragma once
// Stand-in: the Preferences window with the preference values the shell reads.
#include <wx/arrstr.h>
#include <wx/confbase.h>
#include <wx/dialog.h>

class tbSettingsDialog : public wxDialog
{
public:
    tbSettingsDialog(wxWindow* parent, const wxString& title, wxConfigBase* config);

    // Rescans the local interfaces; true when they changed.
    bool UpdateNetworkInterfaces();
    bool Show(bool show = true) override;

    static bool ms_EnableWebServer;
    static int ms_WebServerPort;
    static bool ms_UseLogSound;
    static bool ms_UseDefaultLayout;
    static wxString ms_DefaultLayoutLocation;
    static bool ms_SaveRdmMatch;
    static wxArrayString ms_BroadcastAddresses;

private:
    void WriteAll();
    void OnClose(wxCloseEvent& event);

    wxConfigBase* m_Config;
};
