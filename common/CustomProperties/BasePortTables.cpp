// The per-channel tables of a soft-patched output in the device's records:
// two-bit channel modes and the flex word of the configuration record, and
// the softpatch image carried in 512-byte pages.
#include "common/CustomProperties/BasePortProperty.h"

namespace
{
// Put into a 10-bit source field of the V3 word for a source that the channel's merge code leaves
// out. SetSoftpatchByteV3 reads it back to tell merge codes 0 to 2 apart from code 3.
const uint32_t kNoSource = 512;

// Keeps the low ten bits, the width of one V3 source field, so results run from 0 to 1023.
uint32_t Bits10(uint32_t v)
{
    return v & 0x3FF;
}

// The page's first image byte, or false for a page the generation lacks.
bool PageStart(uint32_t page, uint32_t generation, uint32_t& start)
{
    if (!tbBasePortProperty::IsValidSoftpatchPage(page, generation))
        return false;
    // Generation 3 numbers its pages 11 to 14, so page 12 starts at byte 512. Generations 1 and 2
    // count from 0, so page 2 starts at 1024. Four pages cover the 2048 V3 bytes and three cover
    // the 1536 V2 bytes.
    start = generation == 3 ? 512 * (page - 11) : 512 * page;
    return true;
}
}  // namespace

// ------------------------------------------------------- channel modes

bool tbBasePortProperty::CompareChannelModes(const uint32_t* table, const uint8_t* record, uint32_t length)
{
    // A short record fails rather than being compared in part. A table entry above 3 can never
    // equal a two-bit field, so it fails too.
    if (!table || !record || length < tbCHANNEL_MODES_END)
        return false;
    for (uint32_t c = 0; c < 512; ++c)
    {
        // Four channels share each byte from offset 28, with the lowest channel in the lowest
        // bits. For example, channel 5 is bits 2 and 3 of byte 29.
        const uint32_t field = (record[28 + c / 4] >> (2 * (c % 4))) & 3;
        if (table[c] != field)
            return false;
    }
    return true;
}

void tbBasePortProperty::UnpackChannelModes(uint32_t* table, const uint8_t* record, uint32_t length)
{
    if (!table || !record)
        return;
    // A short record fills only the channels its bytes reach and leaves the rest of the table
    // unchanged, whereas CompareChannelModes refuses such a record.
    for (uint32_t c = 0; c < 512 && 28 + c / 4 < length; ++c)
        table[c] = (record[28 + c / 4] >> (2 * (c % 4))) & 3;
}

void tbBasePortProperty::PackChannelModes(const uint32_t* table, uint8_t* record)
{
    if (!table || !record)
        return;
    // Writes all 128 bytes from offset 28 to 155 without a length, so the record must hold them.
    // Each entry is cut to two bits first.
    for (uint32_t b = 0; b < 128; ++b)
    {
        uint8_t byte = 0;
        for (uint32_t k = 0; k < 4; ++k)
            byte |= (uint8_t)((table[4 * b + k] & 3) << (2 * k));
        record[28 + b] = byte;
    }
}

// --------------------------------------------------------------- flex word

bool tbBasePortProperty::CompareFlexSetting(int32_t mode, uint32_t channel, const uint8_t* record, uint32_t length)
{
    if (!record || length < tbFLEX_SETTING_END)
        return false;
    // The flex word is big-endian at bytes 24 and 25.
    const uint32_t f = ((uint32_t)record[24] << 8) | record[25];
    // Word 0 belongs only to mode 0, and word 1 only to mode 1.
    if (mode != 0 && f == 0)
        return false;
    if (mode != 1 && f == 1)
        return false;
    // Words 512 to 1023 (high byte 2 or 3) hold mode 2 with channel f - 511, so channels 1 to 512.
    // Words 1024 to 1535 hold mode 3 with channel f - 1023. Any other word matches every mode the
    // two checks above let through.
    const uint32_t high = f >> 8;
    if (high == 2 || high == 3)
        return mode == 2 && channel == f - 511;
    if (high == 4 || high == 5)
        return mode == 3 && channel == f - 1023;
    return true;
}

void tbBasePortProperty::UnpackFlexSetting(uint32_t& mode, uint32_t& channel, const uint8_t* record, uint32_t length)
{
    if (!record || length < tbFLEX_SETTING_END)
        return;
    const uint32_t f = ((uint32_t)record[24] << 8) | record[25];
    const uint32_t high = f >> 8;
    // A word in none of the four forms leaves both outputs unchanged. Modes 0 and 1 never touch
    // channel.
    if (f == 0)
        mode = 0;
    else if (f == 1)
        mode = 1;
    else if (high == 2 || high == 3)
    {
        mode = 2;
        channel = f - 511;
    }
    else if (high == 4 || high == 5)
    {
        mode = 3;
        channel = f - 1023;
    }
}

