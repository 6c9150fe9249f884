#pragma once
// The web remote control's side of the HTTP server: it serves the web
// folder and answers the five XML requests from the show (GUI thread).
#include "Library/WebServer/WebServer.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

class pqObjectWithProperties;
class tbFixture;
class tbGroup;
class tbToolObject;
class wxXmlNode;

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
    static void AppendObjectXml(pqObjectWithProperties* object, wxXmlNode* parent);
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
    // Answers with the document (root and its children; deleted here).
    void SendXml(pqWebServerConnection* connection, const wxString& requestPath, wxXmlNode* root);

    int m_Port = 0;
    wxDECLARE_EVENT_TABLE();
};
