// The live lists of universes and network items hold each object of their
// kind as often as the pool does, after every way objects enter a running
// program (a show opened as it is handed over and by File > Open, a section
// import, a universe made for a patch or for received levels, New), and
// nothing that left the pool: the network's readers of the lists (the
// RVT-Net universe list among them) would read it after it was freed.
#include "common/NetworkItems/NetworkItem.h"
#include "common/SingleTypeList.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/Socket/SocketEvents.h"
#include "common/TembraObjects/Universe.h"
#include "support/FrameHome.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <string>
#include <vector>

namespace
{
class LiveListsTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        if (!StartFrame(""))
            return;
        // The first tick now, while no last show is known: nothing is offered later.
        m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
        m_Show = m_Home->File(wxT("lists.tmb"));
        ASSERT_TRUE(WriteShow(m_Show));
    }
    // A show of two universes and two network items.
    static bool WriteShow(const wxString& path)
    {
        pqPool pool;
        const struct
        {
            const char* name;
            long type;
            unsigned id;
        } universes[] = {{"A 01", tbUNIVERSE_ARTNET, 1}, {"S 02", tbUNIVERSE_SACN, 2}};
        for (const auto& u : universes)
        {
            auto* universe = new tbUniverse();
            universe->m_UniverseType.SetValueFromVariant(wxVariant(u.type));
            universe->m_Id.SetValue(u.id);
            universe->m_Name.SetValue(wxString::FromUTF8(u.name));
            universe->ApplyIdRange();
            pool.Add(universe);
        }
        for (const char* name : {"Node A", "Node B"})
        {
            auto* item = new tbNetworkItem();
            item->m_Name.SetValue(wxString::FromUTF8(name));
            pool.Add(item);
        }
        return tbtest::WriteShowOf(path, pool);
    }
    // Each live list holds the pool's objects of its kind, in pool order,
    // each as often as the pool holds it.
    static void ExpectListsFollowPool(const std::string& when)
    {
        for (tbSingleTypeList* live : {g_UniverseList, g_NetworkItemList})
        {
            ASSERT_NE(live, nullptr);
            std::vector<pqObjectWithProperties*> listed, pooled;
            {
                wxMutexLocker lock(live->GetLock());
                for (pqObjectWithProperties* o : live->GetList())
                    listed.push_back(o);
            }
            for (pqObjectWithProperties* o : g_Pool->GetList())
                if (o->GetValueText(wxT("GenericDescription")) == live->GetTypeName())
                    pooled.push_back(o);
            EXPECT_EQ(listed, pooled) << live->GetTypeName() << ", " << when;
        }
    }
    static tbUniverse* Universe(const wxString& name)
    {
        for (tbUniverse* u : Objects<tbUniverse>())
            if (u->m_Name.GetValue() == name)
                return u;
        return nullptr;
    }
    // The next file dialog is answered with OK and this path.
    static void AnswerFileDialog(tbtest::ModalRecorder& rec, const wxString& path)
    {
        rec.OnDialog([path](wxDialog* d) {
            auto* f = dynamic_cast<wxFileDialog*>(d);
            if (!f)
                return (int)wxID_OK;  // the import's choice of sections: all
            f->SetPath(path);
            return (int)wxID_OK;
        });
    }

    wxString m_Show;
};
}  // namespace

TEST_F(LiveListsTest, ListsFollowThePoolAfterEveryWayObjectsEnterAndLeave)
{
    {
        tbtest::ModalRecorder rec(wxNO);
        ASSERT_TRUE(m_Frame->OpenDocument(m_Show));
    }
    tbtest::PumpEvents();
    ASSERT_EQ(Objects<tbUniverse>().size(), 2u);
    ExpectListsFollowPool("opened as handed over");

    {
        tbtest::ModalRecorder rec(wxOK);
        rec.QueueAnswer(wxNO);
        AnswerFileDialog(rec, m_Show);
        Command(wxID_OPEN);
    }
    tbtest::PumpEvents();
    ASSERT_EQ(m_Frame->m_CurrentFile, m_Show);
    ExpectListsFollowPool("opened again by File > Open");

    // The opened universe deleted as Remove Selected Objects does: the
    // universe list the nodes ask for is made of what is left.
    tbUniverse* opened = Universe(wxT("A 01"));
    ASSERT_NE(opened, nullptr);
    opened->SetSelected(true, true);
    Command(6049);
    tbtest::PumpEvents();
    ASSERT_EQ(Universe(wxT("A 01")), nullptr);
    ExpectListsFollowPool("the opened universe deleted");
    ASSERT_NE(m_Frame->m_RvtnetSocket, nullptr);
    m_Frame->m_RvtnetSocket->OnUniverseListRequest();

    // Made for a patch, and for levels received from the network.
    ASSERT_NE(tbUniverse::FindOrCreate(5, tbUNIVERSE_ARTNET), nullptr);
    ExpectListsFollowPool("made for a patch");
    tbRequestUniverseEvent seen(tbEVT_REQUEST_UNIVERSE, 9, tbUNIVERSE_SACN);
    m_Frame->ProcessWindowEvent(seen);
    tbtest::PumpEvents();
    ExpectListsFollowPool("made for received levels");

    // Every section of the show imported into the open one.
    {
        tbtest::ModalRecorder rec(wxOK);
        AnswerFileDialog(rec, m_Show);
        Command(6042);
    }
    tbtest::PumpEvents();
    ASSERT_EQ(Objects<tbNetworkItem>().size(), 4u);
    ExpectListsFollowPool("imported");

    // What the opens brought, deleted one by one.
    for (size_t left = g_Pool->GetCount(); left > 0 && left == g_Pool->GetCount(); --left)
    {
        g_Pool->GetList().GetFirst()->GetData()->SetSelected(true, true);
        Command(6049);
        tbtest::PumpEvents();
    }
    ASSERT_EQ(g_Pool->GetCount(), 0u);
    ExpectListsFollowPool("everything deleted");
    m_Frame->m_RvtnetSocket->OnUniverseListRequest();

    // A new show after an open.
    {
        tbtest::ModalRecorder rec(wxNO);
        ASSERT_TRUE(m_Frame->OpenDocument(m_Show));
        Command(wxID_NEW);
    }
    tbtest::PumpEvents();
    EXPECT_EQ(g_Pool->GetCount(), 0u);
    ExpectListsFollowPool("New");
}
