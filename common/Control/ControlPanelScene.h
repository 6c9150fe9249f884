#pragma once
// The scene page of the control panel: the scene's name, Release and Play,
// and the fade time in whole seconds that both pass on to the scene.
#include "common/Control/ShownObject.h"
#include "common/TembraObjects/Scene.h"

#include <wx/panel.h>

class wxSpinCtrl;
class wxStaticText;

class tbControlPanelScene : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelScene);
    wxDECLARE_EVENT_TABLE();

public:
    enum
    {
        ID_RELEASE = 6000,
        ID_PLAY = 6001,
        ID_FADE_TIME = 6002,
    };

    tbControlPanelScene();
    explicit tbControlPanelScene(wxWindow* parent);

    // Shows the scene's name; null keeps the scene shown before.
    void SetScene(tbScene* scene);
    tbScene* GetScene() const { return m_Scene; }
    // The fade time read now, in milliseconds.
    int GetFadeTimeMs() const;

    void OnPlay(wxCommandEvent& event);
    void OnRelease(wxCommandEvent& event);

    tbShownObject<tbScene> m_Scene;
    wxStaticText* m_Title = nullptr;
    wxSpinCtrl* m_FadeTime = nullptr;
};
