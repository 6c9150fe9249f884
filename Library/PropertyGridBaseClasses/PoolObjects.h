#pragma once
// The least the integer kinds need of a pool for their uniqueness rule: the
// pool's objects in order. It goes through one replaceable accessor so the
// rule does not depend on the pool's full interface.
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

class pqPool;

using pqPoolObjectsAccessor = pqObjectWithPropertiesPool* (*)(pqPool* pool);

// The objects of the pool (null when there are none to scan).
pqObjectWithPropertiesPool* pqGetPoolObjects(pqPool* pool);

// Replaces the accessor; returns the one installed before. By default it is
// pqPool::GetList.
pqPoolObjectsAccessor pqSetPoolObjectsAccessor(pqPoolObjectsAccessor accessor);
