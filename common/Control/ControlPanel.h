#pragma once
// The control panel: the live page of the first selected object.
#include <wx/panel.h>

class tbControlPanel : public wxPanel
{
public:
    tbControlPanel(wxWindow* parent, wxWindowID id);
    void OnTimer(unsigned int elapsedMs) { (void)elapsedMs; }
    // Builds the page of the current selection again.
    void Rebuild() {}
};
