// Tools and partial node files in a whole main frame: a show with tools
// reopens with its buttons, the partial save and load with their questions,
// and a tool that loads its partial file without any.
#include "common/PrivateNetwork.h"

#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/ShowFile/ShowFile.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/ToolBar/ToolBar.h"
#include "common/ToolBar/ToolObject.h"
#include "common/MainFrame/Layout.h"
#include "common/PropertyGridWithPool.h"
#include "Library/Dialogs/MessageDialog.h"
#include "support/DefaultFixtureLibrary.h"
#include "support/FrameHome.h"
#include "support/GridTyping.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace
{
// Reads the whole file in binary, so saved shows can be compared byte for byte.
std::string ReadAll(const wxString& path)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MainFrameToolsTest : public tbtest::MainFrameHomeTest
{
protected:
    // The frame is ticked once, 50 ms past the schedule's last tick, only when it started.
    void SetUp() override
    {
        if (StartFrame(tbtest::DefaultFixtureLibraryText()))
            m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
    }
    // A native node of the show: a Robin with that ID.
    tbRVTRobin* Robin(unsigned id, const wxString& name)
    {
        auto* robin = new tbRVTRobin();
        robin->m_Id.SetValue(id);
        robin->m_Name.SetValue(name);
        // Each node gets its own loopback address from its ID, e.g. ID 1 gives 127.0.0.101.
        robin->m_IpAddress.SetValue(wxString::Format(wxT("127.0.0.%u"), 100 + id));
        g_Pool->Add(robin, true);
        return robin;
    }
    // Collects every pool object that is a network item, found by dynamic_cast.
    std::vector<tbNetworkItem*> Items() const
    {
        std::vector<tbNetworkItem*> items;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* i = dynamic_cast<tbNetworkItem*>(o))
                items.push_back(i);
        return items;
    }
    // The partial file of these nodes, written to the name given.
    wxString WritePartial(const wxString& name, const std::string& bytes)
    {
        const wxString path = m_Files.File(name);
        tbtest::WriteFile(path, bytes);
        return path;
    }

    // Holds every file the tests write.
    tbtest::TempDir m_Files;
};
}  // namespace

