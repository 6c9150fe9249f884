// The property grid in a real window: timed rebuilds, common rows, "<..>" for
// differing values, edits over all shown objects as one undo step, echoes of
// its own edits, undo, deletion and the confirmation question.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/MultiIntProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// A text property that counts the rows it makes: one per rebuild that shows it.
class CountingProperty : public pqStringProperty
{
public:
    static int s_Rows;
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override
    {
        ++s_Rows;
        return pqStringProperty::AddPropertyToPropertyGrid(grid);
    }
};
int CountingProperty::s_Rows = 0;

// A composed text row: one parent row with a child row per part.
class ComposedProperty : public pqStringProperty
{
public:
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override
    {
        wxPGProperty* row = new wxStringProperty(GetLabel(), GetName(), m_Value);
        if (grid)
            grid->Append(row);
        row->InsertChild(-1, new wxStringProperty(wxT("part"), wxT("part"), m_Value));
        return row;
    }
};

// Records the listener notifications an object sends.
class Listener : public wxEvtHandler
{
public:
    Listener() { Bind(pqEVT_OBJECT_CHANGED, [this](wxCommandEvent& e) { clientData.push_back(e.GetClientData()); }); }
    std::vector<void*> clientData;
};

class TestObject : public pqObjectWithProperties
{
public:
    TestObject(pqPropertyGrid* grid, pqUndoController* undo, const wxString& name, bool extra = false,
               wxUint32 noteFlags = 0)
        : pqObjectWithProperties(grid)
    {
        m_Generic.Init(this, wxT("Generic"));
        AddProperty(&m_Generic);
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        AddProperty(&m_Name);
        m_Note.Init(this, wxT("Note"), wxPG_LABEL, noteFlags, wxT("n"));
        AddProperty(&m_Note);
        if (extra)
        {
            m_Extra.Init(this, wxT("Extra"));
            AddProperty(&m_Extra);
            m_Level.Init(this, wxT("Level"), wxPG_LABEL, 0, wxT("5"));
            AddProperty(&m_Level);
        }
        SetXmlName(wxT("Test"));
        SetUndoController(undo);
    }
    // Records "name=value" as the hook sees it.
    void OnPropertyChanged(const wxString& name) override { told.push_back(name + wxT("=") + GetValueText(name)); }
    std::vector<wxString> told;
    pqCategoryProperty m_Generic;
    CountingProperty m_Name;
    pqStringProperty m_Note;
    pqCategoryProperty m_Extra;
    pqStringProperty m_Level;
};

class PropertyGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CountingProperty::s_Rows = 0;
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(400, 500));
        m_Grid = new pqPropertyGrid(m_Frame);
        m_Grid->SetUndoController(&m_Undo);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Grid, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->Show();
        tbtest::PumpEvents(50);
        Settle();
    }
    void TearDown() override
    {
        m_Undo.Clear();
        m_Objects.clear();  // each tells the grid it is gone
        m_Frame->Destroy();
        tbtest::PumpEvents();
    }

    TestObject* Make(const wxString& name, bool extra = false, wxUint32 noteFlags = 0)
    {
        m_Objects.push_back(std::make_unique<TestObject>(m_Grid, &m_Undo, name, extra, noteFlags));
        return m_Objects.back().get();
    }
    // Lets the 100 ms timer run its pending work (longer on a loaded machine).
    void Settle()
    {
        tbtest::PumpEvents(260);
        for (int i = 0; i < 30 && (m_Grid->IsRefillPending() || ChangedElsewhere()); ++i)
            tbtest::PumpEvents(100);
    }
    bool ChangedElsewhere()
    {
        for (auto& o : m_Objects)
            if (m_Grid->IsShowing(o.get()) && o->IsChanged() && o->GetChangeSource() != static_cast<void*>(m_Grid))
                return true;
        return false;
    }
    wxString RowText(const wxString& name)
    {
        wxPGProperty* row = m_Grid->GetPropertyByName(name);
        return row ? row->GetValueAsString(wxPG_FULL_VALUE) : wxString(wxT("(no row)"));
    }
    void Change(const wxString& name, const wxString& value)
    {
        ASSERT_TRUE(m_Grid->GetPropertyByName(name)) << name;
        m_Grid->ChangePropertyValue(name, value);  // sends wxEVT_PG_CHANGED as an edit does
    }
    void SendGridEvent(wxEventType type, wxPGProperty* row)
    {
        wxPropertyGridEvent event(type, m_Grid->GetId());
        event.SetPropertyGrid(m_Grid);
        event.SetProperty(row);
        event.SetEventObject(m_Grid);
        m_Grid->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_Frame = nullptr;
    pqPropertyGrid* m_Grid = nullptr;
    pqUndoController m_Undo;
    std::vector<std::unique_ptr<TestObject>> m_Objects;
};
}  // namespace