void tbBasePortProperty::PackFlexSetting(uint32_t mode, uint32_t channel, uint8_t* record)
{
    if (!record || mode > 3)
        return;
    // Inverse of UnpackFlexSetting for channels 1 to 512. For example, mode 2 with channel 1 gives
    // 512, written as bytes 0x02 0x00. Channel is ignored for modes 0 and 1.
    uint32_t f = mode;  // modes 0 and 1
    if (mode == 2)
        f = 511 + channel;
    else if (mode == 3)
        f = 1023 + channel;
    record[24] = (uint8_t)(f >> 8);
    record[25] = (uint8_t)f;
}

// ---------------------------------------------------------- image bytes

uint8_t tbBasePortProperty::GetSoftpatchByteV2(const uint32_t* primary, const uint32_t* secondary, uint32_t index)
{
    if (index >= 1536)
        return 0;
    // Six bytes carry the channel pair 2m and 2m + 1, so 1536 bytes cover 512 channels. The first
    // three bytes are shared-high, primary low and secondary low for 2m; the next three are
    // secondary low, shared-high and primary low for 2m + 1.
    const uint32_t m = index / 6;
    const uint32_t c0 = 2 * m, c1 = 2 * m + 1;
    auto hi = [&](uint32_t c) {
        // Packs bits 8 and 9 of both sources into one nibble: primary in bits 0 and 1, secondary
        // in bits 2 and 3.
        return (uint8_t)((((secondary[c] >> 8) & 3) << 2) | ((primary[c] >> 8) & 3));
    };
    switch (index % 6)
    {
    case 0: return hi(c0);
    // For example, index 7 gives m = 1, channels 2 and 3, and offset 1, which is the low byte of
    // primary[2].
    case 1: return (uint8_t)primary[c0];
    case 2: return (uint8_t)secondary[c0];
    case 3: return (uint8_t)secondary[c1];
    case 4: return hi(c1);
    default: return (uint8_t)primary[c1];
    }
}

void tbBasePortProperty::SetSoftpatchByteV2(uint32_t* primary, uint32_t* secondary, uint32_t index, uint8_t byte)
{
    if (index >= 1536)
        return;
    // Each channel's three bytes lie together, so index / 3 is the channel. Index 9 gives channel
    // 3 at offset 3, the low byte of secondary[3], just as GetSoftpatchByteV2 reads it.
    const uint32_t c = index / 3;
    uint32_t& p = primary[c];
    uint32_t& s = secondary[c];
    switch (index % 6)
    {
    case 0:
    case 4:
        // The shared-high byte replaces bits 8 and 9 of both sources and keeps their low bytes.
        // Any bit above 9 is dropped.
        p = (p & 0xFF) | ((uint32_t)(byte & 3) << 8);
        s = (s & 0xFF) | ((uint32_t)((byte >> 2) & 3) << 8);
        break;
    case 1:
    case 5: p = (p & 0x300) | byte; break;
    default: s = (s & 0x300) | byte; break;
    }
}

uint8_t tbBasePortProperty::GetSoftpatchByteV3(const uint32_t* primary, const uint32_t* secondary,
                                               const uint32_t* tertiary, const uint32_t* merge, uint32_t index)
{
    if (index >= 2048)
        return 0;
    // There is one little-endian 32-bit word per channel: primary in bits 0 to 9, secondary in 10
    // to 19, tertiary in 20 to 29, and a two-bit merge field on top.
    const uint32_t c = index / 4;
    uint32_t p = Bits10(primary[c]), s = Bits10(secondary[c]), t = Bits10(tertiary[c]), m = 0;
    // Codes 0 to 2 keep one source and mark the other two with kNoSource; code 3 keeps all three;
    // codes 4 to 6 give merge field 1 to 3; any larger code keeps its low two bits. For example,
    // primary 5 with code 0 gives word 0x20080005, read as bytes 05 00 08 20.
    switch (merge[c])
    {
    case 0: s = t = kNoSource; break;
    case 1: p = t = kNoSource; break;
    case 2: p = s = kNoSource; break;
    case 3: break;
    case 4: m = 1; break;
    case 5: m = 2; break;
    case 6: m = 3; break;
    default: m = merge[c] & 3; break;
    }
    const uint32_t word = p | (s << 10) | (t << 20) | (m << 30);
    return (uint8_t)(word >> (8 * (index % 4)));
}