TEST_F(MainFrameToolsTest, AShowWithToolsReopensWithItsButtons)
{
    tbToolBar* bar = m_Frame->m_ToolBar;
    // The fresh bar has 8 entries, so the added tool becomes entry 8.
    ASSERT_EQ(bar->GetEntryCount(), 8u);
    auto* smoke = new tbToolObject();
    // '&' and brackets in the name check that the label survives saving and reading back.
    smoke->m_Name.SetValue(wxT("Smoke & (Haze)"));
    smoke->m_BitmapNr.SetValue(7);
    // The bitmap number is stored as a property and also applied to the tool.
    smoke->SetBitmapByIndex(7);
    g_Pool->Add(smoke, true);
    bar->AddTool(smoke);
    const wxString path = m_Files.File(wxT("tools.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    // The first save is kept so a save after reopening can be compared with it byte for byte.
    const std::string first = ReadAll(path);

    // Opening again: the old tool's button goes, the new one comes.
    ASSERT_TRUE(m_Frame->OpenShow(path));
    ASSERT_EQ(bar->GetEntryCount(), 9u);
    tbToolObject* reopened = bar->GetEntry(8)->m_Tool;
    ASSERT_NE(reopened, nullptr);
    // The old tool went with the old show (its address may be reused, so
    // the pool's tools are counted rather than pointers compared).
    size_t tools = 0;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        tools += dynamic_cast<tbToolObject*>(o) != nullptr;
    EXPECT_EQ(tools, 1u);
    EXPECT_TRUE(g_Pool->Contains(reopened));
    EXPECT_EQ(bar->GetEntry(8)->m_Label, wxT("Smoke & (Haze)"));
    EXPECT_EQ(reopened->GetBitmapIndex(), 7);
    // The button is only created when the bar rebuilds.
    bar->RebuildIfDirty();
    EXPECT_NE(bar->GetEntry(8)->m_Button, nullptr);
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    EXPECT_EQ(ReadAll(path), first);

    // A new show takes the buttons away with the tools.
    tbtest::ModalRecorder rec(wxNO);
    wxCommandEvent newShow(wxEVT_MENU, 5002);
    m_Frame->ProcessWindowEvent(newShow);
    EXPECT_EQ(bar->GetEntryCount(), 8u);
}

TEST_F(MainFrameToolsTest, AToolsQuestionOutlivesEveryRebuildOfTheBar)
{
    if (IsSkipped())
        return;
    tbToolBar* bar = m_Frame->m_ToolBar;
    size_t runs = 0;
    // Reset however the body ends: a question left open may still run the
    // tool after it.
    struct HookBack
    {
        // Resets the static hook even when an assertion leaves the body early, since a question
        // still open could run the tool later.
        ~HookBack() { tbToolObject::ms_LoadPartialFile = nullptr; }
    } hookBack;
    // Counts runs in place of loading a file.
    tbToolObject::ms_LoadPartialFile = [&](wxString&) { ++runs; };
    auto makeTool = [&](const wxString& name, bool confirm) {
        auto* t = new tbToolObject();
        t->m_ToolType.SetValue(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
        t->m_PartialFile.SetValue(wxT("/shows/part.tmb"));
        t->m_Name.SetValue(name);
        t->m_Confirmation.SetValue(confirm);
        g_Pool->Add(t, true);
        bar->AddTool(t);
        return t;
    };
    tbToolObject* asking = makeTool(wxT("Asks"), true);
    std::vector<tbToolObject*> others;
    // Simulated time, advanced by each tick.
    uint32_t now = m_Frame->m_Schedule.m_LastTickTime;
    // A second of main-timer ticks: the pool's ticks and the marked bar's rebuild.
    auto second = [&] {
        for (int i = 0; i < 20; ++i)
            m_Frame->TickAt(now += 50);
        tbtest::PumpEvents();
    };
    // Entries are searched by tool because a rebuild replaces them.
    auto entryOf = [&](tbToolObject* tool) -> tbToolBarEntry* {
        for (size_t i = 0; i < bar->GetEntryCount(); ++i)
            if (bar->GetEntry(i)->m_Tool == tool)
                return bar->GetEntry(i);
        return nullptr;
    };
    auto click = [&](tbToolObject* tool) {
        wxBitmapButton* button = entryOf(tool)->m_Button;
        ASSERT_NE(button, nullptr);
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    };
    // Dialogs already being deleted are skipped, so an answered question no longer counts.
    auto questions = [] {
        std::vector<pqMessageDialog*> found;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<pqMessageDialog*>(w))
                if (!d->IsBeingDeleted() && d->GetMessage().Contains(wxT("execute this tool")))
                    found.push_back(d);
        return found;
    };
    auto answer = [](pqMessageDialog* q, int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(q);
        q->ProcessWindowEvent(e);
    };
    // A command of the context menu over the last other tool's button.
    auto onOther = [&](int id) {
        ASSERT_FALSE(others.empty());
        std::unique_ptr<wxMenu> menu(
            bar->BuildContextMenu(entryOf(others.back())->m_Button->GetScreenRect().GetPosition() + wxPoint(5, 5)));
        ASSERT_EQ(bar->GetContextTool(), others.back());
        wxCommandEvent command(wxEVT_MENU, id);
        bar->OnMenuCommand(command);
    };
    // Hides tool 5, which is what the bar must report after the last case.
    const char* kLayout = "<?xml version=\"1.0\"?><CurrentLayout><Layout><Generic Name=\"L\" Description=\"Layout\" Shortcut=\"0\"/>"
                          "<Toolbar><HiddenTool ToolNr=\"5\"/></Toolbar></Layout></CurrentLayout>";

    const struct
    {
        const char* name;
        std::function<void()> rebuild;
    } cases[] = {
        {"bar resized",
         [&] {
             bar->SetSize(bar->GetSize() + wxSize(80, 0));
             wxSizeEvent size(bar->GetSize());
             bar->ProcessWindowEvent(size);
         }},
        // Hides the RDM Discovery button, the next time shows it again.
        {"fixed button's Show item",
         [&] {
             wxCommandEvent command(wxEVT_MENU, 6085);
             bar->OnMenuCommand(command);
         }},
        {"other tool added", [&] { others.push_back(makeTool(wxT("Other"), false)); }},
        {"other tool edited",
         [&] {
             tbtest::ModalRecorder rec;  // the wizard ends with Cancel
             onOther(tbToolBar::ID_EDIT_TOOL);
         }},
        {"other tool deleted",
         [&] {
             onOther(tbToolBar::ID_DELETE_TOOL);
             others.pop_back();
         }},
        {"layout loaded",
         [&] {
             wxStringInputStream in(wxString::FromUTF8(kLayout));
             wxXmlDocument doc(in);
             ASSERT_TRUE(doc.IsOk());
             tbLayout::ApplyFromXml(doc.GetRoot(), &m_Frame->m_AuiManager);
         }},
    };
    // Lets the start-up rebuild settle before the first question is asked.
    second();
    // Each case runs once per answer, so the Show item toggles twice and ends where it began; two
    // tools are added and both are later deleted.
    for (const auto& c : cases)
        for (const int button : {wxID_YES, wxID_CANCEL})
        {
            SCOPED_TRACE(std::string(c.name) + (button == wxID_YES ? " / Yes" : " / Cancel"));
            runs = 0;
            ASSERT_TRUE(questions().empty());
            click(asking);
            ASSERT_EQ(questions().size(), 1u);
            pqMessageDialog* question = questions()[0];
            c.rebuild();
            second();
            // The bar was built anew, the question is still open and nothing ran.
            ASSERT_NE(entryOf(asking)->m_Button, nullptr);
            // The same dialog object stays open through the rebuild.
            ASSERT_EQ(questions(), std::vector<pqMessageDialog*>{question});
            EXPECT_TRUE(asking->m_ConfirmPending);
            EXPECT_EQ(runs, 0u);
            answer(question, button);
            second();
            // Only Yes runs the tool, exactly once.
            EXPECT_EQ(runs, button == wxID_YES ? 1u : 0u);
            EXPECT_FALSE(asking->m_ConfirmPending);
            EXPECT_TRUE(questions().empty());
            // The next click asks again.
            click(asking);
            ASSERT_EQ(questions().size(), 1u);
            EXPECT_EQ(runs, button == wxID_YES ? 1u : 0u);
            answer(questions()[0], wxID_CANCEL);
            second();
            EXPECT_TRUE(questions().empty());
        }
    EXPECT_EQ(bar->GetHiddenToolNumbers(), std::vector<int>{5});
}

TEST_F(MainFrameToolsTest, PartialSaveKeepsOnlySelectedNativeNodes)
{
    tbRVTRobin* a = Robin(1, wxT("A"));
    tbRVTRobin* b = Robin(2, wxT("B"));
    Robin(3, wxT("C"));
    auto* plain = new tbNetworkItem();
    plain->m_Name.SetValue(wxT("Foreign"));
    g_Pool->Add(plain, true);
    auto* fixture = new tbFixture();
    g_Pool->Add(fixture, true);
    // Control adds each object to the selection; C stays unselected.
    for (pqObjectWithProperties* o : {static_cast<pqObjectWithProperties*>(a), static_cast<pqObjectWithProperties*>(b),
                                      static_cast<pqObjectWithProperties*>(plain), static_cast<pqObjectWithProperties*>(fixture)})
        o->SetSelected(true, false, pqMODIFIER_CONTROL);

    // No extension is given, and the file is read back with '.tmb' added.
    const wxString target = m_Files.File(wxT("nodes"));
    {
        tbtest::ModalRecorder rec;
        rec.AnswerFileDialogs(target);
        wxCommandEvent save(wxEVT_MENU, 6039);
        m_Frame->ProcessWindowEvent(save);
    }
    const std::string bytes = ReadAll(target + wxT(".tmb"));
    tbShowReadResult read = tbShowFileReader::Parse(bytes);
    ASSERT_TRUE(read.Ok()) << bytes;
    // The file's only section is NetworkItems, holding the two selected native nodes; the plain
    // item and the fixture are left out.
    wxXmlNode* section = read.m_Document->GetRoot()->GetChildren();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetName(), wxT("NetworkItems"));
    EXPECT_EQ(section->GetNext(), nullptr);
    int nodes = 0;
    for (wxXmlNode* n = section->GetChildren(); n; n = n->GetNext())
        ++nodes;
    EXPECT_EQ(nodes, 2);
    EXPECT_EQ(bytes.find("Foreign"), std::string::npos);
    // A partial save does not become the open show's file.
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());  // the open show stays as it was

    // Nothing selected: an empty section. A cancelled dialog writes nothing.
    g_Pool->DeselectAll(false);
    const wxString empty = m_Files.File(wxT("empty.tmb"));
    {
        tbtest::ModalRecorder rec;
        rec.AnswerFileDialogs(empty);
        m_Frame->SavePartialFile();
    }
    EXPECT_NE(ReadAll(empty).find("<NetworkItems/>"), std::string::npos);
    {
        tbtest::ModalRecorder rec;
        // An empty answer cancels the dialog, and no file is written.
        rec.AnswerFileDialogs(wxString());
        m_Frame->SavePartialFile();
    }
    EXPECT_FALSE(wxFileExists(m_Files.File(wxT("NodeConfig.tmb"))));
    // A write that fails is reported.
    {
        tbtest::ModalRecorder rec;
        rec.AnswerFileDialogs(m_Files.File(wxT("no such folder/x.tmb")));
        m_Frame->SavePartialFile();
        // The file dialog and then the error message.
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Requests()[1].caption, wxT("Error"));
    }
}

