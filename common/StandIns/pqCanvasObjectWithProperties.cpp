/*
 * Registers the class's runtime type information with wxWidgets.
 */
#include "common/StandIns/pqCanvasObjectWithProperties.h"

wxIMPLEMENT_DYNAMIC_CLASS(pqCanvasObjectWithProperties, pqObjectWithProperties);
