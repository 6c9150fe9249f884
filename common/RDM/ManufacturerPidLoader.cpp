/*
 * Looks up one manufacturer's own PID definitions in an XML file next to the fixture library and
 * builds a newly allocated tbRdmLibManSpecific from them, or returns nullptr. Load finds the path,
 * LoadFile reads only a regular file up to ms_MaxFileSize, and LoadBytes parses it with the
 * toolkit's log silenced. LoadDocument checks the root and takes the first Manufacturer element
 * whose ID matches. ReadManufacturer, ReadPidDefinition and ReadField then fill the parameters,
 * their four field lists, and each field's labels and range. Every number goes through ReadNumber,
 * which clamps to 32 bits.
 */
#include "common/RDM/ManufacturerPidLoader.h"

#include "Library/Object/DebugPrint.h"
#include "common/OutsideXml.h"
#include "common/Platform/RegularFile.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>


#include <string>

namespace
{
const wxChar* const kFileName = wxT("ManufacturerSpecificPIDs.xml");

// The words map to 1 to 8 in the order the dialog numbers its types (BOOL 1, STRING 2, UINT8 3 to
// INT32 8). An unknown word, or one in another letter case, gives 0.
int32_t DataTypeOf(const wxString& word)
{
    static const wxChar* const kTypes[] = {wxT("BOOL"),  wxT("STRING"), wxT("UINT8"),  wxT("INT8"),
                                           wxT("UINT16"), wxT("INT16"), wxT("UINT32"), wxT("INT32")};
    for (int32_t i = 0; i < 8; ++i)
        if (word == kTypes[i])
            return i + 1;
    return 0;
}

// The range's value; -1 for an empty, missing or other word.
int32_t SubDeviceRangeOf(const wxString& word)
{
    static const wxChar* const kRanges[] = {wxT("ROOT_DEVICE"), wxT("ROOT_OR_SUBDEVICE"), wxT("ROOT_OR_ALL_SUBDEVICE"),
                                            wxT("ONLY_SUBDEVICES")};
    for (int32_t i = 0; i < 4; ++i)
        if (word == kRanges[i])
            return i;
    return -1;
}

// The fit flag is ignored: an overflowing number gives the clamped value, and text with no digits
// gives 0.
int32_t NumberOf(const wxString& text)
{
    int32_t value = 0;
    ManufacturerSpecificPIDLoader::ReadNumber(text, value);
    return value;
}

// Any other element name gives nullptr; its fields are still read but then dropped.
tbRdmLibManSpecificParameterFieldList* ListNamed(tbRdmLibManSpecificParameter* definition, const wxString& name)
{
    if (name == wxT("GetRequest"))
        return &definition->m_GetRequest;
    if (name == wxT("GetResponse"))
        return &definition->m_GetResponse;
    if (name == wxT("SetRequest"))
        return &definition->m_SetRequest;
    if (name == wxT("SetResponse"))
        return &definition->m_SetResponse;
    return nullptr;
}

tbRdmLibManSpecific* LoadDocument(wxXmlDocument& document, bool loaded, uint32_t manufacturerId)
{
    if (!loaded || !document.GetRoot())
    {
        DebugPrint(wxT("Could not load ManufacturerSpecificPIDs.xml\n"));
        return nullptr;
    }
    wxXmlNode* root = document.GetRoot();
    if (root->GetName() != wxT("ManufacturerPIDs"))
    {
        DebugPrint(wxT("Incorrect Root name\n"));
        return nullptr;
    }
    DebugPrint(wxT("Manufacturer Specific PIDs version: ") + root->GetAttribute(wxT("version"), wxString()) + wxT("\n"));
    // Compared as text against the decimal form, so for ID 8 the attribute "8" matches but "08" or
    // "0x8" does not.
    const wxString wanted = wxString::Format(wxT("%d"), (int)manufacturerId);
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Manufacturer"))
            continue;
        if (child->GetAttribute(wxT("ID"), wxString()) != wanted)
            continue;
        DebugPrint(wxT("Found Manufacturer: ") + child->GetAttribute(wxT("Name"), wxString()) + wxT("\n"));
        auto* manufacturer = new tbRdmLibManSpecific();
        ManufacturerSpecificPIDLoader::ReadManufacturer(manufacturer, child);
        return manufacturer;
    }
    return nullptr;
}
}  // namespace

