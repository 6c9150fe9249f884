#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/App/LogRows.h"
#include "common/Platform/ResourceLocator.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/SettingsDialog.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <atomic>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
tbNetworkItem* MakeItem(const wxString& name, const wxString& model)
{
    tbNetworkItem* item = new tbNetworkItem();
    item->m_Name.SetValue(name);
    item->m_ItemType.SetValue(model);
    return item;
}
const wxDateTime kWhen(14, wxDateTime::Dec, 2026, 8, 30, 0);
}  // namespace

TEST(LogRows, TypeColumnRules)
{
    std::unique_ptr<tbNetworkItem> known(MakeItem(wxT("Stage Left"), wxT("Valta Starling")));
    std::unique_ptr<tbNetworkItem> unknown(MakeItem(wxT("Gallery"), wxT("Unknown")));
    tbUniverse universe;
    universe.m_Name.SetValue(wxT("Art-Net Universe 3"));
    pqObjectWithProperties bare;  // no name, no description
    struct Case
    {
        const pqObjectWithProperties* sender;
        const char* senderText;
        const char* type;
    } cases[] = {
        {known.get(), "Stage Left", "Valta Starling"},
        {unknown.get(), "Gallery", "Network Item"},
        {&universe, "Art-Net Universe 3", "Universe"},
        {&bare, "", ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
    {
        const tbLogRow row = tbLogRows::MakeRow(wxT("m"), c.sender, kWhen);
        EXPECT_EQ(row.m_Sender, wxString::FromUTF8(c.senderText));
        EXPECT_EQ(row.m_Type, wxString::FromUTF8(c.type));
        EXPECT_EQ(row.m_Time, kWhen.Format(wxT("%c")));
    }
}

TEST(LogRows, NewestFirstAndExportFormat)
{
    std::unique_ptr<tbNetworkItem> unknown(MakeItem(wxT("Gallery"), wxT("Unknown")));
    tbLogRows rows;
    rows.Add(tbLogRows::MakeRow(wxT("first"), nullptr, kWhen));
    rows.Add(tbLogRows::MakeRow(wxT("second"), nullptr, kWhen));
    rows.Add(tbLogRows::MakeRow(wxT("Node lost"), unknown.get(), kWhen));
    ASSERT_EQ(rows.Count(), 3u);
    EXPECT_EQ(rows.At(0).m_Message, wxT("Node lost"));
    EXPECT_EQ(rows.At(2).m_Message, wxT("first"));
    const std::string t = kWhen.Format(wxT("%c")).utf8_string();
    EXPECT_EQ(rows.ExportText(), "Node lost Network Item 'Gallery' on " + t + "\n" + "second  '' on " + t + "\n" + "first  '' on " + t + "\n");
}

// Whatever adds rows, the log keeps the newest ones up to its bound.
TEST(LogRows, KeepAtMostTheBoundTheOldestGone)
{
    const size_t max = tbLogRows::ms_MaxRows;
    tbLogRows rows;
    for (size_t i = 0; i < max + 5; ++i)
        rows.Add(tbLogRows::MakeRow(wxString::Format(wxT("row %zu"), i), nullptr, kWhen));
    ASSERT_EQ(rows.Count(), max);
    EXPECT_EQ(rows.At(0).m_Message, wxString::Format(wxT("row %zu"), max + 4));
    EXPECT_EQ(rows.At(max - 1).m_Message, wxT("row 5"));
    rows.Clear();
    rows.Add(tbLogRows::MakeRow(wxT("after"), nullptr, kWhen));
    EXPECT_EQ(rows.Count(), 1u);
}

TEST(LogRows, ExportPathAppendsTxtCaseSensitively)
{
    EXPECT_EQ(tbLogRows::ExportPath(wxT("/tmp/log")), wxT("/tmp/log.txt"));
    EXPECT_EQ(tbLogRows::ExportPath(wxT("/tmp/log.txt")), wxT("/tmp/log.txt"));
    EXPECT_EQ(tbLogRows::ExportPath(wxT("/tmp/log.TXT")), wxT("/tmp/log.TXT.txt"));
}

class LogPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("log"));
        m_Log = new tbLog(m_Frame, 6054);
        m_Frame->Show();
    }
    void TearDown() override { m_Frame->Destroy(); }
    wxFrame* m_Frame;
    tbLog* m_Log;
};

TEST_F(LogPanel, RowsAtTheTopEmptyMessageIgnoredAndClear)
{
    m_Log->AddLog(wxT("one"), nullptr, false);
    m_Log->AddLog(wxString(), nullptr, false);
    m_Log->AddLog(wxT("two"), nullptr, false);
    EXPECT_EQ(m_Log->m_List->GetItemCount(), 2);
    EXPECT_EQ(m_Log->m_List->GetItemText(0, 0), wxT("two"));
    EXPECT_EQ(m_Log->m_List->GetItemText(1, 0), wxT("one"));
    m_Log->Clear();
    EXPECT_EQ(m_Log->m_List->GetItemCount(), 0);
}

