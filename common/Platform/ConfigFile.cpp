#include "common/Platform/ConfigFile.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <map>
#include <string>
#include <vector>

// Collects what the toolkit's reader logs instead of letting it reach a
// message box.
class tbConfigSource::Collector : public wxLog
{
public:
    explicit Collector(wxArrayString* out) : m_Out(out) {}

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { m_Out->Add(text); }

private:
    wxArrayString* m_Out;
};

namespace
{
bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

wxString LineProblem(size_t line, const wxString& what)
{
    return wxString::Format(_("Configuration file, line %d: %s"), int(line + 1), what);
}

// The key of a key line as the reader finds it: up to the first "=" that no
// backslash escapes, trimmed. False when the line has no such "=".
bool SplitKeyLine(const wxString& line, size_t start, wxString& key)
{
    size_t i = start;
    while (i < line.length() && line[i] != '=')
    {
        if (line[i] == '\\')
        {
            ++i;
            if (i >= line.length())
                break;
        }
        ++i;
    }
    key = line.Mid(start, i - start);
    // Trim as the reader does (blanks at both ends), then any blank left
    // before the "=".
    key.Trim(true).Trim(false);
    size_t j = i;
    while (j < line.length() && IsBlank(line[j]))
        ++j;
    return j < line.length() && line[j] == '=';
}
}  // namespace

wxString tbConfigFile::CleanText(const wxString& text, wxArrayString* problems)
{
    // Split as the reader does: "\n", "\r\n" and a lone "\r" end a line.
    std::vector<wxString> lines;
    wxString current;
    for (size_t i = 0; i < text.length(); ++i)
    {
        const wxUniChar c = text[i];
        if (c == '\n' || c == '\r')
        {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        current += c;
    }
    if (!current.empty())
        lines.push_back(current);

    std::vector<bool> keep(lines.size(), true);
    // The last line of each key per group wins; earlier ones go.
    std::map<std::pair<wxString, wxString>, size_t> lastOfKey;
    std::vector<std::pair<wxString, wxString>> keyOfLine(lines.size());
    std::vector<bool> isKey(lines.size(), false);
    wxString group;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        wxString& line = lines[n];
        size_t start = 0;
        while (start < line.length() && IsBlank(line[start]))
            ++start;
        if (start == line.length() || line[start] == ';' || line[start] == '#')
            continue;
        if (line[start] == '[')
        {
            size_t end = start + 1;
            while (end < line.length() && line[end] != ']')
                end += line[end] == '\\' ? 2 : 1;
            if (end >= line.length())
            {
                keep[n] = false;
                if (problems)
                    problems->Add(LineProblem(n, _("a group name without \"]\" was ignored.")));
                continue;
            }
            group = line.Mid(start + 1, end - start - 1);
            size_t rest = end + 1;
            while (rest < line.length() && IsBlank(line[rest]))
                ++rest;
            if (rest < line.length() && line[rest] != ';' && line[rest] != '#')
            {
                line.Truncate(end + 1);
                if (problems)
                    problems->Add(LineProblem(n, _("text after the group name was ignored.")));
            }
            continue;
        }
        wxString key;
        if (!SplitKeyLine(line, start, key) || key.empty())
        {
            keep[n] = false;
            if (problems)
                problems->Add(LineProblem(n, _("a line that is not \"name=value\" was ignored.")));
            continue;
        }
        isKey[n] = true;
        keyOfLine[n] = std::make_pair(group, key);
        lastOfKey[keyOfLine[n]] = n;
    }
    for (size_t n = 0; n < lines.size(); ++n)
    {
        if (isKey[n] && lastOfKey[keyOfLine[n]] != n)
        {
            keep[n] = false;
            if (problems)
                problems->Add(LineProblem(n, wxString::Format(_("\"%s\" is given again later; this line was ignored."),
                                                              keyOfLine[n].second)));
        }
    }

    wxString out;
    for (size_t n = 0; n < lines.size(); ++n)
        if (keep[n])
            out << lines[n] << wxT("\n");
    return out;
}

tbConfigSource::tbConfigSource(const wxString& path)
{
    wxString text;
    if (!path.empty() && wxFileName::FileExists(path))
    {
        wxLogNull quiet;  // an unreadable file is reported below, not in a box
        wxFFileInputStream in(path);
        if (in.IsOk())
        {
            wxMemoryOutputStream bytes;
            in.Read(bytes);
            const size_t size = bytes.GetSize();
            std::vector<char> data(size);
            if (size)
                bytes.CopyTo(data.data(), size);
            wxConvAuto conv;
            text = wxString(data.data(), conv, size);
            if (text.empty() && size)
            {
                // Not UTF-8: read byte for byte rather than lose every value.
                text = wxString(data.data(), wxConvISO8859_1, size);
                m_Problems.Add(_("Configuration file: not UTF-8 text; read as Latin-1."));
            }
        }
        else
            m_Problems.Add(wxString::Format(_("Configuration file '%s' could not be read."), path));
    }
    m_Bytes = tbConfigFile::CleanText(text, &m_Problems).utf8_string();
    m_Stream = std::make_unique<wxMemoryInputStream>(m_Bytes.data(), m_Bytes.size());
    // Whatever the toolkit's reader still says goes to the problems; the
    // previous log comes back in tbConfigFile's constructor.
    m_Previous = wxLog::SetActiveTarget(new Collector(&m_Problems));
}

tbConfigSource::~tbConfigSource() = default;

tbConfigFile::tbConfigFile(const wxString& path)
    : tbConfigSource(path), wxFileConfig(*m_Stream, wxConvUTF8), m_Path(path)
{
    delete wxLog::SetActiveTarget(m_Previous);
    m_Stream.reset();
    m_Written.swap(m_Bytes);
}

tbConfigFile::~tbConfigFile()
{
    // The base's destructor would not reach this class's Flush.
    Flush();
}

bool tbConfigFile::Flush(bool)
{
    if (m_Path.empty())
        return true;
    wxMemoryOutputStream text;
    Save(text, wxConvUTF8);
    std::string bytes(text.GetSize(), '\0');
    if (!bytes.empty())
        text.CopyTo(&bytes[0], bytes.size());
    // Unchanged since read or written: the file stays as it is.
    if (bytes == m_Written)
        return true;
    wxLogNull quiet;  // a failed write is a false result, not a message box
    wxTempFileOutputStream out(m_Path);
    if (!out.IsOk() || !out.WriteAll(bytes.data(), bytes.size()) || !out.Commit())
    {
        out.Discard();
        return false;
    }
    m_Written = bytes;
    return true;
}
