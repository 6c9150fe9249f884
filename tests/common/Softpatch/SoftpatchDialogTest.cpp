// The softpatch editor in real windows: the four variants on plain port
// tables, their rows, the commands, the flex options, templates through the
// editor, and a port that goes while its editor is open.
#include "common/Softpatch/SoftpatchDialog.h"
#include "common/CustomProperties/PatchLabels.h"

#include "common/Softpatch/SoftpatchSelectDialog.h"
#include "common/Softpatch/SoftpatchTemplate.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What a port hands its editor: four tables (each its own heap block, so the
// sanitizer sees writes outside them), offsets and flex values.
struct Port
{
    // Each table is a separate 512-entry heap block, so the sanitizer reports a write past the end
    // of any one of them.
    std::unique_ptr<int[]> pri{new int[512]}, sec{new int[512]}, ter{new int[512]}, merge{new int[512]};
    int primaryOffset = 0, secondaryOffset = 0;
    int flexMode = 0, flexId = -1, flexType = -1, flexChannel = 1;

    // Every source entry of the three tables is set to source and every merge entry to code.
    // Port(400, 0), for example, means channel 401 everywhere with code 0.
    explicit Port(int source = 0, int code = 0)
    {
        for (int i = 0; i < 512; ++i)
        {
            pri[i] = sec[i] = ter[i] = source;
            merge[i] = code;
        }
    }
    // A copy of all 512 entries, so whole tables can be compared with EXPECT_EQ.
    std::vector<int> Copy(const std::unique_ptr<int[]>& t) const { return std::vector<int>(t.get(), t.get() + 512); }
};

wxString Cell(tbSoftpatchDialog* d, int row, int column)
{
    return d->m_List->GetItemText(row, column);
}

