// The four take-over layers of a port, their merge and the take-over frame.
// Words hold eight channel levels (or 64 mask bits) in memory order, so a
// word copied byte for byte into a frame is the frame's layout.
#include "common/CustomProperties/BasePortProperty.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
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
    std::atomic<uint64_t>& maskWord = m_LayerMask[layer][channel / 64];
    std::atomic<uint64_t>& levelWord = m_LayerValues[layer][channel / 8];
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
    MarkGroupsDirty(m_DirtyGroups, (uint64_t)1 << (channel / 8));
}

void tbBasePortProperty::SetTakeOverLayer(uint32_t layer, const uint8_t* levels, const uint8_t* set)
{
    if (layer > 3 || !levels || !set)
        return;
    // Worked out in plain memory first, then stored word by word: this runs
    // for every port a universe reaches, every tick.
    uint64_t values[64];
    uint8_t bits[64];  // bit i of byte g: channel g * 8 + i is set
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 32; ++i)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(set + i * 16));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i * 16));
        const __m128i off = _mm_cmpeq_epi8(s, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i * 2), _mm_andnot_si128(off, l));
        const uint16_t on = (uint16_t)~_mm_movemask_epi8(off);
        bits[i * 2] = (uint8_t)on;
        bits[i * 2 + 1] = (uint8_t)(on >> 8);
    }
#else
    for (int g = 0; g < 64; ++g)
    {
        uint8_t b = 0;
        uint8_t lv[8];
        for (int i = 0; i < 8; ++i)
        {
            const bool on = set[g * 8 + i] != 0;
            b |= (uint8_t)(on << i);
            lv[i] = on ? levels[g * 8 + i] : 0;
        }
        bits[g] = b;
        std::memcpy(&values[g], lv, 8);
    }
#endif
    for (int g = 0; g < 64; ++g)
        m_LayerValues[layer][g].store(values[g], kRelaxed);
    for (int w = 0; w < 8; ++w)
    {
        uint64_t mask;
        std::memcpy(&mask, bits + w * 8, 8);
        m_LayerMask[layer][w].store(mask, kRelaxed);
    }
    MarkGroupsDirty(m_DirtyGroups, ~(uint64_t)0);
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
        const uint64_t l3 = m_LayerMask[3][w].load(kRelaxed);
        const uint64_t l0 = m_LayerMask[0][w].load(kRelaxed);
        const uint64_t l1 = m_LayerMask[1][w].load(kRelaxed);
        const uint64_t l2 = m_LayerMask[2][w].load(kRelaxed);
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
                    level |= m_LayerValues[layer][group].load(kRelaxed) & kByteMasks.m[m];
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
            if (m_LayerMask[layer][w].load(kRelaxed))
                return true;
    return false;
}

bool tbBasePortProperty::IsTakeOverChanged()
{
    // Only groups a layer write touched since the last check merge again;
    // the plain load spares the locked exchange on a quiet turn.
    if (m_DirtyGroups.load(kRelaxed) != 0)
        if (const uint64_t groups = m_DirtyGroups.exchange(0, std::memory_order_acq_rel))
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
    return ByteOf(m_LayerValues[layer][channel / 8].load(kRelaxed), channel % 8);
}

bool tbBasePortProperty::IsLayerChannelSet(uint32_t layer, uint32_t channel) const
{
    if (layer > 3 || channel > 511)
        return false;
    return (ByteOf(m_LayerMask[layer][channel / 64].load(kRelaxed), (channel / 8) % 8) >> (channel % 8)) & 1;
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
