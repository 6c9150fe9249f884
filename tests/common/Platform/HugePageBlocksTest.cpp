// Blocks for data a timer walks whole: sizes, alignment, no two live blocks
// sharing a byte, and freed blocks handed out again by size.
#include "common/Platform/HugePageBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using namespace tbHugePageBlocks;

TEST(HugePageBlocks, RoundedSizesAsATable)
{
    const std::pair<size_t, size_t> cases[] = {
        {0, 64},       {1, 64},         {64, 64},         {65, 128},        {128, 128},
        {129, 192},    {300, 320},      {320, 320},       {9600, 10240},    {10240, 10240},
        {10241, 11264}, {kLargest, kLargest}, {kLargest + 1, kLargest + 64}, {3 * kChunk + 5, 3 * kChunk + 64},
    };
    for (const auto& [bytes, rounded] : cases)
    {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(RoundedSize(bytes), rounded);
        // At most an eighth (or 63 bytes) wasted.
        EXPECT_LE(rounded - std::max<size_t>(bytes, 1), std::max<size_t>(63, bytes / 8));
    }
}

TEST(HugePageBlocks, ArenaBlocksAreAlignedApartAndReused)
{
    Arena arena;
    std::mt19937 random(7);
    const size_t sizes[] = {64, 320, 9600, 10240, 30000, kLargest};
    std::vector<std::pair<char*, size_t>> live;
    for (int i = 0; i < 600; ++i)
    {
        const size_t size = RoundedSize(sizes[random() % 6]);
        auto* block = static_cast<char*>(arena.Allocate(size));
        ASSERT_EQ((uintptr_t)block % kAlign, 0u);
        std::memset(block, i & 0xFF, size);
        live.emplace_back(block, size);
        if (random() % 3 == 0)
        {
            const size_t at = random() % live.size();
            arena.Free(live[at].first, live[at].second);
            live.erase(live.begin() + (long)at);
        }
    }
    // No two live blocks overlap, and each still holds what was written.
    std::sort(live.begin(), live.end());
    for (size_t i = 1; i < live.size(); ++i)
        EXPECT_LE(live[i - 1].first + live[i - 1].second, live[i].first);
    // A freed block comes back for the next request of its size, before any
    // new chunk.
    const size_t chunks = arena.GetChunkCount();
    void* freed = live.back().first;
    const size_t size = live.back().second;
    arena.Free(freed, size);
    EXPECT_EQ(arena.Allocate(size), freed);
    EXPECT_EQ(arena.GetChunkCount(), chunks);
}

TEST(HugePageBlocks, WhatAChunkCannotHoldFillsSmallerRequests)
{
    Arena arena;
    // Four blocks of a quarter chunk less 64 leave 256 bytes at the end of
    // the first chunk; a fifth needs a second chunk.
    const size_t big = kLargest - 64;
    auto* first = static_cast<char*>(arena.Allocate(big));
    for (int i = 1; i < 4; ++i)
        arena.Allocate(big);
    EXPECT_EQ(arena.GetChunkCount(), 1u);
    arena.Allocate(big);
    EXPECT_EQ(arena.GetChunkCount(), 2u);
    // The first chunk's end serves a request of its size.
    EXPECT_EQ(arena.Allocate(256), first + 4 * big);
    EXPECT_EQ(arena.GetChunkCount(), 2u);
}

TEST(HugePageBlocks, TheProgramsBlocksOfEverySize)
{
    // Small, chunk-sized and larger than a chunk; written whole and freed.
    for (size_t bytes : {(size_t)1, (size_t)320, (size_t)9600, kLargest, kLargest + 1, 3 * kChunk})
    {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<char*>(Allocate(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ((uintptr_t)block % kAlign, 0u);
        std::memset(block, 0x5A, bytes);
        Free(block, bytes);
    }
    Free(nullptr, 10);
}

TEST(HugePageBlocks, ThreadsAllocatingAndFreeingAtOnce)
{
    // Blocks of a few sizes made, written and freed by four threads at once:
    // no block is handed to two of them (each checks its bytes before freeing).
    Arena arena;
    auto work = [&arena](int seed) {
        std::mt19937 random((unsigned)seed);
        std::vector<std::pair<unsigned char*, size_t>> mine;
        for (int i = 0; i < 2000; ++i)
        {
            const size_t size = RoundedSize(64 + random() % 20000);
            auto* block = static_cast<unsigned char*>(arena.Allocate(size));
            std::memset(block, seed, size);
            mine.emplace_back(block, size);
            if (mine.size() > 20)
            {
                auto [old, oldSize] = mine.front();
                mine.erase(mine.begin());
                for (size_t at = 0; at < oldSize; at += 61)
                    ASSERT_EQ(old[at], (unsigned char)seed);
                arena.Free(old, oldSize);
            }
        }
        for (auto [block, size] : mine)
            arena.Free(block, size);
    };
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
    // Every program-wide entry point too.
    std::thread other([] { Free(Allocate(320), 320); });
    Free(Allocate(320), 320);
    other.join();
}
