#include "common/Platform/PreferencesFile.h"

#include "common/Platform/AtomicFile.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <map>
#include <set>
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
// backslash escapes, trimmed; value is what follows the "=" and its blanks.
// False when the line has no such "=".
bool SplitKeyLine(const wxString& line, size_t start, wxString& key, wxString& value)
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
    key.Trim(true).Trim(false);
    size_t j = i;
    while (j < line.length() && IsBlank(line[j]))
        ++j;
    if (j >= line.length() || line[j] != '=')
        return false;
    ++j;
    while (j < line.length() && IsBlank(line[j]))
        ++j;
    value = line.Mid(j);
    return true;
}

// A name as the reader keeps it (a backslash escapes the next character)
// and compares it (without regard to case).
wxString NameKey(const wxString& text)
{
    wxString name;
    for (size_t i = 0; i < text.length(); ++i)
    {
        if (text[i] == '\\' && ++i >= text.length())
            break;
        name += text[i];
    }
    return name.Lower();
}

// The group a group line makes current, as one comparable text; false when
// its path climbs above the root with "..". The path is split the way the
// toolkit splits it, including its habit of keeping a "." part when the next
// "/" comes, so that "./." reads as "..".
bool GroupKey(const wxString& text, wxString& result)
{
    const wxString path = wxT("/") + NameKey(text);
    std::vector<wxString> parts;
    wxString current;
    for (size_t i = 0;; ++i)
    {
        if (i == path.length() || path[i] == '/')
        {
            if (current == wxT("."))
            {
                // kept, as the toolkit keeps it
            }
            else if (current == wxT(".."))
            {
                if (parts.empty())
                    return false;
                parts.pop_back();
                current.clear();
            }
            else if (!current.empty())
            {
                parts.push_back(current);
                current.clear();
            }
            if (i == path.length())
                break;
        }
        else
        {
            current += path[i];
        }
    }
    result.clear();
    for (const wxString& part : parts)
        result << wxT("/") << part;
    return true;
}

// Whether the reader takes the value without complaint: no backslash at its
// end and, in a quoted value, no unescaped quote before the last character.
bool ValueReads(const wxString& value)
{
    const bool quoted = !value.empty() && value[0] == '"';
    for (size_t i = quoted ? 1 : 0; i < value.length(); ++i)
    {
        if (value[i] == '\\')
        {
            if (++i >= value.length())
                return false;
            continue;
        }
        if (quoted && value[i] == '"' && i != value.length() - 1)
            return false;
    }
    return true;
}
}  // namespace

wxString tbPreferencesFile::CleanText(const wxString& text, wxArrayString* problems)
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
    std::set<wxString> seenGroups;
    bool skipping = false;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        wxString& line = lines[n];
        // The reader reads a line only up to a NUL character.
        const size_t nul = line.find(wxT('\0'));
        if (nul != wxString::npos)
            line.Truncate(nul);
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
            // A header left out leaves the reader in the group before it.
            if (!GroupKey(line.Mid(start + 1, end - start - 1), group))
            {
                keep[n] = false;
                if (problems)
                    problems->Add(LineProblem(n, _("a group above the top was ignored.")));
                continue;
            }
            // The reader cannot take a group a second time: that section
            // goes, with its names.
            skipping = !group.empty() && !seenGroups.insert(group).second;
            if (skipping)
            {
                keep[n] = false;
                if (problems)
                    problems->Add(LineProblem(n, _("a group given a second time was ignored with its names.")));
                continue;
            }
            // After the "]" only blanks and tabs count as space there.
            size_t rest = end + 1;
            while (rest < line.length() && (line[rest] == ' ' || line[rest] == '\t'))
                ++rest;
            if (rest < line.length() && line[rest] != ';' && line[rest] != '#')
            {
                line.Truncate(end + 1);
                if (problems)
                    problems->Add(LineProblem(n, _("text after the group name was ignored.")));
            }
            continue;
        }
        if (skipping)
        {
            keep[n] = false;
            continue;
        }
        wxString key, value;
        // A name starting with "!" marks a value the reader keeps fixed
        // against later lines; the program never writes one.
        if (!SplitKeyLine(line, start, key, value) || NameKey(key).empty() || NameKey(key)[0] == '!' || !ValueReads(value))
        {
            keep[n] = false;
            if (problems)
                problems->Add(LineProblem(n, _("a line that is not \"name=value\" was ignored.")));
            continue;
        }
        isKey[n] = true;
        keyOfLine[n] = std::make_pair(group, NameKey(key));
        lastOfKey[keyOfLine[n]] = n;
    }
    for (size_t n = 0; n < lines.size(); ++n)
    {
        if (isKey[n] && lastOfKey[keyOfLine[n]] != n)
        {
            keep[n] = false;
            if (problems)
                problems->Add(LineProblem(n, _("the same name is given more than once; this line was ignored.")));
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
    m_Bytes = tbPreferencesFile::CleanText(text, &m_Problems).utf8_string();
    m_Stream = std::make_unique<wxMemoryInputStream>(m_Bytes.data(), m_Bytes.size());
    // Whatever the toolkit's reader still says goes to the problems; the
    // previous log comes back in tbPreferencesFile's constructor.
    m_Previous = wxLog::SetActiveTarget(new Collector(&m_Problems));
}

tbConfigSource::~tbConfigSource() = default;

tbPreferencesFile::tbPreferencesFile(const wxString& path)
    : tbConfigSource(path), wxFileConfig(*m_Stream, wxConvUTF8), m_Path(path)
{
    delete wxLog::SetActiveTarget(m_Previous);
    // Values are taken as written: a "$" in a path is no variable, and a
    // failed expansion would be a warning box at every read.
    SetExpandEnvVars(false);
    m_Stream.reset();
    m_Written.swap(m_Bytes);
}

tbPreferencesFile::~tbPreferencesFile()
{
    // The base's destructor would not reach this class's Flush.
    Flush();
}

bool tbPreferencesFile::Flush(bool)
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
    // A failed write is a false result, not a message box.
    wxString error;
    if (!tbAtomicFile::Write(m_Path, bytes, error))
        return false;
    m_Written = bytes;
    return true;
}
