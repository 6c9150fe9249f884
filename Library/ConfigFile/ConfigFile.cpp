/*
 * Reads a settings text file line by line and splits each line either into a key with up to
 * MaxItems comma-separated items or, in tab mode, into TAB-separated fields. Load decodes the
 * whole file once: a UTF-16 or UTF-32 byte-order mark makes it converted to UTF-8, otherwise the
 * bytes are kept as they are and read as Latin-1 when they are not valid UTF-8. ReadLine drives
 * NextRawLine, which decodes one line into m_Line, and then ParseKeyLine or SplitTabLine, which
 * cut m_Line in place with NULs and point the items into it. A "#include" line opens a child
 * reader linked through m_Include and m_Parent; the accessors read from Current(), the innermost
 * include being read, while the error list and the include budget live on the root reader, which
 * shows the errors in one message box.
 */
#include "Library/ConfigFile/ConfigFile.h"

#include "Library/Dialogs/ModalSeam.h"

#include <wx/filename.h>
#include <wx/strconv.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <locale.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Only the space counts as a blank in key lines; a TAB is an ordinary character there.
constexpr wxChar kBlank = wxT(' ');
// Errors past this count are still counted, but only the first ones are kept for the message box.
constexpr size_t kMaxShownErrors = 20;

// Letters beyond ASCII are classified by a fixed UTF-8 locale, never by the
// process locale (which is "C" under the tests and the CI).
bool IsWideAlpha(wxChar c)
{
    // Made once and shared by all calls.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // When the locale cannot be made, every character beyond ASCII counts as a letter.
    if (!utf8)
        return true;
    return iswalpha_l(static_cast<wint_t>(c), utf8) != 0;
}

inline bool IsLetter(wxChar c)
{
    // ASCII letters are tested by range, so the process locale has no effect on them.
    if (c < 128)
        return (c >= wxT('a') && c <= wxT('z')) || (c >= wxT('A') && c <= wxT('Z'));
    return IsWideAlpha(c);
}

inline bool IsDigit(wxChar c) { return c >= wxT('0') && c <= wxT('9'); }

// Appends a decimal digit, saturating at INT_MAX instead of overflowing.
inline int AddDigit(int value, wxChar digit)
{
    const int d = static_cast<int>(digit - wxT('0'));
    // Tested before multiplying so the sum cannot overflow: with value 214748364, digit 7 passes
    // ((2147483647 - 7) / 10 = 214748364) and gives INT_MAX exactly, while digit 8 fails (limit
    // 214748363) and saturates.
    if (value > (INT_MAX - d) / 10)
        return INT_MAX;
    return value * 10 + d;
}

// Length of the valid UTF-8 sequence at p (1 to 4), 0 when it is not valid.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned c = p[0];
    if (c < 0x80)
        return 1;
    size_t len;
    unsigned min;
    // Lead bytes C0 and C1 (which could only give overlong two-byte forms), F5 to FF and lone
    // continuation bytes 80 to BF all fall to the final else and are invalid.
    if (c >= 0xC2 && c <= 0xDF)
    {
        len = 2;
        min = 0x80;
    }
    else if (c >= 0xE0 && c <= 0xEF)
    {
        len = 3;
        min = 0x800;
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        len = 4;
        min = 0x10000;
    }
    else
        return 0;
    // A sequence cut off by the end of the data is invalid.
    if (static_cast<size_t>(end - p) < len)
        return 0;
    // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    unsigned cp = c & (0x3F >> (len - 1));
    for (size_t k = 1; k < len; ++k)
    {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and UTF-16
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool IsValidUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end)
    {
        // Plain ASCII runs are checked eight bytes at a time.
        while (end - p >= 8)
        {
            uint64_t word;
            // memcpy reads the eight bytes without needing an aligned address.
            std::memcpy(&word, p, 8);
            // Any byte with its top bit set stops the fast path; the sequence there is checked on
            // its own.
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const size_t len = Utf8SequenceLength(p, end);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

// Resolves links and relative parts with realpath; an empty path or one that does not exist gives
// an empty string.
wxString Canonical(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data())
        return wxString();
    char* resolved = realpath(name.data(), nullptr);
    if (!resolved)
        return wxString();
    wxString result(resolved, *wxConvFileName);
    std::free(resolved);
    return result;
}

bool IsInsideFolder(const wxString& path, const wxString& folder)
{
    if (folder.empty())
        return false;
    // The root folder is handled apart, since folder plus "/" would need a double slash.
    if (folder == wxT("/"))
        return path.length() > 1 && path[0] == wxT('/');
    // Strictly inside: the folder itself does not count, and the slash test keeps "/a/library/x"
    // from matching the folder "/a/lib".
    return path.length() > folder.length() + 1 && path.StartsWith(folder) && path[folder.length()] == wxT('/');
}
}  // namespace

