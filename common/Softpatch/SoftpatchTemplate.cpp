/*
 * Writes and reads the softpatch template XML for one port's tables and, on a flex port, its flex
 * options. Write builds the bytes directly, and Save passes them to tbAtomicFile. Load reads the
 * file under a size cap and hands the bytes to Read. Read parses them with tbOutsideXml, checks
 * the root and version, takes flex options only from the first child, then applies each config
 * element to its row and reports that row through rowChanged. The textual forms on the two sides
 * must stay paired: SourceText with ReadSource, MergeKeyword with MergeCodeOfKeyword, and
 * FormatFlexUniverseText with ParseFlexUniverseText.
 */
#include "common/Softpatch/SoftpatchTemplate.h"

#include "common/OutsideXml.h"
#include "common/Platform/RegularFile.h"
#include "common/Platform/AtomicFile.h"
#include "common/App/SettingsDialog.h"
#include "common/Softpatch/SoftpatchRules.h"
#include "common/TembraObjects/Universe.h"

#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdio>

namespace
{
const wxChar* const kRoot = wxT("softpatch_template");
// The index is the flex mode 0..3. The writer and reader both use this order, so reordering it
// changes what existing files mean.
const wxChar* const kFlexModes[] = {wxT("ltp"), wxT("max"), wxT("ctr"), wxT("xfd")};

// The variant is judged by the tertiary pointer, not by m_PortType.
bool IsTriple(const tbSoftpatchTables& tables)
{
    return tables.m_Tertiary != nullptr;
}

// A number as printf's format gives it.
std::string Number(const char* format, int value)
{
    char text[16];
    const int n = std::snprintf(text, sizeof(text), format, value);
    // snprintf returns the length it would have written, so the count is clamped to the buffer. A
    // negative return (an error) gives an empty string.
    return std::string(text, n > 0 ? std::min<size_t>(size_t(n), sizeof(text) - 1) : 0);
}

std::string SourceText(int entry)
{
    // Entry 512 + 40 gives "F 40", and kNone gives "F  0". ReadSource reads the latter back as
    // level 0, which is none again.
    if (entry & 512)
        return Number("F%3d", entry & 511);
    // Entry 4 gives "   5", whose leading blanks ReadLeadingNumber skips.
    return Number("%4d", (entry & 511) + 1);
}

// One attribute as the toolkit's document writer puts it: a blank before, the
// value in double quotes with the characters XML gives a meaning escaped.
void AppendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    // Bytes other than the four escaped ones are copied unchanged, so UTF-8 text passes through
    // intact.
    for (char c : value)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    out += '"';
}

// A source as the file gives it, into the entry when the port can hold it: a
// capital F marks a fixed level 0..255 (0 is none), anything else a channel
// 1..512.
void ReadSource(const wxString& text, int& entry)
{
    int n = 0;
    // Only a capital F marks a level. "f12" falls to the channel branch, reads as 0 and fails the
    // range, so the entry keeps its value.
    if (text.StartsWith(wxT("F")))
    {
        wxString rest = text.Mid(1);
        rest.Trim(false);
        if (tbSoftpatch::ReadLeadingNumber(rest, n) && n >= 0 && n <= 255)
            entry = 512 | n;
        return;
    }
    if (tbSoftpatch::ReadLeadingNumber(text, n) && n >= 1 && n <= 512)
        entry = n - 1;
}

bool ReadNumber(const wxString& text, int& value)
{
    return tbSoftpatch::ReadLeadingNumber(text, value);
}

void ReadFlexOptions(wxXmlNode* node, tbSoftpatchFlex& flex)
{
    // A missing, unknown or "-" mode leaves the current flex mode.
    const wxString mode = node->GetAttribute(wxT("flex_mode"), wxString());
    for (int m = 0; m < 4; ++m)
        if (mode == kFlexModes[m])
            flex.m_Mode = m;

    const wxString channel = node->GetAttribute(wxT("channel"), wxT("1"));
    wxString trimmed = channel;
    trimmed.Trim(true).Trim(false);
    int value = 0;
    // A missing attribute reads as "1". Text with no digits reads as 0 and is clamped up to 1, and
    // "900" becomes 512. Only an overflowing number leaves the channel as it was.
    if (trimmed == wxT("-"))
        flex.m_Channel = -1;
    else if (ReadNumber(channel, value))
        flex.m_Channel = value < 1 ? 1 : (value > 512 ? 512 : value);

    // A missing universe reads as the bare number 1, which takes the default universe type. A
    // written "-" gives -1 and -1.
    tbSoftpatchTemplate::ParseFlexUniverseText(node->GetAttribute(wxT("universe"), wxT("1")), flex.m_UniverseId,
                                               flex.m_UniverseType);
}

