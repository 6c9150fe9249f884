// Arbitrary bytes as an adjustment file, read as both flavours. What a
// flavour reads, written and read again, must read back equal, and its
// second writing must be byte-identical to the first; the numbers read stay
// within their checked ranges.
#include "common/ImportFile/AdjustmentFile.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Matches the handler signature wxSetAssertHandler takes and ignores every argument.
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

// True only when ParseDocument reports Read; any other outcome counts as a failed parse.
bool Parse(const std::string& bytes, wxXmlDocument& document)
{
    return tbAdjustmentFile::ParseDocument(bytes, document) == tbAdjustmentRead::Read;
}

// Two CSV adjustments match when the separator, both skip counts, both alias sets and the columns
// of every role from 0 to tbROLE_COUNT - 1 are equal.
bool Same(const tbCsvAdjustment& a, const tbCsvAdjustment& b)
{
    if (a.m_Separator != b.m_Separator || a.m_SkipFirst != b.m_SkipFirst || a.m_SkipLast != b.m_SkipLast ||
        a.m_UniverseAliases != b.m_UniverseAliases || a.m_FixtureAliases != b.m_FixtureAliases)
        return false;
    for (int role = 0; role < tbROLE_COUNT; ++role)
        if (a.RoleColumns(role) != b.RoleColumns(role))
            return false;
    return true;
}

// The XML flavour has no separator or skips, so only the aliases and each role's attributes are
// compared.
bool Same(const tbXmlAdjustment& a, const tbXmlAdjustment& b)
{
    if (a.m_UniverseAliases != b.m_UniverseAliases || a.m_FixtureAliases != b.m_FixtureAliases)
        return false;
    for (int role = 0; role < tbROLE_COUNT; ++role)
        if (a.RoleAttributes(role) != b.RoleAttributes(role))
            return false;
    return true;
}

void CheckCsv(const wxXmlDocument& document)
{
    tbCsvAdjustment first;
    // A document this flavour does not read is not a fault; only an accepted read must hold its
    // ranges and round-trip.
    if (first.ReadDocument(document) != tbAdjustmentRead::Read)
        return;
    if (first.m_SkipFirst < 0 || first.m_SkipFirst > tbAdjustmentFile::kMaxSkip || first.m_SkipLast < 0 ||
        first.m_SkipLast > tbAdjustmentFile::kMaxSkip)
        __builtin_trap();
    for (int role = 0; role < tbROLE_COUNT; ++role)
        for (int column : first.RoleColumns(role))
            if (column < 0 || column > tbAdjustmentFile::kMaxColumn)
                __builtin_trap();
    // Written with the skip counts just read, so the second read should find the same skips.
    const std::string written = first.Write(first.m_SkipFirst, first.m_SkipLast);
    wxXmlDocument again;
    tbCsvAdjustment second;
    if (!Parse(written, again) || second.ReadDocument(again) != tbAdjustmentRead::Read || !Same(first, second))
        __builtin_trap();
    // A second writing that differs exposes output that depends on state Same does not compare.
    if (second.Write(second.m_SkipFirst, second.m_SkipLast) != written)
        __builtin_trap();
}

void CheckXml(const wxXmlDocument& document)
{
    tbXmlAdjustment first;
    if (first.ReadDocument(document) != tbAdjustmentRead::Read)
        return;
    // The same round trip as the CSV check, without the range checks.
    const std::string written = first.Write();
    wxXmlDocument again;
    tbXmlAdjustment second;
    if (!Parse(written, again) || second.ReadDocument(again) != tbAdjustmentRead::Read || !Same(first, second))
        __builtin_trap();
    if (second.Write() != written)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Static, so the toolkit stays initialised across all inputs; a failed start returns 1.
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    return toolkit.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Silences toolkit logging for this input only, until the function returns.
    wxLogNull quiet;
    wxXmlDocument document;
    // Bytes that do not parse are skipped; one parsed document is then read by both flavours.
    if (!Parse(std::string(reinterpret_cast<const char*>(data), size), document))
        return 0;
    CheckCsv(document);
    CheckXml(document);
    return 0;
}