// A name typed into the property grid for the selected node and not
// entered is applied before the partial file is written, as a save does.
TEST_F(MainFrameToolsTest, PartialSaveWritesANameTypedIntoTheGrid)
{
    tbRVTRobin* a = Robin(1, wxT("A"));
    a->SetSelected(true);
    // The typed text is left in the editor, not entered.
    ASSERT_EQ(tbtest::TypeIntoGridRow(g_PropertyGrid, wxT("Name"), wxT("Typed")), "");
    const wxString target = m_Files.File(wxT("nodes.tmb"));
    {
        tbtest::ModalRecorder rec;
        rec.AnswerFileDialogs(target);
        m_Frame->SavePartialFile();
    }
    // The save applies the pending edit to the node before writing.
    EXPECT_EQ(a->m_Name.GetValue().utf8_string(), "Typed");
    const std::string bytes = ReadAll(target);
    EXPECT_NE(bytes.find("Name=\"Typed\""), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("Name=\"A\""), std::string::npos) << bytes;
}

TEST_F(MainFrameToolsTest, PartialLoadMergesAndItsQuestions)
{
    tbRVTRobin* a = Robin(1, wxT("A"));
    a->SetSelected(true, false);
    // Spaces, brackets and '&' in the path test file name handling.
    const wxString path = m_Files.File(wxT("rig (a) & b.tmb"));
    {
        tbtest::ModalRecorder rec;
        rec.AnswerFileDialogs(path);
        m_Frame->SavePartialFile();
    }
    ASSERT_TRUE(wxFileExists(path));
    const size_t before = g_Pool->GetCount();

    struct Case
    {
        const char* name;
        // Answers are used in this order; any further question gets the recorder's wxCANCEL.
        std::vector<int> answers;  // Save Changes?, the file dialog, the confirmation
        size_t questions;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"save changes cancelled", {wxCANCEL}, 1, false},
        {"open dialog cancelled", {wxNO, wxID_CANCEL}, 2, false},
        {"confirmation cancelled", {wxNO, wxID_OK, wxCANCEL}, 3, false},
        {"loaded", {wxNO, wxID_OK, wxOK}, 3, true},
    };
    for (const Case& c : cases)
    {
        // Renamed before each load, so a load shows as the name going back to 'A'.
        a->m_Name.SetValue(wxT("changed"));
        tbtest::ModalRecorder rec(wxCANCEL);
        for (int answer : c.answers)
            rec.QueueAnswer(answer);
        rec.AnswerFileDialogs(path);
        wxCommandEvent load(wxEVT_MENU, 6040);
        m_Frame->ProcessWindowEvent(load);
        EXPECT_EQ(rec.Count(), c.questions) << c.name;
        EXPECT_EQ(rec.Requests()[0].message, wxT("Save Changes?")) << c.name;
        EXPECT_EQ(rec.Requests()[0].caption, wxT("Load Partial File")) << c.name;
        EXPECT_EQ(a->m_Name.GetValue(), c.loaded ? wxT("A") : wxT("changed")) << c.name;
        // The loaded node merges into the matching node instead of being added.
        EXPECT_EQ(g_Pool->GetCount(), before) << c.name;  // the match is not added twice
        if (c.loaded)
            EXPECT_EQ(a->m_Operation, tbNODE_PROGRAM) << c.name;
    }

    // A tool's path is loaded without any question.
    a->m_Name.SetValue(wxT("changed"));
    auto* tool = new tbToolObject();
    tool->m_ToolType.SetValue(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
    tool->m_PartialFile.SetValue(path);
    g_Pool->Add(tool, true);
    {
        tbtest::ModalRecorder rec;
        // Executing the tool loads its file with no dialog at all.
        tool->Execute(nullptr);
        EXPECT_EQ(rec.Count(), 0u);
    }
    EXPECT_EQ(a->m_Name.GetValue(), wxT("A"));
}

