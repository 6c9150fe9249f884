// The show tools in a real frame inside a private network namespace: Remove
// Selected and what let go of the removed objects, the show information, the
// patch check's dialogs, the import's choice and the published zip opened in
// a fresh folder. With TEMBRA_SHOT_DIR set, the dialogs are photographed.
#include "tests/common/PrivateNetwork.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/Dialogs/PatchErrorsDialog.h"
#include "common/Dialogs/SelectItemsDialog.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/Platform/ResourceLocator.h"
#include "common/ShowFile/PublishedZip.h"
#include "common/App/Preferences.h"
#include "common/PropertyGridWithPool.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolBar.h"
#include "common/ToolBar/ToolObject.h"
#include "support/DefaultFixtureLibrary.h"
#include "support/FrameHome.h"
#include "support/GridTyping.h"
#include "support/PatchParts.h"
#include "support/TestSupport.h"
#include "support/TwoOutputNode.h"
#include "RawZip.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/log.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A dialog shown as it would be, photographed, then hidden again.
void Shot(wxDialog* dialog, const char* name)
{
    // Without TEMBRA_SHOT_DIR, or with it empty, the dialog is left as it is.
    const char* dir = std::getenv("TEMBRA_SHOT_DIR");
    if (!dir || !*dir)
        return;
    // Mapped anew, so it stands above the frame with no window manager.
    dialog->Hide();
    tbtest::PumpEvents(50);
    dialog->Show();
    dialog->Raise();
    dialog->Update();
    // The longer pump gives the dialog time to paint before the capture.
    tbtest::PumpEvents(300);
    // ImageMagick's import captures the whole root window into dir/name; its error output is
    // discarded and only the exit status is checked.
    const std::string command = std::string("import -window root '") + dir + "/" + name + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // The dialog is hidden after the capture, whatever its state was before.
    dialog->Hide();
}

class ShowToolsFrameTest : public tbtest::MainFrameHomeTest
{
protected:
    // The library preferences are saved before the frame starts, since tests here change them;
    // TearDown puts them back after the base class has torn the frame down.
    void SetUp() override
    {
        m_OldLibrary = tbPreferences::ms_FixtureLibraryLocation;
        m_OldCustom = tbPreferences::ms_CustomFixtureLibraryLocation;
        // A library that knows default-made fixtures, so saved shows open bound.
        StartFrame(tbtest::DefaultFixtureLibraryText());
    }
    void TearDown() override
    {
        MainFrameHomeTest::TearDown();
        tbPreferences::ms_FixtureLibraryLocation = m_OldLibrary;
        tbPreferences::ms_CustomFixtureLibraryLocation = m_OldCustom;
    }
    // Adds an Art-Net universe named U followed by its ID to the global pool; the CSV test reads
    // the name U5 back.
    tbUniverse* AddUniverse(int id)
    {
        auto* u = new tbUniverse();
        u->m_UniverseType.SetValue(tbUNIVERSE_ARTNET);
        u->m_Id.SetValue((uint32_t)id);
        u->ApplyIdRange();
        u->m_Name.SetValue(wxString::Format(wxT("U%d"), id));
        g_Pool->Add(u);
        return u;
    }
    // Each PatchPart is {universe, address, width}; a null universe with address -1 leaves the
    // part unpatched.
    tbFixture* AddFixture(uint32_t id, const std::vector<tbtest::PatchPart>& parts)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Name.SetValue(wxString::Format(wxT("Spot %u"), id));
        tbtest::SetPatchParts(f, parts);
        f->AttachToShow();  // as Add Fixture leaves it
        g_Pool->Add(f);
        return f;
    }
    // The modeless result dialogs the frame holds, taken off its list.
    std::vector<std::pair<wxString, wxString>> TakeResults()
    {
        std::vector<std::pair<wxString, wxString>> results;
        // Pops until the list is empty; only message dialogs are recorded, as title and message,
        // but every dialog is destroyed, so a later call sees only newer results.
        while (wxDialog* d = m_Frame->m_DialogList.PopAny())
        {
            if (auto* m = dynamic_cast<pqMessageDialog*>(d))
                results.emplace_back(m->GetTitle(), m->GetMessage());
            d->Destroy();
        }
        return results;
    }
    // A copy of the pool's list in pool order, compared by pointer in the tests.
    static std::vector<pqObjectWithProperties*> Objects() { return {g_Pool->GetList().begin(), g_Pool->GetList().end()}; }
    // Only a file dialog gets the path; the handlers that call this return wxID_OK for any dialog.
    static void AnswerFile(wxDialog* d, const wxString& path)
    {
        if (auto* f = dynamic_cast<wxFileDialog*>(d))
            f->SetPath(path);
    }

    tbtest::TempDir m_Shows;
    wxString m_OldLibrary, m_OldCustom;
    // One default event, passed to every handler the tests call directly.
    wxCommandEvent m_Event;
};
}  // namespace

