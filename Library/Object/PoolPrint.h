#pragma once
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/datetime.h>
#include <wx/object.h>
#include <wx/string.h>

class wxWindow;

// Prints a list of objects as one HTML sheet: a heading, a dated line, then
// one table per kind of object that the objects write themselves (heading,
// one row each, closing text).
class pqPoolPrint : public wxObject
{
public:
    // False (and nothing happens) for an empty list; otherwise the sheet goes
    // to a print preview or, after the print dialog, to the printer. title is
    // usually a file path: the heading is its name without folders and
    // extension, "Print Sheet" when empty. sort orders each kind's objects by
    // that kind's sort keys.
    static bool Print(wxWindow* parent, const wxString& subtitle, const wxString& title,
                      pqObjectWithPropertiesPool& list, bool preview, bool sort);

    // The sheet Print hands on, dated as given.
    static wxString MakeSheet(const wxString& subtitle, const wxString& title, pqObjectWithPropertiesPool& list,
                              bool sort, const wxDateTime& printedOn);
    static wxString HeadingFromTitle(const wxString& title);
    // The text with & < > " ' as character references, for texts that come
    // from devices and files; objects use it in their own rows too.
    static wxString EscapeHtml(const wxString& text);
};
