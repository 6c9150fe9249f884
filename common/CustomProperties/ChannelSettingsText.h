#pragma once
// The texts of a port's "Channel_Settings" element (show file and node
// templates): the source entries of the softpatch tables and the merge names
// of a softpatch generation. The output and bidirectional ports share them.
#include <wx/string.h>

#include <cstdint>

namespace tbChannelSettings
{
// "F" and a fixed level ("F0": no source), or the source channel from 1.
wxString SourceText(uint32_t entry);
// The table entry of a source text. A text that names neither a channel
// from 1 to 512 nor a fixed level from 0 to 511 (a missing text too) is no
// source (512), never an entry that the device tables cannot hold.
uint32_t ReadSource(const wxString& text);
// The name of a merge code in the table of the generation (seven names in
// generation 3, four before); "Primary" for a code the table lacks.
wxString MergeName(uint32_t code, int32_t generation);
// The merge code of a name in the table of the port's generation, whichever
// generation wrote it: a name that table lacks reads as "Primary" (0). An
// empty text (no merge given) changes nothing.
void ReadMerge(const wxString& name, int32_t generation, uint32_t& code);
}  // namespace tbChannelSettings
