#include "common/Platform/HugePageBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TB_BLOCKS_ONE_BY_ONE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_BLOCKS_ONE_BY_ONE 1
#endif
#endif
#ifndef TB_BLOCKS_ONE_BY_ONE
#define TB_BLOCKS_ONE_BY_ONE 0
#endif

namespace tbHugePageBlocks
{
namespace
{
void* AllocateAligned(size_t bytes)
{
    void* block = std::aligned_alloc(kAlign, bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

#if !TB_BLOCKS_ONE_BY_ONE
Arena& TheArena()
{
    // Never destroyed: objects of static lifetime may free blocks after it.
    static Arena* arena = new Arena;
    return *arena;
}
#endif
}  // namespace

Arena::~Arena()
{
    for (void* chunk : m_Chunks)
        std::free(chunk);
}

void* Arena::Allocate(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<void*>& free = m_Free[bytes];
    if (!free.empty())
    {
        void* block = free.back();
        free.pop_back();
        return block;
    }
    if (m_Left < bytes)
        AddChunk();
    void* block = m_Next;
    m_Next += bytes;
    m_Left -= bytes;
    return block;
}

void Arena::Free(void* block, size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Free[bytes].push_back(block);
}

size_t Arena::GetChunkCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Chunks.size();
}

void Arena::AddChunk()
{
    // What is left of the old chunk serves smaller requests later, in
    // pieces of sizes that RoundedSize hands out.
    while (m_Left >= kAlign)
    {
        size_t piece = kAlign;
        while (piece * 2 <= m_Left && piece * 2 <= kLargest)
            piece *= 2;
        m_Free[piece].push_back(m_Next);
        m_Next += piece;
        m_Left -= piece;
    }
    void* chunk = std::aligned_alloc(kChunk, kChunk);
    if (!chunk)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(chunk, kChunk, MADV_HUGEPAGE);
#endif
    m_Chunks.push_back(chunk);
    m_Next = static_cast<char*>(chunk);
    m_Left = kChunk;
}

size_t RoundedSize(size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    if (bytes > kLargest)
        return (bytes + kAlign - 1) / kAlign * kAlign;
    // Steps of an eighth of the next lower power of two (at least 64 bytes):
    // few sizes to keep free lists for, at most an eighth wasted.
    size_t power = kAlign;
    while (power * 2 <= bytes)
        power *= 2;
    const size_t step = power / 8 < kAlign ? kAlign : power / 8;
    return (bytes + step - 1) / step * step;
}

void* Allocate(size_t bytes)
{
    const size_t size = RoundedSize(bytes);
#if TB_BLOCKS_ONE_BY_ONE
    return AllocateAligned(size);
#else
    if (size <= kLargest)
        return TheArena().Allocate(size);
    void* block = AllocateAligned(size);
#ifdef MADV_HUGEPAGE
    // The whole pages inside the block.
    const uintptr_t page = 4096;
    const uintptr_t start = ((uintptr_t)block + page - 1) / page * page;
    const uintptr_t end = ((uintptr_t)block + size) / page * page;
    if (end > start && end - start >= kChunk)
        madvise((void*)start, end - start, MADV_HUGEPAGE);
#endif
    return block;
#endif
}

void Free(void* block, size_t bytes)
{
    if (!block)
        return;
#if TB_BLOCKS_ONE_BY_ONE
    (void)bytes;
    std::free(block);
#else
    const size_t size = RoundedSize(bytes);
    if (size <= kLargest)
        TheArena().Free(block, size);
    else
        std::free(block);
#endif
}
}  // namespace tbHugePageBlocks