// The old selection is cleared first, so afterwards exactly the given rows are selected.
void Select(tbSoftpatchDialog* d, std::vector<int> rows)
{
    d->ClearSelection();
    for (int r : rows)
        d->m_List->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// The command goes straight to the dialog's handlers, as a menu choice would, without any menu
// being shown.
void Menu(tbSoftpatchDialog* d, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(d);
    d->ProcessWindowEvent(event);
}

// A failed ASSERT returns from this helper only. The event carries the button as its object, so
// handlers that look at the sender see the real control.
void Click(tbSoftpatchDialog* d, int id)
{
    wxWindow* button = d->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

std::vector<wxString> MenuTexts(wxMenu* menu)
{
    std::vector<wxString> texts;
    for (wxMenuItem* item : menu->GetMenuItems())
        texts.push_back(item->GetItemLabelText());
    return texts;
}

// Builds each editor variant on a test Port and keeps weak references to them all. TearDown puts
// back the default label provider that one test replaces, destroys the editors that still exist,
// and pumps events so the destroys finish before the universe goes.
class SoftpatchEditor : public tbtest::UniverseShow
{
protected:
    void TearDown() override
    {
        tbSoftpatchDialog::SetLabelProvider(tbFillPatchLabels);
        for (wxWeakRef<tbSoftpatchDialog>& d : m_Open)
            if (d)
                d->Destroy();
        tbtest::PumpEvents();
        tbtest::UniverseShow::TearDown();
    }
    tbSoftpatchDialog* Keep(tbSoftpatchDialog* d)
    {
        m_Open.emplace_back(d);
        return d;
    }
    tbSoftpatchDialog* Dual(Port& p) { return Keep(new tbSoftpatchDialog(m_Frame, wxT("Softpatch"), p.pri.get(), p.sec.get(), p.merge.get())); }
    tbSoftpatchDialog* Triple(Port& p)
    {
        return Keep(new tbSoftpatchDialog(m_Frame, wxT("Softpatch"), p.pri.get(), p.sec.get(), p.ter.get(), p.merge.get()));
    }
    tbSoftpatchDialog* Flex(Port& p)
    {
        return Keep(new tbSoftpatchDialog(m_Frame, wxT("Softpatch"), p.pri.get(), p.sec.get(), p.merge.get(), &p.flexMode, &p.flexId,
                                          &p.flexType, &p.flexChannel));
    }
    tbSoftpatchDialog* DualCustom(Port& p)
    {
        // The offsets are held by the editor: a test below changes the spin and finds the new
        // value in the Port's fields.
        return Keep(new tbSoftpatchDialog(m_Frame, wxT("Dual Custom Settings"), p.primaryOffset, p.secondaryOffset, p.merge.get()));
    }

    std::vector<wxWeakRef<tbSoftpatchDialog>> m_Open;
};
}  // namespace

TEST_F(SoftpatchEditor, VariantsAndTheirControls)
{
    Port p;
    struct Case
    {
        const char* what;
        tbSoftpatchDialog* dialog;
        int portType;
        bool dualCustom;
        int columns, width;
        std::vector<int> ids;      // controls present
        std::vector<int> missing;  // controls absent
    } cases[] = {
        {"dual custom", DualCustom(p), 1, true, 4, 500, {6000, 6001, 6002, 6003, 6005, 6008}, {6004, 6006, 6007, 6009}},
        {"dual", Dual(p), 1, false, 4, 500, {6001, 6002, 6003, 6005, 6006, 6007, 6008}, {6004, 6009, 6010, 6011}},
        {"flex", Flex(p), 2, false, 4, 500, {6001, 6002, 6003, 6005, 6006, 6007, 6008, 6009, 6010, 6011}, {6004}},
        {"triple", Triple(p), 3, false, 5, 610, {6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008}, {6009}},
    };
    for (const Case& c : cases)
    {
        tbSoftpatchDialog* d = c.dialog;
        EXPECT_EQ(d->m_PortType, c.portType) << c.what;
        EXPECT_EQ(d->m_DualCustom, c.dualCustom) << c.what;
        EXPECT_EQ(d->m_List->GetItemCount(), 512) << c.what;
        EXPECT_EQ(d->m_List->GetColumnCount(), c.columns) << c.what;
        // The width the rows need wins over the fixed width.
        EXPECT_EQ(d->GetSize(), wxSize(std::max(c.width, d->GetMinSize().x), 630)) << c.what;
        // Rows are numbered from 1, so row 511 shows channel 512.
        EXPECT_EQ(Cell(d, 511, 0), wxT("512")) << c.what;
        for (int id : c.ids)
            EXPECT_NE(d->FindWindow(id), nullptr) << c.what << " " << id;
        for (int id : c.missing)
            EXPECT_EQ(d->FindWindow(id), nullptr) << c.what << " " << id;
        EXPECT_FALSE(d->m_ViewParameters->IsChecked());
    }
    EXPECT_EQ(cases[0].dialog->GetTitle(), wxT("Dual Custom Settings"));
    EXPECT_EQ(cases[3].dialog->m_List->GetColumnCount(), 5);
}

TEST_F(SoftpatchEditor, EntryTextsAndMergeCellsInTheRows)
{
    Port p(0, 0);
    p.pri[0] = 0;
    p.pri[1] = 511;
    p.pri[2] = 512;
    p.pri[3] = 512 + 255;
    p.sec[3] = 512 + 1;
    p.merge[1] = 2;
    p.merge[2] = 3;
    p.merge[3] = 5;  // no two-source code
    p.sec[4] = 7;
    tbSoftpatchDialog* dual = Dual(p);
    // Entries below 512 show as the entry plus one, 512 shows "-", and 512 + n shows "F(n)". So
    // 767 is "F(255)".
    EXPECT_EQ(Cell(dual, 0, 1), wxT("1"));
    EXPECT_EQ(Cell(dual, 1, 1), wxT("512"));
    EXPECT_EQ(Cell(dual, 2, 1), wxT("-"));
    EXPECT_EQ(Cell(dual, 3, 1), wxT("F(255)"));
    EXPECT_EQ(Cell(dual, 3, 2), wxT("F(1)"));
    // Dual merge codes: 0 is Primary, 2 is HTP and 3 is LTP.
    EXPECT_EQ(Cell(dual, 0, 3), wxT("Primary"));
    EXPECT_EQ(Cell(dual, 1, 3), wxT("HTP"));
    EXPECT_EQ(Cell(dual, 2, 3), wxT("LTP"));
    EXPECT_EQ(Cell(dual, 3, 3), wxString());  // code 5: cell left as it was
    EXPECT_EQ(p.sec[4], 7);                     // two-source variants clear nothing
    EXPECT_EQ(p.pri[3], 767);

    tbSoftpatchDialog* flex = Flex(p);
    // The same code 3 reads "Flex" in the flex variant.
    EXPECT_EQ(Cell(flex, 2, 3), wxT("Flex"));
}

TEST_F(SoftpatchEditor, TripleClearsUnusedSourcesWhenARowIsShown)
{
    // Every source is 3 and every row has code 3, which is HTP in the triple variant. HTP rows
    // keep all their sources, which is why row 0 shows HTP and keeps them.
    Port p(3, 3);
    p.merge[4] = 0;  // channel 5: Primary
    p.sec[4] = 7;
    p.ter[4] = 8;
    p.merge[5] = 1;
    p.merge[6] = 2;
    p.merge[7] = 9;  // unknown: clears nothing
    tbSoftpatchDialog* d = Triple(p);
    // Showing a row keeps only its merge type's source. Code 0 keeps primary, 1 keeps secondary
    // and 2 keeps tertiary, and the other two become 512. Code 9 leaves all three.
    EXPECT_EQ(p.pri[4], 3);
    EXPECT_EQ(p.sec[4], 512);
    EXPECT_EQ(p.ter[4], 512);
    EXPECT_EQ(p.pri[5], 512);
    EXPECT_EQ(p.sec[5], 3);
    EXPECT_EQ(p.ter[5], 512);
    EXPECT_EQ(p.pri[6], 512);
    EXPECT_EQ(p.sec[6], 512);
    EXPECT_EQ(p.ter[6], 3);
    EXPECT_EQ(p.pri[7], 3);
    EXPECT_EQ(p.ter[7], 3);
    EXPECT_EQ(Cell(d, 4, 4), wxT("Primary"));
    EXPECT_EQ(Cell(d, 4, 2), wxT("-"));
    EXPECT_EQ(Cell(d, 6, 4), wxT("Tertiary"));
    EXPECT_EQ(Cell(d, 0, 4), wxT("HTP"));

    // A secondary assigned to a Primary row stays none; after HTP it stays.
    Select(d, {4});
    // The fourth argument is the step, as in the channel dialog: 0 Decrement, 1 Same, 2 Increment.
    d->AssignSource(1, false, 20, 1, 0, 1);
    EXPECT_EQ(p.sec[4], 512);
    Menu(d, 6018);  // "HTP" is 3 here
    EXPECT_EQ(p.merge[4], 3);
    d->AssignSource(1, false, 20, 1, 0, 1);
    // Under HTP the secondary is kept: channel 20, stored as 19.
    EXPECT_EQ(p.sec[4], 19);
    EXPECT_EQ(Cell(d, 4, 2), wxT("20"));
    // Tertiary clears primary and secondary at once.
    Menu(d, 6021);
    EXPECT_EQ(p.merge[4], 2);
    EXPECT_EQ(p.pri[4], 512);
    EXPECT_EQ(p.sec[4], 512);
    EXPECT_EQ(Cell(d, 4, 1), wxT("-"));
    EXPECT_EQ(Cell(d, 4, 4), wxT("Tertiary"));
    // Triple merge menu ids and their codes. 6018 gives 3 and 6021 gives 2, as above. In the dual
    // variants 6018 gives 2.
    const int codes[][2] = {{6016, 0}, {6017, 1}, {6022, 4}, {6023, 5}, {6024, 6}};
    for (const auto& c : codes)
    {
        Menu(d, c[0]);
        EXPECT_EQ(p.merge[4], c[1]) << c[0];
    }
}

TEST_F(SoftpatchEditor, DualCustomOffsets)
{
    Port p;
    p.primaryOffset = 10;
    p.secondaryOffset = -5;
    tbSoftpatchDialog* d = DualCustom(p);
    // The primary shows row + 1 - 10. Rows 0 to 9 would be below 1 and show "-", and row 511 shows
    // 502.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(Cell(d, r, 1), wxT("-")) << r;
    EXPECT_EQ(Cell(d, 10, 1), wxT("1"));
    EXPECT_EQ(Cell(d, 511, 1), wxT("502"));
    // The secondary shows row + 1 + 5. Row 506 reaches 512, and rows 507 onward would pass 512 and
    // show "-".
    EXPECT_EQ(Cell(d, 0, 2), wxT("6"));
    EXPECT_EQ(Cell(d, 506, 2), wxT("512"));
    for (int r = 507; r < 512; ++r)
        EXPECT_EQ(Cell(d, r, 2), wxT("-")) << r;
    EXPECT_EQ(d->m_PrimaryOffsetSpin->GetValue(), 10);
    EXPECT_EQ(d->m_SecondaryOffsetSpin->GetValue(), -5);

    // The spin's value reaches the port and the rows.
    d->m_PrimaryOffsetSpin->SetValue(-5);
    // The spin's own event applies the value. The text event below is handled too, so typing into
    // the secondary spin also reaches the port.
    wxSpinEvent spin(wxEVT_SPINCTRL, 6002);
    spin.SetEventObject(d->m_PrimaryOffsetSpin);
    d->m_PrimaryOffsetSpin->ProcessWindowEvent(spin);
    EXPECT_EQ(p.primaryOffset, -5);
    EXPECT_EQ(Cell(d, 0, 1), wxT("6"));
    d->m_SecondaryOffsetSpin->SetValue(0);
    wxCommandEvent text(wxEVT_TEXT, 6003);
    text.SetEventObject(d->m_SecondaryOffsetSpin);
    d->m_SecondaryOffsetSpin->ProcessWindowEvent(text);
    EXPECT_EQ(p.secondaryOffset, 0);
    EXPECT_EQ(Cell(d, 511, 2), wxT("512"));

    // Merge types as in the dual variant; View Parameters shows no labels.
    Select(d, {0, 1});
    Menu(d, 6018);
    EXPECT_EQ(p.merge[0], 2);
    EXPECT_EQ(Cell(d, 1, 3), wxT("HTP"));
    // A label is set for channel 6, but the cell below still shows only "6": the dual-custom
    // variant ignores labels.
    d->GetLabels(0)[5] = wxT("#1 Dimmer");
    d->m_ViewParameters->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, 6008);
    d->m_ViewParameters->ProcessWindowEvent(check);
    EXPECT_EQ(Cell(d, 0, 1), wxT("6"));
    std::unique_ptr<wxMenu> merge(d->MakeMergeMenu());
    EXPECT_EQ(MenuTexts(merge.get()), (std::vector<wxString>{wxT("Primary"), wxT("Secondary"), wxT("HTP"), wxT("LTP")}));
}

