#pragma once
// Reads manufacturer-specific PID definitions from
// "ManufacturerSpecificPIDs.xml", the read-only file beside the fixture
// library file. Every failure is a debug line and a null result.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class wxInputStream;
class wxXmlNode;
struct tbRdmLibManSpecific;
struct tbRdmLibManSpecificParameter;
struct tbRdmLibManSpecificParameterField;

class ManufacturerSpecificPIDLoader
{
public:
    // The definitions of one manufacturer (the caller owns them), or null.
    static tbRdmLibManSpecific* Load(uint32_t manufacturerId);
    // The same from a given file: only a regular file of bounded size is read.
    static tbRdmLibManSpecific* LoadFile(const wxString& path, uint32_t manufacturerId);
    // The same from the file's bytes.
    static tbRdmLibManSpecific* LoadBytes(const void* data, size_t length, uint32_t manufacturerId);

    // The file's path: the fixture library file's folder (after expanding
    // variables and "~", dropping "." and "..", made absolute).
    static wxString GetFilePath();

    static void ReadManufacturer(tbRdmLibManSpecific* manufacturer, wxXmlNode* element);
    static void ReadPidDefinition(tbRdmLibManSpecificParameter* definition, wxXmlNode* element);
    static void ReadField(tbRdmLibManSpecificParameterField* field, wxXmlNode* element);
    // "_" become blanks, the first character upper case, the rest lower case.
    static wxString MakeDisplayName(const wxString& text);
    // The C library's decimal reading (leading blanks and a sign, up to the
    // first non-digit, 0 without digits); false when the number does not fit
    // 32 bits signed, when value is the nearest bound.
    static bool ReadNumber(const wxString& text, int32_t& value);

    static constexpr size_t ms_MaxFileSize = 16 * 1024 * 1024;
};
