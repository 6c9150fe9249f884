#pragma once
// The filtered plan view page.
#include <wx/panel.h>

class pqPool;
struct tbTabInfo;

class tbFilterCanvas : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbFilterCanvas);

public:
    tbFilterCanvas() = default;
    tbFilterCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter);

    // The page's description: type, name, filter and the view (position,
    // zoom, grid size, options), and back.
    void StoreTabInfo(tbTabInfo* description);
    void RestoreTabInfo(const tbTabInfo& description);
    const wxString& GetFilter() const { return m_Filter; }
    void SetFilter(const wxString& filter) { m_Filter = filter; }
    // Before the show is cleared: lets go of the pool, so that destroying the
    // view later reaches no pool.
    void DetachObjects() { m_Pool = nullptr; }

private:
    pqPool* m_Pool = nullptr;
    wxString m_Filter;
    // The view until the plan canvas arrives.
    double m_PanX = 0;
    double m_PanY = 0;
    float m_Zoom = 1;
    float m_GridSize = 50;
    int m_Options = 0;
};
