#include "common/TembraObjects/Fixture.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbFixture, pqCanvasObjectWithProperties);

tbFixture::tbFixture()
{
    AddProperty(wxT("GenericName"), wxString());
    AddProperty(wxT("GenericDescription"), wxT("Fixture"));
}
