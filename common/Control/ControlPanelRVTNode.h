#pragma once
// The control-panel pages of the maker's native nodes and switches: Identify
// and Test Connection for every selected native item and, for a node that
// supports RDM, one row per port with RDM on or off and the two RDM
// discoveries of that port. The switch page of the 8-port switch adds the
// cable test of each of its ports. The pages only start requests; the node
// sends them and handles the replies.
#include "common/Control/ShownObject.h"
#include "common/NetworkItems/RVTNode.h"

#include <wx/scrolwin.h>

#include <array>

class wxButton;
class wxBoxSizer;
class wxStaticText;

class tbControlPanelRVTNode : public wxScrolledWindow
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelRVTNode);
    wxDECLARE_EVENT_TABLE();

public:
    // The rows' id ranges give room for this many ports.
    static constexpr int kMaxRows = 120;
    enum
    {
        ID_IDENTIFY = 6000,
        ID_TEST_CONNECTION = 6001,
        ID_RDM = 6002,                  // 6002-6121: RDM on or off of a port
        ID_DISCOVERY = 6122,            // 6122-6241: full discovery of a port
        ID_ADDITIONAL_DISCOVERY = 6242, // 6242-6361: additional discovery of a port
    };

    tbControlPanelRVTNode();
    explicit tbControlPanelRVTNode(wxWindow* parent);

    // Shows the node: its name and, when it supports RDM, a row for each of
    // its ports (the first 120). Null keeps the node shown before.
    void SetNode(tbRVTNode* node);
    tbRVTNode* GetNode() const { return m_Node; }
    int GetRowCount() const { return m_RowCount; }

    void IdentifySelected(wxCommandEvent& event);
    void TestSelected(wxCommandEvent& event);
    void ToggleRdm(wxCommandEvent& event);
    void OnRdmDiscovery(wxCommandEvent& event);
    void OnRdmAdditionalDiscovery(wxCommandEvent& event);

    tbShownObject<tbRVTNode> m_Node;
    wxStaticText* m_Title = nullptr;
    std::array<wxStaticText*, kMaxRows> m_PortLabels{};
    std::array<wxButton*, kMaxRows> m_RdmButtons{};
    std::array<wxButton*, kMaxRows> m_DiscoveryButtons{};
    std::array<wxButton*, kMaxRows> m_AdditionalDiscoveryButtons{};
    std::array<wxBoxSizer*, kMaxRows> m_PortRows{};
    wxBoxSizer* m_MainSizer = nullptr;
    int32_t m_RowCount = 0;

protected:
    // The page's virtual size follows its rows.
    void LayoutPage();

private:
    void CreatePortRows(int count);
    void UpdatePortLabels();
    void UpdateRdmButtons(int row);
    // Port rows of a third-generation switch stand for its units' ports.
    bool HasUnitPorts() const;
    // The port number the node knows a row's port by.
    int RowPortNumber(int row) const;
    // The shown node's port of a row, or null.
    tbBasePortProperty* RowPort(int row) const;
    void Discover(int row, uint32_t mode);
    // Every selected native item of the show, in pool order.
    static std::vector<tbRVTNode*> SelectedNativeItems();
};

// The switch page of the 8-port switch: the node page and "Test Port 1" to
// "Test Port 8".
class tbControlPanelRVTFalcon : public tbControlPanelRVTNode
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelRVTFalcon);
    wxDECLARE_EVENT_TABLE();

public:
    enum
    {
        ID_TEST_PORT = 6363,  // 6363-6370: the cable test of port 1 to 8
    };

    tbControlPanelRVTFalcon();
    explicit tbControlPanelRVTFalcon(wxWindow* parent);

    void OnTestPort(wxCommandEvent& event);
};
