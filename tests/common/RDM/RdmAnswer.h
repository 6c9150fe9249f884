#pragma once
// RDM answers as devices send them (the E1.20 message without its start
// code, checksum last) and the parameter data of the answers the reading
// sequence waits for.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tbtest
{
using RdmBytes = std::vector<uint8_t>;

struct RdmAnswerFields
{
    uint8_t commandClass = 0x21;  // GET_COMMAND_RESPONSE
    uint16_t pid = 0;
    uint8_t responseType = 0;  // ACK
    RdmBytes data;
    uint8_t messageCount = 0;
    uint16_t subDevice = 0;
};

inline RdmBytes RdmAnswer(const uint8_t uid[6], const RdmAnswerFields& f)
{
    RdmBytes m = {0x01, (uint8_t)(24 + f.data.size()),  // sub-start code, message length
                  0x7A, 0x70, 0x00, 0x00, 0x00, 0x01};  // destination: the controller
    m.insert(m.end(), uid, uid + 6);                    // source: the device
    m.push_back(0x05);                                  // transaction number
    m.push_back(f.responseType);                        // response type
    m.push_back(f.messageCount);                        // message count
    m.push_back((uint8_t)(f.subDevice >> 8));           // sub-device
    m.push_back((uint8_t)f.subDevice);
    m.push_back(f.commandClass);            // command class
    m.push_back((uint8_t)(f.pid >> 8));     // parameter ID
    m.push_back((uint8_t)f.pid);
    m.push_back((uint8_t)f.data.size());    // PDL
    m.insert(m.end(), f.data.begin(), f.data.end());
    unsigned sum = 0xCC;  // the start code counts
    for (uint8_t b : m)
        sum += b;
    m.push_back((uint8_t)(sum >> 8));  // checksum
    m.push_back((uint8_t)sum);
    return m;
}

inline RdmBytes RdmGetAnswer(const uint8_t uid[6], uint16_t pid, const RdmBytes& data)
{
    RdmAnswerFields f;
    f.pid = pid;
    f.data = data;
    return RdmAnswer(uid, f);
}

struct RdmDeviceInfo
{
    uint16_t model = 0x0102;
    uint16_t category = 0x0101;  // fixture
    uint32_t software = 0x00010000;
    uint16_t footprint = 8;
    uint8_t personality = 1;
    uint8_t personalities = 3;
    uint16_t address = 17;
    uint16_t subDevices = 0;
    uint8_t sensors = 2;
};

inline RdmBytes DeviceInfoData(const RdmDeviceInfo& i)
{
    return {0x01, 0x00,                                        // protocol version
            (uint8_t)(i.model >> 8), (uint8_t)i.model,         // device model ID
            (uint8_t)(i.category >> 8), (uint8_t)i.category,   // product category
            (uint8_t)(i.software >> 24), (uint8_t)(i.software >> 16), (uint8_t)(i.software >> 8),
            (uint8_t)i.software,                               // software version ID
            (uint8_t)(i.footprint >> 8), (uint8_t)i.footprint,  // footprint
            i.personality, i.personalities,                    // current personality, count
            (uint8_t)(i.address >> 8), (uint8_t)i.address,     // start address
            (uint8_t)(i.subDevices >> 8), (uint8_t)i.subDevices,  // sub-device count
            i.sensors};                                       // sensor count
}

inline RdmBytes PidList(std::initializer_list<uint16_t> pids)
{
    RdmBytes out;
    for (uint16_t p : pids)
    {
        out.push_back((uint8_t)(p >> 8));
        out.push_back((uint8_t)p);
    }
    return out;
}

inline RdmBytes Text(const char* text)
{
    RdmBytes out;
    for (const char* p = text; *p; ++p)
        out.push_back((uint8_t)*p);
    return out;
}
}  // namespace tbtest
