#include "common/TembraObjects/Fixture.h"

#include "common/NetworkItems/NetworkItem.h"
#include "common/Platform/HugePageBlocks.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibMacro.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/PropertyGridWithPool.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"
#include "common/ShowFile/KeptElements.h"

#include <wx/xml/xml.h>

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "Library/Object/PoolPrint.h"
#include "common/App/Preferences.h"

#include <wx/intl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>

wxIMPLEMENT_DYNAMIC_CLASS(tbFixture, pqCanvasObjectWithProperties);

unsigned long tbFixture::ms_ValuesGeneration = 0;

namespace
{
// Every fixture alive, in the pool or not (an undo step may hold a deleted
// one): a reload of the library's test macros reaches each that runs one.
std::unordered_set<tbFixture*>& LiveFixtures()
{
    static std::unordered_set<tbFixture*> fixtures;
    return fixtures;
}
}  // namespace

tbFixture* tbFixture::NewFromLibrary(tbLibFixture* libFixture)
{
    auto* fixture = new tbFixture();
    fixture->SetLibraryFixture(libFixture);
    fixture->SetColour(libFixture);
    if (libFixture)
    {
        fixture->m_Manufacturer.SetValue(libFixture->m_Manufacturer);
        fixture->m_Type.SetValue(libFixture->m_Fixture);
        fixture->m_Mode.SetValue(libFixture->m_Mode);
        fixture->m_Name.SetValue(libFixture->m_Fixture);
    }
    return fixture;
}

bool tbFixture::IsLive(const void* object)
{
    return object && LiveFixtures().count(const_cast<tbFixture*>(static_cast<const tbFixture*>(object))) > 0;
}

void* tbFixture::operator new(std::size_t bytes)
{
    return tbHugePageBlocks::Allocate(bytes);
}

void tbFixture::operator delete(void* object, std::size_t bytes)
{
    tbHugePageBlocks::Free(object, bytes);
}

namespace
{
// The texts every fixture's properties are made with, made once rather
// than as a temporary per property of each fixture.
struct FixtureTexts
{
    const wxString kFixture{wxT("Fixture")};
    const wxString kPosition{wxT("Position")};
    const wxString kGeneric{wxT("Generic")};
    const wxString kID{wxT("ID")};
    const wxString kName{wxT("Name")};
    const wxString kLocation{wxT("Location")};
    const wxString kNote{wxT("Note")};
    const wxString kInfo{wxT("Info")};
    const wxString kDescription{wxT("Description")};
    const wxString kManufacturer{wxT("Manufacturer")};
    const wxString kType{wxT("Type")};
    const wxString kMode{wxT("Mode")};
    const wxString kRdmUid{wxT("RDM UID")};
    const wxString kPartner{wxT("Partner")};
    const wxString kStatus{wxT("Status")};
    const wxString kPlanView{wxT("Plan view")};
    const wxString kColor{wxT("Color")};
    const wxString kPatchInformation{wxT("Patch Information")};
};

const FixtureTexts& Texts()
{
    static const FixtureTexts* texts = new FixtureTexts;
    return *texts;
}

// The status texts of every fixture, shared (pqEnumProperty::InitShared):
// nothing changes a fixture's status texts.
const wxPGChoices& StatusChoices()
{
    static const wxPGChoices* states = [] {
        auto* made = new wxPGChoices;
        made->Add(wxT("Idle"), 0);
        made->Add(wxT("Controlled"), 1);
        made->Add(wxT("Locked"), 2);
        made->Add(wxT("Running Test"), 4);
        made->Add(wxT("Highlight"), 8);
        made->Add(wxT("Running Macro"), 16);
        return made;
    }();
    return *states;
}

// The library fixture that the element's "Generic" children name, as
// MatchLibraryFixture binds it (the last one found); null when none is.
tbLibFixture* FindLibraryFixture(wxXmlNode* element)
{
    tbLibFixture* found = nullptr;
    if (!element || !g_FixtureLibrary)
        return found;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Generic"))
            continue;
        if (tbLibFixture* f = g_FixtureLibrary->GetLibFixture(child->GetAttribute(wxT("Manufacturer"), wxString()),
                                                              child->GetAttribute(wxT("Type"), wxString()),
                                                              child->GetAttribute(wxT("Mode"), wxString())))
            found = f;
    }
    return found;
}