TEST_F(SoftpatchEditor, AssignSourceToTheSelectedRows)
{
    Port p(400, 0);
    tbSoftpatchDialog* d = Dual(p);
    // Rows 1, 2, 3, 5, 6 from 10, repeat 2, loop 2: 10, 10, 11, 11, 10.
    Select(d, {0, 1, 2, 4, 5});
    d->AssignSource(0, false, 10, 2, 2, 2);
    // With Increment from 10 the channels run 10, 10, 11, 11 and then start again at 10, stored as
    // 9, 9, 10, 10, 9. Rows 3 and 6 were not selected and keep 400.
    EXPECT_EQ(std::vector<int>(p.pri.get(), p.pri.get() + 7), (std::vector<int>{9, 9, 10, 400, 10, 9, 400}));
    EXPECT_EQ(Cell(d, 2, 1), wxT("11"));
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{0, 1, 2, 4, 5}));  // the selection stays

    Select(d, {10, 11, 12});
    // Decrement from 1 gives 1 and then 0. 0 is below channel 1, so rows 11 and 12 get none (512).
    d->AssignSource(1, false, 1, 0, 0, 1);  // Decrement from 1
    EXPECT_EQ(p.sec[10], 0);
    EXPECT_EQ(p.sec[11], 512);
    EXPECT_EQ(Cell(d, 12, 2), wxT("-"));
    // A fixed value is stored as 512 + value, so fixed 255 becomes 767, and fixed 0 counts as
    // none.
    d->AssignSource(1, true, 0, 2, 0, 1);  // fixed 0 is none
    EXPECT_EQ(p.sec[10], 512);
    d->AssignSource(1, true, 255, 2, 0, 1);
    EXPECT_EQ(p.sec[12], 767);
    EXPECT_EQ(Cell(d, 12, 2), wxT("F(255)"));
    // A source the dual variant has no table for, and an unknown source index. pri[10] staying 400
    // below shows that the empty selection changed nothing.
    d->AssignSource(2, false, 5, 2, 0, 1);  // no tertiary table here
    d->AssignSource(7, false, 5, 2, 0, 1);
    d->ClearSelection();
    d->AssignSource(0, false, 5, 2, 0, 1);  // nothing selected
    EXPECT_EQ(p.pri[10], 400);
}

