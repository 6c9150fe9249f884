#pragma once
// The start-up question that offers the last show, with a countdown that
// answers yes by itself after about seven seconds.
#include <wx/dialog.h>
#include <wx/timer.h>

class wxGauge;

// The countdown: from 7000 down by the timer's interval per tick.
class tbLastShowCountdown
{
public:
    static const int ms_Range = 7000;

    // One tick; true when the countdown ends with this tick (answer yes).
    bool Tick(int interval)
    {
        if (m_Done)
            return false;
        if (m_Value <= interval)
        {
            m_Done = true;
            return true;
        }
        m_Value -= interval;
        return false;
    }
    void Stop() { m_Done = true; }
    int m_Value = ms_Range;
    bool m_Done = false;
};

class tbLoadLastShowDialog : public wxDialog
{
public:
    tbLoadLastShowDialog(wxWindow* parent, wxWindowID id, const wxString& showPath);
    ~tbLoadLastShowDialog() override;

    void OnTimer(wxTimerEvent& event);
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
    // Answers: ends a modal loop, or keeps the answer as the return code
    // (2 yes, 8 no) and hides. The first answer stands.
    void Answer(bool yes);
    // The program answered no because a document arrived to be opened; the
    // frame then leaves the show path alone.
    void Supersede();

    // The path with its middle replaced by "..." when it is longer than
    // maxChars characters.
    static wxString ShortenPath(const wxString& path, size_t maxChars);
    // True while any modal window of the program is up.
    static bool IsAnotherModalUp();
    static constexpr size_t ms_TitleChars = 80;
    static constexpr size_t ms_LabelChars = 200;

    wxString m_ShowPath;
    wxTimer m_Timer;
    wxGauge* m_Gauge = nullptr;
    tbLastShowCountdown m_Countdown;
    bool m_Superseded = false;

private:
    wxDECLARE_EVENT_TABLE();
};

#include "common/Platform/ModalProgress.h"

// The progress window while a show file is read (application-modal).
class tbLoadingShowDialog : public tbModalProgressDialog
{
public:
    tbLoadingShowDialog(wxWindow* parent, const wxString& filePath, const wxString& title);
    // "title 'name.tmb'" for a path, the title alone without one.
    static wxString MakeTitle(const wxString& title, const wxString& filePath);
};
