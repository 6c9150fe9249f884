#pragma once
// The patch of a fixture: one or more parts, each on a universe at an address.
#include <vector>

class tbUniverse;

class tbMultiPatchProperty
{
public:
    struct Part
    {
        tbUniverse* universe = nullptr;
        int address = 0;       // 1-based; 0 not patched
        int defaultAlign = 1;  // channel count
    };

    // The indexes of the parts patched to that universe with a valid address.
    std::vector<int> GetPartsOnUniverse(const tbUniverse* universe) const
    {
        std::vector<int> parts;
        for (size_t i = 0; i < m_Parts.size(); ++i)
            if (universe && m_Parts[i].universe == universe && m_Parts[i].address >= 1 && m_Parts[i].address <= 512)
                parts.push_back((int)i);
        return parts;
    }
    int GetAddress(int part) const { return InRange(part) ? m_Parts[part].address : 0; }
    int GetDefaultAlign(int part) const { return InRange(part) ? m_Parts[part].defaultAlign : 0; }

    std::vector<Part> m_Parts;

private:
    bool InRange(int part) const { return part >= 0 && (size_t)part < m_Parts.size(); }
};
