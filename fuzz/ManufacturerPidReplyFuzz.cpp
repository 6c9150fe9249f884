// Any bytes as a device's PARAMETER_DESCRIPTION of a manufacturer-specific
// PID, a definition of its GET response fields and a reply: the reply's
// fields are decoded as the PID dialog shows them, reading nothing past the
// reply's data (the data lies in a buffer of exactly its length). Then a
// value of each numeric type, brought into its type's range, is encoded and
// decoded back to itself.
#include "Library/Dialogs/ModalSeam.h"
#include "common/RDM/ManufacturerPidDialog.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPacket.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

int g_Boxes = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxSetAssertHandler(&TrapAssert);
    static bool once = [] {
        wxLog::EnableLogging(false);
        pqSetModalHandler([](const pqModalRequest&) {
            ++g_Boxes;
            return (int)wxOK;
        });
        return true;
    }();
    (void)once;
    if (size < 4)
        return 0;
    tbRdmManufacturerSpecificPid record;
    record.m_Pid = 0x8000;
    record.m_DataType = data[0];
    record.m_PdlSize = data[1];
    record.m_CommandClass = data[2] & 3;
    const int fields = data[3] & 0x0F;
    size_t at = 4;
    tbRdmLibManSpecificParameter definition;
    definition.m_Name = wxT("Fuzz");
    if (data[3] & 0x80)
    {
        for (int i = 0; i < fields && at < size; ++i, ++at)
        {
            auto field = std::make_unique<tbRdmLibManSpecificParameterField>();
            field->m_DataType = data[at] & 0x0F;
            if (data[at] & 0x10)
            {
                field->m_LabelValues.Add(data[at] >> 5);
                field->m_LabelNames.Add(wxT("L"));
            }
            definition.m_GetResponse.push_back(std::move(field));
        }
        record.m_Definition = &definition;
    }
    // The reply's data as the dialog takes it from a message: PDL bytes at
    // most, never past the message.
    const uint32_t pdl = at < size ? std::min<uint32_t>(data[at++], tbRDM_PACKET_SIZE - 23) : 0;
    const uint32_t length = std::min<uint32_t>(pdl, (uint32_t)(size - at));
    std::unique_ptr<uint8_t[]> reply(new uint8_t[length ? length : 1]);
    if (length)
        std::memcpy(reply.get(), data + at, length);
    const int count = std::min(tbManSpecificPIDDialog::GetFieldCount(record), (int)tbManSpecificPIDDialog::ms_MaxFields);
    const auto texts = tbManSpecificPIDDialog::DecodeReply(record, count + 1, reply.get(), length);
    Check((int)texts.size() == count + 1);

    // Round trip of each numeric type, the value taken from the reply's
    // bytes and brought into the type's range.
    static const int64_t kMin[] = {0, 0, 0, 0, -128, 0, -32768, 0, -2147483648LL};
    static const int64_t kMax[] = {0, 1, 0, 255, 127, 65535, 32767, 4294967295LL, 2147483647};
    uint64_t seed = 0;
    for (uint32_t i = 0; i < length && i < 8; ++i)
        seed = (seed << 8) | reply[i];
    for (int type = 1; type <= 8; ++type)
    {
        if (type == 2)
            continue;
        const int64_t span = kMax[type] - kMin[type] + 1;
        const int64_t value = kMin[type] + (int64_t)(seed % (uint64_t)span);
        tbRdmManufacturerSpecificPid entry;
        entry.m_Pid = 0x8001;
        entry.m_DataType = (uint8_t)type;
        entry.m_PdlSize = 8;
        const bool isSigned = type == 4 || type == 6 || type == 8;
        entry.m_MinValue = isSigned ? 0x80000000u : 0;
        entry.m_MaxValue = isSigned ? 0x7FFFFFFFu : 0xFFFFFFFFu;
        uint8_t buffer[8] = {};
        uint32_t written = 0;
        const int boxes = g_Boxes;
        const bool ok = tbManSpecificPIDDialog::EncodeFields(
            entry, {{wxString::Format(wxT("%lld"), (long long)value), type}}, buffer, written);
        Check(ok && g_Boxes == boxes);
        Check(written == tbManSpecificPIDDialog::GetTypeSize(type));
        wxString text;
        Check(tbManSpecificPIDDialog::DecodeField(entry, buffer, written, 0, text));
        Check(text == wxString::Format(wxT("%lld"), (long long)value));
    }
    return 0;
}