// Any mode other than TabMode means KeyMode. m_Root, the canonical folder of the top file (of "."
// when the path has no folder), bounds every include below it.
tbConfigFile::tbConfigFile(const wxString& path, int mode) : m_Path(path), m_Mode(mode == TabMode ? TabMode : KeyMode)
{
    m_Comment[0] = 0;
    m_Line[0] = 0;
    m_Folder = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    m_Canonical = Canonical(path);
    m_Root = Canonical(m_Folder.empty() ? wxString(wxT(".")) : m_Folder);
    Load(path);
}

// An include reader: it inherits the root folder, loads by its canonical path, and takes m_Folder
// from the path as written, so its own includes resolve relative to that name.
tbConfigFile::tbConfigFile(const wxString& path, const wxString& canonical, tbConfigFile* parent)
    : m_Path(path), m_Mode(KeyMode), m_Parent(parent), m_Canonical(canonical), m_Root(parent->m_Root)
{
    m_Comment[0] = 0;
    m_Line[0] = 0;
    m_Folder = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    Load(canonical);
}

tbConfigFile::~tbConfigFile()
{
    // Each reader deletes its own include, so the whole chain goes; only the root shows errors,
    // because ReportError stores them on the root.
    delete m_Include;
    if (!m_Parent)
        ShowErrors();
}

namespace
{
// Shared converters; Load compares their addresses to tell UTF-32 apart from UTF-16.
const wxMBConv& Utf32Le()
{
    static wxMBConvUTF32LE conv;
    return conv;
}

const wxMBConv& Utf32Be()
{
    static wxMBConvUTF32BE conv;
    return conv;
}

// Every whole 4-byte unit a code point: at most U+10FFFF, no surrogate.
bool IsValidUtf32(const unsigned char* p, size_t size, bool bigEndian)
{
    // Trailing bytes short of a whole unit are not checked here.
    for (size_t i = 0; i + 4 <= size; i += 4)
    {
        const uint32_t v = bigEndian ? (uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3])
                                     : (uint32_t(p[i + 3]) << 24 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 1]) << 8 | p[i]);
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return false;
    }
    return true;
}
}  // namespace

