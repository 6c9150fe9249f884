#pragma once
// One parameter name that a matrix fixture repeats in each cell: its slider,
// ranges and button act on every cell of that name of every selected fixture
// with such cells (whatever its type), and "Show All" unfolds one plain
// control per cell, which follows every action of the group. GUI thread.
#include "common/Control/ControlPanelParameter.h"

#include <vector>

class tbLibFixture;
class wxCheckBox;
class wxStaticBoxSizer;

class tbControlPanelGroupedParameter : public tbControlPanelParameter
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelGroupedParameter);

public:
    tbControlPanelGroupedParameter() = default;
    // page may be null (no shown fixture, no layout to redo).
    tbControlPanelGroupedParameter(wxWindow* parent, tbLibFixture* libFixture, const wxString& groupName,
                                   tbControlPanelFixture* page);
    ~tbControlPanelGroupedParameter() override;

    wxSizer* CreateControls(wxWindow* parent) override;
    void SetToDefault() override;
    void Release() override;
    void UpdateFromFixture(tbFixture* fixture, tbControlPanelFixture* page) override;
    void OnSlider(wxCommandEvent& event) override;
    void OnRangeChoice(wxCommandEvent& event) override;
    void OnDefaultButton(wxCommandEvent& event) override;
    void SendValueToFixtures(int value) override;
    void ApplyStateToFixtures(int state) override;
    void PickValues(tbFixture* fixture, tbSelectedValues& values) const override;

    void OnShowAll(wxCommandEvent& event);
    void BuildMemberControls();

    const std::vector<tbLibParameter*>& GetMemberParameters() const { return m_parameters; }
    const tbControlPanelParameterList& GetMembers() const { return m_members; }
    wxCheckBox* GetShowAllCheck() const { return m_showAllCheck; }
    bool MembersShown() const;

private:
    bool IsMember(const tbFixtureParameter* parameter) const;
    // Every member control after a change of the group.
    void MirrorSetValue();

    tbControlPanelFixture* m_page = nullptr;
    std::vector<tbLibParameter*> m_parameters;
    wxString m_groupName;
    tbLibFixture* m_libFixture = nullptr;
    wxCheckBox* m_showAllCheck = nullptr;
    wxWindow* m_parent = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    wxStaticBoxSizer* m_membersBox = nullptr;
    tbControlPanelParameterList m_members;
    bool m_membersBuilt = false;
};
