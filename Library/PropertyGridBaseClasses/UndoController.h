#pragma once
// Stand-in until the undo controller of the object model lands: steps of
// saved property values, newest first, at most 30 per stack.
#include <wx/object.h>

#include <list>

class pqProperty;
class pqObjectWithProperties;

struct pqUndoEntry
{
    pqProperty* property;
    void* saved;
};
using pqUndoProperyList = std::list<pqUndoEntry>;
using pqUndoList = std::list<pqUndoProperyList*>;

enum pqUndoStack
{
    pqUNDO_STACK,
    pqREDO_STACK
};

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
    void AddUndoState(pqProperty* property, void* saved);
    void DeleteStep(pqUndoStack stack = pqUNDO_STACK);
    void Undo();
    size_t GetUndoCount() const { return m_UndoStack.size(); }
    const pqUndoProperyList* GetNewestStep(pqUndoStack stack = pqUNDO_STACK) const;

private:
    static void DeleteEntries(pqUndoProperyList* step);
    pqUndoList m_UndoStack;
};
