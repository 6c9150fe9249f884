#pragma once
// The modeless question a node asks after a verify found differences: it
// only records the pressed button and hides itself; the node picks the
// answer up on its tick.
#include <wx/dialog.h>

#include <cstdint>

// Answer codes (the toolkit's yes, no, cancel; 240 for all nodes).
enum
{
    tbPROGRAM_NODE_PROGRAM = 2,
    tbPROGRAM_NODE_READ = 8,
    tbPROGRAM_NODE_DISMISS = 16,
    tbPROGRAM_NODE_PROGRAM_ALL = 240,
};

class tbProgramNodeDialog : public wxDialog
{
public:
    tbProgramNodeDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message);

    void OnButton(wxCommandEvent& event);
    uint32_t GetAnswer() const { return m_Answer; }

private:
    uint32_t m_Answer = tbPROGRAM_NODE_DISMISS;

    wxDECLARE_EVENT_TABLE();
};
