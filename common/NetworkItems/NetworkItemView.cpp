// A network item on the plan canvases, in the object lists, in its context
// menu and in the printed sheet.
#include "common/NetworkItems/NetworkItem.h"

#include "Library/Canvas/CanvasFont.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "Library/Object/PoolPrint.h"
#include "common/Platform/TextPainter.h"
#include "common/MainFrame/StatusIcons.h"

#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/menu.h>

#include <algorithm>
#include <cmath>

namespace
{
enum
{
    // Command id that AppendContextMenu adds to the menu and OnContextMenu matches.
    ID_REMOVE_LOST = 6102,
};

const wxColour kSelectedFrame(200, 200, 200, 255);
const wxColour kBadgeLost(177, 0, 0, 255);
const wxColour kBadgeOnline(55, 177, 0, 255);
const wxColour kBadgeDuplicate(228, 133, 16, 255);

// Returns null for states without a badge, such as loaded or new; DrawObjectDetails then draws no
// dot.
const wxColour* BadgeColour(uint32_t state)
{
    switch (state)
    {
    case tbNETWORK_ITEM_LOST: return &kBadgeLost;
    case tbNETWORK_ITEM_ONLINE: return &kBadgeOnline;
    case tbNETWORK_ITEM_DUPLICATE:
    case tbNETWORK_ITEM_UNIT_MISSING: return &kBadgeDuplicate;  // drawn like a duplicate
    default: return nullptr;
    }
}

}  // namespace

// The text, cut with ".." when it is drawn wider than limit; room is what
// the cut keeps.
wxString CutToFit(wxGraphicsContext* gc, const wxString& text, double limit, double room)
{
    double w = 0, h = 0;
    gc->GetTextExtent(text, &w, &h);
    // Text that fits within limit is returned whole. Otherwise FitCharacters decides how many
    // leading characters to keep before "..".
    if (w <= limit)
        return text;
    return text.Left(FitCharacters(text.length(), w, room)) + wxT("..");
}

wxString CutToFit(tbTextPainter& painter, const wxString& text, double limit, double room)
{
    double w = 0, h = 0;
    painter.GetTextExtent(text, &w, &h);
    if (w <= limit)
        return text;
    return text.Left(FitCharacters(text.length(), w, room)) + wxT("..");
}

// Assumes every character is equally wide and keeps trunc(length*room/width - 1) + 1 characters.
// For example, length 20, width 100 and room 38 give 7.6 - 1 = 6.6, which truncates to 6, plus 1
// makes 7. The result is held between 1 and length; only empty text gives 0.
size_t FitCharacters(size_t length, double width, double room)
{
    if (length == 0)
        return 0;
    if (!(width > 0) || !std::isfinite(room))
        return 1;
    const double n = std::trunc((double)length * room / width - 1.0) + 1.0;
    // The negated test also catches NaN, which any plain comparison would let through.
    if (!(n >= 1))
        return 1;
    return n >= (double)length ? length : (size_t)n;
}

void tbNetworkItem::DrawObject(wxGraphicsContext* gc, float)
{
    // An item with m_Partner set draws nothing of its own.
    if (m_Partner)
        return;
    float w = 0, h = 0;
    GetInnerSize(w, h);
    const wxColour colour = m_Colour.GetColour();
    gc->SetBrush(wxBrush(colour));
    // A selected item gets a light grey frame; otherwise the frame takes the fill colour and does
    // not show.
    gc->SetPen(wxPen(IsSelected() ? kSelectedFrame : colour, 2));
    gc->DrawRoundedRectangle(0, 0, w, h, 2);
    // Thousands of boxes on a wide view: their numbers from kept layouts.
    tbTextPainter text(gc);
    text.SetFont(CanvasBoldFont(10), *wxWHITE);
    const uint32_t id = m_Id.GetValue();
    // An id of 0 is shown as "-", as in the list cell and the printed row.
    text.DrawText(id != 0 ? wxString::Format(wxT("%i"), (int)id) : wxString(wxT("-")), 2, 2);
}

void tbNetworkItem::DrawObjectDetails(wxGraphicsContext* gc, int, float zoom)
{
    if (m_Partner)
        return;
    // Badges appear below zoom 5 only, for states from tbNETWORK_ITEM_LOST upward; BadgeColour
    // then picks the colour or skips the badge.
    if (zoom < 5.0f && m_State >= tbNETWORK_ITEM_LOST)
        if (const wxColour* badge = BadgeColour(m_State))
        {
            gc->SetBrush(wxBrush(*badge));
            gc->SetPen(wxPen(GetGreyColour(), 1));
            gc->DrawRoundedRectangle(12, 12, 20, 20, 10);
        }
    // Lower zoom values draw more. At 0.3 and above, only the box and badge are drawn. Above 0.08
    // and below 0.3, the name is added. At 0.08 or below, the name, address, status and
    // information panel are drawn.
    if (zoom >= 0.3f)
        return;
    const double width = m_Width, height = m_Height;
    if (zoom > 0.08f)
    {
        tbTextPainter text(gc);
        text.SetFont(CanvasBoldFont(5), *wxWHITE);
        text.DrawText(CutToFit(text, m_Name.GetValue(), width - 10, width - 12), 2, 37);
        return;
    }
    gc->SetFont(CanvasBoldFont(3), *wxWHITE);
    gc->DrawText(CutToFit(gc, m_Name.GetValue(), width / 2 - 2, width / 2 - 5), width / 2 - 1, 4);
    gc->SetFont(CanvasBoldFont(1), *wxWHITE);
    gc->DrawText(_("IP Address: ") + m_IpAddress.GetValue(), width / 2 - 1, 7);
    gc->DrawText(_("Status: ") + GetNetworkStatusText(m_State), width / 2 - 1, 8);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(GetGreyColour()));
    // The grey panel is the area DrawInformation writes into. Translate lets it draw from (0,0),
    // and PushState/PopState restore the transform afterwards.
    gc->DrawRoundedRectangle(2, 11, width - 9, height - 18, 1);
    gc->PushState();
    gc->Translate(3, 12);
    DrawInformation(gc, zoom);
    gc->PopState();
}

