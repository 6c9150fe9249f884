// The control panel's container: which page it shows for a selection (pool
// order decides), how it gathers selection changes into one rebuild on its
// tick, a closed pane, how it keeps listening to every object of the pool
// across bulk changes and silent additions, where RDM replies go, and what
// every page does when its object is deleted or the show is cleared.
#include "ControlShow.h"

#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelRVTNode.h"
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/Control/ControlPanelScene.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Scene.h"

#include <wx/notebook.h>

#include <functional>

using namespace tbtest;

namespace
{
class ControlPanel : public ControlShow
{
protected:
    template <class T>
    T* AddObject(T* object, const wxString& name = wxString())
    {
        if (!name.empty())
            object->m_Name.SetValue(name);
        g_Pool->Add(object, true);
        return object;
    }
    tbRdmDevice* AddDevice(const wxString& uid)
    {
        auto* device = new tbRdmDevice();
        device->m_UidText.SetValue(uid);
        g_Pool->Add(device, true);
        return device;
    }
    // How many times the object holds the container as a listener.
    int Holds(pqObjectWithReference* object) const
    {
        int n = 0;
        for (wxEvtHandler* h : object->GetReferences())
            n += h == m_Panel->GetListener() ? 1 : 0;
        return n;
    }
    wxString Title(wxWindow* page) const
    {
        for (wxWindow* child : page->GetChildren())
            if (child->GetId() == wxID_STATIC)
                return child->GetLabel();
        return wxString();
    }
    bool Shows(wxWindow* page) const { return page && m_Panel->m_CurrentPage == page && page->IsShown(); }
};
}  // namespace

TEST_F(ControlPanel, PageByPoolOrder)
{
    auto* scene = AddObject(new tbScene(), wxT("Opening"));
    auto* fixture = AddObject(new tbFixture(), wxT("Spot 1"));
    auto* falcon = AddObject(new tbRVTFalcon(), wxT("Core"));
    auto* universe = Add(0, 3, wxT("Stage"));
    // A show object of no kind the panel has a page for.
    auto* other = new pqObjectWithProperties();
    g_Pool->Add(other, true);
    auto* device = AddDevice(wxT("0102-03040506"));
    auto* node = AddObject(new tbRVTNode(), wxT("Truss"));

    const struct
    {
        std::vector<pqObjectWithProperties*> selection;  // in the order selected
        std::function<wxWindow*()> page;
        const char* title;
    } cases[] = {
        // The scene comes first in the pool, whatever was selected first.
        {{fixture, scene}, [&] { return (wxWindow*)m_Panel->m_ScenePage; }, "Opening"},
        {{fixture}, [&] { return (wxWindow*)m_Panel->m_FixturePage; }, "1 Spot 1"},  // ID, name
        {{falcon}, [&] { return (wxWindow*)m_Panel->m_SwitchPage; }, "Core"},
        // A switch with anything else gets the node page.
        {{universe, falcon}, [&] { return (wxWindow*)m_Panel->m_NodePage; }, "Core"},
        {{universe}, [&] { return (wxWindow*)m_Panel->m_UniversePage; }, "Stage"},
        {{device}, [&] { return (wxWindow*)m_Panel->m_RdmPage; }, "0102-03040506"},
        {{node, device}, [&] { return (wxWindow*)m_Panel->m_RdmPage; }, "0102-03040506"},
        {{node}, [&] { return (wxWindow*)m_Panel->m_NodePage; }, "Truss"},
        {{other}, [&] { return (wxWindow*)m_Panel->m_EmptyPage; }, ""},
        {{other, node}, [&] { return (wxWindow*)m_Panel->m_EmptyPage; }, ""},
    };
    for (const auto& c : cases)
    {
        g_Pool->DeselectAll(true);
        for (pqObjectWithProperties* o : c.selection)
            o->SetSelected(true, true, 0);
        m_Panel->OnTimer(100);
        wxWindow* page = c.page();
        SCOPED_TRACE(c.selection.front()->GetClassInfo()->GetClassName());
        ASSERT_TRUE(Shows(page));
        EXPECT_EQ(Title(page), wxString::FromUTF8(c.title));
        // Only the shown page is visible, and it alone fills the sizer.
        for (wxWindow* child : m_Panel->GetChildren())
            EXPECT_EQ(child->IsShown(), child == page) << child->GetClassInfo()->GetClassName();
        ASSERT_EQ(m_Panel->m_Sizer->GetItemCount(), 1u);
        EXPECT_EQ(m_Panel->m_Sizer->GetItem((size_t)0)->GetWindow(), page);
    }

    // Nothing selected: the page is hidden and stays the current one.
    wxWindow* last = m_Panel->m_CurrentPage;
    SelectOnly({});
    EXPECT_EQ(m_Panel->m_CurrentPage, last);
    EXPECT_FALSE(last->IsShown());

    // Each kind of page was made once and kept.
    tbControlPanelUniverse* universePage = m_Panel->m_UniversePage;
    SelectOnly({universe});
    SelectOnly({scene});
    SelectOnly({universe});
    EXPECT_EQ(m_Panel->m_UniversePage, universePage);
    EXPECT_EQ(m_Panel->GetChildren().size(), 7u);
}

