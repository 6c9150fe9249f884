#pragma once
// Packets as senders on the network write them, built field by field.
#include <cstdint>
#include <cstring>
#include <vector>

namespace tbtest
{
using Bytes = std::vector<uint8_t>;

inline void Put16BE(Bytes& b, uint16_t v)
{
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

inline void Put16LE(Bytes& b, uint16_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

inline Bytes Cut(Bytes b, size_t length)
{
    b.resize(length);
    return b;
}

inline Bytes Patch(Bytes b, size_t at, uint8_t value)
{
    b[at] = value;
    return b;
}

// "Art-Net" identifier and an OpCode.
inline Bytes ArtHeader(uint16_t opCode)
{
    Bytes b = {'A', 'r', 't', '-', 'N', 'e', 't', 0x00};  // ID
    Put16LE(b, opCode);                                   // OpCode, low byte first
    return b;
}

inline Bytes ArtDmx(uint8_t subUni, uint8_t net, uint8_t sequence, const Bytes& data)
{
    Bytes b = ArtHeader(0x5000);  // OpDmx
    b.push_back(0x00);            // ProtVerHi
    b.push_back(0x0E);            // ProtVerLo: 14
    b.push_back(sequence);        // Sequence
    b.push_back(0x00);            // Physical
    b.push_back(subUni);          // SubUni
    b.push_back(net);             // Net
    Put16BE(b, (uint16_t)data.size());  // Length, high byte first
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A poll reply of the full 239 bytes; bytes 201-206 carry the MAC.
inline Bytes ArtPollReply(uint8_t ipLast, const char* shortName)
{
    Bytes b = ArtHeader(0x2100);  // OpPollReply
    b.insert(b.end(), {127, 0, 0, ipLast});  // IP address
    Put16LE(b, 0x1936);                      // port 6454, low byte first
    b.resize(26, 0);                         // version, NetSwitch, SubSwitch, OEM, UBEA, status, ESTA
    Bytes name(18, 0);                       // ShortName, zero-padded
    std::memcpy(name.data(), shortName, std::strlen(shortName) < 17 ? std::strlen(shortName) : 17);
    b.insert(b.end(), name.begin(), name.end());
    b.resize(201, 0);                                     // LongName up to the spare bytes
    b.insert(b.end(), {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});  // MAC
    b.resize(239, 0);                                     // bind address, status 2, filler
    return b;
}

inline Bytes SacnData(uint16_t universe, uint8_t priority, const Bytes& levels)
{
    const uint16_t total = (uint16_t)(126 + levels.size());
    Bytes b;
    Put16BE(b, 0x0010);                                                  // preamble size
    Put16BE(b, 0x0000);                                                  // post-amble size
    b.insert(b.end(), {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0});  // ACN packet identifier
    Put16BE(b, (uint16_t)(0x7000 | (total - 16)));                       // root flags and length
    b.insert(b.end(), {0, 0, 0, 4});                                     // root vector: data
    b.insert(b.end(), 16, 0xC1);                                         // CID
    Put16BE(b, (uint16_t)(0x7000 | (total - 38)));                       // framing flags and length
    b.insert(b.end(), {0, 0, 0, 2});                                     // framing vector: data packet
    Bytes name(64, 0);                                                   // source name
    std::memcpy(name.data(), "test source", 11);
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(priority);                                               // priority
    Put16BE(b, 0);                                                       // synchronisation address
    b.push_back(0x01);                                                   // sequence number
    b.push_back(0x00);                                                   // options
    Put16BE(b, universe);                                                // universe
    Put16BE(b, (uint16_t)(0x7000 | (total - 115)));                      // DMP flags and length
    b.push_back(0x02);                                                   // DMP vector: set property
    b.push_back(0xA1);                                                   // address type and data type
    Put16BE(b, 0x0000);                                                  // first property address
    Put16BE(b, 0x0001);                                                  // address increment
    Put16BE(b, (uint16_t)(levels.size() + 1));                           // property value count
    b.push_back(0x00);                                                   // START code
    b.insert(b.end(), levels.begin(), levels.end());                     // levels
    return b;
}

// Overwrites the property value count.
inline Bytes SetCount(Bytes b, uint16_t count)
{
    b[123] = (uint8_t)(count >> 8);
    b[124] = (uint8_t)count;
    return b;
}

inline Bytes Orbalis(uint16_t slotAddress, uint16_t slots, const Bytes& coded)
{
    Bytes b;
    Put16LE(b, 0x8F80);                    // magic
    b.resize(6, 0);                        // (not read)
    Put16LE(b, slotAddress);               // first slot, 1-based, flat over 128 universes
    b.resize(14, 0);                       // (not read)
    Put16LE(b, slots);                     // slot count
    b.resize(22, 0);                       // (not read)
    Put16LE(b, 0x0100);                    // start of the coded data
    Put16LE(b, (uint16_t)(0x0100 + coded.size()));  // end of the coded data
    b.resize(47, 0);                       // (not read)
    b.insert(b.end(), coded.begin(), coded.end());  // run-length coded levels
    return b;
}
}  // namespace tbtest
