#pragma once
// The grey bold 10-point texts of the control-panel pages: their titles and
// row labels.
#include <wx/string.h>

class wxStaticText;
class wxWindow;

wxStaticText* tbMakePageLabel(wxWindow* parent, const wxString& text);
// A page's title: the name of its object, centred.
wxStaticText* tbMakePageTitle(wxWindow* parent);
