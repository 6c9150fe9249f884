#pragma once
// Small text helpers of the protocol code: GUIDs and hexadecimal digits.
#include <wx/string.h>

#include <cstdint>

// 0-9 for "0"-"9", 10-15 for "A"-"F" and "a"-"f", 0 for anything else.
int HexDigitValue(char c);

// Reads the 8-4-4-4-12 text form (36 characters) into 16 bytes; the
// separator positions are not examined and bad digits count as 0. Returns 36.
int ParseGuid(const char* text, uint8_t* out);

// Writes 16 bytes as upper-case 8-4-4-4-12 text (36 characters, no
// terminator). Returns 36.
int FormatGuid(const uint8_t* guid, char* out);
wxString FormatGuid(const uint8_t* guid);

// The position just after the first occurrence of needle in text; null when
// the text is empty or holds none.
const char* FindAfter(const char* needle, const char* text);