TEST_F(ShowToolsFrameTest, RemoveSelectedLetsGoOfEverythingThatPointsAtTheObjects)
{
    tbUniverse* universe = AddUniverse(1);
    tbFixture* a = AddFixture(1, {{universe, 1, 4}});
    tbFixture* b = AddFixture(2, {{universe, 9, 4}});
    auto* node = new tbtest::TwoOutputNode(3);
    g_Pool->Add(node);
    // The request leaves the node with something pending at the moment it is removed.
    ASSERT_TRUE(node->SendOpcodeRequest(0x10));
    ASSERT_GT(node->GetPendingRequest(), 0u);
    auto* tool = new tbToolObject();
    g_Pool->Add(tool);
    const size_t buttons = m_Frame->m_ToolBar->GetEntryCount();
    m_Frame->m_ToolBar->AddTool(tool);
    // The tool gets a toolbar button, which must go with the tool.
    ASSERT_EQ(m_Frame->m_ToolBar->GetEntryCount(), buttons + 1);
    wxArrayInt ids;
    ids.Add(1);
    auto* group = new tbGroup(wxT("Front"), ids);
    group->AttachToShow();
    g_Pool->Add(group);
    // Both fixtures use the universe, so it has two users before it goes.
    ASSERT_EQ(universe->GetUsers()->GetCount(), 2u);

    // Nothing selected: nothing goes.
    g_Pool->DeselectAll();
    const size_t all = g_Pool->GetCount();
    m_Frame->OnRemoveSelected(m_Event);
    // With nothing selected, the pool keeps the count it had before.
    EXPECT_EQ(g_Pool->GetCount(), all);

    // Undo steps that name the objects about to go.
    g_UndoController->BeginUndoStep();
    g_UndoController->AddUndoState(&universe->m_Name, universe->m_Name.CreateUndoState());
    universe->m_Name.SetValue(wxT("Renamed"));
    g_UndoController->AddUndoState(&group->m_Name, group->m_Name.CreateUndoState());
    group->m_Name.SetValue(wxT("Back"));
    g_UndoController->BeginUndoStep();
    g_UndoController->AddUndoState(&a->m_Name, a->m_Name.CreateUndoState());
    a->m_Name.SetValue(wxT("Kept"));

    // Selected together, as a drag over the plan leaves them.
    for (pqObjectWithProperties* o : std::vector<pqObjectWithProperties*>{universe, node, tool})
        o->SetSelected(true, false);
    m_Frame->OnRemoveSelected(m_Event);
    // Removing universe, node and tool leaves a, b and the group in their order; the fixtures stay
    // although their universe went.
    EXPECT_EQ(Objects(), (std::vector<pqObjectWithProperties*>{a, b, group}));
    EXPECT_EQ(m_Frame->m_ToolBar->GetEntryCount(), buttons);
    EXPECT_TRUE(pqObjectWithProperties::GetSelectedObjects().empty());
    // The timer and a repaint touch nothing that went.
    for (int i = 0; i < 5; ++i)
        m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 1000);
    tbtest::PumpEvents(50);

    // A group never holds the selection itself: selecting it selects its
    // fixtures, and those go; the group keeps naming the ID.
    group->SetSelected(true, true);
    m_Frame->OnRemoveSelected(m_Event);
    EXPECT_EQ(Objects(), (std::vector<pqObjectWithProperties*>{b, group}));
    ASSERT_EQ(group->m_FixtureIDs.size(), 1u);
    EXPECT_EQ(group->m_FixtureIDs[0], 1);
    tbtest::PumpEvents(50);

    // Undo and redo skip what went.
    g_UndoController->Undo();
    g_UndoController->Undo();
    EXPECT_EQ(group->m_Name.GetValue(), wxT("Front"));
    g_UndoController->Redo();
    g_UndoController->Redo();
    EXPECT_EQ(group->m_Name.GetValue(), wxT("Back"));
    // The patch check and the CSV report still read the fixtures whole.
    m_Frame->OnCheckPatch(m_Event);
    // The result comes as a modeless message dialog, read off the frame's list.
    EXPECT_EQ(TakeResults(), (std::vector<std::pair<wxString, wxString>>{{wxT("Check Patch Result"), wxT("Patch is ok!")}}));
}

