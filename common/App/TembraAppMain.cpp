// Process entry of the application (kept apart from the library so the tests
// can link the application with an application object of their own).
#include "TembraApp.h"

wxIMPLEMENT_APP(tbTembrav4App);
