/*
 * Tests of pqObjectWithProperties. They cover how AddProperty names a property from the current
 * category key and its label, and how FindProperty, GetValueText and FindPropertyByLabel answer
 * after each change of the list or of a name. They also cover placing a property by category,
 * copying values and flags, selection as the owner grid and the listeners see it, the shared list
 * of selected objects, change and deletion events, and the texts that objects of one kind share.
 * Thing is the fixture kind: two categories, each followed by string properties. PairProperty,
 * RecordingGrid, ClickThing and EventLog record what the object does to them. The Walk helpers
 * answer by a plain linear search and serve as the reference for the indexed lookups.
 */
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/MultiProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
// A property with the children x and y, holding one text for both.
class PairProperty : public pqMultiProperty
{
public:
    // Init names the property by its label. The children x and y go straight into the base's
    // child-name list.
    PairProperty(pqObjectWithProperties* owner, const wxString& label) : pqMultiProperty(owner)
    {
        Init(owner, label);
        m_ChildNames.Add(wxT("x"));
        m_ChildNames.Add(wxT("y"));
    }
    // One text stands for both children: the string and the variant return it unchanged, and
    // SetValueFromVariant replaces it.
    wxString value = wxT("1,2");
    // Counts CopyFrom calls, so a test can see that CopyPropertiesFrom used it exactly once.
    int copies = 0;

    void SaveToXml(wxXmlNode* element) override { element->AddAttribute(GetXmlName(), value); }
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant& v, int) override { value = v.GetString(); }
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return value; }
    int Compare(const pqProperty*) const override { return 0; }
    wxVariant GetValueAsVariant() const override { return wxVariant(value); }
    // The cast holds because the tests only copy between two PairProperty objects.
    void CopyFrom(pqMultiProperty* other) override
    {
        value = static_cast<PairProperty*>(other)->value;
        ++copies;
    }
};

// An object kind built as the kinds build themselves.
class Thing : public pqObjectWithProperties
{
public:
    // Each AddProperty after a category takes that category's key as its category and as its name
    // prefix, giving names like "GenericDescription". Description alone carries pqPROPERTY_KEY.
    // The object's XML name comes out as "Test_Thing", with the blank turned into "_".
    explicit Thing(pqPropertyGrid* owner = nullptr) : pqObjectWithProperties(owner)
    {
        generic.Init(this, wxT("Generic"));
        description.Init(this, wxT("Description"), wxPG_LABEL, pqPROPERTY_KEY, wxT("Fixture"));
        universeType.Init(this, wxT("Universe Type"), wxPG_LABEL, 0, wxT("0"));
        position.Init(this, wxT("Position"));
        x.Init(this, wxT("x"), wxPG_LABEL, 0, wxT("10"));
        y.Init(this, wxT("y"), wxPG_LABEL, 0, wxT("20"));
        AddProperty(&generic);
        AddProperty(&description);
        AddProperty(&universeType);
        AddProperty(&position);
        AddProperty(&x);
        AddProperty(&y);
        SetXmlName(wxT("Test Thing"));
    }
    pqCategoryProperty generic, position;
    pqStringProperty description, universeType, x, y;
};

// Property names in list order, read by index, for comparing whole lists.
std::vector<wxString> Names(pqObjectWithProperties& o)
{
    std::vector<wxString> names;
    for (size_t i = 0; i < o.GetPropertyCount(); ++i)
        names.push_back(o.GetProperty(i)->GetName());
    return names;
}

// Records what the owner grid is told.
class RecordingGrid : public pqPropertyGrid
{
public:
    // One record per call: whether it was a selection, which object, and the removeReference
    // argument of a deselection.
    struct Call
    {
        bool selected;
        pqObjectWithProperties* object;
        bool removeReference;
    };
    std::vector<Call> calls;
    // Adds itself as a reference on selection, so a later deselection with removeReference can be
    // seen to take that reference away.
    void ObjectSelected(pqObjectWithProperties* object) override
    {
        calls.push_back({true, object, false});
        object->AddReference(this);
    }
    bool ObjectDeselected(pqObjectWithProperties* object, bool removeReference) override
    {
        calls.push_back({false, object, removeReference});
        // The base class takes the reference away when removeReference is set.
        return pqPropertyGrid::ObjectDeselected(object, removeReference);
    }
};

// A kind that keeps the modifier code it was selected with.
class ClickThing : public Thing
{
public:
    using Thing::Thing;
    std::vector<int> modifiers;
    std::vector<bool> hooks;
    // Records the modifier code before passing the call on, so every call is logged, even one that
    // changes nothing.
    void SetSelected(bool select, bool notify, int mods) override
    {
        modifiers.push_back(mods);
        Thing::SetSelected(select, notify, mods);
    }
    // Called by SetSelected only when the state changes. It records the new state.
    void OnSelectionChanged(bool selected) override { hooks.push_back(selected); }
};

// Logs the types of the three object events it is bound to, in the order they arrive.
struct EventLog : wxEvtHandler
{
    std::vector<wxEventType> types;
    EventLog()
    {
        for (const wxEventTypeTag<wxCommandEvent>& t : {pqEVT_OBJECT_SELECTED, pqEVT_OBJECT_DESELECTED, pqEVT_OBJECT_CHANGED})
            Bind(t, [this](wxCommandEvent& e) { types.push_back(e.GetEventType()); });
    }
};
}  // namespace

