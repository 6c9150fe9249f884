#include "common/ImportFile/AdjustmentQuestions.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/Platform/AtomicFile.h"

#include <wx/filedlg.h>
#include <wx/xml/xml.h>

tbAdjustmentRead tbLoadAdjustment(wxString& path, const std::function<tbAdjustmentRead(const wxXmlDocument&)>& read,
                                  const wxString& otherFlavourMessage)
{
    wxXmlDocument document;
    tbAdjustmentRead result = tbAdjustmentFile::LoadDocument(path, document);
    if (result == tbAdjustmentRead::Read)
        result = read(document);
    if (result == tbAdjustmentRead::OtherFlavour)
        pqMessageBox(otherFlavourMessage, wxT("Message"), wxOK | wxCENTRE);
    if (result == tbAdjustmentRead::Refused || result == tbAdjustmentRead::OtherFlavour)
        path.clear();
    return result;
}

wxString tbSaveAdjustment(wxWindow* parent, wxString& path, const std::function<std::string()>& bytes)
{
    if (path.empty())
    {
        wxFileDialog dialog(parent, wxT("Save Adjustment File"), wxString(), tbAdjustmentFile::kDefaultName,
                            tbAdjustmentFile::kWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                            wxDefaultSize, wxT("filedlg"));
        if (pqShowModal(&dialog) == wxID_OK)
            path = pqGetChosenPath(dialog);
    }
    if (path.empty())
        return wxString();
    wxString error;
    if (!tbAtomicFile::Write(path, bytes(), error))
    {
        pqMessageBox(wxString::Format(wxT("The adjustment file could not be saved:\n%s\n%s"), path, error), wxT("Message"),
                     wxOK | wxCENTRE);
        return wxString();
    }
    return path;
}