// Makes the patch for the library fixture: one item per cell.
void CreatePatch(tbMultiPatchProperty& patch, tbFixture* owner, const tbLibFixture* libFixture)
{
    const wxUint32 flags = pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER;
    // The one item of a fixture of one cell (most are) is called "All"
    // whatever the cell's name: its name is not gathered.
    static const wxArrayString* const oneItem = new wxArrayString(1, &wxEmptyString);
    if (libFixture->GetParameter(0) && libFixture->GetCellCount() == 1)
        patch.Create(owner, *oneItem, libFixture->GetCellChannelCounts(), flags);
    else
        patch.Create(owner, libFixture->GetCellNames(), libFixture->GetCellChannelCounts(), flags);
}
}  // namespace

tbFixture::tbFixture() : tbFixture(nullptr)
{
}

tbFixture::tbFixture(tbLibFixture* libFixture)
{
    const FixtureTexts& t = Texts();
    LiveFixtures().insert(this);
    SetXmlName(t.kFixture);
    SetOwner(g_PropertyGrid);
    // No undo controller yet: a fixture made only to learn the class's columns
    // or as a wizard's template may outlive the frame's controller. The makers
    // of show fixtures attach it (AttachToShow).
    for (int& index : m_ParameterIndexes)
        index = -1;

    m_Position.Init(this, t.kPosition, false, 0);
    SetSize(false, 50, 50);
    m_Generic.Init(this, t.kGeneric);
    AddProperty(&m_Generic);
    m_Id.Init(this, t.kID, wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_SERIES, 1);
    m_Id.SetRange(kMinId, kMaxId);
    m_Id.Attach(this);
    AddProperty(&m_Id);
    m_Name.Init(this, t.kName, wxPG_LABEL_STRING, pqPROPERTY_KEY, _("New Fixture"));
    AddProperty(&m_Name);
    m_Location.Init(this, t.kLocation, wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Location);
    m_Note.Init(this, t.kNote, wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Note);
    m_Info.Init(this, t.kInfo, wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Info);
    m_Description.Init(this, t.kDescription, wxPG_LABEL_STRING, pqPROPERTY_READONLY, t.kFixture);
    AddProperty(&m_Description);
    m_Manufacturer.Init(this, t.kManufacturer, wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY, t.kManufacturer);
    AddProperty(&m_Manufacturer);
    m_Type.Init(this, t.kType, wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY, t.kType);
    AddProperty(&m_Type);
    m_Mode.Init(this, t.kMode, wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY);
    AddProperty(&m_Mode);
    // Saved only when matches are kept.
    m_RdmUidText.Init(this, t.kRdmUid, wxPG_LABEL_STRING,
                      pqPROPERTY_READONLY | pqPROPERTY_HIDDEN |
                          (tbPreferences::ms_SaveRdmMatch.load() ? 0 : pqPROPERTY_NOT_SAVED));
    AddProperty(&m_RdmUidText);
    m_PartnerText.Init(this, t.kPartner, wxPG_LABEL_STRING, pqPROPERTY_READONLY | pqPROPERTY_HIDDEN);
    AddProperty(&m_PartnerText);
    m_Status.InitShared(this, t.kStatus, StatusChoices(), wxPG_LABEL_STRING,
                        pqPROPERTY_READONLY | pqPROPERTY_NOT_SAVED | pqPROPERTY_KEY, 0);
    AddProperty(&m_Status);

    m_PlanView.Init(this, t.kPlanView);
    AddProperty(&m_PlanView);
    m_Colour.Init(this, t.kColor, wxPG_LABEL_STRING, 0, wxColour(150, 150, 150));
    AddProperty(&m_Colour);
    AddProperty(&m_Position);

    m_PatchInformation.Init(this, t.kPatchInformation);
    AddProperty(&m_PatchInformation);
    if (libFixture)
        CreatePatch(m_Patch, this, libFixture);
    else
        m_Patch.Create(this, wxArrayString(1, &wxEmptyString), wxArrayInt(1, 1), pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
    AddProperty(&m_Patch);
    if (libFixture)
    {
        // As SetLibraryFixture binds it, with the patch made for it above.
        ReleaseParameters();
        m_LibFixture = libFixture;
        BindParameters();
    }
}

void tbFixture::AttachToShow() { SetUndoController(g_UndoController); }

void tbFixture::SetLibraryFixture(tbLibFixture* libFixture)
{
    if (!libFixture)
        return;
    // The old values let their channels go while the old patch still places
    // them: a patch made anew places nothing.
    ReleaseParameters();
    m_LibFixture = libFixture;
    CreatePatch(m_Patch, this, libFixture);
    // Made anew, the property takes its place in the list again.
    AddPropertyToCategory(&m_Patch, wxT("Patch Information"));
    BindParameters();
}

void tbFixture::BindParameters()
{
    CreateParameters();
    CopyParameterIndexes();
    for (tbFixtureParameter* p : m_Parameters)
        p->UpdatePatch();
}

void tbFixture::DeleteParameters()
{
    MarkStatusInexact();
    m_TestParameter = nullptr;
    // Last to first; each releases its channel when it had a layer set.
    while (!m_Parameters.empty())
    {
        tbFixtureParameter* p = m_Parameters.back();
        m_Parameters.pop_back();
        p->~tbFixtureParameter();
    }
    if (m_ParameterBlock)
        tbHugePageBlocks::Free(m_ParameterBlock, m_ParameterBlockSize * sizeof(tbFixtureParameter));
    m_ParameterBlock = nullptr;
    m_ParameterBlockSize = 0;
}

void tbFixture::ReleaseParameters()
{
    MarkStatusInexact();
    for (auto it = m_Parameters.rbegin(); it != m_Parameters.rend(); ++it)
    {
        tbFixtureParameter* p = *it;
        if (p->m_Layers)
        {
            p->m_FadeDone = true;
            p->m_Layers = 0;
            p->m_DirectLevel = -1;
            p->Output();
        }
    }
}

void tbFixture::CreateParameters()
{
    if (!m_LibFixture)
        return;
    ReleaseParameters();
    std::vector<tbUniverse*> used = m_Universes;
    DeleteParameters();
    m_Universes.clear();
    for (tbUniverse* u : used)
        if (!m_Patch.NamesUniverse(u->GetId(), u->GetType(), nullptr))
            u->RemoveUser(this, true);
    size_t count = 0;
    while (m_LibFixture->GetParameter((unsigned)count))
        ++count;
    if (count == 0)
        return;
    // One block in library order: a tick walks the values through memory
    // in step, not from one scattered allocation to the next.
    // On huge pages where the system gives them: a tick over every fixture's
    // values then rarely misses the address translation cache.
    m_ParameterBlock = static_cast<tbFixtureParameter*>(tbHugePageBlocks::Allocate(count * sizeof(tbFixtureParameter)));
    m_ParameterBlockSize = count;
    m_Parameters.reserve(count);
    for (size_t i = 0; i < count; ++i)
        m_Parameters.push_back(::new (m_ParameterBlock + i) tbFixtureParameter(this, m_LibFixture->GetParameter((unsigned)i)));
}

tbFixtureParameter* tbFixture::FindParameterByName(const wxString& name) const
{
    for (tbFixtureParameter* p : m_Parameters)
        if (p->m_LibParameter && p->m_LibParameter->m_Name == name)
            return p;
    return nullptr;
}

tbFixtureParameter* tbFixture::FindParameterByLibParameter(const tbLibParameter* parameter) const
{
    for (tbFixtureParameter* p : m_Parameters)
        if (p->m_LibParameter == parameter)
            return p;
    return nullptr;
}

tbFixtureParameter* tbFixture::GetParameter(size_t index) const
{
    return index < m_Parameters.size() ? m_Parameters[index] : nullptr;
}

std::uint32_t tbFixture::GetUniqueID(std::uint32_t start, pqObjectWithPropertiesPool* fixtures)
{
    wxCHECK_MSG(fixtures, start, wxT("pool"));
    std::unordered_set<std::uint32_t> used;
    for (pqObjectWithProperties* o : *fixtures)
        if (o->IsKindOf(wxCLASSINFO(tbFixture)))
            used.insert(static_cast<tbFixture*>(o)->m_Id.GetValue());
    // The open show's fixtures that the library does not know hold theirs.
    const tbKeptElements* kept = g_KeptFixtures && !g_KeptFixtures->empty() ? g_KeptFixtures : nullptr;
    std::uint32_t id = start;
    while ((used.count(id) || (kept && kept->HasId(id))) && id < UINT32_MAX)
        ++id;
    return id;
}

void tbFixture::UseUniverse(tbUniverse* universe)
{
    if (!universe)
        return;
    universe->AddUser(this, true);
    if (std::find(m_Universes.begin(), m_Universes.end(), universe) == m_Universes.end())
        m_Universes.push_back(universe);
}

void tbFixture::DropUniverseIfUnused(tbUniverse* universe)
{
    if (!universe)
        return;
    for (tbFixtureParameter* p : m_Parameters)
        if (p->m_Universe == universe)
            return;
    m_Universes.erase(std::remove(m_Universes.begin(), m_Universes.end(), universe), m_Universes.end());
    // A patch part that still names it keeps the fixture among its users.
    if (!m_Patch.NamesUniverse(universe->GetId(), universe->GetType(), nullptr))
        universe->RemoveUser(this, true);
}

void tbFixture::RemoveUniverse(tbUniverse* universe)
{
    for (tbFixtureParameter* p : m_Parameters)
        p->ForgetUniverse(universe);
    m_Universes.erase(std::remove(m_Universes.begin(), m_Universes.end(), universe), m_Universes.end());
}

// ---------------------------------------------------------------- control

void tbFixture::ApplyToParameters(int action, int index, int layer, int fadeMs)
{
    if (fadeMs == -1)
        fadeMs = tbPreferences::ms_ControlFadeTime.load() * 1000;
    if (m_FadeTimeLeft < fadeMs)
        m_FadeTimeLeft = fadeMs;
    WakeTick();
    auto apply = [&](tbFixtureParameter* p) {
        switch (action)
        {
        case 0: p->ReleaseLayer(layer, fadeMs); break;
        case 1: p->SetLayerToHighlight(layer, fadeMs); break;
        case 2: p->SetLayerToDefault(layer, fadeMs); break;
        default: break;
        }
    };
    if (index == -1)
    {
        for (tbFixtureParameter* p : m_Parameters)
        {
            apply(p);
            if (action == 0)
                m_TestState = 0;
        }
    }
    else
    {
        tbFixtureParameter* p = GetParameter((size_t)index);
        if (index < 0 || !p)
            return;
        apply(p);
    }
    UpdateStatus();
}

void tbFixture::SetParameterValue(int level, int index, int layer)
{
    auto set = [&](tbFixtureParameter* p) {
        if (layer == tbLAYER_TEST)
            p->SetTestValue(level, 0);
        else if (layer == tbLAYER_DIRECT)
            p->SetDirectValue(level, 0);
    };
    if (index == -1)
        for (tbFixtureParameter* p : m_Parameters)
            set(p);
    else
    {
        tbFixtureParameter* p = index >= 0 ? GetParameter((size_t)index) : nullptr;
        if (!p)
            return;
        set(p);
    }
    UpdateStatus();
}

void tbFixture::Lock()
{
    for (tbFixtureParameter* p : m_Parameters)
        p->Lock();
}

wxArrayString tbFixture::GetSortKeys()
{
    wxArrayString keys;
    keys.Add(wxT("GenericDescription"));
    keys.Add(wxT("GenericID"));
    return keys;
}

wxString tbFixture::GetHtmlHeader()
{
    return wxT("<b>Fixtures</b>\n<p align=\"center\">\n<table width=\"100%\">\n"
               "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>Manufacturer</b></td><td><b>Type</b></td>"
               "<td><b>Mode</b></td><td><b>Patch</b></td><td><b>Location</b></td><td><b>Note</b></td></tr>\n");
}

wxString tbFixture::GetHtmlRow()
{
    // Texts come from files and users: escaped, so they add no markup.
    wxString row = wxString::Format(wxT("<tr><td>%u</td>"), m_Id.GetValue());
    for (const wxString& text : {m_Name.GetValue(), m_Manufacturer.GetValue(), m_Type.GetValue(), m_Mode.GetValue(),
                                 m_Patch.GetValueAsString(), m_Location.GetValue(), m_Note.GetValue()})
        row << wxT("<td>") << pqPoolPrint::EscapeHtml(text) << wxT("</td>");
    return row + wxT("</tr>\n");
}

wxString tbFixture::GetHtmlFooter()
{
    return wxT("</table></p>\n\n<hr/>\n");
}

void tbFixture::UpdateStatus()
{
    const int old = m_Status.GetValue();
    m_StatusExact = true;
    std::uint32_t status = 0;
    for (tbFixtureParameter* p : m_Parameters)
        status = std::max(status, p->GetActiveLayer(255));
    // Unchanged, the status is left alone: setting it looks its label up,
    // and a scene or tool updates thousands of fixtures at a time.
    if ((int)status == old)
        return;
    m_Status.SetValue((int)status);
    NotifyListeners(pqEVT_OBJECT_STATE_CHANGED, nullptr, -1, wxString());
}

void tbFixture::UpdateStatusAfter(tbFixtureParameter* const* changed, const std::uint32_t* before, int count)
{
    // A status not matching the parameters (a copy takes its source's) is
    // made anew.
    if (!m_StatusExact)
    {
        UpdateStatus();
        return;
    }
    std::uint32_t raised = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t now = changed[i]->GetActiveLayer(255);
        if (now < before[i])
        {
            UpdateStatus();
            return;
        }
        raised = std::max(raised, now);
    }
    // The others kept theirs, these rose: the largest is the old status or
    // one of these.
    if ((int)raised <= m_Status.GetValue())
        return;
    m_Status.SetValue((int)raised);
    NotifyListeners(pqEVT_OBJECT_STATE_CHANGED, nullptr, -1, wxString());
}

