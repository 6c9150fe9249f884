#pragma once
// One slave (expansion) unit of a third-generation switch: it takes over the
// unit node's bidirectional ports, gives them the master as owner and port
// indices that encode the unit, shows the unit's version and its ports' rows,
// hands grid edits to the right port, saves the unit node's element and
// makes one undo step over all its ports. The node and its ports belong to
// the switch, not to this property. GUI thread.
#include "Library/PropertyGridBaseClasses/MultiProperty.h"

#include <cstdint>

class tbRVTNode;
class tbBidirectionalPortProperty;

class tbSlaveNodeProperty : public pqMultiProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbSlaveNodeProperty);

public:
    tbSlaveNodeProperty();
    tbSlaveNodeProperty(pqObjectWithProperties* owner, const wxString& name, tbRVTNode* node, uint32_t flags,
                        int32_t portCount, int32_t slaveIndex);
    ~tbSlaveNodeProperty() override;

    // False when the node has fewer bidirectional ports than asked for: the
    // unit then takes none (logged).
    tbSlaveNodeProperty* Create(pqObjectWithProperties* owner, const wxString& name, tbRVTNode* node, uint32_t flags,
                                int32_t portCount, int32_t slaveIndex);
    void BuildChildNames();
    // The switch calls it before it deletes the unit's node: the unit then
    // names no node and no port.
    void ForgetNode();
    // The first of the node's first count ports that is not bidirectional,
    // -1 when there is none: a unit takes only a node without one.
    static int32_t FirstMissingPort(tbRVTNode* node, int32_t count);
    // Port i of the unit, or null.
    tbBidirectionalPortProperty* GetUnitPort(int32_t i) const;
    static uint32_t PortIndex(int32_t unit, int32_t i) { return (uint32_t)(16 + 16 * unit + i); }

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool LoadValueFromXml(wxXmlNode*) override { return true; }
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    int Compare(const pqProperty*) const override { return 0; }
    wxVariant GetValueAsVariant() const override { return wxVariant(); }
    bool HasChildName(const wxString& name) const override;
    // Its child names are the ports' names, not under its own name.
    bool ChildNamesFollowName() const override { return false; }

    int32_t m_PortCount = 8;
    int32_t m_SlaveIndex = 0;
    wxString m_SoftwareVersion = wxT("-");
    tbRVTNode* m_Node = nullptr;  // not owned

private:
    void CreatePorts(pqObjectWithProperties* owner, const wxString& name, tbRVTNode* node, uint32_t flags,
                     int32_t portCount);
};
