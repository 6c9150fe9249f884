#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/Property.h"

pqUndoController::pqUndoController() = default;

pqUndoController::~pqUndoController()
{
    Clear();
}

void pqUndoController::DeleteEntries(pqUndoProperyList* step)
{
    for (auto& e : *step)
        e.property->DeleteUndoState(e.saved);
    delete step;
}

void pqUndoController::Clear()
{
    for (auto* step : m_UndoStack)
        DeleteEntries(step);
    m_UndoStack.clear();
}

void pqUndoController::BeginUndoStep()
{
    m_UndoStack.push_front(new pqUndoProperyList);
    while (m_UndoStack.size() > MaxSteps)
    {
        DeleteEntries(m_UndoStack.back());
        m_UndoStack.pop_back();
    }
}

void pqUndoController::AddUndoState(pqProperty* property, void* saved)
{
    if (!saved)
        return;
    if (m_UndoStack.empty() || property->HasFlag(pqPROPERTY_NO_UNDO))
    {
        property->DeleteUndoState(saved);
        return;
    }
    m_UndoStack.front()->push_back({property, saved});
}

void pqUndoController::DeleteStep(pqUndoStack)
{
    if (m_UndoStack.empty())
        return;
    DeleteEntries(m_UndoStack.front());
    m_UndoStack.pop_front();
}

void pqUndoController::Undo()
{
    if (m_UndoStack.empty())
        return;
    pqUndoProperyList* step = m_UndoStack.front();
    m_UndoStack.pop_front();
    for (auto& e : *step)
    {
        e.property->RestoreUndoState(e.saved);
        if (pqObjectWithProperties* owner = e.property->GetOwner())
            owner->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, e.property->GetId(), wxEmptyString);
    }
    DeleteEntries(step);
}

const pqUndoProperyList* pqUndoController::GetNewestStep(pqUndoStack) const
{
    return m_UndoStack.empty() ? nullptr : m_UndoStack.front();
}
