#pragma once
// The RVT-Net endpoint: polls, VLAN and universe lists, chat, switch
// announcements, and the hand-over of every other packet to the network
// item it comes from. GUI thread, except the sends of the take-over thread.
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "common/Socket/BaseSocket.h"
#include "common/Socket/RvtnetPacket.h"

#include <wx/colour.h>

#include <cstdint>
#include <vector>

class tbSingleTypeList;
class tbUniverse;

class pqPool;
class tbNetworkItem;

class tbRvtnetSocket : public tbBaseSocket
{
public:
    static const uint16_t ms_Port = 6517;

    tbRvtnetSocket(wxEvtHandler* owner, int id);
    ~tbRvtnetSocket() override;

    bool Open();
    void SetBlocked(bool blocked);
    void OnPoolEvent(wxCommandEvent& event);
    // Reads and handles every datagram waiting on the socket.
    void OnReceive(wxSocketEvent& event);
    // What the receive handler does with one datagram after reading it.
    void HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender);

    void SendPoll();
    void SendVlans();
    void SendVlanList(const pqObjectWithPropertiesPool& vlans);
    void SendUniverseList(const pqObjectWithPropertiesPool& universes);
    void OnUniverseListRequest();
    void SendChatMessage(const wxString& text, uint8_t sequence);
    void SendChatTyping(bool typing);
    void SendChatCall();
    // The name a chat message carries: the user's name, or the login.
    static wxString GetChatUserName();

    // The item search of the receive handler.
    static bool IsSwitchV2(tbNetworkItem* item);
    tbNetworkItem* MatchSwitchV2(tbNetworkItem* item, uint32_t sender, const uint8_t* packet, uint32_t length,
                                 const std::vector<tbNetworkItem*>* candidates);
    tbNetworkItem* FindFalconByIp(uint32_t sender, const uint8_t* packet, uint32_t length);

    // The network items of the show, in pool order (not owned).
    std::vector<tbNetworkItem*> m_Items;
    bool m_Blocked = false;
    bool m_SocketLayerReady = false;
    bool m_Frozen = false;
    // The addresses counted as this program's own; null: the interface
    // addresses of the preferences. Tests set it.
    const std::vector<uint32_t>* m_OwnAddresses = nullptr;

private:
    std::vector<tbNetworkItem*> m_Candidates;
    // The pool's VLANs as of the pool revision given: a VLAN's type never
    // changes, so the five-second send filters the pool only after it changed.
    pqObjectWithPropertiesPool m_Vlans;
    const pqPool* m_VlansPool = nullptr;
    unsigned long m_VlansRevision = 0;

    // The universe-list datagrams of the last send over the live universe
    // list: while the list (its revision) and every universe's name, colour,
    // ID and type (the count of their writes) stay, the five-second send
    // repeats them as they were, without reading a universe.
    std::vector<uint8_t> m_UniverseListDatagrams;
    const tbSingleTypeList* m_UniverseListSource = nullptr;
    unsigned long m_UniverseListRevision = 0;
    unsigned long m_UniverseListWrites = 0;
    bool UniverseListStands() const;
    void MakeUniverseList(const pqObjectWithPropertiesPool& universes, std::vector<uint8_t>* datagrams);

    void FillItems();
    bool IsOwnAddress(uint32_t sender) const;
    void Dispatch(tbNetworkItem* item, const uint8_t* packet, uint32_t length, uint32_t sender,
                  const tbRvtnet::AnnouncementFields& fields);
    void MakeSwitch(const uint8_t* packet, uint32_t length, uint32_t sender,
                    const tbRvtnet::AnnouncementFields& fields);
    // Broadcasts a list in messages of at most 40 entries.
    // Each datagram sent is appended to the record, if one is given.
    template <class WriteEntry>
    void SendList(uint16_t opcode, const pqObjectWithPropertiesPool& objects, WriteEntry write,
                  std::vector<uint8_t>* record = nullptr);

    wxDECLARE_EVENT_TABLE();
};