TEST_F(PropertyGridTest, BurstOfSelectionsRebuildsOnceAtTheNextTick)
{
    EXPECT_EQ(m_Grid->GetUndoController(), &m_Undo);
    std::vector<TestObject*> objects;
    for (int i = 0; i < 10; ++i)
        objects.push_back(Make(wxT("same")));
    for (auto* o : objects)
        o->SetSelected(true);
    EXPECT_EQ(CountingProperty::s_Rows, 0) << "selection only marks the grid";
    EXPECT_EQ(m_Grid->GetObjectCount(), 10u);
    EXPECT_TRUE(m_Grid->IsRefillPending());

    Settle();
    EXPECT_EQ(CountingProperty::s_Rows, 1);
    EXPECT_EQ(RowText(wxT("GenericName")), wxT("same"));
    Settle();
    EXPECT_EQ(CountingProperty::s_Rows, 1) << "nothing changed, nothing rebuilt";
    EXPECT_TRUE(m_Grid->IsShown()) << "the grid is shown again after its rebuild";

    // Deselect them all in a burst: one rebuild, to an empty grid.
    for (auto* o : objects)
        o->SetSelected(false);
    EXPECT_EQ(m_Grid->GetObjectCount(), 0u);
    Settle();
    EXPECT_EQ(m_Grid->GetRoot()->GetChildCount(), 0u);
    for (auto* o : objects)
        EXPECT_FALSE(o->HasReference(m_Grid)) << "deselection unregisters";
}

TEST_F(PropertyGridTest, SelectingTwiceShowsOnceAndDeselectingAnUnshownObjectOnlyUnregisters)
{
    TestObject* a = Make(wxT("a"));
    m_Grid->ObjectSelected(a);
    m_Grid->ObjectSelected(a);
    EXPECT_EQ(m_Grid->GetObjectCount(), 1u);
    EXPECT_EQ(a->GetReferenceCount(), 1u);

    TestObject* b = Make(wxT("b"));
    b->AddReference(m_Grid);
    EXPECT_FALSE(m_Grid->ObjectDeselected(b, true));
    EXPECT_FALSE(b->HasReference(m_Grid));
    EXPECT_EQ(m_Grid->GetObjectCount(), 1u);

    EXPECT_TRUE(m_Grid->ObjectDeselected(a, false));
    EXPECT_TRUE(a->HasReference(m_Grid)) << "removeReference false keeps the registration";

    pqObjectWithPropertiesPool shown;
    m_Grid->ObjectSelected(b);
    m_Grid->ObjectSelected(a);
    m_Grid->GetObjects(shown);
    ASSERT_EQ(shown.GetCount(), 2u);
    EXPECT_EQ(shown[0], b);
    EXPECT_EQ(shown[1], a);
}

TEST_F(PropertyGridTest, OnlyRowsCommonToAllShownObjectsStay)
{
    TestObject* withExtra = Make(wxT("a"), true);
    TestObject* plain = Make(wxT("a"));
    withExtra->SetSelected(true);
    plain->SetSelected(true);
    Settle();

    ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("Generic")));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName")));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericNote")));
    wxPGProperty* extra = m_Grid->GetPropertyByName(wxT("Extra"));
    ASSERT_TRUE(extra) << "a category the second object lacks is hidden, not deleted";
    EXPECT_FALSE(extra->IsVisible());
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("ExtraLevel"))) << "an ordinary row is deleted";

    // The object alone shows all its rows, unmerged.
    plain->SetSelected(false);
    Settle();
    ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("ExtraLevel")));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("Extra"))->IsVisible());
    EXPECT_EQ(RowText(wxT("ExtraLevel")), wxT("5"));
}

TEST_F(PropertyGridTest, DifferingValuesShowUnspecifiedUntilTheyAgree)
{
    TestObject* a = Make(wxT("first"));
    TestObject* b = Make(wxT("second"));
    a->SetSelected(true);
    b->SetSelected(true);
    Settle();
    const int rebuilds = CountingProperty::s_Rows;

    EXPECT_EQ(m_Grid->GetUnspecifiedValueAppearance().GetText(), wxT("<..>"));
    ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName")));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName"))->IsValueUnspecified());
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("GenericNote"))->IsValueUnspecified());

    // The second object's value changes elsewhere to the first's: refreshed in place.
    b->m_Name.SetValue(wxT("first"));
    b->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxT("value"));
    Settle();
    EXPECT_EQ(CountingProperty::s_Rows, rebuilds) << "a change with a text refreshes, it does not rebuild";
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("GenericName"))->IsValueUnspecified());
    EXPECT_EQ(RowText(wxT("GenericName")), wxT("first"));
    EXPECT_FALSE(b->IsChanged()) << "the refresh clears the changed flags";

    // And back apart: the first object's value moves, the row shows "<..>" again.
    a->m_Name.SetValue(wxT("moved"));
    a->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxT("value"));
    Settle();
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName"))->IsValueUnspecified());

    // A change without a text rebuilds.
    a->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
    Settle();
    EXPECT_EQ(CountingProperty::s_Rows, rebuilds + 1);
}

