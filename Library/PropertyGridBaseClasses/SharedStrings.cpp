/*
 * Copy-on-write holder of a text array: holders share one heap block whose atomic count tracks
 * them, and every change first calls Unshare, which keeps the block when the count is one and
 * otherwise swaps in a fresh block. The old block is released only after the change, so texts read
 * from it stay alive meanwhile. Own marks its block pinned; from then on assignments copy texts
 * into or out of it instead of sharing, and Clear empties it in place.
 */
#include "Library/PropertyGridBaseClasses/SharedStrings.h"

namespace
{
// What a holder without an array reads; never freed (a holder may end
// after static objects).
const wxArrayString& NoTexts()
{
    static const wxArrayString* const none = new wxArrayString;
    return *none;
}
}  // namespace

// m_Block starts null here, so the assignment takes other's block, or a fresh copy of its texts
// when that block is pinned.
pqSharedStrings::pqSharedStrings(const pqSharedStrings& other)
{
    *this = other;
}

pqSharedStrings::pqSharedStrings(const wxArrayString& texts)
{
    if (!texts.IsEmpty())
    {
        m_Block = new Block;
        m_Block->texts = texts;
    }
}

const pqSharedStrings* pqSharedStrings::NewKept(std::initializer_list<const char*> texts)
{
    return NewKept(texts.begin(), texts.size());
}

const pqSharedStrings* pqSharedStrings::NewKept(const char* const* texts, size_t count)
{
    wxArrayString made;
    made.Alloc(count);
    for (size_t i = 0; i < count; ++i)
        made.Add(wxString::FromAscii(texts[i]));
    return new pqSharedStrings(made);
}

pqSharedStrings::~pqSharedStrings()
{
    Release(m_Block);
}

void pqSharedStrings::Release(Block* block)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
    if (block && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete block;
}

pqSharedStrings& pqSharedStrings::operator=(const pqSharedStrings& other)
{
    if (m_Block == other.m_Block)
        return *this;
    // A pinned block must stay with its one holder, so only its texts are copied into this
    // holder's array.
    if (other.m_Block && other.m_Block->pinned)
        return *this = other.m_Block->texts;
    if (m_Block && m_Block->pinned)
    {
        // Handed out: the same array takes the texts.
        m_Block->texts = other.Get();
        return *this;
    }
    if (other.m_Block)
        other.m_Block->refs.fetch_add(1, std::memory_order_relaxed);
    Release(m_Block);
    m_Block = other.m_Block;
    return *this;
}

pqSharedStrings& pqSharedStrings::operator=(const wxArrayString& texts)
{
    if (m_Block && &texts == &m_Block->texts)
        return *this;
    // An empty array drops the block so Get reads the shared empty array, but a pinned block is
    // emptied in place so Own's reference stays good.
    if (texts.IsEmpty() && !(m_Block && m_Block->pinned))
    {
        Release(m_Block);
        m_Block = nullptr;
        return *this;
    }
    // The texts may lie in the held block, seen through another holder, so it is released only
    // after the copy.
    Block* held = Unshare(false);
    m_Block->texts = texts;
    Release(held);
    return *this;
}

const wxArrayString& pqSharedStrings::Get() const
{
    return m_Block ? m_Block->texts : NoTexts();
}

pqSharedStrings::Block* pqSharedStrings::Unshare(bool keepTexts)
{
    Block* held = m_Block;
    // Example: with refs 2, a new block is made and the old one returned; after Release the other
    // holder has it alone with refs 1.
    if (held && held->refs.load(std::memory_order_acquire) == 1)
        return nullptr;
    auto* own = new Block;
    if (held && keepTexts)
        own->texts = held->texts;
    m_Block = own;
    return held;
}

void pqSharedStrings::Clear()
{
    if (m_Block && m_Block->pinned)
        m_Block->texts.Clear();
    else
    {
        Release(m_Block);
        m_Block = nullptr;
    }
}

void pqSharedStrings::Alloc(size_t count)
{
    Release(Unshare(true));
    m_Block->texts.Alloc(count);
}

void pqSharedStrings::Add(const wxString& text)
{
    Block* held = Unshare(true);
    m_Block->texts.Add(text);
    Release(held);
}

void pqSharedStrings::Set(size_t index, const wxString& text)
{
    // Checked before unsharing, so an out-of-range index never copies a shared array.
    if (index >= GetCount())
        return;
    Block* held = Unshare(true);
    m_Block->texts[index] = text;
    Release(held);
}

wxArrayString& pqSharedStrings::Own()
{
    Release(Unshare(true));
    m_Block->pinned = true;
    return m_Block->texts;
}