TEST_F(ControlPanel, SelectionChangesAreGatheredIntoOneRebuild)
{
    std::vector<tbUniverse*> universes;
    for (int i = 1; i <= 10; ++i)
        universes.push_back(Add(0, i, wxString::Format(wxT("U%d"), i)));
    // A quiet spell: the first change is acted on at the very next tick.
    m_Panel->OnTimer(500);
    universes[9]->SetSelected(true, true, 0);
    m_Panel->OnTimer(10);
    EXPECT_FALSE(m_Panel->m_RebuildPending);
    EXPECT_EQ(m_Panel->m_UniversePage->GetUniverse(), universes[9]);

    // Ten changes within 30 ms after that rebuild: nothing until 100 ms
    // have passed since it, then one rebuild for the last state.
    for (int i = 0; i < 10; ++i)
    {
        universes[9 - i]->SetSelected(true, true, 0);
        if (i % 4 == 3)
            m_Panel->OnTimer(10);
    }
    for (int elapsed = 20; elapsed < 90; elapsed += 10)
    {
        m_Panel->OnTimer(10);
        EXPECT_TRUE(m_Panel->m_RebuildPending) << elapsed;
        EXPECT_EQ(m_Panel->m_UniversePage->GetUniverse(), universes[9]);
    }
    m_Panel->OnTimer(10);  // 100 ms since the rebuild
    EXPECT_FALSE(m_Panel->m_RebuildPending);
    EXPECT_EQ(m_Panel->m_UniversePage->GetUniverse(), universes[0]);
    EXPECT_EQ(m_Panel->m_ElapsedMs, 0);

    // No change, no rebuild, however long.
    m_Panel->m_UniversePage->SetUniverse(universes[5]);
    m_Panel->OnTimer(1000);
    EXPECT_EQ(m_Panel->m_UniversePage->GetUniverse(), universes[5]);
    // The sum stops growing: no overflow in a long quiet spell.
    m_Panel->m_ElapsedMs = 99;
    for (int i = 0; i < 3; ++i)
        m_Panel->OnTimer(0x7fffffff);
    EXPECT_EQ(m_Panel->m_ElapsedMs, 0x7fffffff);
}

TEST_F(ControlPanel, ClosedPaneCatchesUpWhenShown)
{
    auto* scene = AddObject(new tbScene(), wxT("Finale"));
    m_Panel->Hide();
    SelectOnly({scene});
    EXPECT_FALSE(m_Panel->m_RebuildPending);
    EXPECT_EQ(m_Panel->m_ScenePage, nullptr);
    EXPECT_EQ(m_Panel->m_CurrentPage, nullptr);
    // The main frame shows the pane, then rebuilds.
    m_Panel->Show();
    m_Panel->Rebuild();
    EXPECT_TRUE(Shows(m_Panel->m_ScenePage));
    EXPECT_EQ(m_Panel->m_ScenePage->GetScene(), scene);
}

