/*
 * SetUp runs the universe show's own setup first, then swaps the global property grid for a new
 * one built on the test frame and the shared pool, and sets it to fill the frame through a
 * vertical sizer. TearDown undoes this in reverse order: it drops references on the pool and on
 * every pooled object, destroys the test grid, puts back the grid that was there before, and only
 * then tears down the universe show. The makers place each new object at the given coordinates,
 * narrowed to float, and add it to the global pool, so the tests can look it up there.
 */
#pragma once
// A show for the drawing-object tests: the pool and live lists of the
// universe tests, the main property grid in a frame, and makers for the
// three kinds of object a connection joins.
#include "Library/Canvas/DrawObjectConnection.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/PropertyGridWithPool.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <wx/sizer.h>

namespace tbtest
{
class CanvasShow : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_GridBefore = g_PropertyGrid;
        g_PropertyGrid = new tbPropertyGridWithPool(m_Frame, g_Pool);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(g_PropertyGrid, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        // References are dropped on the pool and on each object while the test grid still exists,
        // because the grid is destroyed only on the next steps.
        g_Pool->RemoveAllReferences();
        for (pqObjectWithProperties* o : g_Pool->GetList())
            o->RemoveAllReferences();
        g_PropertyGrid->Destroy();
        g_PropertyGrid = m_GridBefore;
        UniverseShow::TearDown();
    }

    tbFixture* AddFixture(unsigned id, double x, double y)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        // Only fixtures get the test grid as their owner; the network items and universes made
        // below do not.
        f->SetOwner(g_PropertyGrid);
        f->SetPosition(false, static_cast<float>(x), static_cast<float>(y));
        g_Pool->Add(f, true, false);
        return f;
    }
    tbNetworkItem* AddItem(const wxString& ip, double x, double y)
    {
        auto* n = new tbNetworkItem();
        n->m_IpAddress.SetValue(ip);
        n->SetPosition(false, static_cast<float>(x), static_cast<float>(y));
        g_Pool->Add(n, true, false);
        return n;
    }
    tbUniverse* AddUniverseAt(int type, int id, double x, double y)
    {
        tbUniverse* u = Add(type, id);
        u->SetPosition(false, static_cast<float>(x), static_cast<float>(y));
        return u;
    }

    // The global grid found at SetUp, kept so TearDown can restore it after destroying the test
    // grid.
    tbPropertyGridWithPool* m_GridBefore = nullptr;
};
}  // namespace tbtest
