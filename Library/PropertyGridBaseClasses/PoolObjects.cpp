#include "Library/PropertyGridBaseClasses/PoolObjects.h"

#if __has_include("Library/Object/Pool.h")
#include "Library/Object/Pool.h"
#define PQ_HAVE_POOL 1
#endif

namespace
{
#ifdef PQ_HAVE_POOL
template <typename T>
pqObjectWithPropertiesPool* AsListPointer(T& list)
{
    return const_cast<pqObjectWithPropertiesPool*>(&list);
}
template <typename T>
pqObjectWithPropertiesPool* AsListPointer(T* list)
{
    return const_cast<pqObjectWithPropertiesPool*>(list);
}

pqObjectWithPropertiesPool* PoolList(pqPool* pool)
{
    return pool ? AsListPointer(pool->GetList()) : nullptr;
}
#else
pqObjectWithPropertiesPool* PoolList(pqPool*)
{
    return nullptr;
}
#endif

pqPoolObjectsAccessor g_Accessor = &PoolList;
}  // namespace

pqObjectWithPropertiesPool* pqGetPoolObjects(pqPool* pool)
{
    return g_Accessor ? g_Accessor(pool) : nullptr;
}

pqPoolObjectsAccessor pqSetPoolObjectsAccessor(pqPoolObjectsAccessor accessor)
{
    pqPoolObjectsAccessor previous = g_Accessor;
    g_Accessor = accessor ? accessor : &PoolList;
    return previous;
}
