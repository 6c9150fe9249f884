#include "common/Control/ControlPanelFixture.h"

#include "common/Control/PageLabel.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelFixture, wxPanel);

tbControlPanelFixture::tbControlPanelFixture() = default;

tbControlPanelFixture::tbControlPanelFixture(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("panel"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_Title = tbMakePageTitle(this);
    sizer->Add(m_Title, 0, wxEXPAND, 0);
    SetSizer(sizer);
}

bool tbControlPanelFixture::SetFixture(tbFixture* fixture)
{
    if (!fixture)
        return false;
    m_Fixture.Set(fixture);
    m_Title->SetLabel(fixture->m_Name.GetValue());
    return true;
}

void tbControlPanelFixture::OnTimer(int elapsedMs)
{
    m_TickedMs += elapsedMs;
}

void tbControlPanelFixture::OnRdmReply(tbRdmDevice*, const uint8_t*)
{
    ++m_RdmReplies;
}
