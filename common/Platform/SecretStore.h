#pragma once
// Secrets of the program (the node password). They are kept in the desktop's
// secret store (Secret Service, through libsecret) where one runs, otherwise
// only in memory for the running program. Never in a configuration file.

#include <wx/string.h>

#include <chrono>
#include <memory>
#include <string>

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
        // the caller for long. False when the store refused or did not answer
        // in time.
        virtual bool Store(const wxString& key, const wxString& value) = 0;
    };

    class WaitingBackend;

    // The calls of a store that may block for as long as it likes (an unlock
    // prompt). They run on a thread of their own, which they share, one after
    // the other in the order they were made: they may outlive the backend
    // that started them.
    class BlockingCalls
    {
    public:
        BlockingCalls();
        virtual ~BlockingCalls();
        virtual bool Lookup(const std::string& key, std::string& value) = 0;
        virtual bool Store(const std::string& key, const std::string& value) = 0;

    private:
        friend class WaitingBackend;
        struct Queue;
        std::shared_ptr<Queue> m_Queue;
    };

    // A backend over blocking calls that waits at most the given time for
    // each; a call not done by then counts as failed and finishes on its own.
    // A store still waiting for its turn when a newer one of its key is made
    // is dropped, so a late store never puts an older value over a newer one.
    class WaitingBackend : public Backend
    {
    public:
        WaitingBackend(std::shared_ptr<BlockingCalls> calls, std::chrono::milliseconds wait);
        bool Lookup(const wxString& key, wxString& value) override;
        bool Store(const wxString& key, const wxString& value) override;

    private:
        std::shared_ptr<BlockingCalls> m_Calls;
        std::chrono::milliseconds m_Wait;
    };

    // The value of the key: the memory copy, which the persistent store fills
    // once on first use (waiting at most about a second for it). Empty when
    // the key is unknown.
    static wxString Get(const wxString& key);
    // Replaces the value in memory and in the persistent store.
    static void Set(const wxString& key, const wxString& value);
    // True when the persistent store itself, read back, holds the value
    // under the key. False without asking when the last store of the key in
    // this run failed or timed out.
    static bool IsHeldPersistently(const wxString& key, const wxString& value);

    // Installs a persistent store (null: memory only) and forgets every value
    // held in memory. Tests install null or a fake.
    static void SetBackend(std::unique_ptr<Backend> backend);
    // True when a persistent store is in use (chosen on first use unless set).
    static bool IsPersistent();

    // The Secret Service backend, or null when none runs on the session bus
    // or the program was built without libsecret. Never starts a service.
    static std::unique_ptr<Backend> MakeSystemBackend();
};