void tbConfigFile::Load(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data())
        return;
    // Without blocking: opening a FIFO for reading would wait for a writer.
    // Only a regular file is read.
    const int fd = open(name.data(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return;
    }
    // One byte more for the terminating NUL that NextRawLine and the string scans rely on.
    size_t size = static_cast<size_t>(st.st_size);
    std::unique_ptr<char[]> data(new char[size + 1]);
    size_t got = 0;
    while (got < size)
    {
        const ssize_t n = read(fd, data.get() + got, size - got);
        if (n < 0)
        {
            close(fd);
            return;
        }
        // A zero read before the expected size means the file shrank; size becomes what was read.
        if (n == 0)
            break;  // the file shrank while it was read
        got += static_cast<size_t>(n);
    }
    close(fd);
    size = got;
    // m_Opened is set only after the file was opened, found regular and read without error.
    m_Opened = true;

    const unsigned char* b = reinterpret_cast<const unsigned char*>(data.get());
    size_t start = 0;
    const wxMBConv* wide = nullptr;
    // The UTF-32 LE mark FF FE 00 00 is tested before the UTF-16 LE mark FF FE, which it begins
    // with; otherwise UTF-32 LE files would be taken as UTF-16.
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        start = 3;
    else if (size >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
    {
        wide = &Utf32Le();
        start = 4;
    }
    else if (size >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
    {
        wide = &Utf32Be();
        start = 4;
    }
    else if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE)
    {
        static wxMBConvUTF16LE conv;
        wide = &conv;
        start = 2;
    }
    else if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF)
    {
        static wxMBConvUTF16BE conv;
        wide = &conv;
        start = 2;
    }

    // UTF-32 that holds a value beyond the last code point or a surrogate
    // is undecodable, as a failed conversion is: no text.
    if (wide && (wide == &Utf32Le() || wide == &Utf32Be()) && !IsValidUtf32(b + start, size - start, wide == &Utf32Be()))
        size = start;
    if (wide)
    {
        // Files with a UTF-16 or UTF-32 byte-order mark are turned into UTF-8 once.
        wxString text(data.get() + start, *wide, size - start);
        // A lone surrogate (UTF-16) or a value beyond the last code point
        // has no UTF-8 form: undecodable, as a failed conversion is.
        for (wxUniChar c : text)
            if (c.GetValue() > 0x10FFFF || (c.GetValue() >= 0xD800 && c.GetValue() <= 0xDFFF))
            {
                text.clear();
                break;
            }
        // From here the text is UTF-8 with m_Latin1 untouched, so NextRawLine only ever decodes
        // UTF-8 or single bytes.
        const wxScopedCharBuffer utf8 = text.utf8_str();
        m_Size = utf8.length();
        m_Data.reset(new char[m_Size + 1]);
        std::memcpy(m_Data.get(), utf8.data(), m_Size);
        m_Data[m_Size] = 0;
    }
    else
    {
        if (start)
        {
            // The UTF-8 mark is dropped by moving the bytes down, so the text starts at offset 0.
            std::memmove(data.get(), data.get() + start, size - start);
            size -= start;
        }
        data[size] = 0;
        m_Data = std::move(data);
        m_Size = size;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_Data.get());
        // Not UTF-8: every byte is one character (Latin-1), whatever the locale.
        m_Latin1 = !IsValidUtf8(p, p + m_Size);
    }
    const void* nl = std::memchr(m_Data.get(), '\n', m_Size);
    // Caches the first newline; NextRawLine searches again only once m_Pos has passed it.
    m_NextNewline = nl ? static_cast<size_t>(static_cast<const char*>(nl) - m_Data.get()) : m_Size;
}

const tbConfigFile* tbConfigFile::Current() const
{
    const tbConfigFile* reader = this;
    while (reader->m_Include)
        reader = reader->m_Include;
    return reader;
}