// A property's name is its category key followed by its label. A category's own name is its label,
// and its category is its key. FindProperty matches only the full name, so "Description" finds
// nothing. An unknown name gives an empty text.
TEST(ObjectWithProperties, NamesUnderCategories)
{
    Thing t;
    EXPECT_EQ(Names(t), (std::vector<wxString>{wxT("Generic"), wxT("GenericDescription"), wxT("GenericUniverse Type"),
                                               wxT("Position"), wxT("Positionx"), wxT("Positiony")}));
    EXPECT_EQ(t.description.GetCategory(), wxT("Generic"));
    EXPECT_EQ(t.universeType.GetCategory(), wxT("Generic"));
    EXPECT_EQ(t.universeType.GetXmlName(), wxT("Universe_Type"));
    EXPECT_EQ(t.generic.GetName(), wxT("Generic"));
    EXPECT_EQ(t.generic.GetCategory(), wxT("Generic"));
    EXPECT_EQ(t.GetXmlName(), wxT("Test_Thing"));

    EXPECT_EQ(t.FindProperty(wxT("GenericDescription")), &t.description);
    EXPECT_EQ(t.FindProperty(wxT("GenericUniverse Type")), &t.universeType);
    EXPECT_EQ(t.FindProperty(wxT("Description")), nullptr);
    EXPECT_EQ(t.GetValueText(wxT("GenericDescription")), wxT("Fixture"));
    EXPECT_EQ(t.GetDisplayText(wxT("GenericUniverse Type")), wxT("0"));
    EXPECT_EQ(t.GetValueText(wxT("Nothing")), wxString());
    EXPECT_EQ(t.GetValueByLabel(wxT("Universe Type")), wxT("0"));
    EXPECT_EQ(t.FindPropertyByLabel(wxT("x")), &t.x);

    // Blanks of a category become "_" in the key, the label's blanks stay in the name.
    pqObjectWithProperties o;
    pqCategoryProperty cat(&o, wxT("Port Settings"));
    pqStringProperty mode(&o, wxT("Merge Mode"));
    pqStringProperty free(&o, wxT("Free"));
    // Added before any category: the name is the label alone, and the category is empty.
    o.AddProperty(&free);
    o.AddProperty(&cat);
    o.AddProperty(&mode);
    EXPECT_EQ(free.GetName(), wxT("Free"));
    EXPECT_TRUE(free.GetCategory().empty());
    EXPECT_EQ(cat.GetName(), wxT("Port Settings"));
    EXPECT_EQ(cat.GetCategory(), wxT("Port_Settings"));
    EXPECT_EQ(mode.GetName(), wxT("Port_SettingsMerge Mode"));
    // GetPropertyNames of a category key lists only the properties inside it. The category
    // property itself is left out, even though its category is that key.
    EXPECT_EQ(o.GetPropertyNames(wxT("Port_Settings")), (wxArrayString(1, &mode.GetName())));
}

TEST(ObjectWithProperties, AddedPropertyIsNamedCategoryAndLabelWhateverItsNameWas)
{
    // The name is made only when it differs; a name that happens to be right
    // already must still be found, and one that is not is replaced.
    struct Case
    {
        const char* what;
        bool inCategory;
        const wxChar* nameBefore;  // null: as Init leaves it
        const wxChar* expected;
    };
    // Each case gives z a name before AddProperty, or leaves the one Init gave it. It then expects
    // the name made from the current category and the label, and checks that lookups follow a
    // later rename and the removal. The "same length" case has a name as long as the right one,
    // but different.
    const Case cases[] = {
        {"outside, as Init left it", false, nullptr, wxT("z")},
        {"outside, named otherwise", false, wxT("Other"), wxT("z")},
        {"outside, named longer", false, wxT("zz"), wxT("z")},
        {"inside, as Init left it", true, nullptr, wxT("Port_Settingsz")},
        {"inside, already right", true, wxT("Port_Settingsz"), wxT("Port_Settingsz")},
        {"inside, same length, other category", true, wxT("Port_Settingz_"), wxT("Port_Settingsz")},
        {"inside, label alone", true, wxT("z"), wxT("Port_Settingsz")},
    };
    for (const Case& c : cases)
    {
        pqObjectWithProperties o;
        pqCategoryProperty cat(&o, wxT("Port Settings"));
        pqStringProperty z(&o, wxT("z"));
        pqStringProperty other(&o, wxT("Other"));
        o.AddProperty(&other);
        // Without the category, the last property added is "Other", which has no category, so z is
        // named by its label alone.
        if (c.inCategory)
            o.AddProperty(&cat);
        if (c.nameBefore)
            z.SetName(c.nameBefore);
        o.AddProperty(&z);
        EXPECT_EQ(z.GetName(), c.expected) << c.what;
        EXPECT_EQ(o.FindProperty(c.expected), &z) << c.what;
        EXPECT_EQ(z.GetCategory(), c.inCategory ? wxT("Port_Settings") : wxT("")) << c.what;
        // Renamed and deleted afterwards, the index follows.
        z.SetName(wxT("Renamed"));
        EXPECT_EQ(o.FindProperty(c.expected), nullptr) << c.what;
        EXPECT_EQ(o.FindProperty(wxT("Renamed")), &z) << c.what;
        o.RemoveProperty(&z);
        EXPECT_EQ(o.FindProperty(wxT("Renamed")), nullptr) << c.what;
        // "Other", added before z, is still found after z is renamed and removed.
        EXPECT_EQ(o.FindProperty(wxT("Other")), &other) << c.what;
    }
}

// Adding the category that is already there moves it to the end and makes it current again. Then
// "again", whose name comes out as "GenericDescription", replaces the description property and is
// appended after it.
TEST(ObjectWithProperties, SameNameReplacesAndMovesToTheEnd)
{
    Thing t;
    pqStringProperty again(&t, wxT("Description"), wxPG_LABEL, 0, wxT("second"));
    // Re-enter the Generic category, then add a property of the same label.
    t.AddProperty(&t.generic);
    t.AddProperty(&again);
    EXPECT_EQ(Names(t), (std::vector<wxString>{wxT("GenericUniverse Type"), wxT("Position"), wxT("Positionx"),
                                               wxT("Positiony"), wxT("Generic"), wxT("GenericDescription")}));
    EXPECT_EQ(t.FindProperty(wxT("GenericDescription")), &again);
}

