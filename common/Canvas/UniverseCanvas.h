#pragma once
// The live view of one universe. Stand-in: a named page that keeps its
// universe, so the universe's context menu can open it in a tab panel.
#include <wx/panel.h>

class tbUniverse;

class tbUniverseCanvas : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbUniverseCanvas);

public:
    tbUniverseCanvas() = default;
    tbUniverseCanvas(wxWindow* parent, wxWindowID id, const wxString& caption, tbUniverse* universe);

    tbUniverse* GetUniverse() const { return m_Universe; }

private:
    tbUniverse* m_Universe = nullptr;  // not owned
};
