#pragma once
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

class wxWindow;

// The HTML print sheet of a list of objects.
class pqPoolPrint
{
public:
    static void Print(wxWindow* parent, const wxString& leadText, const wxString& heading,
                      pqObjectWithPropertiesPool& objects, bool preview, bool sort);
};