void tbFixture::HighlightSelected()
{
    if (g_Pool)
    {
        pqObjectWithPropertiesPool selected;
        g_Pool->GetSelected(&selected, wxT("GenericDescription==Fixture"));
        for (pqObjectWithProperties* o : selected)
        {
            if (!o->IsKindOf(wxCLASSINFO(tbFixture)))
                continue;
            auto* f = static_cast<tbFixture*>(o);
            for (tbFixtureParameter* p : f->m_Parameters)
                p->SetLayerToHighlight(tbLAYER_HIGHLIGHT, 0);
            f->UpdateStatus();
        }
    }
    g_HighlightOn = true;
}

void tbFixture::UnhighlightSelected()
{
    if (g_Pool)
    {
        pqObjectWithPropertiesPool selected;
        g_Pool->GetSelected(&selected, wxT("GenericDescription==Fixture"));
        for (pqObjectWithProperties* o : selected)
        {
            if (!o->IsKindOf(wxCLASSINFO(tbFixture)))
                continue;
            auto* f = static_cast<tbFixture*>(o);
            for (tbFixtureParameter* p : f->m_Parameters)
                p->ReleaseLayer(tbLAYER_HIGHLIGHT, 0);
            f->m_TestState = 0;
            f->UpdateStatus();
        }
    }
    g_HighlightOn = false;
}