void ReadConfig(wxXmlNode* node, const tbSoftpatchTables& tables, const std::function<void(int)>& rowChanged)
{
    wxString channelText = node->GetAttribute(wxT("channel"), wxT("1"));
    channelText.Trim(false);
    int channel = 0;
    // A config without a channel attribute writes row 0. A channel outside 1..512 skips the whole
    // element, and rowChanged is not called for it.
    if (!ReadNumber(channelText, channel) || channel < 1 || channel > 512)
        return;
    const int row = channel - 1;
    const bool triple = IsTriple(tables);

    wxString keyword;
    // A missing mode or a keyword unknown in this variant leaves the merge entry.
    if (node->GetAttribute(wxT("mode"), &keyword) && tables.m_Merge)
    {
        const int code = tbSoftpatch::MergeCodeOfKeyword(keyword, triple);
        if (code >= 0)
            tables.m_Merge[row] = code;
    }
    if (tables.m_Primary)
        ReadSource(node->GetAttribute(wxT("pri"), wxT("1")), tables.m_Primary[row]);
    if (tables.m_Secondary)
        ReadSource(node->GetAttribute(wxT("sec"), wxT("1")), tables.m_Secondary[row]);
    if (triple)
        ReadSource(node->GetAttribute(wxT("ter"), wxT("F000")), tables.m_Tertiary[row]);
    // The callback fires for every accepted element, even if no entry actually changed.
    if (rowChanged)
        rowChanged(row);
}
}  // namespace

std::string tbSoftpatchTemplate::Write(const tbSoftpatchTables& tables, const tbSoftpatchFlex* flex)
{
    // The bytes the toolkit's document writer gives (indentation step 2, one
    // element a line), put together directly: a document of 512 elements
    // costs the toolkit thousands of allocations.
    const bool triple = IsTriple(tables);
    std::string bytes;
    // The reserve is about 80 bytes per element, so the string rarely needs to grow.
    bytes.reserve(80 * (tbSoftpatch::kChannels + 4));
    bytes += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<softpatch_template";
    AppendAttribute(bytes, "version", "4.0");
    bytes += ">\n";
    if (flex)
    {
        bytes += "  <flex_options";
        // A mode outside 0..3 is written as "-", which the reader ignores.
        AppendAttribute(bytes, "flex_mode",
                        flex->m_Mode >= 0 && flex->m_Mode <= 3 ? wxString(kFlexModes[flex->m_Mode]).utf8_string() : "-");
        AppendAttribute(bytes, "universe", flex->m_UniverseId == -1
                                               ? std::string("-")
                                               : FormatFlexUniverseText(flex->m_UniverseType, flex->m_UniverseId).utf8_string());
        AppendAttribute(bytes, "channel", flex->m_Channel == -1 ? std::string("-") : Number("%d", flex->m_Channel));
        bytes += "/>\n";
    }
    for (int row = 0; row < tbSoftpatch::kChannels; ++row)
    {
        bytes += "  <config";
        // The "%3d" format pads the channel, for example "  1". ReadConfig trims the left side
        // before reading it.
        AppendAttribute(bytes, "channel", Number("%3d", row + 1));
        if (tables.m_Merge)
        {
            const wxString keyword = tbSoftpatch::MergeKeyword(tables.m_Merge[row], triple);
            // A code without a keyword in this variant writes no mode, so reading the file back
            // leaves that row's merge entry untouched.
            if (!keyword.empty())
                AppendAttribute(bytes, "mode", keyword.utf8_string());
        }
        if (tables.m_Primary)
            AppendAttribute(bytes, "pri", SourceText(tables.m_Primary[row]));
        if (tables.m_Secondary)
            AppendAttribute(bytes, "sec", SourceText(tables.m_Secondary[row]));
        if (triple)
            AppendAttribute(bytes, "ter", SourceText(tables.m_Tertiary[row]));
        bytes += "/>\n";
    }
    bytes += "</softpatch_template>\n";
    return bytes;
}

bool tbSoftpatchTemplate::Save(const wxString& path, const tbSoftpatchTables& tables, const tbSoftpatchFlex* flex,
                               wxString& error)
{
    // The whole document is built in memory before the file system is touched.
    return tbAtomicFile::Write(path, Write(tables, flex), error);
}

