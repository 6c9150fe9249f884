#include "common/Control/PaneWheel.h"

#include <wx/scrolwin.h>
#include <wx/window.h>

#include <algorithm>

tbPaneWheel::tbPaneWheel(wxWindow* pane) : m_Pane(pane)
{
    wxEvtHandler::AddFilter(this);
}

tbPaneWheel::~tbPaneWheel()
{
    wxEvtHandler::RemoveFilter(this);
}

bool tbPaneWheel::Contains(wxWindow* window) const
{
    for (wxWindow* w = window; w; w = w->GetParent())
    {
        if (w == m_Pane)
            return true;
        if (w->IsTopLevel())
            return false;
    }
    return false;
}

int tbPaneWheel::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_MOUSEWHEEL)
        return Event_Skip;
    wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window || !Contains(window))
        return Event_Skip;
    Scroll(window, static_cast<wxMouseEvent&>(event));
    // Taken here: neither the window's own handlers nor the toolkit's
    // native handling of the control see the wheel.
    return Event_Processed;
}

void tbPaneWheel::Scroll(wxWindow* window, const wxMouseEvent& event)
{
    const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    int& rotation = m_Rotation[horizontal ? 1 : 0];
    rotation += event.GetWheelRotation();
    const int notches = rotation / delta;
    rotation -= notches * delta;
    if (notches == 0)
        return;
    // A notch up or to the left goes back; lines of the scroll rate.
    const int lines = std::max(1, horizontal ? event.GetColumnsPerAction() : event.GetLinesPerAction());
    const int step = (horizontal ? notches : -notches) * lines;
    for (wxWindow* w = window; w; w = w->GetParent())
    {
        // A window already at its end in that direction stays put, and
        // the next one out takes the notch.
        if (auto* scrolled = dynamic_cast<wxScrollHelper*>(w))
        {
            int unitX = 0, unitY = 0, x = 0, y = 0;
            scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            scrolled->GetViewStart(&x, &y);
            const int orient = horizontal ? wxHORIZONTAL : wxVERTICAL;
            const int last = std::max(0, w->GetScrollRange(orient) - w->GetScrollThumb(orient));
            if ((horizontal ? unitX : unitY) > 0)
            {
                const int to = std::clamp((horizontal ? x : y) + step, 0, last);
                if (horizontal)
                    scrolled->Scroll(to, -1);
                else
                    scrolled->Scroll(-1, to);
                int nowX = 0, nowY = 0;
                scrolled->GetViewStart(&nowX, &nowY);
                if (nowX != x || nowY != y)
                    return;
            }
        }
        if (w == m_Pane)
            return;
    }
}