// A name typed into the property grid and not entered is applied as the
// removal deselects the universe; what that edit tells the lists later must
// not name the universe, which has gone by then.
TEST_F(ShowToolsFrameTest, ANameTypedForRemovedObjectsNamesThemToNobodyAfterwards)
{
    tbUniverse* universe = AddUniverse(1);
    AddUniverse(2);
    // Selecting the universe puts it in the property grid, where the name is typed without being
    // entered.
    universe->SetSelected(true);
    // An empty return is required before the removal starts.
    ASSERT_EQ(tbtest::TypeIntoGridRow(g_PropertyGrid, wxT("Name"), wxT("typed")), "");
    m_Frame->OnRemoveSelected(m_Event);
    // The lists take what was queued for them (a sanitizer stops here if an
    // event still names the universe).
    tbtest::PumpEvents(100);
    ASSERT_EQ(g_Pool->GetCount(), 1u);
    // U2 keeps its own name: the typed text did not land on the universe that stays.
    EXPECT_EQ(static_cast<tbUniverse*>(g_Pool->GetList().front())->m_Name.GetValue(), wxT("U2"));
}

TEST_F(ShowToolsFrameTest, ShowInformationAndPatchErrors)
{
    // On an empty show the result is one modeless dialog whose text starts with zero universes.
    m_Frame->OnGetFileInfo(m_Event);
    std::vector<std::pair<wxString, wxString>> results = TakeResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, wxT("Show Information"));
    EXPECT_TRUE(results[0].second.StartsWith(wxT("0 Universe(s):\n"))) << results[0].second.utf8_string();

    tbUniverse* universe = AddUniverse(1);
    // Parameters come to 6 + 6 + 4 = 16; the two fixtures of ID 5 overlap on channels 3 to 6, and
    // fixture 7 ends at 513.
    AddFixture(5, {{universe, 1, 6}});
    AddFixture(5, {{universe, 3, 6}});
    AddFixture(7, {{universe, 510, 4}});
    m_Frame->OnGetFileInfo(m_Event);
    // The frame shows it beside the window.
    auto* info = dynamic_cast<pqMessageDialog*>(m_Frame->m_DialogList.PopAny());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsShown());
    EXPECT_NE(info->GetMessage().find(wxT("3 Fixture(s)\n\t(16 Parameters)")), wxString::npos) << info->GetMessage().utf8_string();
    Shot(info, "show-information.png");
    info->Destroy();

    std::vector<wxString> rows;
    tbtest::ModalRecorder rec;
    // Every modal dialog goes to this handler; any dialog other than the patch errors is
    // cancelled.
    rec.OnDialog([&](wxDialog* d) {
        auto* errors = dynamic_cast<tbPatchErrorsDialog*>(d);
        if (!errors)
            return (int)wxID_CANCEL;
        EXPECT_EQ(errors->GetTitle(), wxT("Patch Errors"));
        EXPECT_EQ(errors->GetName(), wxT("dialogBox"));
        for (long i = 0; i < errors->m_List->GetItemCount(); ++i)
            rows.push_back(errors->m_List->GetItemText(i));
        Shot(errors, "patch-errors.png");
        return (int)wxID_OK;
    });
    m_Frame->OnCheckPatch(m_Event);
    // Two fixtures of ID 5 give one warning, channels 1-6 and 3-8 one overlap line, and 510 plus 4
    // channels runs past 512.
    EXPECT_EQ(rows, (std::vector<wxString>{wxT("Warning: Fixture ID 5 is used multiple times!"), wxT("Fixture 5 is double patched with Fixture 5"),
                                           wxT("Fixture 7 exceeds channel 512.")}));
    // Patch errors go to the modal dialog, so nothing is left on the frame's list.
    EXPECT_TRUE(TakeResults().empty());
}

