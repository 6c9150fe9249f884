/*
 * Lets the user pair RDM devices with fixtures that have no RDM device yet, either one pair at a
 * time or by creating fixtures from library picks, one per device. The constructor copies the
 * qualifying objects of g_Pool into two private pools and watches each of them. A deletion then
 * reaches OnObjectDeleted, which takes the object out of its pool, blanks its row and queues one
 * compaction. tbRdmMatchList is a virtual list that holds object pointers plus a map from object
 * to row. The filter combos refill the lists from the pools, and SortList then reorders them. A
 * match removes both objects from the pools and refills both lists, except inside CreateFixtures,
 * which refills once at the end.
 */
#include "common/RDM/RDMManualMatch.h"

#include "Library/Dialogs/FilterComboCtrl.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/CustomProperties/PatchText.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/ImportFile/PickFixture.h"
#include "common/RDM/RDMMatchWizard.h"
#include "common/RDM/RdmLibrary.h"
#include "common/ShowFile/KeptElements.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"

#include <wx/checkbox.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace
{
// One list column: the heading shown and offered as a filter choice, its width in pixels, the name
// used to read cells and filter, and the property label that sorting compares.
struct Column
{
    const wxChar* heading;
    int width;
    const wxChar* name;   // lookup name of the cell and the filter choice
    const wxChar* label;  // property label the column sorts by
};
// The array order gives the column index. Names, the AppendColumn loop and SortList all walk this
// array, so the cell names, the headings and the sort labels stay aligned.
const Column kDeviceColumns[] = {
    {wxT("UID"), 110, wxT("GenericUID"), wxT("UID")},
    {wxT("Description"), 200, wxT("GenericType"), wxT("Type")},
    {wxT("Node"), 90, wxT("InfoNode"), wxT("Node")},
    {wxT("Port"), 60, wxT("InfoPort"), wxT("Port")},
    {wxT("Address"), 60, wxT("InfoAddress"), wxT("Address")},
};
const Column kFixtureColumns[] = {
    {wxT("ID"), 40, wxT("GenericID"), wxT("ID")},
    {wxT("Manufacturer"), 140, wxT("GenericManufacturer"), wxT("Manufacturer")},
    {wxT("Type"), 140, wxT("GenericType"), wxT("Type")},
};

// Collects the lookup names in column order, so that list column i reads its cells by name i.
template <size_t N>
std::vector<wxString> Names(const Column (&columns)[N])
{
    std::vector<wxString> names;
    for (const Column& c : columns)
        names.push_back(c.name);
    return names;
}

// The first source universe of the device's port, or null when there is no device or no port.
// Devices without a universe are left out of fixture creation.
tbUniverse* PortUniverse(const tbRdmDevice* device)
{
    return device && device->m_Port ? device->m_Port->GetSourceUniverse(0) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- list

tbRdmMatchList::tbRdmMatchList(wxWindow* parent, const std::vector<wxString>& names)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
      m_Names(names)
{
    SetDarkBackground(this);
    m_Attr.SetTextColour(GetGreyColour());
    m_Attr.SetBackgroundColour(GetDarkColour());
}

// Rebuilds the map from object to row index. If an object appears twice, emplace keeps its first
// row. Any earlier blanks are gone, so the flag is cleared.
void tbRdmMatchList::SetObjects(std::vector<pqObjectWithProperties*> objects)
{
    // The new rows first: the list reads cells while the selection goes.
    m_Objects = std::move(objects);
    m_HasBlanks = false;
    m_Rows.clear();
    m_Rows.reserve(m_Objects.size());
    for (size_t i = 0; i < m_Objects.size(); ++i)
        m_Rows.emplace(m_Objects[i], i);
    SetItemCount((long)m_Objects.size());
    // Selection by row: a refill starts without one.
    ++m_Quiet;
    // Clearing both selected and focused state inside m_Quiet means the dialog's selection
    // handlers, which check IsQuiet, ignore this deselection.
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    --m_Quiet;
    Refresh();
}

// Returns null when nothing is selected, when the row is past the end, or when the row has been
// blanked.
pqObjectWithProperties* tbRdmMatchList::GetSelectedObject() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && (size_t)row < m_Objects.size() ? m_Objects[(size_t)row] : nullptr;
}

// Blanked objects are erased from the map, so they give -1 just like null or absent objects.
long tbRdmMatchList::FindRow(const pqObjectWithProperties* object) const
{
    const auto it = object ? m_Rows.find(object) : m_Rows.end();
    return it == m_Rows.end() ? -1 : (long)it->second;
}

// The row count stays the same, so the virtual list's indexes remain valid. OnGetItemText shows
// empty cells for the nulled slot. Returns false when the object is not shown.
bool tbRdmMatchList::BlankRow(const pqObjectWithProperties* object)
{
    const auto it = m_Rows.find(object);
    if (it == m_Rows.end())
        return false;
    const size_t row = it->second;
    m_Objects[row] = nullptr;
    m_Rows.erase(it);
    m_HasBlanks = true;
    RefreshItem((long)row);
    return true;
}

// SetObjects clears the selection, so the selected object is remembered and found again. Example:
// rows [A, null, B] with B selected become [A, B], with B reselected at row 1.
void tbRdmMatchList::Compact()
{
    if (!m_HasBlanks)
        return;
    pqObjectWithProperties* selected = GetSelectedObject();
    std::vector<pqObjectWithProperties*> objects;
    objects.reserve(m_Objects.size());
    for (pqObjectWithProperties* o : m_Objects)
        if (o)
            objects.push_back(o);
    SetObjects(std::move(objects));
    if (selected)
        SelectRow(FindRow(selected));
}

// Out-of-range rows are ignored, so SelectRow(0) on an empty list does nothing. The change is made
// quiet, so callers that need the selection handler's work call TakeSelectedDevice themselves.
void tbRdmMatchList::SelectRow(long row)
{
    if (row < 0 || (size_t)row >= m_Objects.size())
        return;
    ++m_Quiet;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    --m_Quiet;
    EnsureVisible(row);
}

// The virtual list asks for each visible cell. Stale indexes, blanked rows and unknown columns
// give an empty string.
wxString tbRdmMatchList::OnGetItemText(long item, long column) const
{
    if (item < 0 || (size_t)item >= m_Objects.size() || !m_Objects[(size_t)item] || column < 0 ||
        (size_t)column >= m_Names.size())
        return wxString();
    return m_Objects[(size_t)item]->GetDisplayText(m_Names[(size_t)column]);
}

// The same attribute serves every row.
wxItemAttr* tbRdmMatchList::OnGetItemAttr(long) const
{
    return &m_Attr;
}

// ---------------------------------------------------------------- dialog

wxBEGIN_EVENT_TABLE(tbRDMManualMatch, wxDialog)
    EVT_LIST_COL_CLICK(wxID_ANY, tbRDMManualMatch::OnColumnClick)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, tbRDMManualMatch::OnItemActivated)
    EVT_BUTTON(tbRDMManualMatch::ID_MATCH, tbRDMManualMatch::OnMatchButton)
    EVT_BUTTON(tbRDMManualMatch::ID_CREATE_FIXTURES, tbRDMManualMatch::OnCreateFixtures)
    EVT_CHECKBOX(tbRDMManualMatch::ID_IDENTIFY, tbRDMManualMatch::OnIdentifyCheck)