void tbFixture::SetSelected(bool select, bool notify, int modifiers)
{
    if (g_HighlightOn)
    {
        for (tbFixtureParameter* p : m_Parameters)
        {
            if (select)
                p->SetLayerToHighlight(tbLAYER_HIGHLIGHT, 0);
            else
                p->ReleaseLayer(tbLAYER_HIGHLIGHT, 0);
        }
        if (!select)
            m_TestState = 0;
        UpdateStatus();
    }
    pqCanvasObjectWithProperties::SetSelected(select, notify, modifiers);
}

void tbFixture::LoadExtraXml(wxXmlNode* element)
{
    pqCanvasObjectWithProperties::LoadExtraXml(element);
    CopyParameterIndexes();
    for (tbFixtureParameter* p : m_Parameters)
        p->UpdatePatch();
    // "IP: " + address + ", " + name: the partner is the item with that address.
    const wxString partner = m_PartnerText.GetValue();
    if (partner.empty() || !g_Pool)
        return;
    const wxString address = partner.AfterFirst(wxT(' ')).BeforeFirst(wxT(','));
    pqObjectWithPropertiesPool items;
    g_Pool->GetFiltered(&items, wxT("GenericDescription==Network Item"));
    for (pqObjectWithProperties* o : items)
    {
        if (!o->IsKindOf(wxCLASSINFO(tbNetworkItem)) || o->GetValueText(wxT("GenericIP Address")) != address)
            continue;
        // Both sides: the item keeps the link and clears it when it goes.
        LinkPartner(o);
    }
}

