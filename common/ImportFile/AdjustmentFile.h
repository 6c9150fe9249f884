#pragma once
// What the user taught the importer about one kind of patch file, kept in an
// adjustment file (.adj): an XML document whose root's "type" tells the
// flavour, "xml" for XML patch files and "csv" for CSV patch files. Both
// flavours keep the fixture and universe aliases (import name "~" show
// name); the XML flavour keeps attribute locations per role, the CSV flavour
// the separator, the rows to skip and the columns per role.
//
// The data lives in the import dialogs (they derive from these records); the
// reading and writing here needs no window, so files can be tested and
// fuzzed without one.
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <string>

class wxXmlDocument;
class wxXmlNode;

// The nine import roles, always in this order.
enum tbImportRole
{
    tbROLE_ID = 0,
    tbROLE_MANUFACTURER,
    tbROLE_TYPE,
    tbROLE_MODE,
    tbROLE_UNIVERSE,
    tbROLE_ADDRESS,
    tbROLE_NAME,
    tbROLE_LOCATION,
    tbROLE_INFO,
    tbROLE_COUNT
};

enum class tbAdjustmentRead
{
    Nothing,       // no path, or no file at it: nothing read, nothing to protect
    Refused,       // a file that is not an adjustment file we can read
    OtherFlavour,  // an adjustment file of the other flavour (or another type)
    Read
};

namespace tbAdjustmentFile
{
const wxChar* const kRoot = wxT("Tembrav4_Adjustment_File");
const wxChar* const kDefaultName = wxT("adjust.adj");
const wxChar* const kWildcard = wxT("Tembra v4 adjustment file(*.adj)|*.adj");
// Skip counts and column indexes outside these ranges are not read.
const int kMaxSkip = 100000;
const int kMaxColumn = 676;

// Loads the file at path as an XML document: Nothing for an empty path or
// no file there; Refused for a file that is no regular file, cannot be read
// or is not well-formed XML; Read otherwise.
tbAdjustmentRead LoadDocument(const wxString& path, wxXmlDocument& document);
// Parses bytes as an XML document (UTF-8); Refused when they are no XML.
tbAdjustmentRead ParseDocument(const std::string& bytes, wxXmlDocument& document);
// The root checks: our root element and version "1.0" (else Refused), then
// the flavour (else OtherFlavour).
tbAdjustmentRead CheckRoot(const wxXmlDocument& document, const wxString& flavour);
// The document as the file's bytes, indented by 2.
std::string ToBytes(wxXmlDocument& document);

// A number as the C library's atoi reads it (blanks and a sign first, up to
// the first other character, 0 without digits), held within int's range.
int ReadNumber(const wxString& text);
// The two halves of an alias entry: before and after its first "~".
void SplitAlias(const wxString& entry, wxString& importName, wxString& showName);
// The root of a new document of the flavour, with "version" and "type".
wxXmlNode* MakeRoot(wxXmlDocument& document, const wxString& flavour);
// "Universe_Aliases" and "Fixture_Aliases" with one "Alias" each entry.
void WriteAliases(wxXmlNode* root, const wxArrayString& universeAliases, const wxArrayString& fixtureAliases);
// The entries of an alias group, appended to list.
void ReadAliases(wxXmlNode* group, wxArrayString& list);
}  // namespace tbAdjustmentFile

// The CSV flavour's data.
class tbCsvAdjustment
{
public:
    // The separator choices and their codes, in choice order.
    static const int kSeparatorCount = 4;
    static const char kSeparators[kSeparatorCount];
    // The choice of a separator code; -1 for any other.
    static int SeparatorChoice(char separator);

    wxArrayInt& RoleColumns(int role);
    const wxArrayInt& RoleColumns(int role) const;
    // The group element of a role: "ID_Columns" ... "Note_Columns".
    static wxString RoleGroup(int role);

    // Appends the column indexes of a group element's children (each its
    // "ID"; a missing or empty one, or one outside 0..676, is skipped).
    static void ReadColumnList(wxArrayInt& list, wxXmlNode* group);
    // Reads a checked document into the lists (which it appends to), the
    // separator and the skip counts; OtherFlavour or Refused read nothing.
    tbAdjustmentRead ReadDocument(const wxXmlDocument& document);
    // The file's bytes, the skip counts as given (the dialog's spin controls).
    std::string Write(int skipFirst, int skipLast) const;

    char m_Separator = 44;
    int m_SkipFirst = 0;
    int m_SkipLast = 0;
    wxArrayString m_UniverseAliases;
    wxArrayString m_FixtureAliases;
    wxArrayInt m_IDColumns;
    wxArrayInt m_ManufacturerColumns;
    wxArrayInt m_TypeColumns;
    wxArrayInt m_ModeColumns;
    wxArrayInt m_UniverseColumns;
    wxArrayInt m_AddressColumns;
    wxArrayInt m_NameColumns;
    wxArrayInt m_LocationColumns;
    wxArrayInt m_InfoColumns;
};

// The XML flavour's data.
class tbXmlAdjustment
{
public:
    wxArrayString& RoleAttributes(int role);
    const wxArrayString& RoleAttributes(int role) const;
    // The group element of a role: "ID_Attributes" ... "Info_Attributes".
    static wxString RoleGroup(int role);

    tbAdjustmentRead ReadDocument(const wxXmlDocument& document);
    std::string Write() const;

    wxArrayString m_IDAttributes;
    wxArrayString m_ManufacturerAttributes;
    wxArrayString m_TypeAttributes;
    wxArrayString m_ModeAttributes;
    wxArrayString m_UniverseAttributes;
    wxArrayString m_AddressAttributes;
    wxArrayString m_NameAttributes;
    wxArrayString m_LocationAttributes;
    wxArrayString m_FixtureAliases;
    wxArrayString m_UniverseAliases;
    wxArrayString m_InfoAttributes;
};
