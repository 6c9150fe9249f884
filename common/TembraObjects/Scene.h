#pragma once
// A scene: stored parameter values of chosen fixtures. Stand-in: the name and
// kind that the main frame uses until the scenes arrive.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

class wxWindow;

class tbScene : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbScene);

public:
    tbScene();

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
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
