// The driver of tests/artnet-olad-peer.sh: our Art-Net socket polls an olad
// node in a neighbouring namespace, the receive thread hands its replies to
// the GUI thread as the main frame gets them, and the poll-reply factory must
// make exactly one plain network item with the port addresses olad reports.
// Skipped unless the script runs it (TEMBRA_OLAD_PEER names olad's address).
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "tests/common/Socket/SocketFixture.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace
{
class OladPeer : public tbtest::ReceiveTest
{
};
}  // namespace

TEST_F(OladPeer, OnePlainItemWithThePortAddressesOladReports)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    const char* broadcast = getenv("TEMBRA_OLAD_BROADCAST");
    if (!peer || !broadcast)
        GTEST_SKIP() << "run by tests/artnet-olad-peer.sh";
    const uint32_t peerAddress = ParseIpAddress(wxString::FromUTF8(peer));
    ASSERT_NE(peerAddress, 0u);

    g_Pool = new pqPool();
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    const wxArrayString before = tbSettingsDialog::ms_BroadcastAddresses.Get();
    wxArrayString to;
    to.Add(wxString::FromUTF8(broadcast));
    tbSettingsDialog::ms_BroadcastAddresses.Replace(to);

    tbArtNetSocket art(nullptr, 6001);
    ASSERT_TRUE(art.Open());
    StartThread(new tbArtNetReceiveThread(&gui, &art));
    // Five once-a-second polls, each reply handled as the main frame does.
    size_t handled = 0;
    for (int round = 0; round < 5; ++round)
    {
        art.SendArtPoll();
        tbtest::PumpEvents(1000);
        for (; handled < gui.replies.size(); ++handled)
            ProcessArtPollReply(gui.replies[handled].m_Sender, gui.replies[handled].m_Data);
        std::vector<tbNetworkItem*> items;
        CollectNetworkItems(g_Pool->GetList(), items);
        for (tbNetworkItem* item : items)
            item->OnTimer(1000);
    }
    StopThread();
    tbSettingsDialog::ms_BroadcastAddresses.Replace(before);

    EXPECT_GE(handled, 4u) << "olad answered too few polls";
    std::vector<tbNetworkItem*> items;
    CollectNetworkItems(g_Pool->GetList(), items);
    ASSERT_EQ(items.size(), 1u);
    tbNetworkItem* item = items.front();
    EXPECT_EQ(typeid(*item), typeid(tbNetworkItem));  // a plain item, no model
    EXPECT_EQ(item->m_IPv4, peerAddress);
    EXPECT_EQ(item->m_Name.GetValue(), wxT("olad peer"));
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    EXPECT_EQ(item->m_Senders.size(), 1u);
    // Net 1 and Sub-Net 2 from olad's configuration; olad reports the port it
    // sends universe 5 from as input 0 and the port that takes universe 6 as
    // output 1; unpatched ports carry universe 0.
    const uint32_t inputs[4] = {0x125, 0x120, 0x120, 0x120};
    const uint32_t outputs[4] = {0x120, 0x126, 0x120, 0x120};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(item->m_InputPortAddress[i], inputs[i]) << "input " << i;
        EXPECT_EQ(item->m_OutputPortAddress[i], outputs[i]) << "output " << i;
    }
    std::printf("olad item: \"%s\" at %s, state %u, inputs %03X %03X %03X %03X, outputs %03X %03X %03X %03X, "
                "%zu replies\n",
                (const char*)item->m_Name.GetValue().utf8_str(), (const char*)FormatIpAddress(item->m_IPv4).utf8_str(),
                (unsigned)item->m_State, item->m_InputPortAddress[0], item->m_InputPortAddress[1], item->m_InputPortAddress[2],
                item->m_InputPortAddress[3], item->m_OutputPortAddress[0], item->m_OutputPortAddress[1],
                item->m_OutputPortAddress[2], item->m_OutputPortAddress[3], handled);

    g_Pool->Clear(false, true);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
    delete g_Pool;
    g_Pool = nullptr;
}
