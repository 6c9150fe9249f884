/*
 * Gives each derived dialog one panel inside a vertical sizer. This object owns the sizer until
 * FitToSizer makes it the dialog's sizer; from then on the dialog owns it and deletes it.
 */
#include "common/Dialogs/BaseDialog.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/panel.h>
#include <wx/sizer.h>

// With both pointers null, FitToSizer returns at once and the destructor has nothing to free.
tbBaseDialog::tbBaseDialog() = default;

tbBaseDialog::tbBaseDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    m_Panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    m_Sizer->Add(m_Panel, 1, wxEXPAND, 0);
    m_Panel->SetBackgroundColour(GetGreyColour());
    m_Panel->SetForegroundColour(GetDarkColour());
}

tbBaseDialog::~tbBaseDialog()
{
    // m_Sizer is deleted here only if it never became the dialog's sizer.
    if (m_Sizer && GetSizer() != m_Sizer)
    {
        // The panel is detached first because it is a child window of the dialog and does not
        // belong to the sizer.
        m_Sizer->Detach(m_Panel);
        delete m_Sizer;
    }
}

void tbBaseDialog::FitToSizer()
{
    if (!m_Sizer)
        return;
    SetSizer(m_Sizer, true);
    m_Sizer->Fit(this);
    m_Sizer->SetSizeHints(this);
}
