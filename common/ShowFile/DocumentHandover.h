#pragma once
// Hands documents from a second start of the program to the copy that runs
// already, over a local socket in a folder private to the user.
#include <wx/arrstr.h>
#include <wx/ipc.h>

#include <functional>
#include <memory>

class tbDocumentHandover
{
public:
    // Listens on the socket path; every document received is passed to the
    // callback on the GUI thread. Null when the path cannot be used.
    static std::unique_ptr<wxServer> Listen(const wxString& socketPath, std::function<void(const wxString&)> onDocument);
    // Sends the documents to a listening copy; false when none listens.
    static bool Send(const wxString& socketPath, const wxArrayString& documents);
};
