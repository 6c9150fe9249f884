#pragma once
// Where the program finds its read-only resources (web folder, bitmaps,
// sounds), its per-user data folder and its configuration file.

#include "common/Platform/PreferencesFile.h"

#include <wx/string.h>

// Where the resources of a build may lie, as the build was configured.
struct tbResourceLayout
{
    wxString m_BuildTree;        // the build tree the program was built in
    wxString m_SourceResources;  // the source tree's resource folder
    wxString m_FromBinDir;       // the installed resources relative to the installed executable's folder
    wxString m_Installed;        // the installed resources by the configured prefix
};

class tbResourceLocator
{
public:
    // The resource folder: $TEMBRA_RESOURCES when it names a folder (tests),
    // else what FindResourceDir() finds for this executable and build.
    static wxString GetResourceDir();
    // An executable inside its build tree uses the source tree's resources.
    // Any other (installed, staged, unpacked, its prefix moved) uses those
    // beside it at the installed distance, else those of the configured
    // prefix, never the source tree's: a copy of the program must not lean
    // on the folder it was built from. Nothing found gives the configured
    // prefix's path, so a file looked up there is simply missing.
    static wxString FindResourceDir(const wxString& executable, const tbResourceLayout& layout);
    // The layout this program was built with.
    static tbResourceLayout BuiltLayout();
    // A file or folder below the resource folder ("web/index.html").
    static wxString GetResourcePath(const wxString& relative);

    // The user's data folder (fixture library, downloads); not created here.
    static wxString GetUserDataDir();
    // Points the data folder elsewhere (tests); an empty text restores the default.
    static void SetUserDataDir(const wxString& dir);

    // The configuration object of the application ("Tembrav4"). With a file
    // name the configuration lives there (tests); otherwise in the user's
    // default location. The caller owns the object; deleting it writes the
    // file. Problems met while reading are in its GetProblems().
    static tbPreferencesFile* CreateConfig(const wxString& localFile = wxString());
};
