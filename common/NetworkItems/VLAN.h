#pragma once
// A VLAN of the gigabit switches: its number (1 to 4094), a short name and a
// colour. The gigabit ports that carry its number link to it; it keeps the
// switches of those ports in its member list, one entry per linked port, so
// that it can unlink exactly those ports when it goes, and a switch whose
// ports go leaves the list with them.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

class pqPool;
class wxXmlNode;

class tbVLAN : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbVLAN);

public:
    static const int kMinId = 1;
    static const int kMaxId = 4094;
    static const int kNameLength = 16;

    tbVLAN();
    ~tbVLAN() override;

    // Reads the "VLAN" children of the show's "VLANs" section into the pool
    // (g_Pool unless given) without notification, then relinks the ports of
    // every gigabit switch of that pool against the VLANs just read.
    static void LoadAll(wxXmlNode* section, pqPool* pool = nullptr);

    // One entry of the switch per linked port (the pool tells its own
    // listeners); notify also tells this VLAN's listeners of a change.
    void AddMember(pqObjectWithProperties* owner, bool notify);
    // Takes out the first entry of the switch.
    void RemoveMember(pqObjectWithProperties* owner, bool notify);
    // Links the VLAN ports of the pool's gigabit switches (g_Pool unless
    // given) that carry this VLAN's number.
    void UpdateSwitchPorts(pqPool* pool = nullptr);

    void GetCellInfo(const wxString& name, wxListItem& cell) override;
    // A change of the number (grid edit, undo, redo) takes the ports linked
    // here along, and links the ports that already carry the new number: the
    // ports save their own numbers, so the members come back from the file.
    void NotifyListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                         const wxString& text = wxEmptyString) override;
    void PostToListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                         const wxString& text = wxEmptyString) override;
    // The number read is the one the ports were saved under.
    void LoadFromXml(wxXmlNode* element) override;

    int GetVlanId() const { return (int)m_Vlan.GetValue(); }
    wxString GetVlanName() const { return m_Name.GetValue(); }
    wxColour GetColour() const { return m_Colour.GetColour(); }
    // The member list: each switch once per port that links here.
    pqPool* GetMembers() const { return m_Members; }

    pqCategoryProperty m_Generic;
    pqUIntProperty m_Vlan;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqColorProperty m_Colour;

private:
    void PortsFollowNumber();

    pqPool* m_Members = nullptr;
    bool m_Following = false;
    // The number the ports were last linked or followed under; 0 before.
    int m_FollowedId = 0;
};
