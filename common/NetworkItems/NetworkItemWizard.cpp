/*
 * Drives the Add Network Item wizard. CreatePage builds each page lazily from its page id. Each
 * page's answer goes either into a wizard field or straight into a property of the new item, and
 * OnPageChanging checks the IP address and first-universe answers before a page may be left going
 * forward. Building the identity page recreates the node for the chosen model. The old object goes
 * to m_Retired, so pages still bound to its properties keep valid pointers until the wizard is
 * destroyed. After Finish, ConfigureNewItem turns the answers into the item's ID, address, state
 * and port preset and hands ownership to the caller; in replace mode TakeNewItem hands over the
 * bare model object instead.
 */
#include "common/NetworkItems/NetworkItemWizard.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Universe.h"

#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
// The Node Type page's choices in order: an index into this table is what m_ModelIndex holds, and
// it must match the cases of CreateOemNode.
const char* const kModels[] = {"TPW Valta Starling", "TPW Valta Curlew"};
// Used to range-check the stored default model and any index given to CreateOemNode.
const int kModelCount = (int)(sizeof(kModels) / sizeof(kModels[0]));
}  // namespace

tbNetworkItemWizard::tbNetworkItemWizard(wxWindow* parent, bool replace)
    : pqWizard(parent, _("Add Network Item"), pqGetLogoBitmap(218)), m_Replace(replace)
{
    SetPageSize(wxSize(420, -1));
    const int choice = tbPreferences::ms_DefaultNodeChoice.load();
    // The preferred model is used only when it indexes the table; for example, a stored 5 with two
    // models falls back to 0.
    m_ModelIndex = choice >= 0 && choice < kModelCount ? choice : 0;
    // A plain item exists from the start, so IdRowShown and the pages always have an object before
    // a model object replaces it on the identity page.
    m_NewItem = new tbNetworkItem();
    // Every page change passes through OnPageChanging, which can veto leaving a page whose answer
    // cannot be used.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &tbNetworkItemWizard::OnPageChanging, this);
}

tbNetworkItemWizard::~tbNetworkItemWizard()
{
    // Pages bound to these items may outlive them by the toolkit's teardown
    // of the children; no event reaches them then.
    delete m_NewItem;
    // Every object replaced by a model switch is freed here, at the end of the wizard's life.
    for (tbNetworkItem* item : m_Retired)
        delete item;
}

wxArrayString tbNetworkItemWizard::ModelNames()
{
    wxArrayString names;
    for (const char* name : kModels)
        names.Add(wxGetTranslation(wxString::FromAscii(name)));
    return names;
}

tbNetworkItem* tbNetworkItemWizard::CreateOemNode(int modelIndex, bool setName)
{
    tbNetworkItem* item = nullptr;
    switch (modelIndex)
    {
    case 0: item = new tbTPWStarling(); break;
    case 1: item = new tbTPWCurlew(); break;
    default: return nullptr;
    }
    // AfterFirst returns everything after the first blank, so a type "A B C" gives the name "B C",
    // and a type without a blank gives an empty name.
    if (setName)
        item->m_Name.SetValue(item->m_ItemType.GetValue().AfterFirst(wxT(' ')));
    return item;
}

int tbNetworkItemWizard::NextFreeItemId(pqPool* pool)
{
    // Without a given pool the global one is used; with neither, numbering starts at 1.
    if (!pool)
        pool = g_Pool;
    if (!pool)
        return 1;
    pqObjectWithPropertiesPool items;
    // Only objects filtered as Network Item count, and the cast below skips any of them that are
    // not network items.
    pool->GetFiltered(&items, wxT("GenericDescription==Network Item"));
    long highest = 0;
    for (pqObjectWithProperties* o : items)
        if (auto* item = dynamic_cast<tbNetworkItem*>(o))
            highest = std::max(highest, (long)item->m_Id.GetValue());
    // The clamp keeps the result within int: a highest ID of 0x7FFFFFFF gives 0x7FFFFFFF again
    // instead of overflowing. For example, IDs 3 and 7 give 8.
    return (int)std::min(highest + 1, 0x7FFFFFFFL);
}

