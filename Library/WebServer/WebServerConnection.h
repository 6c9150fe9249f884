#pragma once
// One GET request as the web server's owner sees it: made on the GUI thread
// for the request event, read and answered there, and gone when the event
// has been handled (the owner keeps no pointer to it).
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <string>

class pqWebServer;

class pqWebServerConnection : public wxObject
{
public:
    explicit pqWebServerConnection(pqWebServer* server) : m_Server(server) {}

    // A generated reply: the path's extension chooses the content type; a
    // non-empty text is sent and no file is read.
    void Reply(const wxString& path, const wxString& text);
    // No reply text and an empty path: the server sends the request's file
    // (as text/plain, the type of an empty path).
    void ReplyNothing();

    pqWebServer* m_Server;
    wxString m_Method;
    // The percent-decoded request path without the query ("/" reads
    // "/index.htm"); the owner may replace it with a reply path.
    wxString m_Path;
    wxString m_Version;
    // Document root followed by the request path.
    wxString m_FilePath;
    // The query's keys and values in query order, not decoded.
    wxArrayString m_QueryKeys;
    wxArrayString m_QueryValues;
    // The header lines ("Name: value"), kept and not interpreted.
    wxArrayString m_Headers;
    wxString m_ReplyText;

    // --- request texts (shared with the server's thread; no toolkit state) ---
    // Every "%" and two hexadecimal digits becomes that byte; a "%" without
    // them and every other byte ("+" too) stay as they are.
    static std::string DecodePercent(const std::string& text);
    // UTF-8 bytes as text; a byte that begins no valid sequence becomes U+FFFD.
    static wxString FromUtf8Lenient(const std::string& bytes);
    // The bytes of a request text, one character per byte (the request is
    // read byte for byte, ASCII unchanged).
    static wxString FromBytes(const std::string& bytes);
    // Splits a raw query at "&" and each pair at its first "="; empty pairs
    // are skipped; keys and values stay undecoded.
    static void SplitQuery(const std::string& query, wxArrayString& keys, wxArrayString& values);
    // The extension of a path's last component, as the file-name class
    // splits it (".htm" alone has none).
    static std::string GetExtension(const std::string& path);
    // The content type written for a path's extension (an "xml" reply adds
    // a Pragma line; see pqWebServer).
    static const char* GetContentType(const std::string& path);
};
