#pragma once
// The one way every save of the program asks for its file and about the file
// it replaces. The toolkit's save dialog asks about the name as typed; a save
// that then adds its file kind's extension writes another path, which may be
// another, existing file. The question here covers the path written.

#include <wx/string.h>

class wxWindow;

// The path with extension appended unless it already ends in it
// (case-sensitively); an empty extension leaves the path as it is.
wxString pqWithExtension(const wxString& path, const wxString& extension);

// Whether a save may write `written`, the path chosen in a save dialog
// (`chosen`) after its extension rule: yes when it is the path the dialog
// asked about, when nothing stands there, or when the user agrees to replace
// it (asked through the modal seam).
bool pqMayReplace(const wxString& chosen, const wxString& written, wxWindow* parent);

// A save dialog (with the overwrite question) through the modal seam, then the
// extension rule and pqMayReplace. The path to write; empty when the dialog
// was cancelled or the user keeps the file that stands there.
wxString pqAskSavePath(wxWindow* parent, const wxString& message, const wxString& defaultFile, const wxString& wildcard,
                       const wxString& extension);
