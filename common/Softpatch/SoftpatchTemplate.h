#pragma once
// The softpatch template file (".stp"): the four per-channel tables of one
// node port and, from a flex port, its flex options, as a small XML document.
// Writer and reader work on the port's own tables through pointers; neither
// needs a window, so the editor, the tests and the fuzz target share them.
#include <wx/string.h>

#include <functional>
#include <string>

// The tables and the variant a template is made from or read into. Every
// table is null or 512 entries; `m_Tertiary` only in the three-source
// variant.
struct tbSoftpatchTables
{
    int* m_Primary = nullptr;
    int* m_Secondary = nullptr;
    int* m_Tertiary = nullptr;
    int* m_Merge = nullptr;
    int m_PortType = 1;  // 1 two sources LTP, 2 two sources Flex, 3 three sources
};

// Flex options of a flex port: mode 0..3 ("LTP", "Maximum", "DMX Control",
// "DMX Fade"), universe ID and type (-1 and -1 for none), channel 1..512
// (-1 unset).
struct tbSoftpatchFlex
{
    int m_Mode = 0;
    int m_UniverseId = -1;
    int m_UniverseType = -1;
    int m_Channel = 1;
};

class tbSoftpatchTemplate
{
public:
    // The document bytes: a "config" element per output channel and, when
    // flex is given, "flex_options" first.
    static std::string Write(const tbSoftpatchTables& tables, const tbSoftpatchFlex* flex);

    // Writes the template beside the path and renames it over it; false with
    // the system's reason when any step fails (the old file is then intact).
    static bool Save(const wxString& path, const tbSoftpatchTables& tables, const tbSoftpatchFlex* flex, wxString& error);

    // What reading found besides the tables.
    struct ReadResult
    {
        bool m_Accepted = false;  // root and version accepted: tables may have changed
        bool m_FlexRead = false;  // flex options were read into `flex`
    };

    // Reads template bytes into the tables. Nothing changes unless the root is
    // "softpatch_template" with version "4.0" or "4.1" and has a child. The
    // flex options are read only when `flex` is given and the tables are the
    // flex variant. `rowChanged` is called for each row a "config" element
    // wrote, after it was written. A value the port cannot hold (channel or
    // source outside 1..512, fixed level outside 0..255, a number beyond an
    // int) leaves its entry as it was.
    static ReadResult Read(const std::string& bytes, const tbSoftpatchTables& tables, tbSoftpatchFlex* flex,
                           const std::function<void(int row)>& rowChanged = nullptr);

    // Reads a regular file of at most kMaxFileSize bytes; an unreadable file is
    // not accepted and changes nothing.
    static ReadResult Load(const wxString& path, const tbSoftpatchTables& tables, tbSoftpatchFlex* flex,
                           const std::function<void(int row)>& rowChanged = nullptr);

    // The flex universe text: "s", "a" or "n" and the decimal ID ("s" for any
    // other type).
    static wxString FormatFlexUniverseText(int type, int id);
    // Reads a flex universe text. A text that names no valid universe gives
    // -1 and -1.
    static void ParseFlexUniverseText(const wxString& text, int& id, int& type);

    static const size_t kMaxFileSize = 4 * 1024 * 1024;
};