bool tbNetworkItemWizard::IdRowShown() const
{
    // A null item counts as having its ID row hidden.
    return m_NewItem && !m_NewItem->m_Id.HasFlag(pqPROPERTY_HIDDEN);
}

void tbNetworkItemWizard::Retire()
{
    // Pages may still point at the old item's properties, so it is kept alive until the destructor
    // instead of being deleted now.
    if (m_NewItem)
        m_Retired.push_back(m_NewItem);
    m_NewItem = nullptr;
}

pqWizardPage* tbNetworkItemWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PAGE_TYPE:
        // The radio page writes the picked index straight into m_ModelIndex and is kept so
        // SelectModel can move its selection later.
        m_TypePage = new pqWizardPageRadio(this, PAGE_IDENTITY, previous, &m_ModelIndex, _("Node Type"),
                                           ModelNames(), wxString());
        return m_TypePage;
    case PAGE_IDENTITY:
    {
        // Every model choice makes the node anew: what was typed for the
        // previous one goes with it.
        if (tbNetworkItem* item = CreateOemNode(m_ModelIndex, !m_Replace))
        {
            Retire();
            m_NewItem = item;
        }
        // Replace mode ends after the model page, because the fresh model object is all it needs.
        // A null item ends the wizard too.
        if (m_Replace || !m_NewItem)
            return nullptr;
        // Models that show their ID row are asked for a node ID, with the next free ID proposed.
        // The others are asked for an IP address instead.
        if (IdRowShown())
        {
            m_NodeId = NextFreeItemId();
            return new pqWizardPageSpinCtrl(this, PAGE_MACRO, previous, &m_NodeId, _("Node ID"), 0, 65535,
                                            _("Choose the Node ID"));
        }
        // The address text is bound to the item's IP address property; the name page built after
        // it parses that text into the item.
        return new pqWizardPageTextCtrl(this, PAGE_NAME_AFTER_ADDRESS, previous, _("IP Address"), wxString(),
                                        &m_NewItem->m_IpAddress, _("If unknown, this field can be left empty"));
    }
    case PAGE_MACRO:
    {
        // Only native nodes offer presets. Any other item, or a node whose preset mask has no bits
        // set, goes straight to a name page.
        auto* node = dynamic_cast<tbRVTNode*>(m_NewItem);
        const wxArrayString presets = node ? node->PortPresetNames() : wxArrayString();
        if (!presets.IsEmpty())
        {
            // An index left over from a model with more presets is reset to the first preset.
            if (m_PresetIndex < 0 || m_PresetIndex >= (int)presets.GetCount())
                m_PresetIndex = 0;
            return new pqWizardPageRadio(this, PAGE_UNIVERSE, previous, &m_PresetIndex, _("Macro"), presets,
                                         wxString());
        }
        // With no preset page the index is 0, the value for which neither the universe page nor
        // ConfigureNewItem asks for a first universe.
        m_PresetIndex = 0;
        return new pqWizardPageTextCtrl(this, PAGE_END, previous, _("Node Name"), m_NewItem->m_Name.GetValue(),
                                        &m_NewItem->m_Name, wxString());
    }
    case PAGE_UNIVERSE:
    {
        // Preset 0 needs no first universe, so it leads straight to the name page.
        if (m_PresetIndex != 0)
        {
            // The answer starts empty each time the page is built, and the list offers the names
            // of the show's universes.
            m_FirstUniverse.clear();
            wxArrayString names;
            if (g_Pool)
            {
                pqObjectWithPropertiesPool universes;
                g_Pool->GetFiltered(&universes, wxT("GenericDescription==Universe"));
                for (pqObjectWithProperties* o : universes)
                    names.Add(o->GetValueByLabel(wxT("Name")));
            }
            return new pqWizardPageComboBox(this, PAGE_NAME_AFTER_UNIVERSE, previous, &m_FirstUniverse,
                                            _("First Universe"), names, wxString(), false);
        }
        return new pqWizardPageTextCtrl(this, PAGE_END, previous, _("Node Name"), m_NewItem->m_Name.GetValue(),
                                        &m_NewItem->m_Name, wxString());
    }
    case PAGE_NAME_AFTER_ADDRESS:
        // The address as typed so far; an empty or malformed text gives 0.
        m_NewItem->SetIpAddress(ParseIpAddress(m_NewItem->m_IpAddress.GetValue()));
        // fall through
    case PAGE_NAME_AFTER_UNIVERSE:
        return new pqWizardPageTextCtrl(this, PAGE_END, previous, _("Node Name"), m_NewItem->m_Name.GetValue(),
                                        &m_NewItem->m_Name, wxString());
    default: return nullptr;
    }
}

