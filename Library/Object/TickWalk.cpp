/*
 * Returns the pool's objects whose NeedsTick holds, rebuilt only when the pool, its revision or
 * the shared tick-need generation differs from the last build; each rebuild also stores every
 * object's answer in its m_InTickWalk flag.
 */
#include "Library/Object/TickWalk.h"

#include "Library/Object/Pool.h"

const std::vector<pqObjectWithProperties*>& pqTickWalk::Objects(pqPool& pool)
{
    const unsigned long generation = pqObjectWithProperties::GetTickNeedsGeneration();
    if (m_Made && m_Pool == &pool && m_Revision == pool.GetRevision() && m_Generation == generation)
        return m_Objects;
    m_Objects.clear();
    for (pqObjectWithProperties* object : pool.GetSnapshot())
    {
        const bool needs = object->NeedsTick();
        // Written only when it changes: most objects' lines stay clean.
        if (object->m_InTickWalk != needs)
            object->m_InTickWalk = needs;
        if (needs)
            m_Objects.push_back(object);
    }
    m_Pool = &pool;
    m_Revision = pool.GetRevision();
    m_Generation = generation;
    m_Made = true;
    return m_Objects;
}
