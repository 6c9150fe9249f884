#include "common/Platform/SecretStore.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#ifdef TEMBRA_HAVE_LIBSECRET
#include <gio/gio.h>
#include <libsecret/secret.h>
#endif

namespace
{
struct State
{
    std::mutex lock;
    bool backendChosen = false;
    std::shared_ptr<tbSecretStore::Backend> backend;
    std::map<wxString, wxString> values;
    std::map<wxString, bool> looked;
};

State& TheState()
{
    static State state;
    return state;
}

std::shared_ptr<tbSecretStore::Backend> BackendLocked(State& s)
{
    if (!s.backendChosen)
    {
        s.backendChosen = true;
        s.backend = tbSecretStore::MakeSystemBackend();
    }
    return s.backend;
}

#ifdef TEMBRA_HAVE_LIBSECRET
const SecretSchema* Schema()
{
    static const SecretSchema schema = []
    {
        SecretSchema made{};
        made.name = "net.tembra.Tembrav4.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = "key";
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &schema;
}

// The session bus address without asking GLib, which would start a bus
// (autolaunch) when there is none.
wxString SessionBusAddress()
{
    wxString address;
    if (wxGetEnv(wxT("DBUS_SESSION_BUS_ADDRESS"), &address) && !address.empty())
        return address;
    wxString runtime;
    if (wxGetEnv(wxT("XDG_RUNTIME_DIR"), &runtime) && !runtime.empty() && wxFileName::Exists(runtime + wxT("/bus")))
        return wxT("unix:path=") + runtime + wxT("/bus");
    return wxString();
}

// True when a Secret Service owns its name on the session bus right now; a
// service that is only activatable is not started for us.
bool SecretServiceRuns()
{
    const wxString address = SessionBusAddress();
    if (address.empty())
        return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.utf8_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION), nullptr,
        nullptr, &error);
    if (!bus)
    {
        g_clear_error(&error);
        return false;
    }
    bool owned = false;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, &error);
    if (reply)
    {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        owned = has;
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return owned;
}

class LibsecretBackend : public tbSecretStore::Backend
{
public:
    bool Lookup(const wxString& key, wxString& value) override
    {
        // The service may wait for an unlock prompt; never hold the GUI that long.
        struct Result
        {
            std::mutex lock;
            std::condition_variable done;
            bool finished = false;
            bool found = false;
            std::string text;
        };
        auto result = std::make_shared<Result>();
        const std::string k(key.utf8_str());
        std::thread(
            [result, k]()
            {
                GError* error = nullptr;
                gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key", k.c_str(), nullptr);
                std::lock_guard<std::mutex> guard(result->lock);
                if (found)
                {
                    result->found = true;
                    result->text = found;
                    secret_password_free(found);
                }
                g_clear_error(&error);
                result->finished = true;
                result->done.notify_all();
            })
            .detach();
        std::unique_lock<std::mutex> guard(result->lock);
        if (!result->done.wait_for(guard, std::chrono::milliseconds(1500), [&] { return result->finished; }) || !result->found)
            return false;
        value = wxString::FromUTF8(result->text.c_str());
        return true;
    }

    void Store(const wxString& key, const wxString& value) override
    {
        // Waits a little, so that a value set just before the program ends
        // still reaches the store, but never as long as an unlock prompt may take.
        struct Done
        {
            std::mutex lock;
            std::condition_variable cv;
            bool finished = false;
        };
        auto done = std::make_shared<Done>();
        const std::string k(key.utf8_str());
        const std::string v(value.utf8_str());
        std::thread(
            [done, k, v]()
            {
                GError* error = nullptr;
                if (v.empty())
                    secret_password_clear_sync(Schema(), nullptr, &error, "key", k.c_str(), nullptr);
                else
                    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, ("Tembra " + k).c_str(), v.c_str(), nullptr, &error,
                                               "key", k.c_str(), nullptr);
                g_clear_error(&error);
                std::lock_guard<std::mutex> guard(done->lock);
                done->finished = true;
                done->cv.notify_all();
            })
            .detach();
        std::unique_lock<std::mutex> guard(done->lock);
        done->cv.wait_for(guard, std::chrono::milliseconds(1500), [&] { return done->finished; });
    }
};
#endif
} // namespace

std::unique_ptr<tbSecretStore::Backend> tbSecretStore::MakeSystemBackend()
{
#ifdef TEMBRA_HAVE_LIBSECRET
    if (SecretServiceRuns())
        return std::make_unique<LibsecretBackend>();
#endif
    return nullptr;
}

wxString tbSecretStore::Get(const wxString& key)
{
    State& s = TheState();
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.looked[key])
            return s.values[key];
        backend = BackendLocked(s);
    }
    wxString value;
    const bool found = backend && backend->Lookup(key, value);
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.looked[key])
    {
        s.looked[key] = true;
        s.values[key] = found ? value : wxString();
    }
    return s.values[key];
}

void tbSecretStore::Set(const wxString& key, const wxString& value)
{
    State& s = TheState();
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        const bool same = s.looked[key] && s.values[key] == value;
        s.looked[key] = true;
        s.values[key] = value;
        if (same)
            return;
        backend = BackendLocked(s);
    }
    if (backend)
        backend->Store(key, value);
}

void tbSecretStore::SetBackend(std::unique_ptr<Backend> backend)
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.backendChosen = true;
    s.backend = std::move(backend);
    s.values.clear();
    s.looked.clear();
}

bool tbSecretStore::IsPersistent()
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return BackendLocked(s) != nullptr;
}
