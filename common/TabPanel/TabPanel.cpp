#include "common/TabPanel/TabPanel.h"

#include "Library/Dialogs/SharedLook.h"

#include <set>

tbTabDragState g_TabDragState;

tbTabPanel::tbTabPanel(wxWindow* parent, wxWindowID id, const wxString& name, tbTabInfo* info)
    : wxAuiNotebook(parent, id, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS)
{
    (void)info;
    SetName(name);
    SetDarkBackground(this);
}

void tbTabPanel::InsertTab(wxWindow* page, const wxString& caption, int index)
{
    const wxString text = caption.empty() ? page->GetName() : caption;
    if (index < 0 || (size_t)index >= GetPageCount())
        AddPage(page, text);
    else
        InsertPage(index, page, text);
}

wxString tbTabPanel::NewPanelName(const wxWindowList& windows)
{
    std::set<long> used;
    auto take = [&used](wxWindow* w) {
        long n;
        if (dynamic_cast<tbTabPanel*>(w) && w->GetName().ToLong(&n))
            used.insert(n);
    };
    for (wxWindow* w : windows)
    {
        take(w);
        if (w->GetName() == wxT("frame"))
            for (wxWindow* c : w->GetChildren())
                take(c);
    }
    long n = 0;
    while (used.count(n))
        ++n;
    return wxString::Format(wxT("%d"), (int)n);
}

void AddRdmDeviceListTab(wxAuiManager* manager, tbTabInfo* info)
{
    (void)manager;
    (void)info;
}
