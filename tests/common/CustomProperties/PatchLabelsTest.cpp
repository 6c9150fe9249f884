// The parameter labels of a universe's source channels, made from the
// fixtures patched to it, without the softpatch editor.
#include "PatchShow.h"

#include "common/CustomProperties/PatchLabels.h"
#include "common/Softpatch/SoftpatchDialog.h"

#include <gtest/gtest.h>

using tbtest::PatchShow;

class PatchLabels : public PatchShow
{
protected:
    // The non-empty labels as "channel=label".
    static std::vector<std::string> Filled(const wxArrayString& labels)
    {
        std::vector<std::string> filled;
        for (size_t i = 0; i < labels.GetCount(); ++i)
            if (!labels[i].empty())
                filled.push_back(std::to_string(i + 1) + "=" + labels[i].ToStdString());
        return filled;
    }
};

TEST_F(PatchLabels, FixturesOnOneUniverseInUserOrder)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* spot = MakeBound(wxT("Spot"), 12);
    tbFixture* other = MakeBound(wxT("Spot"), 7);
    tbFixture* bar = MakeBound(wxT("Bar"), 30);
    ASSERT_TRUE(spot->m_Patch.SetFromText(wxT("1.1"), nullptr));
    ASSERT_TRUE(other->m_Patch.SetFromText(wxT("1.3"), nullptr));  // overlaps the spot's last two channels
    ASSERT_TRUE(bar->m_Patch.SetFromText(wxT("1.20,1.40"), nullptr));  // two cells on one universe

    wxArrayString labels;
    ASSERT_TRUE(tbFillPatchLabels(s1, labels));
    ASSERT_EQ(labels.GetCount(), 512u);
    EXPECT_EQ(Filled(labels), (std::vector<std::string>{
                                  "1=#12 Intensity",
                                  "2=#12 Pan",
                                  "3=#12 Pan Fine/#7 Intensity",
                                  "4=#12 Tilt/#7 Pan",
                                  "5=#7 Pan Fine",
                                  "6=#7 Tilt",
                                  "20=#30 Red",
                                  "21=#30 Green",
                                  "40=#30 Red",
                                  "41=#30 Green",
                              }));
}

TEST_F(PatchLabels, OnlyUniversePartsOfThatTypeAndIdAndOnlyFixtures)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    Add(tbUNIVERSE_ARTNET, 1);
    tbFixture* node = MakeBound(wxT("Spot"), 1);
    tbFixture* art = MakeBound(wxT("Spot"), 2);
    tbFixture* unpatched = MakeBound(wxT("Spot"), 3);
    ASSERT_TRUE(node->m_Patch.SetFromText(wxT("1.1"), nullptr));
    ASSERT_TRUE(node->m_Patch.SetFromText(wxT("12.A.1"), nullptr));  // still a user of s1
    ASSERT_TRUE(art->m_Patch.SetFromText(wxT("a1.1"), nullptr));     // same ID, another type
    ASSERT_TRUE(unpatched->m_Patch.SetFromText(wxT("1.50"), nullptr));
    ASSERT_TRUE(unpatched->m_Patch.SetFromText(wxT("-"), nullptr));
    ASSERT_TRUE(s1->GetUsers()->Contains(node));
    // A user that is not a fixture.
    tbUniverse* notAFixture = Add(tbUNIVERSE_SACN, 9);
    s1->AddUser(notAFixture, false);

    wxArrayString labels;
    ASSERT_TRUE(tbFillPatchLabels(s1, labels));
    EXPECT_TRUE(Filled(labels).empty());
    s1->RemoveUser(notAFixture, false);

    // No universe: nothing is touched.
    wxArrayString untouched;
    untouched.Add(wxT("kept"));
    EXPECT_FALSE(tbFillPatchLabels(nullptr, untouched));
    EXPECT_EQ(untouched.GetCount(), 1u);
}

TEST_F(PatchLabels, OnlySourceChannelsAndOnlyAsManyAsTheCellHasLabels)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* wide = MakeBound(wxT("Spot"), 5);
    // A footprint larger than the cell's four labels.
    wide->m_Patch.GetPart(0)->m_DefaultAlign = 8;
    ASSERT_TRUE(wide->m_Patch.SetFromText(wxT("1.100"), nullptr));
    tbFixture* edge = MakeBound(wxT("Spot"), 6);
    tbPreferences::ms_OnlyAllowValidPatch = false;
    ASSERT_TRUE(edge->m_Patch.SetFromText(wxT("1.511"), nullptr));  // reaches past 512
    tbFixture* zero = MakeBound(wxT("Spot"), 7);
    ASSERT_TRUE(zero->m_Patch.SetFromText(wxT("1.0"), nullptr));  // channel 0 is no source channel

    wxArrayString labels;
    ASSERT_TRUE(tbFillPatchLabels(s1, labels));
    EXPECT_EQ(Filled(labels), (std::vector<std::string>{
                                  "1=#7 Pan",  // channel 0 is dropped, not moved
                                  "2=#7 Pan Fine",
                                  "3=#7 Tilt",
                                  "100=#5 Intensity",
                                  "101=#5 Pan",
                                  "102=#5 Pan Fine",
                                  "103=#5 Tilt",
                                  "511=#6 Intensity",
                                  "512=#6 Pan",
                              }));
}

// The softpatch editor takes its source labels from the show's patch without
// any set-up: a fixture patched to the primary universe names its channels.
TEST_F(PatchLabels, TheSoftpatchEditorShowsThemWithoutSetUp)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* spot = MakeBound(wxT("Spot"), 12);
    ASSERT_TRUE(spot->m_Patch.SetFromText(wxT("1.5"), nullptr));
    int primary[512] = {}, secondary[512] = {}, merge[512] = {};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("editor"));
    auto* editor = new tbSoftpatchDialog(frame, wxT("Softpatch"), primary, secondary, merge);
    editor->SetPatchLabels(s1, 0);
    wxString* labels = editor->GetLabels(0);
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels[4], wxT("#12 Intensity"));
    EXPECT_TRUE(labels[3].empty());
    editor->DetachPort();
    frame->Destroy();
    tbtest::PumpEvents();
}
