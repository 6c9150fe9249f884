/*
 * Receives the HTTP server's request events, decodes each query value in place, and hands the
 * connection to the reply method whose path matches exactly. Fixtures, groups and tools are looked
 * up in the show's pool by ID and "Description": fixtures through the fixture ID index, the others
 * by a scan of the pool. Replies are built as UTF-8 text by tbWebXmlReply, whose calls must come
 * in order: Open, any Attribute calls, then Close for each child, and Finish last.
 */
#include "common/WebServer/WebServerController.h"

#include "Library/Object/Pool.h"
#include "Library/Object/XmlText.h"
#include "common/Platform/ResourceLocator.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/FixtureIdProperty.h"
#include "common/TembraObjects/Group.h"
#include "common/ToolBar/ToolObject.h"

#include <string>
#include <unordered_set>
#include <vector>

// Requests go to OnRequest; the opened and closed events are taken and ignored.
wxBEGIN_EVENT_TABLE(tbWebServerController, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, pqEVT_WEBSERVER_REQUEST, tbWebServerController::OnRequest)
    EVT_COMMAND(wxID_ANY, pqEVT_WEBSERVER_CLOSED, tbWebServerController::OnClosed)
    EVT_COMMAND(wxID_ANY, pqEVT_WEBSERVER_OPENED, tbWebServerController::OnOpened)
wxEND_EVENT_TABLE()

tbWebServerController::tbWebServerController(wxEvtHandler*, int) : m_Server(this, 6000, wxT("./Web"), 0)
{
    // The resources' web folder by its absolute path: the working directory
    // is nobody's to choose.
    m_Server.m_DocumentRoot = tbResourceLocator::GetResourcePath(wxT("Web"));
}

tbWebServerController::~tbWebServerController()
{
    // Also public as Stop, so the frame can stop the server earlier.
    m_Server.Stop();
}

void tbWebServerController::SetPort(int port)
{
    // Stored as asked, so GetPort gives the requested number, 0 included, not the free port the
    // server took for 0.
    m_Port = port;
    m_Server.SetPort(port);
}

void tbWebServerController::OnRequest(wxCommandEvent& event)
{
    auto* connection = wxDynamicCast(event.GetEventObject(), pqWebServerConnection);
    // An event whose object is no connection is dropped without any reply.
    if (!connection)
        return;
    // Only the values are decoded, once, before dispatch, so every handler compares decoded text;
    // the keys stay as received.
    for (wxString& value : connection->m_QueryValues)
        value = DecodeValue(value);
    // Paths are compared whole and case-sensitively; a path not listed gets no reply here at all.
    static const struct
    {
        const wxChar* path;
        void (tbWebServerController::*handler)(pqWebServerConnection*);
    } kHandlers[] = {
        {wxT("/filteredlist.xml"), &tbWebServerController::ReplyFilteredList},
        {wxT("/macros.xml"), &tbWebServerController::ReplyMacros},
        {wxT("/tests.xml"), &tbWebServerController::ReplyTests},
        {wxT("/note.xml"), &tbWebServerController::ReplyNote},
        {wxT("/command.xml"), &tbWebServerController::ReplyCommand},
    };
    for (const auto& h : kHandlers)
        if (connection->m_Path == h.path)
        {
            (this->*h.handler)(connection);
            return;
        }
}

wxString tbWebServerController::DecodeValue(const wxString& value)
{
    // The server hands the request's bytes over one character each; the
    // escapes become bytes among them, and the whole is read as UTF-8.
    std::string bytes;
    bytes.reserve(value.length());
    for (wxUniChar c : value)
    {
        const wxUint32 code = c.GetValue();
        // Characters below 0x100 stand for single request bytes; any higher character is put back
        // as its UTF-8 bytes, so "%C3%A9" becomes the bytes C3 A9 and then one "é".
        if (code < 0x100)
            bytes += char(code);
        else
        {
            const wxScopedCharBuffer utf8 = wxString(c).utf8_str();
            bytes.append(utf8.data(), utf8.length());
        }
    }
    return pqWebServerConnection::FromUtf8Lenient(pqWebServerConnection::DecodePercent(bytes));
}

