#pragma once
#include <wx/object.h>

#include <list>

class pqProperty;
class pqObjectWithProperties;

// One recorded value: the property (not owned) and the saved value that only
// its CreateUndoState/DeleteUndoState understand (owned by the entry).
struct pqUndoEntry
{
    pqProperty* property;
    void* saved;
};

// One step: its entries in recording order.
using pqUndoProperyList = std::list<pqUndoEntry>;
// One stack of steps, newest first; the stack owns its steps.
using pqUndoList = std::list<pqUndoProperyList*>;

// Purges the property's saved values from its owner's controller. A kind's
// destructor calls it while the kind's DeleteUndoState can still be reached
// (from the base destructor only the base's would run, and the values leak).
void pqForgetUndoStates(pqProperty* property);

enum pqUndoStack
{
    pqUNDO_STACK,
    pqREDO_STACK
};

// Undo and redo of property values in steps (one user action each) on two
// stacks of at most 30 steps. It never holds a property or object that was
// destroyed: the destructors of properties and objects purge their entries.
class pqUndoController : public wxObject
{
public:
    static constexpr size_t MaxSteps = 30;

    pqUndoController();
    ~pqUndoController() override;

    pqUndoController(const pqUndoController&) = delete;
    pqUndoController& operator=(const pqUndoController&) = delete;

    void Clear();
    void BeginUndoStep();
    void BeginRedoStep();
    // Appends to the newest step of the stack; a value that is not recorded
    // (no step, or the no-undo flag) is freed at once. Null is ignored.
    void AddUndoState(pqProperty* property, void* saved);
    void AddRedoState(pqProperty* property, void* saved);
    void DeleteStep(pqUndoStack stack = pqUNDO_STACK);
    void DeleteOldestStep(pqUndoStack stack = pqUNDO_STACK);
    void Undo();
    void Redo();
    // Purge every entry of the object's properties, or of one property.
    void RemoveOwner(pqObjectWithProperties* object);
    void RemoveProperty(pqProperty* property);

    size_t GetUndoCount() const { return m_UndoStack->size(); }
    size_t GetRedoCount() const { return m_RedoStack->size(); }
    // The newest step of a stack, or null (for inspection).
    const pqUndoProperyList* GetNewestStep(pqUndoStack stack = pqUNDO_STACK) const;

private:
    pqUndoList* Stack(pqUndoStack stack) const { return stack == pqUNDO_STACK ? m_UndoStack : m_RedoStack; }
    void BeginStep(pqUndoList* stack);
    void AddState(pqUndoList* stack, pqProperty* property, void* saved);
    // Restores the newest step of from, recording the present values into a
    // new step of to.
    void Replay(pqUndoList* from, pqUndoList* to);
    static void DeleteEntries(pqUndoProperyList* step);
    template <typename Match>
    void Purge(Match match);

    pqUndoList* m_UndoStack;
    pqUndoList* m_RedoStack;
    // The step being restored: off its stack, still purged with the others, so
    // a listener that destroys an object during a restore leaves nothing behind.
    pqUndoProperyList* m_Replaying = nullptr;

};

// The show's undo controller, made by the main frame before the first object.
extern pqUndoController* g_UndoController;
