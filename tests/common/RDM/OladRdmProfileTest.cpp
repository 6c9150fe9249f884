// Driver of the profile step of tests/artnet-rdm-olad.sh: olad's dummy
// responders read over ArtRdm as in OladArtNetRdm; the first device that
// has a twin of its model gets a label and start address, its profile
// (label and start address) is saved through the save dialog and applied,
// after Yes, to the twin. The script asks olad what the twin now reports.
#include "RdmShow.h"

#include "Library/Dialogs/MessageDialog.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/RDM/SaveRDMProfileDialog.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/TembraApp.h"
#include "tests/common/Socket/SocketFixture.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>

using namespace tbtest;

namespace
{
class OladRdmProfile : public RdmShow
{
};
}  // namespace

TEST_F(OladRdmProfile, SavedFromOneDeviceAppliedToItsTwin)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    if (!peer)
        GTEST_SKIP() << "run by tests/artnet-rdm-olad.sh";
    const bool loading = g_Loading;
    g_Loading = false;
    TempDir dir;
    const wxString location = tbPreferences::ms_RdmFixtureProfilesLocation;
    tbPreferences::ms_RdmFixtureProfilesLocation = dir.File(wxT("olad.rtb"));
    wxEvtHandler owner;
    tbArtNetSocket socket(&owner, 6001);
    ASSERT_TRUE(socket.Open());
    SetArtNetRdmSocket(&socket);
    auto* thread = new tbArtNetReceiveThread(&owner, &socket);
    ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
    {
        wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
        tbTembrav4App::m_Threads.push_back(thread);
    }
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    // The thread stops and the socket is forgotten however the test ends.
    struct Stop
    {
        tbArtNetReceiveThread* thread;
        bool loading;
        wxString location;
        ~Stop()
        {
            tbTembrav4App::StopWorkerThread(thread);
            SetArtNetRdmSocket(nullptr);
            g_Loading = loading;
            tbPreferences::ms_RdmFixtureProfilesLocation = location;
        }
    } stop{thread, loading, location};

    auto* item = new tbNetworkItem();
    item->SetIpAddress(ParseIpAddress(wxString::FromUTF8(peer)));
    item->m_IpAddress.SetValue(wxString::FromUTF8(peer));
    item->m_OutputPortAddress[0] = 0x125;  // Net 1, Sub-Net 2, universe 5
    g_Pool->Add(item);
    SendTodRequest(item);
    EXPECT_TRUE(WaitFor([&] { return !item->m_RdmDevices.empty(); }));
    PumpEvents();

    // The main timer's work: devices and item ticked every 50 ms.
    auto tick = [&](int ms, const std::function<bool()>& done) {
        for (int t = 0; t < ms / 50; ++t)
        {
            for (tbRdmDevice* d : std::vector<tbRdmDevice*>(item->m_RdmDevices.begin(), item->m_RdmDevices.end()))
                d->OnTimer(50);
            item->OnTimer(50);
            wxMilliSleep(50);
            PumpEvents();
            if (done())
                return true;
        }
        return false;
    };
    auto idle = [&](std::initializer_list<tbRdmDevice*> devices) {
        for (tbRdmDevice* d : devices)
            if (d->m_ReadStep != 0 || !d->m_LibDevice || d->GetRequestCount() > 0 ||
                d->GetRequestState() != tbRDM_REQUEST_IDLE)
                return false;
        return !item->m_RdmOutstandingDevice;
    };
    auto allRead = [&] {
        for (tbRdmDevice* d : item->m_RdmDevices)
            if (d->m_ReadStep != 0 || !d->m_LibDevice || d->GetRequestCount() > 0)
                return false;
        return true;
    };
    ASSERT_TRUE(tick(60000, allRead));

    // The first device with a twin of the same model and version.
    tbRdmDevice* source = nullptr;
    tbRdmDevice* twin = nullptr;
    for (size_t i = 0; i < item->m_RdmDevices.size() && !twin; ++i)
        for (size_t j = i + 1; j < item->m_RdmDevices.size() && !twin; ++j)
        {
            const tbRdmLibDevice* a = item->m_RdmDevices[i]->m_LibDevice;
            const tbRdmLibDevice* b = item->m_RdmDevices[j]->m_LibDevice;
            if (a->m_ManufacturerId == b->m_ManufacturerId && a->m_DeviceModelId == b->m_DeviceModelId &&
                a->m_SoftwareVersionId == b->m_SoftwareVersionId && !item->m_RdmDevices[i]->m_AddressRow.HasFlag(pqPROPERTY_READONLY) &&
                !item->m_RdmDevices[i]->m_LabelText.HasFlag(pqPROPERTY_READONLY))
            {
                source = item->m_RdmDevices[i];
                twin = item->m_RdmDevices[j];
            }
        }
    ASSERT_NE(twin, nullptr) << "no two dummy devices of one model";

    // An empty profile file where the preference points.
    {
        tbRdmProfileHandler maker(nullptr);
        ASSERT_TRUE(maker.CreateProfileFile());
    }
    // The source gets its address; then the dialog saves label and address.
    source->m_AddressRow.SetValueFromVariant(wxVariant(77L));
    source->OnPropertyChanged(wxT("InfoAddress"));
    ASSERT_TRUE(tick(10000, [&] { return idle({source}); }));
    {
        std::unique_ptr<tbSaveRDMProfileDialog, void (*)(tbSaveRDMProfileDialog*)> dialog(
            new tbSaveRDMProfileDialog(nullptr, wxID_ANY, wxT("Save RDM Fixture Profile"), source),
            [](tbSaveRDMProfileDialog* d) { d->Destroy(); });
        for (int i = 1; i < 9; ++i)
            if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(tbSaveRDMProfileDialog::ID_SAVE_ADDRESS + i)))
                box->SetValue(false);
        for (wxCheckBox* box : dialog->m_PidBoxes)
            box->SetValue(false);
        ASSERT_NE(dialog->m_LabelOptions, nullptr);
        dialog->m_CustomLabel->SetValue(wxT("Profiled $DATE"));
        ModalRecorder quiet;
        wxCommandEvent save(wxEVT_BUTTON, tbSaveRDMProfileDialog::ID_SAVE);
        dialog->GetEventHandler()->ProcessEvent(save);
        for (const pqModalRequest& q : quiet.Requests())
            ADD_FAILURE() << q.message;
    }

    // Applied to the twin: the label at once, the address after Yes.
    tbRdmProfileHandler handler(nullptr);
    {
        ModalRecorder quiet;
        handler.ApplyProfiles({twin});
        for (const pqModalRequest& q : quiet.Requests())
            ADD_FAILURE() << q.message;
    }
    ASSERT_NE(handler.GetQuestion(), nullptr);
    wxCommandEvent yes(wxEVT_BUTTON, wxID_YES);
    handler.GetQuestion()->GetEventHandler()->ProcessEvent(yes);
    handler.CheckAnswer();
    EXPECT_TRUE(tick(20000, [&] { return idle({twin}); }));
    EXPECT_EQ(twin->m_AddressRow.GetValueAsInt(), 77);
    EXPECT_TRUE(twin->m_LabelText.GetValue().StartsWith(wxT("Profiled ")));
    printf("olad profile %s %s | %s\n", (const char*)twin->GetValueText(wxT("GenericUID")).utf8_str(),
           (const char*)twin->m_LabelText.GetValue().utf8_str(), (const char*)twin->m_AddressRow.GetValueAsString().utf8_str());
    fflush(stdout);

}
