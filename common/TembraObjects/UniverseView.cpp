// A universe on the plan canvases, in the object lists, in its context menu
// and in the printed report.
#include "common/TembraObjects/Universe.h"

#include "Library/Canvas/CanvasFont.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/PoolPrint.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/Preferences.h"
#include "common/Platform/TextPainter.h"
#include "common/MainFrame/StatusIcons.h"
#include "common/TabPanel/TabPanel.h"

#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/menu.h>

#include <algorithm>

namespace
{
enum
{
    ID_VIEW_UNIVERSE = 6100,
};

const wxColour kSelectedFrame(200, 200, 200, 255);

// Null means no dot is drawn for the state; the multiple and count-differs states share one
// colour.
const wxColour* DotColour(uint32_t state)
{
    static const wxColour lost(177, 0, 0), receiving(55, 177, 0), several(228, 133, 16);
    switch (state)
    {
    case tbUNIVERSE_STATE_LOST: return &lost;
    case tbUNIVERSE_STATE_RECEIVING: return &receiving;
    case tbUNIVERSE_STATE_MULTIPLE:
    case tbUNIVERSE_STATE_COUNT_DIFFERS: return &several;
    default: return nullptr;
    }
}

}  // namespace

bool tbUniverse::HasSetChannels() const
{
    // True when any of the m_Set flags is nonzero, the same flags that pick red bars in the close
    // view.
    return std::any_of(std::begin(m_Set), std::end(m_Set), [](uint8_t f) { return f != 0; });
}

void tbUniverse::DrawObject(wxGraphicsContext* gc, float)
{
    float w = 0, h = 0;
    GetInnerSize(w, h);
    const wxColour colour = m_Colour.GetColour();
    gc->SetBrush(wxBrush(colour));
    gc->SetPen(wxPen(IsSelected() ? kSelectedFrame : colour, 2));
    gc->DrawRoundedRectangle(0, 0, w, h, 2);
    // Thousands of boxes on a wide view: their names from kept layouts.
    {
        tbTextPainter text(gc);
        text.SetFont(GetFont(), *wxWHITE);
        text.DrawText(GetShortName(), 2, 2);
    }
    // A small tag in m_UniverseColour sits beside the short name, apart from the box colour
    // m_Colour.
    const wxColour tag = m_UniverseColour.GetColour();
    gc->SetPen(wxPen(tag, 1));
    gc->SetBrush(wxBrush(tag));
    gc->DrawRoundedRectangle(32, 4, 9, 5, 1);
}

void tbUniverse::DrawObjectDetails(wxGraphicsContext* gc, int, float zoom)
{
    float w = 0, h = 0;
    GetInnerSize(w, h);
    const double width = m_Width, height = m_Height;
    // Channels set by the program are flagged by a red frame. A selected box already has the
    // selection frame, so it gets its short name redrawn in red instead.
    if (HasSetChannels())
    {
        if (!IsSelected())
        {
            gc->SetPen(wxPen(*wxRED, 2));
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->DrawRoundedRectangle(0, 0, w, h, 2);
        }
        else
        {
            gc->SetFont(GetFont(), *wxRED);
            gc->DrawText(GetShortName(), 2, 2);
        }
    }
    const uint32_t state = m_State;
    // The code goes on to the close view only when zoom is 0.08 or less and the state is at least
    // RECEIVING. Otherwise it draws the dot below zoom 5 and the name below zoom 0.3, and stops.
    if (zoom > 0.08f || state < tbUNIVERSE_STATE_RECEIVING)
    {
        if (zoom < 5.0f)
            if (const wxColour* dot = DotColour(state))
            {
                gc->SetBrush(wxBrush(*dot));
                gc->SetPen(wxPen(GetGreyColour(), 1));
                gc->DrawRoundedRectangle(12, 12, 20, 20, 10);
            }
        if (zoom < 0.3f)
        {
            tbTextPainter text(gc);
            text.SetFont(CanvasBoldFont(5), *wxWHITE);
            text.DrawText(CutToFit(text, m_Name.GetValue(), width - 10, width - 12), 2, 37);
        }
        return;
    }
    // The close view: name, sender and info, and the bars of the levels.
    gc->SetFont(CanvasBoldFont(3), *wxWHITE);
    gc->DrawText(CutToFit(gc, m_Name.GetValue(), width * 0.5 - 2, width * 0.5 - 5), width * 0.5 - 1, 4);
    gc->SetFont(CanvasBoldFont(1), *wxWHITE);
    gc->DrawText(wxT("Sender: ") + GetSenderText(), width * 0.5 - 1, 7);
    gc->DrawText(wxT("Info: ") + m_Info.GetValue(), width * 0.5 - 1, 8);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(GetGreyColour()));
    gc->DrawRoundedRectangle(2, 11, width - 9, height - 18, 1);

    uint8_t levels[512];
    {
        // The shown sender's levels are copied under m_Lock, so the 512 bars are drawn without
        // holding it; with no sender the grey background stays empty.
        std::lock_guard<std::mutex> lock(m_Lock);
        const tbUniverseSender* shown = GetCurrentSender();
        if (!shown)
            return;
        std::copy_n(GetSenderLevels(shown), 512, levels);
    }
    gc->PushState();
    // Coordinates are 64 times larger than the box, so bars 20 units apart are 0.3125 box units
    // apart.
    gc->Scale(1.0 / 64, 1.0 / 64);
    gc->SetFont(CanvasBoldFont(80), *wxWHITE);
    gc->SetPen(*wxTRANSPARENT_PEN);
    // 512 bars: two brushes made once, not one per bar.
    const wxGraphicsBrush set = gc->CreateBrush(*wxRED_BRUSH), received = gc->CreateBrush(*wxWHITE_BRUSH);
    for (int r = 0; r < 4; ++r)
    {
        // Four rows of 128 channels, 500 units apart, each labelled with its first and last
        // channel; channel index 130 falls in row 1, at x 200, between the labels 129 and 256.
        const double y = 1080 + 500 * r;
        gc->DrawText(wxString::Format(wxT("%d"), 128 * r + 1), 160, y + 10);
        for (int i = 0; i < 128; ++i)
        {
            const int c = 128 * r + i;
            const bool programSet = m_Set[c] != 0;
            // A set channel shows the program's own level in red, any other the sender's level in
            // white; the floor of 2 keeps a zero level visible as a thin bar.
            double value = programSet ? m_Levels[c] : levels[c];
            if (value < 2)
                value = 2;
            gc->SetBrush(programSet ? set : received);
            gc->DrawRectangle(160 + 20 * i, y - value, 15, value);
        }
        gc->DrawText(wxString::Format(wxT("%d"), 128 * r + 128), 2580, y + 10);
    }
    gc->PopState();
}