TEST_F(PropertyGridTest, AnEditOverSeveralObjectsIsOneUndoStepAndTheGridFollowsUndoOnly)
{
    TestObject* a = Make(wxT("a"));
    TestObject* b = Make(wxT("b"));
    TestObject* c = Make(wxT("c"));
    Listener listener;
    for (auto* o : {a, b, c})
    {
        o->SetSelected(true);
        o->AddReference(&listener);
    }
    Settle();
    const int rebuilds = CountingProperty::s_Rows;

    Change(wxT("GenericName"), wxT("typed"));
    EXPECT_EQ(a->m_Name.GetValue(), wxT("typed"));
    EXPECT_EQ(b->m_Name.GetValue(), wxT("typed"));
    EXPECT_EQ(c->m_Name.GetValue(), wxT("typed"));
    EXPECT_EQ(b->m_Name.GetSelectionIndex(), 1);
    EXPECT_EQ(c->m_Name.GetSelectionIndex(), 2);
    ASSERT_EQ(m_Undo.GetUndoCount(), 1u);
    EXPECT_EQ(m_Undo.GetNewestStep()->size(), 3u);

    // The notifications are queued, carry the grid, and do not rebuild it.
    EXPECT_TRUE(listener.clientData.empty());
    Settle();
    ASSERT_EQ(listener.clientData.size(), 3u);
    for (void* source : listener.clientData)
        EXPECT_EQ(source, static_cast<void*>(m_Grid));
    EXPECT_EQ(CountingProperty::s_Rows, rebuilds) << "the grid ignores its own edit";

    // Undo notifies without client data and text: the grid rebuilds with the old values.
    m_Undo.Undo();
    EXPECT_EQ(a->m_Name.GetValue(), wxT("a"));
    EXPECT_EQ(c->m_Name.GetValue(), wxT("c"));
    Settle();
    EXPECT_EQ(CountingProperty::s_Rows, rebuilds + 1);
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName"))->IsValueUnspecified());

    for (auto* o : {a, b, c})
        o->RemoveReference(&listener);
}

TEST_F(PropertyGridTest, AnObjectWithoutTheEditedPropertyIsPassedOver)
{
    TestObject* a = Make(wxT("a"), true);
    TestObject* plain = Make(wxT("p"));
    TestObject* c = Make(wxT("c"), true);
    for (auto* o : {a, plain, c})
        m_Grid->ObjectSelected(o);

    // The row as the user edited it; the middle object has no such property.
    wxStringProperty row(wxT("Level"), wxT("ExtraLevel"), wxT("9"));
    SendGridEvent(wxEVT_PG_CHANGED, &row);
    EXPECT_EQ(a->m_Level.GetValue(), wxT("9"));
    EXPECT_EQ(c->m_Level.GetValue(), wxT("9"));
    EXPECT_EQ(a->m_Level.GetSelectionIndex(), 0);
    EXPECT_EQ(c->m_Level.GetSelectionIndex(), 1) << "the index counts only objects that have the property";
    ASSERT_EQ(m_Undo.GetUndoCount(), 1u);
    EXPECT_EQ(m_Undo.GetNewestStep()->size(), 2u);
    tbtest::PumpEvents();
}

TEST_F(PropertyGridTest, ConfirmationIsAskedOnceAndCancelChangesNoObject)
{
    // Only the second object asks: Cancel must leave the first unchanged too.
    TestObject* a = Make(wxT("a"), false, 0);
    TestObject* b = Make(wxT("b"), false, pqPROPERTY_CONFIRM);
    TestObject* c = Make(wxT("c"), false, pqPROPERTY_CONFIRM);
    for (auto* o : {a, b, c})
        o->SetSelected(true);
    Settle();
    {
        tbtest::ModalRecorder modal;
        modal.QueueAnswer(wxCANCEL);
        Change(wxT("GenericNote"), wxT("typed"));
        ASSERT_EQ(modal.Count(), 1u);
        EXPECT_EQ(modal.Requests()[0].caption, wxT("Warning"));
        EXPECT_EQ(modal.Requests()[0].style & (wxOK | wxCANCEL | wxICON_EXCLAMATION),
                  wxOK | wxCANCEL | wxICON_EXCLAMATION);
        EXPECT_EQ(modal.Requests()[0].parent, m_Grid);
        EXPECT_EQ(modal.Requests()[0].message,
                  wxT("Are you sure you want to change the Note from 'n' to 'typed'?"));
    }
    for (auto* o : {a, b, c})
        EXPECT_EQ(o->m_Note.GetValue(), wxT("n"));
    EXPECT_EQ(m_Undo.GetUndoCount(), 0u) << "a cancelled edit leaves no undo step";
    tbtest::PumpEvents();
    EXPECT_EQ(RowText(wxT("GenericNote")), wxT("n")) << "the grid shows the old values again";

    {
        tbtest::ModalRecorder modal;
        modal.QueueAnswer(wxOK);
        Change(wxT("GenericNote"), wxT("typed"));
        EXPECT_EQ(modal.Count(), 1u) << "one question per edit";
    }
    for (auto* o : {a, b, c})
        EXPECT_EQ(o->m_Note.GetValue(), wxT("typed"));
    EXPECT_EQ(m_Undo.GetUndoCount(), 1u);
    tbtest::PumpEvents();
}

