#pragma once
// A show for the import tests without a main frame: the pool with its live
// universe list and a fixture library written to a temporary folder, both
// set as the program-wide ones while the object lives. Modal questions are
// answered through the recorder the test gives.
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/ImportNames.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace imptest
{
inline std::vector<std::string> Strings(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& s : list)
        out.push_back(std::string(s.utf8_str()));
    return out;
}

// The texts of the message boxes asked so far.
inline std::vector<std::string> Messages(const tbtest::ModalRecorder& recorder)
{
    std::vector<std::string> messages;
    for (const pqModalRequest& r : recorder.Requests())
        if (r.kind == pqModalRequest::MessageBox)
            messages.push_back(std::string(r.message.utf8_str()));
    return messages;
}

// How many objects of the kind the program's pool holds.
template <typename T>
size_t CountInPool()
{
    size_t n = 0;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        n += dynamic_cast<T*>(o) != nullptr;
    return n;
}

// A list row selected by the user: the state and the list's notice.
inline void SelectRow(wxListCtrl* list, long row)
{
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent e(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    e.SetEventObject(list);
    e.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(e);
}

// The child of a tree item with that text; an invalid item when none.
inline wxTreeItemId Child(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
        if (tree->GetItemText(c) == text)
            return c;
    return wxTreeItemId();
}

// Acme's spots with two modes, a wash without modes and a bar of three
// cells (three patch parts); a second manufacturer for the tree.
inline const char* LibraryText()
{
    return "manufacturer = Acme\n"
           "fixture = \"Spot 1\", \"16ch\"\n"
           "parameter = Intensity\n"
           "parameter = Pan\n"
           "fixture = \"Spot 1\", \"8ch\"\n"
           "parameter = Intensity\n"
           "fixture = Wash\n"
           "parameter = Intensity\n"
           "parameter = Red\n"
           "fixture = Bar, \"3cell\"\n"
           "parameter = Red1\n"
           "parameter = Red2, break\n"
           "parameter = Red3, break\n"
           "manufacturer = Bravo\n"
           "fixture = Beam, Std\n"
           "parameter = Intensity\n";
}

// Counts the pool's notifications by code.
class PoolCounter : public wxEvtHandler
{
public:
    explicit PoolCounter(pqPool* pool) : m_Pool(pool)
    {
        Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent& e) { m_Codes.push_back(e.GetInt()); });
        m_Pool->AddReference(this);
    }
    ~PoolCounter() override { m_Pool->RemoveReference(this); }
    int Count(int code) const
    {
        int n = 0;
        for (int c : m_Codes)
            n += c == code;
        return n;
    }
    std::vector<int> m_Codes;

private:
    pqPool* m_Pool;
};

// The test library as the running program's library while the object
// lives (a main frame's g_FixtureLibrary reads it from then on).
class FrameLibrary
{
public:
    FrameLibrary() : m_Saved(tbPreferences::ms_FixtureLibraryLocation)
    {
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        tbtest::WriteFile(tbPreferences::ms_FixtureLibraryLocation, LibraryText());
        g_FixtureLibrary->Reload();
    }
    ~FrameLibrary() { tbPreferences::ms_FixtureLibraryLocation = m_Saved; }
    FrameLibrary(const FrameLibrary&) = delete;
    FrameLibrary& operator=(const FrameLibrary&) = delete;
    wxString File(const wxString& name) const { return m_Dir.File(name); }

private:
    tbtest::TempDir m_Dir;
    wxString m_Saved;
};

class ImportShow
{
public:
    explicit ImportShow(const std::string& library = LibraryText())
    {
        m_SavedPool = g_Pool;
        m_SavedList = g_UniverseList;
        m_SavedLibrary = g_FixtureLibrary;
        m_SavedStandard = tbPreferences::ms_FixtureLibraryLocation;
        m_SavedCustom = tbPreferences::ms_CustomFixtureLibraryLocation;
        m_SavedLog = tbPreferences::ms_LogEnable.load();
        tbPreferences::ms_LogEnable = false;
        g_Pool = &m_Pool;
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
        tbtest::WriteFile(tbPreferences::ms_FixtureLibraryLocation, library);
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
        g_FixtureLibrary = m_Library.get();
    }
    ~ImportShow()
    {
        m_Pool.Clear(false, true);
        m_Pool.RemoveReference(g_UniverseList);
        delete g_UniverseList;
        g_UniverseList = m_SavedList;
        g_Pool = m_SavedPool;
        g_FixtureLibrary = m_SavedLibrary;
        m_Library.reset();
        tbPreferences::ms_FixtureLibraryLocation = m_SavedStandard;
        tbPreferences::ms_CustomFixtureLibraryLocation = m_SavedCustom;
        tbPreferences::ms_LogEnable = m_SavedLog;
    }
    ImportShow(const ImportShow&) = delete;
    ImportShow& operator=(const ImportShow&) = delete;

