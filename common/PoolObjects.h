#pragma once
// The main pool's objects of one class, optionally of one kind text, taken
// from a snapshot so the caller may act on them while the pool changes.
#include "Library/Object/Pool.h"

#include <vector>

template <class T>
std::vector<T*> tbPoolObjectsOfKind(const wxChar* kind = nullptr)
{
    std::vector<T*> objects;
    if (!g_Pool)
        return objects;
    for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
    {
        auto* typed = dynamic_cast<T*>(object);
        if (typed && (!kind || typed->m_Description.GetValue() == kind))
            objects.push_back(typed);
    }
    return objects;
}