void tbFixture::SetColour(tbLibFixture* libFixture)
{
    if (libFixture)
        m_Colour.SetColour(libFixture->m_Colour);
}

void tbFixture::RefreshPatch()
{
    CopyParameterIndexes();
    for (tbFixtureParameter* p : m_Parameters)
        p->UpdatePatch();
}

void tbFixture::OnPropertyChanged(const wxString& name)
{
    if (name.StartsWith(wxT("Patch_Information")))
        RefreshPatch();
}

void tbFixture::CopyParameterIndexes()
{
    if (!m_LibFixture)
        return;
    const tbLibFixture& l = *m_LibFixture;
    const int indexes[10] = {l.m_IntensityIndex, l.m_PanIndex, l.m_TiltIndex, l.m_CyanIndex, l.m_MagentaIndex,
                             l.m_YellowIndex,    l.m_RedIndex, l.m_GreenIndex, l.m_BlueIndex, l.m_WhiteIndex};
    for (int i = 0; i < 10; ++i)
        m_ParameterIndexes[i] = indexes[i];
}

void tbFixture::CopyFrom(tbFixture* source, int offset, int baseId)
{
    if (!source)
        return;
    m_Manufacturer.SetValue(source->m_Manufacturer.GetValue());
    m_Type.SetValue(source->m_Type.GetValue());
    m_Mode.SetValue(source->m_Mode.GetValue());
    m_Description.SetValue(source->m_Description.GetValue());
    m_Location.SetValue(source->m_Location.GetValue());
    m_Name.SetValue(source->m_Name.GetValue());
    // "ID" is not unique in the pool: a batch's IDs stay consecutive.
    m_Id.SetValue(std::uint32_t(baseId != 0 ? baseId + offset : int(source->m_Id.GetValue()) + offset));
    m_Colour.SetColour(source->m_Colour.GetColour());
    m_Status.SetValue(source->m_Status.GetValue());
    MarkStatusInexact();
    SetLibraryFixture(source->m_LibFixture);
}

