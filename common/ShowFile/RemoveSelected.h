#pragma once
// Removing the selected objects from the show.
#include <cstddef>

class pqPool;
class tbToolBar;

// Takes the selection first, then deselects, removes (with the pool's
// removal notice) and deletes each selected object still in the pool, in
// pool order: a notice may delete others. A tool's buttons go from the bar
// before the tool. No question, no bulk change, no undo step. The number of
// objects deleted.
size_t tbRemoveSelected(pqPool& pool, tbToolBar* toolBar);
