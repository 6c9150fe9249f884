#pragma once
#include <wx/frame.h>
#include <wx/string.h>

class tbMainFrame;
extern tbMainFrame* g_MainFrame;
extern bool g_RdmEnabled;

// The main window of the application.
class tbMainFrame : public wxFrame
{
public:
    tbMainFrame();
    ~tbMainFrame() override;

    // Rebuilds the window title from the open show and the RDM state.
    void UpdateTitle();
    static wxString BuildTitle(const wxString& currentFile, bool rdmEnabled);

    wxString m_CurrentFile;
};
