/*
 * Keeps the grid's shown objects in step with the pool's selection. A pqPOOL_BEGIN_UPDATE event
 * sets the suspended flag, and while it is set ObjectSelected and ObjectDeselected do nothing.
 * pqPOOL_END_UPDATE clears the flag and rebuilds the grid from the pool's selected objects.
 * Suspend enters the same state without an event.
 */
#include "common/PropertyGridWithPool.h"

#include "Library/Object/Pool.h"

tbPropertyGridWithPool* g_PropertyGrid = nullptr;

wxIMPLEMENT_DYNAMIC_CLASS(tbPropertyGridWithPool, pqPropertyGrid);

// clang-format off
wxBEGIN_EVENT_TABLE(tbPropertyGridWithPool, pqPropertyGrid)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, tbPropertyGridWithPool::OnPoolChanged)
wxEND_EVENT_TABLE()
// clang-format on

tbPropertyGridWithPool::tbPropertyGridWithPool() = default;

tbPropertyGridWithPool::tbPropertyGridWithPool(wxWindow* parent, pqPool* pool)
    : pqPropertyGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER,
                     wxASCII_STR(wxPropertyGridNameStr)),
      m_Pool(pool)
{
    // With a null pool the grid is never added, and EndBulkChange then only empties it.
    if (m_Pool)
        m_Pool->AddReference(this);
}

// The main frame removes every listener of the pool before its windows go.
tbPropertyGridWithPool::~tbPropertyGridWithPool() = default;

void tbPropertyGridWithPool::ObjectSelected(pqObjectWithProperties* object)
{
    if (m_Suspended)
        return;
    pqPropertyGrid::ObjectSelected(object);
}

bool tbPropertyGridWithPool::ObjectDeselected(pqObjectWithProperties* object, bool removeReference)
{
    // Returns false without passing the call on, so a deselection during a bulk change leaves the
    // grid as it is until EndBulkChange rebuilds it.
    if (m_Suspended)
        return false;
    return pqPropertyGrid::ObjectDeselected(object, removeReference);
}

void tbPropertyGridWithPool::Suspend()
{
    m_Suspended = true;
}

void tbPropertyGridWithPool::OnPoolChanged(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case pqPOOL_BEGIN_UPDATE:
        m_Suspended = true;
        break;
    case pqPOOL_END_UPDATE:
        // Nothing counts nesting: the first END after any number of BEGINs resumes and rebuilds.
        EndBulkChange();
        break;
    default:
        // Deletions leave through the objects' own notifications.
        break;
    }
}

void tbPropertyGridWithPool::EndBulkChange()
{
    // The flag is cleared before the loop, otherwise the ObjectSelected calls below would return
    // at once; clearing the objects first makes the result independent of whatever was skipped
    // while suspended.
    m_Suspended = false;
    ClearObjects();
    if (!m_Pool)
        return;
    pqObjectWithPropertiesPool& objects = m_Pool->GetList();
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
        if (node->GetData()->IsSelected())
            ObjectSelected(node->GetData());
}
