/*
 * Builds on PatchShow's fixture for the tool tests. SetUp saves the static control fade time and
 * points tbToolObject's partial-file loader and universe-command executor at lambdas that record
 * into m_PartialLoads and m_Commands. TearDown undoes this in reverse order: it clears both hooks,
 * restores the fade time, and only then tears down the base. Helpers make named spots, groups and
 * tools, and find or answer open message dialogs among the top-level windows.
 */
#pragma once
// A show for tool tests: the patch show's library, pool and universes, with
// spots, groups and scenes made to order and the tool's seams put back.
#include "common/CustomProperties/PatchShow.h"

#include "Library/Dialogs/MessageDialog.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/ToolBar/ToolObject.h"

#include <wx/toplevel.h>

#include <vector>

namespace tbtest
{
class ToolShow : public PatchShow
{
protected:
    void SetUp() override
    {
        PatchShow::SetUp();
        // Saved because a test may change this static; TearDown writes it back so the next test
        // starts from the same value.
        m_FadeTime = tbSettingsDialog::ms_ControlFadeTime.load();
        // The lambdas capture this. TearDown must null both hooks before the fixture is gone, or a
        // later call would reach a destroyed fixture.
        tbToolObject::ms_LoadPartialFile = [this](wxString& path) { m_PartialLoads.push_back(path); };
        tbToolObject::ms_ExecuteUniverseCommand = [this](tbUniverse* u, const wxString& command) {
            m_Commands.emplace_back(u, command);
        };
    }
    void TearDown() override
    {
        tbToolObject::ms_LoadPartialFile = nullptr;
        tbToolObject::ms_ExecuteUniverseCommand = nullptr;
        tbSettingsDialog::ms_ControlFadeTime = m_FadeTime;
        PatchShow::TearDown();
    }

    tbFixture* Spot(unsigned id, const wxString& name)
    {
        tbFixture* f = MakeBound(wxT("Spot"), id);
        f->m_Name.SetValue(name);
        return f;
    }
    // Every group made here is named "G", so its target text reads as "<id>: G". An empty list
    // gives a group with no members.
    tbGroup* Group(unsigned id, std::initializer_list<int> members)
    {
        wxArrayInt ids;
        for (int m : members)
            ids.Add(m);
        auto* g = new tbGroup(wxT("G"), ids);
        g->m_Id.SetValue(id);
        g_Pool->Add(g, true, false);
        return g;
    }
    // With inPool false, the tool is not added to g_Pool.
    tbToolObject* Tool(int type, bool inPool = true)
    {
        auto* t = new tbToolObject();
        t->m_ToolType.SetValue(type);
        t->m_Name.SetValue(wxT("T"));
        if (inPool)
            g_Pool->Add(t, true, false);
        return t;
    }
    // The open questions of the tools, as message dialogs.
    static std::vector<pqMessageDialog*> Questions()
    {
        std::vector<pqMessageDialog*> found;
        // Windows already being deleted are skipped, so a dialog answered earlier but not yet
        // destroyed is not returned again.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<pqMessageDialog*>(w))
                if (!d->IsBeingDeleted())
                    found.push_back(d);
        return found;
    }
    static void Answer(pqMessageDialog* question, int buttonId)
    {
        // Sends the click to the dialog's own handlers at once, as if the button with that ID had
        // been pressed.
        wxCommandEvent e(wxEVT_BUTTON, buttonId);
        e.SetEventObject(question);
        question->ProcessWindowEvent(e);
    }

    std::vector<wxString> m_PartialLoads;
    std::vector<std::pair<tbUniverse*, wxString>> m_Commands;

private:
    int m_FadeTime = 1;
};
}  // namespace tbtest
