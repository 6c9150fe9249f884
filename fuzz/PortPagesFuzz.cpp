// Any bytes as a softpatch page and as a port configuration record: the page
// is applied to a port's tables and compared, and the record's channel modes
// and flex word are read and compared. Nothing is read past the bytes given;
// a generation-3 page always reads back as itself, a generation-1 or 2 page
// exactly when its high-bit bytes use only their low nibble, and a record's
// channel modes and flex word always compare equal once read.
#include "common/CustomProperties/BasePortProperty.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

class TablePort : public tbBasePortProperty
{
public:
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const pqProperty*) const override { return 0; }
    bool GetSoftpatchTables(const uint32_t* tables[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            tables[i] = m_Tables[i];
        return true;
    }
    bool EditSoftpatchTables(uint32_t* tables[4]) override
    {
        for (int i = 0; i < 4; ++i)
            tables[i] = m_Tables[i];
        return true;
    }
    uint32_t m_Tables[4][512] = {};
};

void CheckPage(TablePort& port, const std::vector<uint8_t>& page, uint32_t generation)
{
    const uint8_t* p = page.empty() ? nullptr : page.data();
    const uint32_t length = (uint32_t)page.size();
    port.ApplySoftpatchPage(p, length, generation);
    const bool equal = port.CompareSoftpatchPage(p, length, generation);
    if (length < tbSOFTPATCH_PAGE_SIZE || !tbBasePortProperty::IsValidSoftpatchPage(page[9], generation))
    {
        if (equal)
            std::abort();
        return;
    }
    bool expected = true;
    if (generation != 3)
    {
        const uint32_t start = 512 * page[9];
        for (uint32_t k = 0; k < 512; ++k)
            if (((start + k) % 6 == 0 || (start + k) % 6 == 4) && (page[10 + k] & 0xF0))
                expected = false;
    }
    if (equal != expected)
        std::abort();
    // Built again from the tables: the same page whenever it compared equal.
    std::vector<uint8_t> built(tbSOFTPATCH_PAGE_SIZE, 0);
    port.BuildSoftpatchPage(page[9], built.data(), generation);
    if (equal && std::memcmp(built.data() + 10, page.data() + 10, 512) != 0)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(&TrapAssert);
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)once;
    if (size == 0)
        return 0;
    const uint32_t generation = data[0] % 5;  // 0 and 4 are no generation
    // An exact-size copy, so the sanitizer sees any read past the bytes.
    std::vector<uint8_t> bytes(data + 1, data + size);
    const uint8_t* record = bytes.empty() ? nullptr : bytes.data();
    const uint32_t length = (uint32_t)bytes.size();

    TablePort port;
    for (int t = 0; t < 4; ++t)
        for (uint32_t c = 0; c < 512; ++c)
            port.m_Tables[t][c] = t == 3 ? c % 7 : (c * 37 + t) % 1024;
    CheckPage(port, bytes, generation);

    uint32_t modes[512];
    for (uint32_t c = 0; c < 512; ++c)
        modes[c] = 4;  // never equal until read
    tbBasePortProperty::UnpackChannelModes(modes, record, length);
    const bool modesEqual = tbBasePortProperty::CompareChannelModes(modes, record, length);
    if (modesEqual != (length >= tbCHANNEL_MODES_END))
        std::abort();
    if (modesEqual)
    {
        std::vector<uint8_t> packed(bytes);
        tbBasePortProperty::PackChannelModes(modes, packed.data());
        if (packed != bytes)
            std::abort();
    }

    uint32_t mode = generation, channel = data[0];
    tbBasePortProperty::UnpackFlexSetting(mode, channel, record, length);
    const bool flexEqual = tbBasePortProperty::CompareFlexSetting((int32_t)mode, channel, record, length);
    if (length >= tbFLEX_SETTING_END && mode <= 3 && !flexEqual)
        std::abort();
    if (length < tbFLEX_SETTING_END && flexEqual)
        std::abort();
    if (length >= tbFLEX_SETTING_END && mode <= 3 && (mode < 2 || (channel >= 1 && channel <= 512)))
    {
        std::vector<uint8_t> packed(bytes);
        tbBasePortProperty::PackFlexSetting(mode, channel, packed.data());
        if (!tbBasePortProperty::CompareFlexSetting((int32_t)mode, channel, packed.data(), length))
            std::abort();
    }
    return 0;
}
