#pragma once
// A show for the network item tests: the pool, the live list of network items
// and the log in a frame, with the log's sound off.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

namespace tbtest
{
// Loads a show file's "NetworkItems" section into the pool: the one item it
// holds, or null.
inline tbNetworkItem* LoadOneItem(wxXmlNode& section, pqPool& into)
{
    LoadNetworkItemsFromXml(&section, false, &into);
    std::vector<tbNetworkItem*> items;
    CollectNetworkItems(into.GetList(), items);
    return items.size() == 1 ? items[0] : nullptr;
}

class ItemShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Sound = tbSettingsDialog::ms_UseLogSound.load();
        tbSettingsDialog::ms_UseLogSound = false;
        g_Pool = new pqPool(2147483647);
        g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
        g_Pool->AddReference(g_NetworkItemList);
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("items"));
        g_Log = new tbLog(m_Frame, wxID_ANY);
    }
    void TearDown() override
    {
        tbtest::PumpEvents();
        g_Pool->Clear(true, true);
        g_Pool->RemoveReference(g_NetworkItemList);
        delete g_NetworkItemList;
        g_NetworkItemList = nullptr;
        delete g_Pool;
        g_Pool = nullptr;
        g_Log = nullptr;
        m_Frame->Destroy();
        tbtest::PumpEvents();
        tbSettingsDialog::ms_UseLogSound = m_Sound;
    }
    // Log messages, oldest first.
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        const tbLogRows& rows = g_Log->GetRows();
        for (size_t i = rows.Count(); i-- > 0;)
            out.push_back(rows.At(i).m_Message.ToStdString());
        return out;
    }
    bool m_Sound = false;
    wxFrame* m_Frame = nullptr;
};
}  // namespace tbtest
