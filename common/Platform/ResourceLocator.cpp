#include "common/Platform/ResourceLocator.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#ifndef TEMBRA_SOURCE_RESOURCES
#define TEMBRA_SOURCE_RESOURCES ""
#endif

namespace
{
const wxChar* const kAppName = wxT("Tembrav4");

wxString& UserDataOverride()
{
    static wxString dir;
    return dir;
}

bool IsDir(const wxString& dir)
{
    return !dir.empty() && wxFileName::DirExists(dir);
}
} // namespace

wxString tbResourceLocator::GetResourceDir()
{
    wxString env;
    if (wxGetEnv(wxT("TEMBRA_RESOURCES"), &env) && IsDir(env))
        return env;

    const wxString prefix = wxStandardPaths::Get().GetInstallPrefix();
    if (!prefix.empty())
    {
        const wxString dir = prefix + wxT("/share/tembra");
        if (IsDir(dir))
            return dir;
    }

    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    if (exe.GetDirCount() > 0)
    {
        exe.RemoveLastDir();
        const wxString dir = exe.GetPath() + wxT("/share/tembra");
        if (IsDir(dir))
            return dir;
    }
    return wxString::FromUTF8(TEMBRA_SOURCE_RESOURCES);
}

wxString tbResourceLocator::GetResourcePath(const wxString& relative)
{
    return GetResourceDir() + wxT("/") + relative;
}

wxString tbResourceLocator::GetUserDataDir()
{
    wxString dir = UserDataOverride();
    if (dir.empty())
    {
        // The desktop's convention: $XDG_DATA_HOME/Tembrav4, by default ~/.local/share/Tembrav4.
        wxString base;
        if (!wxGetEnv(wxT("XDG_DATA_HOME"), &base) || !wxFileName(base + wxT("/")).IsAbsolute())
            base = wxFileName::GetHomeDir() + wxT("/.local/share");
        dir = base + wxT("/") + kAppName;
    }
    return dir;
}

void tbResourceLocator::SetUserDataDir(const wxString& dir)
{
    UserDataOverride() = dir;
}

tbPreferencesFile* tbResourceLocator::CreateConfig(const wxString& localFile)
{
    return new tbPreferencesFile(localFile.empty() ? wxFileConfig::GetLocalFileName(kAppName) : localFile);
}