bool ManufacturerSpecificPIDLoader::ReadNumber(const wxString& text, int32_t& value)
{
    const std::string s(text.utf8_string());
    size_t i = 0;
    // Skips leading space and \t through \r, takes an optional sign, then decimal digits up to the
    // first other character. "12abc" gives 12 with true, and text with no digits gives 0 with
    // true.
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int64_t magnitude = 0;
    bool fits = true;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    {
        magnitude = magnitude * 10 + (s[i] - '0');
        // INT32_MAX + 1 is still allowed so that "-2147483648" fits. Beyond that, the value is
        // pinned at INT32_MAX + 2: it still overflows when negated, and multiplying by 10 stays
        // within int64.
        if (magnitude > (int64_t)INT32_MAX + 1)
        {
            // Past any 32-bit value: the rest of the digits change nothing.
            magnitude = (int64_t)INT32_MAX + 2;
            fits = false;
        }
    }
    int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX || v < INT32_MIN)
    {
        fits = false;
        // Overflow clamps: "2147483648" gives INT32_MAX and false.
        v = v > 0 ? INT32_MAX : INT32_MIN;
    }
    value = (int32_t)v;
    return fits;
}

wxString ManufacturerSpecificPIDLoader::MakeDisplayName(const wxString& text)
{
    wxString name = text;
    name.Replace(wxT("_"), wxT(" "));
    if (name.empty())
        return name;
    // "LAMP_HOURS" becomes "Lamp hours"; only the first character is upper case.
    return name.Left(1).Upper() + name.Mid(1).Lower();
}

wxString ManufacturerSpecificPIDLoader::GetFilePath()
{
    wxFileName library(tbPreferences::ms_FixtureLibraryLocation);
    // Normalizing expands variables, "~" and ".." and makes the path absolute. GetPath then drops
    // the last component, so the XML is looked for beside that component.
    library.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return library.GetPath() + wxFileName::GetPathSeparator() + kFileName;
}

tbRdmLibManSpecific* ManufacturerSpecificPIDLoader::Load(uint32_t manufacturerId)
{
    return LoadFile(GetFilePath(), manufacturerId);
}

tbRdmLibManSpecific* ManufacturerSpecificPIDLoader::LoadFile(const wxString& path, uint32_t manufacturerId)
{
    std::string bytes;
    // Only a regular file: a FIFO or a device would block or never end.
    switch (tbRegularFile::Read(path, ms_MaxFileSize, bytes))
    {
    case tbRegularFile::Done:
        break;
    case tbRegularFile::Missing:
    case tbRegularFile::NotRegular:
        DebugPrint(wxT("Could not find ManufacturerSpecificPIDs.xml\n"));
        return nullptr;
    // Any other read result, including one past ms_MaxFileSize, is reported as not loadable.
    default:
        DebugPrint(wxT("Could not load ManufacturerSpecificPIDs.xml\n"));
        return nullptr;
    }
    return LoadBytes(bytes.data(), bytes.size(), manufacturerId);
}

tbRdmLibManSpecific* ManufacturerSpecificPIDLoader::LoadBytes(const void* data, size_t length, uint32_t manufacturerId)
{
    wxXmlDocument document;
    bool loaded = false;
    // Empty input is not parsed; loaded stays false, so LoadDocument reports the load failure.
    if (length > 0)
    {
        // The toolkit reports a malformed document through its log: the
        // result says enough here.
        wxLogNull quiet;
        loaded = tbOutsideXml::Parse(document, static_cast<const char*>(data), length) == tbOutsideXml::Load::Loaded;
    }
    return LoadDocument(document, loaded, manufacturerId);
}

