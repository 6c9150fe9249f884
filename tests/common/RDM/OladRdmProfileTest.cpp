// Driver of the profile step of tests/artnet-rdm-olad.sh: olad's dummy
// responders read over ArtRdm as in OladArtNetRdm; the first device that
// has a twin of its model gets a label and start address, its profile
// (label and start address) is saved through the save dialog and applied,
// after Yes, to the twin. The script asks olad what the twin now reports.
#include "RdmShow.h"

#include "Library/Dialogs/MessageDialog.h"
#include "OladArtNetPeer.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/RDM/SaveRDMProfileDialog.h"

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
    TempDir dir;
    struct Location
    {
        wxString saved = tbPreferences::ms_RdmFixtureProfilesLocation;
        ~Location() { tbPreferences::ms_RdmFixtureProfilesLocation = saved; }
    } location;
    tbPreferences::ms_RdmFixtureProfilesLocation = dir.File(wxT("olad.rtb"));
    OladArtNetPeer olad(peer);
    ASSERT_TRUE(olad.Ok());
    tbNetworkItem* item = olad.m_Item;
    auto tick = [&](int ms, const std::function<bool()>& done) { return olad.Tick(ms, done); };
    auto idle = [&](std::initializer_list<tbRdmDevice*> devices) {
        for (tbRdmDevice* d : devices)
            if (d->m_ReadStep != 0 || !d->m_LibDevice || d->GetRequestCount() > 0 ||
                d->GetRequestState() != tbRDM_REQUEST_IDLE)
                return false;
        return !item->m_RdmOutstandingDevice;
    };
    ASSERT_TRUE(tick(60000, [&] { return olad.AllRead(); }));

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
