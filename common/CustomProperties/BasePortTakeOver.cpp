// The four take-over layers of a port, their merge and the take-over frame.
// Words hold eight channel levels (or 64 mask bits) in memory order, so a
// word copied byte for byte into a frame is the frame's layout.
#include "common/CustomProperties/BasePortProperty.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#define TB_WIDE_LAYER_STORES 1
#else
#define TB_WIDE_LAYER_STORES 0
#endif

// Under ThreadSanitizer the layers are written word by word through the
// atomics, so the checker sees every store the take-over thread may race.
#if defined(__SANITIZE_THREAD__)
#define TB_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TB_THREAD_SANITIZER 1
#endif
#endif
#ifndef TB_THREAD_SANITIZER
#define TB_THREAD_SANITIZER 0
#endif

namespace
{
constexpr auto kRelaxed = std::memory_order_relaxed;

// Each bit of a mask byte widened to 0xFF in the byte of that channel.
struct ByteMasks
{
    uint64_t m[256];
    ByteMasks()
    {
        for (int v = 0; v < 256; ++v)
        {
            uint8_t bytes[8];
            for (int b = 0; b < 8; ++b)
                bytes[b] = (v & (1 << b)) ? 0xFF : 0x00;
            std::memcpy(&m[v], bytes, 8);
        }
    }
};
const ByteMasks kByteMasks;

uint8_t ByteOf(uint64_t word, unsigned index)
{
    uint8_t bytes[8];
    std::memcpy(bytes, &word, 8);
    return bytes[index];
}

uint64_t WithByte(uint64_t word, unsigned index, uint8_t value)
{
    uint8_t bytes[8];
    std::memcpy(bytes, &word, 8);
    bytes[index] = value;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Only the GUI thread sets bits and only the take-over thread clears them
// (exchange), so a load and a release store lose no bit: a store carries
// every bit its load saw, and a load that saw the exchange's 0 came after
// the exchange took those bits. The GUI side makes no locked instruction.
void MarkGroupsDirty(std::atomic<uint64_t>& dirty, uint64_t groups)
{
    dirty.store(dirty.load(kRelaxed) | groups, std::memory_order_release);
}

// A whole layer written from levels and set bytes: level where set is not
// 0, else 0, and one mask bit per channel. The word path stores through the
// atomics; the wide paths store straight into the same words, aligned, so
// each 8-byte word is written whole and the take-over thread's word loads
// see it either before or after, as with the word path. A layer write
// runs for every port a universe reaches, every tick, into ports that lie
// far apart: few wide stores keep more of them in flight than 72 word
// stores would.
void WriteLayerWords(std::atomic<uint64_t>* values, std::atomic<uint64_t>* mask, const uint8_t* levels,
                     const uint8_t* set)
{
    for (int w = 0; w < 8; ++w)
    {
        uint8_t bits[8];  // bit i of byte j: channel (w * 8 + j) * 8 + i is set
        for (int j = 0; j < 8; ++j)
        {
            const int g = w * 8 + j;
            uint8_t b = 0;
            uint8_t lv[8];
            for (int i = 0; i < 8; ++i)
            {
                const bool on = set[g * 8 + i] != 0;
                b |= (uint8_t)(on << i);
                lv[i] = on ? levels[g * 8 + i] : 0;
            }
            bits[j] = b;
            uint64_t word;
            std::memcpy(&word, lv, 8);
            values[g].store(word, kRelaxed);
        }
        uint64_t m;
        std::memcpy(&m, bits, 8);
        mask[w].store(m, kRelaxed);
    }
}

#if TB_WIDE_LAYER_STORES && !TB_THREAD_SANITIZER
__attribute__((target("sse2"))) void WriteLayer16(void* values, void* mask, const uint8_t* levels,
                                                  const uint8_t* set)
{
    __m128i* out = static_cast<__m128i*>(values);
    uint16_t bits[32];  // bit i of bits[j]: channel j * 16 + i is set
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 32; ++i)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(set + i * 16));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i * 16));
        const __m128i off = _mm_cmpeq_epi8(s, zero);
        _mm_store_si128(out + i, _mm_andnot_si128(off, l));
        bits[i] = (uint16_t)~_mm_movemask_epi8(off);
    }
    __m128i* m = static_cast<__m128i*>(mask);
    for (int j = 0; j < 4; ++j)
        _mm_store_si128(m + j, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + j * 8)));
}