wxEND_EVENT_TABLE()

tbRDMManualMatch::tbRDMManualMatch(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    // Bound before any Watch call, so deletion notices for the collected objects reach this
    // dialog.
    m_Watcher.Bind(pqEVT_OBJECT_DELETED, &tbRDMManualMatch::OnObjectDeleted, this);
    m_Devices = new pqPool();
    m_Fixtures = new pqPool();
    if (g_Pool)
    {
        for (pqObjectWithProperties* o : g_Pool->GetList())
        {
            if (o->IsKindOf(wxCLASSINFO(tbRdmDevice)))
            {
                // A device is watched only when the pool accepted it, so every watched object is
                // also in a pool.
                if (tbRDMMatchWizard::TakesPart(static_cast<tbRdmDevice*>(o)) && m_Devices->Add(o, false, false))
                    Watch(o);
            }
            else if (tbFixture* f = tbFixture::FromObject(o))
            {
                // Fixtures that already have an RDM device are never offered.
                if (!f->m_RdmDevice && m_Fixtures->Add(o, false, false))
                    Watch(o);
            }
        }
    }

    auto* panel = new wxPanel(this);
    SetDarkBackground(panel);
    SetGreyForeground(panel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);

    auto* devices = new wxBoxSizer(wxVERTICAL);
    // The filter combos read the private pools, so filtering only ever offers collected objects.
    m_DeviceFilter = new pqFilterComboCtrl(panel, ID_DEVICE_FILTER, &m_Devices->GetList(), wxString(), true, true);
    devices->Add(m_DeviceFilter, 0, wxEXPAND);
    m_DeviceList = new tbRdmMatchList(panel, Names(kDeviceColumns));
    devices->Add(m_DeviceList, 1, wxEXPAND);
    lists->Add(devices, 1, wxEXPAND | wxALL, 5);

    auto* fixtures = new wxBoxSizer(wxVERTICAL);
    m_FixtureFilter = new pqFilterComboCtrl(panel, ID_FIXTURE_FILTER, &m_Fixtures->GetList(), wxString(), true, true);
    fixtures->Add(m_FixtureFilter, 0, wxEXPAND);
    m_FixtureList = new tbRdmMatchList(panel, Names(kFixtureColumns));
    fixtures->Add(m_FixtureList, 1, wxEXPAND);
    lists->Add(fixtures, 1, wxEXPAND | wxALL, 5);
    sizer->Add(lists, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_IdentifyCheck = new wxCheckBox(panel, ID_IDENTIFY, _("Identify On"));
    SetGreyForeground(m_IdentifyCheck);
    buttons->Add(m_IdentifyCheck, 0, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(panel, ID_CREATE_FIXTURES, _("Create Fixtures")), 0, wxALL, 10);
    buttons->Add(new wxButton(panel, ID_MATCH, _("Match")), 0, wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND);
    panel->SetSizer(sizer);

    // Columns and filter choices are added from the same array in the same order.
    for (const Column& c : kDeviceColumns)
    {
        m_DeviceList->AppendColumn(wxGetTranslation(c.heading), wxLIST_FORMAT_LEFT, c.width);
        m_DeviceFilter->AddFilterChoice(wxGetTranslation(c.heading), c.name);
    }
    for (const Column& c : kFixtureColumns)
    {
        m_FixtureList->AppendColumn(wxGetTranslation(c.heading), wxLIST_FORMAT_LEFT, c.width);
        m_FixtureFilter->AddFilterChoice(wxGetTranslation(c.heading), c.name);
    }
    m_DeviceFilter->SetBackgroundColour(GetDarkColour());
    m_FixtureFilter->SetBackgroundColour(GetDarkColour());

    m_DeviceList->Bind(wxEVT_LIST_ITEM_SELECTED, &tbRDMManualMatch::OnDeviceSelected, this);
    m_DeviceList->Bind(wxEVT_LIST_ITEM_DESELECTED, &tbRDMManualMatch::OnDeviceDeselected, this);
    // Both filter combos send this event to the dialog. OnRefresh tells them apart by ID.
    Bind(pqEVT_FILTER_APPLIED, &tbRDMManualMatch::OnRefresh, this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(top);
    SetSize(1000, 500);
    Centre();

    // The lists are filled only after their columns exist.
    FillDeviceList();
    FillFixtureList();
}

tbRDMManualMatch::~tbRDMManualMatch()
{
    // Identify off for the selected row's device, ticked or not.
    if (auto* device = static_cast<tbRdmDevice*>(m_DeviceList ? m_DeviceList->GetSelectedObject() : nullptr))
        device->SendIdentify(false, 10000);
    // Objects deleted earlier have already left the pools through Forget. Only those still present
    // have their watcher reference removed.
    for (pqObjectWithProperties* o : m_Devices->GetList())
        Unwatch(o);
    for (pqObjectWithProperties* o : m_Fixtures->GetList())
        Unwatch(o);
    delete m_Devices;
    delete m_Fixtures;
}

// The reference makes the object notify m_Watcher on deletion. m_Watched lets OnObjectDeleted find
// it by its address alone.
void tbRDMManualMatch::Watch(pqObjectWithProperties* object)
{
    object->AddReference(&m_Watcher);
    m_Watched[object] = object;
}

void tbRDMManualMatch::Unwatch(pqObjectWithProperties* object)
{
    object->RemoveReference(&m_Watcher);
    m_Watched.erase(object);
}

void tbRDMManualMatch::OnObjectDeleted(wxCommandEvent& event)
{
    // The object is half destroyed: it is found by its identity only.
    const auto it = m_Watched.find(event.GetEventObject());
    // Only watched objects are handled. The entry is erased before Forget runs.
    if (it == m_Watched.end())
        return;
    pqObjectWithProperties* object = it->second;
    m_Watched.erase(it);
    Forget(object);
}

// Clearing m_SelectedDevice keeps OnDeviceDeselected from sending identify to a deleted device.
void tbRDMManualMatch::Forget(pqObjectWithProperties* object)
{
    if (!object)
        return;
    if (object == m_SelectedDevice)
        m_SelectedDevice = nullptr;
    const bool device = m_Devices->Contains(object);
    const bool fixture = m_Fixtures->Contains(object);
    if (device)
        m_Devices->Remove(object, false, false, false);
    if (fixture)
        m_Fixtures->Remove(object, false, false, false);
    // The rows keep pointers: the row shows nothing from now on, and the
    // lists drop such rows once the deletions are over (one pass for a
    // whole show going).
    bool blanked = false;
    for (tbRdmMatchList* list : {m_DeviceList, m_FixtureList})
        blanked |= list->BlankRow(object);
    // Many deletions in a row queue a single CompactLists through CallAfter.
    if (blanked && !m_CompactQueued)
    {
        m_CompactQueued = true;
        CallAfter(&tbRDMManualMatch::CompactLists);
    }
}

void tbRDMManualMatch::CompactLists()
{
    // The flag is reset first, so a deletion that comes later queues a new pass.
    m_CompactQueued = false;
    m_DeviceList->Compact();
    m_FixtureList->Compact();
}

// Keeps only the filtered devices whose fixture-ID row is 0, then reapplies this list's saved sort
// column and direction.
void tbRDMManualMatch::FillDeviceList()
{
    pqObjectWithPropertiesPool matching;
    m_DeviceFilter->FillFiltered(matching);
    std::vector<pqObjectWithProperties*> rows;
    for (pqObjectWithProperties* o : matching)
        if (static_cast<tbRdmDevice*>(o)->m_FixtureIdRow.GetValue() == 0)
            rows.push_back(o);
    m_DeviceList->SetObjects(std::move(rows));
    SortList(LIST_DEVICES, m_SortColumn[LIST_DEVICES], m_Ascending[LIST_DEVICES]);
}

// Keeps only the filtered fixtures that still have no RDM device, then reapplies the saved sort.
void tbRDMManualMatch::FillFixtureList()
{
    pqObjectWithPropertiesPool matching;
    m_FixtureFilter->FillFiltered(matching);
    std::vector<pqObjectWithProperties*> rows;
    for (pqObjectWithProperties* o : matching)
        if (!static_cast<tbFixture*>(o)->m_RdmDevice)
            rows.push_back(o);
    m_FixtureList->SetObjects(std::move(rows));
    SortList(LIST_FIXTURES, m_SortColumn[LIST_FIXTURES], m_Ascending[LIST_FIXTURES]);
}

// Gives 0 when either object lacks the property, so under the stable sort those rows keep their
// order. Negating the result flips the direction.
int tbRDMManualMatch::CompareItems(pqObjectWithProperties* a, pqObjectWithProperties* b, const wxString& label,
                                   bool ascending)
{
    const pqProperty* pa = a->FindPropertyByLabel(label);
    const pqProperty* pb = b->FindPropertyByLabel(label);
    if (!pa || !pb)
        return 0;
    const int result = pa->Compare(pb);
    return ascending ? result : -result;
}

void tbRDMManualMatch::SortList(int list, int column, bool ascending)
{
    tbRdmMatchList* control = list == LIST_DEVICES ? m_DeviceList : m_FixtureList;
    // Compacting first keeps null rows away from CompareItems, which dereferences both objects. An
    // out-of-range column leaves the list compacted but unsorted.
    control->Compact();
    const Column* columns = list == LIST_DEVICES ? kDeviceColumns : kFixtureColumns;
    const int count = list == LIST_DEVICES ? (int)WXSIZEOF(kDeviceColumns) : (int)WXSIZEOF(kFixtureColumns);
    if (column < 0 || column >= count)
        return;
    pqObjectWithProperties* selected = control->GetSelectedObject();
    std::vector<pqObjectWithProperties*> rows = control->GetObjects();
    const wxString label = columns[column].label;
    // Stable: equal rows keep their pool order.
    std::stable_sort(rows.begin(), rows.end(), [&](pqObjectWithProperties* a, pqObjectWithProperties* b) {
        return CompareItems(a, b, label, ascending) < 0;
    });
    control->SetObjects(std::move(rows));
    if (selected)
        control->SelectRow(control->FindRow(selected));
}

// Every click flips this list's direction, including a click on a new column. Clicking the same
// column twice therefore sorts it one way and then the other.
void tbRDMManualMatch::OnColumnClick(wxListEvent& event)
{
    const int list = event.GetEventObject() == m_DeviceList ? LIST_DEVICES : LIST_FIXTURES;
    m_Ascending[list] = !m_Ascending[list];
    m_SortColumn[list] = event.GetColumn();
    SortList(list, m_SortColumn[list], m_Ascending[list]);
}

void tbRDMManualMatch::OnRefresh(wxCommandEvent& event)
{
    if (event.GetId() == ID_DEVICE_FILTER)
        FillDeviceList();
    else if (event.GetId() == ID_FIXTURE_FILTER)
        FillFixtureList();
}

// Selections made quietly by SelectRow or SetObjects are ignored here.
void tbRDMManualMatch::OnDeviceSelected(wxListEvent&)
{
    if (!m_DeviceList->IsQuiet())
        TakeSelectedDevice();
}

// Remembers the device so that a later deselection can turn its identify off. The previous device
// is handled by OnDeviceDeselected.
void tbRDMManualMatch::TakeSelectedDevice()
{
    auto* device = static_cast<tbRdmDevice*>(m_DeviceList->GetSelectedObject());
    if (!device)
        return;
    m_SelectedDevice = device;
    if (m_IdentifyCheck->GetValue())
        device->SendIdentify(true, 30000);
}

// Identify is turned off only while the box is ticked, which mirrors TakeSelectedDevice turning it
// on.
void tbRDMManualMatch::OnDeviceDeselected(wxListEvent&)
{
    if (m_DeviceList->IsQuiet() || !m_SelectedDevice)
        return;
    if (m_IdentifyCheck->GetValue())
        m_SelectedDevice->SendIdentify(false, 10000);
    m_SelectedDevice = nullptr;
}

// Applies the new tick state to the current selection straight away.
void tbRDMManualMatch::OnIdentifyCheck(wxCommandEvent&)
{
    auto* device = static_cast<tbRdmDevice*>(m_DeviceList->GetSelectedObject());
    if (!device)
        return;
    if (m_IdentifyCheck->GetValue())
        device->SendIdentify(true, 30000);
    else
        device->SendIdentify(false, 10000);
}

void tbRDMManualMatch::OnItemActivated(wxListEvent&)
{
    MatchSelectedRows();
}

void tbRDMManualMatch::OnMatchButton(wxCommandEvent&)
{
    MatchSelectedRows();
}

void tbRDMManualMatch::OnCreateFixtures(wxCommandEvent&)
{
    CreateFixtures();
}

// Either pointer is null when its list has no selection, and MatchSelected then shows a message.
void tbRDMManualMatch::MatchSelectedRows()
{
    MatchSelected(static_cast<tbFixture*>(m_FixtureList->GetSelectedObject()),
                  static_cast<tbRdmDevice*>(m_DeviceList->GetSelectedObject()));
}

void tbRDMManualMatch::MatchSelected(tbFixture* fixture, tbRdmDevice* device)
{
    if (!fixture || !device)
    {
        pqMessageBox(wxGetTranslation(wxT("Please make sure you have selected a RDM Device and a Fixture")),
                     wxGetTranslation(wxT("Message")), wxOK | wxCENTRE, this);
        return;
    }
    // The key is read before matching. FindByKey returning the same pointer afterwards shows the
    // device still exists.
    const uint64_t key = device->GetKey();
    device->MatchFixture(fixture, true);
    // The questions may have let either object be deleted: the watcher
    // took it out of the pools already.
    if (tbRdmDevice::FindByKey(key) == device)
    {
        if (m_IdentifyCheck->GetValue())
            device->SendIdentify(false, 10000);
        m_Devices->Remove(device, false, true, false);
        Unwatch(device);
    }
    // IsLive is checked before the pool lookup, since the fixture may have been deleted during the
    // match.
    if (tbFixture::IsLive(fixture) && m_Fixtures->Contains(fixture))
    {
        m_Fixtures->Remove(fixture, false, true, false);
        Unwatch(fixture);
    }
    // During CreateFixtures each match skips the refill, and the loop refills once at the end.
    if (m_CreatingFixtures)
        return;  // refilled once when all are made
    FillDeviceList();
    FillFixtureList();
    // The first rows are selected after the refill. SelectRow is quiet, so TakeSelectedDevice
    // updates m_SelectedDevice and identify.
    m_DeviceList->SelectRow(0);
    m_FixtureList->SelectRow(0);
    TakeSelectedDevice();
}

// Scans every fixture in g_Pool and the kept fixtures for the highest ID. With none, highest is 0
// and the result is 1.
uint32_t tbRDMManualMatch::NextFixtureId()
{
    uint32_t highest = 0;
    if (g_Pool)
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (tbFixture* f = tbFixture::FromObject(o))
                highest = std::max<uint32_t>(highest, f->m_Id.GetValue());
    // The show's fixtures that the library does not know keep their IDs.
    uint32_t kept = 0;
    if (g_KeptFixtures && g_KeptFixtures->GetHighestId(kept))
        highest = std::max(highest, kept);
    // The next number ending in 1: 23 and 30 give 31, 31 gives 41.
    uint32_t next = highest / 10 * 10 + 1;
    if (next <= highest)
        next += 10;
    return next;
}

namespace
{
// Model description (without case), universe ID, address: <0, 0, >0.
int CompareForCreate(const tbRdmDevice* a, const tbRdmDevice* b)
{
    const int c = a->m_TypeText.GetValue().CmpNoCase(b->m_TypeText.GetValue());
    if (c != 0)
        return c < 0 ? -1 : 1;
    // Callers must drop devices without a universe first, because PortUniverse is dereferenced
    // here.
    const int ua = PortUniverse(a)->GetId(), ub = PortUniverse(b)->GetId();
    if (ua != ub)
        return ua < ub ? -1 : 1;
    const uint32_t aa = a->m_AddressRow.GetValue(), ab = b->m_AddressRow.GetValue();
    return aa == ab ? 0 : (aa < ab ? -1 : 1);
}
}  // namespace

// Drops devices without a universe, sorts the rest, then keeps only the first of any run that is
// equal in type text, universe and address. Example: two "Spot" devices on universe 2 at address 1
// leave one.
void tbRDMManualMatch::OrderDevices(std::vector<tbRdmDevice*>& devices)
{
    devices.erase(std::remove_if(devices.begin(), devices.end(), [](const tbRdmDevice* d) { return !PortUniverse(d); }),
                  devices.end());
    // Stable: of devices that compare equal the first in pool order stays.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const tbRdmDevice* a, const tbRdmDevice* b) { return CompareForCreate(a, b) < 0; });
    devices.erase(std::unique(devices.begin(), devices.end(),
                              [](const tbRdmDevice* a, const tbRdmDevice* b) { return CompareForCreate(a, b) == 0; }),
                  devices.end());
}

void tbRDMManualMatch::CreateFixtures()
{
    // 1. The models, each once, with the description of its first device.
    std::vector<uint16_t> models;
    // Runs parallel to models: entry i describes model i.
    wxArrayString descriptions;
    std::unordered_map<uint16_t, size_t> modelIndex;
    // Keys are kept because the pick dialog may outlive some devices, so pointers are not held
    // across it.
    std::vector<uint64_t> keys;
    for (pqObjectWithProperties* o : m_Devices->GetList())
    {
        auto* device = static_cast<tbRdmDevice*>(o);
        keys.push_back(device->GetKey());
        // The library device's model ID is used when one is known, otherwise the device's own.
        const uint16_t model = device->m_LibDevice ? device->m_LibDevice->m_DeviceModelId : device->m_ModelId;
        if (modelIndex.emplace(model, models.size()).second)
        {
            models.push_back(model);
            descriptions.Add(device->m_TypeText.GetValue());
        }
    }
    if (models.empty())
        return;

    // 2. The pick step; its list as it left it, whatever closed it.
    wxArrayString picks;
    // One empty pick per model, parallel to descriptions. An empty pick later skips that model's
    // devices.
    picks.Add(wxString(), models.size());
    {
        // The deleter calls Destroy, so the dialog is destroyed at the end of this block.
        std::unique_ptr<tbPickFixtures, void (*)(tbPickFixtures*)> pick(
            new tbPickFixtures(this, _("Pick Fixtures"), descriptions, picks), [](tbPickFixtures* d) { d->Destroy(); });
        pqShowModal(pick.get());
        picks = pick->GetPickedFixtures();
    }
    // A pick list of the wrong length stops creation before anything is made.
    if (picks.GetCount() != models.size())
        return;

    // 3. The devices still there (the pick step may have outlived some),
    //    in their order.
    std::vector<tbRdmDevice*> ordered;
    for (uint64_t key : keys)
        if (tbRdmDevice* device = tbRdmDevice::FindByKey(key); device && m_Devices->Contains(device))
            ordered.push_back(device);
    OrderDevices(ordered);
    // Keys again, since each match can delete devices that come later in the loop.
    std::vector<uint64_t> orderedKeys;
    for (tbRdmDevice* device : ordered)
        orderedKeys.push_back(device->GetKey());

    if (!g_Pool)
        return;
    // m_CreatingFixtures stops MatchSelected from refilling the lists for each fixture.
    g_Pool->BeginUpdate();
    m_CreatingFixtures = true;
    const tbLibFixture* previous = nullptr;
    uint32_t id = 0;
    for (uint64_t key : orderedKeys)
    {
        // A match's questions may have let later devices go.
        tbRdmDevice* device = tbRdmDevice::FindByKey(key);
        tbUniverse* universe = PortUniverse(device);
        if (!device || !universe)
            continue;
        const uint16_t model = device->m_LibDevice ? device->m_LibDevice->m_DeviceModelId : device->m_ModelId;
        const auto found = modelIndex.find(model);
        if (found == modelIndex.end())
            continue;
        const wxString pick = picks[found->second];
        if (pick.empty())
            continue;
        // A pick is "manufacturer?name?mode", split at its first and last '?'. Example:
        // "Maker?Spot 1?Mode 2 " gives "Maker", "Spot 1" and "Mode 2" after trimming.
        const int first = pick.Find('?');
        const int last = pick.Find('?', true);
        if (first == wxNOT_FOUND || !g_FixtureLibrary)
            continue;
        const wxString manufacturer = pick.Left((size_t)first);
        const wxString fixtureName = pick.Mid((size_t)first + 1, (size_t)(last - first - 1));
        wxString mode = pick.Mid((size_t)last + 1);
        mode.Trim(true).Trim(false);
        tbLibFixture* libFixture = g_FixtureLibrary->GetLibFixture(manufacturer, fixtureName, mode);
        if (!libFixture)
            continue;
        // A new library fixture starts from NextFixtureId, which also sees the fixtures just
        // added. A repeat continues by one. Example: highest 23 gives 31, 32 and 33 for one type,
        // then 41 for the next.
        id = libFixture != previous ? NextFixtureId() : id + 1;
        previous = libFixture;

        tbFixture* fixture = tbFixture::NewFromLibrary(libFixture);
        fixture->m_Id.SetValue(id);
        // The piece of the text "<universe key>.<address>", made directly:
        // the key writes an Art-Net universe in hexadecimal, and read back
        // as text it would be taken as decimal while the preferences show
        // Art-Net universes in decimal.
        tbPatchText text(1);
        text[0].m_Form = tbPatchForm::UniverseAddress;
        text[0].m_Read = true;
        text[0].m_UniverseType = universe->GetType();
        text[0].m_UniverseId = universe->GetId();
        // The address is written as decimal text and read back as a patch address.
        text[0].m_Address = tbReadPatchAddress(wxString::Format(wxT("%d"), (int)device->m_AddressRow.GetValue()));
        fixture->m_Patch.ApplyText(text, nullptr);
        fixture->RefreshPatch();
        fixture->AttachToShow();
        // If the pool refuses the fixture, it is deleted and the device stays unmatched.
        if (!g_Pool->Add(fixture, true, false))
        {
            delete fixture;
            continue;
        }
        MatchSelected(fixture, device);
    }
    // The flag is cleared before the single refill below.
    m_CreatingFixtures = false;
    g_Pool->EndUpdate();
    FillDeviceList();
    FillFixtureList();
    m_DeviceList->SelectRow(0);
    m_FixtureList->SelectRow(0);
    TakeSelectedDevice();
}
