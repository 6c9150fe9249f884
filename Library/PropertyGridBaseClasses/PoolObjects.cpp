/*
 * Keeps one replaceable accessor that pqGetPoolObjects calls to get a pool's object list; it
 * starts as the pool's own list, and a null pool gives null.
 */
#include "Library/PropertyGridBaseClasses/PoolObjects.h"

#include "Library/Object/Pool.h"

namespace
{
pqObjectWithPropertiesPool* PoolList(pqPool* pool)
{
    return pool ? &pool->GetList() : nullptr;
}

pqPoolObjectsAccessor g_Accessor = &PoolList;
}  // namespace

pqObjectWithPropertiesPool* pqGetPoolObjects(pqPool* pool)
{
    return g_Accessor ? g_Accessor(pool) : nullptr;
}

pqPoolObjectsAccessor pqSetPoolObjectsAccessor(pqPoolObjectsAccessor accessor)
{
    pqPoolObjectsAccessor previous = g_Accessor;
    // Passing null puts the default back, so the accessor is never left null.
    g_Accessor = accessor ? accessor : &PoolList;
    return previous;
}