__attribute__((target("avx2"))) void WriteLayer32(void* values, void* mask, const uint8_t* levels,
                                                  const uint8_t* set)
{
    __m256i* out = static_cast<__m256i*>(values);
    uint32_t bits[16];  // bit i of bits[j]: channel j * 32 + i is set
    const __m256i zero = _mm256_setzero_si256();
    for (int i = 0; i < 16; ++i)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(set + i * 32));
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + i * 32));
        const __m256i off = _mm256_cmpeq_epi8(s, zero);
        _mm256_store_si256(out + i, _mm256_andnot_si256(off, l));
        bits[i] = ~(uint32_t)_mm256_movemask_epi8(off);
    }
    __m256i* m = static_cast<__m256i*>(mask);
    _mm256_store_si256(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits)));
    _mm256_store_si256(m + 1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + 8)));
}

// Whole cache lines: eight stores of levels and one of mask bits.
__attribute__((target("avx512f,avx512bw"))) void WriteLayer64(void* values, void* mask, const uint8_t* levels,
                                                              const uint8_t* set)
{
    __m512i* out = static_cast<__m512i*>(values);
    // Mask word i: bit j is channel i * 64 + j. Stored word by word: one
    // wide load of eight just-stored words would wait for the stores.
    uint64_t* bits = static_cast<uint64_t*>(mask);
    for (int i = 0; i < 8; ++i)
    {
        const __m512i s = _mm512_loadu_si512(set + i * 64);
        const __m512i l = _mm512_loadu_si512(levels + i * 64);
        const __mmask64 on = _mm512_test_epi8_mask(s, s);
        _mm512_store_si512(out + i, _mm512_maskz_mov_epi8(on, l));
        bits[i] = (uint64_t)on;
    }
}
#endif

// The widest store the processor has (and the build may use): 0 (words),
// 16, 32 or 64 bytes.
int WidestLayerStore()
{
#if TB_WIDE_LAYER_STORES && !TB_THREAD_SANITIZER
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return 64;
    if (__builtin_cpu_supports("avx2"))
        return 32;
    if (__builtin_cpu_supports("sse2"))
        return 16;
#endif
    return 0;
}

int& LayerStoreWidth()
{
    static int width = WidestLayerStore();
    return width;
}

unsigned LowestBit(uint64_t bits)
{
    return (unsigned)__builtin_ctzll(bits);
}
}  // namespace

void tbBasePortProperty::SetTakeOverChannel(uint32_t channel, uint32_t value, uint32_t layer)
{
    if (channel > 511 || layer > 3 || (value > 255 && value != 0xFFFFFFFFu))
        return;
    // Only the GUI thread writes the layers, so a load and a store make a
    // sound read-modify-write; the take-over thread sees either word.
    std::atomic<uint64_t>& maskWord = m_Layers->m_Layer[layer].m_Mask[channel / 64];
    std::atomic<uint64_t>& levelWord = m_Layers->m_Layer[layer].m_Values[channel / 8];
    const unsigned maskByte = (channel / 8) % 8;
    const uint8_t bit = (uint8_t)(1u << (channel % 8));
    const uint64_t mask = maskWord.load(kRelaxed);
    uint8_t bits = ByteOf(mask, maskByte);
    if (value == 0xFFFFFFFFu)
    {
        levelWord.store(WithByte(levelWord.load(kRelaxed), channel % 8, 0), kRelaxed);
        bits &= (uint8_t)~bit;
    }
    else
    {
        levelWord.store(WithByte(levelWord.load(kRelaxed), channel % 8, (uint8_t)value), kRelaxed);
        bits |= bit;
    }
    maskWord.store(WithByte(mask, maskByte, bits), kRelaxed);
    MarkGroupsDirty(m_Layers->m_DirtyGroups, (uint64_t)1 << (channel / 8));
}

void tbBasePortProperty::SetTakeOverLayer(uint32_t layer, const uint8_t* levels, const uint8_t* set)
{
    SetTakeOverLayer(m_Layers, layer, levels, set);
}

void tbBasePortProperty::SetTakeOverLayer(tbTakeOverLayers* layers, uint32_t layer, const uint8_t* levels,
                                          const uint8_t* set)
{
    if (!layers || layer > 3 || !levels || !set)
        return;
    tbTakeOverLayers::Layer& l = layers->m_Layer[layer];
    switch (LayerStoreWidth())
    {
#if TB_WIDE_LAYER_STORES && !TB_THREAD_SANITIZER
    case 64: WriteLayer64(&l.m_Values[0], &l.m_Mask[0], levels, set); break;
    case 32: WriteLayer32(&l.m_Values[0], &l.m_Mask[0], levels, set); break;
    case 16: WriteLayer16(&l.m_Values[0], &l.m_Mask[0], levels, set); break;
#endif
    default: WriteLayerWords(l.m_Values, l.m_Mask, levels, set); break;
    }
    MarkGroupsDirty(layers->m_DirtyGroups, ~(uint64_t)0);
}

