/*
 * A concrete tbBasePortProperty for tests whose grid, XML and value hooks do nothing, so only the
 * output, softpatch and take-over paths of the base are exercised. Whether it outputs and uses
 * softpatch come from two public flags. The four 512-entry tables are public arrays handed out by
 * address. The destructor passes m_Number and m_Kind to SetUniverse with -1, -1, so a test must
 * keep those two fields in step with the universe it sets.
 */
#pragma once
// A concrete port on the base for tests: four per-channel tables, one
// universe setting, and a switch for whether it outputs.
#include "common/CustomProperties/BasePortProperty.h"

#include <algorithm>
#include <cstring>

namespace tbtest
{
class TestPort : public tbBasePortProperty
{
public:
    TestPort() = default;
    // takeOver picks the base's second argument, 1 or 0; the label is one-based, so portIndex 0 is
    // labelled "Port 1".
    TestPort(pqObjectWithProperties* owner, uint32_t portIndex, bool takeOver = true)
        : tbBasePortProperty(owner, takeOver ? 1 : 0, portIndex)
    {
        Init(owner, wxString::Format(wxT("Port %u"), portIndex + 1));
    }
    ~TestPort() override { SetUniverse(m_Number, m_Kind, -1, -1); }

    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const pqProperty*) const override { return 0; }

    bool IsOutput() const override { return m_Output; }
    bool UsesSoftpatch() const override { return m_Tables; }
    void FillTakeOverFrame(uint8_t* frame) override { WriteTakeOverFrame(frame); }
    // The four addresses are copied in the order primary, secondary, tertiary, merge, even when
    // m_Tables is false; only the return value says whether the caller may use them.
    bool GetSoftpatchTables(const uint32_t* tables[4]) const override
    {
        const uint32_t* mine[4] = {m_Primary, m_Secondary, m_Tertiary, m_Merge};
        std::copy(mine, mine + 4, tables);
        return m_Tables;
    }
    bool EditSoftpatchTables(uint32_t* tables[4]) override
    {
        uint32_t* mine[4] = {m_Primary, m_Secondary, m_Tertiary, m_Merge};
        std::copy(mine, mine + 4, tables);
        return m_Tables;
    }

    // Every source none and every merge code 0.
    void ClearTables()
    {
        // 512 is one past the last channel index 511 and serves here as the no-source value.
        std::fill(std::begin(m_Primary), std::end(m_Primary), 512u);
        std::fill(std::begin(m_Secondary), std::end(m_Secondary), 512u);
        std::fill(std::begin(m_Tertiary), std::end(m_Tertiary), 512u);
        std::fill(std::begin(m_Merge), std::end(m_Merge), 0u);
    }

    bool m_Output = true;
    bool m_Tables = true;
    int m_Number = -1, m_Kind = -1;
    uint32_t m_Primary[512] = {};
    uint32_t m_Secondary[512] = {};
    uint32_t m_Tertiary[512] = {};
    uint32_t m_Merge[512] = {};
};
}  // namespace tbtest
