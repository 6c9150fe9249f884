#pragma once
// A separate program the user may have installed (the firmware-update
// program, the fixture-library editor). It is found through a configured
// path and started with an argument vector, never through a shell.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxConfigBase;

class tbExternalProgram
{
public:
    // name: shown in messages; configKey: the configuration key that holds
    // the program's path.
    tbExternalProgram(const wxString& name, const wxString& configKey);

    // The configured path (empty when unset).
    wxString GetPath(wxConfigBase* config) const;
    // True when the configured path names an executable file.
    bool IsAvailable(wxConfigBase* config) const;
    // Starts the program with the arguments and does not wait for it. On
    // failure returns false and a text for the user in error ("... is not
    // available." when no usable path is configured).
    bool Launch(wxConfigBase* config, const wxArrayString& args, wxString* error = nullptr) const;

    const wxString& GetName() const { return m_Name; }
    const wxString& GetConfigKey() const { return m_ConfigKey; }

    // The maker's two programs, with their configuration keys.
    static const tbExternalProgram& FirmwareUpdater();
    static const tbExternalProgram& LibraryEditor();

private:
    wxString m_Name;
    wxString m_ConfigKey;
};
