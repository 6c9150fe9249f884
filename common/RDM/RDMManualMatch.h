#pragma once
// The dialog in which the user pairs RDM devices with patched fixtures by
// hand: the unmatched devices beside the unmatched fixtures, each list with
// its filter entry, identify of the selected device, Match, and Create
// Fixtures for the devices from library fixtures picked per device model.
// Objects deleted while it is open leave its pools and lists at once.
#include "Library/Object/Pool.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class pqFilterComboCtrl;
class tbFixture;
class tbRdmDevice;
class wxCheckBox;

// A virtual report list over objects: a row is an object, a cell the
// display text of a lookup name, read when the row is drawn.
class tbRdmMatchList : public wxListCtrl
{
public:
    tbRdmMatchList(wxWindow* parent, const std::vector<wxString>& names);
    void SetObjects(std::vector<pqObjectWithProperties*> objects);
    // The rows' objects; a row whose object was deleted holds null until
    // the list is compacted.
    const std::vector<pqObjectWithProperties*>& GetObjects() const { return m_Objects; }
    // The object of the selected row, or null.
    pqObjectWithProperties* GetSelectedObject() const;
    long FindRow(const pqObjectWithProperties* object) const;
    // The object's row shows nothing from now on (it is being deleted);
    // false when it has none. Compact takes such rows out, keeping the
    // selected object selected.
    bool BlankRow(const pqObjectWithProperties* object);
    void Compact();
    void SelectRow(long row);
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;
    // Selection changes the program makes itself tell nobody.
    bool IsQuiet() const { return m_Quiet > 0; }

private:
    int m_Quiet = 0;
    std::vector<wxString> m_Names;
    std::vector<pqObjectWithProperties*> m_Objects;
    // Row by object, beside m_Objects.
    std::unordered_map<const pqObjectWithProperties*, size_t> m_Rows;
    bool m_HasBlanks = false;
    mutable wxItemAttr m_Attr;
};

class tbRDMManualMatch : public wxDialog
{
public:
    enum
    {
        ID_DEVICE_FILTER = 6002,
        ID_FIXTURE_FILTER = 6003,
        ID_IDENTIFY = 6004,
        ID_CREATE_FIXTURES = 6005,
        ID_MATCH = 6006,
    };
    enum
    {
        LIST_DEVICES = 0,
        LIST_FIXTURES = 1,
    };
    struct Closer
    {
        void operator()(tbRDMManualMatch* dialog) const { dialog->Destroy(); }
    };

    tbRDMManualMatch(wxWindow* parent, const wxString& title);
    ~tbRDMManualMatch() override;

    void FillDeviceList();
    void FillFixtureList();
    void SortList(int list, int column, bool ascending);
    // <0, 0, >0 as the column's property orders the two objects.
    static int CompareItems(pqObjectWithProperties* a, pqObjectWithProperties* b, const wxString& label, bool ascending);
    void MatchSelected(tbFixture* fixture, tbRdmDevice* device);
    void CreateFixtures();
    // The first ID ending in 1 above every fixture ID of the show, kept
    // fixtures (g_KeptFixtures) counted.
    static uint32_t NextFixtureId();
    // The devices of Create Fixtures in their order: model description
    // (without case), universe ID, address; the first in pool order of one
    // model, universe and address; none without a port universe.
    static void OrderDevices(std::vector<tbRdmDevice*>& devices);
    // The selected device with "Identify On" ticked: identify on or off.
    void OnIdentifyCheck(wxCommandEvent& event);

    pqPool* m_Devices = nullptr;
    pqPool* m_Fixtures = nullptr;
    pqFilterComboCtrl* m_DeviceFilter = nullptr;
    pqFilterComboCtrl* m_FixtureFilter = nullptr;
    tbRdmMatchList* m_DeviceList = nullptr;
    tbRdmMatchList* m_FixtureList = nullptr;
    wxCheckBox* m_IdentifyCheck = nullptr;
    int m_SortColumn[2] = {0, 0};
    bool m_Ascending[2] = {true, true};
    tbRdmDevice* m_SelectedDevice = nullptr;

private:
    bool m_CreatingFixtures = false;
    void OnColumnClick(wxListEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnDeviceSelected(wxListEvent& event);
    void OnDeviceDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnMatchButton(wxCommandEvent& event);
    void OnCreateFixtures(wxCommandEvent& event);
    void OnObjectDeleted(wxCommandEvent& event);
    void MatchSelectedRows();
    // The device of the selected row becomes the remembered one and, with
    // "Identify On" ticked, identifies.
    void TakeSelectedDevice();
    // Leaves the pools, the lists and the remembered device.
    void Forget(pqObjectWithProperties* object);
    // The lists drop their blank rows (once after a run of deletions).
    void CompactLists();
    bool m_CompactQueued = false;
    void Watch(pqObjectWithProperties* object);
    void Unwatch(pqObjectWithProperties* object);

    // Told of every watched object's deletion; the objects by identity.
    wxEvtHandler m_Watcher;
    std::unordered_map<const wxObject*, pqObjectWithProperties*> m_Watched;

    wxDECLARE_EVENT_TABLE();
};