void tbNetworkItem::DrawInformation(wxGraphicsContext* gc, float)
{
    gc->DrawText(_("No extra information available"), 0, 0);
}

wxString GetNetworkStatusText(uint32_t state)
{
    switch (state)
    {
    case tbNETWORK_ITEM_LOADED: return _("Loaded form File");
    case tbNETWORK_ITEM_NEW: return _("Offline");
    case tbNETWORK_ITEM_LOST: return _("Lost");
    case tbNETWORK_ITEM_ONLINE: return _("Online");
    case tbNETWORK_ITEM_DUPLICATE: return _("Multiple senders");
    default: return wxString();
    }
}

// Returns an index into the list that LoadNetworkStatusIcons builds: 0 grey, 1 green, 2 orange, 3
// red, 4 warning triangle. An online item whose address is not reachable gets the triangle. Other
// states give -1.
int GetNetworkStatusIcon(uint32_t state, uint32_t ipv4)
{
    switch (state)
    {
    case tbNETWORK_ITEM_LOADED:
    case tbNETWORK_ITEM_NEW: return 0;
    case tbNETWORK_ITEM_LOST: return 3;
    case tbNETWORK_ITEM_ONLINE: return IsAddressReachable(ipv4) ? 1 : 4;
    case tbNETWORK_ITEM_DUPLICATE:
    case tbNETWORK_ITEM_UNIT_MISSING: return 2;  // listed like a duplicate
    default: return -1;
    }
}

void LoadNetworkStatusIcons(wxImageList& images)
{
    // The order of these Add calls fixes the indexes that GetNetworkStatusIcon returns.
    images.RemoveAll();
    images.Add(MakeStatusLightIcon(wxColour(150, 150, 150)));
    images.Add(MakeStatusLightIcon(wxColour(55, 177, 0)));
    images.Add(MakeStatusLightIcon(wxColour(228, 133, 16)));
    images.Add(MakeStatusLightIcon(wxColour(177, 0, 0)));
    images.Add(MakeWarningTriangleIcon());
}

void tbNetworkItem::GetCellInfo(const wxString& name, wxListItem& cell)
{
    if (name != wxT("GenericID"))
    {
        pqCanvasObjectWithProperties::GetCellInfo(name, cell);
        return;
    }
    cell.SetMask(cell.GetMask() | wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
    // A hidden id leaves the cell blank, and an id of 0 shows "-".
    if (m_Id.HasFlag(pqPROPERTY_HIDDEN))
        cell.SetText(wxString());
    else if (m_Id.GetValue() == 0)
        cell.SetText(wxT("-"));
    else
        cell.SetText(GetDisplayText(name));
    cell.SetImage(GetNetworkStatusIcon(m_State, m_IPv4));
}

void tbNetworkItem::AppendContextMenu(wxMenu* menu)
{
    menu->Append(ID_REMOVE_LOST, _("Remove Lost"), _("Remove Lost Network Items"));
}

void tbNetworkItem::OnContextMenu(wxCommandEvent& event, wxWindow*)
{
    if (event.GetId() == ID_REMOVE_LOST)
        RemoveLostNetworkItems();
}

// Walks a filtered list of network items rather than g_Pool's own list, which the loop removes
// from. Each lost item is deselected, removed from the pool and deleted.
void RemoveLostNetworkItems()
{
    if (!g_Pool)
        return;
    pqObjectWithPropertiesPool items;
    g_Pool->GetFiltered(&items, wxT("GenericDescription==Network Item"));
    for (auto node = items.GetFirst(); node; node = node->GetNext())
    {
        tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData());
        if (!item || item->m_State != tbNETWORK_ITEM_LOST)
            continue;
        item->SetSelected(false, true);
        g_Pool->Remove(item, true);
        delete item;
    }
}

wxArrayString tbNetworkItem::GetSortKeys()
{
    wxArrayString keys;
    keys.Add(wxT("GenericDescription"));
    keys.Add(wxT("GenericID"));
    keys.Add(wxT("GenericItem Type"));
    return keys;
}

wxString tbNetworkItem::GetHtmlHeader()
{
    // Opens a five-column table; GetHtmlRow fills the columns in the same order, and GetHtmlFooter
    // closes the table and paragraph.
    return wxT("<b>Network Items</b>\n<p align=\"center\">\n<table width=\"100%\">\n"
               "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>IP Address</b></td>"
               "<td><b>Type</b></td><td><b>Note</b></td></tr>\n");
}

wxString tbNetworkItem::GetHtmlRow()
{
    // Names come from the devices and notes from the user: escaped, so no
    // text can add markup to the sheet.
    const uint32_t id = m_Id.GetValue();
    wxString row = id != 0 ? wxString::Format(wxT("<tr><td>%d</td><td>"), (int)id) : wxString(wxT("<tr><td>-</td><td>"));
    row << pqPoolPrint::EscapeHtml(m_Name.GetValue()) << wxT("</td><td>")
        << pqPoolPrint::EscapeHtml(m_IpAddress.GetValue()) << wxT("</td><td>")
        << pqPoolPrint::EscapeHtml(m_ItemType.GetValue()) << wxT("</td><td>")
        << pqPoolPrint::EscapeHtml(m_Note.GetValue()) << wxT("</td></tr>\n");
    return row;
}

wxString tbNetworkItem::GetHtmlFooter()
{
    return wxT("</table></p>\n\n<hr/>\n");
}
