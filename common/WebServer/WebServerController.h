#pragma once
// The web remote control's side of the HTTP server: it serves the web
// folder and answers the five XML requests from the show (GUI thread).
#include "Library/WebServer/WebServer.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

class pqObjectWithProperties;
class tbFixture;
class tbGroup;
class tbToolObject;

// An XML reply written straight as UTF-8, laid out as the toolkit's writer
// lays out such a document with an indent of two: the declaration, the root
// element, each child element on a line of its own with its attributes and
// its text, and the root's end (or an empty root element without children).
// Characters XML cannot carry are left out, so a note holding one cannot
// spoil a reply.
class tbWebXmlReply
{
public:
    explicit tbWebXmlReply(const char* root);
    // Starts a child element; its attributes follow in order.
    void Open(const char* element);
    void Attribute(const char* name, const wxString& value);
    // The child's text, which ends it.
    void Close(const char* element, const wxString& text);
    // The document; nothing more may be added.
    const std::string& Finish();

private:
    std::string m_Text;
    const char* m_Root;
    bool m_HasChildren = false;
};

class tbWebServerController : public wxEvtHandler
{
public:
    // Neither argument is used. The server does not listen yet.
    tbWebServerController(wxEvtHandler* owner, int id);
    ~tbWebServerController() override;

    // Listens on the port (replacing an earlier server); 0 takes a free port.
    void SetPort(int port);
    // The port last asked for; 0 before SetPort.
    int GetPort() const { return m_Port; }
    // Stops the server: requests still waiting get 503. The frame calls it
    // before the show goes.
    void Stop() { m_Server.Stop(); }

    void OnRequest(wxCommandEvent& event);
    void OnClosed(wxCommandEvent&) {}
    void OnOpened(wxCommandEvent&) {}

    void ReplyFilteredList(pqWebServerConnection* connection);
    static void AppendObjectXml(pqObjectWithProperties* object, tbWebXmlReply& parent);
    void ReplyMacros(pqWebServerConnection* connection);
    void ReplyTests(pqWebServerConnection* connection);
    void ReplyNote(pqWebServerConnection* connection);
    void ReplyCommand(pqWebServerConnection* connection);

    // A query value: escapes to bytes read as UTF-8, "+" and bad escapes
    // unchanged.
    static wxString DecodeValue(const wxString& value);
    // An "object_id": a decimal number, else false.
    static bool ParseObjectId(const wxString& text, std::uint32_t& id);
    // The first object of the show's pool, in pool order, of that kind
    // (by its "Description") and ID; null when none.
    static tbFixture* FindFixture(std::uint32_t id);
    static tbGroup* FindGroup(std::uint32_t id);
    static tbToolObject* FindTool(std::uint32_t id);

    pqWebServer m_Server;

private:
    // Answers with the document.
    void SendXml(pqWebServerConnection* connection, const wxString& requestPath, tbWebXmlReply& reply);

    int m_Port = 0;
    wxDECLARE_EVENT_TABLE();
};
