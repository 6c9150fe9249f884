#pragma once
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class tbTabPanel;
class wxWindow;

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
    // A universe view of a node's port: the node's IPv4 address and the port
    // number from 1; 0 for a view of a universe of the show.
    uint32_t NodeAddress = 0;
    int32_t PortNumber = 0;
    // A canvas page's view.
    double PositionX = 0;
    double PositionY = 0;
    float Zoom = 0;
    float GridSize = 0;
    int32_t Options = 0;  // bits whose meaning each page kind defines

    // The drag and the pending tab, used only by g_DragTabInfo. The pointers
    // are not owned; a tab panel clears the ones naming it when it goes.
    bool m_Dragging = false;
    int m_DragIndex = 0;
    tbTabPanel* m_SourcePanel = nullptr;  // panel of the last press on a selected tab
    tbTabPanel* m_TargetPanel = nullptr;  // panel under the pointer at the release
    wxWindow* m_DragPage = nullptr;
    bool m_NoTabPending = true;  // no copied or moved tab waits for a "To here"
    int m_MouseState = 0;        // 1 after a left press on the selected tab
    wxPoint m_PressScreenPos;
    int m_PressIndex = 0;
};

// The one record all tab panels share: the description of the tab being
// copied, moved or dragged, and the state of the drag.
extern tbTabInfo g_DragTabInfo;

// The tabs of one tab panel, in page order; the list owns its records.
using tbTabInfoList = std::vector<std::unique_ptr<tbTabInfo>>;