void tbFixture::MatchLibraryFixture(wxXmlNode* element)
{
    SetLibraryFixture(FindLibraryFixture(element));
}

tbFixture::~tbFixture()
{
    LiveFixtures().erase(this);
    // Out of the ID index before anything of the fixture goes.
    m_Id.Detach();
    for (tbUniverse* u : m_Universes)
        u->RemoveUser(this, true);
    m_Universes.clear();
    DeleteParameters();
    // No link outlives the fixture: its own device and every device that
    // still names it let go.
    tbRdmDevice::SetFixtureDevice(this, nullptr);
    while (!m_DevicesNamingThis.empty())
        m_DevicesNamingThis.back()->ForgetMatchedFixture();
    UnlinkPartner();
}

void tbFixture::RebindTestMacros(const std::vector<tbLibMacro*>& old, const tbFixtureLibrary& library)
{
    if (old.empty())
        return;
    const std::unordered_set<const tbLibMacro*> retired(old.begin(), old.end());
    // A copy: a status change tells listeners, which may delete fixtures.
    const std::vector<tbFixture*> fixtures(LiveFixtures().begin(), LiveFixtures().end());
    for (tbFixture* f : fixtures)
    {
        if (!LiveFixtures().count(f) || !f->m_RunningMacro || !retired.count(f->m_RunningMacro))
            continue;
        tbLibMacro* macro = nullptr;
        int index = -1;
        for (uint32_t i = 0; tbLibMacro* m = library.GetMacro(i); ++i)
            if (m->m_Name == f->m_RunningMacro->m_Name)
            {
                macro = m;
                index = (int)i;
                break;
            }
        if (!macro || macro->m_Steps.IsEmpty())
        {
            f->m_RunningMacro = nullptr;
            f->m_MacroStep = nullptr;
            f->m_TestState = 0;
            f->m_TestIndex = -1;
            f->UpdateStatus();
            continue;
        }
        // A step past the new macro's end: it starts again at its first.
        f->m_MacroStep = f->m_MacroStep ? macro->GetStep((unsigned)f->m_MacroStep->m_Number) : nullptr;
        f->m_RunningMacro = macro;
        f->WakeTick();
        if (f->m_TestIndex != -1)
            f->m_TestIndex = index;
    }
}

