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
    m_LayersChanged.store(true, std::memory_order_release);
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
    m_LayersChanged.store(true, std::memory_order_release);
}

void tbBasePortProperty::MergeTakeOverLayers()
{
    // Layer order 3, 0, 1, 2: the first layer that has a channel gives its
    // level; no layer gives 0. Per mask byte, each layer's winning channels
    // are worked out as bits, then widened to byte masks over the levels.
    for (int w = 0; w < 8; ++w)
    {
        uint8_t m[4][8];
        for (int layer = 0; layer < 4; ++layer)
        {
            const uint64_t word = m_LayerMask[layer][w].load(kRelaxed);
            std::memcpy(m[layer], &word, 8);
        }
        uint8_t merged[8];
        for (int g = 0; g < 8; ++g)
        {
            const int group = w * 8 + g;
            const uint8_t m3 = m[3][g];
            const uint8_t m0 = m[0][g] & (uint8_t)~m3;
            const uint8_t taken = m3 | m[0][g];
            const uint8_t m1 = m[1][g] & (uint8_t)~taken;
            const uint8_t m2 = m[2][g] & (uint8_t)~(taken | m[1][g]);
            merged[g] = (uint8_t)(taken | m[1][g] | m[2][g]);
            uint64_t level = 0;
            if (m3)
                level |= m_LayerValues[3][group].load(kRelaxed) & kByteMasks.m[m3];
            if (m0)
                level |= m_LayerValues[0][group].load(kRelaxed) & kByteMasks.m[m0];
            if (m1)
                level |= m_LayerValues[1][group].load(kRelaxed) & kByteMasks.m[m1];
            if (m2)
                level |= m_LayerValues[2][group].load(kRelaxed) & kByteMasks.m[m2];
            m_MergedValues[group].store(level, kRelaxed);
        }
        uint64_t mergedWord;
        std::memcpy(&mergedWord, merged, 8);
        m_MergedMask[w].store(mergedWord, kRelaxed);
    }
    m_SentState.store(kSentUnknown, kRelaxed);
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
    // Layers untouched since the last merge merge to the same state.
    if (m_LayersChanged.exchange(false, std::memory_order_acq_rel))
        MergeTakeOverLayers();
    // Neither merged nor sent since the last compare: the same answer.
    const uint8_t known = m_SentState.load(kRelaxed);
    if (known != kSentUnknown)
        return known == kSentDiffers;
    uint64_t diff = 0;
    for (int w = 0; w < 8; ++w)
        diff |= m_MergedMask[w].load(kRelaxed) ^ m_SentMask[w].load(kRelaxed);
    for (int w = 0; w < 64; ++w)
        diff |= m_MergedValues[w].load(kRelaxed) ^ m_SentValues[w].load(kRelaxed);
    m_SentState.store(diff != 0 ? kSentDiffers : kSentEqual, kRelaxed);
    return diff != 0;
}

void tbBasePortProperty::WriteTakeOverFrame(uint8_t* frame)
{
    for (int w = 0; w < 64; ++w)
    {
        const uint64_t v = m_MergedValues[w].load(kRelaxed);
        std::memcpy(frame + 12 + 8 * w, &v, 8);
        m_SentValues[w].store(v, kRelaxed);
    }
    for (int w = 0; w < 8; ++w)
    {
        const uint64_t m = m_MergedMask[w].load(kRelaxed);
        std::memcpy(frame + 524 + 8 * w, &m, 8);
        m_SentMask[w].store(m, kRelaxed);
    }
    m_SentState.store(kSentEqual, kRelaxed);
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
