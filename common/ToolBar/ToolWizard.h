#pragma once
// The tool wizard: the tool type, its target, the action with its options,
// the button image, the confirmation option and the name, page by page. It
// makes a new tool or changes one of the show. The answers reach the tool
// only in BuildTool, so a wizard that is cancelled leaves an edited tool
// exactly as it was.
#include "Library/Dialogs/Wizard.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/imaglist.h>

class tbToolObject;

class tbToolWizard : public pqWizard
{
public:
    enum
    {
        PAGE_TOOL_TYPE = 6000,
        PAGE_TARGET = 6001,
        PAGE_UNIVERSE_ACTION = 6002,
        PAGE_UNIVERSE_COMMAND = 6003,
        PAGE_UNIVERSE_BITMAP = 6004,
        PAGE_FIXTURE_SELECTION = 6006,
        PAGE_FIXTURE_ACTION = 6007,
        PAGE_MACRO = 6008,
        PAGE_FADE_INTENSITY = 6010,
        PAGE_MACRO_BITMAP = 6011,
        PAGE_SCENE = 6012,
        PAGE_FADE_TIME = 6013,
        PAGE_SCENE_BITMAP = 6014,
        PAGE_GROUP_BITMAP = 6015,
        PAGE_FILE_BITMAP = 6016,
        PAGE_OPTIONS = 6017,
        PAGE_NAME = 6018,
        PAGE_END = 6019,
    };

    // Without a tool the wizard makes a new one, else it edits the tool.
    tbToolWizard(wxWindow* parent, tbToolObject* tool);
    ~tbToolWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;

    // After Finish: the answers written into the tool, which is returned
    // (a new one belongs to the caller from then on). Null when the tool
    // being edited was deleted meanwhile.
    tbToolObject* BuildTool();
    // The tool being edited, or null once it was deleted.
    tbToolObject* GetTool() const { return m_Tool; }
    // The proposed name for the present answers.
    wxString BuildToolDescription() const;
    // One more than the highest tool ID of g_Pool; 1 without tools.
    static int NextToolNumber();
    // The ID at the front of a list text ("3: Front" gives 3), 0 without one.
    static int ListTextNumber(const wxString& text);

    tbToolObject* m_Tool = nullptr;
    bool m_EditMode = false;
    int m_ToolType = 0;
    int m_Bitmap = 0;
    wxString m_Universe;
    int m_SelectType = 0;
    int m_FadeIntensity = 0;
    int m_FixtureAction = 0;
    int m_UniverseAction = 0;
    int m_SceneAction = 0;
    wxString m_Target;
    wxString m_Scene;
    wxString m_PartialFile;
    wxString m_Macro;
    int m_FadeTime = 0;
    // Bit 0 confirm before executing, bit 1 use the default fade time.
    unsigned m_Options = 0;
    wxImageList m_ImageList;
    // What the name and the universe command pages edit.
    pqStringProperty m_NameAnswer;
    pqStringProperty m_ControlAnswer;

private:
    pqWizardPage* MakeBitmapPage(int pageId, pqWizardPage* previous);
    wxArrayString MacroChoices() const;
    void OnToolDeleted(wxCommandEvent& event);
    bool m_ToolTaken = false;
};
