// The main frame's Add VLAN and Add Network Item commands: a finished wizard
// adds its object (a VLAN links the ports that carry its number), a
// cancelled one adds nothing.
#include "common/SacnFrame.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItemWizard.h"
#include "common/NetworkItems/VLAN.h"
#include "common/NetworkItems/VLANWizard.h"

namespace
{
class AddItemsTest : public tbtest::SacnFrameTest
{
protected:
    // Collects every pool object whose dynamic type is T, in the pool's order. An empty result
    // after a cancelled command shows that the command added nothing of that type.
    template <class T>
    std::vector<T*> Objects()
    {
        std::vector<T*> list;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* t = dynamic_cast<T*>(o))
                list.push_back(t);
        return list;
    }
    // Sends a menu event through the frame's own handler chain. It then pumps events so that work
    // the handler queued is done before the test asserts.
    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        m_Frame->ProcessWindowEvent(command);
        tbtest::PumpEvents();
    }
};
}  // namespace

TEST_F(AddItemsTest, AddVlanAddsAndLinks)
{
    auto* condor = new tbRVTCondor();
    // Only port 2 carries VLAN 7. The test later expects the new VLAN to link to that port and not
    // to port 1, which is left unset.
    condor->m_SwitchPorts[2].m_Vlan = 7;
    ASSERT_TRUE(g_Pool->Add(condor, true));
    tbtest::ModalRecorder rec;
    int answer = wxID_CANCEL;
    // The handler reads answer by reference, so setting it to wxID_OK between the two commands
    // turns a cancel into a finish without installing a new handler. It chooses ID 7 so the VLAN
    // matches port 2.
    rec.OnDialog([&](wxDialog* d) {
        auto* wizard = dynamic_cast<tbVLANWizard*>(d);
        if (wizard)
            wizard->m_ChosenId = 7;
        return answer;
    });
    Command(6047);
    EXPECT_TRUE(Objects<tbVLAN>().empty()) << "cancelled";
    answer = wxID_OK;
    Command(6047);
    ASSERT_EQ(Objects<tbVLAN>().size(), 1u);
    tbVLAN* vlan = Objects<tbVLAN>()[0];
    EXPECT_EQ(vlan->GetVlanId(), 7);
    EXPECT_EQ(condor->m_SwitchPorts[2].GetLinkedVlan(), vlan);
    EXPECT_EQ(condor->m_SwitchPorts[1].GetLinkedVlan(), nullptr);
}

TEST_F(AddItemsTest, AddNetworkItemAddsTheFinishedNode)
{
    tbtest::ModalRecorder rec;
    int answer = wxID_CANCEL;
    rec.OnDialog([&](wxDialog* d) {
        // The model chosen in the wizard decides the node's class, as the dynamic_cast below
        // checks. The expected name is the model text without its leading "TPW ".
        if (auto* wizard = dynamic_cast<tbNetworkItemWizard*>(d))
            wizard->SelectModel(wxT("TPW Valta Curlew"));
        return answer;
    });
    Command(6044);
    EXPECT_TRUE(Objects<tbNetworkItem>().empty()) << "cancelled";
    answer = wxID_OK;
    Command(6044);
    ASSERT_EQ(Objects<tbNetworkItem>().size(), 1u);
    tbNetworkItem* item = Objects<tbNetworkItem>()[0];
    EXPECT_NE(dynamic_cast<tbTPWCurlew*>(item), nullptr);
    EXPECT_EQ(item->m_Name.GetValue(), wxT("Valta Curlew"));
    EXPECT_TRUE(item->IsSelected());
    EXPECT_EQ((uint32_t)item->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
}