TEST_F(PropertyGridTest, ADeletedObjectLeavesAtOnce)
{
    TestObject* a = Make(wxT("a"), true);
    TestObject* b = Make(wxT("b"));
    a->SetSelected(true);
    b->SetSelected(true);
    Settle();
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("ExtraLevel")));

    m_Objects.pop_back();  // deletes b
    EXPECT_EQ(m_Grid->GetObjectCount(), 1u);
    Settle();
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("ExtraLevel"))) << "rebuilt for the remaining object";
}

TEST_F(PropertyGridTest, AGridOffScreenKeepsItsRowsUntilFilledOnShow)
{
    m_Grid->m_FillOnlyWhenShown = true;
    TestObject* a = Make(wxT("a"));
    a->SetSelected(true);
    Settle();
    ASSERT_EQ(RowText(wxT("GenericName")), wxT("a"));

    m_Frame->Hide();
    tbtest::PumpEvents(20);
    TestObject* b = Make(wxT("b"), true);
    a->SetSelected(false);
    b->SetSelected(true);
    Settle();
    EXPECT_EQ(RowText(wxT("GenericName")), wxT("a")) << "no rebuild while not on screen";

    m_Frame->Show();
    tbtest::PumpEvents(20);
    m_Grid->FillFromSelection();
    EXPECT_EQ(RowText(wxT("GenericName")), wxT("b"));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("ExtraLevel")));
}

TEST_F(PropertyGridTest, ACollapsedCategoryStaysCollapsedAfterARebuild)
{
    TestObject* a = Make(wxT("a"));
    TestObject* b = Make(wxT("b"));
    a->SetSelected(true);
    b->SetSelected(true);
    Settle();
    wxPGProperty* generic = m_Grid->GetPropertyByName(wxT("Generic"));
    ASSERT_TRUE(generic);
    EXPECT_TRUE(generic->IsExpanded());

    SendGridEvent(wxEVT_PG_ITEM_COLLAPSED, generic);
    EXPECT_FALSE(a->m_Generic.IsExpanded());
    EXPECT_FALSE(b->m_Generic.IsExpanded());

    a->NotifyListeners(pqEVT_OBJECT_CHANGED);
    Settle();
    generic = m_Grid->GetPropertyByName(wxT("Generic"));
    ASSERT_TRUE(generic);
    EXPECT_FALSE(generic->IsExpanded());

    SendGridEvent(wxEVT_PG_ITEM_EXPANDED, generic);
    EXPECT_TRUE(a->m_Generic.IsExpanded());
}

TEST_F(PropertyGridTest, FlagsMakeRowsReadOnlyHiddenAndMasked)
{
    TestObject* a = Make(wxT("a"));
    a->m_Name.SetFlags(pqPROPERTY_READONLY);
    a->m_Note.SetFlags(pqPROPERTY_HIDDEN);

    ComposedProperty secret;
    secret.Init(a, wxT("Password"), wxPG_LABEL, pqPROPERTY_PASSWORD, wxT("hunter2"));
    a->AddProperty(&secret);
    a->SetSelected(true);
    Settle();

    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("GenericName"))->IsEnabled());
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("GenericNote"))->IsVisible());

    wxPGProperty* row = m_Grid->GetPropertyByName(wxT("GenericPassword"));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->GetChildCount(), 1u);
    // Every form shown: the cell text of the row and of its child row, and the editor.
    EXPECT_EQ(row->GetDisplayedString(), wxT("*******"));
    EXPECT_EQ(row->Item(0)->GetDisplayedString(), wxT("*******"));
    for (wxPGProperty* shown : {row, row->Item(0)})
    {
        m_Grid->SelectProperty(shown, true);
        wxWindow* control = m_Grid->GetEditorControl();
        ASSERT_TRUE(control && control->IsKindOf(wxCLASSINFO(wxTextCtrl)));
        auto* editor = static_cast<wxTextCtrl*>(control);
        EXPECT_TRUE(editor->HasFlag(wxTE_PASSWORD));
    }
    m_Grid->ClearSelection();
    a->RemoveProperty(&secret);
    m_Grid->ClearObjects();
}

TEST_F(PropertyGridTest, AppendObjectPropertiesMergesAndDropsMissingRows)
{
    TestObject* a = Make(wxT("a"), true);
    TestObject* b = Make(wxT("b"));
    m_Grid->FillFromObject(a);
    ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("ExtraLevel")));

    m_Grid->AppendObjectProperties(b);
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("Extra")));
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("ExtraLevel")));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName"))->IsValueUnspecified());
    EXPECT_FALSE(m_Grid->GetPropertyByName(wxT("GenericNote"))->IsValueUnspecified());
    EXPECT_EQ(m_Grid->GetObjectCount(), 0u) << "the merged object is not shown";
}