TEST(ObjectWithProperties, AnAddedPropertyReplacesWhatHoldsItsNameNow)
{
    // The name that a property holds now decides, however it came by it:
    // a rename, a rename away, a list edited behind the object's back.
    struct Case
    {
        const char* what;
        std::function<void(Thing&, pqStringProperty&)> before;
        std::vector<wxString> names;
    };
    // The property that holds "Positionz" when z is added is the one replaced: description in the
    // second case, x in the third (y, renamed away, stays as "Elsewhere"), and in the fourth the
    // twin, appended to the list without AddProperty.
    const std::vector<Case> cases = {
        {"nothing holds it", [](Thing&, pqStringProperty&) {},
         {wxT("Generic"), wxT("GenericDescription"), wxT("GenericUniverse Type"), wxT("Position"), wxT("Positionx"),
          wxT("Positiony"), wxT("Positionz")}},
        {"renamed into it",
         [](Thing& t, pqStringProperty&) { t.description.SetName(wxT("Positionz")); },
         {wxT("Generic"), wxT("GenericUniverse Type"), wxT("Position"), wxT("Positionx"), wxT("Positiony"),
          wxT("Positionz")}},
        {"renamed away from it, then another renamed into it",
         [](Thing& t, pqStringProperty&) {
             t.y.SetName(wxT("Positionz"));
             t.y.SetName(wxT("Elsewhere"));
             t.x.SetName(wxT("Positionz"));
         },
         {wxT("Generic"), wxT("GenericDescription"), wxT("GenericUniverse Type"), wxT("Position"), wxT("Elsewhere"),
          wxT("Positionz")}},
        {"added behind the object's back",
         [](Thing& t, pqStringProperty& twin) {
             twin.SetName(wxT("Positionz"));
             t.GetProperties()->Append(&twin);
         },
         {wxT("Generic"), wxT("GenericDescription"), wxT("GenericUniverse Type"), wxT("Position"), wxT("Positionx"),
          wxT("Positiony"), wxT("Positionz")}},
    };
    for (const Case& c : cases)
    {
        Thing t;
        // Made for every case, but only the last case puts the twin in the list.
        pqStringProperty twin(&t, wxT("Twin"));
        pqStringProperty z(&t, wxT("z"));
        c.before(t, twin);
        // The last category is Position, so z is named "Positionz".
        t.AddProperty(&z);
        EXPECT_EQ(Names(t), c.names) << c.what;
        EXPECT_EQ(t.FindProperty(wxT("Positionz")), &z) << c.what;
    }
}

TEST(ObjectWithProperties, AddPropertyToCategory)
{
    {
        // Into the last category: appended.
        Thing t;
        pqStringProperty z(&t, wxT("z"));
        // Position is the last category, so z goes to the end of the list.
        t.AddPropertyToCategory(&z, wxT("Position"));
        EXPECT_EQ(Names(t).back(), wxT("Positionz"));
        EXPECT_EQ(z.GetCategory(), wxT("Position"));
    }
    {
        // Into a category in the middle: after that category's last property.
        Thing t;
        pqStringProperty id(&t, wxT("Fixture ID"));
        // The new property goes after "GenericUniverse Type", the last of Generic's properties,
        // and before the Position category.
        t.AddPropertyToCategory(&id, wxT("Generic"));
        EXPECT_EQ(Names(t), (std::vector<wxString>{wxT("Generic"), wxT("GenericDescription"),
                                                   wxT("GenericUniverse Type"), wxT("GenericFixture ID"),
                                                   wxT("Position"), wxT("Positionx"), wxT("Positiony")}));
        // The XML name comes from the label, with its blank turned into "_".
        EXPECT_EQ(id.GetXmlName(), wxT("Fixture_ID"));
    }
    {
        // Into a category that is not there: nothing is added.
        Thing t;
        pqStringProperty lost(&t, wxT("Lost"));
        // No category has the label Missing, so the count stays at 6.
        t.AddPropertyToCategory(&lost, wxT("Missing"));
        EXPECT_EQ(t.GetPropertyCount(), 6u);
        EXPECT_EQ(t.FindProperty(wxT("MissingLost")), nullptr);
    }
    {
        // The key the property gets drops the markup characters.
        pqObjectWithProperties o;
        pqCategoryProperty cat(&o, wxT("A & B (x)"));
        pqStringProperty after(&o, wxT("After"));
        o.AddProperty(&cat);
        pqCategoryProperty next(&o, wxT("Next"));
        o.AddProperty(&next);
        o.AddProperty(&after);
        pqStringProperty p(&o, wxT("Value"));
        o.AddPropertyToCategory(&p, wxT("A & B (x)"));
        // The category is matched by its label. Its key turns the blanks into "_" and drops "&",
        // "(" and ")": "A & B (x)" becomes "A__B_x".
        EXPECT_EQ(p.GetName(), wxT("A__B_xValue"));
        EXPECT_EQ(p.GetCategory(), wxT("A__B_x"));
        // The property lands after its category's properties and before Next, even though Next is
        // the current category.
        EXPECT_EQ(Names(o), (std::vector<wxString>{wxT("A & B (x)"), wxT("A__B_xValue"), wxT("Next"), wxT("NextAfter")}));
    }
}

// InsertProperty puts a category right after the last property of the category it names.
TEST(ObjectWithProperties, InsertPropertyPlacesACategoryAfterAnother)
{
    Thing t;
    pqCategoryProperty extra(&t, wxT("Extra Info"));
    t.InsertProperty(&extra, wxT("Generic"));
    EXPECT_EQ(Names(t), (std::vector<wxString>{wxT("Generic"), wxT("GenericDescription"), wxT("GenericUniverse Type"),
                                               wxT("Extra Info"), wxT("Position"), wxT("Positionx"),
                                               wxT("Positiony")}));
    EXPECT_EQ(extra.GetCategory(), wxT("Extra_Info"));
    // Already there: nothing happens.
    pqCategoryProperty twin(&t, wxT("Extra Info"));
    // A category with the same label is already in the list, so nothing is added and the count
    // stays at 7.
    t.InsertProperty(&twin, wxT("Position"));
    EXPECT_EQ(t.GetPropertyCount(), 7u);
    // After the last category, or after one that does not exist: appended.
    pqCategoryProperty tail(&t, wxT("Tail"));
    t.InsertProperty(&tail, wxT("Position"));
    EXPECT_EQ(Names(t).back(), wxT("Tail"));
    pqCategoryProperty orphan(&t, wxT("Orphan"));
    t.InsertProperty(&orphan, wxT("Nowhere"));
    EXPECT_EQ(Names(t).back(), wxT("Orphan"));
}