void tbFixture::CheckRdmLink(pqObjectWithPropertiesPool& rdmDevices)
{
    wxString text = m_RdmUidText.GetValue();
    if (text.empty())
        return;
    if (tbRdmDevice* device = m_RdmDevice)
    {
        if (device->m_State == 1)
        {
            if (text.StartsWith(wxT("*"), &text))
                m_RdmUidText.SetValue(text);
        }
        else if (!text.StartsWith(wxT("*")))
        {
            m_RdmUidText.SetValue(wxT("*") + text);
            if (device->m_MatchedFixture == this)
                device->SetMatchedFixture(nullptr);
            tbRdmDevice::SetFixtureDevice(this, nullptr);
        }
    }
    if (!g_RdmDevicesChanged || !m_RdmUidText.GetValue().StartsWith(wxT("*")))
        return;
    for (auto node = rdmDevices.GetLast(); node; node = node->GetPrevious())
    {
        pqObjectWithProperties* o = node->GetData();
        if (!o->IsKindOf(wxCLASSINFO(tbRdmDevice)))
            continue;
        auto* device = static_cast<tbRdmDevice*>(o);
        // The device matched, not another of its UID: a sub-device shares
        // its root's.
        if (device->m_UidNumber == m_RdmUid && device->m_SubDevice == m_RdmSubDevice && device->m_State == 1 &&
            device->m_ReadStep == 0)
        {
            // Matched without notifications; it may ask about the address
            // and mode.
            device->MatchFixture(this, false);
            return;
        }
    }
}

