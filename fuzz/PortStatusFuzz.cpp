// Any bytes as a port-status packet and as a keep-alive reply, to a node's
// ports and to a port directly: nothing is read past the datagram, a packet
// is taken only whole, and line texts come only from records inside it.
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/RVTNode.h"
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

class StatusPort : public tbBasePortProperty
{
public:
    StatusPort(pqObjectWithProperties* owner, uint32_t index, bool output)
        : tbBasePortProperty(owner, 1, index), m_Output(output)
    {
    }
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const pqProperty*) const override { return 0; }
    bool IsOutput() const override { return m_Output; }
    bool m_Output;
};

class StatusNode : public tbRVTNode
{
public:
    StatusNode() : m_A(this, 0, true), m_B(this, 1, false)
    {
        AddProperty(&m_A);
        AddProperty(&m_B);
        BuildPortArray();
    }
    StatusPort m_A, m_B;
};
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
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
    const uint32_t length = (uint32_t)size;

    StatusNode node;
    node.ForwardToPort(p, length, 0x7F000001);
    node.OnKeepAliveReply(p, length);
    node.OnKeepAliveReply(p, length);

    StatusPort port(nullptr, 0, true);
    if (port.ReadPortStatus(p, length, 0x7F000001) != (length >= tbPORT_STATUS_SIZE))
        std::abort();
    StatusPort input(nullptr, 0, false);
    if (input.ReadPortStatus(p, length, 0x7F000001) || input.GetMonitorUniverse()->m_PortSenders[0] != 0)
        std::abort();
    for (uint32_t record = 0; record < 64; ++record)
    {
        port.ReportLineStatus(p, length, record);
        const wxString text = port.ReportLineStatus(p, length, record);
        if (!text.empty())
            std::abort();  // the same record twice: the second is a repeat
        if (16 + 28 * record + 28 > length && port.ReportLineStatus(p, length, record) != wxString())
            std::abort();
    }
    return 0;
}
