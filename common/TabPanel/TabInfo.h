#pragma once
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

// Plain record describing one tab of a tab panel: what kind of page it is,
// its caption and filter, the columns of a list page and the view settings of
// a canvas page. Copied by value; which fields count depends on Type.
struct tbTabInfo
{
    wxString Name;    // the page's window name, its caption
    wxString Filter;  // the filter of the objects the page shows
    wxString Type;    // the page's class name
    // The filter entry's remembered texts: kept in memory only, never saved.
    wxArrayString History;
    // A list page's columns, left to right, and their widths in pixels; the
    // n-th width belongs to the n-th label.
    wxArrayString ColumnLabels;
    wxArrayInt ColumnWidths;
    // A universe view's universe. Every page made from a record sets the
    // fields its kind uses first, so the starting values are plain zeros.
    uint32_t UniverseID = 0;
    int32_t UniverseType = 0;  // 0 sACN, 1 Art-Net, 2 Orbalis
    // A canvas page's view.
    double PositionX = 0;
    double PositionY = 0;
    float Zoom = 0;
    float GridSize = 0;
    int32_t Options = 0;  // bits whose meaning each page kind defines
};

// The tab panels' shared record of the tab being copied or dragged.
extern tbTabInfo g_SharedTabInfo;

// The tabs of one tab panel, in page order; the list owns its records.
using tbTabInfoList = std::vector<std::unique_ptr<tbTabInfo>>;