int tbUniverse::GetStateIcon(uint32_t state)
{
    // These indexes follow the order in which AddStateIcons adds the lights; any other state gives
    // -1, which names none of them.
    switch (state)
    {
    case tbUNIVERSE_STATE_NONE: return 0;
    case tbUNIVERSE_STATE_RECEIVING: return 1;
    case tbUNIVERSE_STATE_MULTIPLE:
    case tbUNIVERSE_STATE_COUNT_DIFFERS: return 2;
    case tbUNIVERSE_STATE_LOST: return 3;
    default: return -1;
    }
}

void tbUniverse::AddStateIcons(wxImageList& images)
{
    images.Add(MakeStatusLightIcon(wxColour(150, 150, 150)));
    images.Add(MakeStatusLightIcon(wxColour(55, 177, 0)));
    images.Add(MakeStatusLightIcon(wxColour(228, 133, 16)));
    images.Add(MakeStatusLightIcon(wxColour(177, 0, 0)));
}

void tbUniverse::GetCellInfo(const wxString& name, wxListItem& cell)
{
    // Every column gets text; only the ID column also gets the state light.
    cell.SetMask(cell.GetMask() | wxLIST_MASK_TEXT);
    if (name != wxT("GenericUniverseID"))
    {
        cell.SetText(GetDisplayText(name));
        return;
    }
    // Hex Art-Net IDs are shown as two digits, id 10 as "0A"; other cells take the display text.
    if (GetType() == tbUNIVERSE_ARTNET && tbPreferences::ms_ArtNetHex.load())
        cell.SetText(wxString::Format(wxT("%02X"), GetId()));
    else
        cell.SetText(GetDisplayText(name));
    cell.SetMask(cell.GetMask() | wxLIST_MASK_IMAGE);
    cell.SetImage(GetStateIcon(m_State));
}

wxArrayString tbUniverse::GetSortKeys()
{
    wxArrayString keys;
    keys.Add(wxT("GenericDescription"));
    keys.Add(wxT("GenericUniverse Type"));
    keys.Add(wxT("GenericUniverseID"));
    return keys;
}

wxString tbUniverse::GetHtmlHeader()
{
    return wxT("<b>Universes</b>\n<p align=\"center\">\n<table width=\"100%\">\n"
               "<tr><td><b>Name</b></td><td><b>Type</b></td><td><b>ID</b></td></tr>\n");
}

wxString tbUniverse::GetHtmlRow()
{
    // The name may come from a file: escaped, so it adds no markup.
    wxString row = wxT("<tr><td>") + pqPoolPrint::EscapeHtml(m_Name.GetValue());
    // The report gives Art-Net IDs in hex whatever the setting, and labels every type other than
    // Art-Net and Orbalis as sACN.
    switch (GetType())
    {
    case tbUNIVERSE_ARTNET: row << wxString::Format(wxT("</td><td>Art-Net</td><td>%02X</td></tr>\n"), GetId()); break;
    case tbUNIVERSE_ORBALIS: row << wxString::Format(wxT("</td><td>Orbalis</td><td>%d</td></tr>\n"), GetId()); break;
    default: row << wxString::Format(wxT("</td><td>sACN</td><td>%d</td></tr>\n"), GetId()); break;
    }
    return row;
}

wxString tbUniverse::GetHtmlFooter()
{
    return wxT("</table></p>\n\n<hr/>\n");
}

void tbUniverse::AppendContextMenu(wxMenu* menu)
{
    menu->Append(ID_VIEW_UNIVERSE, _("View Universe"), _("View the values of this universe"));
}

void tbUniverse::OnContextMenu(wxCommandEvent& event, wxWindow* window)
{
    if (event.GetId() != ID_VIEW_UNIVERSE)
        return;
    // Climbs from the clicked window to the first tab panel among its parents and opens the view
    // there; with none, the item does nothing.
    for (wxWindow* w = window; w; w = w->GetParent())
        if (auto* panel = dynamic_cast<tbTabPanel*>(w))
        {
            panel->InsertTab(new tbUniverseCanvas(panel, wxID_ANY, wxT("View ") + m_Name.GetValue(), this), wxString(), -1);
            return;
        }
}
