/*
 * Checks characters against XML 1.0's allowed ranges and writes text as escaped UTF-8, one
 * character at a time, dropping any character the check rejects.
 */
#include "Library/Object/XmlText.h"

bool pqIsXmlChar(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    return v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
           (v >= 0x10000 && v <= 0x10FFFF);
}

void pqAppendXmlText(std::string& out, const wxString& text, bool attribute)
{
    for (wxUniChar c : text)
    {
        const wxUint32 v = c.GetValue();
        // ASCII is one byte: markup characters and carriage return always become references, and
        // in attributes so do quote, tab and newline, which XML attribute normalization would
        // otherwise turn into spaces.
        if (v < 0x80)
        {
            switch (v)
            {
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '&': out += "&amp;"; continue;
            case '\r': out += "&#xD;"; continue;
            default: break;
            }
            if (attribute)
                switch (v)
                {
                case '"': out += "&quot;"; continue;
                case '\t': out += "&#x9;"; continue;
                case '\n': out += "&#xA;"; continue;
                default: break;
                }
            // Other control characters fail the check and are dropped.
            if (pqIsXmlChar(c))
                out += char(v);
        }
        else if (!pqIsXmlChar(c))
            continue;
        else if (v < 0x800)
        {
            // Two bytes cover U+0080 to U+07FF: U+00E9 gives 0xC3 0xA9.
            out += char(0xC0 | (v >> 6));
            out += char(0x80 | (v & 0x3F));
        }
        else if (v < 0x10000)
        {
            out += char(0xE0 | (v >> 12));
            out += char(0x80 | ((v >> 6) & 0x3F));
            out += char(0x80 | (v & 0x3F));
        }
        else
        {
            out += char(0xF0 | (v >> 18));
            out += char(0x80 | ((v >> 12) & 0x3F));
            out += char(0x80 | ((v >> 6) & 0x3F));
            out += char(0x80 | (v & 0x3F));
        }
    }
}
