// Sees GTK's headers (common/CMakeLists.txt).
#include "common/Platform/ModalProgress.h"

#include <wx/panel.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

tbModalProgressDialog::tbModalProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style)
    : wxProgressDialog(title, message, maximum, parent, style | wxPD_APP_MODAL)
{
}

tbModalProgressDialog::~tbModalProgressDialog()
{
    // Gone while up: it ends here, before the toolkit's destructor runs.
    End();
}

bool tbModalProgressDialog::Show(bool show)
{
    const bool changed = wxProgressDialog::Show(show);
    if (!show)
        End();
    return changed;
}

void tbModalProgressDialog::End()
{
    if (m_Ended)
        return;
    m_Ended = true;
    // The toolkit enables the windows it disabled as its window hides; the
    // walk then finds them as they stay.
    wxProgressDialog::Show(false);
    tbRestoreWindowInput();
}

namespace
{
// Whether GTK holds the widget insensitive though it is sensitive itself and
// its parent takes input: a state it kept from a parent it had before.
bool KeptAnotherParentsState(GtkWidget* widget)
{
    if (!gtk_widget_get_sensitive(widget) || gtk_widget_is_sensitive(widget))
        return false;
    GtkWidget* parent = gtk_widget_get_parent(widget);
    return !parent || gtk_widget_is_sensitive(parent);
}

void RestoreInside(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        // Top-level windows are walked on their own.
        if (child->IsTopLevel() || child->IsBeingDeleted())
            continue;
        auto* widget = static_cast<GtkWidget*>(child->GetHandle());
        if (!widget)
            continue;
        if (gtk_widget_is_sensitive(widget))
            RestoreInside(child);
        else if (KeptAnotherParentsState(widget))
        {
            // Setting the sensitivity anew makes GTK take the state from the
            // parent again, for the widget and all inside it (what is
            // insensitive of its own stays so).
            gtk_widget_set_sensitive(widget, FALSE);
            gtk_widget_set_sensitive(widget, TRUE);
        }
        // Anything else is insensitive of its own or inside such a widget,
        // and follows its parent's state whenever that changes.
    }
}

// A panel takes the keyboard focus itself while it has no children: the
// toolkit lets GTK give it the focus when the panel is made (and again when
// its last child goes), and lets GTK's Tab move the focus into it. A panel
// made while the other windows were disabled was refused both, for good;
// here it gets them as a panel made at any other time has them.
void RestoreFocus(wxPanel* panel)
{
    auto* widget = static_cast<GtkWidget*>(panel->GetHandle());
    if (!widget)
        return;
    g_signal_handlers_disconnect_matched(widget, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                         g_signal_lookup("focus", GTK_TYPE_WIDGET), 0, nullptr, nullptr,
                                         static_cast<wxWindow*>(panel));
    // No panel of the program refuses the focus of its own.
    if (panel->GetChildren().empty() && !gtk_widget_get_can_focus(widget))
        panel->SetCanFocus(true);
}

void RestoreFocusInside(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (child->IsTopLevel() || child->IsBeingDeleted())
            continue;
        if (auto* panel = dynamic_cast<wxPanel*>(child))
            RestoreFocus(panel);
        RestoreFocusInside(child);
    }
}
}  // namespace

void tbRestoreWindowInput()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (!top->IsBeingDeleted())
        {
            RestoreInside(top);
            RestoreFocusInside(top);
        }
}
