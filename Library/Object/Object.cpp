/*
 * Defines pqObject's run-time class information and pqObjectList's node code.
 */
#include "Library/Object/Object.h"

#include <wx/listimpl.cpp>

wxIMPLEMENT_DYNAMIC_CLASS(pqObject, wxObject);

WX_DEFINE_LIST(pqObjectList);
