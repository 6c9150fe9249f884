/*
 * A property grid that registers itself as a listener of the pool it is given, so that it receives
 * the pool's change events; a null pool is skipped.
 */
#pragma once
// Stand-in: the property grid that follows the pool's selection.
#include "common/StandIns/pqPool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/propgrid/propgrid.h>

class tbPropertyGridWithPool;
extern tbPropertyGridWithPool* g_PropertyGrid;

class tbPropertyGridWithPool : public wxPropertyGrid
{
public:
    tbPropertyGridWithPool(wxWindow* parent, pqPool* pool) : wxPropertyGrid(parent, wxID_ANY)
    {
        if (pool)
            pool->AddReference(this);
    }
    pqUndoController* m_UndoController = nullptr;
    bool m_OnlyRebuildWhenShown = false;
};