bool tbWebServerController::ParseObjectId(const wxString& text, std::uint32_t& id)
{
    // At most ten digits keep the 64-bit sum from overflowing; empty text fails.
    if (text.empty() || text.length() > 10)
        return false;
    std::uint64_t value = 0;
    for (wxUniChar c : text)
    {
        // Signs, blanks and other characters fail; leading zeros pass, so "007" gives 7.
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + std::uint64_t(c.GetValue() - '0');
    }
    // "4294967295" passes, "4294967296" fails.
    if (value > 0xFFFFFFFFu)
        return false;
    id = std::uint32_t(value);
    return true;
}

namespace
{
// The first of the objects in pool order.
template <class T>
T* FirstInPool(const std::vector<T*>& found)
{
    // With zero or one object, no walk of the pool is needed.
    if (found.size() <= 1)
        return found.empty() ? nullptr : found.front();
    const std::unordered_set<pqObjectWithProperties*> wanted(found.begin(), found.end());
    // Walking the snapshot in order returns the earliest wanted object; null when none of them is
    // in it.
    for (pqObjectWithProperties* o : g_Pool->GetSnapshot())
        if (wanted.count(o))
            return static_cast<T*>(o);
    return nullptr;
}

// A kind without an index: every object of its class is looked at.
template <class T>
T* FindByDescription(const wxChar* description, std::uint32_t id)
{
    if (!g_Pool)
        return nullptr;
    // Both the ID and the description must match, so an object of the class with another
    // description is skipped.
    for (pqObjectWithProperties* o : g_Pool->GetSnapshot())
        if (T* object = dynamic_cast<T*>(o))
            if (object->m_Id.GetValue() == id && object->m_Description.GetValue() == description)
                return object;
    return nullptr;
}
}  // namespace

tbFixture* tbWebServerController::FindFixture(std::uint32_t id)
{
    if (!g_Pool)
        return nullptr;
    std::vector<tbFixture*> filed, found;
    // The index can hand back fixtures that the pool no longer holds; only those the pool contains
    // and whose description is "Fixture" are kept.
    tbFixtureIdProperty::AppendFixturesWithId(id, filed);
    for (tbFixture* f : filed)
        if (g_Pool->Contains(f) && f->m_Description.GetValue() == wxT("Fixture"))
            found.push_back(f);
    return FirstInPool(found);
}

tbGroup* tbWebServerController::FindGroup(std::uint32_t id)
{
    return FindByDescription<tbGroup>(wxT("Group"), id);
}

tbToolObject* tbWebServerController::FindTool(std::uint32_t id)
{
    return FindByDescription<tbToolObject>(wxT("Tool"), id);
}

void tbWebServerController::SendXml(pqWebServerConnection* connection, const wxString& requestPath, tbWebXmlReply& reply)
{
    const std::string& text = reply.Finish();
    // The reply is named by the document root joined with the request path, and the UTF-8 text is
    // turned back into a wxString for it.
    connection->Reply(m_Server.m_DocumentRoot + requestPath, wxString::FromUTF8(text.data(), text.size()));
}

tbWebXmlReply::tbWebXmlReply(const char* root) : m_Root(root)
{
    m_Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

void tbWebXmlReply::Open(const char* element)
{
    // The root's start tag is written only with the first child, so that Finish can still close a
    // childless reply as an empty element.
    if (!m_HasChildren)
    {
        m_Text += '<';
        m_Text += m_Root;
        m_Text += ">\n";
        m_HasChildren = true;
    }
    // The start tag is left open for the attributes that follow.
    m_Text += "  <";
    m_Text += element;
}

void tbWebXmlReply::Attribute(const char* name, const wxString& value)
{
    m_Text += ' ';
    m_Text += name;
    m_Text += "=\"";
    pqAppendXmlText(m_Text, value, true);
    m_Text += '"';
}

void tbWebXmlReply::Close(const char* element, const wxString& text)
{
    // Closes the start tag, so Close must come after Open and every Attribute of that child.
    m_Text += '>';
    pqAppendXmlText(m_Text, text, false);
    m_Text += "</";
    m_Text += element;
    m_Text += ">\n";
}

const std::string& tbWebXmlReply::Finish()
{
    // With children this writes the end tag, else an empty root such as "<objects/>".
    m_Text += m_HasChildren ? "</" : "<";
    m_Text += m_Root;
    m_Text += m_HasChildren ? ">\n" : "/>\n";
    return m_Text;
}