TEST_F(SoftpatchEditor, SourceButtonAsksTheChannelDialogOverTheButton)
{
    Port p(400, 0);
    tbSoftpatchDialog* d = Dual(p);
    d->Show();
    tbtest::PumpEvents(50);
    // With rows 4 to 6 selected, the dialog's channel spin starts at 5.
    Select(d, {4, 5, 6});
    tbtest::ModalRecorder modal;
    wxRect dialogRect;
    int initial = -1;
    modal.OnDialog([&](wxDialog* dialog) {
        dialogRect = dialog->GetScreenRect();
        initial = wxDynamicCast(dialog->FindWindow(6002), wxSpinCtrl)->GetValue();
        wxDynamicCast(dialog->FindWindow(6002), wxSpinCtrl)->SetValue(30);
        wxDynamicCast(dialog->FindWindow(6003), wxRadioBox)->SetSelection(0);  // Decrement
        wxDynamicCast(dialog->FindWindow(6005), wxSpinCtrl)->SetValue(2);      // repeat
        return (int)wxID_OK;
    });
    Click(d, 6002);
    ASSERT_EQ(modal.Count(), 1u);
    EXPECT_EQ(initial, 5);
    // Decrement from 30 with repeat 2 gives 30, 30, 29, stored as 29, 29, 28.
    EXPECT_EQ(p.pri[4], 29);
    EXPECT_EQ(p.pri[5], 29);
    EXPECT_EQ(p.pri[6], 28);
    const wxRect button = d->FindWindow(6002)->GetScreenRect();
    // The dialog lies over the button: the same left edge, and its bottom one pixel above the
    // button's bottom.
    EXPECT_EQ(dialogRect.x, button.x);
    EXPECT_EQ(dialogRect.GetBottom(), button.GetBottom() - 1);

    // Cancel changes nothing.
    tbtest::ModalRecorder cancel;
    Click(d, 6003);
    EXPECT_EQ(cancel.Count(), 1u);
    EXPECT_EQ(p.sec[4], 400);
}

TEST_F(SoftpatchEditor, SelectionCommands)
{
    Port p(0, 0);
    tbSoftpatchDialog* d = Dual(p);
    // 6012 selects all, 6013 clears and 6014 inverts. Inverting two selected rows leaves 512 - 2 =
    // 510.
    Menu(d, 6012);
    EXPECT_EQ(d->GetSelectedRows().size(), 512u);
    Menu(d, 6013);
    EXPECT_TRUE(d->GetSelectedRows().empty());
    Select(d, {0, 2});
    Menu(d, 6014);
    EXPECT_EQ(d->GetSelectedRows().size(), 510u);
    EXPECT_FALSE(d->m_List->GetItemState(0, wxLIST_STATE_SELECTED));

    // Advanced replaces the selection with the pattern; Cancel keeps it.
    tbtest::ModalRecorder modal;
    modal.OnDialog([&](wxDialog* dialog) {
        tbSoftpatchSelectDialog* s = wxDynamicCast(dialog, tbSoftpatchSelectDialog);
        EXPECT_NE(s, nullptr);
        if (!s)
            return (int)wxID_CANCEL;
        EXPECT_EQ(s->m_EndSpin->GetValue(), 512);
        s->m_ChannelsSpin->SetValue(3);
        s->m_SkipSpin->SetValue(5);
        s->m_RepeatSpin->SetValue(4);
        s->m_BeginSpin->SetValue(10);
        return (int)wxID_OK;
    });
    Menu(d, 6015);
    // Begin 10 is row 9. Three channels are taken, then five skipped, so each block starts 8 rows
    // after the last: 9 to 11, 17 to 19, 25 to 27, 33 to 35, four times in all. The pattern
    // replaces the earlier selection.
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{9, 10, 11, 17, 18, 19, 25, 26, 27, 33, 34, 35}));
    modal.OnDialog([](wxDialog*) { return (int)wxID_CANCEL; });
    Menu(d, 6015);
    EXPECT_EQ(d->GetSelectedRows().size(), 12u);
    // These values match no row, and the selection of 12 is emptied.
    d->SelectPattern(1, 0, 1, 20, 10);
    EXPECT_TRUE(d->GetSelectedRows().empty());
}