TEST_F(PropertyGridTest, ChildRowsShowUnspecifiedWhereTheObjectsDiffer)
{
    TestObject* a = Make(wxT("a"));
    TestObject* b = Make(wxT("b"));
    wxArrayString children;
    children.Add(wxT("x"));
    children.Add(wxT("y"));
    pqMultiIntProperty posA(a, wxT("Position"), children);
    pqMultiIntProperty posB(b, wxT("Position"), children);
    a->AddProperty(&posA);
    b->AddProperty(&posB);
    posA.SetValue(100, 0);
    posB.SetValue(200, 0);
    posA.SetValue(50, 1);
    posB.SetValue(50, 1);
    a->SetSelected(true);
    b->SetSelected(true);
    Settle();

    wxPGProperty* summary = m_Grid->GetPropertyByName(wxT("GenericPosition"));
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->GetChildCount(), 2u);
    EXPECT_TRUE(summary->Item(0)->IsValueUnspecified()) << "x differs: not the first object's 100";
    EXPECT_TRUE(summary->IsValueUnspecified());
    EXPECT_FALSE(summary->Item(1)->IsValueUnspecified());
    EXPECT_EQ(summary->Item(1)->GetValueAsString(), wxT("50"));

    a->RemoveProperty(&posA);
    b->RemoveProperty(&posB);
    m_Grid->ClearObjects();
}

TEST_F(PropertyGridTest, AValueTypedForSeveralObjectsNumbersThemInOrder)
{
    std::vector<TestObject*> objects;
    std::vector<std::unique_ptr<pqUIntProperty>> ids;
    for (int i = 0; i < 3; ++i)
    {
        objects.push_back(Make(wxT("same")));
        ids.push_back(std::make_unique<pqUIntProperty>(objects.back(), wxT("ID"), wxPG_LABEL, pqPROPERTY_SERIES, 1u));
        objects.back()->AddProperty(ids.back().get());
        objects.back()->SetSelected(true);
    }
    Settle();
    ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("GenericID")));
    EXPECT_EQ(RowText(wxT("GenericID")), wxT("1"));

    m_Grid->ChangePropertyValue(wxT("GenericID"), wxVariant(10L));
    EXPECT_EQ(ids[0]->GetValue(), 10u);
    EXPECT_EQ(ids[1]->GetValue(), 11u);
    EXPECT_EQ(ids[2]->GetValue(), 12u);
    EXPECT_EQ(RowText(wxT("GenericID")), wxT("12")) << "rows after the first are rewritten from their property";
    ASSERT_EQ(m_Undo.GetUndoCount(), 1u);
    m_Undo.Undo();
    for (auto& id : ids)
        EXPECT_EQ(id->GetValue(), 1u);
    Settle();
    EXPECT_EQ(RowText(wxT("GenericID")), wxT("1"));

    for (size_t i = 0; i < ids.size(); ++i)
        objects[i]->RemoveProperty(ids[i].get());
    m_Undo.Clear();
    m_Grid->ClearObjects();
}

// A composed row refreshed in place shows what a rebuild shows: the summary
// on the parent row and each value on its child row.
TEST_F(PropertyGridTest, ARefreshInPlaceUpdatesTheSummaryAndEveryChildRow)
{
    TestObject* a = Make(wxT("a"));
    wxArrayString children;
    children.Add(wxT("x"));
    children.Add(wxT("y"));
    pqMultiIntProperty pos(a, wxT("Position"), children);
    a->AddProperty(&pos);
    a->SetSelected(true);
    Settle();
    const int rebuilds = CountingProperty::s_Rows;

    pos.SetValue(42, 0);
    pos.SetValue(7, 1);
    a->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxT("value"));
    Settle();
    EXPECT_EQ(CountingProperty::s_Rows, rebuilds) << "refreshed in place, not rebuilt";
    wxPGProperty* summary = m_Grid->GetPropertyByName(wxT("GenericPosition"));
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->GetChildCount(), 2u);
    EXPECT_EQ(summary->GetValueAsString(), wxT("x: 42 y: 7 "));
    EXPECT_EQ(summary->Item(0)->GetValueAsString(), wxT("42"));
    EXPECT_EQ(summary->Item(1)->GetValueAsString(), wxT("7"));
    EXPECT_FALSE(pos.IsModified());

    a->RemoveProperty(&pos);
    m_Grid->ClearObjects();
}