// A hundred thousand rows stay virtual, and the list shows the newest of
// them up to the log's bound.
TEST_F(LogPanel, HundredThousandRowsStayVirtual)
{
    const int max = (int)tbLogRows::ms_MaxRows;
    for (int i = 0; i < 100000; ++i)
        m_Log->AddLog(wxString::Format(wxT("row %d"), i), nullptr, false);
    tbtest::PumpEvents();
    EXPECT_EQ(m_Log->m_List->GetItemCount(), max);
    EXPECT_EQ(m_Log->m_List->GetItemText(0, 0), wxT("row 99999"));
    EXPECT_EQ(m_Log->m_List->GetItemText(max - 1, 0), wxString::Format(wxT("row %d"), 100000 - max));
}

// Rows a worker thread hands over faster than the GUI thread takes them
// wait in a bounded hand-over: the log ends with the newest ones.
TEST_F(LogPanel, RowsFromAWorkerThreadAreBoundedToo)
{
    const int max = (int)tbLogRows::ms_MaxRows;
    std::thread receiver([&] {
        for (int i = 0; i < 3 * max; ++i)
            m_Log->AddLog(wxString::Format(wxT("row %d"), i), nullptr, false);
    });
    receiver.join();
    tbtest::PumpEvents(20);
    ASSERT_EQ(m_Log->m_List->GetItemCount(), max);
    EXPECT_EQ(m_Log->m_List->GetItemText(0, 0), wxString::Format(wxT("row %d"), 3 * max - 1));
    EXPECT_EQ(m_Log->m_List->GetItemText(max - 1, 0), wxString::Format(wxT("row %d"), 2 * max));
}

TEST_F(LogPanel, RowFromAWorkerThreadArrivesOnTheGuiThread)
{
    class Writer : public wxThread
    {
    public:
        explicit Writer(tbLog* log) : wxThread(wxTHREAD_JOINABLE), m_Log(log) {}
        ExitCode Entry() override
        {
            m_Log->AddLog(wxT("from a thread"), nullptr, false);
            return nullptr;
        }
        tbLog* m_Log;
    } writer(m_Log);
    ASSERT_EQ(writer.Run(), wxTHREAD_NO_ERROR);
    writer.Wait();
    EXPECT_EQ(m_Log->m_List->GetItemCount(), 0);  // not touched by the thread
    tbtest::PumpEvents(20);
    ASSERT_EQ(m_Log->m_List->GetItemCount(), 1);
    EXPECT_EQ(m_Log->m_List->GetItemText(0, 0), wxT("from a thread"));
}

TEST_F(LogPanel, ExportAppendsTxtAndAsksBeforeReplacingThatFile)
{
    tbtest::TempDir dir;
    m_Log->AddLog(wxT("older"), nullptr, false);
    m_Log->AddLog(wxT("newer"), nullptr, false);
    tbtest::WriteFile(dir.File(wxT("log.txt")), "keep me");
    {
        // "log" was chosen; "log.txt" exists, and the user says No.
        tbtest::ModalRecorder rec(wxNO);
        EXPECT_FALSE(m_Log->ExportTo(dir.File(wxT("log"))));
        ASSERT_EQ(rec.Count(), 1u);
        EXPECT_NE(rec.Requests()[0].message.Find(wxT("log.txt")), wxNOT_FOUND);
        EXPECT_EQ(tbtest::ReadFile(dir.File(wxT("log.txt"))), "keep me");
    }
    {
        tbtest::ModalRecorder rec(wxYES);
        EXPECT_TRUE(m_Log->ExportTo(dir.File(wxT("log"))));
        const std::string text = tbtest::ReadFile(dir.File(wxT("log.txt")));
        EXPECT_EQ(text.rfind("newer  '' on ", 0), 0u) << text;
        EXPECT_NE(text.find("\nolder  '' on "), std::string::npos) << text;
    }
    {
        // The name the save dialog asked about is written without a second question.
        tbtest::ModalRecorder rec;
        EXPECT_TRUE(m_Log->ExportTo(dir.File(wxT("log.txt"))));
        EXPECT_EQ(rec.Count(), 0u);
    }
    {
        // Cancel in the save dialog writes nothing.
        tbtest::ModalRecorder rec;
        wxCommandEvent ev(wxEVT_MENU, 6001);
        m_Log->Export(ev);
        ASSERT_EQ(rec.Count(), 1u);
        EXPECT_EQ(rec.Requests()[0].kind, pqModalRequest::Dialog);
    }
}

