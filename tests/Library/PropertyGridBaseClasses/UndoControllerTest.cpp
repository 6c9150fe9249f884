#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/IntProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <gtest/gtest.h>

#include <wx/event.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
class Thing : public pqObjectWithProperties
{
public:
    explicit Thing(pqUndoController* undo)
    {
        generic.Init(this, wxT("Generic"));
        a.Init(this, wxT("A"));
        b.Init(this, wxT("B"));
        quiet.Init(this, wxT("Quiet"), wxPG_LABEL, pqPROPERTY_NO_UNDO);
        text.Init(this, wxT("Text"));
        AddProperty(&generic);
        AddProperty(&a);
        AddProperty(&b);
        AddProperty(&quiet);
        AddProperty(&text);
        SetUndoController(undo);
    }
    // Records a step that sets a to value.
    void Edit(pqUndoController& undo, int value)
    {
        undo.BeginUndoStep();
        undo.AddUndoState(&a, a.CreateUndoState());
        a.SetValue(value);
    }
    pqCategoryProperty generic;
    pqIntProperty a, b, quiet;
    pqStringProperty text;
};

// Counts pqEVT_OBJECT_CHANGED events and can run an action on each.
class Listener : public wxEvtHandler
{
public:
    Listener() { Bind(pqEVT_OBJECT_CHANGED, &Listener::OnChanged, this); }
    void OnChanged(wxCommandEvent& event)
    {
        ++count;
        ids.push_back(event.GetInt());
        if (action)
            action();
    }
    int count = 0;
    std::vector<int> ids;
    std::function<void()> action;
};
}  // namespace

TEST(UndoController, ThirtyStepCapOnBothStacks)
{
    pqUndoController undo;
    Thing t(&undo);
    for (int i = 1; i <= 31; ++i)
        t.Edit(undo, i);
    EXPECT_EQ(undo.GetUndoCount(), 30u);
    for (int i = 0; i < 31; ++i)
        undo.Undo();
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    EXPECT_EQ(undo.GetRedoCount(), 30u);
    EXPECT_EQ(t.a.GetValue(), 1);  // the first step (0 -> 1) was dropped
    for (int i = 0; i < 30; ++i)
        undo.Redo();
    EXPECT_EQ(t.a.GetValue(), 31);
    EXPECT_EQ(undo.GetUndoCount(), 30u);

    // A redo on a full undo stack drops the oldest undo step.
    undo.Undo();
    t.Edit(undo, 50);  // undo stack full again, one redo step left
    EXPECT_EQ(undo.GetUndoCount(), 30u);
    ASSERT_EQ(undo.GetRedoCount(), 1u);
    undo.Redo();
    EXPECT_EQ(undo.GetUndoCount(), 30u);
    EXPECT_EQ(t.a.GetValue(), 31);  // the redo overwrote the newer edit

    // Thirty more steps on the redo side keep at most thirty there too.
    for (int i = 0; i < 40; ++i)
        undo.Undo();
    EXPECT_EQ(undo.GetRedoCount(), 30u);
    for (int i = 0; i < 5; ++i)
        t.Edit(undo, 100 + i);
    for (int i = 0; i < 5; ++i)
        undo.Undo();
    EXPECT_EQ(undo.GetRedoCount(), 30u);
}

TEST(UndoController, OneNotificationPerRestoredEntry)
{
    pqUndoController undo;
    Thing t(&undo);
    Listener l;
    t.AddReference(&l);
    t.b.SetId(7);
    undo.BeginUndoStep();
    undo.AddUndoState(&t.a, t.a.CreateUndoState());
    undo.AddUndoState(&t.b, t.b.CreateUndoState());
    undo.AddUndoState(&t.text, t.text.CreateUndoState());
    undo.AddUndoState(&t.quiet, t.quiet.CreateUndoState());  // never recorded
    undo.AddUndoState(&t.a, nullptr);                          // ignored
    ASSERT_EQ(undo.GetNewestStep()->size(), 3u);
    t.a.SetValue(1);
    t.b.SetValue(2);
    t.text.SetValue(wxT("new"));
    t.quiet.SetValue(3);
    undo.Undo();
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(l.ids, (std::vector<int>{-1, 7, -1}));
    EXPECT_EQ(t.a.GetValue(), 0);
    EXPECT_EQ(t.b.GetValue(), 0);
    EXPECT_EQ(t.text.GetValue(), wxT(""));
    EXPECT_EQ(t.quiet.GetValue(), 3);
    EXPECT_EQ(t.GetChangeSource(), nullptr);
    EXPECT_TRUE(t.IsChanged());
    ASSERT_EQ(undo.GetRedoCount(), 1u);
    EXPECT_EQ(undo.GetNewestStep(pqREDO_STACK)->size(), 3u);
    undo.Redo();
    EXPECT_EQ(l.count, 6);
    EXPECT_EQ(t.a.GetValue(), 1);
    EXPECT_EQ(t.text.GetValue(), wxT("new"));
    t.RemoveReference(&l);
}

