/*
 * Builds the scene page: a title, Release and Play buttons, and a spin control for the fade time
 * in seconds, from 0 to 60000 and starting at 5. The event table sends both buttons to handlers
 * that read the fade time, convert it to milliseconds and pass it to the scene held in m_Scene.
 * SetScene changes only the scene and the title; the fade time stays as the user left it.
 */
#include "common/Control/ControlPanelScene.h"

#include "common/Control/PageLabel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelScene, wxPanel);

wxBEGIN_EVENT_TABLE(tbControlPanelScene, wxPanel)
    EVT_BUTTON(tbControlPanelScene::ID_PLAY, tbControlPanelScene::OnPlay)
    EVT_BUTTON(tbControlPanelScene::ID_RELEASE, tbControlPanelScene::OnRelease)
wxEND_EVENT_TABLE()

tbControlPanelScene::tbControlPanelScene() = default;

tbControlPanelScene::tbControlPanelScene(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("panel"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_Title = tbMakePageTitle(this);
    sizer->Add(m_Title, 0, wxEXPAND, 0);
    sizer->Add(new wxButton(this, ID_RELEASE, _("Release")), 0, wxALL, 5);
    sizer->Add(new wxButton(this, ID_PLAY, _("Play")), 0, wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(tbMakePageLabel(this, wxT("Fade time (in seconds)")), 0, wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    m_FadeTime = new wxSpinCtrl(this, ID_FADE_TIME, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS | wxALIGN_RIGHT, 0, 60000, 5, wxT("wxSpinCtrl"));
    row->Add(m_FadeTime, 0, wxALL, 5);
    sizer->Add(row, 0, 0, 0);
    SetSizer(sizer);
    Layout();
}

void tbControlPanelScene::SetScene(tbScene* scene)
{
    if (!scene)
        return;
    m_Scene.Set(scene);
    m_Title->SetLabel(scene->m_Name.GetValue());
}

int tbControlPanelScene::GetFadeTimeMs() const
{
    // The largest value, 60000 seconds, gives 60,000,000 ms, which fits in an int. A page made
    // with the default constructor has no spin control and reports 0.
    return m_FadeTime ? m_FadeTime->GetValue() * 1000 : 0;
}

void tbControlPanelScene::OnPlay(wxCommandEvent&)
{
    // m_Scene becomes null once its scene is deleted, so a press after that does nothing.
    if (tbScene* scene = m_Scene)
        scene->Play(GetFadeTimeMs());
}

void tbControlPanelScene::OnRelease(wxCommandEvent&)
{
    if (tbScene* scene = m_Scene)
        scene->Release(GetFadeTimeMs());
}
