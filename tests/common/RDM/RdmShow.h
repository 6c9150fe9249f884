#pragma once
// A show for the RDM tests: the pool and the log (sound off), an empty RDM
// library, highlight off, and devices made as a port's device list makes them.
#include "Library/Object/Pool.h"
#include "common/RDM/RdmLibrary.h"
#include "common/SettingsDialog.h"
#include "common/TembraLog.h"
#include "common/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

namespace tbtest
{
// Counts what an object tells its listeners of one event type while it lives.
class RdmListener
{
public:
    RdmListener(pqObjectWithReference* object, const wxEventTypeTag<wxCommandEvent>& type, std::function<void()> heard)
        : m_Object(object), m_Heard(std::move(heard))
    {
        m_Handler.Bind(type, [this](wxCommandEvent&) { m_Heard(); });
        m_Object->AddReference(&m_Handler);
    }
    ~RdmListener() { m_Object->RemoveReference(&m_Handler); }

private:
    pqObjectWithReference* m_Object;
    std::function<void()> m_Heard;
    wxEvtHandler m_Handler;
};

class RdmShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Sound = tbSettingsDialog::ms_UseLogSound.load();
        tbSettingsDialog::ms_UseLogSound = false;
        m_SaveMatch = tbPreferences::ms_SaveRdmMatch.load();
        g_HighlightOn = false;
        g_Pool = new pqPool(2147483647);
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("rdm"));
        g_Log = new tbLog(m_Frame, wxID_ANY);
        g_RdmLibrary.ResetForTests();
    }
    void TearDown() override
    {
        tbtest::PumpEvents();
        g_Pool->Clear(true, true);
        delete g_Pool;
        g_Pool = nullptr;
        g_RdmLibrary.ResetForTests();
        g_Log = nullptr;
        m_Frame->Destroy();
        tbtest::PumpEvents();
        g_HighlightOn = false;
        tbSettingsDialog::ms_UseLogSound = m_Sound;
        tbPreferences::ms_SaveRdmMatch = m_SaveMatch;
    }
    // A device with the UID, in the pool.
    tbRdmDevice* NewDevice(uint16_t manufacturer = 0x4142, uint32_t id = 0x01020304)
    {
        auto* device = new tbRdmDevice();
        const uint8_t uid[6] = {(uint8_t)(manufacturer >> 8), (uint8_t)manufacturer, (uint8_t)(id >> 24),
                                (uint8_t)(id >> 16),          (uint8_t)(id >> 8),    (uint8_t)id};
        device->SetUid(uid);
        g_Pool->Add(device, true, false);
        return device;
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
    // The queued records, oldest first.
    static std::vector<tbRdmPacket> Requests(const tbRdmDevice* device)
    {
        std::vector<tbRdmPacket> out;
        tbRdmPacket p;
        for (size_t i = 0; device->GetRequest(i, p); ++i)
            out.push_back(p);
        return out;
    }
    bool m_Sound = false;
    bool m_SaveMatch = false;
    wxFrame* m_Frame = nullptr;
};
}  // namespace tbtest
