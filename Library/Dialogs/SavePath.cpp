/*
 * Asks for a save path through the modal seam and appends the file kind's extension with
 * pqWithExtension. It then uses pqMayReplace to decide whether the resulting path may be written,
 * asking the user again only when the extension turned the path into another existing file.
 */
#include "Library/Dialogs/SavePath.h"

#include "Library/Dialogs/ModalSeam.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

wxString pqWithExtension(const wxString& path, const wxString& extension)
{
    // The check is case-sensitive: "a.CSV" with ".csv" becomes "a.CSV.csv", while "report" becomes
    // "report.csv".
    if (extension.empty() || path.EndsWith(extension))
        return path;
    return path + extension;
}

bool pqMayReplace(const wxString& chosen, const wxString& written, wxWindow* parent)
{
    if (written.empty())
        return false;
    // A link that leads nowhere stands there too: the save would replace it.
    if (written == chosen || !wxFileName::Exists(written, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        return true;
    // No is the default button, so pressing Enter keeps the existing file.
    return pqMessageBox(wxString::Format(_("%s already exists.\nDo you want to replace it?"), written), wxT("Warning"),
                        wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parent) == wxYES;
}

wxString pqAskSavePath(wxWindow* parent, const wxString& message, const wxString& defaultFile, const wxString& wildcard,
                       const wxString& extension)
{
    wxFileDialog dialog(parent, message, wxString(), defaultFile, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, wxT("filedlg"));
    if (pqShowModal(&dialog) != wxID_OK)
        return wxString();
    // The path is read through pqGetChosenPath, so a path set by a seam handler is found as well
    // as one picked in the window.
    const wxString chosen = pqGetChosenPath(dialog);
    if (chosen.empty())
        return wxString();
    const wxString written = pqWithExtension(chosen, extension);
    return pqMayReplace(chosen, written, parent) ? written : wxString();
}