namespace
{
// A text property that notes when a thread other than the GUI thread reads it.
class WatchedText : public pqStringProperty
{
public:
    wxString GetValueAsString() const override
    {
        if (!wxIsMainThread())
            ++readOffGui;
        return pqStringProperty::GetValueAsString();
    }
    static std::atomic<int> readOffGui;
};
std::atomic<int> WatchedText::readOffGui{0};

class WatchedSender : public pqObjectWithProperties
{
public:
    explicit WatchedSender(const wxString& name)
    {
        generic.Init(this, wxT("Generic"));
        this->name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        description.Init(this, wxT("Description"), wxPG_LABEL, 0, wxT("Universe"));
        AddProperty(&generic);
        AddProperty(&this->name);
        AddProperty(&description);
    }
    pqCategoryProperty generic;
    WatchedText name, description;
};
}  // namespace

// A receive thread hands its row over: the sender is read on the GUI thread
// only, and a sender removed from the show before then is not read at all.
TEST_F(LogPanel, RowsFromAWorkerThreadReadTheSenderOnTheGuiThreadOnly)
{
    pqPool pool;
    pqPool* previous = g_Pool;
    g_Pool = &pool;
    auto* kept = new WatchedSender(wxT("kept"));
    auto* removed = new WatchedSender(wxT("removed"));
    pool.Add(kept);
    pool.Add(removed);
    WatchedText::readOffGui = 0;

    std::thread receiver([&] {
        m_Log->AddLog(wxT("about kept"), kept, false);
        m_Log->AddLog(wxT("about removed"), removed, false);
    });
    receiver.join();
    pool.Remove(removed, true, false, true);  // deleted before the GUI thread gets to the row
    tbtest::PumpEvents(20);

    EXPECT_EQ(WatchedText::readOffGui.load(), 0);
    ASSERT_EQ(m_Log->m_List->GetItemCount(), 2);
    EXPECT_EQ(m_Log->m_List->GetItemText(1, 0), wxT("about kept"));
    EXPECT_EQ(m_Log->m_List->GetItemText(1, 1), wxT("kept"));
    EXPECT_EQ(m_Log->m_List->GetItemText(1, 2), wxT("Universe"));
    EXPECT_EQ(m_Log->m_List->GetItemText(0, 0), wxT("about removed"));
    EXPECT_EQ(m_Log->m_List->GetItemText(0, 1), wxT(""));

    pool.Clear(false, true);
    g_Pool = previous;
}

// The alert sound is found where the resource locator finds resources, not
// only beside the sources: an override that names no folder falls back to
// the locator's other places.
TEST(LogSound, AlertSoundComesThroughTheResourceLocator)
{
    wxString saved;
    const bool had = wxGetEnv(wxT("TEMBRA_RESOURCES"), &saved);
    wxSetEnv(wxT("TEMBRA_RESOURCES"), wxT("/no/such/resource/folder"));
    const wxString expected = tbResourceLocator::GetResourcePath(wxT("logAlert.wav"));
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("log"));
    tbLog* log = new tbLog(frame, 6054);
    EXPECT_TRUE(wxFileExists(expected)) << expected;
    EXPECT_NE(log->m_AlertSound, nullptr);
    frame->Destroy();
    if (had)
        wxSetEnv(wxT("TEMBRA_RESOURCES"), saved);
    else
        wxUnsetEnv(wxT("TEMBRA_RESOURCES"));
}

// An export that cannot be written leaves the old file as it was and says
// so through the modal seam: a target the user may not write, and a write
// that stops part way (the process's file size limit, which binds root too).
TEST_F(LogPanel, FailedExportIsReportedAndLeavesTheOldFileWhole)
{
    for (int i = 0; i < 20; ++i)
        m_Log->AddLog(wxString::Format(wxT("row %d"), i), nullptr, false);
    struct Case
    {
        const char* what;
        mode_t mode;         // of the old file
        rlim_t sizeLimit;    // RLIM_INFINITY: none
    } const cases[] = {
        {"read-only target", 0444, RLIM_INFINITY},
        {"write stops part way", 0644, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbtest::TempDir dir;
        const wxString path = dir.File(wxT("log.txt"));
        tbtest::WriteFile(path, "keep me");
        ASSERT_EQ(chmod(path.utf8_string().c_str(), c.mode), 0);
        tbtest::ModalRecorder rec;
        EXPECT_FALSE(tbtest::WithFileSizeLimit(c.sizeLimit, [&] { return m_Log->ExportTo(path); }));
        EXPECT_EQ(tbtest::ReadFile(path), "keep me");
        EXPECT_EQ(rec.Count(), 1u);
        if (rec.Count() == 1)
        {
            EXPECT_EQ(rec.Requests()[0].kind, pqModalRequest::MessageBox);
            EXPECT_NE(rec.Requests()[0].message.Find(path), wxNOT_FOUND) << rec.Requests()[0].message;
        }
        // No temporary file is left beside it.
        wxArrayString files;
        wxDir::GetAllFiles(dir.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_EQ(files.size(), 1u);
        chmod(path.utf8_string().c_str(), 0644);
    }
}
