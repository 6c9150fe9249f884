/*
 * Registers the main frame in g_MainFrame when built and titles it from the open file's base name
 * and the RDM flag.
 */
#include "TembraMainFrame.h"

#include <wx/filename.h>
#include <wx/intl.h>

tbMainFrame* g_MainFrame = nullptr;
bool g_RdmEnabled = false;

tbMainFrame::tbMainFrame() : wxFrame(nullptr, wxID_ANY, wxString())
{
    g_MainFrame = this;
    UpdateTitle();
    SetSize(wxSize(1200, 700));
    SetMinSize(wxSize(800, 350));
}

tbMainFrame::~tbMainFrame()
{
    // The global is cleared only while it still points here, so a frame made later stays
    // registered.
    if (g_MainFrame == this)
        g_MainFrame = nullptr;
}

wxString tbMainFrame::BuildTitle(const wxString& currentFile, bool rdmEnabled)
{
    wxString title = wxT("Pirova");
    title += wxT(" by TPW Lighting Systems");
    if (!currentFile.empty())
    {
        wxString name = wxFileName(currentFile).GetName();
        title += wxT(" - ");
        // A path with no base name, such as one ending in a separator, is titled New File.
        title += name.empty() ? wxString(wxT("New File")) : name;
    }
    if (rdmEnabled)
        title += _(" [RDM Enabled]");
    return title;
}

void tbMainFrame::UpdateTitle()
{
    SetTitle(BuildTitle(m_CurrentFile, g_RdmEnabled));
}
