#pragma once
// Objects, each with a flag, asked for once per object of a large show: open
// addressing in one array, the flag in the pointer's low bit, so that asking
// for an object that is not in reads neither the object nor a list node.
#include <cstddef>
#include <cstdint>
#include <vector>

class pqObjectTable
{
public:
    // Room for count objects at most.
    explicit pqObjectTable(size_t count)
    {
        size_t capacity = 16;
        unsigned bits = 4;
        while (capacity < 2 * count)
        {
            capacity *= 2;
            ++bits;
        }
        m_Slots.assign(capacity, 0);
        m_Shift = 64 - bits;
    }
    // An object that is in already keeps its flag. Objects are at least
    // two-byte aligned: the low bit is the flag's.
    void Insert(const void* object, bool flag)
    {
        for (size_t i = Home(object);; i = (i + 1) & (m_Slots.size() - 1))
        {
            if (m_Slots[i] == 0)
            {
                m_Slots[i] = reinterpret_cast<std::uintptr_t>(object) | (flag ? 1u : 0u);
                ++m_Count;
                return;
            }
            if ((m_Slots[i] & ~std::uintptr_t(1)) == reinterpret_cast<std::uintptr_t>(object))
                return;
        }
    }
    // 0 not in, 1 in without the flag, 2 in with it.
    int Find(const void* object) const
    {
        for (size_t i = Home(object);; i = (i + 1) & (m_Slots.size() - 1))
        {
            const std::uintptr_t slot = m_Slots[i];
            if (slot == 0)
                return 0;
            if ((slot & ~std::uintptr_t(1)) == reinterpret_cast<std::uintptr_t>(object))
                return 1 + int(slot & 1);
        }
    }
    size_t GetCount() const { return m_Count; }

private:
    size_t Home(const void* object) const
    {
        return size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(object)) * 0x9E3779B97F4A7C15ull) >> m_Shift);
    }
    std::vector<std::uintptr_t> m_Slots;
    unsigned m_Shift = 60;
    size_t m_Count = 0;
};
