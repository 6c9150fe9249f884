/*
 * Defines the state-change event type and registers the class's runtime type.
 */
#include "common/StandIns/pqObjectWithProperties.h"

wxDEFINE_EVENT(pqEVT_OBJECT_STATE_CHANGED, wxCommandEvent);
wxIMPLEMENT_DYNAMIC_CLASS(pqObjectWithProperties, wxObject);