TEST_F(SoftpatchEditor, LabelsViewAndSelectByParameter)
{
    tbUniverse* primary = Add(0, 1);
    tbUniverse* secondary = Add(0, 2);
    std::vector<tbUniverse*> asked;
    // The provider records which universes it is asked for. It fills labels by channel index: five
    // for the primary universe and one, index 9, for any other.
    tbSoftpatchDialog::SetLabelProvider([&](const tbUniverse* u, wxArrayString& labels) {
        asked.push_back(const_cast<tbUniverse*>(u));
        EXPECT_EQ(labels.size(), 512u);
        if (u == primary)
        {
            labels[0] = wxT("#1 Dimmer");
            labels[1] = wxT("#1 Pan Fine");
            labels[2] = wxT("#2 Dimmer");
            labels[3] = wxT("#3 Dimmer/#4 Dimmer");  // two fixtures on one channel
            labels[4] = wxT("#5");
        }
        else
            labels[9] = wxT("#7 Tilt");
        return true;
    });
    Port p(512, 0);
    for (int i = 0; i < 8; ++i)
        p.pri[i] = i;
    // Row 6 also points at channel 1, so it also carries "#1 Dimmer". Row 7 points at none.
    p.pri[6] = 0;
    p.pri[7] = 512 + 0;  // none never matches
    p.sec[20] = 9;
    tbSoftpatchDialog* d = Dual(p);
    d->SetPatchLabels(nullptr, 0);  // no universe: nothing
    d->SetPatchLabels(primary, 0);
    d->SetPatchLabels(secondary, 1);
    // The nullptr call never reached the provider, so only the two universes were asked.
    EXPECT_EQ(asked, (std::vector<tbUniverse*>{primary, secondary}));
    EXPECT_EQ(Cell(d, 0, 1), wxT("1"));  // View Parameters unticked

    d->m_ViewParameters->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, 6008);
    d->m_ViewParameters->ProcessWindowEvent(check);
    // Once View Parameters is on, a label is shown in brackets after the channel number. Row 20's
    // secondary entry 9 is channel 10, which takes the other universe's label at index 9.
    EXPECT_EQ(Cell(d, 0, 1), wxT("1 (#1 Dimmer)"));
    EXPECT_EQ(Cell(d, 5, 1), wxT("6"));  // empty label: plain number
    EXPECT_EQ(Cell(d, 20, 2), wxT("10 (#7 Tilt)"));
    wxListItem column;
    column.SetMask(wxLIST_MASK_FORMAT);
    d->m_List->GetColumn(1, column);
    // The column is left-aligned while labels are shown.
    EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_LEFT);

    std::unique_ptr<wxMenu> menu(d->MakeSelectMenu());
    EXPECT_EQ(MenuTexts(menu.get()), (std::vector<wxString>{wxT("All"), wxT("Clear"), wxT("Invert"), wxT("Advanced"), wxT("Select by Parameter")}));
    wxMenu* byParameter = menu->FindItemByPosition(4)->GetSubMenu();
    ASSERT_NE(byParameter, nullptr);
    EXPECT_EQ(byParameter->GetMenuItemCount(), 2u);  // no Tertiary with two sources
    wxMenu* primaryNames = byParameter->FindItemByPosition(0)->GetSubMenu();
    // The "#n " prefix is cut and equal names are listed once, so "#1 Dimmer" and "#2 Dimmer" both
    // give "Dimmer". A label with nothing after the fixture number, "#5", gives no entry.
    EXPECT_EQ(MenuTexts(primaryNames), (std::vector<wxString>{wxT("Dimmer"), wxT("Pan Fine"), wxT("Dimmer/#4 Dimmer")}));
    // Primary names take ids from 6025 in menu order, so the third is 6027. Secondary names start
    // at 6025 + 512 = 6537.
    EXPECT_EQ(primaryNames->FindItemByPosition(2)->GetId(), 6027);
    EXPECT_EQ(byParameter->FindItemByPosition(1)->GetSubMenu()->FindItemByPosition(0)->GetId(), 6537);

    // "Dimmer" adds rows 1, 3, 7 to the selection; the joined label matches
    // only itself.
    Select(d, {100});
    Menu(d, 6025);
    // Rows 0, 2 and 6 carry a label whose name is "Dimmer", and they are added to the selection,
    // so row 100 stays. Row 3's joined label is not "Dimmer" and is left out.
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{0, 2, 6, 100}));
    d->ClearSelection();
    Menu(d, 6027);
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{3}));
    Menu(d, 6537);
    // 6537 is "Tilt", reached through row 20's secondary channel 10, and it adds row 20.
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{3, 20}));
    Menu(d, 6025 + 40);  // beyond the names: nothing
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{3, 20}));

    Port t(0, 0);
    tbSoftpatchDialog* triple = Triple(t);
    std::unique_ptr<wxMenu> tripleMenu(triple->MakeSelectMenu());
    // The triple variant has three sub-menus under Select by Parameter, one per source, and seven
    // merge types.
    EXPECT_EQ(tripleMenu->FindItemByPosition(4)->GetSubMenu()->GetMenuItemCount(), 3u);
    std::unique_ptr<wxMenu> merge(triple->MakeMergeMenu());
    EXPECT_EQ(MenuTexts(merge.get()), (std::vector<wxString>{wxT("Primary"), wxT("Secondary"), wxT("Tertiary"), wxT("HTP"), wxT("HTP Max"),
                                                              wxT("Control"), wxT("Fade")}));
}

