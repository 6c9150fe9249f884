#pragma once
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

// Plain record describing one tab of a tab panel: what kind of page it is,
// its caption and filter, and the columns of a list page.
struct tbTabInfo
{
    wxString Name;
    wxString Filter;
    wxString Type;
    wxArrayString History;
    wxArrayString ColumnLabels;
    wxArrayInt ColumnWidths;
};
