/*
 * Reads and writes adjustment files: XML documents that record which CSV columns or XML attributes
 * an import assigns to each fixture role, plus alias lists that pair import names with show names.
 * A file is read whole and parsed. CheckRoot then checks the root name, the version and the
 * flavour before a flavour's ReadDocument walks the root's children by element name, skipping
 * names it does not know. Writing builds a fresh document with MakeRoot, adds the aliases and then
 * the role groups, and serialises it through the show-file writer. In memory each alias is one
 * "import~show" string; in the file it is two attributes.
 */
#include "common/ImportFile/AdjustmentFile.h"

#include "common/OutsideXml.h"
#include "common/ShowFile/ShowFile.h"
#include "common/Socket/FileSharing.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <climits>
#include <vector>

namespace
{
// Group element names indexed by role number; RoleOf turns a name back into its role, and Write
// emits them.
const wxChar* const kCsvGroups[tbROLE_COUNT] = {wxT("ID_Columns"),       wxT("Manufacturer_Columns"), wxT("Type_Columns"),
                                                wxT("Mode_Columns"),     wxT("Universe_Columns"),     wxT("Address_Columns"),
                                                wxT("Name_Columns"),     wxT("Location_Columns"),     wxT("Note_Columns")};
// The last role's group is named Info here, while the CSV table names it Note.
const wxChar* const kXmlGroups[tbROLE_COUNT] = {
    wxT("ID_Attributes"),      wxT("Manufacturer_Attributes"), wxT("Type_Attributes"),
    wxT("Mode_Attributes"),    wxT("Universe_Attributes"),     wxT("Address_Attributes"),
    wxT("Name_Attributes"),    wxT("Location_Attributes"),     wxT("Info_Attributes")};

// Exact name match; -1 for any other element, which the readers then pass over.
int RoleOf(const wxString& name, const wxChar* const* groups)
{
    for (int role = 0; role < tbROLE_COUNT; ++role)
        if (name == groups[role])
            return role;
    return -1;
}

wxXmlNode* AppendChild(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}
}  // namespace

// ---------------------------------------------------------------- shared

tbAdjustmentRead tbAdjustmentFile::LoadDocument(const wxString& path, wxXmlDocument& document)
{
    // An empty or missing path gives Nothing; a failed or short read gives Refused; otherwise the
    // result of the parse is returned.
    if (path.empty() || !wxFileName::Exists(path))
        return tbAdjustmentRead::Nothing;
    // Only a regular file is read: a FIFO would block, a folder has no bytes.
    std::vector<uint8_t> data;
    bool complete = false;
    if (!tbFileShare::ReadWholeFile(std::string(path.utf8_str()), data, complete) || !complete)
        return tbAdjustmentRead::Refused;
    return ParseDocument(std::string(data.begin(), data.end()), document);
}

tbAdjustmentRead tbAdjustmentFile::ParseDocument(const std::string& bytes, wxXmlDocument& document)
{
    wxLogNull quiet;  // a file that is no XML is passed over without a word
    if (tbOutsideXml::Parse(document, bytes) != tbOutsideXml::Load::Loaded)
        return tbAdjustmentRead::Refused;
    return tbAdjustmentRead::Read;
}

tbAdjustmentRead tbAdjustmentFile::CheckRoot(const wxXmlDocument& document, const wxString& flavour)
{
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != kRoot)
        return tbAdjustmentRead::Refused;
    wxString version;
    if (!root->GetAttribute(wxT("version"), &version) || version != wxT("1.0"))
        return tbAdjustmentRead::Refused;
    // A missing type attribute reads as "-", which matches neither flavour, so it gives
    // OtherFlavour rather than Refused.
    if (root->GetAttribute(wxT("type"), wxT("-")) != flavour)
        return tbAdjustmentRead::OtherFlavour;
    return tbAdjustmentRead::Read;
}

