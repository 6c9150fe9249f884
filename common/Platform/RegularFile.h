#pragma once
// Reading a file whose name came from outside (a chosen file, a configured
// path): only a regular file is read, never a FIFO or a device, which would
// block the GUI thread or never end. The file is opened without waiting and
// checked on the open descriptor, so nothing can be put in its place between
// the check and the read; its size is bounded.
#include <wx/string.h>

#include <cstddef>
#include <string>

class tbRegularFile
{
public:
    enum Result
    {
        Done,
        Missing,     // nothing stands at the name
        NotRegular,  // a folder, FIFO, device or socket stands there
        TooLarge,    // more than the bound
        Failed       // the system refused (the reason in error)
    };

    // Reads the whole file into bytes, at most maxSize of them. error, when
    // given, gets the system's text on Failed.
    static Result Read(const wxString& path, size_t maxSize, std::string& bytes, wxString* error = nullptr);
};