// Two objects on the same named entry of an editable choice agree, so the
// refresh in place shows the entry, not "<..>".
TEST_F(PropertyGridTest, EditableChoicesOnTheSameEntryAgreeInARefresh)
{
    wxPGChoices levels;
    levels.Add(wxT("Normal"), 3);
    levels.Add(wxT("Full"), 5);
    TestObject* a = Make(wxT("a"));
    TestObject* b = Make(wxT("b"));
    pqEditEnumProperty levelA(a, wxT("Level"), levels, wxPG_LABEL, 0, 1);
    pqEditEnumProperty levelB(b, wxT("Level"), levels, wxPG_LABEL, 0, 0);
    a->AddProperty(&levelA);
    b->AddProperty(&levelB);
    a->SetSelected(true);
    b->SetSelected(true);
    Settle();
    ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("GenericLevel")));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericLevel"))->IsValueUnspecified());

    struct Case
    {
        int a, b;  // values of the two objects
        bool differ;
        const char* shown;
    } cases[] = {
        {5, 5, false, "Full"},  // both on a named entry
        {5, 3, true, ""},
        {4, 4, false, "4"},     // both on the same free integer
        {3, 3, false, "Normal"},
    };
    for (const Case& c : cases)
    {
        levelA.SetValue(c.a);
        levelB.SetValue(c.b);
        EXPECT_EQ(levelA.Compare(&levelB) != 0, c.differ) << c.a << " " << c.b;
        a->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxT("value"));
        b->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxT("value"));
        Settle();
        wxPGProperty* row = m_Grid->GetPropertyByName(wxT("GenericLevel"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->IsValueUnspecified(), c.differ) << c.a << " " << c.b;
        if (!c.differ)
            EXPECT_EQ(row->GetValueAsString(), wxString::FromUTF8(c.shown));
    }

    a->RemoveProperty(&levelA);
    b->RemoveProperty(&levelB);
    m_Grid->ClearObjects();
}

// Flag 0x200: after a grid edit each shown object's OnPropertyChanged hears
// the edited property's name; a property without the flag tells no one.
TEST_F(PropertyGridTest, AnEditTellsTheOwnerOnlyForPropertiesThatAskForIt)
{
    TestObject* a = Make(wxT("a"), false, pqPROPERTY_TELL_OWNER);
    TestObject* b = Make(wxT("b"), false, pqPROPERTY_TELL_OWNER);
    a->SetSelected(true);
    b->SetSelected(true);
    Settle();

    Change(wxT("GenericName"), wxT("typed"));
    EXPECT_TRUE(a->told.empty());
    EXPECT_TRUE(b->told.empty());

    Change(wxT("GenericNote"), wxT("noted"));
    // Once per object, with the new value already in place.
    const std::vector<wxString> expected = {wxT("GenericNote=noted")};
    EXPECT_EQ(a->told, expected);
    EXPECT_EQ(b->told, expected);
    m_Undo.Clear();
}

namespace
{
// Runs a hook once, the first time it is told of an edit.
class HookObject : public TestObject
{
public:
    using TestObject::TestObject;
    void OnPropertyChanged(const wxString& name) override
    {
        TestObject::OnPropertyChanged(name);
        if (hook)
        {
            auto run = std::move(hook);
            hook = nullptr;
            run();
        }
    }
    std::function<void()> hook;
};
}  // namespace

TEST_F(PropertyGridTest, AnObjectThatLeavesTheSelectionDuringAnEditIsPassedOver)
{
    enum How
    {
        Deselected,
        Deleted,
        DeselectedAndSelectedAgain,
    };
    for (How how : {Deselected, Deleted, DeselectedAndSelectedAgain})
    {
        SCOPED_TRACE(how);
        m_Undo.Clear();
        m_Objects.clear();
        m_Objects.push_back(std::make_unique<HookObject>(m_Grid, &m_Undo, wxT("a"), false, pqPROPERTY_TELL_OWNER));
        auto* a = static_cast<HookObject*>(m_Objects.back().get());
        TestObject* b = Make(wxT("b"));
        TestObject* c = Make(wxT("c"));
        for (auto* o : {static_cast<TestObject*>(a), b, c})
            o->SetSelected(true);
        Settle();
        // The first object's hook takes the second out of the shown objects.
        a->hook = [&, b] {
            if (how == Deleted)
                m_Objects.erase(m_Objects.begin() + 1);
            else
                b->SetSelected(false);
            if (how == DeselectedAndSelectedAgain)
                b->SetSelected(true);
        };
        Change(wxT("GenericNote"), wxT("typed"));
        EXPECT_EQ(a->m_Note.GetValue(), wxT("typed"));
        if (how == DeselectedAndSelectedAgain)
            EXPECT_EQ(b->m_Note.GetValue(), wxT("typed")) << "shown again before its turn";
        else if (how == Deselected)
            EXPECT_EQ(b->m_Note.GetValue(), wxT("n"));
        EXPECT_EQ(c->m_Note.GetValue(), wxT("typed"));
        m_Undo.Clear();
        tbtest::PumpEvents();
    }
    m_Objects.clear();
}

TEST_F(PropertyGridTest, AnEditFollowsAPropertyThatAnEarlierObjectsHookRemovedOrRenamed)
{
    enum How
    {
        Removed,
        Renamed,
        AnotherTakesTheName,
    };
    for (How how : {Removed, Renamed, AnotherTakesTheName})
    {
        SCOPED_TRACE(how);
        m_Undo.Clear();
        m_Objects.clear();
        m_Objects.push_back(std::make_unique<HookObject>(m_Grid, &m_Undo, wxT("a"), false, pqPROPERTY_TELL_OWNER));
        auto* a = static_cast<HookObject*>(m_Objects.back().get());
        TestObject* c = Make(wxT("c"), true);
        a->SetSelected(true);
        c->SetSelected(true);
        Settle();
        // Between the lookup for the question and the edit of c.
        a->hook = [how, c] {
            if (how == Renamed)
                c->m_Note.SetName(wxT("GenericOther"));
            else
                c->RemoveProperty(&c->m_Note);
            if (how == AnotherTakesTheName)
                c->m_Level.SetName(wxT("GenericNote"));
        };
        Change(wxT("GenericNote"), wxT("typed"));
        EXPECT_EQ(a->m_Note.GetValue(), wxT("typed"));
        EXPECT_EQ(c->m_Note.GetValue(), wxT("n"));
        EXPECT_EQ(c->m_Level.GetValue(), how == AnotherTakesTheName ? wxT("typed") : wxT("5"));
        m_Undo.Clear();
        tbtest::PumpEvents();
    }
    m_Objects.clear();
}