TEST_F(ControlPanel, ListensToEveryObjectAcrossBulkChangesAndSilentAdditions)
{
    auto* before = Add(0, 1);
    EXPECT_EQ(Holds(before), 1);

    // Objects added during a bulk change are heard only after it.
    g_Pool->BeginUpdate();
    auto* during = Add(0, 2);
    EXPECT_EQ(Holds(during), 0);
    during->SetSelected(true, true, 0);
    EXPECT_FALSE(m_Panel->m_RebuildPending);
    g_Pool->EndUpdate();
    for (pqObjectWithProperties* o : g_Pool->GetList())
        EXPECT_EQ(Holds(o), 1);
    during->SetSelected(false, true, 0);
    EXPECT_TRUE(m_Panel->m_RebuildPending);
    m_Panel->OnTimer(100);

    auto rebuildNotice = [] { g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_REBUILD); };
    auto everyObjectOnce = [&] {
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (Holds(o) != 1)
                return false;
        return true;
    };
    // Devices added without notice at the end, as a port adds them.
    std::vector<tbRdmDevice*> devices;
    for (int i = 0; i < 5; ++i)
    {
        devices.push_back(new tbRdmDevice());
        g_Pool->Add(devices.back(), false);
    }
    EXPECT_EQ(Holds(devices[0]), 0);
    rebuildNotice();
    EXPECT_TRUE(everyObjectOnce());
    devices[2]->SetSelected(true, true, 0);
    EXPECT_TRUE(m_Panel->m_RebuildPending);

    // Every other way objects come without notice: at the front, in
    // between notified ones, after a silent removal, twice in the pool.
    const std::vector<std::function<void()>> silent = {
        [] { g_Pool->AddFirst(new tbRdmDevice(), false); },
        [&] {
            g_Pool->Add(new tbRdmDevice(), false);
            Add(0, 7);
        },
        [&] {
            g_Pool->Remove(devices[0], false);
            g_Pool->Add(new tbRdmDevice(), false);
            g_Pool->Add(devices[0], false);
        },
        [&] { g_Pool->Add(devices[1], false, true); },
        [&] {
            g_Pool->Add(new tbRdmDevice(), false);
            g_Pool->Remove(before, true);
            g_Pool->Add(before, true);
        },
    };
    for (size_t i = 0; i < silent.size(); ++i)
    {
        silent[i]();
        rebuildNotice();
        EXPECT_TRUE(everyObjectOnce()) << i;
    }
    // During a bulk change the notice waits for its end.
    g_Pool->BeginUpdate();
    auto* late = new tbRdmDevice();
    g_Pool->Add(late, false);
    rebuildNotice();
    EXPECT_EQ(Holds(late), 0);
    g_Pool->EndUpdate();
    EXPECT_TRUE(everyObjectOnce());

    // A removed object is no longer heard.
    g_Pool->Remove(late, true);
    EXPECT_EQ(Holds(late), 0);
    delete late;
}

TEST_F(ControlPanel, RdmRepliesReachOnlyTheShownPage)
{
    auto* device = AddDevice(wxT("0102-03040506"));
    auto* other = AddDevice(wxT("0102-03040507"));
    auto* fixture = AddObject(new tbFixture(), wxT("Spot"));
    auto* universe = Add(0, 1);
    device->MatchFixture(fixture, false);
    uint8_t message[256] = {};
    message[20] = 0x00;  // PID 0x0030 STATUS_MESSAGES
    message[21] = 0x30;
    auto reply = [&](tbRdmDevice* from) { from->NotifyListeners(tbEVT_RDM_REPLY, message); };

    SelectOnly({device});
    reply(device);
    reply(other);
    EXPECT_EQ(m_Panel->m_RdmPage->m_RdmReplies, 1);

    SelectOnly({universe});
    reply(device);
    EXPECT_EQ(m_Panel->m_RdmPage->m_RdmReplies, 1);

    // The fixture page hands its device's replies to its RDM tab while that
    // tab is in view.
    SelectOnly({fixture});
    tbControlPanelRdmDevice* embedded = m_Panel->m_FixturePage->GetRdmPage();
    ASSERT_NE(embedded, nullptr);
    reply(device);
    EXPECT_EQ(embedded->m_RdmReplies, 0);
    m_Panel->m_FixturePage->GetNotebook()->ChangeSelection(tbControlPanelFixture::TAB_RDM);
    ASSERT_EQ(m_Panel->m_FixturePage->GetNotebook()->GetSelection(), (int)tbControlPanelFixture::TAB_RDM);
    ASSERT_EQ(m_Panel->m_FixturePage->GetRdmPage(), embedded);
    ASSERT_EQ(embedded->GetRdmDevice(), device);
    reply(device);
    reply(other);
    EXPECT_EQ(embedded->m_RdmReplies, 1);
    EXPECT_EQ(m_Panel->m_RdmPage->m_RdmReplies, 1);
    m_Panel->m_FixturePage->GetNotebook()->ChangeSelection(tbControlPanelFixture::TAB_BASIC);

    // A reply posted by a device deleted before it is handled goes nowhere.
    SelectOnly({other});
    other->PostToListeners(tbEVT_RDM_REPLY, message);
    SelectOnly({device});
    device->PostToListeners(tbEVT_RDM_REPLY, message);
    g_Pool->Remove(device, true, false, true);
    PumpEvents();
    EXPECT_EQ(m_Panel->m_RdmPage->m_RdmReplies, 1);
    EXPECT_EQ(m_Panel->m_RdmPage->GetRdmDevice(), nullptr);
}