// Child names of its own choosing, not under its name (as a switch unit's ports).
class AnyNameProperty : public PairProperty
{
public:
    using PairProperty::PairProperty;
    // Matches only the names in its list, with no prefix of the property's name.
    bool HasChildName(const wxString& name) const override { return m_ChildNames.Index(name) != wxNOT_FOUND; }
    // With this false, the test expects lookups by the child names alone, and none by "Unit."
    // followed by a child.
    bool ChildNamesFollowName() const override { return false; }
};

// Full stops may appear in a child name ("y.z"), in the property's own name ("A.B"), or many times
// over. A rename moves the lookup to the new name only.
TEST(ObjectWithProperties, FindPropertyOfChildNamesWithFullStops)
{
    pqObjectWithProperties o;
    AnyNameProperty ports(&o, wxT("Unit"));
    ports.SetChildName(0, wxT("Port1"));
    ports.SetChildName(1, wxT("Port1.Mode"));
    o.AddProperty(&ports);
    PairProperty plain(&o, wxT("P"));
    PairProperty dotted(&o, wxT("A.B"));      // a full stop in its own name
    PairProperty deep(&o, wxT("a.b.c.d.e"));  // more full stops than a lookup keeps
    PairProperty renamed(&o, wxT("Old"));
    // Child 1 becomes "y.z", so "P.y" no longer matches while "P.y.z" does.
    plain.SetChildName(1, wxT("y.z"));
    for (pqProperty* p : {static_cast<pqProperty*>(&plain), static_cast<pqProperty*>(&dotted),
                          static_cast<pqProperty*>(&deep), static_cast<pqProperty*>(&renamed)})
        o.AddProperty(p);
    renamed.SetName(wxT("New"));
    const struct
    {
        const wxChar* name;
        pqProperty* found;
    } cases[] = {
        {wxT("P"), &plain},
        {wxT("P.x"), &plain},
        {wxT("P.y.z"), &plain},
        {wxT("P.y"), nullptr},
        {wxT("P."), nullptr},
        {wxT(".x"), nullptr},
        {wxT("A.B"), &dotted},
        {wxT("A.B.x"), &dotted},
        {wxT("A.x"), nullptr},
        {wxT("a.b.c.d.e"), &deep},
        {wxT("a.b.c.d.e.y"), &deep},
        {wxT("a.b.c.d.x"), nullptr},
        {wxT("New"), &renamed},
        {wxT("New.x"), &renamed},
        {wxT("Old.x"), nullptr},
        {wxT("Port1"), &ports},
        {wxT("Port1.Mode"), &ports},
        {wxT("Unit.x"), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(o.FindProperty(c.name), c.found) << c.name;
}

TEST(ObjectWithProperties, FindPropertyOfAChildValue)
{
    pqObjectWithProperties o;
    PairProperty position(&o, wxT("Position"));
    pqStringProperty named(&o, wxT("Position.x"));  // a plain property that would match by name later
    o.AddProperty(&position);  // before any category: its name stays Position
    o.AddProperty(&named);
    EXPECT_TRUE(position.IsMulti());
    // The multi property, added first, wins over the later plain property named "Position.x". This
    // matches WalkFind's rule that the first in the list wins.
    EXPECT_EQ(o.FindProperty(wxT("Position.x")), &position);
    EXPECT_EQ(o.FindProperty(wxT("Position.y")), &position);
    EXPECT_EQ(o.FindProperty(wxT("Position")), &position);
    EXPECT_EQ(o.FindProperty(wxT("Position.X")), nullptr);  // case counts
    EXPECT_EQ(o.FindProperty(wxT("Position.z")), nullptr);
    // The text of a child name is the text of the whole property.
    EXPECT_EQ(o.GetValueText(wxT("Position.x")), wxT("1,2"));

    position.SetModified(false);
    // GetChangedProperty resolves a child name to its property, and returns it only while that
    // property is modified.
    EXPECT_EQ(o.GetChangedProperty(wxT("Position.x")), nullptr);
    position.SetModified(true);
    EXPECT_EQ(o.GetChangedProperty(wxT("Position.x")), &position);

    // FindPropertyById finds the id given with SetId and nothing for any other id.
    position.SetId(12);
    EXPECT_EQ(o.FindPropertyById(12), &position);
    EXPECT_EQ(o.FindPropertyById(13), nullptr);
}

TEST(ObjectWithProperties, CopyPropertiesFromCopiesValuesAndFlags)
{
    Thing source, target;
    source.description.SetValue(wxT("Universe"));
    source.description.SetFlags(pqPROPERTY_READONLY | pqPROPERTY_KEY);
    source.x.SetValue(wxT("-5"));
    source.y.SetFlags(pqPROPERTY_HIDDEN);
    // The source lacks this one: the target keeps its value and flags.
    pqStringProperty only(&target, wxT("Only"), wxPG_LABEL, pqPROPERTY_NO_UNDO, wxT("mine"));
    target.AddProperty(&only);

    // Copies by name: each target property takes the value and flags of the source property with
    // the same name. Those with no match keep their own.
    target.CopyPropertiesFrom(&source);
    EXPECT_EQ(target.description.GetValue(), wxT("Universe"));
    EXPECT_EQ(target.description.GetFlags(), pqPROPERTY_READONLY | pqPROPERTY_KEY);
    EXPECT_EQ(target.x.GetValue(), wxT("-5"));
    EXPECT_EQ(target.y.GetFlags(), static_cast<wxUint32>(pqPROPERTY_HIDDEN));
    EXPECT_EQ(only.GetValue(), wxT("mine"));
    EXPECT_EQ(only.GetFlags(), static_cast<wxUint32>(pqPROPERTY_NO_UNDO));

    // Properties with several values copy through CopyFrom.
    pqObjectWithProperties a, b;
    PairProperty pa(&a, wxT("Offset")), pb(&b, wxT("Offset"));
    a.AddProperty(&pa);
    b.AddProperty(&pb);
    pa.value = wxT("7,8");
    // Multi properties are copied with CopyFrom, called once.
    b.CopyPropertiesFrom(&a);
    EXPECT_EQ(pb.value, wxT("7,8"));
    EXPECT_EQ(pb.copies, 1);
}

TEST(ObjectWithProperties, SelectionReachesTheOwnerGridWithoutNotify)
{
    RecordingGrid grid;
    ClickThing t(&grid);
    EventLog listener;
    // The listener hears the object's events as a reference of the object.
    t.AddReference(&listener);

    // With notify false, the grid is still told and the hook runs, but no event reaches the
    // listeners. The modifier code arrives as the OR of the two flags.
    t.SetSelected(true, false, pqMODIFIER_CONTROL | pqMODIFIER_LEFT_BUTTON);
    EXPECT_TRUE(t.IsSelected());
    EXPECT_EQ(t.hooks, (std::vector<bool>{true}));
    ASSERT_EQ(grid.calls.size(), 1u);
    EXPECT_TRUE(grid.calls[0].selected);
    EXPECT_EQ(grid.calls[0].object, &t);
    EXPECT_TRUE(listener.types.empty());
    EXPECT_EQ(t.modifiers, (std::vector<int>{9}));

    // The same state again: nothing at all.
    t.SetSelected(true, true, pqMODIFIER_SHIFT);
    EXPECT_EQ(grid.calls.size(), 1u);
    EXPECT_EQ(t.hooks.size(), 1u);
    EXPECT_TRUE(listener.types.empty());

    // Deselection with notify: the listeners hear it and the grid lets go.
    ASSERT_TRUE(t.HasReference(&grid));
    // The grid is asked to deselect with removeReference true, and its reference goes.
    t.SetSelected(false, true, pqMODIFIER_RIGHT_BUTTON | pqMODIFIER_ALT);
    EXPECT_EQ(listener.types, (std::vector<wxEventType>{pqEVT_OBJECT_DESELECTED}));
    ASSERT_EQ(grid.calls.size(), 2u);
    EXPECT_FALSE(grid.calls[1].selected);
    EXPECT_TRUE(grid.calls[1].removeReference);
    EXPECT_FALSE(t.HasReference(&grid));
    EXPECT_EQ(t.modifiers.back(), 20);

    // With notify, selection sends pqEVT_OBJECT_SELECTED. The grid's ObjectSelected adds its
    // reference again.
    t.SetSelected(true, true, 0);
    EXPECT_EQ(listener.types.back(), pqEVT_OBJECT_SELECTED);

    // Without an owner grid selection still works.
    Thing lone;
    lone.SetSelected(true, true, 0);
    EXPECT_TRUE(lone.IsSelected());
    // The listener is destroyed before t, and a destroyed object sends pqEVT_OBJECT_DELETED to its
    // references, as a later test shows. So the references are dropped here first.
    t.RemoveAllReferences();
}

namespace
{
// The selected objects as a set, and whether the list holds each once.
std::set<pqObjectWithProperties*> SelectedSet(bool* once = nullptr)
{
    // One list for all objects, kept by the class.
    const std::vector<pqObjectWithProperties*>& list = pqObjectWithProperties::GetSelectedObjects();
    std::set<pqObjectWithProperties*> set(list.begin(), list.end());
    // True when no object appears in the list twice.
    if (once)
        *once = set.size() == list.size();
    return set;
}
}  // namespace

TEST(ObjectWithProperties, SelectedObjectsFollowEverySelectionAndTheObjectsEnd)
{
    // The list is global, so the test needs it empty at the start, and leaves it empty at the end.
    ASSERT_TRUE(SelectedSet().empty());
    std::vector<std::unique_ptr<Thing>> things;
    for (int i = 0; i < 6; ++i)
        things.push_back(std::make_unique<Thing>());
    // A run of steps, each a thing and the state it is given (with and
    // without notification, the same state twice, from the middle and the
    // end of the list); after each the list is exactly the selected things.
    const struct
    {
        int thing;
        bool select;
        bool notify;
    } steps[] = {{0, true, true},  {1, true, false}, {2, true, true},   {2, true, true},   {3, true, true},
                 {1, false, true}, {3, false, true}, {4, true, false},  {0, false, false}, {0, false, true},
                 {5, true, true},  {4, false, true}, {2, false, false}, {5, false, true}};
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        // Notify only decides whether events are sent. List membership follows the state either
        // way, and a repeated state must not add a second entry.
        things[size_t(steps[i].thing)]->SetSelected(steps[i].select, steps[i].notify, 0);
        std::set<pqObjectWithProperties*> expected;
        for (auto& t : things)
            if (t->IsSelected())
                expected.insert(t.get());
        bool once = false;
        EXPECT_EQ(SelectedSet(&once), expected) << "step " << i;
        EXPECT_TRUE(once) << "step " << i;
    }
    // A selected object that ends leaves the list; the others stay.
    for (int i : {1, 3, 5})
        things[size_t(i)]->SetSelected(true);
    // A selected object that is destroyed leaves the list as part of its own end.
    things[3].reset();
    EXPECT_EQ(SelectedSet(), (std::set<pqObjectWithProperties*>{things[1].get(), things[5].get()}));
    things[5].reset();
    // Leaves nothing selected for the tests after this one. The remaining things end unselected.
    things[1]->SetSelected(false);
    EXPECT_TRUE(SelectedSet().empty());
}

TEST(ObjectWithProperties, ChangedNotificationRecordsTheSource)
{
    Thing t;
    int source = 0;
    // Even without listeners.
    t.NotifyListeners(pqEVT_OBJECT_CHANGED, &source, -1, wxEmptyString);
    EXPECT_TRUE(t.IsChanged());
    EXPECT_EQ(t.GetChangeSource(), &source);
    // Clears the source and the changed flag together.
    t.SetChangeSource(nullptr, false);
    EXPECT_FALSE(t.IsChanged());

    // Other event types and queued changes leave both alone.
    t.NotifyListeners(pqEVT_OBJECT_STATE_CHANGED, &source, -1, wxEmptyString);
    EXPECT_FALSE(t.IsChanged());
    EventLog listener;
    t.AddReference(&listener);
    // Posting only queues the event. The flag and source stay unset, and the listener hears the
    // event only once pending events are processed.
    t.PostToListeners(pqEVT_OBJECT_CHANGED, &source, -1, wxEmptyString);
    EXPECT_FALSE(t.IsChanged());
    EXPECT_EQ(t.GetChangeSource(), nullptr);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(listener.types, (std::vector<wxEventType>{pqEVT_OBJECT_CHANGED}));
    // The listener is destroyed before t, so it is removed first.
    t.RemoveReference(&listener);
}

TEST(ObjectWithProperties, KeyPropertiesCellsAndLists)
{
    Thing t;
    pqPropertyList keys;
    keys.Append(&t.x);  // emptied first
    // GetKeyProperties empties the list it gets, then adds the properties flagged pqPROPERTY_KEY:
    // here only description.
    t.GetKeyProperties(keys);
    ASSERT_EQ(keys.GetCount(), 1u);
    EXPECT_EQ(keys.GetFirst()->GetData(), &t.description);

    pqPropertyList copy;
    // Given a list, GetProperties fills it and returns it. Without one, it returns the object's
    // own list.
    EXPECT_EQ(t.GetProperties(&copy), &copy);
    EXPECT_EQ(copy.GetCount(), 6u);
    EXPECT_EQ(t.GetProperties()->GetCount(), 6u);

    wxListItem cell;
    cell.SetMask(wxLIST_MASK_IMAGE);
    // GetCellInfo adds the text mask to the one already set and puts the property's value in as
    // the text.
    t.GetCellInfo(wxT("GenericDescription"), cell);
    EXPECT_EQ(cell.GetMask(), wxLIST_MASK_IMAGE | wxLIST_MASK_TEXT);
    EXPECT_EQ(cell.GetText(), wxT("Fixture"));

    t.RemoveProperty(&t.x);
    EXPECT_EQ(t.FindProperty(wxT("Positionx")), nullptr);
    EXPECT_EQ(pqObjectWithProperties::MakeKey(wxT("a b c")), wxT("a_b_c"));

    // The new object, owned here, starts with no properties and no owner.
    std::unique_ptr<pqObjectWithProperties> made(t.CreateInstance());
    EXPECT_EQ(made->GetPropertyCount(), 0u);
    EXPECT_EQ(made->GetOwner(), nullptr);
}

// Destruction sends pqEVT_OBJECT_DELETED to each reference, with the object as event object. The
// pointer is kept beforehand only for the comparison.
TEST(ObjectWithProperties, DeletionIsTheLastWordToListeners)
{
    struct Deaths : wxEvtHandler
    {
        std::vector<wxObject*> objects;
        Deaths() { Bind(pqEVT_OBJECT_DELETED, [this](wxCommandEvent& e) { objects.push_back(e.GetEventObject()); }); }
    } deaths;
    auto t = std::make_unique<Thing>();
    wxObject* identity = t.get();
    t->AddReference(&deaths);
    t.reset();
    EXPECT_EQ(deaths.objects, (std::vector<wxObject*>{identity}));
}

namespace
{
// FindProperty as a plain walk from the front: the first property with the
// name, or with it as a child name. The lookup must answer the same after
// every change of the list, of a name or of a child name.
pqProperty* WalkFind(pqObjectWithProperties& o, const wxString& name)
{
    for (size_t i = 0; i < o.GetPropertyCount(); ++i)
    {
        pqProperty* p = o.GetProperty(i);
        // A multi property matches by a child name or by its own name, and the first match in list
        // order wins.
        if ((p->IsMulti() && static_cast<pqMultiProperty*>(p)->HasChildName(name)) || p->GetName() == name)
            return p;
    }
    return nullptr;
}

// What GetValueText reads: the first property named as the name up to its
// first full stop; and the first property of a label.
pqProperty* WalkWholeName(pqObjectWithProperties& o, const wxString& name)
{
    const wxString whole = name.BeforeFirst(wxT('.'));
    for (size_t i = 0; i < o.GetPropertyCount(); ++i)
        if (o.GetProperty(i)->GetName() == whole)
            return o.GetProperty(i);
    return nullptr;
}

pqProperty* WalkLabel(pqObjectWithProperties& o, const wxString& label)
{
    for (size_t i = 0; i < o.GetPropertyCount(); ++i)
        if (o.GetProperty(i)->GetLabel() == label)
            return o.GetProperty(i);
    return nullptr;
}
}  // namespace

// The names include ones never present, the empty name and a trailing full stop, so that lookups
// must also agree on misses.
TEST(ObjectWithProperties, FindPropertyFollowsEveryChange)
{
    Thing t;
    PairProperty pair(&t, wxT("Pair"));
    pqStringProperty extra(&t, wxT("Extra"));
    pqStringProperty twin(&t, wxT("Twin"));
    pqCategoryProperty more;
    more.Init(&t, wxT("More"));

    const wxString names[] = {wxT("GenericDescription"), wxT("GenericUniverse Type"), wxT("Positionx"),
                              wxT("Positiony"),          wxT("PositionPair"),         wxT("PositionPair.x"),
                              wxT("PositionPair.z"),     wxT("PositionPair.y"),       wxT("PositionExtra"),
                              wxT("MoreExtra"),          wxT("Renamed"),              wxT("Generic"),
                              wxT("Position"),           wxT("More"),                 wxT("Twin"),
                              wxT("Missing"),            wxT(""),                     wxT("PositionPair.")};
    // One step per way the answer can change; each is checked against the
    // walk. The list edited behind the object's back comes last: from then
    // on the lookup walks.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"as built", [] {}},
        {"add a multi property", [&] { t.AddProperty(&pair); }},
        {"add to a category", [&] { t.AddPropertyToCategory(&extra, wxT("Position")); }},
        {"insert a category", [&] { t.InsertProperty(&more, wxT("Generic")); }},
        {"move to another category", [&] { t.AddPropertyToCategory(&extra, wxT("More")); }},
        {"remove", [&] { t.RemoveProperty(&t.universeType); }},
        {"rename from outside", [&] { t.description.SetName(wxT("Renamed")); }},
        {"rename back", [&] { t.description.SetName(wxT("GenericDescription")); }},
        {"child name added", [&] { pair.GetChildNamesRef().Add(wxT("z")); }},
        {"child name relabelled", [&] { pair.SetChildName(0, wxT("w")); }},
        {"a later plain property takes a child's name", [&] { t.y.SetName(wxT("PositionPair.w")); }},
        {"an earlier property takes a later one's name", [&] { t.description.SetName(wxT("PositionExtra")); }},
        {"the multi property goes", [&] { t.RemoveProperty(&pair); }},
        {"the first of two of a name renamed", [&] { t.description.SetName(wxT("Twin")); }},
        {"init names anew", [&] { t.x.Init(&t, wxT("Positionx")); }},
        {"assigned a copy's name", [&] { t.description = extra; }},
        {"added again under a new name", [&] { t.AddProperty(&t.x); }},
        {"a second property of the same name behind the object's back",
         [&] {
             twin.SetName(wxT("Positionx"));
             t.GetProperties()->Append(&twin);
         }},
        {"renamed after that", [&] { t.y.SetName(wxT("Twin")); }},
    };
    for (const auto& step : steps)
    {
        // Runs the step, then compares every lookup with the walks, for the fixed names and for
        // the names and labels of the properties now in the list.
        step.second();
        // The texts by whole name and by label read the same index.
        auto expectTexts = [&](const wxString& name) {
            pqProperty* whole = WalkWholeName(t, name);
            EXPECT_EQ(t.GetValueText(name), whole ? whole->GetValueAsString() : wxString()) << step.first << ": " << name;
            EXPECT_EQ(t.FindPropertyByLabel(name), WalkLabel(t, name)) << step.first << ": label " << name;
        };
        for (const wxString& name : names)
        {
            EXPECT_EQ(t.FindProperty(name), WalkFind(t, name)) << step.first << ": " << name;
            expectTexts(name);
        }
        // Each current property is also looked up by its name, by its name plus ".x" and by its
        // label.
        for (size_t i = 0; i < t.GetPropertyCount(); ++i)
        {
            pqProperty* p = t.GetProperty(i);
            EXPECT_EQ(t.FindProperty(p->GetName()), WalkFind(t, p->GetName())) << step.first << ": " << p->GetName();
            expectTexts(p->GetName());
            expectTexts(p->GetName() + wxT(".x"));
            expectTexts(p->GetLabel());
        }
    }
    // Both names left the list with steps above: universeType was removed, and so was the pair.
    EXPECT_EQ(t.FindProperty(wxT("GenericUniverse Type")), nullptr);
    EXPECT_EQ(t.FindProperty(wxT("PositionPair")), nullptr);
    // The twin joined the list without AddProperty and is destroyed before t, so it is taken out
    // of t's list first.
    t.RemoveProperty(&twin);
}

