/*
 * Passes document paths between two copies of the program over wxWidgets IPC. Listen creates a
 * server that accepts only the "open" topic, and each Execute from a client delivers one path to
 * the callback. Send connects as a client, executes every path in order and then disconnects.
 */
#include "common/ShowFile/DocumentHandover.h"

#include <wx/app.h>
#include <wx/log.h>

namespace
{
const wxChar* const kTopic = wxT("open");

class tbDocumentConnection : public wxConnection
{
public:
    explicit tbDocumentConnection(std::function<void(const wxString&)> onDocument) : m_OnDocument(std::move(onDocument)) {}
    bool OnExec(const wxString& topic, const wxString& data) override
    {
        (void)topic;
        const wxString path = data;
        // Empty data, or no application object, refuses the command, and the sender's Execute then
        // fails.
        if (path.empty() || !wxTheApp)
            return false;
        // The callback and path are copied into the lambda, so the call runs later from the GUI
        // event loop without depending on this connection.
        auto callback = m_OnDocument;
        wxTheApp->CallAfter([callback, path]() { callback(path); });
        return true;
    }

private:
    std::function<void(const wxString&)> m_OnDocument;
};

class tbDocumentServer : public wxServer
{
public:
    explicit tbDocumentServer(std::function<void(const wxString&)> onDocument) : m_OnDocument(std::move(onDocument)) {}
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        // Any other topic is refused, so the client gets no connection.
        return topic == kTopic ? new tbDocumentConnection(m_OnDocument) : nullptr;
    }

private:
    std::function<void(const wxString&)> m_OnDocument;
};
}  // namespace

std::unique_ptr<wxServer> tbDocumentHandover::Listen(const wxString& socketPath, std::function<void(const wxString&)> onDocument)
{
    // wxLogNull suppresses wxWidgets log messages while it is in scope, so a socket path that
    // cannot be used only returns null.
    wxLogNull quiet;
    auto server = std::make_unique<tbDocumentServer>(std::move(onDocument));
    if (!server->Create(socketPath))
        return nullptr;
    return server;
}

bool tbDocumentHandover::Send(const wxString& socketPath, const wxArrayString& documents)
{
    wxLogNull quiet;
    wxClient client;
    // The socket path serves as the service name on localhost.
    std::unique_ptr<wxConnectionBase> conn(client.MakeConnection(wxT("localhost"), socketPath, kTopic));
    if (!conn)
        return false;
    bool ok = true;
    for (const wxString& doc : documents)
        ok = conn->Execute(doc) && ok;
    conn->Disconnect();
    return ok;
}
