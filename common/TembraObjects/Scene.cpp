#include "common/TembraObjects/Scene.h"

#include <wx/defs.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbScene, pqObjectWithProperties);

tbScene::tbScene()
{
    SetXmlName(wxT("Scene"));
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Scene"));
    AddProperty(&m_Description);
}

void tbScene::Play(int fadeMs)
{
    ++m_PlayCount;
    m_LastFadeMs = fadeMs;
}

void tbScene::Release(int fadeMs)
{
    ++m_ReleaseCount;
    m_LastFadeMs = fadeMs;
}

int tbSceneWizard::ms_LastRunFixtureChoice = -1;

tbSceneWizard::tbSceneWizard(wxWindow*, tbScene* scene) : m_Scene(scene), m_ReturnCode(wxID_CANCEL)
{
    if (scene)
        m_FixtureChoice = 4;
}

bool tbSceneWizard::Run()
{
    ms_LastRunFixtureChoice = m_FixtureChoice;
    return false;
}

tbScene* tbSceneWizard::Apply()
{
    return m_Scene ? m_Scene : new tbScene();
}