bool tbNetworkItemWizard::SelectModel(const wxString& typeName)
{
    // The match is case-sensitive against the translated names.
    const int index = ModelNames().Index(typeName, true);
    if (index == wxNOT_FOUND)
        return false;
    m_ModelIndex = index;
    if (auto* page = dynamic_cast<pqWizardPageRadio*>(m_TypePage))
    {
        // Setting m_ModelIndex alone would leave the visible page as it was, so the radio box is
        // moved and the next page rebuilt as a click would.
        page->m_RadioBox->SetSelection(index);
        page->RebuildNext();
    }
    return true;
}

bool tbNetworkItemWizard::ResolveFirstUniverse(int& number, int& type) const
{
    // Art-Net numbers count from 0 in hex notation and from 1 in decimal; a named Art-Net universe
    // with ID 4 gives 5 unless hex is on.
    const bool hex = tbPreferences::ms_ArtNetHex.load();
    // A universe's name: the last one of that name in the show.
    if (g_Pool)
    {
        pqObjectWithPropertiesPool universes;
        g_Pool->GetFiltered(&universes, wxT("GenericDescription==Universe"));
        const tbUniverse* named = nullptr;
        for (pqObjectWithProperties* o : universes)
            if (auto* u = dynamic_cast<tbUniverse*>(o))
                if (u->GetUniverseName() == m_FirstUniverse)
                    named = u;
        if (named)
        {
            type = named->GetType();
            number = named->GetId() + (type == tbUNIVERSE_ARTNET && !hex ? 1 : 0);
            return true;
        }
    }
    // Otherwise a universe text: an optional type letter and a number.
    wxString text = m_FirstUniverse.Lower();
    // Case and surrounding blanks are dropped, so " S 12 " reads as sACN universe 12.
    text.Trim(true).Trim(false);
    // Without a type letter, the preferred default universe type applies.
    type = tbPreferences::ms_DefaultUniverseType.load();
    if (!text.empty() && (text[0] == wxT('s') || text[0] == wxT('a') || text[0] == wxT('n')))
    {
        // s means sACN, a means Art-Net and n means Orbalis. For example, "a 1f" with hex on loses
        // its letter and blank and parses as Art-Net 31.
        type = text[0] == wxT('s') ? tbUNIVERSE_SACN : (text[0] == wxT('a') ? tbUNIVERSE_ARTNET : tbUNIVERSE_ORBALIS);
        text = text.Mid(1);
        text.Trim(false);
    }
    unsigned long value = 0;
    // ToULong succeeds only when the whole remaining text is a number, so "12x", empty text, or a
    // value above the int maximum is rejected.
    if (text.empty() || !text.ToULong(&value, type == tbUNIVERSE_ARTNET && hex ? 16 : 10) || value > 0x7FFFFFFF)
        return false;
    number = (int)value;
    return true;
}

