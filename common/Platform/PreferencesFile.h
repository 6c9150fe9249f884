#pragma once
// The program's configuration file, read so that nothing in it can stop or
// block the start: lines the toolkit's reader would refuse or stumble over
// are left out and reported, and the reader's own complaints are collected
// instead of shown in message boxes. The caller shows the problems in the log.

#include <wx/arrstr.h>
#include <wx/fileconf.h>

#include <memory>
#include <string>

class wxInputStream;
class wxLog;

// What the file held, made safe for the toolkit's reader; read before that
// reader runs, hence a base of its own.
struct tbConfigSource
{
    explicit tbConfigSource(const wxString& path);
    ~tbConfigSource();
    wxArrayString m_Problems;
    std::string m_Bytes;  // the cleaned text the stream reads from
    std::unique_ptr<wxInputStream> m_Stream;
    class Collector;
    wxLog* m_Previous = nullptr;  // the log in force before the reader ran
};

class tbPreferencesFile : private tbConfigSource, public wxFileConfig
{
public:
    // Reads the file at path; a missing file is an empty configuration.
    // Writing goes back to the same path.
    explicit tbPreferencesFile(const wxString& path);
    ~tbPreferencesFile() override;

    // Writes the values to a temporary file beside the file and renames it
    // over the file, so a failed write leaves the old file whole.
    bool Flush(bool currentOnly = false) override;

    // One text per line left out or complaint of the reader, in file order.
    const wxArrayString& GetProblems() const { return m_Problems; }
    const wxString& GetFilePath() const { return m_Path; }

    // The text with every line left out that the toolkit's reader refuses:
    // a key line without "=" or with an empty name, a group line without
    // "]" or above the top, text after a group's "]" (the line keeps the
    // group), a group given a second time (with its names), a value the
    // reader cannot unescape, and all but the last line of a key given twice
    // in one group (the reader takes the last one). Reading stops at a NUL
    // in a line, as the reader's does. Each gives a problem text naming its line.
    static wxString CleanText(const wxString& text, wxArrayString* problems);

private:
    wxString m_Path;
    std::string m_Written;  // the text as last read or written
};