TEST_F(ShowToolsFrameTest, ImportTakesTheTickedSectionsOfAnotherShow)
{
    // Unpatched: a patch would make its universe (the patch's own rule).
    AddUniverse(1);
    AddFixture(3, {{nullptr, -1, 2}});
    g_Pool->Add(new pqDrawObjectRectangle());
    // The name holds "&" and parentheses, and the import below still reads the file by it.
    const wxString other = m_Shows.File(wxT("Other & (1).tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(other, false));
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));  // a new show
    ASSERT_EQ(g_Pool->GetCount(), 0u);
    const wxString open = m_Shows.File(wxT("Open.tmb"));
    // The new show is saved, so its path becomes the current file the import must keep.
    ASSERT_TRUE(m_Frame->SaveShow(open, false));

    // Cancel in the choice: no file is asked for.
    {
        // The recorder has no handler here; the single count is the choice, so no file dialog
        // follows.
        tbtest::ModalRecorder rec;
        m_Frame->ImportShowFile(m_Event);
        EXPECT_EQ(rec.Count(), 1u);
    }
    std::vector<wxString> labels;
    tbtest::ModalRecorder rec;
    rec.OnDialog([&](wxDialog* d) {
        if (auto* choice = dynamic_cast<tbSelectItemsDialog*>(d))
        {
            EXPECT_EQ(choice->GetTitle(), wxT("Select Items"));
            for (wxCheckBox* box : choice->m_Boxes)
            {
                labels.push_back(box->GetLabel());
                // Every box starts ticked; only Fixtures and DrawObjects are left ticked.
                EXPECT_TRUE(box->GetValue());
                box->SetValue(box->GetLabel() == wxT("Fixtures") || box->GetLabel() == wxT("DrawObjects"));
            }
            Shot(choice, "select-items-import.png");
            return (int)wxID_OK;
        }
        // Any other dialog, the file dialog, is answered with the other show.
        AnswerFile(d, other);
        return (int)wxID_OK;
    });
    m_Frame->ImportShowFile(m_Event);
    EXPECT_EQ(labels, (std::vector<wxString>{wxT("Universes"), wxT("Network Items"), wxT("Fixtures"), wxT("Groups"), wxT("Layouts"),
                                             wxT("Tools"), wxT("Scenes"), wxT("DrawObjects")}));
    std::vector<wxString> kinds;
    for (pqObjectWithProperties* o : g_Pool->GetList())
    {
        kinds.push_back(o->GetValueText(wxT("GenericDescription")));
        // An imported draw object reports to the main property grid, as one opened.
        if (dynamic_cast<pqDrawObjectRectangle*>(o))
            EXPECT_EQ(o->GetOwner(), (pqPropertyGrid*)g_PropertyGrid);
    }
    // Only the fixture and the rectangle came in; the other show's universe was not taken.
    EXPECT_EQ(kinds, (std::vector<wxString>{wxT("Fixture"), wxT("Draw Object")}));
    // The open show stays the open show.
    EXPECT_EQ(m_Frame->m_CurrentFile, open);
}

