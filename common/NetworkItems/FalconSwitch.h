#pragma once
// The first native managed Ethernet switch ("FalconMk1" announcements):
// eight Ethernet ports with mode, Art-Net filter and MA-Net block, and four
// DMX merge outputs. Read, verify and program go in two stages: the whole
// switch configuration in one block (request 0x0041, program 0x0040), then
// the merge outputs through the ordinary port records and softpatch pages.
// It logs link and loop changes from its status announcements, tests the
// cables of its ports and draws one status dot per port. GUI thread.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/CustomProperties/SwitchPortProperty.h"
#include "common/NetworkItems/NodeGenerations.h"

#include <cstdint>

// The wire records of the switch.
enum
{
    tbFALCON_BLOCK_REQUEST_SIZE = 8,
    tbFALCON_CABLE_TEST_SIZE = 14,
    tbFALCON_STATUS_MIN = 60,  // an announcement that holds the loop words
    tbFALCON_LINKS = 44,       // eight link bytes, port 1 first
    tbFALCON_LOOPS = 52,       // four loop words of two bytes
};

class tbRVTFalcon : public tbRVTNodeV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTFalcon);

public:
    tbRVTFalcon();
    ~tbRVTFalcon() override;

    // ------------------------------------------------ sequences
    void StartRead() override;
    void StartVerify() override;
    void StartProgram() override;
    void OnReadReply(const uint8_t* packet, uint32_t length) override;
    void OnVerifyReply(const uint8_t* packet, uint32_t length) override;
    void OnProgramReply(const uint8_t* packet, uint32_t length) override;
    // No resend while the first merge output is asked in a read or verify:
    // a switch whose firmware has no merge outputs never answers there.
    bool ShouldResend() override;
    void HandleUnsolicitedPacket(const uint8_t* packet, uint32_t length, uint32_t sender) override;
    // Announcements reach the switch through ProcessStatusReply.
    void OnStatusPacket(const uint8_t*, uint32_t) override {}

    // ------------------------------------------------ the block
    // Takes a received block into the name and the eight ports. A block
    // shorter than the part the system reads is refused (false).
    bool ReadPortConfig(const uint8_t* block, uint32_t length);
    // The block says what the switch object says (name and all ports).
    bool ComparePortConfig(const uint8_t* block, uint32_t length);
    // Fills a whole program block (tbSWITCH_BLOCK_SIZE bytes, zeroed by the
    // caller) but the header.
    void BuildProgramBlock(uint8_t* block);

    // ------------------------------------------------ status and cable test
    // A status announcement of this switch (the RVT-Net socket's call).
    void ProcessStatusReply(const uint8_t* packet, uint32_t length);
    // Sends the cable test of port 0-7. Refused (false) while a read,
    // verify or program runs: its request would take the operation's place.
    bool SendCableTest(uint8_t portIndex);
    // Shows the result of the reply to the test outstanding for its port.
    void ReportCableTest(const uint8_t* packet, uint32_t length);
    // The result text of a cable-test reply (at least 14 bytes).
    static wxString FormatCableTest(const uint8_t* packet);

    // ------------------------------------------------ show
    wxArrayString Describe() override;
    uint32_t GetUniverseRole(uint32_t number, uint32_t kind) override;
    void DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom) override;

    tbSwitchPortProperty m_SwitchPorts[8];
    pqCategoryProperty m_MergeCategory;
    tbOutputPortProperty m_MergePorts[4];
    uint8_t m_LinkStates[8] = {};
    uint16_t m_LoopWords[4] = {};
    bool m_FirstStatus = true;
    // The port whose cable test is outstanding; -1 none.
    int m_CableTestPort = -1;

private:
    void StartBlockRequest(uint32_t operation);
    // The merge output at the cursor, by its place in the "Merge" category.
    pqProperty* GetMergeOutput(int index);
    size_t GetMergeOutputCount();
    // A read or verify after the block: the merge outputs one by one.
    void OnMergeReply(const uint8_t* packet, uint32_t length, bool verify);
    void NextMergeOutput(bool verify);
    void SendMergeConfig();
    void SendMergePage();
    void NextMergeProgram();
    // The index (0-7) of the n-th port (from 0) in Loop mode; -1 none.
    int FindLoopPort(int n);
    void Log(const wxString& text);
};