namespace
{
// A hook object with a property of its own on the heap, which a hook can free.
class DynObject : public HookObject
{
public:
    DynObject(pqPropertyGrid* grid, pqUndoController* undo, const wxString& name)
        : HookObject(grid, undo, name), dyn(std::make_unique<pqStringProperty>(this, wxT("Dyn"), wxPG_LABEL,
                                                                                 pqPROPERTY_TELL_OWNER, wxT("d")))
    {
        AddProperty(dyn.get());
    }
    void Free()
    {
        RemoveProperty(dyn.get());
        dyn.reset();
    }
    std::unique_ptr<pqStringProperty> dyn;
};
}  // namespace

TEST_F(PropertyGridTest, AnEditOfALargeSelectionOutlivesWhatAnEarlierHookFreesOrDeletes)
{
    // Enough objects that the edit looks ahead of the one it edits: the
    // first one's hook frees the property of, or deletes, every later object
    // but the last few. Under the sanitizers nothing freed may be read.
    for (bool deleteObjects : {false, true})
    {
        SCOPED_TRACE(deleteObjects);
        m_Undo.Clear();
        m_Objects.clear();
        std::vector<DynObject*> shown;
        for (int i = 0; i < 16; ++i)
        {
            m_Objects.push_back(std::make_unique<DynObject>(m_Grid, &m_Undo, wxString::Format(wxT("o%d"), i)));
            shown.push_back(static_cast<DynObject*>(m_Objects.back().get()));
            shown.back()->SetSelected(true);
        }
        Settle();
        ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("GenericDyn")));
        shown[0]->hook = [this, deleteObjects, shown] {
            for (int i = 1; i < 13; ++i)
            {
                if (deleteObjects)
                    m_Objects[(size_t)i].reset();
                else
                    shown[(size_t)i]->Free();
            }
        };
        Change(wxT("GenericDyn"), wxT("typed"));
        EXPECT_EQ(shown[0]->dyn->GetValue(), wxT("typed"));
        for (int i = 13; i < 16; ++i)
            EXPECT_EQ(shown[(size_t)i]->dyn->GetValue(), wxT("typed")) << i;
        m_Undo.Clear();
        tbtest::PumpEvents();
    }
    m_Objects.clear();
}

TEST_F(PropertyGridTest, TheTimerRestsWhileNothingIsShownAndWakesForASelectionOrADeselection)
{
    // Pumps until the timer rests; a bound for a loaded machine, not a measure.
    auto settleToRest = [this] {
        Settle();
        for (int i = 0; i < 30 && m_Grid->IsPolling(); ++i)
            tbtest::PumpEvents(100);
    };
    // Nothing shown after the first fill: no 100 ms ticks.
    settleToRest();
    EXPECT_FALSE(m_Grid->IsPolling());
    TestObject* a = Make(wxT("a"));
    a->SetSelected(true);
    EXPECT_TRUE(m_Grid->IsPolling());
    Settle();
    EXPECT_EQ(RowText(wxT("GenericName")), wxT("a"));
    // Shown: the timer keeps looking for changes made elsewhere.
    tbtest::PumpEvents(250);
    EXPECT_TRUE(m_Grid->IsPolling());
    a->m_Name.SetValue(wxT("renamed"));
    a->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxT("value"));
    Settle();
    EXPECT_EQ(RowText(wxT("GenericName")), wxT("renamed"));
    // The last object leaves: the grid empties, then the timer rests.
    a->SetSelected(false);
    EXPECT_TRUE(m_Grid->IsPolling());
    settleToRest();
    EXPECT_EQ(m_Grid->GetRoot()->GetChildCount(), 0u);
    EXPECT_FALSE(m_Grid->IsPolling());
    // A shown object deleted: the grid drops it, empties and rests.
    TestObject* b = Make(wxT("b"));
    b->SetSelected(true);
    Settle();
    EXPECT_EQ(RowText(wxT("GenericName")), wxT("b"));
    m_Objects.pop_back();
    EXPECT_EQ(m_Grid->GetObjectCount(), 0u);
    EXPECT_TRUE(m_Grid->IsPolling());
    settleToRest();
    EXPECT_FALSE(m_Grid->IsPolling());
    EXPECT_EQ(m_Grid->GetRoot()->GetChildCount(), 0u);
}