std::string tbAdjustmentFile::ToBytes(wxXmlDocument& document)
{
    // Names come from patch files and may hold control characters; a file
    // holding one could not be read again, and all it taught would be lost.
    tbShowFileWriter::MakeWritable(document.GetRoot());
    return tbShowFileWriter::ToBytes(document);
}

// Skips leading whitespace (space and characters 9 to 13), reads an optional sign and decimal
// digits, and ignores whatever follows; with no digits the result is 0. The magnitude is held at
// INT_MAX + 1 so the 64-bit value cannot overflow. Only the negative of that survives, as INT_MIN,
// and a positive overflow becomes INT_MAX. E.g. " -12ab" gives -12 and "99999999999" gives
// INT_MAX.
int tbAdjustmentFile::ReadNumber(const wxString& text)
{
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i].GetValue() - '0');
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;  // held: the range checks refuse it
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return int(value);
}

// Splits at the first tilde; e.g. "U1~Main" gives "U1" and "Main", and "A~B~C" gives "A" and
// "B~C". Without a tilde the whole entry is the import name.
void tbAdjustmentFile::SplitAlias(const wxString& entry, wxString& importName, wxString& showName)
{
    const int tilde = entry.Find(wxT('~'));
    if (tilde == wxNOT_FOUND)
    {
        importName = entry;
        showName.clear();
        return;
    }
    importName = entry.Left(size_t(tilde));
    showName = entry.Mid(size_t(tilde) + 1);
}

wxXmlNode* tbAdjustmentFile::MakeRoot(wxXmlDocument& document, const wxString& flavour)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    root->AddAttribute(wxT("version"), wxT("1.0"));
    root->AddAttribute(wxT("type"), flavour);
    document.SetRoot(root);
    return root;
}

void tbAdjustmentFile::WriteAliases(wxXmlNode* root, const wxArrayString& universeAliases, const wxArrayString& fixtureAliases)
{
    // Universe aliases come before fixture aliases, and each group element is written even when
    // its list is empty.
    for (const auto& [name, list] : {std::make_pair(wxT("Universe_Aliases"), &universeAliases),
                                     std::make_pair(wxT("Fixture_Aliases"), &fixtureAliases)})
    {
        wxXmlNode* group = AppendChild(root, name);
        wxXmlNode* last = nullptr;
        for (const wxString& entry : *list)
        {
            wxString importName, showName;
            SplitAlias(entry, importName, showName);
            auto* alias = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Alias"));
            // After the last one: AddChild walks every earlier sibling, and
            // a run of 10,000 types leaves as many aliases.
            group->InsertChildAfter(alias, last);
            last = alias;
            alias->AddAttribute(wxT("Import_Name"), importName);
            alias->AddAttribute(wxT("Tembra_Name"), showName);
        }
    }
}

