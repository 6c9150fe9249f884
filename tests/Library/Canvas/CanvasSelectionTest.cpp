// The canvas's selection list as the objects' events keep it: the order of
// selection survives deselections in any order, a list changed behind the
// canvas's back is taken as it is, and a selection that does not change
// costs no render.
#include "CanvasFixture.h"
#include "CanvasTestObjects.h"

#include <gtest/gtest.h>

#include <vector>

using canvastest::PlainObject;

namespace
{
class CanvasSelectionTest : public canvastest::CanvasFixture
{
protected:
    std::vector<pqObjectWithProperties*> Listed() const
    {
        std::vector<pqObjectWithProperties*> listed;
        for (auto node = m_Canvas->m_Selection.GetFirst(); node; node = node->GetNext())
            listed.push_back(node->GetData());
        return listed;
    }
};
}  // namespace

TEST_F(CanvasSelectionTest, OrderSurvivesDeselectionsInAnyOrder)
{
    std::vector<PlainObject*> o;
    for (int i = 0; i < 6; ++i)
        o.push_back(Make<PlainObject>(i * 60, 0));
    for (int i : {3, 0, 5, 1, 4, 2})
        o[i]->SetSelected(true, true);
    EXPECT_EQ(Listed(), (std::vector<pqObjectWithProperties*>{o[3], o[0], o[5], o[1], o[4], o[2]}));
    o[2]->SetSelected(false, true);  // the last
    o[3]->SetSelected(false, true);  // the first
    o[5]->SetSelected(false, true);  // one between
    EXPECT_EQ(Listed(), (std::vector<pqObjectWithProperties*>{o[0], o[1], o[4]}));
    o[3]->SetSelected(true, true);
    EXPECT_EQ(Listed(), (std::vector<pqObjectWithProperties*>{o[0], o[1], o[4], o[3]}));
    m_Canvas->SelectOnly(o[4]);
    EXPECT_EQ(Listed(), (std::vector<pqObjectWithProperties*>{o[4]}));
}

TEST_F(CanvasSelectionTest, AListChangedBehindTheCanvasIsTakenAsItIs)
{
    PlainObject* a = Make<PlainObject>(0, 0);
    PlainObject* b = Make<PlainObject>(60, 0);
    a->SetSelected(true, true);
    b->SetSelected(true, true);
    // Emptied directly: a later deselection finds nothing to take away.
    m_Canvas->m_Selection.Clear();
    a->SetSelected(false, true);
    EXPECT_TRUE(Listed().empty());
    a->SetSelected(true, true);
    EXPECT_EQ(Listed(), (std::vector<pqObjectWithProperties*>{a}));
    // Told twice of one selection: listed twice, and both go at its deselection.
    a->NotifyListeners(pqEVT_OBJECT_SELECTED);
    EXPECT_EQ(Listed().size(), 2u);
    a->SetSelected(false, true);
    EXPECT_TRUE(Listed().empty());
    b->SetSelected(false, true);
    b->SetSelected(true, true);
    EXPECT_EQ(Listed(), (std::vector<pqObjectWithProperties*>{b}));
}

TEST_F(CanvasSelectionTest, ASelectionThatDoesNotChangeCostsNoRender)
{
    PlainObject* a = Make<PlainObject>(0, 0);
    m_Canvas->RenderBuffer();
    const int scenes = m_Canvas->m_Scenes;
    m_Canvas->SelectOnly(nullptr);
    EXPECT_EQ(m_Canvas->m_Scenes, scenes) << "nothing was selected";
    m_Canvas->SelectOnly(a);
    EXPECT_EQ(m_Canvas->m_Scenes, scenes + 1);
    EXPECT_TRUE(a->IsSelected());
    m_Canvas->SelectOnly(a);
    EXPECT_EQ(m_Canvas->m_Scenes, scenes + 1) << "already the only one";
    a->m_Position.SetValue(0, 30);
    a->NotifyListeners(pqEVT_OBJECT_CHANGED);
    m_Canvas->SelectOnly(a);
    EXPECT_EQ(m_Canvas->m_Scenes, scenes + 2) << "the view changed meanwhile";
    m_Canvas->SelectOnly(nullptr);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(m_Canvas->m_Scenes, scenes + 3);
}