tbSoftpatchTemplate::ReadResult tbSoftpatchTemplate::Read(const std::string& bytes, const tbSoftpatchTables& tables,
                                                          tbSoftpatchFlex* flex, const std::function<void(int)>& rowChanged)
{
    ReadResult result;
    // Empty bytes are rejected before the parser runs.
    if (bytes.empty())
        return result;
    wxXmlDocument document;
    if (tbOutsideXml::Parse(document, bytes) != tbOutsideXml::Load::Loaded)
        return result;
    wxXmlNode* root = document.GetRoot();
    if (root->GetName() != kRoot)
        return result;
    wxString version;
    // Any version other than 4.0 or 4.1 is rejected whole, even if its elements would be readable.
    if (!root->GetAttribute(wxT("version"), &version) || (version != wxT("4.0") && version != wxT("4.1")))
        return result;
    wxXmlNode* child = root->GetChildren();
    if (!child)
        return result;
    // The result is marked accepted before any element is read, because the tables may change from
    // here on even if no config follows.
    result.m_Accepted = true;
    // Flex options are honoured only as the first child. Anywhere else the loop below passes over
    // them, since it handles only "config".
    if (child->GetName() == wxT("flex_options") && flex && tables.m_PortType == tbSoftpatch::kTwoSourceFlex && !IsTriple(tables))
    {
        ReadFlexOptions(child, *flex);
        result.m_FlexRead = true;
        child = child->GetNext();
    }
    // Non-element nodes and other names are skipped. If a channel appears twice, the later element
    // wins.
    for (; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == wxT("config"))
            ReadConfig(child, tables, rowChanged);
    return result;
}

tbSoftpatchTemplate::ReadResult tbSoftpatchTemplate::Load(const wxString& path, const tbSoftpatchTables& tables,
                                                          tbSoftpatchFlex* flex, const std::function<void(int)>& rowChanged)
{
    std::string bytes;
    // Any status other than Done, including a file over kMaxFileSize, gives a result that is not
    // accepted, and the tables are not touched.
    if (tbRegularFile::Read(path, kMaxFileSize, bytes) != tbRegularFile::Done)
        return ReadResult();
    return Read(bytes, tables, flex, rowChanged);
}

wxString tbSoftpatchTemplate::FormatFlexUniverseText(int type, int id)
{
    // For example, Art-Net universe 3 gives "a3", and any type other than Art-Net or the ORBALIS
    // type gives the "s" prefix.
    const wxChar* letter = wxT("s");
    if (type == tbUNIVERSE_ARTNET)
        letter = wxT("a");
    else if (type == tbUNIVERSE_ORBALIS)
        letter = wxT("n");
    return wxString(letter) + wxString::Format(wxT("%d"), id);
}

void tbSoftpatchTemplate::ParseFlexUniverseText(const wxString& text, int& id, int& type)
{
    int newType = -1, newId = -1;
    const wxUniChar first = text.empty() ? wxUniChar(0) : text[0];
    if (first == wxT('s') || first == wxT('S') || first == wxT('a') || first == wxT('A') || first == wxT('n') ||
        first == wxT('N'))
    {
        newType = (first == wxT('s') || first == wxT('S')) ? tbUNIVERSE_SACN
                  : (first == wxT('a') || first == wxT('A')) ? tbUNIVERSE_ARTNET
                                                               : tbUNIVERSE_ORBALIS;
        // The letter is matched in either case, and the rest is read loosely: leading blanks are
        // skipped and trailing text is ignored, so "a 3x" gives 3. A bare "a" gives 0 and is left
        // to the validity check.
        if (!ReadNumber(text.Mid(1), newId))
            newId = -1;
    }
    else
    {
        // A whole decimal number: white space and a sign before it, nothing after.
        size_t i = 0;
        while (i < text.length() && wxIsspace(text[i]))
            ++i;
        if (i < text.length() && (text[i] == wxT('+') || text[i] == wxT('-')))
            ++i;
        size_t digits = 0;
        while (i < text.length() && text[i] >= wxT('0') && text[i] <= wxT('9'))
            ++i, ++digits;
        // A number without a letter must fill the text, so "7" takes the default universe type but
        // "7x" is rejected.
        if (digits > 0 && i == text.length() && ReadNumber(text, newId))
            newType = tbSettingsDialog::ms_DefaultUniverseType;
    }
    if (newType == -1 || newId == -1 || !tbUniverse::IsValidUniverse(newId, newType))
    {
        // Every failure sets both values to -1 together, so id and type never disagree.
        id = -1;
        type = -1;
        return;
    }
    id = newId;
    type = newType;
}