// Objects an import brings stand where their file put them: the first new
// universe and network item of the open show go elsewhere.
TEST_F(ShowToolsFrameTest, NewObjectsAreNotPlacedOnImportedOnes)
{
    for (int id = 1; id <= 2; ++id)
        m_Frame->PlaceNewObject(AddUniverse(id));  // (50, 50), (100, 50)
    const wxString other = m_Shows.File(wxT("other.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(other, false));
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));
    ASSERT_EQ(g_Pool->GetCount(), 0u);

    tbtest::ModalRecorder rec;
    rec.OnDialog([&](wxDialog* d) {
        // The choice is answered OK with its boxes as they start, all ticked, so both universes
        // come in.
        AnswerFile(d, other);
        return (int)wxID_OK;
    });
    m_Frame->ImportShowFile(m_Event);
    ASSERT_EQ(g_Pool->GetCount(), 2u);

    std::set<std::pair<float, float>> taken;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* placed = dynamic_cast<pqCanvasObjectWithProperties*>(o))
            taken.insert({placed->m_Position.GetValue(0), placed->m_Position.GetValue(1)});
    ASSERT_EQ(taken.size(), 2u);
    // These objects stay outside the pool; they are only placed, to read the position each would
    // get.
    tbUniverse universe;
    tbNetworkItem item;
    for (pqCanvasObjectWithProperties* o : {(pqCanvasObjectWithProperties*)&universe, (pqCanvasObjectWithProperties*)&item})
    {
        m_Frame->PlaceNewObject(o);
        const std::pair<float, float> at{o->m_Position.GetValue(0), o->m_Position.GetValue(1)};
        // Each new position is checked against the imported ones and the one placed before it,
        // since it is inserted only after its check.
        EXPECT_EQ(taken.count(at), 0u) << o->GetClassInfo()->GetClassName() << " at " << at.first << ", " << at.second;
        taken.insert(at);
    }
}

TEST_F(ShowToolsFrameTest, APublishedShowOpensFromAFreshFolderWithItsLibrary)
{
    // A show never saved: nothing is asked, nothing written.
    {
        tbtest::ModalRecorder rec;
        // A show never saved gives no dialog at all.
        m_Frame->PublishZip(m_Event);
        EXPECT_EQ(rec.Count(), 0u);
    }
    tbUniverse* universe = AddUniverse(4);
    AddFixture(8, {{universe, 20, 2}});
    const wxString show = m_Shows.File(wxT("Gala.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(show, false));
    // Unsaved since: the zip carries the file as saved.
    AddUniverse(5);
    const wxString zip = m_Shows.File(wxT("Gala.zip"));
    {
        tbtest::ModalRecorder rec;
        rec.OnDialog([&](wxDialog* d) {
            AnswerFile(d, zip);
            return (int)wxID_OK;
        });
        m_Frame->PublishZip(m_Event);
        // The single dialog is the file dialog asking where to write the zip.
        EXPECT_EQ(rec.Count(), 1u);
    }
    ASSERT_TRUE(wxFileExists(zip));

    tbtest::TempDir fresh;
    const wxString copy = fresh.File(wxT("Gala.zip"));
    // A copy in a fresh folder is opened, so the files must come from the zip and not from the
    // show's own folder.
    ASSERT_TRUE(wxCopyFile(zip, copy));
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));  // a new show
    // The preference points at a path that does not exist, so a library found afterwards must be
    // the zip's.
    tbPreferences::ms_FixtureLibraryLocation = wxT("/nonexistent/fixture.txt");
    {
        tbtest::ModalRecorder rec;
        ASSERT_TRUE(m_Frame->OpenShow(copy));
        EXPECT_EQ(rec.Count(), 0u);
    }
    // The zip is unpacked into a folder named after it, beside it, and the show is opened from
    // there.
    EXPECT_EQ(m_Frame->m_CurrentFile, fresh.File(wxT("Gala/Gala.tmb")));
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, fresh.File(wxT("Gala/Fixture Library/fixture.txt")));
    // The unpacked library holds the same bytes as the default library file.
    EXPECT_EQ(tbtest::ReadFile(tbPreferences::ms_FixtureLibraryLocation), tbtest::ReadFile(tbPreferences::DefaultFixtureLibraryLocation()));
    std::vector<wxString> kinds;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        kinds.push_back(o->GetValueText(wxT("GenericDescription")));
    // Only the universe and fixture saved before publishing are there.
    EXPECT_EQ(kinds, (std::vector<wxString>{wxT("Universe"), wxT("Fixture")}));
    // The library was read again from there.
    ASSERT_TRUE(g_FixtureLibrary);
    EXPECT_EQ(g_FixtureLibrary->GetLibraryPath(), tbPreferences::ms_FixtureLibraryLocation);
}

