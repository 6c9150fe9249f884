#pragma once
// The objects of a pool that the main timer ticks: those whose NeedsTick
// holds, in pool order. Made again only when the pool changes or an object
// says its need may have changed, so a big show's idle objects cost nothing
// per tick. GUI thread.
#include <vector>

class pqPool;
class pqObjectWithProperties;

class pqTickWalk
{
public:
    // The walk for the pool as it stands now.
    const std::vector<pqObjectWithProperties*>& Objects(pqPool& pool);
    // Makes it again at the next call.
    void Forget() { m_Made = false; }

private:
    std::vector<pqObjectWithProperties*> m_Objects;
    const pqPool* m_Pool = nullptr;
    unsigned long m_Revision = 0;
    unsigned long m_Generation = 0;
    bool m_Made = false;
};
