/*
 * Sets up the fixture-page tests on top of the control-panel show. SetUp first runs the base
 * setup, then saves the two fade preferences and overrides them. It points the program's
 * Control-key reader at a static flag, writes the library and parameter-class files into the
 * show's directory, and reloads the library so fixtures made afterwards bind to these records.
 * TearDown undoes these steps in reverse order, ending with the base teardown. The static helpers
 * build wx command events by hand and hand them straight to a window's handler, so the tests drive
 * buttons, sliders, choices and boxes without a running event loop.
 */
#pragma once
// A show for the fixture page and its controls: the patch show's universes
// and fixture library, with a library of its own (a plain fixture, a moving
// head, a pan-only fixture, a matrix with a master intensity, a fixture
// listing Intensity twice, a matrix of colour cells only), parameter classes
// beside it, a control panel in the frame, and the Control key read from the
// test.
#include "ControlShow.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelParameter.h"
#include "common/CustomProperties/PatchShow.h"
#include "common/FixtureLibrary/LibParameter.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace tbtest
{

// The tests read back the defaults written here: Plain's Shutter starts at 40 and Head's Pan at
// 100.
inline const char* FixturePageLibraryText()
{
    return "manufacturer = Acme\n"
           "fixture = Plain, Std\n"
           "parameter = Intensity\n"
           "parameter = Intensity, fine\n"
           "parameter = Dimmer\n"
           "range = 10, 19, Slow\n"
           "range = 10, 10, One\n"
           "range = 30, 20, Backwards\n"
           "parameter = Shutter\n"
           "default = 40\n"
           "parameter = Gobo\n"
           "macro = Lamp On\n"
           "step = set, Intensity, 255, 0\n"
           "fixture = Head, Std\n"
           "parameter = Intensity\n"
           "parameter = Pan\n"
           "default = 100\n"
           "parameter = Pan, fine\n"
           "parameter = Tilt\n"
           "parameter = Tilt, fine\n"
           "parameter = Red\n"
           "fixture = PanOnly, Std\n"
           "parameter = Intensity\n"
           "parameter = Pan\n"
           "fixture = Matrix, Std\n"
           "parameter = Intensity\n"
           "matrix = 2, 2, ul, h\n"
           "parameter = Intensity\n"
           "parameter = Red\n"
           "parameter = Intensity\n"
           "parameter = Red\n"
           "parameter = Intensity\n"
           "parameter = Red\n"
           "parameter = Intensity\n"
           "parameter = Red\n"
           "fixture = Twice, Std\n"
           "parameter = Intensity\n"
           "parameter = Intensity\n"
           "fixture = Pixels, Std\n"
           "matrix = 3, 1, ul, h\n"
           "parameter = Red\n"
           "parameter = Green\n"
           "parameter = Blue\n"
           "parameter = Red\n"
           "parameter = Green\n"
           "parameter = Blue\n"
           "parameter = Red\n"
           "parameter = Green\n"
           "parameter = Blue\n"
           "fixture = Strip, Std\n"
           "matrix = 4, 1, ul, h\n"
           "parameter = Red\n"
           "parameter = Red\n"
           "parameter = Red\n"
           "parameter = Red\n";
}

class FixturePageShow : public ControlShowOn<PatchShow>
{
protected:
    void SetUp() override
    {
        ControlShowOn<PatchShow>::SetUp();
        // The previous values are kept so that TearDown can restore them, since tests change
        // ms_AlwaysFade freely.
        m_AlwaysFade = tbPreferences::ms_AlwaysFade.load();
        m_FadeTime = tbPreferences::ms_ControlFadeTime.load();
        tbPreferences::ms_AlwaysFade = true;
        // With this at 1, the tests see a faded release last 1000 ms (m_FadeTime 1000).
        tbPreferences::ms_ControlFadeTime = 1;
        // The flag is static and outlives a test, so it is reset here before the reader is
        // installed.
        ms_ControlDown = false;
        // The lambda captures nothing: it reads the static flag, so a test can set ms_ControlDown
        // to choose between an immediate release and a faded one.
        tbSetControlKeyReader([] { return ms_ControlDown; });
        WriteFile(m_Dir.File(wxT("fixture.txt")), FixturePageLibraryText());
        WriteFile(m_Dir.File(wxT("parameter.txt")), "basic = Intensity\n"
                                                     "basic = Pan\n"
                                                     "basic = Tilt\n"
                                                     "basic = Dimmer\n"
                                                     "colour = Red\n"
                                                     "colour = Green\n"
                                                     "colour = Blue\n"
                                                     "beam = Shutter\n");
        // Both files must be written before this reload, or the library would not contain the Acme
        // fixtures that LibOf looks up.
        m_Library->Reload();
        // The Head's Tilt has no library default.
        LibOf(wxT("Head"))->FindParameter(wxT("Tilt"), false)->m_Default = -1;
    }
    void TearDown() override
    {
        // The reader is removed before the base teardown clears the pool, so it never outlives the
        // static flag it reads.
        tbSetControlKeyReader(nullptr);
        tbPreferences::ms_AlwaysFade = m_AlwaysFade;
        tbPreferences::ms_ControlFadeTime = m_FadeTime;
        ControlShowOn<PatchShow>::TearDown();
    }

    tbLibFixture* LibOf(const wxString& type) { return m_Library->GetLibFixture(wxT("Acme"), type, wxT("Std")); }
    // A fixture of the show bound to the library fixture of that type.
    tbFixture* Fixture(const wxString& type, unsigned id, const wxString& name = wxString())
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        // Without a name, the type and the ID are used, so Fixture("Plain", 3) is named "Plain 3".
        f->m_Name.SetValue(name.empty() ? type + wxString::Format(wxT(" %u"), id) : name);
        f->m_Manufacturer.SetValue(wxT("Acme"));
        f->m_Type.SetValue(type);
        f->m_Mode.SetValue(wxT("Std"));
        f->SetLibraryFixture(LibOf(type));
        g_Pool->Add(f, true, false);
        return f;
    }
    tbControlPanelFixture* Page() { return m_Panel->m_FixturePage; }
    // A button, slider or box event as the toolkit sends it to its handler.
    static void Click(wxWindow* window)
    {
        // The event carries the window as its object, so a handler shared by several controls can
        // tell which button was pressed.
        wxCommandEvent event(wxEVT_BUTTON, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void Press(wxWindow* page, int id)
    {
        // No event object is set: page buttons such as ID_GRAB are told apart by ID alone.
        wxCommandEvent event(wxEVT_BUTTON, id);
        page->GetEventHandler()->ProcessEvent(event);
    }
    static void Move(wxSlider* slider, int value)
    {
        // The value is set first because wxSlider::SetValue sends no event, and the handler may
        // read the slider rather than the event.
        slider->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
        event.SetEventObject(slider);
        event.SetInt(value);
        slider->GetEventHandler()->ProcessEvent(event);
    }
    static void Choose(wxChoice* choice, int selection)
    {
        choice->SetSelection(selection);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(selection);
        choice->GetEventHandler()->ProcessEvent(event);
    }
    static void Tick(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(value ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // The UI update the page runs in idle time.
    void UpdateUI(tbControlPanelFixture* page)
    {
        // Tests do not run idle processing, so the update event is sent directly to the page.
        wxUpdateUIEvent event(page->GetId());
        event.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(event);
    }
    static tbFixtureParameter* Param(tbFixture* f, const wxString& name, bool fine = false)
    {
        // Parameters without a library record are skipped. The first match is returned, so for a
        // fixture that lists Intensity twice only the first one is ever found. If nothing matches,
        // the result is nullptr.
        for (tbFixtureParameter* p : f->m_Parameters)
            if (p->m_LibParameter && p->m_LibParameter->m_Name == name && p->m_LibParameter->m_Fine == fine)
                return p;
        return nullptr;
    }

    // This is a class static so that the captureless lambda installed in SetUp can read it.
    static inline bool ms_ControlDown = false;

private:
    bool m_AlwaysFade = false;
    int m_FadeTime = 0;
};

}  // namespace tbtest