namespace
{
// The row's editor with the text typed into it, as keys do (Enter not pressed).
void Type(pqPropertyGrid* grid, const wxString& row, const wxString& text)
{
    ASSERT_TRUE(grid->SelectProperty(row, true));
    auto* editor = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    ASSERT_NE(editor, nullptr);
    editor->SetValue(text);  // its text event marks the value typed
    ASSERT_TRUE(grid->IsEditorsValueModified());
}
}  // namespace

// A value typed into a row and not entered goes to the objects it was typed
// for before they leave the grid (or others join them), and before a save
// asks for it: as Enter sends it, one undo step, the listeners told.
TEST_F(PropertyGridTest, ATypedValueGoesToItsObjectsBeforeTheShownObjectsChange)
{
    TestObject* a = Make(wxT("a"));
    TestObject* b = Make(wxT("b"));
    TestObject* c = Make(wxT("c"));
    Listener listener;
    a->AddReference(&listener);
    // The listener leaves before it goes, however the test ends.
    struct Leave
    {
        TestObject* object;
        Listener* listener;
        ~Leave() { object->RemoveReference(listener); }
    } leave{a, &listener};
    a->SetSelected(true);
    b->SetSelected(true);
    Settle();

    // Deselected: the value goes to both objects shown when it was typed.
    Type(m_Grid, wxT("GenericName"), wxT("typed"));
    a->SetSelected(false);
    EXPECT_EQ(a->m_Name.GetValue(), wxT("typed"));
    EXPECT_EQ(b->m_Name.GetValue(), wxT("typed"));
    ASSERT_EQ(m_Undo.GetUndoCount(), 1u);
    EXPECT_EQ(m_Undo.GetNewestStep()->size(), 2u);
    Settle();
    EXPECT_EQ(listener.clientData.size(), 1u);

    // Another object joins: the value goes to those shown before it only.
    Type(m_Grid, wxT("GenericName"), wxT("again"));
    c->SetSelected(true);
    EXPECT_EQ(b->m_Name.GetValue(), wxT("again"));
    EXPECT_EQ(c->m_Name.GetValue(), wxT("c"));
    EXPECT_EQ(m_Undo.GetUndoCount(), 2u);
    Settle();

    // On request (a save); nothing typed, nothing done.
    Type(m_Grid, wxT("GenericName"), wxT("saved"));
    m_Grid->ApplyTypedValue();
    EXPECT_EQ(b->m_Name.GetValue(), wxT("saved"));
    EXPECT_EQ(c->m_Name.GetValue(), wxT("saved"));
    EXPECT_EQ(m_Undo.GetUndoCount(), 3u);
    m_Grid->ApplyTypedValue();
    c->SetSelected(false);
    EXPECT_EQ(m_Undo.GetUndoCount(), 3u);
    Settle();

    // Dropped when its objects go with the show.
    Type(m_Grid, wxT("GenericName"), wxT("dropped"));
    m_Grid->DiscardTypedValue();
    b->SetSelected(false);
    EXPECT_EQ(b->m_Name.GetValue(), wxT("saved"));
    EXPECT_EQ(m_Undo.GetUndoCount(), 3u);
    tbtest::PumpEvents();
}

// A property that asks before it changes asks for a typed value too: OK
// applies it, Cancel leaves the objects as they were.
TEST_F(PropertyGridTest, ATypedValueAsksAsEnterAsks)
{
    TestObject* a = Make(wxT("a"), false, pqPROPERTY_CONFIRM);
    for (const int answer : {wxCANCEL, wxOK})
    {
        a->SetSelected(true);
        Settle();
        Type(m_Grid, wxT("GenericNote"), wxT("typed"));
        tbtest::ModalRecorder modal(answer);
        a->SetSelected(false);
        ASSERT_EQ(modal.Count(), 1u);
        EXPECT_EQ(modal.Requests()[0].caption, wxT("Warning"));
        EXPECT_EQ(a->m_Note.GetValue(), answer == wxOK ? wxT("typed") : wxT("n"));
        EXPECT_EQ(m_Undo.GetUndoCount(), answer == wxOK ? 1u : 0u);
        EXPECT_FALSE(m_Grid->IsShowing(a));
        Settle();
    }
}

// A selection that a peer changes (a device's button, a remote command)
// applies no typed value: no question comes from the network.
TEST_F(PropertyGridTest, APeersSelectionChangeAsksNothing)
{
    TestObject* a = Make(wxT("a"), false, pqPROPERTY_CONFIRM);
    a->SetSelected(true);
    Settle();
    Type(m_Grid, wxT("GenericNote"), wxT("typed"));
    tbtest::ModalRecorder modal(wxOK);
    {
        pqPropertyGrid::PeerSelection peer;
        a->SetSelected(false);
    }
    EXPECT_EQ(modal.Count(), 0u);
    EXPECT_EQ(a->m_Note.GetValue(), wxT("n"));
    EXPECT_EQ(m_Undo.GetUndoCount(), 0u);
    EXPECT_FALSE(m_Grid->IsShowing(a));
    Settle();
}
