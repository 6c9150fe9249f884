// Any bytes as a switch configuration block, taken by a gigabit port of
// either generation at any index: the port reads only inside the block, and
// what it packs from what it read compares equal with itself.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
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
    if (size < 1)
        return 0;
    // Bit 7 picks the generation and the whole byte picks the index: 0x85 (133) takes the V3 path
    // at 133 % 18 = 7, and 0x05 takes the V2 path at 5 % 8 = 5.
    const bool third = data[0] & 0x80;
    const int index = third ? data[0] % 18 : data[0] % 8;
    // The block exactly as long as the datagram, so a read past it is seen.
    const uint32_t length = (uint32_t)(size - 1);
    // Allocates at least one byte so an empty block still has a valid pointer, while the length
    // passed stays 0.
    std::unique_ptr<uint8_t[]> block(new uint8_t[length ? length : 1]);
    std::copy(data + 1, data + size, block.get());
    {
        // The last argument, 18 or 8, matches the index range chosen above.
        tbSwitchGBPortProperty port(nullptr, wxT("Port 1"), tbGBPORT_FILTER | tbGBPORT_FIBRE, 0, third ? 18 : 8);
        if (third)
        {
            port.ApplySwitchConfigV3(block.get(), index, length);
            (void)port.CompareSwitchConfigV3(block.get(), index, length);
            // Whatever bytes were read, the mode must land in -1 to 3, the port type in 0 to 3,
            // and the VLAN must pass the class's own check.
            if (port.m_Mode < -1 || port.m_Mode > 3 || port.m_PortType < 0 || port.m_PortType > 3 ||
                !tbSwitchGBPortProperty::IsValidVlan(port.m_Vlan))
                std::abort();
            // Packing what was read into a zeroed full-length block and comparing at the same
            // index must agree.
            std::vector<uint8_t> packed(tbSWITCH_V3_BLOCK_LENGTH, 0);
            port.PackSwitchConfigV3(packed.data(), index);
            if (!port.CompareSwitchConfigV3(packed.data(), index, tbSWITCH_V3_BLOCK_LENGTH))
                std::abort();
        }
        else
        {
            port.ApplySwitchConfigV2(block.get(), index, length);
            (void)port.CompareSwitchConfigV2(block.get(), index, length);
            if (port.m_Mode < -1 || port.m_Mode > 3 || port.m_PortType < 0 || port.m_PortType > 3 ||
                !tbSwitchGBPortProperty::IsValidVlan(port.m_Vlan))
                std::abort();
            std::vector<uint8_t> packed(tbSWITCH_V2_BLOCK_LENGTH, 0);
            // Before the port packs at its index, bytes ahead of the pass table start at 0 and
            // bytes from it to the end start at 0xFF.
            std::fill(packed.begin() + tbSWITCH_V2_PASS_TABLE, packed.end(), 0xFF);
            port.PackSwitchConfigV2(packed.data(), index);
            if (!port.CompareSwitchConfigV2(packed.data(), index, tbSWITCH_V2_BLOCK_LENGTH))
                std::abort();
        }
    }
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    // Empties the global pool after each input so objects do not build up across runs.
    g_Pool->Clear(true, true);
    return 0;
}
