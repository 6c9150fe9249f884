#pragma once
// A DMX universe (type 0 sACN, 1 Art-Net, 2 Orbalis, and a number).
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/StandIns/pqCanvasObjectWithProperties.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class pqPool;

class tbUniverse : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbUniverse);

public:
    tbUniverse();
    ~tbUniverse() override;
    void SetUniverse(int type, int number);
    static tbUniverse* FindInPool(int number, int type);
    static wxString MakeDefaultName(int type, int number);
    void ApplyIdRange() {}

    // Reception entry points, called on the receive threads: the sender
    // selection, then the frame of the protocol. Until the reception code
    // arrives they keep the current sender and the last frame only.
    void SelectSender(uint32_t address, std::atomic<uint32_t>* cacheWord);
    void OnArtDmx(const uint8_t* packet, uint32_t packetLength, uint32_t address);
    void OnSacnFrame(uint32_t address, int priority, const uint8_t* data, uint32_t length);
    void OnOrbalisFrame(uint32_t address, const uint8_t* data, uint32_t length);

    struct ReceivedFrame
    {
        uint32_t frames = 0;  // frames taken since the universe was made
        uint32_t sender = 0;
        uint32_t selections = 0;  // SelectSender calls
        int priority = -1;
        uint32_t length = 0;
        uint8_t levels[512] = {};
    };
    ReceivedFrame GetReceivedFrame();

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqStringProperty m_Id;
    pqStringProperty m_UniverseType;

private:
    void OnFrame(const uint8_t* data, uint32_t length, uint32_t address, int priority);

    std::mutex m_ReceiveLock;
    uint32_t m_CurrentSender = 0;
    ReceivedFrame m_Received;
};
