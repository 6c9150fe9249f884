#pragma once
// The published show: one zip that carries the show file as last saved and
// the files of the standard and custom fixture libraries, so the show opens
// on another computer with the same fixture definitions. Writing and
// unpacking need no window; the main frame asks and reports.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <utility>
#include <vector>

// What a published zip is made of.
struct tbPublishSources
{
    wxString m_Show;           // the show file on disk
    wxString m_LibraryFolder;  // the standard library's folder
    wxString m_CustomFolder;   // the custom library's folder; empty: none set
};

// What unpacking found and did.
struct tbUnpackResult
{
    wxString m_Folder;    // the extraction folder
    wxString m_Show;      // the unpacked show file; empty when the zip held none
    wxString m_Standard;  // the unpacked standard library's fixture.txt; empty: none
    wxString m_Custom;    // the unpacked custom library's main file; empty: none
    // For the user, in order: "Cannot open ZIP", entries skipped or failed.
    wxArrayString m_Errors;
    bool m_EntryFailed = false;  // an entry could not be read or written
    bool m_Declined = false;     // the user kept the files the zip would replace
};

class tbPublishedZip
{
public:
    // The folder labels inside the zip; the reader finds the libraries by them.
    static const wxChar* const kLibraryLabel;
    static const wxChar* const kCustomLabel;

    // The entries of the zip in archive order: the show file under its own
    // name, then every file of each library folder (found in subfolders
    // first) under the folder's label and its own name alone. Hidden files
    // are left out; a folder that holds no file directly adds nothing.
    static std::vector<std::pair<wxString, wxString>> ListEntries(const tbPublishSources& sources);
    // Writes the zip to the path as one step (a temporary file renamed over
    // it). False with the reason when a source cannot be read or the write
    // fails; no zip is left then.
    static bool Write(const wxString& zipPath, const tbPublishSources& sources, wxString& error);

    // The folder beside the zip that it unpacks into (/Shows/Gala.zip:
    // /Shows/Gala).
    static wxString ExtractionFolder(const wxString& zipPath);
    // Unpacks the zip into its extraction folder. Entries that are absolute,
    // hold "..", or would pass through a symbolic link are skipped and
    // reported; nothing is written outside the folder. When files already
    // there would get other content, replace is asked once (with the folder
    // and the first such file); false ends the unpack before anything is
    // written.
    static tbUnpackResult Unpack(const wxString& zipPath,
                                 const std::function<bool(const wxString& folder, const wxString& file)>& replace);

    // The unpacked bytes of one zip are capped (a few highly compressed
    // entries cannot fill the disk).
    static unsigned long long ms_SizeCap;
};
