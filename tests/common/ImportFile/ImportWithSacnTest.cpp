// An import while sACN universes appear: a thread sends sACN frames for
// universes the show does not have, so the receive thread asks for them and
// the GUI thread makes them while the pick universes dialog lists the show's
// universes and the run looks its universes up. The CSV and the XML run
// alike, each run three times on one dialog. Run under ThreadSanitizer
// (scripts/tsan.sh 'ImportWhileSacn').
#include "ImportShow.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportXML.h"
#include "common/ImportFile/PickList.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/SacnFrame.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"
#include "tests/common/Socket/Packets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// true: the XML run.
class ImportWhileSacn : public tbtest::SacnFrameTest, public testing::WithParamInterface<bool>
{
};

TEST_P(ImportWhileSacn, UniversesAppearDuringTheRun)
{
    const bool xml = GetParam();
    imptest::FrameLibrary dir;
    for (int u = 1; u <= 4; ++u)
        AddUniverse(tbUNIVERSE_SACN, u)->m_Name.SetValue(wxString::Format(wxT("Universe %d"), u));
    std::string file = xml ? "<P>" : "";
    for (int i = 0; i < 400; ++i)
    {
        const std::string dmx = std::to_string(i % 4 + 1) + "." + std::to_string(i / 4 + 1);
        file += xml ? "<F make=\"Acme\" type=\"Wash\" dmx=\"" + dmx + "\"/>" : "Acme,Wash," + dmx + "\n";
    }
    file += xml ? "</P>" : "";
    const wxString patch = dir.File(xml ? wxT("p.xml") : wxT("p.csv"));
    tbtest::WriteFile(patch, file);

    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(5568);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const tbtest::Bytes levels(512, 0x40);
        while (!stop.load())
        {
            for (uint16_t u = 100; u < 160 && !stop.load(); ++u)
            {
                const tbtest::Bytes frame = tbtest::SacnData(u, 100, levels);
                sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
                ++sent;
            }
            usleep(2000);
        }
        close(fd);
    });

    tbtest::ModalRecorder recorder;
    long listed = 0;
    recorder.OnDialog([&](wxDialog* d) -> int {
        auto* pick = dynamic_cast<tbPickUniverses*>(d);
        if (!pick)
            return wxID_CANCEL;
        // Universes come in while the dialog is open; Add Universes' refill
        // and Auto Match read the list as it then stands.
        for (int i = 0; i < 20; ++i)
        {
            tbtest::PumpEvents(20);
            pick->FillAvailableUniverses();
        }
        EXPECT_TRUE(dlgtest::Click(pick, 6002));
        listed = pick->m_AvailableList->GetItemCount();
        return wxID_OK;
    });
    std::unique_ptr<tbImportCSV> csvDialog;
    std::unique_ptr<tbImportXML> xmlDialog;
    if (xml)
    {
        xmlDialog.reset(new tbImportXML(m_Frame, patch, wxString()));
        xmlDialog->m_ManufacturerAttributes.Add(wxT("~P~F~make"));
        xmlDialog->m_TypeAttributes.Add(wxT("~P~F~type"));
        xmlDialog->m_UniverseAttributes.Add(wxT("~P~F~dmx"));
        xmlDialog->m_AddressAttributes.Add(wxT("~P~F~dmx"));
        xmlDialog->m_FixtureAliases.Add(wxT("Acme?Wash?~Acme?Wash?"));
    }
    else
    {
        csvDialog.reset(new tbImportCSV(m_Frame, patch, wxString()));
        csvDialog->m_ManufacturerColumns.Add(0);
        csvDialog->m_TypeColumns.Add(1);
        csvDialog->m_UniverseColumns.Add(2);
        csvDialog->m_AddressColumns.Add(2);
    }
    for (int round = 0; round < 3; ++round)
    {
        tbtest::PumpEvents(10);
        if (xml)
            xmlDialog->DoImport();
        else
            csvDialog->ImportWithPicking();
    }
    stop = true;
    sender.join();
    tbtest::PumpEvents(50);

    EXPECT_GT(sent.load(), 0);
    EXPECT_GT(listed, 4) << "sACN universes appeared while the dialog was open";
    EXPECT_GT(imptest::CountInPool<tbUniverse>(), 4u);
    size_t patched = 0, fixtures = 0;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* f = dynamic_cast<tbFixture*>(o))
        {
            ++fixtures;
            patched += f->m_Patch.GetPart(0)->m_PatchMode == tbPATCH_UNIVERSE;
        }
    EXPECT_EQ(fixtures, 1200u);
    EXPECT_EQ(patched, 1200u);
}

INSTANTIATE_TEST_SUITE_P(CsvAndXml, ImportWhileSacn, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Xml" : "Csv"; });
