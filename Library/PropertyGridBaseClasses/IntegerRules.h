#pragma once
// The rules shared by the signed and unsigned integer kinds: wrap-around at
// the ends of the range and the move to a value no other object of the pool
// has. T is std::int32_t or std::uint32_t.
#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "Library/PropertyGridBaseClasses/PoolObjects.h"

#include <cstdint>
#include <unordered_set>

namespace pqIntegerRules
{

// A value going down below the minimum wraps to the maximum; one going up (or
// staying) above the maximum wraps to the minimum.
template <typename T>
T Wrap(T old, T v, T min, T max)
{
    if (old > v)
        return v < min ? max : v;
    return v > max ? min : v;
}

// An integer read from a text or variant as the kind stores it: the signed
// kind saturates at its range; the unsigned kind takes the "%d" form of its
// bits ("-1" is 4294967295) and saturates beyond.
template <typename T>
T FromInt64(std::int64_t v);

template <>
inline std::int32_t FromInt64<std::int32_t>(std::int64_t v)
{
    return pqClampToInt32(v);
}

template <>
inline std::uint32_t FromInt64<std::uint32_t>(std::int64_t v)
{
    if (v < 0)
        return static_cast<std::uint32_t>(pqClampToInt32(v));
    if (v > 0xFFFFFFFFll)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

template <typename T>
T Step(T v, bool up, T min, T max)
{
    if (up)
        return v == max ? min : static_cast<T>(static_cast<std::int64_t>(v) + 1);
    return v == min ? max : static_cast<T>(static_cast<std::int64_t>(v) - 1);
}

// The values that objects of the pool other than self hold under the name.
template <typename T>
std::unordered_set<T> GatherTaken(const pqProperty* self, pqPool* pool, const wxString& name)
{
    std::unordered_set<T> taken;
    if (pqObjectWithPropertiesPool* objects = pqGetPoolObjects(pool))
    {
        for (auto node = objects->GetFirst(); node; node = node->GetNext())
        {
            pqObjectWithProperties* object = node->GetData();
            if (!object)
                continue;
            pqProperty* other = object->FindProperty(name);
            if (!other || other == self)
                continue;
            std::int64_t read = 0;
            pqReadLeadingInteger(other->GetValueAsString(), read);
            taken.insert(FromInt64<T>(read));
        }
    }
    return taken;
}

// A loader that makes many objects with a unique value keeps one of these
// while it makes them: the pool is walked once, not once for each object.
// While it lives (on this thread), a unique check of a property of that
// name in that pool takes the values from here. The objects it makes are
// not in the pool while their values are set; the loader adds each one's
// final value with Add once the object is in the pool.
template <typename T>
class TakenValues
{
public:
    TakenValues(pqPool* pool, const wxString& name)
        : m_Pool(pool), m_Name(name), m_Values(GatherTaken<T>(nullptr, pool, name)), m_Previous(Active())
    {
        Active() = this;
    }
    ~TakenValues() { Active() = m_Previous; }
    TakenValues(const TakenValues&) = delete;
    TakenValues& operator=(const TakenValues&) = delete;

    void Add(T value) { m_Values.insert(value); }

    // The values kept for a check of self in pool, or null.
    static const std::unordered_set<T>* For(const pqProperty* self, const pqPool* pool)
    {
        for (const TakenValues* t = Active(); t; t = t->m_Previous)
            if (t->m_Pool == pool && self->GetName() == t->m_Name)
                return &t->m_Values;
        return nullptr;
    }

private:
    static TakenValues*& Active()
    {
        static thread_local TakenValues* active = nullptr;
        return active;
    }
    const pqPool* m_Pool;
    wxString m_Name;
    std::unordered_set<T> m_Values;
    TakenValues* m_Previous;
};

// Moves v on (up or down, wrapping within the range) until no other object of
// the pool holds it under the property's name, at most max - min steps.
template <typename T>
T UniqueCheck(const pqProperty* self, pqPool* pool, T v, bool up, T min, T max)
{
    if (!pool)
    {
        wxFAIL_COND_MSG(m_Pool, "no pool to search");
        return v;
    }
    if (max == min)
        return v;
    if (std::is_signed<T>::value && max < min)
        return v;

    // The taken values are gathered once; scanning the pool again after each
    // step would find the same values.
    std::unordered_set<T> gathered;
    const std::unordered_set<T>* kept = TakenValues<T>::For(self, pool);
    if (!kept)
    {
        gathered = GatherTaken<T>(self, pool, self->GetName());
        kept = &gathered;
    }
    const std::unordered_set<T>& taken = *kept;
    if (taken.empty())
        return v;

    const std::uint64_t limit = std::is_signed<T>::value
                                    ? static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min))
                                    : static_cast<std::uint64_t>(static_cast<std::uint32_t>(max - min));
    std::uint64_t steps = 0;
    while (taken.count(v))
    {
        v = Step(v, up, min, max);
        if (++steps >= limit)
            break;
    }
    return v;
}

// A value requested of an integer kind holding old: wrapped into the range
// and, with the unique flag, moved on in the direction it was changed.
template <typename T>
T ApplyRules(const pqProperty* self, pqPool* pool, T old, T v, T min, T max)
{
    const bool up = old <= v;
    v = Wrap(old, v, min, max);
    if (self->HasFlag(pqPROPERTY_UNIQUE))
        v = UniqueCheck(self, pool, v, up, min, max);
    return v;
}

// A value put back by undo or redo: another object may have taken it since
// it was recorded, so a unique value is moved on as an edit to it would be.
template <typename T>
T Restored(const pqProperty* self, pqPool* pool, T old, T v, T min, T max)
{
    if (!self->HasFlag(pqPROPERTY_UNIQUE) || !pool)
        return v;
    return UniqueCheck(self, pool, v, old <= v, min, max);
}

}  // namespace pqIntegerRules
