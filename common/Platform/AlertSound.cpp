/*
 * Loads an alert sound once, at construction, and plays it without waiting. m_Sound is set only
 * when the file exists and loads, so otherwise IsOk and Play both report that nothing plays.
 */
#include "common/Platform/AlertSound.h"

#include "common/Platform/ResourceLocator.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sound.h>

tbAlertSound::tbAlertSound(const wxString& path)
{
#if wxUSE_SOUND
    wxString file = path;
    // Relative names resolve under the resource folder before the existence check.
    if (!file.empty() && wxFileName(file).IsRelative())
        file = tbResourceLocator::GetResourcePath(file);
    if (file.empty() || !wxFileName::FileExists(file))
        return;
    wxLogNull quiet; // a machine without a sound device is not an error worth a message
    auto sound = std::make_unique<wxSound>();
    if (sound->Create(file) && sound->IsOk())
        m_Sound = std::move(sound);
#else
    (void)path;
#endif
}

tbAlertSound::~tbAlertSound() = default;

bool tbAlertSound::IsOk() const
{
    return m_Sound != nullptr;
}

bool tbAlertSound::Play()
{
#if wxUSE_SOUND
    if (!m_Sound)
        return false;
    wxLogNull quiet;
    return m_Sound->Play(wxSOUND_ASYNC);
#else
    return false;
#endif
}