TEST(UndoController, EntriesOfOneStepRestoreInRecordingOrder)
{
    pqUndoController undo;
    Thing t(&undo);
    undo.BeginUndoStep();
    undo.AddUndoState(&t.a, t.a.CreateUndoState());  // 0
    t.a.SetValue(5);
    undo.AddUndoState(&t.a, t.a.CreateUndoState());  // 5
    t.a.SetValue(9);
    undo.Undo();
    EXPECT_EQ(t.a.GetValue(), 5);
}

TEST(UndoController, EmptyStacksAndDeleteStep)
{
    pqUndoController undo;
    Thing t(&undo);
    undo.Undo();
    undo.Redo();
    EXPECT_EQ(undo.GetRedoCount(), 0u);
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    // A value recorded without an open step is freed, not kept.
    undo.AddUndoState(&t.a, t.a.CreateUndoState());
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    t.Edit(undo, 3);
    undo.DeleteStep();  // a cancelled edit
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    undo.DeleteStep();
    undo.DeleteOldestStep(pqREDO_STACK);
}

TEST(UndoController, DestroyedObjectsArePurged)
{
    pqUndoController undo;
    Listener l;
    auto gone = std::make_unique<Thing>(&undo);
    Thing kept(&undo);
    kept.AddReference(&l);
    undo.BeginUndoStep();
    undo.AddUndoState(&gone->a, gone->a.CreateUndoState());
    undo.BeginUndoStep();
    undo.AddUndoState(&gone->a, gone->a.CreateUndoState());
    undo.AddUndoState(&kept.a, kept.a.CreateUndoState());
    kept.a.SetValue(4);
    gone.reset();
    EXPECT_EQ(undo.GetUndoCount(), 2u);
    EXPECT_EQ(undo.GetNewestStep()->size(), 1u);
    undo.Undo();
    EXPECT_EQ(kept.a.GetValue(), 0);
    EXPECT_EQ(l.count, 1);
    // The emptied step stays: undoing it tells nobody and moves it to redo.
    undo.Undo();
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(undo.GetRedoCount(), 2u);
    EXPECT_EQ(undo.GetNewestStep(pqREDO_STACK)->size(), 0u);
    kept.RemoveReference(&l);
}

TEST(UndoController, ObjectDestroyedByAListenerDuringUndo)
{
    pqUndoController undo;
    Listener l;
    Thing first(&undo);
    auto second = std::make_unique<Thing>(&undo);
    first.AddReference(&l);
    undo.BeginUndoStep();
    undo.AddUndoState(&first.a, first.a.CreateUndoState());
    undo.AddUndoState(&second->a, second->a.CreateUndoState());
    undo.AddUndoState(&second->b, second->b.CreateUndoState());
    // Telling first removes second (as a later command might).
    l.action = [&second] { second.reset(); };
    undo.Undo();
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(undo.GetRedoCount(), 1u);
    EXPECT_EQ(undo.GetNewestStep(pqREDO_STACK)->size(), 1u);  // first.a only
    l.action = nullptr;
    undo.Redo();
    EXPECT_EQ(l.count, 2);
    first.RemoveReference(&l);
}

TEST(UndoController, ClearFreesEverything)
{
    pqUndoController undo;
    Thing t(&undo);
    t.Edit(undo, 1);
    t.Edit(undo, 2);
    undo.Undo();
    undo.Clear();
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    EXPECT_EQ(undo.GetRedoCount(), 0u);
}
