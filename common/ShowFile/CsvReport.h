#pragma once
// The CSV report: the show's universes, network items and fixtures with the
// patch of every fixture part, one comma-separated text a spreadsheet opens.
// It reads the show only.
#include <wx/string.h>

#include <string>

class pqPool;

class tbCsvReport
{
public:
    struct Sections
    {
        bool m_Universes = true;
        bool m_NetworkItems = true;
        bool m_Fixtures = true;
    };

    // The report of the pool's objects in UTF-8, every line ending in "\n".
    // showPath: the open show's file (only its name is written).
    static std::string Build(pqPool& pool, const wxString& showPath, const Sections& sections);
    // A field as written: quoted, with its quotes doubled, when it holds the
    // separator, a quote or a line end; otherwise as it is.
    static wxString Field(const wxString& text);
};
