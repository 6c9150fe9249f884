#pragma once
// A scene: stored levels for the parameters of chosen fixtures, put back on
// their direct layer with a fade when it plays. A scene names its fixtures
// only by ID and finds them in the pool each time it acts, so a fixture that
// is deleted or renumbered simply drops out of its reach.
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class pqPool;
class tbFixture;
class wxWindow;

// One fixture's stored levels: one value per parameter, in the order of the
// fixture's parameters; 0..255 a level, -1 nothing stored (left alone).
class tbSceneFixture
{
public:
    // No fixture (-1) and no values.
    tbSceneFixture() = default;
    // The fixture's ID and a 0 for each of its parameters.
    explicit tbSceneFixture(const tbFixture* fixture);

    // n zeros.
    void ResetValues(size_t n) { m_Values.assign(n, 0); }

    std::int32_t m_FixtureID = -1;
    std::vector<std::int32_t> m_Values;
};

using tbSceneFixtureList = std::vector<std::unique_ptr<tbSceneFixture>>;

class tbScene : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbScene);

public:
    // Context-menu entries.
    enum
    {
        ID_UPDATE_SCENE = 6101,
        ID_DUPLICATE_SCENE = 6102,
    };
    // The range of "ID".
    static constexpr std::uint32_t kMinId = 1, kMaxId = 10000;
    // The most values an entry holds, captured or read from a file; a
    // fixture with more parameters is captured up to here.
    static constexpr std::int32_t kMaxParameterCount = 4096;

    // "New Scene", ID 1, no entries.
    tbScene();
    explicit tbScene(const wxString& name);
    ~tbScene() override;

    // A scene that enters the show records its grid edits for undo.
    void AttachToShow();

    // The entries become the levels of these fixtures now, in this order.
    void Capture(const std::vector<tbFixture*>& fixtures);
    // The same with the pool's fixtures that the scene holds already.
    void Capture();
    // The stored levels onto the direct layer of the scene's fixtures; 0 at
    // once.
    void Play(int fadeMs);
    // Every parameter of the scene's fixtures lets go of its direct layer;
    // -1 is the ControlFadeTime preference.
    void Release(int fadeMs);

    // The first entry of that fixture, or null.
    tbSceneFixture* FindFixtureEntry(std::int32_t fixtureId) const;
    // Appends the entry (the scene owns it) and its ID.
    void AppendEntry(std::unique_ptr<tbSceneFixture> entry);
    // Deletes every entry.
    void ClearFixtures();
    const tbSceneFixtureList& GetSceneFixtures() const { return m_SceneFixtures; }
    const std::vector<std::int32_t>& GetFixtureIDs() const { return m_FixtureIDs; }

    // The pool's fixtures ("GenericDescription==Fixture", pool order) whose
    // ID the scene holds, each with the first entry of its ID.
    std::vector<std::pair<tbFixture*, const tbSceneFixture*>> FindMembers() const;

    void CopyPropertiesFrom(pqObjectWithProperties* source) override;
    void SaveExtraXml(wxXmlNode* element) override;
    void LoadExtraXml(wxXmlNode* element) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenu(wxCommandEvent& event, wxWindow* parent = nullptr) override;

    // The scene wizard on this scene; on Finish it is captured again and
    // moves to the end of the pool.
    void Update(wxWindow* parent);
    // A copy named with " (Copy)" and a free ID, added to the pool; null
    // when the pool refused it.
    tbScene* Duplicate();

    // The "Scenes" section: every "Scene" child becomes a scene of the pool
    // (g_Pool unless given).
    static void LoadScenes(wxXmlNode* section, pqPool* pool = nullptr);

    wxString GetName() const { return m_Name.GetValue(); }
    std::uint32_t GetId() const { return m_Id.GetValue(); }

    pqCategoryProperty m_Generic;
    pqUIntProperty m_Id;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqBoolProperty m_OnlyControlledParameters;

private:
    void Build(const wxString& name);

    // The entries, and their fixture IDs in the same order.
    tbSceneFixtureList m_SceneFixtures;
    std::vector<std::int32_t> m_FixtureIDs;
    // Raised by every change of the entries, and shared with a Play or
    // Release under way: a listener that a fixture tells of its change may
    // change or delete the scene, and the walk stops then.
    std::shared_ptr<std::uint64_t> m_EntriesRevision = std::make_shared<std::uint64_t>(0);
};
