#pragma once
// A small HTTP/1.1 server for remote control from a browser. The embedded
// HTTP library reads requests and sends files on a thread of its own; a GET
// whose path ends in ".xml" is held there and handed to the owner on the GUI
// thread, in its idle time, as a pqEVT_WEBSERVER_REQUEST (a
// pqWebServerConnection as event object), and answered with what the owner
// replied. Every reply closes its
// connection. Only files inside the document root are sent.
#include "Library/WebServer/WebServerConnection.h"

#include <wx/event.h>
#include <wx/string.h>

#include <memory>

// Sent to the owner on the GUI thread and handled there at once.
wxDECLARE_EVENT(pqEVT_WEBSERVER_REQUEST, wxCommandEvent);
// Sent to the owner after it has answered a request.
wxDECLARE_EVENT(pqEVT_WEBSERVER_CLOSED, wxCommandEvent);
// Declared for owners that bind it; the server sends none.
wxDECLARE_EVENT(pqEVT_WEBSERVER_OPENED, wxCommandEvent);

class pqWebServer : public wxEvtHandler
{
public:
    // What any host can make the server hold.
    struct Limits
    {
        unsigned connections = 64;  // more are closed at once
        unsigned perAddress = 16;   // from one client address
        unsigned idleSeconds = 10;  // a connection idle that long is closed
        size_t lineBytes = 8192;    // the request line, and the header lines together
        int answerMs = 5000;        // an unanswered request then gets 503
    };

    // Port 0: not listening yet.
    pqWebServer(wxEvtHandler* owner, int id, const wxString& documentRoot, int port);
    // Stops the server first.
    ~pqWebServer() override;
    pqWebServer(const pqWebServer&) = delete;
    pqWebServer& operator=(const pqWebServer&) = delete;

    // Starts listening on every IPv4 interface at the low 16 bits of the port
    // (0 takes a free port), replacing the server that listened before; the
    // document root is taken now. False when the port cannot be opened.
    bool SetPort(int port);
    // Stops listening; requests still waiting for the owner get 503 first.
    void Stop();
    bool IsListening() const;
    // The port listened on; 0 when not listening.
    int GetListeningPort() const;
    // Connections open now (any thread).
    unsigned GetConnectionCount() const;
    // Requests held for the owner and not answered yet (any thread).
    unsigned GetWaitingCount() const;
    // Takes effect at the next SetPort.
    void SetLimits(const Limits& limits) { m_Limits = limits; }
    const Limits& GetLimits() const { return m_Limits; }

    // Files are looked up below it; the owner may set it before SetPort.
    wxString m_DocumentRoot;

    // Opens the regular file at the decoded request path below the root (an
    // absolute folder path, links resolved): -1 for an empty path, one not
    // beginning with "/", one holding a ".." component, a backslash or a
    // NUL, one resolving outside the root, and anything but a regular file.
    static int OpenInRoot(const std::string& root, const std::string& path);

    // The 404 reply's body (79 bytes).
    static const char* const ms_NotFoundBody;

    struct Request;
    struct Shared;

    // What the GUI thread spends on answering before it lets the timers
    // and windows run.
    static const int ms_IdleBudgetMs = 5;

private:
    // On the GUI thread, in its idle time: the owner answers the waiting
    // requests in order.
    void OnIdle(wxIdleEvent& event);
    // The owner answers one request that the library's thread holds.
    void Deliver(Shared& shared, Request& request);

    wxEvtHandler* m_Owner;
    int m_Id;
    Limits m_Limits;
    std::shared_ptr<Shared> m_Shared;
    bool m_Delivering = false;
};