    tbUniverse* AddUniverse(int type, int id, const wxString& name)
    {
        auto* u = new tbUniverse();
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->m_Id.SetValue((uint32_t)id);
        u->m_Name.SetValue(name);
        u->ApplyIdRange();
        g_Pool->Add(u, true, false);
        return u;
    }
    std::vector<tbFixture*> Fixtures()
    {
        std::vector<tbFixture*> list;
        for (pqObjectWithProperties* o : m_Pool.GetList())
            if (auto* f = dynamic_cast<tbFixture*>(o))
                list.push_back(f);
        return list;
    }
    std::vector<tbUniverse*> Universes()
    {
        std::vector<tbUniverse*> list;
        for (pqObjectWithProperties* o : m_Pool.GetList())
            if (auto* u = dynamic_cast<tbUniverse*>(o))
                list.push_back(u);
        return list;
    }
    // A file in the show's temporary folder.
    wxString File(const wxString& name, const std::string& bytes)
    {
        const wxString path = m_Dir.File(name);
        tbtest::WriteFile(path, bytes);
        return path;
    }
    wxString Path(const wxString& name) const { return m_Dir.File(name); }

    pqPool m_Pool;

private:
    tbtest::TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    pqPool* m_SavedPool = nullptr;
    tbSingleTypeList* m_SavedList = nullptr;
    tbFixtureLibrary* m_SavedLibrary = nullptr;
    wxString m_SavedStandard;
    wxString m_SavedCustom;
    bool m_SavedLog = true;
};
// The dialogs of one import run answered: the names and picks each pick
// dialog came with are kept, and the test's handler answers it (OK when
// there is none); the adjustment file's save question gets the run's file,
// which is gone before the run or holds the bytes given.
class RunAnswers
{
public:
    RunAnswers(ImportShow& show, const std::string& adjustment) : m_Adjustment(show.Path(wxT("run.adj")))
    {
        if (wxFileExists(m_Adjustment))
            wxRemoveFile(m_Adjustment);
        if (!adjustment.empty())
            tbtest::WriteFile(m_Adjustment, adjustment);
        m_Recorder.OnDialog([this](wxDialog* d) -> int {
            if (auto* f = dynamic_cast<tbPickFixtures*>(d))
            {
                m_FixtureNames.push_back(Strings(f->m_ImportedFixtures));
                m_FixturePicksIn.push_back(Strings(f->m_PickedFixtures));
                return m_OnFixtures ? m_OnFixtures(*f) : int(wxID_OK);
            }
            if (auto* u = dynamic_cast<tbPickUniverses*>(d))
            {
                m_UniverseNames.push_back(Strings(u->m_ImportedUniverses));
                m_UniversePicksIn.push_back(Strings(u->m_PickedUniverses));
                return m_OnUniverses ? m_OnUniverses(*u) : int(wxID_OK);
            }
            if (auto* f = dynamic_cast<wxFileDialog*>(d))
            {
                f->SetPath(m_Adjustment);
                return int(wxID_OK);
            }
            return int(wxID_CANCEL);
        });
    }
    RunAnswers(const RunAnswers&) = delete;
    RunAnswers& operator=(const RunAnswers&) = delete;

    // The adjustment file the run saved, read back as the flavour's data.
    template <typename Data>
    Data SavedAs() const
    {
        Data data;
        wxXmlDocument document;
        EXPECT_EQ(tbAdjustmentFile::LoadDocument(m_Adjustment, document), tbAdjustmentRead::Read);
        data.ReadDocument(document);
        return data;
    }

    tbtest::ModalRecorder m_Recorder;
    wxString m_Adjustment;
    std::function<int(tbPickFixtures&)> m_OnFixtures;
    std::function<int(tbPickUniverses&)> m_OnUniverses;
    std::vector<std::vector<std::string>> m_FixtureNames, m_FixturePicksIn, m_UniverseNames, m_UniversePicksIn;
};

// Matches entry i of a pick dialog's lists as the dialog's Match would.
inline void Pick(wxArrayString& names, wxArrayString& picks, size_t i, const wxString& pick)
{
    const wxString mark(tbMATCHED_MARK);
    if (!names[i].StartsWith(mark))
        names[i] = mark + names[i];
    picks[i] = pick;
}
}  // namespace imptest
