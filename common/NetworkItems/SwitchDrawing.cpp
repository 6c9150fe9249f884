// The switches on the plan: a status disc, one LED per switch port in the
// colour of its link state (on a square in its VLAN's colour) and the name.
#include "common/NetworkItems/SwitchBases.h"

#include "Library/Canvas/CanvasFont.h"

#include <wx/graphics.h>

namespace
{
const wxColour kPen(150, 150, 150);
const wxColour kLost(177, 0, 0);
const wxColour kOnline(55, 177, 0);
const wxColour kDuplicate(207, 200, 0);

// The LED colour of a link state; false for an unknown state (the brush
// stays as it was).
bool LinkColour(uint8_t state, wxColour& colour)
{
    switch (state)
    {
    case tbLINK_DOWN: colour = wxColour(177, 0, 0); return true;
    case tbLINK_10MBIT: colour = wxColour(250, 250, 50); return true;
    case tbLINK_100MBIT: colour = wxColour(220, 100, 20); return true;
    case tbLINK_1GBIT: colour = wxColour(55, 177, 0); return true;
    default: return false;
    }
}

void StatusDisc(wxGraphicsContext* gc, const tbNetworkItem& item)
{
    wxColour brush = item.m_Colour.GetColour();
    switch ((uint32_t)item.m_State)
    {
    case tbNETWORK_ITEM_LOST: brush = kLost; break;
    case tbNETWORK_ITEM_ONLINE: brush = kOnline; break;
    case tbNETWORK_ITEM_DUPLICATE:
    case tbNETWORK_ITEM_UNIT_MISSING: brush = kDuplicate; break;
    default: break;
    }
    gc->SetBrush(wxBrush(brush));
    gc->SetPen(wxPen(kPen, 1, wxPENSTYLE_SOLID));
    gc->DrawRoundedRectangle(12, 7, 20, 20, 10);
}

void Name(wxGraphicsContext* gc, const tbNetworkItem& item, double width)
{
    gc->SetFont(CanvasBoldFont(5), *wxWHITE);
    gc->DrawText(CutToFit(gc, item.GetName(), width - 10, width - 12), 2, 37);
}

// One port: its VLAN square when it has a VLAN setting, then its LED.
void PortLed(wxGraphicsContext* gc, tbSwitchGBPortProperty* port, uint8_t state, const wxColour& planColour,
             double squareX, double squareY, double square, double ledX, double ledY, double led, double radius,
             wxBrush& brush)
{
    gc->SetPen(*wxTRANSPARENT_PEN);
    if (port && port->HasVlan())
    {
        brush = wxBrush(port->GetVlanColour(planColour));
        gc->SetBrush(brush);
        gc->DrawRectangle(squareX, squareY, square, square);
    }
    wxColour colour;
    if (LinkColour(state, colour))
        brush = wxBrush(colour);
    gc->SetBrush(brush);
    gc->DrawRoundedRectangle(ledX, ledY, led, led, radius);
}
}  // namespace

void tbRVTSwitchV2::DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom)
{
    (void)option;
    if (!gc || m_Partner)
        return;
    if (zoom < 5.0f)
    {
        StatusDisc(gc, *this);
        gc->PushState();
        gc->Scale(0.25, 0.25);
        wxBrush brush(m_Colour.GetColour());
        const std::vector<tbSwitchGBPortProperty*> ports = CategoryPorts();
        for (size_t i = 0; i < ports.size(); ++i)
        {
            const double x = 14 + 20.0 * (double)i;
            const uint8_t state = i < 8 ? m_LinkStates[i] : 0xFF;
            PortLed(gc, ports[i], state, m_Colour.GetColour(), x - 3, 121, 18, x, 124, 12, 6, brush);
        }
        gc->PopState();
    }
    if (zoom < 0.3f)
        Name(gc, *this, m_Width);
}

void tbRVTSwitchV3::DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom)
{
    (void)option;
    if (!gc || m_Partner)
        return;
    if (zoom < 5.0f)
    {
        StatusDisc(gc, *this);
        gc->PushState();
        gc->Scale(0.25, 0.25);
        wxBrush brush(m_Colour.GetColour());
        // The row breaks after the 4th port of a 10-port switch, after the
        // 8th of an 18-port one.
        const size_t breakAfter = m_PortArray.size() > 10 ? 8 : 4;
        double x = 11, y = 112;
        for (size_t i = 0; i < m_PortArray.size(); ++i)
        {
            if (i == breakAfter)
            {
                x = 11;
                y = 128;
            }
            tbSwitchGBPortProperty* port = dynamic_cast<tbSwitchGBPortProperty*>(m_PortArray[i]);
            const uint8_t state = i < sizeof(m_LinkStates) ? m_LinkStates[i] : 0xFF;
            PortLed(gc, port, state, m_Colour.GetColour(), x, y, 15, x + 3, y + 3, 9, 5, brush);
            x += 16;
        }
        gc->PopState();
    }
    if (zoom < 0.3f)
        Name(gc, *this, m_Width);
}