void ManufacturerSpecificPIDLoader::ReadManufacturer(tbRdmLibManSpecific* manufacturer, wxXmlNode* element)
{
    manufacturer->m_Name = element->GetAttribute(wxT("Name"), wxString());
    // The ID is parsed again as a number, so an attribute like "8abc" would not have matched
    // earlier, but "+8" would not either.
    manufacturer->m_ManufacturerId = (uint32_t)NumberOf(element->GetAttribute(wxT("ID"), wxString()));
    // Every child is a definition, whatever it is (comments too).
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        auto definition = std::make_unique<tbRdmLibManSpecificParameter>();
        ReadPidDefinition(definition.get(), child);
        DebugPrint(wxString::Format(wxT("Added PID: %d\n"), (int)definition->m_Pid));
        manufacturer->m_Pids.push_back(std::move(definition));
    }
}

void ManufacturerSpecificPIDLoader::ReadPidDefinition(tbRdmLibManSpecificParameter* definition, wxXmlNode* element)
{
    // A value that does not fit matches no PID.
    int32_t pid = 0;
    definition->m_Pid = ReadNumber(element->GetAttribute(wxT("Value"), wxString()), pid) ? pid : -1;
    definition->m_Name = MakeDisplayName(element->GetAttribute(wxT("Name"), wxString()));
    const int32_t getRange = SubDeviceRangeOf(element->GetAttribute(wxT("GetSubDeviceRange"), wxString()));
    // A range is only written when the word is known; otherwise the definition's own default value
    // stays.
    if (getRange >= 0)
        definition->m_GetSubDeviceRange = getRange;
    const int32_t setRange = SubDeviceRangeOf(element->GetAttribute(wxT("SetSubDeviceRange"), wxString()));
    if (setRange >= 0)
        definition->m_SetSubDeviceRange = setRange;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        tbRdmLibManSpecificParameterFieldList* list = ListNamed(definition, child->GetName());
        // An empty list element still adds one default-constructed field, so the list is not empty
        // and the dialog shows its Get or Set button for it.
        if (!child->GetChildren())
        {
            // A list without fields: the request or response carries no data.
            if (list)
                list->push_back(std::make_unique<tbRdmLibManSpecificParameterField>());
            continue;
        }
        // Every child node becomes a field, not only elements.
        for (wxXmlNode* fieldElement = child->GetChildren(); fieldElement; fieldElement = fieldElement->GetNext())
        {
            auto field = std::make_unique<tbRdmLibManSpecificParameterField>();
            ReadField(field.get(), fieldElement);
            if (list)
                list->push_back(std::move(field));
            DebugPrint(wxT("Added Field\n"));
        }
    }
}

void ManufacturerSpecificPIDLoader::ReadField(tbRdmLibManSpecificParameterField* field, wxXmlNode* element)
{
    field->m_DataType = DataTypeOf(element->GetAttribute(wxT("Type"), wxString()));
    // An unknown or missing Type leaves the field with type 0 and reads nothing else, not even its
    // name.
    if (field->m_DataType == 0)
        return;
    field->m_Name = MakeDisplayName(element->GetAttribute(wxT("Name"), wxString()));
    wxString text;
    // Size and multiplier are only overwritten when the attribute is present.
    if (element->GetAttribute(wxT("Max_Size"), &text))
        field->m_MaxSize = NumberOf(text);
    if (element->GetAttribute(wxT("Min_Size"), &text))
        field->m_MinSize = NumberOf(text);
    if (element->GetAttribute(wxT("Multiplier"), &text))
        field->m_Multiplier = NumberOf(text);
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == wxT("Label"))
        {
            // Values and names are appended in pairs, so m_LabelValues[i] belongs to
            // m_LabelNames[i]; the dialog matches them by index.
            field->m_LabelValues.Add(NumberOf(child->GetAttribute(wxT("Value"), wxString())));
            field->m_LabelNames.Add(MakeDisplayName(child->GetAttribute(wxT("Name"), wxString())));
        }
        else if (child->GetName() == wxT("Range"))
        {
            // Min and Max are only set when present; the dialog treats -1 as no bound.
            if (child->GetAttribute(wxT("Min"), &text))
                field->m_RangeMin = NumberOf(text);
            if (child->GetAttribute(wxT("Max"), &text))
                field->m_RangeMax = NumberOf(text);
        }
    }
}
