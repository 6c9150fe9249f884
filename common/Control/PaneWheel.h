#pragma once
// The mouse wheel anywhere over a scrolling pane scrolls: the innermost
// scrolling window under the pointer (the pane itself or a page or tab
// inside it) that still has room in the wheel's direction, by a few lines
// of its scroll rate per notch. No control inside the pane ever takes the
// wheel: GTK lets a choice, a spin control or a slider under the pointer
// step its value on a notch, so scrolling would change live output as the
// controls pass under the pointer. Clicks, drags and keys are left alone.
// GUI thread.
#include <wx/event.h>

class wxMouseEvent;
class wxWindow;

class tbPaneWheel : public wxEventFilter
{
public:
    // Watches the wheel over the pane and every window inside it, from
    // now until it is destroyed (before the pane).
    explicit tbPaneWheel(wxWindow* pane);
    ~tbPaneWheel() override;
    tbPaneWheel(const tbPaneWheel&) = delete;
    tbPaneWheel& operator=(const tbPaneWheel&) = delete;

    int FilterEvent(wxEvent& event) override;
    // A wheel event over a window inside the pane: scrolls as above.
    void Scroll(wxWindow* window, const wxMouseEvent& event);

private:
    bool Contains(wxWindow* window) const;

    wxWindow* m_Pane;
    // Rotation not yet worth a line (fine-grained wheels), per axis.
    int m_Rotation[2] = {0, 0};
};
