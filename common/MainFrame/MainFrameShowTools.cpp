// The main frame's show tools that read or write whole files: importing
// sections of another show, the published show zip (writing, and unpacking
// for the open) and the CSV report.
#include "common/MainFrame/TembraMainFrame.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/ShowFile/CsvReport.h"
#include "common/Dialogs/SelectItemsDialog.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/MainFrame/MainFrameTimerHold.h"
#include "common/Platform/AtomicFile.h"
#include "common/ShowFile/PublishedZip.h"
#include "common/ShowFile/ShowFile.h"
#include "common/ShowFile/ShowImport.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

// ---------------------------------------------------------------- import

void tbMainFrame::ImportShowFile(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    tbTimerHold hold(m_Timer);
    const std::vector<tbImportBox>& boxes = tbShowImport::GetBoxes();
    wxArrayString sections;
    {
        wxArrayString labels;
        for (const tbImportBox& box : boxes)
            labels.Add(box.m_Label);
        tbSelectItemsDialog choice(this, labels);
        if (pqShowModal(&choice) != wxID_OK)
            return;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (choice.IsTicked(i))
                sections.Add(boxes[i].m_Section);
    }
    const wxString path =
        AskShowPath(_("Open import file"), m_CurrentFile, wxT("Tembra v4 settings(*.tmb)|*.tmb"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    tbShowContext context = MakeShowContext();
    const tbShowReadResult read = tbShowImport::Import(path, context, sections);
    // Imported objects stand where their file put them; new ones go elsewhere.
    MarkShowPositions();
    // Only what the XML parser has to say is reported; another file is
    // passed over as it is.
    if (read.m_Error == tbShowReadError::NotXml || read.m_Error == tbShowReadError::Empty)
        wxLogError(wxT("%s"), wxString::Format(_("\"%s\" could not be imported:\n%s"), path, read.m_Reason));
}

// ---------------------------------------------------------------- published zip

void tbMainFrame::PublishZip(wxCommandEvent&)
{
    // The zip carries the show as last saved: without a file there is
    // nothing to publish.
    if (m_CurrentFile.empty() || !wxFileExists(m_CurrentFile))
        return;
    tbPublishSources sources;
    sources.m_Show = m_CurrentFile;
    sources.m_LibraryFolder =
        wxFileName(g_FixtureLibrary ? g_FixtureLibrary->GetLibraryPath() : tbSettingsDialog::ms_FixtureLibraryLocation).GetPath();
    if (!tbSettingsDialog::ms_CustomFixtureLibraryLocation.empty())
        sources.m_CustomFolder = wxFileName(tbSettingsDialog::ms_CustomFixtureLibraryLocation).GetPath();
    const wxFileName show(m_CurrentFile);
    DebugPrint(show.GetName() + wxT("\n"));

    tbTimerHold hold(m_Timer);
    // The chosen path is used as it is; the dialog asks before it replaces a file.
    const wxString path = pqAskSavePath(this, _("Select name and location to save the published files"), show.GetName(), wxT("*.zip"),
                                        wxString());
    if (path.empty())
        return;
    wxString error;
    if (!tbPublishedZip::Write(path, sources, error))
        pqMessageBox(wxString::Format(_("The published show could not be written:\n%s"), error), wxT("Error"),
                     wxOK | wxCENTRE | wxICON_ERROR, this);
}

wxString tbMainFrame::OpenZipAndSetPaths(const wxString& path, tbShowReadResult& checked)
{
    wxLogDebug(wxT("%s"), wxFileName(path).GetPathWithSep());
    const tbUnpackResult unpacked = tbPublishedZip::Unpack(path, [this](const wxString& folder, const wxString& file) {
        const wxString question = wxString::Format(_("\"%s\" in the folder \"%s\" differs from the copy in this zip; the show may have "
                                                     "been saved there since the zip was opened.\n\nReplace the files of the folder "
                                                     "with those of the zip?"),
                                                   file, folder);
        return pqMessageBox(question, _("Open Published Show"), wxYES_NO | wxICON_QUESTION, this) == wxYES;
    });
    for (const wxString& error : unpacked.m_Errors)
        wxLogError(wxT("%s"), error);
    if (unpacked.m_Declined)
        return wxString();
    if (unpacked.m_EntryFailed)
        DebugPrint(wxT("Problem opening zip?\n"));
    if (unpacked.m_Show.empty())
    {
        if (unpacked.m_Errors.empty())
            wxLogError(wxT("%s"), wxString::Format(_("\"%s\" holds no show file."), path));
        return wxString();
    }
    // The show is read and checked before anything changes: one that cannot
    // be opened leaves the library and both settings as they were.
    checked = tbShowFileReader::Read(unpacked.m_Show);
    if (!checked.Ok())
        return unpacked.m_Show;
    bool changed = false;
    if (!unpacked.m_Standard.empty())
    {
        tbSettingsDialog::ms_FixtureLibraryLocation = unpacked.m_Standard;
        DebugPrint(unpacked.m_Standard + wxT("\n"));
        changed = true;
    }
    if (!unpacked.m_Custom.empty())
    {
        tbSettingsDialog::ms_CustomFixtureLibraryLocation = unpacked.m_Custom;
        DebugPrint(unpacked.m_Custom + wxT("\n"));
        changed = true;
    }
    if (changed)
        ReloadFixtureLibrary();
    return unpacked.m_Show;
}

// ---------------------------------------------------------------- CSV report

void tbMainFrame::ExportCsv(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    tbTimerHold hold(m_Timer);
    tbCsvReport::Sections sections;
    {
        wxArrayString labels;
        labels.Add(wxT("Universes"));
        labels.Add(wxT("Network Items"));
        labels.Add(wxT("Fixtures"));
        tbSelectItemsDialog choice(this, labels);
        if (pqShowModal(&choice) != wxID_OK)
            return;
        sections.m_Universes = choice.IsTicked(0);
        sections.m_NetworkItems = choice.IsTicked(1);
        sections.m_Fixtures = choice.IsTicked(2);
    }
    const wxString path =
        pqAskSavePath(this, _("Export file"), wxFileName(m_CurrentFile).GetName() + wxT(".csv"), wxT("csv files(*.csv)|*.csv"), wxString());
    if (path.empty())
        return;
    wxString error;
    if (!tbAtomicFile::Write(path, tbCsvReport::Build(*g_Pool, m_CurrentFile, sections), error))
        pqMessageBox(wxString::Format(_("The report could not be written to \"%s\":\n%s"), path, error), wxT("Error"),
                     wxOK | wxCENTRE | wxICON_ERROR, this);
}