namespace
{
// Four decimal numbers from 0 to 255 joined by dots, blanks around them
// allowed (as ParseIpAddress reads them).
bool IsDottedAddress(const wxString& text)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    // Splitting on dots with no escape character makes "1..2.3" give an empty part, which is
    // rejected below.
    const wxArrayString parts = wxSplit(t, wxT('.'), wxT('\0'));
    if (parts.size() != 4)
        return false;
    for (const wxString& part : parts)
    {
        // The length limit rejects "0001" even though its value fits.
        if (part.empty() || part.length() > 3)
            return false;
        unsigned long value = 0;
        // Only digits pass, so a sign or blank inside a part fails even where ToULong would accept
        // it.
        for (wxUniChar c : part)
            if (c < wxT('0') || c > wxT('9'))
                return false;
        if (!part.ToULong(&value) || value > 255)
            return false;
    }
    return true;
}
}  // namespace

void tbNetworkItemWizard::OnPageChanging(wxWizardEvent& event)
{
    // An address is four numbers or nothing: a node is never made with one
    // that cannot be reached.
    auto* text = dynamic_cast<pqWizardPageTextCtrl*>(event.GetPage());
    // Only forward moves from the page bound to this item's IP address are checked. A blank field
    // passes and is stored later as "-".
    if (event.GetDirection() && text && m_NewItem && text->m_TextAnswer == &m_NewItem->m_IpAddress &&
        text->m_Text && !text->m_Text->GetValue().Strip(wxString::both).empty() && !IsDottedAddress(text->m_Text->GetValue()))
    {
        pqMessageBox(wxString::Format(_("\"%s\" is not an IP address.\nType four numbers from 0 to 255 separated by dots "
                                        "(for example 2.0.0.10), or leave the field empty."),
                                      text->m_Text->GetValue()),
                     wxT("Message"), wxOK, this);
        event.Veto();
        return;
    }
    // A preset needs its first universe: the page is not left without one.
    int number = 0, type = 0;
    // The only combo box page here is the first-universe page, and going back never needs an
    // answer.
    if (event.GetDirection() && dynamic_cast<pqWizardPageComboBox*>(event.GetPage()) &&
        !ResolveFirstUniverse(number, type))
    {
        pqMessageBox(_("Please choose a universe or type its number"), wxT("Message"), wxOK, this);
        event.Veto();
        return;
    }
    // Skip lets the wizard carry out the change.
    event.Skip();
}

tbNetworkItem* tbNetworkItemWizard::ConfigureNewItem()
{
    tbNetworkItem* item = m_NewItem;
    // Replace mode never configures the item; the caller uses TakeNewItem instead.
    if (!item || m_Replace)
        return nullptr;
    // Models whose ID row is hidden get ID 0 whatever the field held.
    if (!IdRowShown())
        m_NodeId = 0;
    item->m_Id.SetValue((uint32_t)m_NodeId);
    int number = 0, type = 0;
    int preset = m_PresetIndex;
    // An unresolvable first universe fails the whole handover, and the item stays with the wizard.
    if (preset != 0 && !ResolveFirstUniverse(number, type))
        return nullptr;
    if (item->m_IpAddress.GetValue().empty())
        item->m_IpAddress.SetValue(wxT("-"));
    item->m_State = tbNETWORK_ITEM_LOADED;
    // Items that are not native nodes get no port preset.
    if (auto* node = dynamic_cast<tbRVTNode*>(item))
        node->ApplyPortPreset(preset, number, type);
    // Ownership passes to the caller, so the destructor no longer frees this object.
    m_NewItem = nullptr;
    return item;
}

tbNetworkItem* tbNetworkItemWizard::TakeNewItem()
{
    // Unlike ConfigureNewItem, nothing is filled in: the caller gets the object as the model made
    // it, which may be null.
    tbNetworkItem* item = m_NewItem;
    m_NewItem = nullptr;
    return item;
}
