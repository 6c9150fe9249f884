#pragma once
// Reader of line-oriented keyword text files ("key = item, item, ...").
//
// The whole file is read into memory once; every line is decoded and split
// in place into fixed buffers, so reading allocates nothing per line. Key,
// item texts and the comment point into those buffers and stay valid until
// the next ReadLine call.

#include <wx/string.h>

#include <memory>
#include <vector>

class tbConfigFile
{
public:
    enum
    {
        KeyMode = 0,  // key "=" item, item, ...
        TabMode = 1   // TAB-separated fields, no key
    };
    enum
    {
        ItemEmpty = 0,
        ItemNumber = 1,
        ItemText = 3
    };
    static constexpr int MaxLineLength = 130;
    static constexpr int MaxItems = 32;
    // What one reading may spend on include files: openings and lines.
    static constexpr size_t MaxIncludeOpenings = 1000;
    static constexpr size_t MaxIncludedLines = 2000000;

    explicit tbConfigFile(const wxString& path, int mode = KeyMode);
    ~tbConfigFile();
    tbConfigFile(const tbConfigFile&) = delete;
    tbConfigFile& operator=(const tbConfigFile&) = delete;

    // False when the file could not be read; it then behaves as a file with no lines.
    bool IsOpened() const { return m_Opened; }

    // Reads the next line (from an included file first); false at the end of
    // the file or after an error that stops reading.
    bool ReadLine();

    // The accessors answer for the reader whose line was read last, so callers
    // never see include files.
    const wxChar* GetKey() const;
    int GetItemCount() const;
    int GetItemType(int i) const;
    int GetInt(int i) const;
    float GetFloat(int i) const;
    // Null for an empty item; "" (never null) when i is out of range.
    const wxChar* GetString(int i) const;
    // Null when the line has no comment.
    const wxChar* GetComment() const;
    // Position of item i's text (i == -1: the key) in a null-terminated list;
    // -1 when not listed, -2 when i is out of range or has no text.
    int GetStringIndex(const wxChar* const* list, int i) const;

    // Path given at construction and the 1-based number of the current line.
    const wxString& GetPath() const { return m_Path; }
    int GetLineNumber() const { return Current()->m_LineNumber; }

private:
    struct Item
    {
        int type = ItemEmpty;
        int integer = 0;
        float value = 0.0f;
        wxChar* text = nullptr;
    };
    struct Error
    {
        wxString path;
        int line;
        int column;
        wxString message;
    };
    enum ParseResult
    {
        LineOk,
        LineStop  // a syntax error: ReadLine returns false
    };

    tbConfigFile(const wxString& path, const wxString& canonical, tbConfigFile* parent);
    void Load(const wxString& path);
    const tbConfigFile* Current() const;
    bool NextRawLine();
    void ClearItems();
    ParseResult ParseKeyLine();
    void SplitTabLine();
    void FollowInclude();
    bool IsBeingRead(const wxString& canonical) const;
    void ReportError(int column, const wxString& message);
    void ShowErrors();

    tbConfigFile* m_Include = nullptr;
    wxString m_Path;
    wxString m_Folder;
    int m_LineNumber = 0;
    wxChar m_Comment[MaxLineLength + 1];
    wxChar m_Line[MaxLineLength + 1];
    wxChar* m_Key = nullptr;
    int m_ItemCount = 0;
    Item m_Items[MaxItems];
    int m_Mode = KeyMode;

    // The file's bytes as UTF-8 (or Latin-1 when they are not valid UTF-8).
    std::unique_ptr<char[]> m_Data;
    size_t m_Size = 0;
    size_t m_Pos = 0;
    size_t m_NextNewline = 0;  // cached position of the next '\n' at or after m_Pos
    bool m_Latin1 = false;
    bool m_Opened = false;

    // Include chain: the reader that included this one, the canonical path of
    // this file, and the canonical library folder that includes must stay in.
    tbConfigFile* m_Parent = nullptr;
    wxString m_Canonical;
    wxString m_Root;
    // Errors are collected by the outermost reader and shown in one box.
    std::vector<Error> m_Errors;
    size_t m_ErrorCount = 0;
    // The outermost reader's budget for one reading: include files opened
    // and lines read from included files (an include of the same file twice
    // per level doubles the work at every level).
    size_t m_IncludesOpened = 0;
    size_t m_IncludedLines = 0;
    bool m_BudgetSpent = false;
    tbConfigFile* Root();
    bool SpendBudget(bool opening);
};
