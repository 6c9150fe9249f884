/*
 * Stands for every matrix cell parameter of one name in a library fixture as a single "All <name>"
 * control, with an optional box holding one control per cell. The group's base control is given no
 * library parameter and index -2, and then takes the first cell as its own parameter. A "Show All"
 * box builds the member controls the first time they are needed, and its state is kept on the
 * first cell's m_ShowMembers. Value, default, release and fixture updates on the group pass on to
 * each member, and values go to every selected fixture's parameters that match by name.
 */
#include "common/Control/ControlPanelGroupedParameter.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelGroupedParameter, tbControlPanelParameter);

// Cells are the parameters that have a matrix position and exactly the group's name, kept in
// library order; when there are none, m_parameter stays null.
tbControlPanelGroupedParameter::tbControlPanelGroupedParameter(wxWindow* parent, tbLibFixture* libFixture,
                                                               const wxString& groupName, tbControlPanelFixture* page)
    : tbControlPanelParameter(parent, nullptr, nullptr, -2), m_page(page), m_groupName(groupName), m_libFixture(libFixture)
{
    if (libFixture)
        for (tbLibParameter* parameter : libFixture->m_Parameters)
            if (parameter->m_Name == groupName && parameter->m_HasMatrixPosition)
                m_parameters.push_back(parameter);
    m_parameter = m_parameters.empty() ? nullptr : m_parameters.front();
    m_name = _("All ") + groupName;
    DebugPrint(wxString::Format(wxT("Size: %d\n"), (int)m_parameters.size()));
}

// Member controls are made with new in BuildMemberControls and are deleted only here.
tbControlPanelGroupedParameter::~tbControlPanelGroupedParameter()
{
    for (tbControlPanelParameter* member : m_members)
        delete member;
}

bool tbControlPanelGroupedParameter::MembersShown() const
{
    return m_membersBox && m_membersBox->GetStaticBox() && m_membersBox->GetStaticBox()->IsShown();
}

// Returns null when the base makes no controls. The base sizer, the Show All row and the members
// box are stacked in that order. With Show All on, the members are built at once and take the
// group's value; otherwise the box is hidden together with its children.
wxSizer* tbControlPanelGroupedParameter::CreateControls(wxWindow* parent)
{
    wxSizer* base = tbControlPanelParameter::CreateControls(parent);
    if (!base)
        return nullptr;
    m_parent = parent;
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_sizer->Add(base, 1, wxEXPAND);

    const bool showMembers = m_parameter->m_ShowMembers;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_showAllCheck = new wxCheckBox(parent, wxID_ANY, wxString());
    m_showAllCheck->SetValue(showMembers);
    m_showAllCheck->Bind(wxEVT_CHECKBOX, &tbControlPanelGroupedParameter::OnShowAll, this);
    row->Add(m_showAllCheck, 0, wxALIGN_CENTER_VERTICAL);
    auto* label = new wxStaticText(parent, wxID_STATIC, _("Show All ") + m_groupName);
    SetGreyForeground(label);
    label->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    m_sizer->Add(row, 0, wxEXPAND);

    m_membersBox = new wxStaticBoxSizer(wxVERTICAL, parent);
    m_sizer->Add(m_membersBox, 0, wxEXPAND | wxALL, 5);
    if (showMembers)
    {
        BuildMemberControls();
        for (tbControlPanelParameter* member : m_members)
        {
            member->SetValue(m_value, m_page);
            member->UpdateHoldButton(true);
        }
    }
    else
        m_sizer->Hide(m_membersBox, true);
    return m_sizer;
}

// Runs once, and only after CreateControls has set the parent and the box. Members are numbered
// from 1 in cell order, while the group itself uses -2.
void tbControlPanelGroupedParameter::BuildMemberControls()
{
    if (m_membersBuilt || !m_parent || !m_membersBox)
        return;
    m_membersBuilt = true;
    // The members stand in the box's own window, so that hiding the box
    // hides them.
    wxWindow* box = m_membersBox->GetStaticBox();
    int i = 1;
    for (tbLibParameter* parameter : m_parameters)
    {
        auto* member = new tbControlPanelParameter(box, parameter, nullptr, i++);
        m_members.push_back(member);
        if (wxSizer* sizer = member->CreateControls(box))
            m_membersBox->Add(sizer, 0, wxEXPAND);
    }
}

