#pragma once
// A short alert sound from the resource folder. Plays where the toolkit's
// sound support works and stays silent otherwise (no sound file, no sound
// device, no sound support in the build).

#include <wx/string.h>

#include <memory>

class wxSound;

class tbAlertSound
{
public:
    // path: a sound file; relative paths are taken below the resource folder.
    explicit tbAlertSound(const wxString& path);
    ~tbAlertSound();
    tbAlertSound(const tbAlertSound&) = delete;
    tbAlertSound& operator=(const tbAlertSound&) = delete;

    bool IsOk() const;
    // Starts the sound without waiting for it; false when nothing plays.
    bool Play();

private:
    std::unique_ptr<wxSound> m_Sound;
};