int tbBasePortProperty::SetLayerStoreWidth(int bytes)
{
    const int previous = LayerStoreWidth();
    const int widest = WidestLayerStore();
    int width = 0;
    for (int w : {64, 32, 16})
        if (w <= bytes && w <= widest)
        {
            width = w;
            break;
        }
    LayerStoreWidth() = width;
    return previous;
}

void tbBasePortProperty::PrefetchMerge(const MergeHint& hint) const
{
    // The ports a universe reaches lie far apart: without this each merge
    // waits on its object's lines one miss after another.
    __builtin_prefetch(this);
    __builtin_prefetch(&m_SoftpatchGeneration);
    __builtin_prefetch(&m_TakeOverAllowed);
    __builtin_prefetch(&m_Layers);
    if (hint.m_Fields)
    {
        __builtin_prefetch(hint.m_Fields);
        __builtin_prefetch(static_cast<const char*>(hint.m_Fields) + 64);
    }
}

void tbBasePortProperty::PrefetchLayer(const tbTakeOverLayers* layers, int layer)
{
    if (!layers || layer < 0 || layer > 3)
        return;
    const tbTakeOverLayers::Layer& l = layers->m_Layer[layer];
    for (int g = 0; g < 64; g += 8)
        __builtin_prefetch(&l.m_Values[g], 1);
    __builtin_prefetch(&l.m_Mask[0], 1);
    __builtin_prefetch(&layers->m_DirtyGroups, 1);
}

void tbBasePortProperty::MergeTakeOverLayers()
{
    MergeGroups(~(uint64_t)0);
}

void tbBasePortProperty::MergeGroups(uint64_t groups)
{
    // Layer order 3, 0, 1, 2: the first layer that has a channel gives its
    // level; no layer gives 0. Each layer's winning channels are worked out
    // on whole mask words, then widened per group to byte masks over the
    // levels. Groups outside `groups` keep their merged state and their
    // difference to the last frame.
    uint64_t diff = m_SentDiff.load(kRelaxed) & ~groups;
    for (int w = 0; w < 8; ++w)
    {
        const unsigned dirty = (unsigned)(groups >> (8 * w)) & 0xFF;
        if (!dirty)
            continue;
        const uint64_t l3 = m_Layers->m_Layer[3].m_Mask[w].load(kRelaxed);
        const uint64_t l0 = m_Layers->m_Layer[0].m_Mask[w].load(kRelaxed);
        const uint64_t l1 = m_Layers->m_Layer[1].m_Mask[w].load(kRelaxed);
        const uint64_t l2 = m_Layers->m_Layer[2].m_Mask[w].load(kRelaxed);
        const uint64_t win[4] = {l0 & ~l3, l1 & ~(l3 | l0), l2 & ~(l3 | l0 | l1), l3};
        // Only the bytes of the merged groups change in the merged mask.
        const uint64_t bytes = kByteMasks.m[dirty];
        const uint64_t mask = (m_MergedMask[w].load(kRelaxed) & ~bytes) | ((l3 | l0 | l1 | l2) & bytes);
        m_MergedMask[w].store(mask, kRelaxed);
        const uint64_t maskDiff = mask ^ m_SentMask[w].load(kRelaxed);
        for (unsigned todo = dirty; todo; todo &= todo - 1)
        {
            const unsigned g = LowestBit(todo);
            const int group = w * 8 + (int)g;
            uint64_t level = 0;
            for (int layer = 0; layer < 4; ++layer)
                if (const uint8_t m = ByteOf(win[layer], g))
                    level |= m_Layers->m_Layer[layer].m_Values[group].load(kRelaxed) & kByteMasks.m[m];
            m_MergedValues[group].store(level, kRelaxed);
            if ((level ^ m_SentValues[group].load(kRelaxed)) | ByteOf(maskDiff, g))
                diff |= (uint64_t)1 << group;
        }
    }
    m_SentDiff.store(diff, kRelaxed);
}

bool tbBasePortProperty::HasTakeOverChannels() const
{
    for (int layer = 0; layer < 4; ++layer)
        for (int w = 0; w < 8; ++w)
            if (m_Layers->m_Layer[layer].m_Mask[w].load(kRelaxed))
                return true;
    return false;
}

bool tbBasePortProperty::IsTakeOverChanged()
{
    // Only groups a layer write touched since the last check merge again;
    // the plain load spares the locked exchange on a quiet turn.
    if (m_Layers->m_DirtyGroups.load(kRelaxed) != 0)
        if (const uint64_t groups = m_Layers->m_DirtyGroups.exchange(0, std::memory_order_acq_rel))
            MergeGroups(groups);
    return m_SentDiff.load(kRelaxed) != 0;
}

