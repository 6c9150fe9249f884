#pragma once
// A show for the RDM tests: the network item show (pool, item list, log
// with its sound off), an empty RDM library, highlight off, and devices made
// as a port's device list makes them.
#include "common/Dialogs/FilterList.h"
#include "common/NetworkItems/ItemShow.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <functional>
#include <string>
#include <vector>

namespace tbtest
{
// The RDM device list among the window's children, or null.
inline tbFilterList* FindRdmList(wxWindow* window)
{
    if (auto* list = dynamic_cast<tbFilterList*>(window); list && list->GetName() == wxT("RDM Device List"))
        return list;
    for (wxWindow* child : window->GetChildren())
        if (tbFilterList* found = FindRdmList(child))
            return found;
    return nullptr;
}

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

class RdmShow : public ItemShow
{
protected:
    void SetUp() override
    {
        ItemShow::SetUp();
        m_SaveMatch = tbPreferences::ms_SaveRdmMatch.load();
        g_HighlightOn = false;
        g_RdmLibrary.ResetForTests();
    }
    void TearDown() override
    {
        ItemShow::TearDown();
        g_RdmLibrary.ResetForTests();
        g_HighlightOn = false;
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
    // The queued records, oldest first.
    static std::vector<tbRdmPacket> Requests(const tbRdmDevice* device)
    {
        std::vector<tbRdmPacket> out;
        tbRdmPacket p;
        for (size_t i = 0; device->GetRequest(i, p); ++i)
            out.push_back(p);
        return out;
    }
    bool m_SaveMatch = false;
};
}  // namespace tbtest