TEST(ObjectWithProperties, APropertyOutlivingItsObjectRenamesSafely)
{
    // ASan: neither a rename after the object went nor the object going
    // after one of its properties touches freed memory.
    auto outliving = std::make_unique<pqStringProperty>(nullptr, wxT("Outliving"));
    auto t = std::make_unique<Thing>();
    {
        pqStringProperty brief(t.get(), wxT("Brief"));
        t->AddProperty(&brief);
        // Made without an owner, the property is still added to t, after brief.
        t->AddProperty(outliving.get());
        EXPECT_EQ(t->FindProperty(wxT("PositionBrief")), &brief);
    }
    // The property that went is found no more; the one after it still is.
    EXPECT_EQ(t->FindProperty(wxT("PositionOutliving")), outliving.get());
    // The object ends first, and then the property that outlived it is renamed.
    t.reset();
    outliving->SetName(wxT("Renamed"));
    EXPECT_EQ(outliving->GetName(), wxT("Renamed"));
}

TEST(ObjectWithProperties, ObjectsOfOneKindShareTheirPropertiesTextsUntilOneChanges)
{
    // Each change of one object's property leaves the other object's as it
    // was; the changed one is found under its new name, the other under its
    // old one; deleting either leaves the other whole.
    struct Case
    {
        const char* what;
        std::function<void(pqStringProperty&)> change;
        const wxChar *name, *label, *category, *xmlName;
    };
    // Assigning copies the name and label but keeps the category and XML name. Init with a new
    // label renames and gives a new XML name, but keeps the category. A relabel changes the XML
    // name only through UpdateXmlName, which turns "Kind (new)" into "Kind_new".
    const std::vector<Case> cases = {
        {"renamed", [](pqStringProperty& p) { p.SetName(wxT("Other")); }, wxT("Other"), wxT("Universe Type"),
         wxT("Generic"), wxT("Universe_Type")},
        {"relabelled", [](pqStringProperty& p) { p.SetLabel(wxT("Kind")); }, wxT("GenericUniverse Type"), wxT("Kind"),
         wxT("Generic"), wxT("Universe_Type")},
        {"relabelled, XML name made again",
         [](pqStringProperty& p) {
             p.SetLabel(wxT("Kind (new)"));
             p.UpdateXmlName();
         },
         wxT("GenericUniverse Type"), wxT("Kind (new)"), wxT("Generic"), wxT("Kind_new")},
        {"other category", [](pqStringProperty& p) { p.SetCategory(wxT("Elsewhere")); }, wxT("GenericUniverse Type"),
         wxT("Universe Type"), wxT("Elsewhere"), wxT("Universe_Type")},
        {"other XML name", [](pqStringProperty& p) { p.SetXmlName(wxT("Kind")); }, wxT("GenericUniverse Type"),
         wxT("Universe Type"), wxT("Generic"), wxT("Kind")},
        {"made again with another label",
         [](pqStringProperty& p) { p.Init(nullptr, wxT("Kind"), wxPG_LABEL, 0, wxT("0")); }, wxT("Kind"), wxT("Kind"),
         wxT("Generic"), wxT("Kind")},
        {"named after its own label", [](pqStringProperty& p) { p.SetName(p.GetLabel()); }, wxT("Universe Type"),
         wxT("Universe Type"), wxT("Generic"), wxT("Universe_Type")},
        {"assigned from a property of another kind",
         [](pqStringProperty& p) {
             pqStringProperty source(nullptr, wxT("Source Label"), wxT("SourceName"));
             p = source;
         },
         wxT("SourceName"), wxT("Source Label"), wxT("Generic"), wxT("Universe_Type")},
    };
    for (const Case& c : cases)
    {
        for (bool deleteChanged : {false, true})
        {
            auto a = std::make_unique<Thing>();
            auto b = std::make_unique<Thing>();
            // Two Things built the same way start out sharing the texts of each property: name,
            // label, category and XML name.
            ASSERT_TRUE(a->universeType.SharesTextsWith(b->universeType)) << c.what;
            ASSERT_TRUE(a->generic.SharesTextsWith(b->generic)) << c.what;
            c.change(a->universeType);
            EXPECT_FALSE(a->universeType.SharesTextsWith(b->universeType)) << c.what;
            EXPECT_EQ(a->universeType.GetName(), c.name) << c.what;
            EXPECT_EQ(a->universeType.GetLabel(), c.label) << c.what;
            EXPECT_EQ(a->universeType.GetCategory(), c.category) << c.what;
            EXPECT_EQ(a->universeType.GetXmlName(), c.xmlName) << c.what;
            // Unless the change keeps the name, the old name no longer finds a's property.
            if (wxString(c.name) != wxT("GenericUniverse Type"))
                EXPECT_EQ(a->FindProperty(wxT("GenericUniverse Type")), nullptr) << c.what;
            EXPECT_EQ(a->FindProperty(c.name), &a->universeType) << c.what;
            // One object ends. The other must keep its texts and still be found by its name.
            if (deleteChanged)
                a.reset();
            else
                b.reset();
            pqStringProperty& left = deleteChanged ? b->universeType : a->universeType;
            pqObjectWithProperties& owner = deleteChanged ? static_cast<pqObjectWithProperties&>(*b) : *a;
            const wxString name = deleteChanged ? wxString(wxT("GenericUniverse Type")) : wxString(c.name);
            EXPECT_EQ(left.GetName(), name) << c.what;
            EXPECT_EQ(owner.FindProperty(name), &left) << c.what;
            if (deleteChanged)
            {
                EXPECT_EQ(left.GetLabel(), wxT("Universe Type")) << c.what;
                EXPECT_EQ(left.GetCategory(), wxT("Generic")) << c.what;
                EXPECT_EQ(left.GetXmlName(), wxT("Universe_Type")) << c.what;
            }
        }
    }
}