// Takes the next line of the file into m_Line: decoded, cut at 130
// characters (and at a NUL byte). False when the file has no more lines.
bool tbConfigFile::NextRawLine()
{
    if (m_Pos >= m_Size)
        return false;
    // Each line of an include costs one line from the root's budget; the root's own lines cost
    // nothing.
    if (m_Parent && !SpendBudget(false))
        return false;
    const char* data = m_Data.get();
    if (m_NextNewline < m_Pos)
    {
        const void* nl = std::memchr(data + m_Pos, '\n', m_Size - m_Pos);
        m_NextNewline = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) : m_Size;
    }
    size_t end = m_NextNewline;
    size_t next = end < m_Size ? end + 1 : m_Size;
    // A CR inside the line ends it, and a following LF is swallowed: for "a\r\nb" the newline is
    // at 2, the CR at 1, so the line is "a" and reading resumes at 3. A lone CR also ends a line.
    if (const void* cr = std::memchr(data + m_Pos, '\r', end - m_Pos))
    {
        end = static_cast<size_t>(static_cast<const char*>(cr) - data);
        next = end + 1;
        if (next < m_Size && data[next] == '\n')
            ++next;
    }

    const unsigned char* p = reinterpret_cast<const unsigned char*>(data + m_Pos);
    const unsigned char* e = reinterpret_cast<const unsigned char*>(data + end);
    int n = 0;
    // Characters past MaxLineLength are dropped, but m_Pos still moves to the next line.
    while (p < e && n < MaxLineLength)
    {
        const unsigned c = *p;
        if (c == 0)
            break;
        if (c < 0x80 || m_Latin1)
        {
            m_Line[n++] = static_cast<wxChar>(c);
            ++p;
            continue;
        }
        // The data was checked as valid UTF-8 when the file was loaded.
        unsigned cp;
        if (c < 0xE0)
        {
            // A lead byte below E0 means a two-byte sequence: C3 A9 gives (0x03 << 6) | 0x29 =
            // 0xE9.
            cp = ((c & 0x1F) << 6) | (p[1] & 0x3F);
            p += 2;
        }
        else if (c < 0xF0)
        {
            cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            p += 3;
        }
        else
        {
            cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            p += 4;
        }
        m_Line[n++] = static_cast<wxChar>(cp);
    }
    m_Line[n] = 0;
    m_Pos = next;
    return true;
}

bool tbConfigFile::ReadLine()
{
    for (;;)
    {
        // An include being followed is read to its end first, also when the
        // include line was the last line of this file.
        if (m_Include)
        {
            // When the include has no more lines it is deleted and this reader goes on with its
            // own next line.
            if (m_Include->ReadLine())
                return true;
            delete m_Include;
            m_Include = nullptr;
        }
        if (!NextRawLine())
        {
            // Only the root shows errors, when its last line is read.
            if (!m_Parent)
                ShowErrors();
            return false;
        }
        ++m_LineNumber;
        // Per-line state is reset, so in tab mode GetKey gives null.
        m_Key = nullptr;
        m_ItemCount = 0;
        m_Comment[0] = 0;
        if (m_Mode == TabMode)
        {
            SplitTabLine();
            return true;
        }
        // A stop ends this reader: for the root all reading ends, for an include its parent
        // deletes it and carries on.
        if (ParseKeyLine() == LineStop)
        {
            if (!m_Parent)
                ShowErrors();
            return false;
        }
        // Lines without a key (blank or comment-only) are skipped, not returned.
        if (!m_Key)
            continue;
        if (std::wcscmp(m_Key, wxT("#include")) != 0)
            return true;
        // The include line itself is never returned; the loop goes on with the include's first
        // line.
        FollowInclude();
    }
}

