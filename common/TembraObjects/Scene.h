#pragma once
// A scene: stored parameter values of chosen fixtures. Stand-in: the name and
// kind that the main frame uses, and Play and Release as the control panel
// calls them, until the scenes arrive.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

class wxWindow;

class tbScene : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbScene);

public:
    tbScene();

    // Puts the stored values on the direct layer of the scene's fixtures,
    // fading over fadeMs (0: at once). Stand-in: counts the call and keeps
    // its fade until the scenes arrive.
    void Play(int fadeMs);
    // Releases the direct layer of every parameter of the scene's fixtures
    // (fadeMs -1: the default fade). Stand-in: counts the call and keeps its
    // fade.
    void Release(int fadeMs);

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;

    // What Play and Release were asked (read by tests until the scenes arrive).
    int m_PlayCount = 0;
    int m_ReleaseCount = 0;
    int m_LastFadeMs = -2;
};

// The scene wizard. Stand-in: it has no pages yet, so it never finishes.
class tbSceneWizard
{
public:
    tbSceneWizard(wxWindow* owner, tbScene* scene);
    bool Run();
    int GetReturnCode() const { return m_ReturnCode; }
    // After a finished run: the new scene (the caller owns it).
    tbScene* Apply();
    void Destroy() {}

    // Which fixtures the scene covers: 0 all, 1 a group, 2 one fixture, 3 the
    // selected fixtures, 4 those the scene holds. Callers may preset it.
    int m_FixtureChoice = 0;
    // The fixture choice of the last run (read by tests).
    static int ms_LastRunFixtureChoice;

private:
    tbScene* m_Scene;
    int m_ReturnCode;
};
