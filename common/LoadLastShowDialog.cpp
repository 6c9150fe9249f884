/*
 * Asks whether to load a show, with a gauge that drains on a 50 ms timer; when the countdown runs
 * out the dialog answers yes by itself. Every answer, whether from the countdown, the Yes button
 * or the No button, goes through Answer. Answer stops the timer and either ends the modal loop or,
 * when shown modeless, records the result and hides. Supersede dismisses the dialog as No from
 * outside. A separate progress dialog shows a show being loaded, titled with the file's name.
 */
#include "common/LoadLastShowDialog.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{
// The timer id must match the EVT_TIMER entry below, or ticks reach no handler.
const int ID_COUNTDOWN_TIMER = 6000;
const int ID_GAUGE = 6001;
}  // namespace

wxBEGIN_EVENT_TABLE(tbLoadLastShowDialog, wxDialog)
    EVT_TIMER(ID_COUNTDOWN_TIMER, tbLoadLastShowDialog::OnTimer)
    EVT_BUTTON(wxID_YES, tbLoadLastShowDialog::OnYes)
    EVT_BUTTON(wxID_NO, tbLoadLastShowDialog::OnNo)
wxEND_EVENT_TABLE()

tbLoadLastShowDialog::tbLoadLastShowDialog(wxWindow* parent, wxWindowID id, const wxString& showPath)
    : wxDialog(parent, id, showPath, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog")),
      m_ShowPath(showPath),
      m_Timer(this, ID_COUNTDOWN_TIMER)
{
    SetBackgroundColour(GetGreyColour());
    SetForegroundColour(GetDarkColour());

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(GetLogoSmall())), 0, wxALL, 15);
    wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
    col->Add(new wxStaticText(this, wxID_ANY, _("Load ") + showPath + wxT("?"), wxDefaultPosition, wxDefaultSize, 0, wxT("staticText")), 0,
             wxALL, 5);
    m_Gauge = new wxGauge(this, ID_GAUGE, tbLastShowCountdown::ms_Range, wxDefaultPosition, wxSize(400, 20), wxGA_HORIZONTAL,
                          wxDefaultValidator, wxT("gauge"));
    // The gauge starts full and the countdown lowers it towards zero.
    m_Gauge->SetValue(tbLastShowCountdown::ms_Range);
    col->Add(m_Gauge, 0, wxALL | wxEXPAND, 5);
    col->Add(CreateStdDialogButtonSizer(wxYES | wxNO), 0, 0, 0);
    row->Add(col, 0, wxALL, 5);
    SetSizer(row);

    // Each tick passes this 50 ms interval to Tick in OnTimer.
    m_Timer.Start(50, wxTIMER_CONTINUOUS);

    Fit();
    SetMinSize(GetSize());
    // A code of 0 means no answer yet; a modeless Answer keeps the first code set after this.
    SetReturnCode(0);
    Centre();
}

tbLoadLastShowDialog::~tbLoadLastShowDialog()
{
    m_Timer.Stop();
}

void tbLoadLastShowDialog::OnTimer(wxTimerEvent&)
{
    // Tick returns true once the countdown has run out, which loads the show as if Yes were
    // pressed.
    if (m_Countdown.Tick(m_Timer.GetInterval()))
    {
        m_Timer.Stop();
        Answer(true);
        return;
    }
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
    // A modal caller gets wxID_YES or wxID_NO from ShowModal; a modeless caller reads wxYES or
    // wxNO from the return code.
    if (IsModal())
    {
        EndModal(yes ? wxID_YES : wxID_NO);
        return;
    }
    if (GetReturnCode() == 0)
        SetReturnCode(yes ? wxYES : wxNO);
    Hide();
}

void tbLoadLastShowDialog::Supersede()
{
    // Sets wxNO even over an answer already given, and stops the countdown so no later tick
    // answers.
    m_Superseded = true;
    m_Countdown.Stop();
    m_Timer.Stop();
    SetReturnCode(wxNO);
    Hide();
}

tbLoadingShowDialog::tbLoadingShowDialog(wxWindow* parent, const wxString& filePath, const wxString& title)
    : wxProgressDialog(MakeTitle(title, filePath), filePath, 100, parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE)
{
    SetBackgroundColour(GetGreyColour());
    SetForegroundColour(GetDarkColour());
    Centre();
}

wxString tbLoadingShowDialog::MakeTitle(const wxString& title, const wxString& filePath)
{
    if (filePath.empty())
        return title;
    // Only the file name is used: "Loading" with "/shows/a.xml" gives "Loading 'a.xml'".
    return title + _(" '") + wxFileName(filePath).GetFullName() + wxT("'");
}
