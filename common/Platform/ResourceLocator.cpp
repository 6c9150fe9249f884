/*
 * Finds the resource folder: $TEMBRA_RESOURCES when it names an existing folder, else the source
 * tree's resources for an executable inside its build tree, else the folder at the configured
 * distance from the executable's folder, else the configured prefix. The user data folder comes
 * from an override set through SetUserDataDir or from XDG_DATA_HOME or the home folder, and
 * CreateConfig opens the configuration file.
 */
#include "common/Platform/ResourceLocator.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>

// Set by the build for this file (common/CMakeLists.txt).
#ifndef TEMBRA_SOURCE_RESOURCES
#define TEMBRA_SOURCE_RESOURCES ""
#endif
#ifndef TEMBRA_BUILD_TREE
#define TEMBRA_BUILD_TREE ""
#endif
#ifndef TEMBRA_RESOURCES_FROM_BINDIR
#define TEMBRA_RESOURCES_FROM_BINDIR "../share/tembra"
#endif
#ifndef TEMBRA_INSTALLED_RESOURCES
#define TEMBRA_INSTALLED_RESOURCES "/usr/local/share/tembra"
#endif

namespace
{
const wxChar* const kAppName = wxT("Tembrav4");

wxString& UserDataOverride()
{
    // Shared by GetUserDataDir and SetUserDataDir; empty means the default folder is used.
    static wxString dir;
    return dir;
}

bool IsDir(const wxString& dir)
{
    return !dir.empty() && wxFileName::DirExists(dir);
}

// The path with its symbolic links resolved (the executable's own path
// comes resolved from the kernel); as it stands when it does not exist.
wxString RealPath(const wxString& path)
{
    char resolved[PATH_MAX];
    // realpath fails for a name that does not exist, so such a name comes back unchanged.
    if (!path.empty() && realpath(path.fn_str(), resolved))
        return wxString(resolved, wxConvFile);
    return path;
}

bool IsInside(const wxString& path, const wxString& folder)
{
    // An empty build tree never contains anything, so the lookup goes on to the installed folders.
    if (folder.empty())
        return false;
    // Both sides are resolved so that links cannot hide containment; the trailing "/" keeps
    // "/a/build" from matching "/a/build2/x".
    wxString prefix = RealPath(folder);
    if (!prefix.EndsWith(wxT("/")))
        prefix += wxT("/");
    return RealPath(path).StartsWith(prefix);
}
} // namespace

tbResourceLayout tbResourceLocator::BuiltLayout()
{
    tbResourceLayout layout;
    layout.m_BuildTree = wxString::FromUTF8(TEMBRA_BUILD_TREE);
    layout.m_SourceResources = wxString::FromUTF8(TEMBRA_SOURCE_RESOURCES);
    layout.m_FromBinDir = wxString::FromUTF8(TEMBRA_RESOURCES_FROM_BINDIR);
    layout.m_Installed = wxString::FromUTF8(TEMBRA_INSTALLED_RESOURCES);
    return layout;
}

wxString tbResourceLocator::FindResourceDir(const wxString& executable, const tbResourceLayout& layout)
{
    if (IsInside(executable, layout.m_BuildTree))
        return layout.m_SourceResources;

    wxFileName exe(executable);
    if (exe.IsAbsolute() && !layout.m_FromBinDir.empty())
    {
        // With /opt/t/bin/tembra and "../share/tembra", this gives "/opt/t/bin/../share/tembra",
        // which Normalize turns into "/opt/t/share/tembra".
        wxFileName beside(exe.GetPath() + wxT("/") + layout.m_FromBinDir, wxString());
        beside.Normalize(wxPATH_NORM_DOTS);
        const wxString dir = beside.GetPath();
        if (IsDir(dir))
            return dir;
    }
    // Returned even when it does not exist.
    return layout.m_Installed;
}

wxString tbResourceLocator::GetResourceDir()
{
    wxString env;
    if (wxGetEnv(wxT("TEMBRA_RESOURCES"), &env) && IsDir(env))
        return env;
    return FindResourceDir(wxStandardPaths::Get().GetExecutablePath(), BuiltLayout());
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
        // An unset or relative XDG_DATA_HOME falls back to the home folder; the "/" makes
        // wxFileName take the whole text as a folder.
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
    // Without a file name, wxFileConfig gives its usual per-user file name for the application.
    return new tbPreferencesFile(localFile.empty() ? wxFileConfig::GetLocalFileName(kAppName) : localFile);
}
