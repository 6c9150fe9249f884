#pragma once
// A patched fixture: its identity texts, its binding to one mode of a library
// fixture, its patch and its look on the plan.
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/TembraObjects/FixtureIdProperty.h"
#include "common/TembraObjects/FixtureParameter.h"

#include <memory>
#include <vector>

extern bool g_HighlightOn;
class tbLibFixture;
class tbLibParameter;
class tbLibMacro;
class tbFixtureLibrary;
class tbRdmDevice;
class tbLibMacroStep;
class tbNetworkItem;
class wxGraphicsContext;
class tbUniverse;
class pqObjectWithPropertiesPool;
class wxXmlNode;
class pqPool;
class tbKeptElements;

class tbFixture : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbFixture);

public:
    // The range of "ID".
    static constexpr std::uint32_t kMinId = 1, kMaxId = 100000;

    tbFixture();
    // A fixture bound to the library fixture mode from the start, as
    // SetLibraryFixture binds it, its patch made once; null is tbFixture().
    explicit tbFixture(tbLibFixture* libFixture);
    ~tbFixture() override;

    // Fixtures live on huge pages where the system gives them: the tick
    // visits every fixture of a large show, and a page of its own for each
    // would miss the address translation cache on every one.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes);

    // A fixture that enters the show records its grid edits for undo.
    void AttachToShow();

    // The fixture's own context-menu entries (FixtureContextMenu.cpp).
    enum
    {
        ID_CREATE_GROUP = 6100,
        ID_DUPLICATE = 6101,
        ID_REPLACE = 6102,
        ID_SELECT_RDM_DEVICE = 6103,
        ID_REMOVE_RDM_DEVICE = 6104,
        ID_CREATE_SCENE = 6105,
    };
    // Only a selected fixture adds entries.
    void AppendContextMenu(wxMenu* menu) override;
    // parent parents the dialogs and wizards that a command opens.
    void OnContextMenu(wxCommandEvent& event, wxWindow* parent = nullptr) override;
    // A new group of the selected fixtures, named by the user.
    static void CreateGroupFromSelection(wxWindow* parent);
    // The commands behind the entries.
    void Duplicate();
    void ReplaceSelected(wxWindow* parent);
    void SelectMatchedRdmDevice();
    static void RemoveMatchedRdmDevices();
    static void CreateSceneFromSelection(wxWindow* parent);
    // The selected fixtures of g_Pool ("GenericDescription==Fixture"), in
    // pool order.
    static std::vector<tbFixture*> GetSelectedFixtures();
    // The object as one of the show's fixtures (what
    // "GenericDescription==Fixture" picks), else null.
    static tbFixture* FromObject(pqObjectWithProperties* object);
    // The object is a fixture that has not been deleted (GUI thread).
    static bool IsLive(const void* object);

    // Highlight mode for the selected fixtures of the pool, on and off.
    static void HighlightSelected();
    static void UnhighlightSelected();
    // In highlight mode the selection adds or removes the highlight.
    void SetSelected(bool select, bool notify = true, int modifiers = 0) override;
    // Keeps the link to the matched RDM device in step with its presence;
    // with the devices given (the list changed) a lost link is made again.
    void CheckRdmLink(pqObjectWithPropertiesPool& rdmDevices);
    // A universe that is being deleted: the parameter values on it lose it
    // and it leaves the fixture's universe list.
    void RemoveUniverse(tbUniverse* universe);
    // Finds the library fixture that the element's "Generic" children name
    // ("Manufacturer", "Type", "Mode") and binds it; nothing when none is found.
    void MatchLibraryFixture(wxXmlNode* element);

    // Binds the fixture to a library fixture mode (the library keeps it):
    // one patch part per cell, the standard parameter indexes. Null changes
    // nothing. "Manufacturer", "Type" and "Mode" are the caller's to set.
    void SetLibraryFixture(tbLibFixture* libFixture);
    tbLibFixture* GetLibraryFixture() const { return m_LibFixture; }
    // "Color" takes the library fixture's colour; null changes nothing.
    void SetColour(tbLibFixture* libFixture);
    // A new fixture bound to the library fixture mode with its colour, its
    // "Manufacturer", "Type", "Mode" and, as "Name", the fixture's name.
    static tbFixture* NewFromLibrary(tbLibFixture* libFixture);
    // Copies the index of the standard parameters again and resolves the patch.
    void RefreshPatch();
    // The parameter values anew from the bound library fixture (the old ones
    // released, last first); nothing without one.
    void CreateParameters();
    tbFixtureParameter* FindParameterByName(const wxString& name) const;
    tbFixtureParameter* FindParameterByLibParameter(const tbLibParameter* parameter) const;
    tbFixtureParameter* GetParameter(size_t index) const;
    // The smallest ID from start upwards that no fixture of the list has and
    // no kept fixture of the open show (g_KeptFixtures).
    static std::uint32_t GetUniqueID(std::uint32_t start, pqObjectWithPropertiesPool* fixtures);

    // --- control ---
    // Action 0 release, 1 highlight, 2 default; index -1 every parameter;
    // fadeMs -1 is the ControlFadeTime preference.
    void ApplyToParameters(int action, int index, int layer, int fadeMs);
    // Layer 4 the test layer, 1 the direct layer, at once.
    void SetParameterValue(int level, int index, int layer);
    void Lock();
    // Ends a test, then releases the test layer and every layer at once.
    void Release();
    void TogglePause();
    // Index -1 is the parameter test, else a test macro of the library's list.
    void StartTest(int testIndex, int stepTimeMs, bool invertDefaults);
    // The bound library fixture's macro of that name on the layer (16, or 4
    // for a test macro), after delayMs when it is not 0.
    void StartMacro(const wxString& name, int delayMs, std::uint32_t layer);
    void RunMacro(const wxString& name, std::uint32_t layer);
    // The library read its test macros again; old holds the macros of the
    // earlier reading (still alive). A fixture running one of them as its
    // test follows the library's new macro of the same name at the same
    // step; without one its test stops, its levels staying as set.
    static void RebindTestMacros(const std::vector<tbLibMacro*>& old, const tbFixtureLibrary& library);
    void BeginIntensityFade(bool release, int fadeMs);
    void FadeOutIntensity(bool release, int fadeMs, int layer);
    void RaiseFadeToDefault();
    // What the fixture's test is doing; empty when none runs.
    wxString GetStateText() const;
    // The tick's inner steps.
    void StepTest(int elapsedMs);
    void ExecuteMacroStep();
    void StepParameterTest(int elapsedMs);
    tbFixtureParameter* NextTestParameter(tbFixtureParameter* current) const;
    // "Status": the largest winning layer over the parameter values.
    void UpdateStatus();
    // The same after only these parameters changed (their active layers
    // before given): while none fell, the others are not walked. Every move
    // of a slider over a thousand fixtures comes here.
    void UpdateStatusAfter(tbFixtureParameter* const* changed, const std::uint32_t* before, int count);
    void OnTimer(int elapsedMs) override;
    // Stage 0 the tick line; stage 1, while a fade or test runs, the first
    // values' tick lines and the patch property.
    void PrefetchTick(int stage) const override;
    // Only while a fade, test or macro runs (or waits to run): a show's idle
    // fixtures are left out of the main timer's walk.
    bool NeedsTick() const override
    {
        return (m_RunningMacro && m_MacroLayer) || m_DelayedMacroTime > 0 || m_TestState == 1 || m_FadeTimeLeft > 0;
    }
    // "GenericDescription" and "GenericID": the order of the show file.
    wxArrayString GetSortKeys() override;
    // The fixtures' part of the print sheet; texts escaped.
    wxString GetHtmlHeader() override;
    wxString GetHtmlRow() override;
    wxString GetHtmlFooter() override;
    void LoadExtraXml(wxXmlNode* element) override;

    // Parameter values keep the fixture a user of their universes.
    void UseUniverse(tbUniverse* universe);
    // Leaves the universe when no parameter value uses it (and no patch part
    // names it any more).
    void DropUniverseIfUnused(tbUniverse* universe);
    const std::vector<tbUniverse*>& GetUniverses() const { return m_Universes; }
    // A grid edit of the patch resolves it again.
    void OnPropertyChanged(const wxString& name) override;
    // A copy for the add and duplicate commands: the texts, colour, status and
    // binding of source; "ID" is baseId + offset (source's ID + offset for
    // baseId 0) without the uniqueness step. Note, info and patch are not copied.
    void CopyFrom(tbFixture* source, int offset, int baseId);

    // The fixture parameter view's header of the library fixture mode and
    // this fixture's row, drawn at the context's origin from parameter
    // firstParameter on; a value text of a row (FixtureCanvasDrawing.cpp).
    void DrawParameterList(wxGraphicsContext* gc, int firstParameter);
    void DrawOnFixtureCanvas(wxGraphicsContext* gc, int firstParameter, int viewMode);
    static void FormatParameterValue(wxGraphicsContext* gc, int level, int viewMode, const tbLibParameter* parameter, int column,
                                     int offset);
    static wxString FormatParameterText(int level, int viewMode, const tbLibParameter* parameter);

    // The partner network item of a hybrid fixture: a network item becomes
    // the partner and "Partner" shows its address and name; anything else
    // only drops the earlier partner.
    void LinkPartner(pqObjectWithProperties* object);
    // Drops the partner link on both sides.
    void UnlinkPartner();
    // The "Fixtures" section: every "Fixture" child that the library knows
    // becomes a bound fixture of the pool (g_Pool unless given); one message
    // tells how many it does not know. Given a list, a copy of each of those
    // elements is appended to it, to be saved again unchanged.
    static void LoadFixtures(wxXmlNode* section, pqPool* pool = nullptr,
                             tbKeptElements* unmade = nullptr);
    // Its picture on the plan: the box with its ID, and the live detail over
    // it by the zoom (FixturePlanDrawing.cpp).
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom) override;

    // The network item that is also this fixture (set by its LinkPartner).
    tbNetworkItem* m_PartnerItem = nullptr;
    pqCategoryProperty m_Generic;
    tbFixtureIdProperty m_Id;
    pqStringProperty m_Name;
    pqStringProperty m_Location;
    pqStringProperty m_Note;
    pqStringProperty m_Info;
    pqStringProperty m_Description;
    pqStringProperty m_Manufacturer;
    pqStringProperty m_Type;
    pqStringProperty m_Mode;
    pqStringProperty m_RdmUidText;
    pqStringProperty m_PartnerText;
    pqEnumProperty m_Status;
    // m_Status was last worked out from the parameters as they stand (not
    // copied, parameters not made anew since): UpdateStatusAfter may rely on it.
    bool m_StatusExact = false;
    // Raised whenever any fixture's parameter values are released for a new
    // binding, made anew or ended, or its status stops following them: what
    // keeps pointers to values (or trusts their fixtures' status) between two
    // calls compares it.
    static unsigned long GetValuesGeneration() { return ms_ValuesGeneration; }
    pqCategoryProperty m_PlanView;
    pqColorProperty m_Colour;
    pqCategoryProperty m_PatchInformation;
    tbMultiPatchProperty m_Patch;

    tbFixtureParameterList m_Parameters;
    // UID of the matched RDM device (48 significant bits) and its
    // sub-device (0: the root): the whole key the link is made again by.
    std::uint64_t m_RdmUid = 0;
    std::uint32_t m_RdmSubDevice = 0;
    // The matched RDM device, linked now; written only through
    // tbRdmDevice::SetFixtureDevice. Its m_MatchedFixture may name another
    // fixture that was matched later.
    tbRdmDevice* m_RdmDevice = nullptr;
    // The devices whose m_MatchedFixture is this fixture (kept by
    // tbRdmDevice::SetMatchedFixture).
    std::vector<tbRdmDevice*> m_DevicesNamingThis;
    // What every tick reads stands together in one cache line.
    // The longest direct fade still running (ms).
    alignas(64) int m_FadeTimeLeft = 0;
    // Macros and tests; the macro and its step belong to the fixture library.
    std::uint32_t m_MacroLayer = 0;
    tbLibMacro* m_RunningMacro = nullptr;
    int m_DelayedMacroTime = 0;
    // 0 idle, 1 running, 2 paused.
    std::uint32_t m_TestState = 0;
    int m_TestIndex = -1;

