// Where the plan places universes, fixtures and network items: typed into the
// property grid, undone, and kept by the show file (an older file without the
// position keeps the placement it had).
#include "CanvasShow.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/ShowFile/ShowFile.h"
#include "support/DefaultFixtureLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
struct Kind
{
    const char* what;
    std::function<pqCanvasObjectWithProperties*()> make;
};

class PlanPosition : public CanvasShow
{
protected:
    void SetUp() override
    {
        m_UndoBefore = g_UndoController;
        g_UndoController = &m_Undo;
        CanvasShow::SetUp();
        g_PropertyGrid->SetUndoController(&m_Undo);
        m_Frame->SetClientSize(400, 600);
        m_Frame->Show();
        PumpEvents(20);
    }
    void TearDown() override
    {
        m_Undo.Clear();
        CanvasShow::TearDown();
        g_UndoController = m_UndoBefore;
    }

    // One of each kind the plan places, made as the show makes them and put
    // in the pool.
    std::vector<Kind> Kinds()
    {
        return {
            {"universe", [this] { return static_cast<pqCanvasObjectWithProperties*>(Add(tbUNIVERSE_SACN, 7)); }},
            {"fixture",
             [] {
                 auto* f = new tbFixture();
                 f->AttachToShow();
                 g_Pool->Add(f, true, false);
                 return static_cast<pqCanvasObjectWithProperties*>(f);
             }},
            {"network item",
             [] {
                 auto* n = new tbNetworkItem();
                 g_Pool->Add(n, true, false);
                 return static_cast<pqCanvasObjectWithProperties*>(n);
             }},
        };
    }

    // The grid shows the object alone.
    bool ShowAlone(pqCanvasObjectWithProperties* object)
    {
        g_Pool->DeselectAll(true);
        object->SetSelected(true, true);
        for (int i = 0; i < 30 && (g_PropertyGrid->IsRefillPending() || !g_PropertyGrid->GetPropertyByName(wxT("Plan_viewColor")));
             ++i)
            PumpEvents(100);
        return g_PropertyGrid->GetPropertyByName(wxT("Plan_viewColor")) != nullptr;
    }

    static std::pair<float, float> At(pqCanvasObjectWithProperties* o)
    {
        return {o->m_Position.GetValue(0), o->m_Position.GetValue(1)};
    }

    pqUndoController m_Undo;
    pqUndoController* m_UndoBefore = nullptr;
};

// A show of one object in a pool of its own, saved as bytes.
std::string SaveShow(pqPool& pool)
{
    tbShowContext context;
    context.m_Pool = &pool;
    std::unique_ptr<wxXmlDocument> doc = tbShowFileWriter::Build(context, false);
    return tbShowFileWriter::ToBytes(*doc);
}

// The bytes opened into the pool.
void OpenShow(const std::string& bytes, pqPool& pool)
{
    tbShowReadResult read = tbShowFileReader::Parse(bytes);
    ASSERT_TRUE(read.Ok()) << read.m_Reason;
    tbShowContext context;
    context.m_Pool = &pool;
    tbShowFileReader::Load(read.m_Document->GetRoot(), context);
}

pqCanvasObjectWithProperties* OnlyObject(pqPool& pool)
{
    if (pool.GetCount() != 1)
        return nullptr;
    return dynamic_cast<pqCanvasObjectWithProperties*>(pool.GetList().GetFirst()->GetData());
}
}  // namespace

TEST_F(PlanPosition, EveryKindIsPlacedThroughTheGridAndUndone)
{
    for (const Kind& kind : Kinds())
    {
        SCOPED_TRACE(kind.what);
        pqCanvasObjectWithProperties* o = kind.make();
        o->SetPosition(false, 50, 100);
        ASSERT_TRUE(ShowAlone(o));
        ASSERT_NE(g_PropertyGrid->GetPropertyByName(wxT("Plan_viewPosition")), nullptr) << "no Position row";
        EXPECT_EQ(g_PropertyGrid->GetPropertyByName(wxT("Plan_viewPosition"))->GetValueAsString(), wxT("x: 50.00 y: 100.00 "));

        const size_t steps = m_Undo.GetUndoCount();
        g_PropertyGrid->ChangePropertyValue(wxT("Plan_viewPosition.x"), wxT("120.5"));
        g_PropertyGrid->ChangePropertyValue(wxT("Plan_viewPosition.y"), wxT("-40"));
        EXPECT_EQ(At(o), std::make_pair(120.5f, -40.0f));
        EXPECT_EQ(m_Undo.GetUndoCount(), steps + 2) << "one step per edit";
        m_Undo.Undo();
        EXPECT_EQ(At(o), std::make_pair(120.5f, 100.0f));
        m_Undo.Undo();
        EXPECT_EQ(At(o), std::make_pair(50.0f, 100.0f));
        m_Undo.Redo();
        EXPECT_EQ(At(o), std::make_pair(120.5f, 100.0f));
        g_Pool->DeselectAll(true);
        m_Undo.Clear();
        g_Pool->Remove(o, true, false, true);
    }
}

TEST_F(PlanPosition, EveryKindKeepsItsPlaceThroughTheShowFile)
{
    DefaultFixtureLibrary library;  // the fixture comes back bound
    for (const Kind& kind : Kinds())
    {
        SCOPED_TRACE(kind.what);
        pqCanvasObjectWithProperties* o = kind.make();
        o->SetPosition(false, -250.25f, 1234.5f);
        // The show of this one object, saved from a pool of its own.
        pqPool one;
        one.Add(o, false, false);
        const std::string first = SaveShow(one);
        one.Clear(false, false, false);
        g_Pool->Remove(o, true, false, true);
        EXPECT_NE(first.find("<Position x=\"-250.25\" y=\"1234.50\"/>"), std::string::npos) << first;

        pqPool opened;
        OpenShow(first, opened);
        pqCanvasObjectWithProperties* back = OnlyObject(opened);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(At(back), std::make_pair(-250.25f, 1234.5f));
        EXPECT_EQ(SaveShow(opened), first) << "saved again: byte for byte";

        // A file from before the plan position was kept: the element without
        // its "Position" opens where such a file always put it.
        std::string older = first;
        const size_t from = older.find("<Position ");
        ASSERT_NE(from, std::string::npos);
        older.erase(from, older.find("/>", from) + 2 - from);
        pqPool old;
        OpenShow(older, old);
        pqCanvasObjectWithProperties* placed = OnlyObject(old);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(At(placed), std::make_pair(0.0f, 0.0f));
        opened.Clear(false, true, false);
        old.Clear(false, true, false);
    }
}
