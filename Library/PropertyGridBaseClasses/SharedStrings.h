#pragma once
#include <wx/arrstr.h>

#include <atomic>
#include <cstddef>
#include <initializer_list>

// An array of texts that holders made alike share: a copy of the holder
// shares one counted array instead of copying each text (a show's thousands
// of properties of one kind each had their own). A shared array is never
// changed; a holder that changes its texts gets an array of its own first.
// Once Own() has handed out the array for changes in place, the holder keeps
// that array for good: copies of it copy the texts, and assigning to it
// replaces the texts in that array, so the reference stays good as a plain
// array member's would.
// Counting is safe across threads; one holder is used by one thread at a time.
class pqSharedStrings
{
public:
    pqSharedStrings() = default;
    pqSharedStrings(const pqSharedStrings& other);
    explicit pqSharedStrings(const wxArrayString& texts);
    ~pqSharedStrings();
    // A new holder of the ASCII texts, for the array a kind keeps for the
    // program's life (its properties may end after static objects) and
    // gives to each of its properties.
    static const pqSharedStrings* NewKept(std::initializer_list<const char*> texts);
    static const pqSharedStrings* NewKept(const char* const* texts, size_t count);
    pqSharedStrings& operator=(const pqSharedStrings& other);
    pqSharedStrings& operator=(const wxArrayString& texts);

    // --- reading ---
    const wxArrayString& Get() const;
    operator const wxArrayString&() const { return Get(); }
    size_t GetCount() const { return Get().GetCount(); }
    bool IsEmpty() const { return Get().IsEmpty(); }
    const wxString& operator[](size_t index) const { return Get()[index]; }
    const wxString& Item(size_t index) const { return Get()[index]; }
    const wxString& Last() const { return Get().Last(); }
    int Index(const wxString& text, bool caseSensitive = true) const { return Get().Index(text, caseSensitive); }
    wxArrayString::const_iterator begin() const { return Get().begin(); }
    wxArrayString::const_iterator end() const { return Get().end(); }
    bool operator==(const pqSharedStrings& other) const { return m_Block == other.m_Block || Get() == other.Get(); }
    bool operator!=(const pqSharedStrings& other) const { return !(*this == other); }
    bool operator==(const wxArrayString& texts) const { return Get() == texts; }
    bool operator!=(const wxArrayString& texts) const { return !(Get() == texts); }
    // Whether both hold the one array (for tests, and to skip a copy).
    bool SharesWith(const pqSharedStrings& other) const { return m_Block && m_Block == other.m_Block; }

    // --- changing; each works on this holder's own array ---
    void Clear();
    void Alloc(size_t count);
    void Add(const wxString& text);
    // An index not below the count changes nothing.
    void Set(size_t index, const wxString& text);
    // The array, to be changed in place (see above).
    wxArrayString& Own();

private:
    struct Block
    {
        wxArrayString texts;
        std::atomic<long> refs{1};
        // Handed out by Own(): the one holder's for good, never shared.
        bool pinned = false;
    };
    // Makes the array this holder's own (made when there is none), with the
    // texts when keepTexts; returns the array held before, to be let go
    // (Release) once the change is made (the new texts may lie in it), or null.
    Block* Unshare(bool keepTexts);
    static void Release(Block* block);

    Block* m_Block = nullptr;
};
