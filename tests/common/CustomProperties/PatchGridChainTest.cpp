// One text typed into the top "Patch" row for a whole selection is read once
// and handed from fixture to fixture, and each fixture merges into the rows
// by comparing with the fixture before. Both must end exactly where the text
// applied to each fixture in turn and a full merge of each one end.
#include "PatchShow.h"

#include "Library/PropertyGridBaseClasses/PropertyGrid.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

using tbtest::PatchShow;

namespace
{
const wxString kTop = wxT("Patch_InformationPatch");

std::string Fields(const tbFixture* f)
{
    std::string text;
    for (size_t i = 0; i < f->m_Patch.GetPartCount(); ++i)
    {
        const tbPatchProperty* p = f->m_Patch.GetPart(i);
        text += wxString::Format(wxT("[%d %d %d %d %d %d]"), p->m_PatchMode, p->m_Universe, p->m_UniverseType,
                                 p->m_NodeId, p->m_Port, p->m_Address)
                    .ToStdString();
    }
    return text;
}

// Every row under the top row: name, value or "<..>", hidden or not.
void Rows(wxPGProperty* row, std::string& out)
{
    out += row->GetName().ToStdString() + "=" +
           (row->IsValueUnspecified() ? std::string("<..>") : row->GetValueAsString(wxPG_FULL_VALUE).ToStdString()) +
           (row->HasFlag(wxPG_PROP_HIDDEN) ? " hidden" : "") + "\n";
    for (unsigned i = 0; i < row->GetChildCount(); ++i)
        Rows(row->Item(i), out);
}
}  // namespace

class PatchGridChain : public PatchShow
{
protected:
    void SetUp() override
    {
        PatchShow::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("patch chain"), wxDefaultPosition, wxSize(500, 700));
        m_Grid = new pqPropertyGrid(m_GridFrame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Grid, 1, wxEXPAND);
        m_GridFrame->SetSizer(sizer);
        m_GridFrame->Show();
        tbtest::PumpEvents(20);
    }
    void TearDown() override
    {
        Deselect();
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        PatchShow::TearDown();
    }
    void Deselect()
    {
        for (pqObjectWithProperties* o : m_Shown)
            m_Grid->ObjectDeselected(o, true);
        m_Shown.clear();
        m_Grid->ClearObjects();
    }
    std::vector<tbFixture*> MakeSelection(const std::vector<const char*>& patches, unsigned firstId)
    {
        std::vector<tbFixture*> fixtures;
        for (const char* patch : patches)
        {
            tbFixture* f = Make({{wxT("Dimmer"), 2}, {wxT("Color"), 3}}, true, firstId++);
            EXPECT_TRUE(f->m_Patch.SetFromText(wxString::FromUTF8(patch), nullptr)) << patch;
            fixtures.push_back(f);
        }
        for (tbFixture* f : fixtures)
        {
            m_Grid->ObjectSelected(f);
            m_Shown.push_back(f);
        }
        m_Grid->FillFromSelection();
        return fixtures;
    }
    std::string State(const std::vector<tbFixture*>& fixtures)
    {
        std::string state;
        for (tbFixture* f : fixtures)
        {
            state += Fields(f);
            for (const std::string& key : UsersOf(f))
                state += " " + key;
            state += "\n";
        }
        if (wxPGProperty* top = m_Grid->GetPropertyByName(kTop))
            Rows(top, state);
        return state;
    }

    wxFrame* m_GridFrame = nullptr;
    pqPropertyGrid* m_Grid = nullptr;
    std::vector<pqObjectWithProperties*> m_Shown;
};

TEST_F(PatchGridChain, ATextReadOnceEndsAsTheTextReadForEachFixture)
{
    // Mixed modes, so that rows differ in every way a merge can see.
    const std::vector<const char*> before = {"1.1,1.3", "12.A.1,-", "-", "1.1,1.3", "", "1.1,1.3", "4.7,4.9"};
    const char* texts[] = {"1.1/0,1.3/0", "1.1,1.3",  "2.500,2.1", "12.B.1,-", "12.B.1/0,12.C.1/0",
                           "s5",          "s5,s5",    "x.1,1.1",   "1.1,x.y",  "",
                           "-",           "1.2.3.4",  "-,1.1/0",   "1.508",    "4.7/0,4.9/0"};
    // The universes exist before the rows are built, so both ways see the
    // same choices in the Universe rows.
    for (int id : {1, 2, 4, 5, 6})
        Add(tbUNIVERSE_SACN, id);
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        // Through the grid: read once, merged by comparing with the fixture before.
        std::vector<tbFixture*> once = MakeSelection(before, 1);
        m_Grid->ChangePropertyValue(kTop, wxVariant(wxString::FromUTF8(text)));
        const std::string got = State(once);
        Deselect();
        for (tbFixture* f : once)
            g_Pool->Remove(f, true, false, true);

        // Each fixture reads the text itself and merges in full.
        std::vector<tbFixture*> each = MakeSelection(before, 1);
        wxPGProperty* top = m_Grid->GetPropertyByName(kTop);
        ASSERT_TRUE(top);
        top->SetValue(wxVariant(wxString::FromUTF8(text)));
        tbMultiPatchProperty* previous = nullptr;
        for (tbFixture* f : each)
        {
            f->m_Patch.SetFromText(wxString::FromUTF8(text), previous, previous ? nullptr : top);
            if (previous)
                f->m_Patch.MergeGridValue(top);
            previous = &f->m_Patch;
        }
        EXPECT_EQ(got, State(each));
        Deselect();
        for (tbFixture* f : each)
            g_Pool->Remove(f, true, false, true);
    }
}

TEST_F(PatchGridChain, RowNamesAreComparedAsTheGridPutsThemTogether)
{
    auto* category = m_Grid->Append(new wxPropertyCategory(wxT("Cat"), wxT("Cat")));
    auto* underCategory = m_Grid->AppendIn(category, new wxStringProperty(wxT("A.b"), wxT("A.b")));
    auto* child = m_Grid->AppendIn(underCategory, new wxStringProperty(wxT("C"), wxT("C")));
    auto* grandChild = m_Grid->AppendIn(child, new wxStringProperty(wxT("D.e.f"), wxT("D.e.f")));
    auto* underRoot = m_Grid->Append(new wxStringProperty(wxT("Top"), wxT("Top")));
    auto* below = m_Grid->AppendIn(underRoot, new wxStringProperty(wxT("E"), wxT("E.")));
    auto* belowThat = m_Grid->AppendIn(below, new wxStringProperty(wxT("F"), wxT(".F")));
    wxStringProperty loose(wxT("Loose"), wxT("Lo.ose"));
    for (wxPGProperty* row : {(wxPGProperty*)category, underCategory, child, grandChild, underRoot, below, belowThat,
                              (wxPGProperty*)&loose})
    {
        const wxString name = row->GetName();
        SCOPED_TRACE(name.ToStdString());
        EXPECT_TRUE(tbRowNameIs(row, name));
        EXPECT_FALSE(tbRowNameIs(row, name + wxT("x")));
        EXPECT_FALSE(tbRowNameIs(row, wxT("x") + name));
        EXPECT_FALSE(tbRowNameIs(row, wxT(".") + name));
        if (name.Find(wxT('.')) != wxNOT_FOUND)
            EXPECT_FALSE(tbRowNameIs(row, name.AfterFirst(wxT('.'))));
        EXPECT_EQ(tbRowNameDots(row), name.Freq(wxT('.')));
    }
    EXPECT_FALSE(tbRowNameIs(nullptr, wxString()));
}
