#pragma once
// The live view of one universe. Stand-in: a named page that keeps its
// universe and its view settings (zoom, options), so the universe's context
// menu can open it in a tab panel and a layout can keep it.
#include <wx/panel.h>

class tbUniverse;
struct tbTabInfo;

class tbUniverseCanvas : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbUniverseCanvas);

public:
    tbUniverseCanvas() = default;
    tbUniverseCanvas(wxWindow* parent, wxWindowID id, const wxString& caption, tbUniverse* universe);
    ~tbUniverseCanvas() override;

    tbUniverse* GetUniverse() const { return m_Universe; }
    // Type, name, the universe's ID and type (when it has one), zoom and
    // options; and back (options and zoom).
    void StoreTabInfo(tbTabInfo* description);
    void RestoreTabInfo(const tbTabInfo& description);

private:
    void OnUniverseDeleted(wxCommandEvent& event);

    tbUniverse* m_Universe = nullptr;  // not owned; cleared when it is deleted
    float m_Zoom = 1;
    int m_Options = 0;
};