TEST(ObjectWithProperties, SharedTextsFollowAddingAgainAndOutliveTheirMaker)
{
    auto first = std::make_unique<Thing>();
    Thing second;
    // Added again under another category, then back: named as a fresh one.
    pqCategoryProperty other(nullptr, wxT("Other Things"));
    first->AddProperty(&other);
    // Other is now the current category, so x is named "Other_Thingsx". Second's x keeps its own
    // name.
    first->AddProperty(&first->x);
    EXPECT_EQ(first->x.GetName(), wxT("Other_Thingsx"));
    EXPECT_EQ(first->x.GetCategory(), wxT("Other_Things"));
    EXPECT_EQ(second.x.GetName(), wxT("Positionx"));
    first->AddProperty(&first->position);
    // After Position again, x gets "Positionx" back and shares its texts with second's x once
    // more.
    first->AddProperty(&first->x);
    EXPECT_EQ(first->x.GetName(), wxT("Positionx"));
    EXPECT_TRUE(first->x.SharesTextsWith(second.x));
    EXPECT_EQ(first->FindProperty(wxT("Positionx")), &first->x);
    EXPECT_EQ(first->FindProperty(wxT("Other_Thingsx")), nullptr);
    // The first object of the kind goes: the texts it made first stay whole
    // for the rest, and a new object shares them again.
    first->RemoveProperty(&other);
    first.reset();
    // Made after the first object of the kind has gone, and still sharing texts with second.
    Thing third;
    EXPECT_EQ(second.FindProperty(wxT("Positionx")), &second.x);
    EXPECT_TRUE(third.x.SharesTextsWith(second.x));
    EXPECT_TRUE(third.universeType.SharesTextsWith(second.universeType));
    EXPECT_EQ(Names(third), Names(second));
    EXPECT_EQ(second.universeType.GetXmlName(), wxT("Universe_Type"));
}

TEST(ObjectWithProperties, ObjectsMadeOnTwoThreadsAtOnceKeepTheirTexts)
{
    // Made and ended on two threads side by side, as a test or a tool might:
    // every object keeps the names of its kind.
    std::atomic<int> wrong{0};
    // Each thread builds and destroys 300 Things, checking their names and an XML name. Wrong
    // results from either thread are counted in the atomic.
    auto work = [&wrong] {
        for (int i = 0; i < 300; ++i)
        {
            Thing t;
            if (Names(t) != std::vector<wxString>{wxT("Generic"), wxT("GenericDescription"),
                                                  wxT("GenericUniverse Type"), wxT("Position"), wxT("Positionx"),
                                                  wxT("Positiony")} ||
                t.universeType.GetXmlName() != wxT("Universe_Type"))
                ++wrong;
            // Every third object renames x, which gives it its own texts while the other thread is
            // building objects.
            if (i % 3 == 0)
                t.x.SetName(wxT("Moved"));
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}
