/*
 * Describes a separately installed program by a display name and a configuration key, then checks
 * and starts it. The path is read from the given configuration on every call, so a changed setting
 * takes effect without rebuilding the object.
 */
#include "common/Platform/ExternalProgram.h"

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <vector>

tbExternalProgram::tbExternalProgram(const wxString& name, const wxString& configKey) : m_Name(name), m_ConfigKey(configKey) {}

wxString tbExternalProgram::GetPath(wxConfigBase* config) const
{
    wxString path;
    if (config)
        config->Read(m_ConfigKey, &path);
    return path;
}

bool tbExternalProgram::IsAvailable(wxConfigBase* config) const
{
    const wxString path = GetPath(config);
    // The path counts only when it is absolute, exists, and is executable; a bare program name is
    // refused.
    return !path.empty() && wxFileName(path).IsAbsolute() && wxFileName::FileExists(path) && wxFileName::IsFileExecutable(path);
}

bool tbExternalProgram::Launch(wxConfigBase* config, const wxArrayString& args, wxString* error) const
{
    if (!IsAvailable(config))
    {
        if (error)
            *error = wxString::Format(_("%s is not available."), m_Name);
        return false;
    }
    const wxString path = GetPath(config);
    // wxExecute with a vector runs the program directly: no shell sees the arguments.
    std::vector<wxString> storage;
    // The program's own path goes first, as argv[0].
    storage.push_back(path);
    for (const wxString& a : args)
        storage.push_back(a);
    std::vector<const wxChar*> argv;
    for (const wxString& s : storage)
        argv.push_back(s.wc_str());
    // wxExecute expects the vector to end with a null pointer.
    argv.push_back(nullptr);
    // Starts the program without waiting for it; a pid of 0 or less means it could not be started.
    const long pid = wxExecute(argv.data(), wxEXEC_ASYNC);
    if (pid <= 0)
    {
        if (error)
            *error = wxString::Format(_("%s could not be started."), m_Name);
        return false;
    }
    return true;
}

const tbExternalProgram& tbExternalProgram::FirmwareUpdater()
{
    // Made on the first call and shared from then on; C++ makes that first construction safe
    // across threads.
    static const tbExternalProgram program(wxT("Pyrewright"), wxT("PyrewrightPath"));
    return program;
}

const tbExternalProgram& tbExternalProgram::LibraryEditor()
{
    static const tbExternalProgram program(wxT("Lanternbook"), wxT("LanternbookPath"));
    return program;
}