void tbBasePortProperty::WriteTakeOverFrame(uint8_t* frame)
{
    for (int w = 0; w < 64; ++w)
    {
        const uint64_t v = m_MergedValues[w].load(kRelaxed);
        std::memcpy(frame + 12 + 8 * w, &v, 8);
    }
    for (int w = 0; w < 8; ++w)
    {
        const uint64_t m = m_MergedMask[w].load(kRelaxed);
        std::memcpy(frame + 524 + 8 * w, &m, 8);
        m_SentMask[w].store(m, kRelaxed);
    }
    // The other groups' levels already equal the last frame's.
    for (uint64_t todo = m_SentDiff.load(kRelaxed); todo; todo &= todo - 1)
    {
        const unsigned group = LowestBit(todo);
        m_SentValues[group].store(m_MergedValues[group].load(kRelaxed), kRelaxed);
    }
    m_SentDiff.store(0, kRelaxed);
}

uint8_t tbBasePortProperty::GetLayerLevel(uint32_t layer, uint32_t channel) const
{
    if (layer > 3 || channel > 511)
        return 0;
    return ByteOf(m_Layers->m_Layer[layer].m_Values[channel / 8].load(kRelaxed), channel % 8);
}

bool tbBasePortProperty::IsLayerChannelSet(uint32_t layer, uint32_t channel) const
{
    if (layer > 3 || channel > 511)
        return false;
    return (ByteOf(m_Layers->m_Layer[layer].m_Mask[channel / 64].load(kRelaxed), (channel / 8) % 8) >> (channel % 8)) & 1;
}

uint8_t tbBasePortProperty::GetMergedLevel(uint32_t channel) const
{
    if (channel > 511)
        return 0;
    return ByteOf(m_MergedValues[channel / 8].load(kRelaxed), channel % 8);
}

bool tbBasePortProperty::IsMergedChannelSet(uint32_t channel) const
{
    if (channel > 511)
        return false;
    return (ByteOf(m_MergedMask[channel / 64].load(kRelaxed), (channel / 8) % 8) >> (channel % 8)) & 1;
}

// ------------------------------------------------------- the layer blocks

#if defined(__SANITIZE_ADDRESS__)
#define TB_LAYER_BLOCKS_ONE_BY_ONE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_LAYER_BLOCKS_ONE_BY_ONE 1
#endif
#endif
#ifndef TB_LAYER_BLOCKS_ONE_BY_ONE
#define TB_LAYER_BLOCKS_ONE_BY_ONE 0
#endif

tbTakeOverLayers::tbTakeOverLayers()
{
    for (Layer& l : m_Layer)
    {
        for (auto& w : l.m_Mask)
            w.store(0, kRelaxed);
        for (auto& w : l.m_Values)
            w.store(0, kRelaxed);
    }
}

#if !TB_LAYER_BLOCKS_ONE_BY_ONE
namespace
{
// Blocks are cut from chunks of 2 MB (a huge page where the system gives
// one) and go back to a free list when their port goes; chunks are kept
// for the program's life. Under AddressSanitizer each block is allocated
// on its own, so a pointer kept past its port's end is reported.
class LayerBlocks
{
public:
    tbTakeOverLayers* Allocate()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Free.empty())
            AddChunk();
        void* place = m_Free.back();
        m_Free.pop_back();
        return new (place) tbTakeOverLayers;
    }
    void Free(tbTakeOverLayers* layers)
    {
        layers->~tbTakeOverLayers();
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Free.push_back(layers);
    }

private:
    static const size_t kChunk = 2 * 1024 * 1024;
    void AddChunk()
    {
        void* chunk = std::aligned_alloc(kChunk, kChunk);
        if (!chunk)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(chunk, kChunk, MADV_HUGEPAGE);
#endif
        m_Chunks.push_back(chunk);
        const size_t n = kChunk / sizeof(tbTakeOverLayers);
        // Handed out from the chunk's start: blocks of ports made one after
        // another lie side by side.
        for (size_t i = n; i-- > 0;)
            m_Free.push_back(static_cast<char*>(chunk) + i * sizeof(tbTakeOverLayers));
    }
    std::mutex m_Lock;
    std::vector<void*> m_Free;
    std::vector<void*> m_Chunks;
};

LayerBlocks& Blocks()
{
    // Never destroyed: ports of static objects may go after it would.
    static LayerBlocks* blocks = new LayerBlocks;
    return *blocks;
}
}  // namespace
#endif

tbTakeOverLayers* tbTakeOverLayers::Allocate()
{
#if TB_LAYER_BLOCKS_ONE_BY_ONE
    return new tbTakeOverLayers;
#else
    return Blocks().Allocate();
#endif
}

void tbTakeOverLayers::Free(tbTakeOverLayers* layers)
{
    if (!layers)
        return;
#if TB_LAYER_BLOCKS_ONE_BY_ONE
    delete layers;
#else
    Blocks().Free(layers);
#endif
}
