#pragma once
// Stand-in: undo and redo of property values.
class pqUndoController;
extern pqUndoController* g_UndoController;

class pqUndoController
{
public:
    void Undo() {}
    void Redo() {}
};