TEST_F(ShowToolsFrameTest, AZipWhoseShowCannotBeOpenedLeavesTheLibraryAndItsSettings)
{
    AddUniverse(3);
    const wxString open = m_Shows.File(wxT("Open.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(open, false));
    const std::vector<pqObjectWithProperties*> objects = Objects();
    ASSERT_TRUE(g_FixtureLibrary);
    const wxString library = tbPreferences::ms_FixtureLibraryLocation;
    ASSERT_EQ(g_FixtureLibrary->GetLibraryPath(), library);
    // The library knows "Manufacturer"/"Type" before, and must still know it afterwards.
    ASSERT_NE(g_FixtureLibrary->GetLibFixture(wxT("Manufacturer"), wxT("Type"), wxString()), nullptr);
    const wxString custom = m_Shows.File(wxT("Custom/fixture.txt"));
    // A custom library location is set so the test can see it is left alone.
    tbPreferences::ms_CustomFixtureLibraryLocation = custom;

    // Both library entries name manufacturer Zipped, which must never reach the loaded library.
    const std::vector<tbtest::RawZipEntry> libraries = {
        {"Fixture Library/fixture.txt", "manufacturer = Zipped\nfixture = Lamp\nparameter = Dimmer\n"},
        {"Custom Fixture Library/fixture.txt", "manufacturer = Zipped\nfixture = Custom\nparameter = Dimmer\n"}};
    const struct
    {
        const char* what;
        const char* show;  // null: the zip holds no show
    } cases[] = {
        {"a show that is no XML", "<Tembra version=\"4.0\"><Universes>"},
        {"a show of another version", "<?xml version=\"1.0\"?>\n<Tembra version=\"3.0\"/>\n"},
        {"an empty show", ""},
        {"no show", nullptr},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<tbtest::RawZipEntry> entries = libraries;
        // The show entry goes first in the archive when the case has one.
        if (c.show)
            entries.insert(entries.begin(), {"Gala.tmb", c.show});
        // Each case writes its own zip, Broken0 to Broken3, so each has its own extraction folder.
        const wxString zip = m_Shows.File(wxString::Format(wxT("Broken%d.zip"), n++));
        tbtest::WriteFile(zip, tbtest::RawZip(entries));
        {
            wxLogNull quiet;
            tbtest::ModalRecorder rec;
            EXPECT_FALSE(m_Frame->OpenShow(zip));
            // One dialog when the zip holds a show file, none when it holds none; either way
            // OpenShow returns false.
            EXPECT_EQ(rec.Count(), c.show ? 1u : 0u);
        }
        // The zip was unpacked, and nothing else changed.
        EXPECT_TRUE(wxFileExists(tbPublishedZip::ExtractionFolder(zip) + wxT("/Fixture Library/fixture.txt")));
        // The preferences, the library's path and its contents stay as before, the Zipped lamp is
        // not loaded, and the objects and current file are unchanged.
        EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, library);
        EXPECT_EQ(tbPreferences::ms_CustomFixtureLibraryLocation, custom);
        EXPECT_EQ(g_FixtureLibrary->GetLibraryPath(), library);
        EXPECT_NE(g_FixtureLibrary->GetLibFixture(wxT("Manufacturer"), wxT("Type"), wxString()), nullptr);
        EXPECT_EQ(g_FixtureLibrary->GetLibFixture(wxT("Zipped"), wxT("Lamp"), wxString()), nullptr);
        EXPECT_EQ(Objects(), objects);
        EXPECT_EQ(m_Frame->m_CurrentFile, open);
    }
}

TEST_F(ShowToolsFrameTest, AZipMadeByAnotherProgramOpensWithItsLibraries)
{
    const char* made = std::getenv("TEMBRA_SHOW_TOOLS_ZIP");
    // The variable is set by the script named in the skip message; without it the test is skipped.
    if (!made || !*made)
        GTEST_SKIP() << "run by tests/show-tools-e2e.sh";
    const wxString zip = wxString::FromUTF8(made);
    // The expected folder is the zip's folder plus its name without extension, where the zip is
    // unpacked.
    const wxString folder = wxFileName(zip).GetPathWithSep() + wxFileName(zip).GetName() + wxT("/");
    // Cleared first, so the custom location read back can only come from the zip.
    tbPreferences::ms_CustomFixtureLibraryLocation.clear();
    {
        tbtest::ModalRecorder rec;
        ASSERT_TRUE(m_Frame->OpenShow(zip));
        EXPECT_EQ(rec.Count(), 0u);
    }
    EXPECT_EQ(m_Frame->m_CurrentFile, folder + wxT("Show.tmb"));
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, folder + wxT("Fixture Library/fixture.txt"));
    EXPECT_EQ(tbPreferences::ms_CustomFixtureLibraryLocation, folder + wxT("Custom Fixture Library/fixture.txt"));
    ASSERT_TRUE(g_FixtureLibrary);
    EXPECT_EQ(g_FixtureLibrary->GetLibraryPath(), tbPreferences::ms_FixtureLibraryLocation);
    std::vector<wxString> kinds;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        kinds.push_back(o->GetValueText(wxT("GenericDescription")));
    EXPECT_EQ(kinds, (std::vector<wxString>{wxT("Universe"), wxT("Network Item"), wxT("Fixture")}));
}

