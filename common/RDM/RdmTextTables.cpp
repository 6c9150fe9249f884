/*
 * Builds three string tables of E1.20 names for sensor types, units and unit prefixes, each
 * indexed by its code. Fill first sizes a table with empty texts, then sets the listed entries, so
 * codes without a name read as empty and the header's Get returns empty past a table's end. One
 * global instance is built at static initialization and only read afterwards.
 */
#include "common/RDM/RdmTextTables.h"

namespace
{
// One code and its name; the code must be below the table size given to Fill.
struct Entry
{
    unsigned code;
    const wxChar* text;
};

void Fill(wxArrayString& table, unsigned size, std::initializer_list<Entry> entries)
{
    // Appends size empty texts, so Fill expects an empty table; the unit table, for example, gets
    // indices 0x00 to 0x1D, with 0x00 left empty.
    table.Add(wxString(), size);
    for (const Entry& e : entries)
        table[e.code] = e.text;
}
}  // namespace

// Constructed during static initialization; every lookup goes through this one object.
const tbRdmTextTables g_RdmTextTables;

tbRdmTextTables::tbRdmTextTables()
{
    // E1.20 Table A-12; 0x21 to 0x7E have no entry.
    Fill(m_SensorTypes, 0x80,
         {{0x00, wxT("Temperature")},        {0x01, wxT("Voltage")},           {0x02, wxT("Current")},
          {0x03, wxT("Frequency")},          {0x04, wxT("Resistance")},        {0x05, wxT("Power")},
          {0x06, wxT("Mass")},               {0x07, wxT("Length")},            {0x08, wxT("Area")},
          {0x09, wxT("Volume")},             {0x0A, wxT("Density")},           {0x0B, wxT("Velocity")},
          {0x0C, wxT("Acceleration")},       {0x0D, wxT("Force")},             {0x0E, wxT("Energy")},
          {0x0F, wxT("Pressure")},           {0x10, wxT("Timer")},             {0x11, wxT("Angle")},
          {0x12, wxT("Position X")},         {0x13, wxT("Position Y")},        {0x14, wxT("Position Z")},
          {0x15, wxT("Angular Velocity")},   {0x16, wxT("Luminous Intensity")}, {0x17, wxT("Luminous Flux")},
          {0x18, wxT("Illuminance")},        {0x19, wxT("Chrominance Red")},   {0x1A, wxT("Chrominance Green")},
          {0x1B, wxT("Chrominance Blue")},   {0x1C, wxT("Contacts")},          {0x1D, wxT("Memory")},
          {0x1E, wxT("Items")},              {0x1F, wxT("Humidity")},          {0x20, wxT("Counter 16-Bit")},
          {0x7F, wxT("Other")}});
    // E1.20 Table A-13; 0x00 is no unit.
    Fill(m_Units, 0x1E,
         {{0x01, wxT("C")},     {0x02, wxT("V (DC)")},   {0x03, wxT("V (AC Peak)")}, {0x04, wxT("V (AC RMS)")},
          {0x05, wxT("A (DC)")}, {0x06, wxT("A (AC Peak)")}, {0x07, wxT("A (AC RMS)")}, {0x08, wxT("Hz")},
          {0x09, wxT("Ohm")},   {0x0A, wxT("W")},        {0x0B, wxT("Kg")},          {0x0C, wxT("m")},
          {0x0D, wxT("m2")},    {0x0E, wxT("m3")},       {0x0F, wxT("Kg/m3")},       {0x10, wxT("m/s")},
          {0x11, wxT("m/s2")},  {0x12, wxT("N")},        {0x13, wxT("J")},           {0x14, wxT("Pa")},
          {0x15, wxT("s")},     {0x16, wxT("Deg")},      {0x17, wxT("Steradian")},   {0x18, wxT("Candela")},
          {0x19, wxT("Lumen")}, {0x1A, wxT("Lux")},      {0x1B, wxT("Ire")},         {0x1C, wxT("Byte")},
          {0x1D, wxT("-")}});
    // E1.20 Table A-14; 0x00 is no prefix, 0x0B to 0x10 have no entry.
    Fill(m_Prefixes, 0x1B,
         {{0x01, wxT("d")}, {0x02, wxT("c")}, {0x03, wxT("m")}, {0x04, wxT("u")}, {0x05, wxT("n")},
          {0x06, wxT("p")}, {0x07, wxT("f")}, {0x08, wxT("a")}, {0x09, wxT("z")}, {0x0A, wxT("y")},
          {0x11, wxT("D")}, {0x12, wxT("H")}, {0x13, wxT("K")}, {0x14, wxT("M")}, {0x15, wxT("G")},
          {0x16, wxT("T")}, {0x17, wxT("P")}, {0x18, wxT("E")}, {0x19, wxT("Z")}, {0x1A, wxT("Y")}});
}