// Appends to the list rather than replacing it. The two attributes are joined with a tilde, with
// missing ones as empty halves, so SplitAlias recovers them when the import name holds no tilde.
void tbAdjustmentFile::ReadAliases(wxXmlNode* group, wxArrayString& list)
{
    for (wxXmlNode* child = group->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            list.Add(child->GetAttribute(wxT("Import_Name"), wxString()) + wxT("~") +
                     child->GetAttribute(wxT("Tembra_Name"), wxString()));
}

// ---------------------------------------------------------------- CSV flavour

const char tbCsvAdjustment::kSeparators[tbCsvAdjustment::kSeparatorCount] = {44, 9, 58, 59};

// Position of the separator in kSeparators; -1 for any other character.
int tbCsvAdjustment::SeparatorChoice(char separator)
{
    for (int i = 0; i < kSeparatorCount; ++i)
        if (kSeparators[i] == separator)
            return i;
    return -1;
}

wxArrayInt& tbCsvAdjustment::RoleColumns(int role)
{
    // The const overload holds the mapping; the cast only drops the const that this non-const call
    // added.
    return const_cast<wxArrayInt&>(static_cast<const tbCsvAdjustment*>(this)->RoleColumns(role));
}

const wxArrayInt& tbCsvAdjustment::RoleColumns(int role) const
{
    switch (role)
    {
    case tbROLE_ID: return m_IDColumns;
    case tbROLE_MANUFACTURER: return m_ManufacturerColumns;
    case tbROLE_TYPE: return m_TypeColumns;
    case tbROLE_MODE: return m_ModeColumns;
    case tbROLE_UNIVERSE: return m_UniverseColumns;
    case tbROLE_ADDRESS: return m_AddressColumns;
    case tbROLE_NAME: return m_NameColumns;
    case tbROLE_LOCATION: return m_LocationColumns;
    // Any other role number, including one out of range, maps to the info columns.
    default: return m_InfoColumns;
    }
}

wxString tbCsvAdjustment::RoleGroup(int role)
{
    // Out-of-range roles give an empty name.
    return role >= 0 && role < tbROLE_COUNT ? wxString(kCsvGroups[role]) : wxString();
}

// Appends to the list and accepts a null group. Children without an ID, or with a column outside
// 0..kMaxColumn, are skipped.
void tbCsvAdjustment::ReadColumnList(wxArrayInt& list, wxXmlNode* group)
{
    if (!group)
        return;
    for (wxXmlNode* child = group->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString id = child->GetAttribute(wxT("ID"), wxString());
        if (id.empty())
            continue;
        const int column = tbAdjustmentFile::ReadNumber(id);
        if (column >= 0 && column <= tbAdjustmentFile::kMaxColumn)
            list.Add(column);
    }
}

tbAdjustmentRead tbCsvAdjustment::ReadDocument(const wxXmlDocument& document)
{
    const tbAdjustmentRead check = tbAdjustmentFile::CheckRoot(document, wxT("csv"));
    if (check != tbAdjustmentRead::Read)
        return check;
    // A missing attribute reads as 0; a value outside 0..kMaxSkip leaves the member unchanged.
    auto readSkip = [](wxXmlNode* node, const wxChar* name, int& value) {
        const int n = tbAdjustmentFile::ReadNumber(node->GetAttribute(name, wxT("0")));
        if (n >= 0 && n <= tbAdjustmentFile::kMaxSkip)
            value = n;
    };
    // Repeated alias or role elements append to the same lists, while a repeated Separator or
    // Skip_Info overwrites the earlier one.
    for (wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& name = child->GetName();
        if (name == wxT("Separator"))
            m_Separator = char(tbAdjustmentFile::ReadNumber(child->GetAttribute(wxT("Char"), wxT("44"))) & 0xFF);
        else if (name == wxT("Skip_Info"))
        {
            readSkip(child, wxT("skip_first"), m_SkipFirst);
            readSkip(child, wxT("skip_last"), m_SkipLast);
        }
        else if (name == wxT("Fixture_Aliases"))
            tbAdjustmentFile::ReadAliases(child, m_FixtureAliases);
        else if (name == wxT("Universe_Aliases"))
            tbAdjustmentFile::ReadAliases(child, m_UniverseAliases);
        else
        {
            const int role = RoleOf(name, kCsvGroups);
            if (role >= 0)
                ReadColumnList(RoleColumns(role), child);
        }
    }
    return tbAdjustmentRead::Read;
}

// The skip counts come from the arguments, not from m_SkipFirst and m_SkipLast.
std::string tbCsvAdjustment::Write(int skipFirst, int skipLast) const
{
    wxXmlDocument document;
    wxXmlNode* root = tbAdjustmentFile::MakeRoot(document, wxT("csv"));
    tbAdjustmentFile::WriteAliases(root, m_UniverseAliases, m_FixtureAliases);
    // Groups are written from the last role down to the first; the readers look elements up by
    // name, so the order does not matter to them.
    for (int role = tbROLE_COUNT - 1; role >= 0; --role)
    {
        wxXmlNode* group = AppendChild(root, kCsvGroups[role]);
        for (int column : RoleColumns(role))
            AppendChild(group, wxT("Column"))->AddAttribute(wxT("ID"), wxString::Format(wxT("%d"), column));
    }
    wxXmlNode* skip = AppendChild(root, wxT("Skip_Info"));
    skip->AddAttribute(wxT("skip_first"), wxString::Format(wxT("%d"), skipFirst));
    skip->AddAttribute(wxT("skip_last"), wxString::Format(wxT("%d"), skipLast));
    // The separator goes through signed char, so bytes above 127 are written as negative numbers,
    // which the reader masks back.
    AppendChild(root, wxT("Separator"))->AddAttribute(wxT("Char"), wxString::Format(wxT("%d"), int((signed char)m_Separator)));
    return tbAdjustmentFile::ToBytes(document);
}

// ---------------------------------------------------------------- XML flavour

wxArrayString& tbXmlAdjustment::RoleAttributes(int role)
{
    return const_cast<wxArrayString&>(static_cast<const tbXmlAdjustment*>(this)->RoleAttributes(role));
}

const wxArrayString& tbXmlAdjustment::RoleAttributes(int role) const
{
    switch (role)
    {
    case tbROLE_ID: return m_IDAttributes;
    case tbROLE_MANUFACTURER: return m_ManufacturerAttributes;
    case tbROLE_TYPE: return m_TypeAttributes;
    case tbROLE_MODE: return m_ModeAttributes;
    case tbROLE_UNIVERSE: return m_UniverseAttributes;
    case tbROLE_ADDRESS: return m_AddressAttributes;
    case tbROLE_NAME: return m_NameAttributes;
    case tbROLE_LOCATION: return m_LocationAttributes;
    default: return m_InfoAttributes;
    }
}

wxString tbXmlAdjustment::RoleGroup(int role)
{
    return role >= 0 && role < tbROLE_COUNT ? wxString(kXmlGroups[role]) : wxString();
}

tbAdjustmentRead tbXmlAdjustment::ReadDocument(const wxXmlDocument& document)
{
    const tbAdjustmentRead check = tbAdjustmentFile::CheckRoot(document, wxT("xml"));
    if (check != tbAdjustmentRead::Read)
        return check;
    for (wxXmlNode* child = document.GetRoot()->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& name = child->GetName();
        if (name == wxT("Fixture_Aliases"))
            tbAdjustmentFile::ReadAliases(child, m_FixtureAliases);
        else if (name == wxT("Universe_Aliases"))
            tbAdjustmentFile::ReadAliases(child, m_UniverseAliases);
        else
        {
            const int role = RoleOf(name, kXmlGroups);
            if (role < 0)
                continue;
            wxArrayString& list = RoleAttributes(role);
            // Unlike the CSV column reader, an item without Attribute_Location is still added, as
            // an empty string.
            for (wxXmlNode* item = child->GetChildren(); item; item = item->GetNext())
                if (item->GetType() == wxXML_ELEMENT_NODE)
                    list.Add(item->GetAttribute(wxT("Attribute_Location"), wxString()));
        }
    }
    return tbAdjustmentRead::Read;
}

// The XML flavour writes no Skip_Info or Separator elements.
std::string tbXmlAdjustment::Write() const
{
    wxXmlDocument document;
    wxXmlNode* root = tbAdjustmentFile::MakeRoot(document, wxT("xml"));
    tbAdjustmentFile::WriteAliases(root, m_UniverseAliases, m_FixtureAliases);
    for (int role = tbROLE_COUNT - 1; role >= 0; --role)
    {
        wxXmlNode* group = AppendChild(root, kXmlGroups[role]);
        for (const wxString& location : RoleAttributes(role))
            AppendChild(group, wxT("Attributes"))->AddAttribute(wxT("Attribute_Location"), location);
    }
    return tbAdjustmentFile::ToBytes(document);
}
