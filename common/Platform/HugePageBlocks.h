#pragma once
// Memory blocks for data that a timer walks as a whole (every fixture and
// its parameter values on each tick). Blocks are cut from 2 MB chunks that
// the system may back with huge pages: a walk over tens of megabytes then
// misses the address translation cache once per chunk, not once per 4 KB
// page.
//
// A freed block goes on a list by size and is handed out again to a request
// of that size; the program's chunks are kept for its life. Blocks above a
// quarter chunk are allocated on their own. Under AddressSanitizer every
// block is allocated on its own, so a pointer kept past its block's end is
// reported. Any thread.

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tbHugePageBlocks
{
// At least bytes, aligned to 64; never null (throws std::bad_alloc).
void* Allocate(size_t bytes);
// A block from Allocate with the same byte count; null does nothing.
void Free(void* block, size_t bytes);
// The bytes Allocate hands out for a request of bytes.
size_t RoundedSize(size_t bytes);

constexpr size_t kChunk = 2 * 1024 * 1024;
constexpr size_t kLargest = kChunk / 4;
constexpr size_t kAlign = 64;

// The chunks and free lists behind Allocate (outside AddressSanitizer), for
// sizes from RoundedSize up to kLargest. Its chunks go with it.
class Arena
{
public:
    Arena() = default;
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void* Allocate(size_t roundedBytes);
    void Free(void* block, size_t roundedBytes);
    size_t GetChunkCount() const;

private:
    void AddChunk();
    mutable std::mutex m_Lock;
    std::unordered_map<size_t, std::vector<void*>> m_Free;
    std::vector<void*> m_Chunks;
    char* m_Next = nullptr;
    size_t m_Left = 0;
};
}  // namespace tbHugePageBlocks
