/*
 * Gives each universe test a show of its own. SetUp saves five settings-dialog preferences and
 * sets fixed values for them. It then builds a pool, registers universe and network-item live
 * lists with it, and creates a log panel in a hidden frame. TearDown pumps events, clears the
 * pool, unregisters and deletes the lists, destroys the frame and restores the saved preferences.
 * Add, LogTexts, RecordingNode and Ip are the helpers tests use inside that show.
 */
#pragma once
// A show of its own for universe tests: pool, live lists and a log panel in a
// hidden frame, with the universe preferences put back afterwards.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace tbtest
{

class UniverseShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each preference is saved before it is overwritten so TearDown can put it back. The fixed
        // values make log texts and log sizes independent of the machine's settings.
        m_Hex = tbSettingsDialog::ms_ArtNetHex.load();
        m_DefaultType = tbSettingsDialog::ms_DefaultUniverseType.load();
        m_LogEnable = tbSettingsDialog::ms_LogEnable.load();
        m_LogTime = tbSettingsDialog::ms_LogTime.load();
        m_Sound = tbSettingsDialog::ms_UseLogSound.load();
        tbSettingsDialog::ms_UseLogSound = false;
        tbSettingsDialog::ms_ArtNetHex = true;
        tbSettingsDialog::ms_DefaultUniverseType = 1;
        tbSettingsDialog::ms_LogEnable = true;
        tbSettingsDialog::ms_LogTime = 300;
        // The capacity is the largest int, so the pool limit does not get in the way of universe
        // tests.
        g_Pool = new pqPool(2147483647);
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
        g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
        g_Pool->AddReference(g_NetworkItemList);
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("universes"));
        // TearDown only nulls g_Log and destroys the frame instead of deleting the log.
        g_Log = new tbLog(m_Frame, wxID_ANY);
    }

    void TearDown() override
    {
        // Pending events run while the pool still exists. The pool is then cleared before the
        // lists are unregistered and deleted.
        PumpEvents();
        g_Pool->Clear(true, true);
        g_Pool->RemoveReference(g_UniverseList);
        g_Pool->RemoveReference(g_NetworkItemList);
        delete g_UniverseList;
        g_UniverseList = nullptr;
        delete g_NetworkItemList;
        g_NetworkItemList = nullptr;
        delete g_Pool;
        g_Pool = nullptr;
        g_Log = nullptr;
        m_Frame->Destroy();
        PumpEvents();
        tbSettingsDialog::ms_ArtNetHex = m_Hex;
        tbSettingsDialog::ms_DefaultUniverseType = m_DefaultType;
        tbSettingsDialog::ms_LogEnable = m_LogEnable;
        tbSettingsDialog::ms_LogTime = m_LogTime;
        tbSettingsDialog::ms_UseLogSound = m_Sound;
    }

    // A universe of the show (in the pool and the live list).
    tbUniverse* Add(int type, int id, const wxString& name = wxString())
    {
        // Sets the type before the name, so MakeDefaultName and ApplyIdRange see the right type
        // and ID before the universe joins the pool.
        tbUniverse* u = new tbUniverse();
        u->m_Id.SetValue((uint32_t)id);
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->m_Name.SetValue(name.empty() ? tbUniverse::MakeDefaultName(type, id) : name);
        u->ApplyIdRange();
        g_Pool->Add(u, true, false);
        return u;
    }

    // The log rows, oldest first.
    std::vector<std::string> LogTexts() const
    {
        std::vector<std::string> texts;
        const tbLogRows& rows = g_Log->GetRows();
        // Rows are kept newest first, so they are read from the end to give the oldest first.
        for (size_t i = rows.Count(); i > 0; --i)
            texts.push_back(rows.At(i - 1).m_Message.ToStdString());
        return texts;
    }

    wxFrame* m_Frame = nullptr;

private:
    // Placeholders only; SetUp overwrites them with the live preferences.
    bool m_Hex = true, m_LogEnable = true, m_Sound = true;
    int m_DefaultType = 1, m_LogTime = 300;
};

// A native node that records what the universes hand it.
class RecordingNode : public tbRVTNode
{
public:
    // Keeps a copy of each output it is handed. TakesEveryUniverse returning true lets it receive
    // every universe.
    void MergeUniverseDmx(const tbUniverseOutput& output) override { m_Received.push_back(output); }
    bool TakesEveryUniverse() const override { return true; }
    std::vector<tbUniverseOutput> m_Received;
};

inline uint32_t Ip(int a, int b, int c, int d)
{
    // Packs a.b.c.d with a in the top byte, e.g. Ip(10, 0, 0, 1) is 0x0A000001.
    return ((uint32_t)a << 24) | ((uint32_t)b << 16) | ((uint32_t)c << 8) | (uint32_t)d;
}

}  // namespace tbtest