TEST_F(SoftpatchEditor, FlexOptions)
{
    tbUniverse* named = Add(0, 7, wxT("Stage Left"));
    Port p(0, 3);
    p.flexMode = 2;
    p.flexId = 3;
    p.flexType = 1;   // Art-Net 3, not in the show yet
    p.flexChannel = -1;
    ASSERT_EQ(tbUniverse::FindInPool(3, 1), nullptr);
    tbSoftpatchDialog* d = Flex(p);
    // Opening the flex editor creates the port's universe (id 3, type 1) when the pool lacks it.
    tbUniverse* created = tbUniverse::FindInPool(3, 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(d->m_FlexUniverseCombo->GetValue(), created->GetUniverseName());
    // Flex channel -1 is shown as 1.
    EXPECT_EQ(d->m_FlexChannelSpin->GetValue(), 1);
    EXPECT_EQ(d->m_FlexModeChoice->GetSelection(), 2);
    EXPECT_EQ(d->m_FlexUniverseCombo->GetCount(), 2u);  // "None" and Stage Left: listed before the port's universe is made
    EXPECT_EQ(d->m_FlexUniverseCombo->GetString(0), wxT("None"));
    EXPECT_EQ(d->GetFlexMode(), 2);
    EXPECT_EQ(d->GetFlexChannel(), 1);

    // Enabling follows the mode.
    d->m_FlexModeChoice->SetSelection(0);
    // UpdateWindowUI runs the update-UI handlers that enable the flex controls. Mode 0 disables
    // both; mode 3 enables them.
    d->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(d->m_FlexUniverseCombo->IsEnabled());
    EXPECT_FALSE(d->m_FlexChannelSpin->IsEnabled());
    d->m_FlexModeChoice->SetSelection(3);
    d->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(d->m_FlexUniverseCombo->IsEnabled());
    EXPECT_TRUE(d->m_FlexChannelSpin->IsEnabled());

    // Nothing reaches the port before closing.
    d->m_FlexChannelSpin->SetValue(44);
    d->m_FlexUniverseCombo->SetValue(wxT("Stage Left"));
    EXPECT_EQ(p.flexMode, 2);
    EXPECT_EQ(p.flexChannel, -1);
    d->Close();
    // Close writes the flex controls into the port: mode 3, channel 44, and Stage Left's id 7 with
    // type 0. The window is hidden.
    EXPECT_EQ(p.flexMode, 3);
    EXPECT_EQ(p.flexChannel, 44);
    EXPECT_EQ(p.flexId, 7);
    EXPECT_EQ(p.flexType, 0);
    EXPECT_FALSE(d->IsShown());

    // ReadFlexUniverse: a name wins over the universe text it also reads as;
    // "None"; a universe text creates; anything else is none.
    Port q;
    q.flexId = 3;
    q.flexType = 1;
    tbSoftpatchDialog* e = Flex(q);
    // "s12" is also a valid universe text, but the universe now carries it as a name, so the name
    // wins and gives id 7, type 0.
    named->m_Name.SetValue(wxT("s12"));
    struct Case
    {
        const wxChar* text;
        int id, type;
    } cases[] = {
        {wxT("s12"), 7, 0}, {wxT("None"), -1, -1}, {wxT("a5"), 5, 1}, {wxT("xyz"), -1, -1}, {wxT(""), -1, -1}, {wxT("-"), -1, -1},
        {wxT("n200"), -1, -1},
    };
    for (const Case& c : cases)
    {
        // The 99 starting values show that ReadFlexUniverse writes both outputs in every case, -1
        // included.
        int id = 99, type = 99;
        e->m_FlexUniverseCombo->SetValue(c.text);
        e->ReadFlexUniverse(&id, &type);
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
    }
    // Reading "a5" created universe (5, 1) in the pool.
    EXPECT_NE(tbUniverse::FindInPool(5, 1), nullptr);  // "a5" in hexadecimal

    // "None" on a port without a flex universe; closing stores -1 and -1.
    Port r;
    r.flexId = 9;
    r.flexType = -1;
    tbSoftpatchDialog* f = Flex(r);
    // A type of -1 shows as "None" even though the id is 9.
    EXPECT_EQ(f->m_FlexUniverseCombo->GetValue(), wxT("None"));
    f->Close();
    EXPECT_EQ(r.flexId, -1);
    EXPECT_EQ(r.flexType, -1);
}

TEST_F(SoftpatchEditor, ClosingOtherVariantsWritesNothing)
{
    Port p(5, 1);
    p.flexMode = 3;
    p.flexId = 4;
    p.flexType = 2;
    p.flexChannel = 9;
    tbSoftpatchDialog* d = Dual(p);
    const std::vector<int> before = p.Copy(p.pri);
    d->Close();
    EXPECT_EQ(p.Copy(p.pri), before);
    EXPECT_EQ(p.flexMode, 3);
    EXPECT_EQ(p.flexId, 4);
    EXPECT_EQ(p.flexChannel, 9);
    // A non-flex editor reports mode 0 and channel 1, and closing it leaves the port's tables and
    // flex values as they were.
    EXPECT_EQ(d->GetFlexMode(), 0);
    EXPECT_EQ(d->GetFlexChannel(), 1);
}

TEST_F(SoftpatchEditor, APortThatGoesTakesItsEditorWithIt)
{
    // The port's tables live on the heap and are freed right after the
    // editor is told; the sanitizer reports any later touch.
    auto port = std::make_unique<Port>(0, 0);
    port->flexId = 2;
    port->flexType = 0;
    wxWeakRef<tbSoftpatchDialog> d = Flex(*port);
    d->Show();
    tbtest::PumpEvents(20);
    Select(d, {1, 2});
    // The editor is told before the tables are freed. After that, assigning, merge changes, row
    // updates and menu commands must not touch the freed tables, and saving reports false.
    d->DetachPort();
    port.reset();
    EXPECT_TRUE(d->IsDetached());
    // Whatever still reaches the window before it is gone writes nothing.
    d->AssignSource(0, false, 10, 2, 0, 1);
    d->SetMergeType(1);
    d->UpdateRow(1);
    Menu(d, 6018);
    EXPECT_FALSE(d->SaveTemplateTo(wxT("/nonexistent/x.stp")));
    d->Close();
    tbtest::PumpEvents(20);
    // Close destroys the window once events are pumped, so the weak reference is null.
    EXPECT_FALSE(d);
}

TEST_F(SoftpatchEditor, TemplatesThroughTheEditor)
{
    tbSettingsDialog::ms_ArtNetHex = false;  // "a10" is Art-Net ID 9
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("port.stp"));
    Port from(0, 0);
    for (int i = 0; i < 512; ++i)
    {
        // Data with a different entry on most rows: primary (i * 7) % 512; secondary a fixed 512 +
        // i % 256 on every fourth row and 511 - i on the rest; merge codes 0 to 3 in turn.
        from.pri[i] = (i * 7) % 512;
        from.sec[i] = i % 4 == 0 ? 512 + i % 256 : 511 - i;
        from.merge[i] = i % 4;
    }
    from.flexId = -1;
    tbSoftpatchDialog* flex = Flex(from);
    flex->m_FlexModeChoice->SetSelection(1);
    flex->m_FlexUniverseCombo->SetValue(wxT("a10"));
    flex->m_FlexChannelSpin->SetValue(77);

    tbtest::ModalRecorder modal;
    wxString message, wildcard, name;
    // One handler serves both the save and the load dialog. It records the message, wildcard and
    // default name, then answers OK with the same path.
    modal.OnDialog([&](wxDialog* dialog) {
        wxFileDialog* f = dynamic_cast<wxFileDialog*>(dialog);
        if (!f)
            return (int)wxID_CANCEL;
        message = f->GetMessage();
        wildcard = f->GetWildcard();
        name = f->wxFileDialogBase::GetFilename();
        f->SetPath(path);
        return (int)wxID_OK;
    });
    Click(flex, 6007);
    EXPECT_EQ(message, wxT("Save template"));
    EXPECT_EQ(wildcard, wxT("Tembra v4 softpatch template(*.stp)|*.stp"));
    EXPECT_EQ(name, wxT("template.stp"));
    // Storing takes the flex values into the port first.
    EXPECT_EQ(from.flexMode, 1);
    EXPECT_EQ(from.flexId, 9);
    EXPECT_EQ(from.flexType, 1);
    EXPECT_EQ(from.flexChannel, 77);
    const std::string bytes = tbtest::ReadFile(path);
    EXPECT_NE(bytes.find("<flex_options flex_mode=\"max\" universe=\"a9\" channel=\"77\"/>"), std::string::npos);

    // Into another flex port: tables, flex values and controls.
    Port to(300, 1);
    tbSoftpatchDialog* other = Flex(to);
    Click(other, 6006);
    EXPECT_EQ(message, wxT("Load template"));
    EXPECT_EQ(to.Copy(to.pri), from.Copy(from.pri));
    EXPECT_EQ(to.Copy(to.sec), from.Copy(from.sec));
    EXPECT_EQ(to.Copy(to.merge), from.Copy(from.merge));
    EXPECT_EQ(to.flexMode, 1);
    EXPECT_EQ(to.flexId, 9);
    EXPECT_EQ(to.flexChannel, 77);
    EXPECT_EQ(other->m_FlexModeChoice->GetSelection(), 1);
    EXPECT_EQ(other->m_FlexChannelSpin->GetValue(), 77);
    EXPECT_EQ(other->m_FlexUniverseCombo->GetValue(), tbUniverse::FindInPool(9, 1)->GetUniverseName());
    // Row 4's secondary is 512 + 4, which shows as "F(4)". Row 3 has code 3, which is "Flex" in
    // this variant.
    EXPECT_EQ(Cell(other, 4, 2), wxT("F(4)"));
    EXPECT_EQ(Cell(other, 3, 3), wxT("Flex"));

    // Into a triple port: rows shown, unused sources cleared by the merge type.
    Port three(300, 6);
    tbSoftpatchDialog* triple = Triple(three);
    triple->LoadTemplateFrom(path);
    // Loaded codes are turned into triple codes: 0 and 1 stay, dual 2 becomes HTP 3 and dual 3
    // becomes 6. Each row's unused sources are then cleared as its code requires.
    EXPECT_EQ(three.merge[0], 0);
    EXPECT_EQ(three.sec[0], 512);  // Primary: secondary cleared
    EXPECT_EQ(three.pri[1], 512);  // Secondary: primary cleared
    EXPECT_EQ(three.merge[2], 3);  // "htp"
    EXPECT_EQ(three.merge[3], 6);  // "ltp/flx" has no triple code
    EXPECT_EQ(Cell(triple, 2, 4), wxT("HTP"));

    // A flex port loading a template without flex options keeps its values.
    tbSoftpatchDialog* dual = Dual(from);
    // A dual editor saves a template without flex options.
    ASSERT_TRUE(dual->SaveTemplateTo(dir.File(wxT("dual.stp"))));
    to.flexMode = 0;
    Port keep(0, 0);
    keep.flexMode = 2;
    keep.flexChannel = 5;
    tbSoftpatchDialog* keeper = Flex(keep);
    keeper->LoadTemplateFrom(dir.File(wxT("dual.stp")));
    // Loading that template replaces the tables but keeps the flex mode and channel.
    EXPECT_EQ(keep.flexMode, 2);
    EXPECT_EQ(keep.flexChannel, 5);
    EXPECT_EQ(keep.Copy(keep.pri), from.Copy(from.pri));
}