// Every page with its object deleted while shown and while hidden, then the
// show cleared: the pages let go, and their buttons do nothing.
TEST_F(ControlPanel, PagesLetGoOfDeletedObjects)
{
    auto pressAll = [](wxWindow* page) {
        for (int id = 6000; id <= 6370; ++id)
        {
            wxCommandEvent click(wxEVT_BUTTON, id);
            page->GetEventHandler()->ProcessEvent(click);
        }
    };
    const struct
    {
        const char* name;
        std::function<pqObjectWithProperties*()> make;
        std::function<void*()> shown;
    } kinds[] = {
        {"universe", [&] { return (pqObjectWithProperties*)Add(0, 9); },
         [&] { return (void*)m_Panel->m_UniversePage->GetUniverse(); }},
        {"node", [&] { return AddObject(new tbRVTNode()); }, [&] { return (void*)m_Panel->m_NodePage->GetNode(); }},
        {"switch", [&] { return AddObject(new tbRVTFalcon()); },
         [&] { return (void*)m_Panel->m_SwitchPage->GetNode(); }},
        {"scene", [&] { return AddObject(new tbScene()); }, [&] { return (void*)m_Panel->m_ScenePage->GetScene(); }},
        {"fixture", [&] { return AddObject(new tbFixture()); },
         [&] { return (void*)m_Panel->m_FixturePage->GetFixture(); }},
        {"device", [&] { return (pqObjectWithProperties*)AddDevice(wxT("0102-03040508")); },
         [&] { return (void*)m_Panel->m_RdmPage->GetRdmDevice(); }},
    };
    auto* bystander = new pqObjectWithProperties();
    g_Pool->Add(bystander, true);
    for (const auto& k : kinds)
        for (bool shown : {true, false})
        {
            SCOPED_TRACE(std::string(k.name) + (shown ? " shown" : " hidden"));
            pqObjectWithProperties* object = k.make();
            SelectOnly({object});
            ASSERT_EQ(k.shown(), (void*)object);
            wxWindow* page = m_Panel->m_CurrentPage;
            if (!shown)
                SelectOnly({bystander});
            g_Pool->Remove(object, true, false, true);
            m_Panel->OnTimer(100);
            EXPECT_EQ(k.shown(), nullptr);
            pressAll(page);
        }

    // A show clear as the main frame does it, with every page holding an
    // object and one of them shown.
    std::vector<pqObjectWithProperties*> objects;
    for (const auto& k : kinds)
    {
        objects.push_back(k.make());
        SelectOnly({objects.back()});
    }
    g_Pool->DeselectAll(true);
    g_Pool->BeginUpdate();
    g_Pool->Clear(true, false);
    for (pqObjectWithProperties* o : objects)
        delete o;
    delete bystander;
    g_Pool->EndUpdate();
    m_Panel->OnTimer(100);
    for (const auto& k : kinds)
        EXPECT_EQ(k.shown(), nullptr) << k.name;
    for (wxWindow* page : m_Panel->GetChildren())
        pressAll(page);
    // Keys typed into the universe page after the clear change nothing.
    m_Panel->m_UniversePage->OnKeypadId(tbControlPanelUniverse::ID_NEXT);
    m_Panel->m_UniversePage->OnKeypadId(tbControlPanelUniverse::ID_RELEASE);
}

TEST_F(ControlPanel, ContainerGoneBeforeTheShow)
{
    auto* universe = Add(0, 1);
    auto* scene = AddObject(new tbScene());
    SelectOnly({universe});
    SelectOnly({scene});
    const wxEvtHandler* old = m_Panel->GetListener();
    m_Panel->Destroy();
    // No object names the container any more, so their notices are safe.
    for (pqObjectWithReference* o : {(pqObjectWithReference*)universe, (pqObjectWithReference*)scene,
                                     (pqObjectWithReference*)g_Pool})
        for (wxEvtHandler* h : o->GetReferences())
            EXPECT_NE(h, old);
    m_Panel = new tbControlPanel(m_Frame, wxID_ANY);
    universe->SetSelected(false, true, 0);
    scene->SetSelected(false, true, 0);
    g_Pool->Remove(universe, true, false, true);
}