tbConfigFile::ParseResult tbConfigFile::ParseKeyLine()
{
    enum State
    {
        Start,
        Key,
        AfterKey,
        InItem,
        AfterItem,
        Number,
        Fraction,
        Text,
        Quoted,
        Slash,
        Comment,
        CommentText
    };
    State state = Start;
    Item* item = nullptr;
    float weight = 0.0f;
    int commentLength = 0;
    // Index of the first blank of a run of blanks at the end of an unquoted text.
    int trailing = -1;

    // Only InItem calls this, after checking MaxItems, so m_Items never overruns.
    auto newItem = [&](int type, wxChar* text) -> Item* {
        Item& it = m_Items[m_ItemCount++];
        it.type = type;
        it.integer = 0;
        it.value = 0.0f;
        it.text = text;
        return &it;
    };

    for (int i = 0; m_Line[i]; ++i)
    {
        const wxChar c = m_Line[i];
        const int column = i + 1;
        switch (state)
        {
        case Start:
            // Characters before the key other than a letter, '#' or '/' are skipped.
            if (IsLetter(c) || c == wxT('#'))
            {
                m_Key = &m_Line[i];
                state = Key;
            }
            else if (c == wxT('/'))
                state = Slash;
            break;
        case Key:
            // A key holds only letters after its first character; a digit or '_' in it stops the
            // line with an error.
            if (IsLetter(c))
                break;
            if (c == wxT('='))
            {
                m_Line[i] = 0;
                state = InItem;
            }
            else if (c == kBlank)
            {
                m_Line[i] = 0;
                state = AfterKey;
            }
            else
            {
                ReportError(column, wxString());
                return LineStop;
            }
            break;
        case AfterKey:
            if (c == wxT('='))
                state = InItem;
            else if (c != kBlank)
            {
                ReportError(column, wxString());
                return LineStop;
            }
            break;
        case InItem:
            if (m_ItemCount >= MaxItems)
            {
                ReportError(column, wxT("Too many items in line"));
                return LineStop;
            }
            // An item starting with a digit is a number; a sign makes it text.
            if (IsDigit(c))
            {
                item = newItem(ItemNumber, &m_Line[i]);
                item->integer = static_cast<int>(c - wxT('0'));
                item->value = static_cast<float>(item->integer);
                state = Number;
            }
            else if (c == kBlank)
                break;
            else if (c == wxT('"'))
            {
                // The text starts after the quote; the closing quote becomes NUL, and an unclosed
                // quote runs to the end of the line.
                item = newItem(ItemText, &m_Line[i + 1]);
                state = Quoted;
            }
            else if (c == wxT(','))
                newItem(ItemEmpty, nullptr);
            else if (c == wxT('/'))
                state = Slash;
            else
            {
                // Unquoted text runs to the next comma; inner blanks are kept, "//" is part of the
                // text.
                item = newItem(ItemText, &m_Line[i]);
                trailing = -1;
                state = Text;
            }
            break;
        case AfterItem:
            if (c == wxT(','))
                state = InItem;
            else if (c != kBlank)
            {
                ReportError(column, wxString());
                return LineStop;
            }
            break;
        case Number:
        case Fraction:
            // integer keeps only the whole part; value adds fraction digits with falling weights:
            // "12.25" gives integer 12 and value 12 + 2 × 0.1 + 5 × 0.01.
            if (IsDigit(c))
            {
                if (state == Number)
                {
                    item->integer = AddDigit(item->integer, c);
                    item->value = static_cast<float>(item->integer);
                }
                else
                {
                    item->value += static_cast<float>(c - wxT('0')) * weight;
                    weight /= 10.0f;
                }
            }
            else if (c == wxT('.') && state == Number)
            {
                weight = 0.1f;
                state = Fraction;
            }
            else if (c == wxT(','))
            {
                m_Line[i] = 0;
                state = InItem;
            }
            else if (c == kBlank)
            {
                m_Line[i] = 0;
                state = AfterItem;
            }
            else
                ReportError(column, wxString());  // the character is ignored; reading goes on
            break;
        case Text:
            if (c == wxT(','))
            {
                m_Line[trailing >= 0 ? trailing : i] = 0;
                state = InItem;
            }
            else if (c == kBlank)
            {
                if (trailing < 0)
                    trailing = i;
            }
            else
                trailing = -1;
            break;
        case Quoted:
            if (c == wxT('"'))
            {
                m_Line[i] = 0;
                state = AfterItem;
            }
            break;
        case Slash:
            // Once in Slash, characters are ignored until a second slash.
            if (c == wxT('/'))
                state = Comment;
            break;
        case Comment:
            // Leading non-alphanumeric characters of a comment are skipped; the comment text runs
            // to the end of the line.
            if (IsLetter(c) || IsDigit(c))
            {
                m_Comment[0] = c;
                commentLength = 1;
                state = CommentText;
            }
            break;
        case CommentText:
            m_Comment[commentLength++] = c;
            break;
        }
    }
    m_Comment[commentLength] = 0;
    // Trailing blanks of an unquoted text are also cut at the end of the line.
    if (state == Text && trailing >= 0)
        m_Line[trailing] = 0;
    return LineOk;
}

