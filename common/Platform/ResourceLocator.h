#pragma once
// Where the program finds its read-only resources (web folder, bitmaps,
// sounds), its per-user data folder and its configuration file.

#include "common/Platform/PreferencesFile.h"

#include <wx/string.h>

class tbResourceLocator
{
public:
    // The resource folder: $TEMBRA_RESOURCES when it names a folder (build
    // tree, tests), else <install prefix>/share/tembra, else the folder
    // beside the executable (<exe>/../share/tembra), else the source tree's.
    static wxString GetResourceDir();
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