void tbFixture::LinkPartner(pqObjectWithProperties* object)
{
    UnlinkPartner();
    if (!object || !object->IsKindOf(wxCLASSINFO(tbNetworkItem)))
        return;
    auto* item = static_cast<tbNetworkItem*>(object);
    // The item keeps both sides, so its deletion clears this one.
    item->LinkPartner(this);
    m_PartnerText.SetValue(wxT("IP: ") + item->GetValueText(wxT("GenericIP Address")) + wxT(", ") +
                           item->GetValueText(wxT("GenericName")));
    m_PartnerText.SetFlags(pqPROPERTY_READONLY);
}

void tbFixture::UnlinkPartner()
{
    if (tbNetworkItem* item = m_PartnerItem)
    {
        // Forgotten first: the item's side calls back and finds nothing left.
        m_PartnerItem = nullptr;
        item->UnlinkPartner();
        m_PartnerText.SetValue(wxString());
        m_PartnerText.SetFlags(pqPROPERTY_READONLY | pqPROPERTY_HIDDEN);
    }
}

namespace
{
// A saved match: the device's "UID" text, "MMMM-DDDDDDDD" for a root and
// "MMMM-DDDDDDDD - n" for its sub-device n. Text that is neither leaves
// both numbers 0 (nothing to link again).
void ParseRdmMatch(const wxString& text, std::uint64_t& uid, std::uint32_t& subDevice)
{
    uid = 0;
    subDevice = 0;
    const int separator = text.Find(wxT(" - "));
    wxString digits = separator == wxNOT_FOUND ? text : text.Left((size_t)separator);
    unsigned long sub = 0;
    if (separator != wxNOT_FOUND)
    {
        const wxString number = text.Mid((size_t)separator + 3);
        if (number.empty() || !number.ToULong(&sub) || sub > 0xFFFF)
            return;
    }
    digits.Replace(wxT("-"), wxEmptyString);
    wxULongLong_t value = 0;
    if (digits.empty() || !digits.ToULongLong(&value, 16))
        return;
    uid = value;
    subDevice = (std::uint32_t)sub;
}
}  // namespace

void tbFixture::LoadFixtures(wxXmlNode* section, pqPool* pool, tbKeptElements* unmade)
{
    if (!pool)
        pool = g_Pool;
    if (!section || !pool)
        return;
    size_t missing = 0;
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Fixture"))
            continue;
        // Bound first, so that the saved patch finds its parts; made bound,
        // so that its patch is made once.
        tbLibFixture* libFixture = FindLibraryFixture(child);
        if (!libFixture)
        {
            ++missing;
            // Kept as it stands: a library that knows it makes it again.
            if (unmade)
                unmade->push_back(std::make_unique<wxXmlNode>(*child));
            continue;
        }
        auto* f = new tbFixture(libFixture);
        f->AttachToShow();
        f->LoadFromXml(child);
        // The kind text picks the fixture's section when the show is saved again.
        f->m_Description.SetValue(Texts().kFixture);
        wxString uid = f->m_RdmUidText.GetValue();
        if (!uid.empty())
        {
            f->m_RdmUidText.RemoveFlag(pqPROPERTY_HIDDEN);
            // Not linked yet. A text saved while unlinked has its mark
            // already: another one each time would lose the UID.
            uid.StartsWith(wxT("*"), &uid);
            f->m_RdmUidText.SetValue(wxT("*") + uid);
            ParseRdmMatch(uid, f->m_RdmUid, f->m_RdmSubDevice);
        }
        if (!pool->Add(f, false, false))
            delete f;
    }
    if (!missing)
        return;
    wxString text = wxGetTranslation(wxT("Some Fixtures could not be found in the current selected Fixture Library"));
    text += wxString::Format(missing == 1 ? _(" (%u Fixture).") : _(" (%u Fixtures)."), unsigned(missing));
    if (unmade)
        text += wxT("\n") + _("They are kept in the show file until the library knows them.");
    pqMessageBox(text, wxT("Message"), wxOK);
}
