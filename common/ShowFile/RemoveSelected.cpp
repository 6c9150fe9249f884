/*
 * Removes the selected objects in two steps. A snapshot of the pool gives the selection in pool
 * order, each object once. Then each object is deselected and removed, checking before each step
 * that it is still in the pool.
 */
#include "common/ShowFile/RemoveSelected.h"

#include "Library/Object/Pool.h"
#include "common/ToolBar/ToolBar.h"
#include "common/ToolBar/ToolObject.h"

#include <unordered_set>
#include <vector>

size_t tbRemoveSelected(pqPool& pool, tbToolBar* toolBar)
{
    std::vector<pqObjectWithProperties*> selected;
    std::unordered_set<pqObjectWithProperties*> seen;
    for (pqObjectWithProperties* o : pool.GetSnapshot())
        if (o->IsSelected() && seen.insert(o).second)
            selected.push_back(o);
    size_t deleted = 0;
    for (pqObjectWithProperties* o : selected)
    {
        if (!pool.Contains(o))
            continue;
        // Deselecting can itself take the object out of the pool, hence the second check.
        o->SetSelected(false, true);
        if (!pool.Contains(o))
            continue;
        if (toolBar)
            if (auto* tool = dynamic_cast<tbToolObject*>(o))
                toolBar->RemoveTool(tool);
        pool.Remove(o, true, false, true);
        ++deleted;
    }
    return deleted;
}
