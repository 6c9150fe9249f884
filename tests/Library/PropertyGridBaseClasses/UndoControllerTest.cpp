#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/IntProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "Library/Object/Pool.h"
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

    // Undoing more than the stack holds keeps at most thirty on the redo side.
    for (int i = 0; i < 40; ++i)
        undo.Undo();
    EXPECT_EQ(undo.GetRedoCount(), 30u);
    EXPECT_EQ(t.a.GetValue(), 1);
}

TEST(UndoController, ANewStepEmptiesTheRedoStackAndRedoDoesNotOverwriteIt)
{
    pqUndoController undo;
    Thing t(&undo);
    t.Edit(undo, 1);
    t.Edit(undo, 2);
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(t.a.GetValue(), 0);
    ASSERT_EQ(undo.GetRedoCount(), 2u);
    // Redo's own step keeps the rest of the redo stack.
    undo.Redo();
    EXPECT_EQ(t.a.GetValue(), 1);
    EXPECT_EQ(undo.GetRedoCount(), 1u);
    // A new edit: nothing undone before it can come back over it.
    t.Edit(undo, 50);
    EXPECT_EQ(undo.GetRedoCount(), 0u);
    undo.Redo();
    EXPECT_EQ(t.a.GetValue(), 50);
    EXPECT_EQ(undo.GetUndoCount(), 2u);
    undo.Undo();
    EXPECT_EQ(t.a.GetValue(), 1);
}

namespace
{
// An object whose number no other object of the pool may share.
class Numbered : public pqObjectWithProperties
{
public:
    Numbered(pqUndoController* undo, pqPool* pool, int number)
    {
        n.Init(this, wxT("N"), wxPG_LABEL, pqPROPERTY_UNIQUE);
        n.SetRange(1, 100);
        n.SetPool(pool);
        AddProperty(&n);
        u.Init(this, wxT("U"), wxPG_LABEL, pqPROPERTY_UNIQUE);
        u.SetRange(1, 100);
        u.SetPool(pool);
        AddProperty(&u);
        n.SetValue(number);
        u.SetValue((std::uint32_t)number);
        SetUndoController(undo);
    }
    pqIntProperty n;
    pqUIntProperty u;
};
}  // namespace

// A number put back by undo or redo that another object took in the meantime
// (an object made between the two is no undo step) moves on as an edit to it
// would, for both integer kinds.
TEST(UndoController, ARestoredNumberStaysUniqueInThePool)
{
    pqUndoController undo;
    pqPool pool;
    auto* a = new Numbered(&undo, &pool, 1);
    pool.Add(a);
    for (int i = 2; i <= 4; ++i)
        pool.Add(new Numbered(&undo, &pool, i));
    undo.BeginUndoStep();
    undo.AddUndoState(&a->n, a->n.CreateUndoState());
    undo.AddUndoState(&a->u, a->u.CreateUndoState());
    a->n.SetValue(5);
    a->u.SetValue(5);
    undo.Undo();
    ASSERT_EQ(a->n.GetValue(), 1);
    // A new object takes the lowest free number, now 5.
    auto* b = new Numbered(&undo, &pool, 1);
    pool.Add(b);
    ASSERT_EQ(b->n.GetValue(), 5);
    ASSERT_EQ(b->u.GetValue(), 5u);
    undo.Redo();
    EXPECT_EQ(a->n.GetValue(), 6);
    EXPECT_EQ(a->u.GetValue(), 6u);
    // Undo back to 1, which is free again.
    undo.Undo();
    EXPECT_EQ(a->n.GetValue(), 1);
    EXPECT_EQ(a->u.GetValue(), 1u);
    pool.Clear(false, true);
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
