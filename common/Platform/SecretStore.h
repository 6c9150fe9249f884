#pragma once
// Secrets of the program (the node password). They are kept in the desktop's
// secret store (Secret Service, through libsecret) where one runs, otherwise
// only in memory for the running program. Never in a configuration file.

#include <wx/string.h>

#include <memory>

class tbSecretStore
{
public:
    // A persistent store behind the memory copy.
    class Backend
    {
    public:
        virtual ~Backend() = default;
        // True and the value when the store holds the key.
        virtual bool Lookup(const wxString& key, wxString& value) = 0;
        // Stores the value (an empty value removes the key). Must not block
        // the caller for long.
        virtual void Store(const wxString& key, const wxString& value) = 0;
    };

    // The value of the key: the memory copy, which the persistent store fills
    // once on first use (waiting at most about a second for it). Empty when
    // the key is unknown.
    static wxString Get(const wxString& key);
    // Replaces the value in memory and in the persistent store.
    static void Set(const wxString& key, const wxString& value);

    // Installs a persistent store (null: memory only) and forgets every value
    // held in memory. Tests install null or a fake.
    static void SetBackend(std::unique_ptr<Backend> backend);
    // True when a persistent store is in use (chosen on first use unless set).
    static bool IsPersistent();

    // The Secret Service backend, or null when none runs on the session bus
    // or the program was built without libsecret. Never starts a service.
    static std::unique_ptr<Backend> MakeSystemBackend();
};
