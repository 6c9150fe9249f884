#pragma once
#include "Library/Dialogs/FilterList.h"

struct tbTabInfo;

// The application's list tab: the filtered object list in the dark look, a
// page of the tab panels. It describes itself in a tab description and turns
// the filter entry's Shift+Return into a request for a new tab.
class tbFilterList : public pqFilterList
{
public:
    tbFilterList();
    tbFilterList(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& baseFilter);
    ~tbFilterList() override;

    void StoreTabInfo(tbTabInfo* description);
    void OnFilterTextChanged(wxCommandEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(tbFilterList);
    wxDECLARE_EVENT_TABLE();
};
