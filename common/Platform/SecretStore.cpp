#include "common/Platform/SecretStore.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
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
    // Held by Set from its change of the memory copy until the store took
    // the value, so the store gets values in the order the memory did.
    std::mutex setOrder;
    bool backendChosen = false;
    std::shared_ptr<tbSecretStore::Backend> backend;
    std::map<wxString, wxString> values;
    std::map<wxString, bool> looked;
    // Keys whose last store failed or timed out.
    std::map<wxString, bool> unconfirmed;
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

class LibsecretCalls : public tbSecretStore::BlockingCalls
{
public:
    bool Lookup(const std::string& key, std::string& value) override
    {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
        g_clear_error(&error);
        if (!found)
            return false;
        value = found;
        secret_password_free(found);
        return true;
    }

    bool Store(const std::string& key, const std::string& value) override
    {
        GError* error = nullptr;
        const gboolean done =
            value.empty() ? secret_password_clear_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr) || !error
                          : secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, ("Tembra " + key).c_str(), value.c_str(),
                                                       nullptr, &error, "key", key.c_str(), nullptr);
        g_clear_error(&error);
        return done;
    }
};
#endif
} // namespace

// The calls of one store, waiting for the thread that runs them in turn,
// and the number of the latest store made for each key.
struct tbSecretStore::BlockingCalls::Queue
{
    std::mutex lock;
    std::deque<std::function<void()>> calls;
    bool running = false;
    std::map<std::string, uint64_t> latestStore;
};

tbSecretStore::BlockingCalls::BlockingCalls() : m_Queue(std::make_shared<Queue>()) {}

tbSecretStore::BlockingCalls::~BlockingCalls() = default;

namespace
{
// Queues one call on the store's thread (started when none runs); the caller
// waits for it at most wait. What the thread shares with the caller lives as
// long as either needs it.
template <typename Queue, typename Call>
bool RunWaiting(const std::shared_ptr<Queue>& queue, Call call, std::chrono::milliseconds wait, std::string* value)
{
    struct Shared
    {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool ok = false;
        std::string text;
    };
    auto shared = std::make_shared<Shared>();
    {
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->calls.emplace_back(
            [shared, call]() mutable
            {
                std::string text;
                const bool ok = call(text);
                std::lock_guard<std::mutex> guard(shared->lock);
                shared->ok = ok;
                shared->text = std::move(text);
                shared->finished = true;
                shared->done.notify_all();
            });
        if (!queue->running)
        {
            try
            {
                std::thread(
                    [queue]
                    {
                        std::unique_lock<std::mutex> held(queue->lock);
                        while (!queue->calls.empty())
                        {
                            std::function<void()> next = std::move(queue->calls.front());
                            queue->calls.pop_front();
                            held.unlock();
                            next();
                            next = nullptr;
                            held.lock();
                        }
                        queue->running = false;
                    })
                    .detach();
                queue->running = true;
            }
            catch (const std::system_error&)
            {
                // No thread runs, so the queue held only this call.
                queue->calls.clear();
                return false;
            }
        }
    }
    std::unique_lock<std::mutex> guard(shared->lock);
    if (!shared->done.wait_for(guard, wait, [&] { return shared->finished; }) || !shared->ok)
        return false;
    if (value)
        *value = shared->text;
    return true;
}
}  // namespace

tbSecretStore::WaitingBackend::WaitingBackend(std::shared_ptr<BlockingCalls> calls, std::chrono::milliseconds wait)
    : m_Calls(std::move(calls)), m_Wait(wait)
{
}

bool tbSecretStore::WaitingBackend::Lookup(const wxString& key, wxString& value)
{
    // The service may wait for an unlock prompt; never hold the GUI that long.
    std::string text;
    const std::string k(key.utf8_str());
    auto calls = m_Calls;
    if (!RunWaiting(calls->m_Queue, [calls, k](std::string& out) { return calls->Lookup(k, out); }, m_Wait, &text))
        return false;
    value = wxString::FromUTF8(text.c_str());
    return true;
}

bool tbSecretStore::WaitingBackend::Store(const wxString& key, const wxString& value)
{
    // Waits a little, so that a value set just before the program ends still
    // reaches the store, but never as long as an unlock prompt may take.
    const std::string k(key.utf8_str());
    const std::string v(value.utf8_str());
    auto calls = m_Calls;
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> hold(calls->m_Queue->lock);
        number = ++calls->m_Queue->latestStore[k];
    }
    return RunWaiting(
        calls->m_Queue,
        [calls, k, v, number](std::string&)
        {
            {
                // A newer value of the key waits behind this one: this one
                // would only be overwritten, or outlive it if that one fails.
                std::lock_guard<std::mutex> hold(calls->m_Queue->lock);
                if (calls->m_Queue->latestStore[k] != number)
                    return false;
            }
            return calls->Store(k, v);
        },
        m_Wait, nullptr);
}

std::unique_ptr<tbSecretStore::Backend> tbSecretStore::MakeSystemBackend()
{
#ifdef TEMBRA_HAVE_LIBSECRET
    if (SecretServiceRuns())
        return std::make_unique<WaitingBackend>(std::make_shared<LibsecretCalls>(), std::chrono::milliseconds(1500));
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
    std::lock_guard<std::mutex> order(s.setOrder);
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
    if (!backend)
        return;
    const bool stored = backend->Store(key, value);
    std::lock_guard<std::mutex> guard(s.lock);
    s.unconfirmed[key] = !stored;
}

bool tbSecretStore::IsHeldPersistently(const wxString& key, const wxString& value)
{
    State& s = TheState();
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        backend = BackendLocked(s);
        if (!backend || s.unconfirmed[key])
            return false;
    }
    wxString held;
    return backend->Lookup(key, held) && held == value;
}

void tbSecretStore::SetBackend(std::unique_ptr<Backend> backend)
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.backendChosen = true;
    s.backend = std::move(backend);
    s.values.clear();
    s.looked.clear();
    s.unconfirmed.clear();
}

bool tbSecretStore::IsPersistent()
{
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    return BackendLocked(s) != nullptr;
}
