// Sees GTK's headers (common/CMakeLists.txt).
#include "common/Platform/MenuAccelerators.h"

#include <wx/menu.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

void tbBindMenuShortcuts(wxMenuBar* bar, wxTopLevelWindow* window)
{
    if (!bar || !window)
        return;
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    // Each menu of the bar holds the shortcuts of its items and submenus in
    // one group, as the frame's window has it.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        GtkAccelGroup* group = bar->GetMenu(i)->m_accel;
        if (group && !g_slist_find(gtk_accel_groups_from_object(G_OBJECT(widget)), group))
            gtk_window_add_accel_group(GTK_WINDOW(widget), group);
    }
}
