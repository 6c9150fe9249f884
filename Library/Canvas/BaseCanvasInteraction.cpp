// The canvas's reactions to the mouse and the keyboard, and the commands
// that move its objects. The mouse state machine, dragging and arranging are
// not built yet: a mouse event only marks the window for a refresh, and the
// hooks do nothing. SelectOnly is complete.
#include "Library/Canvas/BaseCanvas.h"

#include "Library/Canvas/CanvasObjectWithProperties.h"

void pqBaseCanvas::OnMouseEvent(wxMouseEvent& event)
{
    m_Dirty = true;
    event.Skip();
}

void pqBaseCanvas::OnLeftClick(wxMouseEvent&)
{
}

void pqBaseCanvas::EndDrag()
{
}

void pqBaseCanvas::OnKeyDown(wxKeyEvent&)
{
}

void pqBaseCanvas::OnKeyUp(wxKeyEvent&)
{
}

void pqBaseCanvas::OnObjectDoubleClick(pqObjectWithProperties*)
{
}

void pqBaseCanvas::OnObjectContextMenu(pqObjectWithProperties*)
{
}

void pqBaseCanvas::OnCanvasButton(int)
{
}

void pqBaseCanvas::SelectOnly(pqObjectWithProperties* object)
{
    // A copy: the selection events change m_Selection while we walk.
    std::vector<pqObjectWithProperties*> objects;
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        objects.push_back(node->GetData());
    for (pqObjectWithProperties* o : objects)
    {
        if (o == object)
            o->SetSelected(true, true);
        else if (o->IsSelected())
            o->SetSelected(false, true);
    }
    RenderBuffer();
}

void pqBaseCanvas::ApplyArrange()
{
}

void pqBaseCanvas::RotateAll90()
{
}

void pqBaseCanvas::MoveOrigin(double, double)
{
}