TEST_F(ShowToolsFrameTest, CsvReportOfTheTickedListsAndAFailedWriteIsTold)
{
    tbUniverse* universe = AddUniverse(5);
    AddFixture(1, {{universe, 1, 2}});
    const wxString show = m_Shows.File(wxT("Gala.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(show, false));
    const wxString report = m_Shows.File(wxT("Gala report.csv"));
    std::vector<wxString> labels;
    wxString offered;
    auto answer = [&](const wxString& path) {
        // The handler captures the path by value and labels and offered by reference; the choice
        // is answered with its second box, Network Items, unticked.
        return [&, path](wxDialog* d) {
            if (auto* choice = dynamic_cast<tbSelectItemsDialog*>(d))
            {
                labels.clear();
                for (wxCheckBox* box : choice->m_Boxes)
                    labels.push_back(box->GetLabel());
                choice->m_Boxes[1]->SetValue(false);  // no network items
                Shot(choice, "select-items-csv.png");
                return (int)wxID_OK;
            }
            if (auto* f = dynamic_cast<wxFileDialog*>(d))
                offered = f->GetFilename();
            AnswerFile(d, path);
            return (int)wxID_OK;
        };
    };
    {
        tbtest::ModalRecorder rec;
        rec.OnDialog(answer(report));
        m_Frame->ExportCsv(m_Event);
        // Two dialogs: the choice and the file dialog.
        EXPECT_EQ(rec.Count(), 2u);
    }
    EXPECT_EQ(labels, (std::vector<wxString>{wxT("Universes"), wxT("Network Items"), wxT("Fixtures")}));
    // The file dialog offers the show's name with .csv.
    EXPECT_EQ(offered, wxT("Gala.csv"));
    // Only the universe and fixture lists are written, the network items being unticked; the
    // universe ID is printed as 05.
    EXPECT_EQ(tbtest::ReadFile(report), "File: Gala.tmb\n\nUNIVERSES:\nName,Type,ID\nU5,Art-Net,05\n\n"
                                        "FIXTURES:\nID,Name,Manufacturer,Type,Mode,Location,Patch Part,Universe,Address\n"
                                        "1,Spot 1,Manufacturer,Type,,,All,U5,1\n\n");

    // A folder that is not there: told, and nothing is written.
    tbtest::ModalRecorder rec;
    rec.OnDialog(answer(m_Shows.File(wxT("missing/report.csv"))));
    m_Frame->ExportCsv(m_Event);
    // The third dialog is the message telling that the write failed.
    ASSERT_EQ(rec.Count(), 3u);
    EXPECT_NE(rec.Requests()[2].message.find(wxT("could not be written")), wxString::npos);
    // The missing folder is not created by the attempt.
    EXPECT_FALSE(wxDirExists(m_Shows.File(wxT("missing"))));
}

namespace
{
// Sends one ArtDmx packet of two channels at level to SubUni subUni on Net 0, to the loopback
// address at UDP port 6454, the Art-Net port; each call opens and closes its own socket.
void SendArtDmx(uint8_t subUni, uint8_t level)
{
    const uint8_t packet[] = {'A', 'r', 't', '-', 'N', 'e', 't', 0,  // ID
                              0x00, 0x50,                            // OpDmx
                              0x00, 0x0E,                            // protocol version 14
                              0x01, 0x00,                            // sequence, physical
                              subUni, 0x00,                          // SubUni, Net
                              0x00, 0x02,                            // length 2
                              level, level};                         // data
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(6454);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, packet, sizeof(packet), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(fd);
}
}  // namespace

TEST_F(ShowToolsFrameTest, UniversesImportedWhileArtDmxArrives)
{
    // Forty universes, numbered 1 to 40, the SubUni values the sender cycles through.
    const int count = 40;
    for (int id = 1; id <= count; ++id)
        AddUniverse(id);
    const wxString other = m_Shows.File(wxT("Universes.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(other, false));
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));  // a new show
    ASSERT_EQ(g_Pool->GetCount(), 0u);

    // The receive threads meet the universes as they come in: a bounded
    // stream of ArtDmx to all forty port addresses from another thread, kept
    // up until the import has been seen receiving (a loaded machine imports
    // slowly), at most a minute.
    std::atomic<bool> stop{false};
    // The sender sleeps 1 ms every 50 packets and stops after 3,000,000 packets or as soon as stop
    // is set.
    std::thread sender([&stop] {
        for (int i = 0; i < 3000000 && !stop; ++i)
        {
            // SubUni cycles 1 to 40; the level is the low byte of i.
            SendArtDmx((uint8_t)(1 + i % count), (uint8_t)i);
            if (i % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    tbtest::ModalRecorder rec;
    rec.OnDialog([&](wxDialog* d) {
        if (auto* choice = dynamic_cast<tbSelectItemsDialog*>(d))
        {
            for (wxCheckBox* box : choice->m_Boxes)
                box->SetValue(box->GetLabel() == wxT("Universes"));
            return (int)wxID_OK;
        }
        AnswerFile(d, other);
        return (int)wxID_OK;
    });
    // Two imports while packets arrive: the second adds forty more universes beside the first.
    for (int round = 0; round < 2; ++round)
    {
        m_Frame->ImportShowFile(m_Event);
        tbtest::PumpEvents(20);
    }
    // Received by one of them: the imported universes stand in the tables.
    auto received = [] {
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* u = dynamic_cast<tbUniverse*>(o))
            {
                // Each universe's lock is held while its log is read, as the receive threads write
                // it.
                std::lock_guard<std::mutex> lock(u->GetLock());
                if (u->HasLog() && u->GetLogFillCount() > 0)
                    return true;
            }
        return false;
    };
    // Pumps until a universe has logged data or 3000 rounds pass.
    for (int i = 0; i < 3000 && !received(); ++i)
        tbtest::PumpEvents(10);
    // The sender is stopped and joined before the checks, so it never outlives the flag it reads.
    stop = true;
    sender.join();
    // Two imports of forty universes give 80.
    EXPECT_EQ(g_Pool->GetCount(), 2u * count);
    EXPECT_TRUE(received());
}