TEST_F(MainFrameToolsTest, PartialLoadReadsNetworkItemsOnlyAndRefusesOtherFiles)
{
    Robin(1, wxT("A"));
    const std::string show = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\">"
                             "<Universes><Universe><Generic ID=\"3\" Universe_Type=\"1\"/></Universe></Universes>"
                             "<NetworkItems><NetworkItem><Generic ID=\"9\" Name=\"New one\"/></NetworkItem></NetworkItems>"
                             "</Tembra>";
    // A whole show adds only its network item; a version 3.0 file gets one error; another root or
    // text that is not XML adds nothing and shows no message.
    const struct
    {
        const char* name;
        std::string bytes;
        size_t messages;
        size_t added;
    } cases[] = {
        {"whole show", show, 0, 1},
        {"version 3.0", "<?xml version=\"1.0\"?><Tembra version=\"3.0\"><NetworkItems/></Tembra>", 1, 0},
        {"other root", "<?xml version=\"1.0\"?><Other version=\"4.0\"/>", 0, 0},
        {"not XML", "<<<", 0, 0},
    };
    for (const auto& c : cases)
    {
        const size_t before = g_Pool->GetCount();
        wxString path = WritePartial(wxT("case.tmb"), c.bytes);
        tbtest::ModalRecorder rec;
        m_Frame->LoadPartialFile(path);
        EXPECT_EQ(rec.Count(), c.messages) << c.name;
        if (c.messages)
        {
            EXPECT_EQ(rec.Requests()[0].caption, wxT("Error"));
            EXPECT_EQ(rec.Requests()[0].message, wxT("Wrong file version. Only Tembra Version 4 files can be opened"));
        }
        EXPECT_EQ(g_Pool->GetCount(), before + c.added) << c.name;
    }
    // A FIFO is never opened (the read would wait for a writer).
    wxString fifo = m_Files.File(wxT("fifo.tmb"));
    // Reading a FIFO would block until a writer opens it, so the load must return without reading
    // it.
    ASSERT_EQ(mkfifo(fifo.utf8_str(), 0600), 0);
    const size_t before = g_Pool->GetCount();
    m_Frame->LoadPartialFile(fifo);
    EXPECT_EQ(g_Pool->GetCount(), before);
}
