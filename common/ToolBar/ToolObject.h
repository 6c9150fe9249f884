#pragma once
// A user tool: a named one-click action on fixtures, a universe, a scene, a
// group or the nodes of a partial file. Every tool carries the settings of
// all five kinds; "Tool Type" picks the ones a run uses. Tools live in the
// show's pool, are saved in its "Tools" section and get one button each on
// the tool bar.
#include "Library/Object/DialogList.h"
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dynarray.h>

#include <functional>
#include <vector>

class pqPool;
class tbFixture;
class tbToolBar;
class tbUniverse;
class wxImageList;
class wxWindow;

class tbToolObject : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbToolObject);

public:
    enum ToolType
    {
        TOOL_FIXTURE = 0,
        TOOL_UNIVERSE = 1,
        TOOL_SCENE = 2,
        TOOL_GROUP_SELECT = 3,
        TOOL_SWITCH_NODE_CONFIG = 4,
    };
    enum FixtureAction
    {
        FIXTURE_RELEASE = 0,
        FIXTURE_DEFAULT = 1,
        FIXTURE_LOCK = 2,
        FIXTURE_MACRO = 3,
        FIXTURE_FADE_OUT = 4,
        FIXTURE_RELEASE_FADE_OUT = 5,
    };
    enum SelectType
    {
        SELECT_ALL = 0,
        SELECT_GROUP = 1,
        SELECT_FIXTURE = 2,
        SELECT_CUSTOM = 3,
        SELECT_LIVE = 4,
    };
    // The built-in button images.
    static const int kImageCount = 9;
    // The fixed duration of the intensity fades of the Macro, Fade Out and
    // Release Fade Out actions.
    static const int kIntensityFadeMs = 5000;

    tbToolObject();
    ~tbToolObject() override;

    // Runs the tool; with a parent and Confirmation on it asks first (unless
    // its question is open already, when it runs at once).
    void Execute(wxWindow* parent);
    // A run would ask the user (a partial file tool without a path asks for
    // the file): never from a remote request.
    bool AsksWhenRun() const { return m_ToolType.GetValue() == TOOL_SWITCH_NODE_CONFIG && m_PartialFile.GetValue().empty(); }
    // Picks up the answer of a closed question. A Yes runs the tool once the
    // event loop is back, after the timer's walk over the pool: a run may
    // add, remove and change the pool's objects.
    void OnTimer(int elapsedMs) override;

    void SaveExtraXml(wxXmlNode* element) override;
    void LoadExtraXml(wxXmlNode* element) override;

    // The "Tools" section: every "Tool" child becomes a tool of the pool
    // (g_Pool unless given) with a button on the bar (when there is one).
    static void LoadToolsFromXml(wxXmlNode* section, tbToolBar* toolBar, pqPool* pool = nullptr);

    // The built-in image of that index; any other index gives "No Image".
    void SetBitmapByIndex(unsigned index);
    // The button image (made on first use, so a show read without a display
    // makes no bitmap).
    const wxBitmap& GetBitmap();
    int GetBitmapIndex() const { return m_BitmapIndex; }
    static wxBitmap MakeBitmap(unsigned index);
    static void FillImageList(wxImageList* images);
    static wxArrayString FillBitmapChoice();

    // The fixtures a Fixture tool acts on now, in pool order.
    std::vector<tbFixture*> CollectFixtures();

    // Where a Switch Node Config tool hands its path; the main frame's
    // partial load unless set (tests record here). The path may be filled in
    // by a load that asks for a file.
    static std::function<void(wxString& path)> ms_LoadPartialFile;
    // Where a Universe tool's Control sends its command text; the universe's
    // own keypad unless set.
    static std::function<void(tbUniverse* universe, const wxString& command)> ms_ExecuteUniverseCommand;

    pqCategoryProperty m_Generic;
    pqUIntProperty m_Id;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqUIntProperty m_BitmapNr;
    pqBoolProperty m_Confirmation;
    pqEnumProperty m_ToolType;
    pqCategoryProperty m_UniverseTool;
    pqStringProperty m_UniverseControlString;
    pqUIntProperty m_UniverseId;
    pqEnumProperty m_UniverseAction;
    pqEnumProperty m_UniverseType;
    pqCategoryProperty m_FixtureTool;
    pqEnumProperty m_FixtureAction;
    pqEnumProperty m_SelectType;
    pqUIntProperty m_SelectNr;
    pqStringProperty m_Macro;
    pqBoolProperty m_UseFade;
    pqEnumProperty m_FadeIntensityType;
    pqCategoryProperty m_SceneTool;
    pqEnumProperty m_SceneAction;
    pqUIntProperty m_SceneId;
    pqUIntProperty m_FadeTime;
    pqCategoryProperty m_SwitchTool;
    pqStringProperty m_PartialFile;

    // The custom selection: fixture IDs.
    wxArrayInt m_FixtureIDs;
    // The open confirmation question.
    pqDialogList m_Dialogs;
    bool m_ConfirmPending = false;

private:
    void Run();
    void RunUniverse();
    void RunFixtures();
    void RunScene();
    void RunGroupSelect();

    wxBitmap m_Bitmap;
    int m_BitmapIndex = 0;
};
