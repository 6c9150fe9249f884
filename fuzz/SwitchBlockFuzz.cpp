// Any bytes as a Falcon's switch configuration block, read and compared:
// nothing is read past the block; what a switch packs after reading it
// compares equal and reads back to the same ports.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

bool SamePorts(tbRVTFalcon& a, tbRVTFalcon& b)
{
    for (int i = 0; i < 8; ++i)
    {
        const tbSwitchPortProperty& p = a.m_SwitchPorts[i];
        const tbSwitchPortProperty& q = b.m_SwitchPorts[i];
        if (p.m_Mode != q.m_Mode || p.m_MANetBlocked != q.m_MANetBlocked ||
            p.m_ArtNetFilterEnabled != q.m_ArtNetFilterEnabled || p.m_ArtNetFilterList.GetItems() != q.m_ArtNetFilterList.GetItems())
            return false;
    }
    // The name travels cut to 16 bytes on a character boundary.
    return a.m_Name.GetValue().StartsWith(b.m_Name.GetValue());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(&TrapAssert);
        wxLog::EnableLogging(false);
        g_Pool = new pqPool(2147483647);
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
        return true;
    }();
    (void)once;
    // An exact-size copy, so the sanitizer sees any read past the block.
    std::vector<uint8_t> block(data, data + size);
    const uint8_t* b = block.empty() ? nullptr : block.data();
    tbRVTFalcon falcon;
    falcon.ComparePortConfig(b, (uint32_t)size);
    const bool taken = falcon.ReadPortConfig(b, (uint32_t)size);
    if (taken != (size >= tbSWITCH_BLOCK_USED))
        std::abort();
    std::vector<uint8_t> packed(tbSWITCH_BLOCK_SIZE, 0);
    falcon.BuildProgramBlock(packed.data());
    if (!falcon.ComparePortConfig(packed.data(), (uint32_t)packed.size()))
        std::abort();
    tbRVTFalcon again;
    if (!again.ReadPortConfig(packed.data(), (uint32_t)packed.size()) || !SamePorts(falcon, again))
        std::abort();
    return 0;
}