TEST_F(SoftpatchEditor, AFailedSaveIsReportedAndTheOldFileStays)
{
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("old.stp"));
    tbtest::WriteFile(path, "old template");
    Port p(0, 0);
    tbSoftpatchDialog* d = Dual(p);
    tbtest::ModalRecorder modal;
    // A "folder" that is a file: no process can write below it.
    const wxString bad = path + wxT("/new.stp");
    // Each failed save shows one message box naming the path, as counted by the recorder.
    EXPECT_FALSE(d->SaveTemplateTo(bad));
    ASSERT_EQ(modal.Count(), 1u);
    EXPECT_EQ(modal.Requests()[0].kind, pqModalRequest::MessageBox);
    EXPECT_NE(modal.Requests()[0].message.Find(bad), wxNOT_FOUND) << modal.Requests()[0].message;
    // A folder no one may create files in, root included.
    const wxString readOnly = wxT("/proc/softpatch-template.stp");
    EXPECT_FALSE(d->SaveTemplateTo(readOnly));
    ASSERT_EQ(modal.Count(), 2u);
    EXPECT_NE(modal.Requests()[1].message.Find(readOnly), wxNOT_FOUND) << modal.Requests()[1].message;
    // The mode bits are checked only when not root, since root can write into a 0555 folder. The
    // folder is set back to 0755 afterwards, so the temporary folder can be removed.
    if (geteuid() != 0)
    {
        chmod(dir.Path().utf8_str(), 0555);
        EXPECT_FALSE(d->SaveTemplateTo(path));
        chmod(dir.Path().utf8_str(), 0755);
        EXPECT_EQ(modal.Count(), 3u);
    }
    // None of the failed saves touched the existing file.
    EXPECT_EQ(tbtest::ReadFile(path), "old template");
    // A dual-custom editor has no templates.
    Port q;
    EXPECT_FALSE(DualCustom(q)->SaveTemplateTo(dir.File(wxT("x.stp"))));
}