private:
    // The storage of m_Parameters, made and ended by the fixture.
    tbFixtureParameter* m_ParameterBlock = nullptr;
    size_t m_ParameterBlockSize = 0;

public:
    tbLibMacroStep* m_MacroStep = nullptr;
    int m_MacroWait = 0;
    int m_ReleaseIntensityAtEnd = 0;
    wxString m_DelayedMacroName;
    std::uint32_t m_DelayedMacroLayer = 0;
    int m_TestStepTime = 0;
    int m_TestElapsed = 0;
    tbFixtureParameter* m_TestParameter = nullptr;  // one of m_Parameters, or null
    bool m_TestDelayTaken = false;

    // Library parameter indexes of Intensity, Pan, Tilt, Cyan, Magenta,
    // Yellow, Red, Green, Blue, White; -1 where the fixture has none.
    int m_ParameterIndexes[10];

private:
    void CopyParameterIndexes();
    // The parameter values of the bound library fixture, placed by the patch.
    void BindParameters();
    // The status no longer follows the values (and kept values may go).
    void MarkStatusInexact()
    {
        m_StatusExact = false;
        ++ms_ValuesGeneration;
    }
    static unsigned long ms_ValuesGeneration;

    void DeleteParameters();
    // Every parameter value with a layer set releases its channel.
    void ReleaseParameters();

    tbLibFixture* m_LibFixture = nullptr;  // not owned: the library caches it
    // The universes the parameter values use; the fixture is a user of each.
    std::vector<tbUniverse*> m_Universes;
};