void tbBasePortProperty::SetSoftpatchByteV3(uint32_t* primary, uint32_t* secondary, uint32_t* tertiary,
                                            uint32_t* merge, uint32_t index, uint8_t byte)
{
    if (index >= 2048)
        return;
    const uint32_t c = index / 4;
    uint32_t& p = primary[c];
    uint32_t& s = secondary[c];
    uint32_t& t = tertiary[c];
    // The stored sources are cut to ten bits before the byte is spliced in, so each holds only
    // what its field in the word can carry.
    p = Bits10(p);
    s = Bits10(s);
    t = Bits10(t);
    switch (index % 4)
    {
    case 0: p = (p & 0x300) | byte; break;
    // Byte 1 straddles two fields: its low two bits become primary bits 8 and 9, and the rest
    // become secondary bits 0 to 5. Byte 2 splits at bit 4 between secondary and tertiary in the
    // same way.
    case 1:
        p = (p & 0xFF) | ((uint32_t)(byte & 3) << 8);
        s = (s & 0x3C0) | (byte >> 2);
        break;
    case 2:
        s = (s & 0x3F) | ((uint32_t)(byte & 0xF) << 6);
        t = (t & 0x3F0) | (byte >> 4);
        break;
    default:
    {
        t = (t & 0xF) | ((uint32_t)(byte & 0x3F) << 4);
        // The merge code is derived only when byte 3 arrives, from the primary and secondary
        // fields set by bytes 0 to 2. A channel's bytes must therefore be set in rising order. A
        // nonzero field 1 to 3 gives code 4 to 6; field 0 picks code 0 to 2 from which two sources
        // hold kNoSource, otherwise 3.
        const uint32_t m = byte >> 6;
        if (m != 0)
            merge[c] = 3 + m;
        else if (s == kNoSource && t == kNoSource)
            merge[c] = 0;
        else if (p == kNoSource && t == kNoSource)
            merge[c] = 1;
        else if (p == kNoSource && s == kNoSource)
            merge[c] = 2;
        else
            merge[c] = 3;
        break;
    }
    }
}

// ------------------------------------------------------------------- pages

bool tbBasePortProperty::IsValidSoftpatchPage(uint32_t page, uint32_t generation)
{
    // Generations 1 and 2 take pages 0 to 2, and generation 3 takes pages 11 to 14. Any other
    // generation has no pages.
    if (generation == 1 || generation == 2)
        return page <= 2;
    if (generation == 3)
        return page >= 11 && page <= 14;
    return false;
}

bool tbBasePortProperty::BuildSoftpatchPage(uint32_t page, uint8_t* packet, uint32_t generation)
{
    const uint32_t* tables[4] = {};
    uint32_t start = 0;
    // The packet must hold 522 bytes: the header bytes set here plus 512 image bytes from offset
    // 10.
    if (!packet || !GetSoftpatchTables(tables) || !PageStart(page, generation, start))
        return false;
    const uint32_t *p = tables[0], *s = tables[1], *t = tables[2], *m = tables[3];
    // All four tables must exist, even for generations 1 and 2, whose layout reads only the first
    // two.
    if (!p || !s || !t || !m)
        return false;
    packet[6] = 0x00;
    packet[7] = 0x32;
    // Only header bytes 6, 7 and 9 are written; the rest keep what the caller put there.
    packet[9] = (uint8_t)page;
    for (uint32_t k = 0; k < 512; ++k)
        packet[10 + k] = generation == 3 ? GetSoftpatchByteV3(p, s, t, m, start + k) : GetSoftpatchByteV2(p, s, start + k);
    return true;
}

bool tbBasePortProperty::CompareSoftpatchPage(const uint8_t* packet, uint32_t length, uint32_t generation)
{
    const uint32_t* tables[4] = {};
    uint32_t start = 0;
    // The page number comes from byte 9 of the packet itself, so a packet is checked against the
    // region it names.
    if (!packet || length < tbSOFTPATCH_PAGE_SIZE || !GetSoftpatchTables(tables) ||
        !PageStart(packet[9], generation, start))
        return false;
    const uint32_t *p = tables[0], *s = tables[1], *t = tables[2], *m = tables[3];
    if (!p || !s || !t || !m)
        return false;
    for (uint32_t k = 0; k < 512; ++k)
    {
        const uint8_t want =
            generation == 3 ? GetSoftpatchByteV3(p, s, t, m, start + k) : GetSoftpatchByteV2(p, s, start + k);
        // Stops at the first differing byte. Header bytes other than the page number are not
        // compared.
        if (packet[10 + k] != want)
            return false;
    }
    return true;
}

void tbBasePortProperty::ApplySoftpatchPage(const uint8_t* packet, uint32_t length, uint32_t generation)
{
    // A page that is refused makes no tables.
    uint32_t start = 0;
    if (!packet || length < tbSOFTPATCH_PAGE_SIZE || !PageStart(packet[9], generation, start))
        return;
    uint32_t* tables[4] = {};
    if (!EditSoftpatchTables(tables))
        return;
    uint32_t *p = tables[0], *s = tables[1], *t = tables[2], *m = tables[3];
    if (!p || !s || !t || !m)
        return;
    // Indices rise through each channel's four bytes, which SetSoftpatchByteV3 needs in order to
    // derive the merge code from finished fields.
    for (uint32_t k = 0; k < 512; ++k)
    {
        if (generation == 3)
            SetSoftpatchByteV3(p, s, t, m, start + k, packet[10 + k]);
        else
            SetSoftpatchByteV2(p, s, start + k, packet[10 + k]);
    }
}
