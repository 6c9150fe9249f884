// Screenshots of the running program (only with TEMBRA_SCREENSHOT_DIR): the
// match wizard's page, a fixture's "RDM UID" row after Auto Match, the
// manual match dialog with devices and fixtures, and the save-profile
// dialog.
#include "RdmMatchShow.h"

#include "common/RDM/RDMManualMatch.h"
#include "common/RDM/RDMMatchWizard.h"
#include "common/RDM/SaveRDMProfileDialog.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdlib>
#include <memory>

using namespace tbtest;

namespace
{
// The X server's picture of the whole screen (what a user sees), through
// ImageMagick where it is installed, else the toolkit's screen copy.
void Shoot(const wxString& path)
{
    for (int i = 0; i < 5; ++i)
    {
        wxTheApp->ProcessIdle();
        PumpEvents(100);
    }
    if (wxExecute(wxString::Format(wxT("import -window root %s"), path), wxEXEC_SYNC) == 0)
        return;
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    bitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
}

tbRdmDevice* ShowDevice(uint32_t serial, tbUniverse* u, int address, uint16_t model, const wxString& type,
                        std::vector<std::unique_ptr<UniversePort>>& ports)
{
    auto* d = new tbRdmDevice();
    const uint8_t uid[6] = {0x41, 0x42, 0, 0, (uint8_t)(serial >> 8), (uint8_t)serial};
    d->SetUid(uid);
    tbRdmLibDevice* r = g_RdmLibrary.FindOrCreateDevice(d, 0x4142, model, 3, 1);
    r->m_ProductCategory = 0x0101;
    r->m_ManufacturerLabel = wxT("Acme");
    r->m_ModelDescription = type;
    d->m_TypeText.SetValue(type);
    d->m_ManufacturerText.SetValue(wxT("Acme"));
    d->m_NodeText.SetValue(wxT("Node 1"));
    d->m_PortText.SetValue(wxT("Output 1"));
    d->m_AddressRow.SetValue((uint32_t)address);
    d->m_Footprint = 8;
    for (pqProperty* row : {(pqProperty*)&d->m_AddressRow, (pqProperty*)&d->m_LabelText, (pqProperty*)&d->m_PanInvertRow,
                            (pqProperty*)&d->m_TiltInvertRow, (pqProperty*)&d->m_DisplayLevelRow})
        row->SetFlags(row->GetFlags() & ~(pqPROPERTY_READONLY | pqPROPERTY_HIDDEN));
    ports.push_back(std::make_unique<UniversePort>());
    ports.back()->SetSource(u);
    d->m_Port = ports.back().get();
    g_Pool->Add(d, true, false);
    return d;
}
}  // namespace

TEST(RdmMatchScreen, WizardDialogsAndTheMatchedFixture)
{
    const char* shots = getenv("TEMBRA_SCREENSHOT_DIR");
    if (!shots)
        GTEST_SKIP() << "screenshots on request (TEMBRA_SCREENSHOT_DIR)";
    const wxString dir = wxString::FromUTF8(shots);
    wxInitAllImageHandlers();
    TempDir home;
    setenv("HOME", home.Path().utf8_str(), 1);
    std::vector<std::unique_ptr<UniversePort>> ports;  // outlive the show's devices
    auto* frame = new tbMainFrame();
    frame->SetSize(1400, 900);
    frame->Show();
    PumpEvents();

    auto* u = new tbUniverse();
    u->m_UniverseType.SetValue(tbUNIVERSE_ARTNET);
    u->m_Id.SetValue(1u);
    u->ApplyIdRange();
    g_Pool->Add(u, true, false);
    std::vector<tbFixture*> fixtures;
    for (int i = 0; i < 6; ++i)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue((uint32_t)(11 + i));
        f->m_Description.SetValue(wxT("Fixture"));
        f->m_Manufacturer.SetValue(i < 3 ? wxT("Acme") : wxT("Bravo"));
        f->m_Type.SetValue(i < 3 ? wxT("Spot 8ch") : wxT("Wash"));
        f->m_Name.SetValue(f->m_Type.GetValue());
        SetPatchParts(f, {{u, 1 + 8 * i, 8}});
        g_Pool->Add(f, true, false);
        u->AddUser(f, false);
        fixtures.push_back(f);
    }
    // Two devices on fixtures' addresses, three elsewhere.
    ShowDevice(1, u, 1, 1, wxT("Spot 8ch"), ports);
    ShowDevice(2, u, 9, 1, wxT("Spot 8ch"), ports);
    ShowDevice(3, u, 101, 1, wxT("Spot 8ch"), ports);
    ShowDevice(4, u, 201, 2, wxT("Wash"), ports);
    tbRdmDevice* wash = ShowDevice(5, u, 209, 2, wxT("Wash"), ports);
    PumpEvents(300);

    // The wizard's page, shot from inside its modal loop, then cancelled.
    {
        const pqModalHandler previous = pqSetModalHandler(pqModalHandler());
        std::unique_ptr<tbRDMMatchWizard, void (*)(tbRDMMatchWizard*)> wizard(new tbRDMMatchWizard(frame),
                                                                             [](tbRDMMatchWizard* w) { w->Destroy(); });
        wxTimer shot;
        shot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            Shoot(dir + wxT("/rdm-match-wizard.png"));
            wizard->EndModal(wxID_CANCEL);
        });
        shot.StartOnce(1500);
        wizard->Run();
        pqSetModalHandler(previous);
    }

    // Auto match: two links; the first fixture's "RDM UID" row shows.
    {
        ModalRecorder no(wxNO);
        tbRDMMatchWizard::Apply(0, frame);
    }
    fixtures[0]->SetSelected(true, true);
    PumpEvents(800);
    Shoot(dir + wxT("/fixture-rdm-uid.png"));
    fixtures[0]->SetSelected(false, true);

    // The manual match dialog with what is left.
    {
        std::unique_ptr<tbRDMManualMatch, tbRDMManualMatch::Closer> manual(
            new tbRDMManualMatch(frame, wxT("Manual match discovered RDM Devices")));
        manual->Show();
        PumpEvents(800);
        manual->m_DeviceList->SelectRow(0);
        manual->m_FixtureList->SelectRow(0);
        PumpEvents(500);
        Shoot(dir + wxT("/rdm-manual-match.png"));
    }
    PumpEvents(300);

    // The save-profile dialog of a device.
    {
        std::unique_ptr<tbSaveRDMProfileDialog, void (*)(tbSaveRDMProfileDialog*)> save(
            new tbSaveRDMProfileDialog(frame, wxID_ANY, wxT("Save RDM Fixture Profile"), wash),
            [](tbSaveRDMProfileDialog* d) { d->Destroy(); });
        save->Centre();
        save->Show();
        PumpEvents(800);
        Shoot(dir + wxT("/rdm-save-profile.png"));
    }
    PumpEvents(300);

    // The devices go before their ports, the ports before the frame's undo
    // controller.
    for (pqObjectWithProperties* o : std::vector<pqObjectWithProperties*>(g_Pool->GetList().begin(), g_Pool->GetList().end()))
        if (o->IsKindOf(wxCLASSINFO(tbRdmDevice)))
            g_Pool->Remove(o, true, false, true);
    ports.clear();
    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        PumpEvents();
    }
    g_RdmLibrary.ResetForTests();
}
