#include "common/Platform/TerminationSignals.h"

#include <glib-unix.h>

#include <csignal>
#include <utility>

namespace
{
std::function<void(int)> g_Handler;
guint g_Sources[2] = {0, 0};
const int kSignals[2] = {SIGTERM, SIGHUP};

// GLib's own handler only wakes the main loop; this runs from the loop.
gboolean OnSignal(gpointer data)
{
    const int signal = GPOINTER_TO_INT(data);
    if (g_Handler)
        g_Handler(signal);
    return G_SOURCE_CONTINUE;
}
}  // namespace

void tbTerminationSignals::Install(std::function<void(int)> handler)
{
    g_Handler = std::move(handler);
    for (int i = 0; i < 2; ++i)
    {
        if (g_Sources[i])
            continue;
        // A signal the program was started to ignore (SIGHUP under nohup)
        // stays ignored.
        struct sigaction current = {};
        if (sigaction(kSignals[i], nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        g_Sources[i] = g_unix_signal_add(kSignals[i], OnSignal, GINT_TO_POINTER(kSignals[i]));
    }
}

void tbTerminationSignals::Uninstall()
{
    // Removing the last source puts back the default action.
    for (guint& source : g_Sources)
    {
        if (source)
            g_source_remove(source);
        source = 0;
    }
    g_Handler = nullptr;
}
