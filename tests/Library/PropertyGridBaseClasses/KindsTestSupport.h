#pragma once
// Helpers shared by the tests of the property kinds: a fake pool for the
// uniqueness rule, a frame with a property grid, and wx assertion capture.
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/PoolObjects.h"

#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include <string>
#include <vector>

namespace kindstest
{

// Stands in for a pool: the uniqueness rule sees the objects of this list.
class FakePool
{
public:
    FakePool() { m_Previous = pqSetPoolObjectsAccessor(&Access); }
    ~FakePool() { pqSetPoolObjectsAccessor(m_Previous); }
    FakePool(const FakePool&) = delete;
    FakePool& operator=(const FakePool&) = delete;

    pqPool* Pool() { return reinterpret_cast<pqPool*>(&m_List); }
    void Add(pqObjectWithProperties* object) { m_List.Append(object); }

private:
    static pqObjectWithPropertiesPool* Access(pqPool* pool) { return reinterpret_cast<pqObjectWithPropertiesPool*>(pool); }
    pqObjectWithPropertiesPool m_List;
    pqPoolObjectsAccessor m_Previous;
};

// Records wx assertions instead of failing the test.
class AssertCapture
{
public:
    AssertCapture() { s_Conditions.clear(); s_Files.clear(); m_Previous = wxSetAssertHandler(&Handler); }
    ~AssertCapture() { wxSetAssertHandler(m_Previous); }
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;
    const std::vector<std::string>& Conditions() const { return s_Conditions; }
    const std::vector<std::string>& Files() const { return s_Files; }

private:
    static void Handler(const wxString& file, int, const wxString&, const wxString& cond, const wxString&)
    {
        s_Conditions.push_back(cond.ToStdString());
        s_Files.push_back(file.ToStdString());
    }
    static inline std::vector<std::string> s_Conditions;
    static inline std::vector<std::string> s_Files;
    wxAssertHandler_t m_Previous;
};

// A shown frame holding one property grid.
class GridFrame
{
public:
    GridFrame()
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(400, 400));
        m_Grid = new wxPropertyGrid(m_Frame, wxID_ANY, wxDefaultPosition, wxSize(400, 400));
        m_Frame->Show();
    }
    ~GridFrame() { m_Frame->Destroy(); }
    GridFrame(const GridFrame&) = delete;
    GridFrame& operator=(const GridFrame&) = delete;
    wxPropertyGrid* Grid() { return m_Grid; }

private:
    wxFrame* m_Frame;
    wxPropertyGrid* m_Grid;
};

}  // namespace kindstest