// Each TAB becomes NUL. A field's leading characters that are neither letters nor digits are
// skipped, and a field with none produces no item, so "a\t\tb" gives a and b as items 0 and 1. A
// number field takes its leading digits as integer; value stays 0.
void tbConfigFile::SplitTabLine()
{
    int i = 0;
    while (m_Line[i])
    {
        // One field: up to the next TAB.
        int end = i;
        while (m_Line[end] && m_Line[end] != wxT('\t'))
            ++end;
        const bool last = m_Line[end] == 0;
        int k = i;
        while (k < end && !IsLetter(m_Line[k]) && !IsDigit(m_Line[k]))
            ++k;
        if (k < end && m_ItemCount < MaxItems)
        {
            // Fields beyond the 32nd are dropped.
            Item& it = m_Items[m_ItemCount++];
            it.value = 0.0f;
            it.integer = 0;
            it.text = &m_Line[k];
            if (IsDigit(m_Line[k]))
            {
                it.type = ItemNumber;
                for (int d = k; d < end && IsDigit(m_Line[d]); ++d)
                    it.integer = AddDigit(it.integer, m_Line[d]);
            }
            else
                it.type = ItemText;
        }
        m_Line[end] = 0;
        if (last)
            break;
        i = end + 1;
    }
}

// Walks up the parent chain by canonical path, which blocks include cycles.
bool tbConfigFile::IsBeingRead(const wxString& canonical) const
{
    for (const tbConfigFile* reader = this; reader; reader = reader->m_Parent)
        if (reader->m_Canonical == canonical)
            return true;
    return false;
}

// The first item must be text; backslashes become slashes and the name is relative to this file's
// folder.
void tbConfigFile::FollowInclude()
{
    if (m_ItemCount < 1 || m_Items[0].type != ItemText || !m_Items[0].text)
        return;
    wxString name(m_Items[0].text);
    name.Replace(wxT("\\"), wxT("/"));
    const wxString path = m_Folder.empty() ? name : m_Folder + wxT("/") + name;
    // Resolved before the checks, so links leading out of the root folder are caught.
    const wxString canonical = Canonical(path);
    if (canonical.empty())
    {
        ReportError(1, wxT("Unable to open include file"));
        return;
    }
    // Included files stay inside the folder of the file that was opened, and
    // a file that is being read is not included again.
    if (!IsInsideFolder(canonical, m_Root))
    {
        ReportError(1, wxT("Include file outside the library folder"));
        return;
    }
    if (IsBeingRead(canonical))
    {
        ReportError(1, wxT("Include file is already being read"));
        return;
    }
    // The budget is spent only for includes that passed the path checks.
    if (!SpendBudget(true))
        return;
    std::unique_ptr<tbConfigFile> include(new tbConfigFile(path, canonical, this));
    // A path that is not a regular file fails here; the unique_ptr deletes the reader.
    if (!include->IsOpened())
    {
        ReportError(1, wxT("Unable to open include file"));
        return;
    }
    // The include is now owned here; ReadLine reads from it next.
    m_Include = include.release();
}

tbConfigFile* tbConfigFile::Root()
{
    tbConfigFile* root = this;
    while (root->m_Parent)
        root = root->m_Parent;
    return root;
}

bool tbConfigFile::SpendBudget(bool opening)
{
    // Both counters live on the root. Once either limit is hit, m_BudgetSpent refuses both kinds,
    // so later include lines and includes end quietly after the single reported error.
    tbConfigFile* root = Root();
    if (!root->m_BudgetSpent)
    {
        size_t& spent = opening ? root->m_IncludesOpened : root->m_IncludedLines;
        if (spent < (opening ? MaxIncludeOpenings : MaxIncludedLines))
        {
            ++spent;
            return true;
        }
        root->m_BudgetSpent = true;
        ReportError(1, opening ? wxT("Too many include files opened") : wxT("Too many lines read from include files"));
    }
    return false;
}

