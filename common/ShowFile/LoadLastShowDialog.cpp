/*
 * Holds two dialogs for opening a show: one asks whether to load the last show and answers yes on
 * its own after a countdown, the other shows progress while a show loads. The question dialog
 * drives a tbLastShowCountdown from a 50 ms timer and mirrors its value in a gauge. A modal-dialog
 * hook pauses the countdown while any other modal window is up. Answer and Supersede end the
 * question with EndModal when it is modal; otherwise they set the return code and hide the dialog.
 */
#include "common/ShowFile/LoadLastShowDialog.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
const int ID_COUNTDOWN_TIMER = 6000;
const int ID_GAUGE = 6001;

// Counts the modal windows that are up (the toolkit's message boxes and file
// dialogs included), so the countdown never answers for a user who is busy
// with one of them.
class ModalWatch : public wxModalDialogHook
{
public:
    int open = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++open;
        // wxID_NONE lets the dialog being shown go ahead as usual; the hook only counts.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --open; }
};

ModalWatch& TheModalWatch()
{
    // Never deleted: it stays registered for the life of the process.
    static ModalWatch* watch = [] {
        auto* w = new ModalWatch();
        w->Register();
        return w;
    }();
    return *watch;
}
}  // namespace

bool tbLoadLastShowDialog::IsAnotherModalUp()
{
    return TheModalWatch().open > 0;
}

wxString tbLoadLastShowDialog::ShortenPath(const wxString& path, size_t maxChars)
{
    // A limit below 5 leaves the path as it is. A 20-character path with a limit of 11 keeps head
    // 4 and tail 4, giving "abcd...wxyz".
    if (path.length() <= maxChars || maxChars < 5)
        return path;
    const size_t head = (maxChars - 3) / 2;
    const size_t tail = maxChars - 3 - head;
    return path.Left(head) + wxT("...") + path.Right(tail);
}

wxBEGIN_EVENT_TABLE(tbLoadLastShowDialog, wxDialog)
    EVT_TIMER(ID_COUNTDOWN_TIMER, tbLoadLastShowDialog::OnTimer)
    EVT_BUTTON(wxID_YES, tbLoadLastShowDialog::OnYes)
    EVT_BUTTON(wxID_NO, tbLoadLastShowDialog::OnNo)
wxEND_EVENT_TABLE()

tbLoadLastShowDialog::tbLoadLastShowDialog(wxWindow* parent, wxWindowID id, const wxString& showPath)
    : wxDialog(parent, id, ShortenPath(showPath, ms_TitleChars), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               wxT("dialog")),
      m_ShowPath(showPath),
      m_Timer(this, ID_COUNTDOWN_TIMER)
{
    SetBackgroundColour(GetGreyColour());
    SetForegroundColour(GetDarkColour());

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(GetLogoSmall())), 0, wxALL, 15);
    wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
    // A long path is shortened in the middle, so both its start and its
    // file name stay readable and the question stays on the display.
    TheModalWatch();
    const wxRect area = wxDisplay(parent ? static_cast<const wxWindow*>(parent) : this).GetClientArea();
    // The text may take two thirds of the display's width and at least 200 pixels; a
    // 1920-pixel-wide area allows 1280.
    const int textWidth = std::max(200, area.GetWidth() * 2 / 3);
    // The path is shortened twice: first by characters, then by measured pixels for this dialog's
    // font.
    const wxString shown = wxControl::Ellipsize(ShortenPath(showPath, ms_LabelChars), wxClientDC(this), wxELLIPSIZE_MIDDLE, textWidth);
    col->Add(new wxStaticText(this, wxID_ANY, _("Load ") + shown + wxT("?"), wxDefaultPosition, wxDefaultSize, 0, wxT("staticText")), 0,
             wxALL, 5);
    m_Gauge = new wxGauge(this, ID_GAUGE, tbLastShowCountdown::ms_Range, wxDefaultPosition, wxSize(400, 20), wxGA_HORIZONTAL,
                          wxDefaultValidator, wxT("gauge"));
    // The gauge starts full and falls as the countdown runs.
    m_Gauge->SetValue(tbLastShowCountdown::ms_Range);
    col->Add(m_Gauge, 0, wxALL | wxEXPAND, 5);
    col->Add(CreateStdDialogButtonSizer(wxYES | wxNO), 0, 0, 0);
    row->Add(col, 0, wxALL, 5);
    SetSizer(row);

    // Each 50 ms tick hands its interval to the countdown's Tick.
    m_Timer.Start(50, wxTIMER_CONTINUOUS);

    Fit();
    SetMinSize(GetSize());
    const wxSize fitted = GetSize();
    // A fitted size larger than the display area is cut down to it, and the maximum size keeps the
    // dialog from growing past it.
    if (fitted.GetWidth() > area.GetWidth() || fitted.GetHeight() > area.GetHeight())
    {
        const wxSize bounded(std::min(fitted.GetWidth(), area.GetWidth()), std::min(fitted.GetHeight(), area.GetHeight()));
        SetMinSize(bounded);
        SetSize(bounded);
    }
    SetMaxSize(area.GetSize());
    // A return code of 0 marks the question as not yet answered, which Answer relies on when the
    // dialog is not modal.
    SetReturnCode(0);
    Centre();
}

tbLoadLastShowDialog::~tbLoadLastShowDialog()
{
    m_Timer.Stop();
}

void tbLoadLastShowDialog::OnTimer(wxTimerEvent&)
{
    // Paused while another modal window is up: it may be the user's.
    if (IsAnotherModalUp())
        return;
    // When Tick reports that the countdown has run out, the timer stops and the dialog answers yes
    // itself.
    if (m_Countdown.Tick(m_Timer.GetInterval()))
    {
        m_Timer.Stop();
        Answer(true);
        return;
    }
    // The gauge is only updated while the countdown is not marked done.
    if (!m_Countdown.m_Done)
        m_Gauge->SetValue(m_Countdown.m_Value);
}

void tbLoadLastShowDialog::OnYes(wxCommandEvent&)
{
    Answer(true);
}

void tbLoadLastShowDialog::OnNo(wxCommandEvent&)
{
    Answer(false);
}

void tbLoadLastShowDialog::Answer(bool yes)
{
    // Whatever answered first stands: the countdown never overturns the user.
    m_Countdown.Stop();
    m_Timer.Stop();
    if (IsModal())
    {
        EndModal(yes ? wxID_YES : wxID_NO);
        return;
    }
    // When the dialog is not modal, the first answer's code is kept, so a later click after an
    // automatic yes does not replace it.
    if (GetReturnCode() == 0)
        SetReturnCode(yes ? wxYES : wxNO);
    Hide();
}

void tbLoadLastShowDialog::Supersede()
{
    // The dialog is closed as a "no" without going through Answer. It is marked superseded, and
    // the return code is set whatever it held before.
    m_Superseded = true;
    m_Countdown.Stop();
    m_Timer.Stop();
    SetReturnCode(wxNO);
    Hide();
}

tbLoadingShowDialog::tbLoadingShowDialog(wxWindow* parent, const wxString& filePath, const wxString& title)
    : tbModalProgressDialog(MakeTitle(title, filePath), filePath, 100, parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE)
{
    SetBackgroundColour(GetGreyColour());
    SetForegroundColour(GetDarkColour());
    Centre();
}

wxString tbLoadingShowDialog::MakeTitle(const wxString& title, const wxString& filePath)
{
    if (filePath.empty())
        return title;
    // A file path gives the title followed by the quoted file name with its extension; an empty
    // path gives the title alone.
    return title + _(" '") + wxFileName(filePath).GetFullName() + wxT("'");
}