// On show, each member takes the shown fixture's level: the fade target while a direct fade runs,
// the direct level once it is done, otherwise the locked level. A cell on neither layer keeps its
// member's value. The page is then relaid out so the scrolled tab fits the box.
void tbControlPanelGroupedParameter::OnShowAll(wxCommandEvent&)
{
    if (!m_showAllCheck || !m_parameter)
        return;
    BuildMemberControls();
    const bool show = m_showAllCheck->GetValue();
    m_parameter->m_ShowMembers = show;
    if (show)
    {
        tbFixture* fixture = m_page ? m_page->GetFixture() : nullptr;
        for (tbControlPanelParameter* member : m_members)
        {
            tbFixtureParameter* p = fixture ? fixture->FindParameterByLibParameter(member->GetParameter()) : nullptr;
            int level = -1;
            if (p && (p->m_Layers & tbLAYER_DIRECT))
                level = p->m_FadeDone ? p->m_DirectLevel : p->m_FadeTarget;
            else if (p && (p->m_Layers & tbLAYER_LOCKED))
                level = p->m_LockedLevel;
            if (level != -1)
                member->SetValue(level, m_page);
            member->UpdateHoldButton(false);
        }
        m_sizer->Show(m_membersBox, true, true);
    }
    else
        m_sizer->Hide(m_membersBox, true);
    if (m_page)
        m_page->RelayoutPage();
    else if (m_parent)
        m_parent->Layout();
}

// Copies the group's value to every member built so far; before the box is first shown there are
// no members.
void tbControlPanelGroupedParameter::MirrorSetValue()
{
    for (tbControlPanelParameter* member : m_members)
    {
        member->SetValue(m_value, m_page);
        member->UpdateHoldButton(true);
    }
}

// The group changes first, then each member in cell order; Release and UpdateFromFixture below
// keep the same order.
void tbControlPanelGroupedParameter::SetToDefault()
{
    tbControlPanelParameter::SetToDefault();
    for (tbControlPanelParameter* member : m_members)
    {
        member->SetToDefault();
        member->UpdateHoldButton(true);
    }
}

void tbControlPanelGroupedParameter::Release()
{
    tbControlPanelParameter::Release();
    for (tbControlPanelParameter* member : m_members)
    {
        member->Release();
        member->UpdateHoldButton(true);
    }
}

void tbControlPanelGroupedParameter::UpdateFromFixture(tbFixture* fixture, tbControlPanelFixture* page)
{
    tbControlPanelParameter::UpdateFromFixture(fixture, page);
    for (tbControlPanelParameter* member : m_members)
    {
        member->UpdateFromFixture(fixture, page);
        member->UpdateHoldButton(true);
    }
}

// Only the group's own slider id is handled; any other id returns without changing the value or
// the members.
void tbControlPanelGroupedParameter::OnSlider(wxCommandEvent& event)
{
    if (event.GetId() != ID_SLIDER)
        return;
    tbControlPanelParameter::OnSlider(event);
    MirrorSetValue();
}

// The value and hold state are saved before the base handles the choice, so the code can tell
// afterwards whether anything changed.
void tbControlPanelGroupedParameter::OnRangeChoice(wxCommandEvent& event)
{
    const int before = m_value;
    const bool held = m_held;
    tbControlPanelParameter::OnRangeChoice(event);
    // A range without a centre changes nothing, on the members neither.
    if (m_value != before || m_held != held || m_held)
        MirrorSetValue();
}

// After the base sets the group's hold, each member is brought in line with it. A held member is
// released when the group is not held, and an unheld member is set to default when the group is
// held. Members that already match only get their hold button refreshed.
void tbControlPanelGroupedParameter::OnDefaultButton(wxCommandEvent& event)
{
    tbControlPanelParameter::OnDefaultButton(event);
    for (tbControlPanelParameter* member : m_members)
    {
        if (member->IsHeld() && !m_held)
            member->Release();
        else if (!member->IsHeld() && m_held)
            member->SetToDefault();
        member->UpdateHoldButton(true);
    }
}

// Matches by name and matrix position, not by library parameter, so same-named cells of any
// selected fixture count. A parameter with no library record never matches.
bool tbControlPanelGroupedParameter::IsMember(const tbFixtureParameter* parameter) const
{
    const tbLibParameter* record = parameter->m_LibParameter;
    return record && record->m_HasMatrixPosition && record->m_Name == m_groupName;
}

void tbControlPanelGroupedParameter::PickValues(tbFixture* fixture, tbSelectedValues& values) const
{
    // By name: every selected matrix fixture with cells of that name.
    for (tbFixtureParameter* parameter : fixture->m_Parameters)
        if (IsMember(parameter))
            values.Add(parameter);
}

void tbControlPanelGroupedParameter::SendValueToFixtures(int value)
{
    m_selectedValues.SetDirect(*this, &value);
}

// Only the release and default states reach the cells; any other state still updates each
// fixture's status. The fade is read once for all fixtures, and when it is set each fixture also
// gets RaiseFadeToDefault.
void tbControlPanelGroupedParameter::ApplyStateToFixtures(int state)
{
    const tbControlFade fade = tbGetControlFade();
    for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
    {
        for (tbFixtureParameter* parameter : fixture->m_Parameters)
            if (IsMember(parameter) && (state == STATE_RELEASE || state == STATE_DEFAULT))
                ApplyState(parameter, state, fade.ms);
        fixture->UpdateStatus();
        if (fade.fade)
            fixture->RaiseFadeToDefault();
    }
}