// Errors are counted on the root, tagged with the path and line of the reader that reports them;
// includes report with column 1.
void tbConfigFile::ReportError(int column, const wxString& message)
{
    tbConfigFile* root = this;
    while (root->m_Parent)
        root = root->m_Parent;
    ++root->m_ErrorCount;
    if (root->m_Errors.size() < kMaxShownErrors)
        root->m_Errors.push_back(Error{m_Path, m_LineNumber, column, message});
}

// Shows the errors collected since the last box in one message box.
void tbConfigFile::ShowErrors()
{
    // One error gives a caption with line, column and message, and the path as text; more give a
    // list, plus a count of those not kept. Resetting afterwards makes the next box show only new
    // errors.
    if (m_ErrorCount == 0)
        return;
    wxString caption;
    wxString text;
    if (m_ErrorCount == 1)
    {
        const Error& e = m_Errors.front();
        caption.Printf(wxT("Config File Error on Line %d:%d\n%s"), e.line, e.column, e.message);
        text = e.path;
    }
    else
    {
        caption.Printf(wxT("Config File Errors: %lu"), static_cast<unsigned long>(m_ErrorCount));
        for (const Error& e : m_Errors)
        {
            text += wxString::Format(wxT("%s, line %d:%d"), e.path, e.line, e.column);
            if (!e.message.empty())
                text += wxT(": ") + e.message;
            text += wxT("\n");
        }
        if (m_ErrorCount > m_Errors.size())
            text += wxString::Format(wxT("... and %lu more\n"), static_cast<unsigned long>(m_ErrorCount - m_Errors.size()));
    }
    m_Errors.clear();
    m_ErrorCount = 0;
    pqMessageBox(text, caption, wxOK | wxCENTRE);
}

// The accessors go through Current(), so callers see include lines like any other.
const wxChar* tbConfigFile::GetKey() const { return Current()->m_Key; }

int tbConfigFile::GetItemCount() const { return Current()->m_ItemCount; }

// An index out of range gives ItemEmpty, 0, 0.0f or "" rather than failing; an empty item in range
// gives a null string.
int tbConfigFile::GetItemType(int i) const
{
    const tbConfigFile* r = Current();
    return (i >= 0 && i < r->m_ItemCount) ? r->m_Items[i].type : ItemEmpty;
}

int tbConfigFile::GetInt(int i) const
{
    const tbConfigFile* r = Current();
    return (i >= 0 && i < r->m_ItemCount) ? r->m_Items[i].integer : 0;
}

float tbConfigFile::GetFloat(int i) const
{
    const tbConfigFile* r = Current();
    return (i >= 0 && i < r->m_ItemCount) ? r->m_Items[i].value : 0.0f;
}

const wxChar* tbConfigFile::GetString(int i) const
{
    const tbConfigFile* r = Current();
    return (i >= 0 && i < r->m_ItemCount) ? r->m_Items[i].text : wxT("");
}

const wxChar* tbConfigFile::GetComment() const
{
    const tbConfigFile* r = Current();
    // Null when the line had no comment text.
    return r->m_Comment[0] ? r->m_Comment : nullptr;
}

// Index -1 matches the key. The result is the position in the null-terminated list by exact,
// case-sensitive comparison, -1 when no entry matches or the list is null, -2 when there is no
// such item or it has no text.
int tbConfigFile::GetStringIndex(const wxChar* const* list, int i) const
{
    wxCHECK_MSG(list, -1, wxT("GetStringIndex needs a list"));
    const tbConfigFile* r = Current();
    const wxChar* text;
    if (i == -1)
        text = r->m_Key;
    else if (i < 0 || i >= r->m_ItemCount)
        return -2;
    else
        text = r->m_Items[i].text;
    if (!text)
        return -2;
    for (int k = 0; list[k]; ++k)
        if (std::wcscmp(list[k], text) == 0)
            return k;
    return -1;
}
