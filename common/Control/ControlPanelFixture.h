#pragma once
// The fixture page of the control panel. Stand-in: the fixture's name as a
// title, until the fixture page arrives; it keeps the calls the container
// makes of it.
#include "common/Control/ShownObject.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/panel.h>

#include <cstdint>

class tbRdmDevice;
class wxStaticText;

class tbControlPanelFixture : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelFixture);

public:
    tbControlPanelFixture();
    explicit tbControlPanelFixture(wxWindow* parent);

    // Shows the fixture's name; null keeps the fixture shown before.
    bool SetFixture(tbFixture* fixture);
    tbFixture* GetFixture() const { return m_Fixture; }
    // The container's tick, shown or not.
    void OnTimer(int elapsedMs);
    // An RDM reply while the page is shown (the message may be null).
    void OnRdmReply(tbRdmDevice* device, const uint8_t* message);

    tbShownObject<tbFixture> m_Fixture;
    wxStaticText* m_Title = nullptr;
    // What the container handed over (read by tests until the page arrives).
    long long m_TickedMs = 0;
    int m_RdmReplies = 0;
};
