// One of the two test sources that see GTK's headers (tests/CMakeLists.txt).
#include "support/GtkInput.h"

#include <wx/window.h>

#include <gtk/gtk.h>

namespace tbtest
{

bool GtkTakesInput(wxWindow* window)
{
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    return widget && gtk_widget_is_sensitive(widget);
}

bool GtkCanFocus(wxWindow* window)
{
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    return widget && gtk_widget_get_can_focus(widget);
}

bool GtkHoldsFocus(wxWindow* window)
{
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!top || !GTK_IS_WINDOW(top))
        return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
    return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

bool GtkTabReaches(wxWindow* from, wxWindow* target)
{
    GtkWidget* start = from ? static_cast<GtkWidget*>(from->GetHandle()) : nullptr;
    GtkWidget* widget = target ? static_cast<GtkWidget*>(target->GetHandle()) : nullptr;
    if (!start || !widget)
        return false;
    gtk_widget_child_focus(start, GTK_DIR_TAB_FORWARD);
    return gtk_widget_is_focus(widget);
}

namespace
{
void CollectDead(wxWindow* window, std::vector<std::string>& dead)
{
    if (window->IsEnabled() && !GtkTakesInput(window))
        dead.push_back((wxString(window->GetClassInfo()->GetClassName()) + wxT(" '") + window->GetName() + wxT("'")).utf8_string());
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            CollectDead(child, dead);
}
}  // namespace

std::vector<std::string> DeadWindows(wxWindow* root)
{
    std::vector<std::string> dead;
    if (root)
        CollectDead(root, dead);
    return dead;
}

}  // namespace tbtest
