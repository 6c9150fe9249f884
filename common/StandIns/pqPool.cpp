/*
 * Defines the event type the pool sends to its listeners when its contents change.
 */
#include "common/StandIns/pqPool.h"

wxDEFINE_EVENT(pqEVT_POOL_CHANGED, wxCommandEvent);