TEST_F(SoftpatchEditor, MadeByClassName)
{
    // The editor made through wx's class registry has no list and no labels. UpdateRow and
    // SelectAll then have nothing to act on, and must simply return.
    std::unique_ptr<wxObject> editor(wxCreateDynamicObject(wxT("tbSoftpatchDialog")));
    tbSoftpatchDialog* d = dynamic_cast<tbSoftpatchDialog*>(editor.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetLabels(0), nullptr);
    EXPECT_EQ(d->m_List, nullptr);
    d->UpdateRow(0);  // nothing to show
    d->SelectAll();
    std::unique_ptr<wxObject> select(wxCreateDynamicObject(wxT("tbSoftpatchSelectDialog")));
    EXPECT_NE(dynamic_cast<tbSoftpatchSelectDialog*>(select.get()), nullptr);
}

TEST_F(SoftpatchEditor, SelectDialogLiesOverTheSelectButton)
{
    Port p;
    tbSoftpatchDialog* d = Dual(p);
    d->Show();
    tbtest::PumpEvents(50);
    tbtest::ModalRecorder modal;
    wxRect rect;
    wxString title;
    std::vector<int> first;
    modal.OnDialog([&](wxDialog* dialog) {
        rect = dialog->GetScreenRect();
        title = dialog->GetTitle();
        tbSoftpatchSelectDialog* s = wxDynamicCast(dialog, tbSoftpatchSelectDialog);
        first = {s->m_ChannelsSpin->GetValue(), s->m_SkipSpin->GetValue(), s->m_RepeatSpin->GetValue(), s->m_BeginSpin->GetValue(),
                 s->m_EndSpin->GetValue()};
        return (int)wxID_OK;
    });
    Select(d, {7, 8});
    Menu(d, 6015);
    // The select dialog starts at 1, 0, 1, 1, 512 whatever is selected (rows 7 and 8 here). OK
    // with those values selects channel 1 only, in place of the old selection.
    EXPECT_EQ(first, (std::vector<int>{1, 0, 1, 1, 512}));
    EXPECT_EQ(title, wxT("Select"));
    EXPECT_EQ(d->GetSelectedRows(), (std::vector<int>{0}));  // the first values select channel 1 only
    const wxRect button = d->FindWindow(6001)->GetScreenRect();
    EXPECT_EQ(rect.x, button.x);
    // The dialog's bottom edge lies one pixel above the Select button's bottom edge: y = button.y
    // + button.height - 1 - rect.height.
    EXPECT_EQ(rect.y, button.y + button.height - 1 - rect.height);
}
