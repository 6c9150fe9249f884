/*
 * Records property snapshots in steps on an undo stack and a redo stack, each at most MaxSteps
 * long with the newest step at the front. A user action calls BeginUndoStep, which drops all redo
 * steps, and then AddUndoState for each property. Undo and Redo move the newest step of one stack
 * onto the other, first recording the present values so the move can be reversed. Each snapshot is
 * opaque and freed only through its property's DeleteUndoState. RemoveOwner and RemoveProperty
 * drop entries from both stacks and from the step being replayed.
 */
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/Property.h"

// Starts null; the main frame sets it.
pqUndoController* g_UndoController = nullptr;

pqUndoController::pqUndoController() : m_UndoStack(new pqUndoList), m_RedoStack(new pqUndoList)
{
}

pqUndoController::~pqUndoController()
{
    Clear();
    delete m_UndoStack;
    delete m_RedoStack;
}

void pqUndoController::DeleteEntries(pqUndoProperyList* step)
{
    // Only the property that made a snapshot knows the type behind the void pointer. The emptied
    // list itself is left for the caller to delete.
    for (pqUndoEntry& entry : *step)
        entry.property->DeleteUndoState(entry.saved);
    step->clear();
}

void pqUndoController::Clear()
{
    for (pqUndoList* stack : {m_UndoStack, m_RedoStack})
    {
        while (!stack->empty())
            DeleteOldestStep(stack == m_UndoStack ? pqUNDO_STACK : pqREDO_STACK);
    }
    // The step under replay is on neither stack, so its remaining entries are freed here, and
    // Replay deletes the emptied step when its loop ends.
    if (m_Replaying)
        DeleteEntries(m_Replaying);
}

void pqUndoController::BeginStep(pqUndoList* stack)
{
    // The new step goes to the front, and any overflow is freed from the back, so the step just
    // opened survives: the 31st step drops the oldest.
    stack->push_front(new pqUndoProperyList);
    while (stack->size() > MaxSteps)
        DeleteOldestStep(stack == m_UndoStack ? pqUNDO_STACK : pqREDO_STACK);
}

void pqUndoController::BeginUndoStep()
{
    // A new user step: what was undone before it no longer fits the values it
    // changes, so it can no longer be redone. Redo opens its step directly.
    while (!m_RedoStack->empty())
        DeleteOldestStep(pqREDO_STACK);
    BeginStep(m_UndoStack);
}

void pqUndoController::BeginRedoStep()
{
    BeginStep(m_RedoStack);
}

void pqUndoController::AddState(pqUndoList* stack, pqProperty* property, void* saved)
{
    if (!saved || !property)
        return;
    // A non-null snapshot with a property is either kept in the newest step or freed at once, so
    // the caller never frees it.
    if (!stack->empty() && !property->HasFlag(pqPROPERTY_NO_UNDO))
        stack->front()->push_back(pqUndoEntry{property, saved});
    else
        property->DeleteUndoState(saved);
}

void pqUndoController::AddUndoState(pqProperty* property, void* saved)
{
    AddState(m_UndoStack, property, saved);
}

void pqUndoController::AddRedoState(pqProperty* property, void* saved)
{
    AddState(m_RedoStack, property, saved);
}

void pqUndoController::DeleteStep(pqUndoStack which)
{
    pqUndoList* stack = Stack(which);
    if (stack->empty())
        return;
    // Removes the newest step; DeleteOldestStep removes from the other end. Both do nothing on an
    // empty stack.
    pqUndoProperyList* step = stack->front();
    stack->pop_front();
    DeleteEntries(step);
    delete step;
}

void pqUndoController::DeleteOldestStep(pqUndoStack which)
{
    pqUndoList* stack = Stack(which);
    if (stack->empty())
        return;
    pqUndoProperyList* step = stack->back();
    stack->pop_back();
    DeleteEntries(step);
    delete step;
}

void pqUndoController::Replay(pqUndoList* from, pqUndoList* to)
{
    // An empty stack or a replay already running makes this do nothing, so an Undo or Redo called
    // from a listener is ignored.
    if (from->empty() || m_Replaying)
        return;
    pqUndoProperyList* step = from->front();
    from->pop_front();
    m_Replaying = step;
    // The opposite stack gets its new step before any entry is restored, so AddState below has a
    // step to record into; unlike BeginUndoStep, this clears no redo steps.
    BeginStep(to);
    // Entries are taken off the step one at a time and finished before the
    // owner is told, so a listener may destroy objects (which purges their
    // remaining entries here and in both stacks) without leaving a dangling entry.
    while (!step->empty())
    {
        const pqUndoEntry entry = step->front();
        step->pop_front();
        pqProperty* property = entry.property;
        // The present value is recorded before the snapshot is restored and freed: undoing a
        // change from 3 to 5 restores 3 and puts 5 on the redo stack.
        AddState(to, property, property->CreateUndoState());
        property->RestoreUndoState(entry.saved);
        property->DeleteUndoState(entry.saved);
        if (pqObjectWithProperties* owner = property->GetOwner())
            owner->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, property->GetId(), wxEmptyString);
    }
    // Cleared before the delete so that a later Purge or Clear no longer reaches the freed step.
    m_Replaying = nullptr;
    delete step;
}

void pqUndoController::Undo()
{
    Replay(m_UndoStack, m_RedoStack);
}

void pqUndoController::Redo()
{
    Replay(m_RedoStack, m_UndoStack);
}

template <typename Match>
void pqUndoController::Purge(Match match)
{
    auto purgeStep = [&match](pqUndoProperyList* step) {
        for (auto it = step->begin(); it != step->end();)
        {
            if (match(it->property))
            {
                it->property->DeleteUndoState(it->saved);
                // erase returns the next iterator, so the walk stays valid while entries are
                // removed.
                it = step->erase(it);
            }
            else
                ++it;
        }
    };
    for (pqUndoProperyList* step : *m_UndoStack)
        purgeStep(step);
    for (pqUndoProperyList* step : *m_RedoStack)
        purgeStep(step);
    if (m_Replaying)
        purgeStep(m_Replaying);
}

void pqUndoController::RemoveOwner(pqObjectWithProperties* object)
{
    if (object)
        Purge([object](pqProperty* p) { return p->GetOwner() == object; });
}

void pqUndoController::RemoveProperty(pqProperty* property)
{
    if (property)
        Purge([property](pqProperty* p) { return p == property; });
}

const pqUndoProperyList* pqUndoController::GetNewestStep(pqUndoStack which) const
{
    const pqUndoList* stack = Stack(which);
    // Null when the stack is empty.
    return stack->empty() ? nullptr : stack->front();
}

void pqForgetUndoStates(pqProperty* property)
{
    // Does nothing for a null property, one without an owner, or an owner without a controller;
    // the owner's controller is used, not g_UndoController.
    pqObjectWithProperties* owner = property ? property->GetOwner() : nullptr;
    if (owner && owner->GetUndoController())
        owner->GetUndoController()->RemoveProperty(property);
}
