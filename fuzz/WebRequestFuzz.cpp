// Arbitrary bytes as a web remote request target ("path?query"): the path
// decoded and checked as the server does, then the request dispatched as the
// controller answers it against a small show. No file outside the web folder
// is ever opened, the show's tool that asks first never runs, and every
// reply reads as XML.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "Library/WebServer/WebServer.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/ToolBar/ToolObject.h"
#include "common/WebServer/WebServerController.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

std::string g_Root;  // resolved web folder
tbWebServerController* g_Controller = nullptr;

void Write(const std::string& path, const char* text)
{
    if (FILE* f = std::fopen(path.c_str(), "w"))
    {
        std::fputs(text, f);
        std::fclose(f);
    }
}

// One request answered as the server's owner answers it; a reply must be
// a document a browser can read.
void Dispatch(const wxString& path, const std::string& query)
{
    pqWebServerConnection connection(&g_Controller->m_Server);
    connection.m_Method = wxT("GET");
    connection.m_Path = path;
    pqWebServerConnection::SplitQuery(query, connection.m_QueryKeys, connection.m_QueryValues);
    if (connection.m_QueryKeys.size() != connection.m_QueryValues.size())
        __builtin_trap();
    wxCommandEvent event(pqEVT_WEBSERVER_REQUEST, 6000);
    event.SetEventObject(&connection);
    g_Controller->ProcessEvent(event);
    if (connection.m_ReplyText.empty())
        return;
    if (!connection.m_ReplyText.StartsWith(wxT("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")))
        __builtin_trap();
    wxStringInputStream in(connection.m_ReplyText);
    wxXmlDocument document;
    if (!document.Load(in) || !document.GetRoot())
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    pqSetModalHandler([](const pqModalRequest&) {
        __builtin_trap();  // no remote request may ask the desktop anything
        return 0;
    });
    tbPreferences::ms_LogEnable = false;
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    // A web folder with a file, a folder and links in and out; a secret beside it.
    char folder[] = "/tmp/tembra-webfuzz-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string base = folder;
    mkdir((base + "/Web").c_str(), 0700);
    mkdir((base + "/Web/sub").c_str(), 0700);
    Write(base + "/Web/index.htm", "index");
    Write(base + "/Web/sub/a.js", "a");
    Write(base + "/secret.txt", "secret");
    if (symlink((base + "/secret.txt").c_str(), (base + "/Web/out.htm").c_str()) != 0 ||
        symlink((base + "/Web/index.htm").c_str(), (base + "/Web/in.htm").c_str()) != 0)
        return 1;
    char resolved[PATH_MAX];
    if (!realpath((base + "/Web").c_str(), resolved))
        return 1;
    g_Root = resolved;

    g_Pool = new pqPool();
    auto* fixture = new tbFixture();
    fixture->m_Id.SetValue(1);
    g_Pool->Add(fixture, false);
    wxArrayInt members;
    members.Add(1);
    members.Add(7);
    auto* group = new tbGroup(wxT("G"), members);
    g_Pool->Add(group, false);
    auto* tool = new tbToolObject();
    tool->m_Id.SetValue(1);
    tool->m_Confirmation.SetValue(true);
    g_Pool->Add(tool, false);
    g_Controller = new tbWebServerController(nullptr, 0);
    g_Controller->m_Server.m_DocumentRoot = wxString::FromUTF8(g_Root);
    return toolkit.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const std::string target(reinterpret_cast<const char*>(data), size);
    const size_t mark = target.find('?');
    std::string path = pqWebServerConnection::DecodePercent(target.substr(0, mark));
    if (path == "/")
        path = "/index.htm";

    // The path check: whatever opens lies inside the folder and is a file.
    const int fd = pqWebServer::OpenInRoot(g_Root, path);
    if (fd >= 0)
    {
        char link[64], opened[PATH_MAX];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, opened, sizeof opened - 1);
        if (n <= 0)
            __builtin_trap();
        opened[n] = 0;
        if (std::string(opened).compare(0, g_Root.size() + 1, g_Root + "/") != 0)
            __builtin_trap();
        close(fd);
    }

    // The dispatch.
    const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    Dispatch(pqWebServerConnection::FromUtf8Lenient(path), query);
    // Whatever this input set a note to, the show still reads as XML.
    Dispatch(wxT("/note.xml"), "object_id=1&command_type=get");
    Dispatch(wxT("/filteredlist.xml"), "filter=");
    return 0;
}
