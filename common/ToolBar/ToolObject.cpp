/*
 * Holds a user tool as a pooled object with properties and runs it. The constructor registers each
 * property under the show file's name, and the setters and getters of those properties drive
 * everything else. Execute either runs the tool at once or first opens a confirmation question
 * kept in m_Dialogs; OnTimer later takes a closed question and, on Yes, queues a run through
 * CallAfter. Run switches on the tool type to a universe, fixture, scene, group or partial-file
 * action, each reading its settings before acting because listeners may change the pool mid-walk.
 * LoadToolsFromXml builds tools from a file section into the pool and the bar, and the images are
 * painted in code and cached per tool.
 */
#include "common/ToolBar/ToolObject.h"

#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/ObjectTable.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/IntegerRules.h"
#include "common/PoolObjects.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/App/Preferences.h"
#include "common/PropertyGridWithPool.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/FixtureIdList.h"
#include "common/TembraObjects/FixtureIdProperty.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolBar.h"

#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/toplevel.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

wxIMPLEMENT_DYNAMIC_CLASS(tbToolObject, pqObjectWithProperties);

// Optional hooks: when set, they take the place of the main frame's partial-file load and of the
// universe's own command in Run and RunUniverse; left empty, the built-in path is used.
std::function<void(wxString& path)> tbToolObject::ms_LoadPartialFile;
std::function<void(tbUniverse* universe, const wxString& command)> tbToolObject::ms_ExecuteUniverseCommand;

namespace
{
// Tool numbers are unique among tools only; the web remote finds a tool by it.
const wxChar* const kIdName = wxT("GenericToolID");

// Values follow list position from 0, so a choice's value is its index: Choices({"Release",
// "Control"}) gives Control the value 1, which is what RunUniverse tests for.
wxPGChoices Choices(std::initializer_list<const wxChar*> labels)
{
    wxPGChoices choices;
    int value = 0;
    for (const wxChar* label : labels)
        choices.Add(label, value++);
    return choices;
}
}  // namespace

tbToolObject::tbToolObject() : m_Dialogs(nullptr)
{
    SetXmlName(wxT("Tool"));
    SetOwner(g_PropertyGrid);
    SetUndoController(g_UndoController);
    // Labels stay untranslated: they are the show file's names.
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    // A unique property with a range of 1 to 6000; the pool set on it is where uniqueness is
    // judged, which is why LoadToolsFromXml points it at the pool being loaded into.
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, pqPROPERTY_UNIQUE, 1);
    m_Id.SetRange(1, 6000);
    AddProperty(&m_Id);
    m_Id.SetName(kIdName);
    m_Id.SetPool(g_Pool);
    m_Name.Init(this, wxT("Name"));
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, 0, wxT("Tool"));
    AddProperty(&m_Description);
    m_BitmapNr.Init(this, wxT("Bitmap"), wxPG_LABEL_STRING, 0, 0);
    AddProperty(&m_BitmapNr);
    m_Confirmation.Init(this, wxT("Confirmation"));
    AddProperty(&m_Confirmation);
    m_ToolType.Init(this, wxT("Tool Type"),
                    Choices({wxT("Fixture"), wxT("Universe"), wxT("Scene"), wxT("Group Select"), wxT("Switch Node Config")}));
    AddProperty(&m_ToolType);

    m_UniverseTool.Init(this, wxT("UniverseTool"));
    AddProperty(&m_UniverseTool);
    m_UniverseControlString.Init(this, wxT("Universe Control String"));
    AddProperty(&m_UniverseControlString);
    m_UniverseId.Init(this, wxT("Universe ID"), wxPG_LABEL_STRING, 0, 0);
    AddProperty(&m_UniverseId);
    m_UniverseAction.Init(this, wxT("Universe Action"), Choices({wxT("Release"), wxT("Control")}));
    AddProperty(&m_UniverseAction);
    // The file's name for the universe type, as it has always been spelt.
    m_UniverseType.Init(this, wxT("Univeser Type"), Choices({wxT("sACN"), wxT("Art-Net"), wxT("Orbalis")}));
    AddProperty(&m_UniverseType);

    m_FixtureTool.Init(this, wxT("FixtureTool"));
    AddProperty(&m_FixtureTool);
    m_FixtureAction.Init(this, wxT("Fixture Action"),
                         Choices({wxT("Release"), wxT("Default"), wxT("Lock"), wxT("Macro"), wxT("Fade Out"), wxT("Release Fade Out")}));
    AddProperty(&m_FixtureAction);
    m_SelectType.Init(this, wxT("Select Type"),
                      Choices({wxT("All"), wxT("Group"), wxT("Fixture"), wxT("Custom Selection"), wxT("Live Selection")}));
    AddProperty(&m_SelectType);
    m_SelectNr.Init(this, wxT("SelectNr"), wxPG_LABEL_STRING, 0, 0);
    AddProperty(&m_SelectNr);
    m_Macro.Init(this, wxT("Macro"), wxPG_LABEL_STRING, 0, wxT("Lamp On"));
    AddProperty(&m_Macro);
    m_UseFade.Init(this, wxT("Use Fade"));
    AddProperty(&m_UseFade);
    m_FadeIntensityType.Init(this, wxT("Fade Intensity Type"), Choices({wxT("No Fade"), wxT("Fade Out"), wxT("Fade In")}));
    AddProperty(&m_FadeIntensityType);

    m_SceneTool.Init(this, wxT("SceneTool"));
    AddProperty(&m_SceneTool);
    m_SceneAction.Init(this, wxT("Scene Action"), Choices({wxT("Release"), wxT("Play")}));
    AddProperty(&m_SceneAction);
    m_SceneId.Init(this, wxT("Scene ID"), wxPG_LABEL_STRING, 0, 0);
    AddProperty(&m_SceneId);
    m_FadeTime.Init(this, wxT("Fade Time"), wxPG_LABEL_STRING, 0, 0);
    AddProperty(&m_FadeTime);

    m_SwitchTool.Init(this, wxT("SwitchTool"));
    AddProperty(&m_SwitchTool);
    m_PartialFile.Init(this, wxT("Partial File"));
    AddProperty(&m_PartialFile);
}

tbToolObject::~tbToolObject()
{
    // An open question goes with its tool. The bar that parents it may have
    // gone first and taken the dialog along: only a live one is destroyed.
    while (wxDialog* dialog = m_Dialogs.PopAny())
        if (wxTopLevelWindows.Find(dialog))
            dialog->Destroy();
}

// ---------------------------------------------------------------- running

void tbToolObject::Execute(wxWindow* parent)
{
    // A pending question blocks a second one, so repeated clicks open only one dialog. A null
    // parent skips the question: that is how the confirmed run queued by OnTimer gets through
    // without asking again.
    if (!m_ConfirmPending && parent && m_Confirmation.GetValue())
    {
        auto* question = new pqMessageDialog(parent, wxID_ANY, _("Warning"),
                                             _("Are you sure you want to execute this tool:\n'") + m_Name.GetValue() + wxT("'"),
                                             wxYES | wxCANCEL, GetLogoMedium());
        m_ConfirmPending = true;
        // The question is not shown modally here; Execute returns at once and the answer is picked
        // up later by OnTimer.
        m_Dialogs.Add(question, true);
        return;
    }
    Run();
}

void tbToolObject::OnTimer(int)
{
    // One closed question is taken per call; with none closed the tick does nothing.
    wxDialog* closed = m_Dialogs.PopClosed();
    if (!closed)
        return;
    // A run changes the pool the main timer is walking: it waits until the
    // walk is over. A tool deleted before then takes the queued run along
    // (its event handler drops what is queued for it).
    if (closed->GetReturnCode() == wxYES)
        GetEventHandler()->CallAfter([this] { Execute(nullptr); });
    // Cleared whatever the answer, so Cancel simply drops the run and the next Execute may ask
    // again.
    m_ConfirmPending = false;
    closed->Destroy();
}

void tbToolObject::Run()
{
    // A type value matching no case does nothing.
    switch (m_ToolType.GetValue())
    {
        case TOOL_UNIVERSE:
            RunUniverse();
            break;
        case TOOL_FIXTURE:
            RunFixtures();
            break;
        case TOOL_SCENE:
            RunScene();
            break;
        case TOOL_GROUP_SELECT:
            RunGroupSelect();
            break;
        case TOOL_SWITCH_NODE_CONFIG:
        {
            // Copied into a local because the hook takes the path by non-const reference.
            wxString path = m_PartialFile.GetValue();
            if (ms_LoadPartialFile)
                ms_LoadPartialFile(path);
            else if (g_MainFrame)
                g_MainFrame->LoadPartialFile(path);
            break;
        }
        default:
            break;
    }
}

void tbToolObject::RunUniverse()
{
    if (!g_Pool)
        return;
    pqObjectWithPropertiesPool universes;
    g_Pool->GetFiltered(&universes, wxT("GenericDescription==Universe"));
    // Looked up among the pool's universes by type choice and number; no match means nothing
    // happens.
    tbUniverse* universe = tbUniverse::FindInList(universes, m_UniverseType.GetValue(), int(m_UniverseId.GetValue()));
    if (!universe)
        return;
    // Value 1 is "Control" by the order given to Choices; any other value releases.
    if (m_UniverseAction.GetValue() == 1)
    {
        const wxString command = m_UniverseControlString.GetValue();
        if (ms_ExecuteUniverseCommand)
            ms_ExecuteUniverseCommand(universe, command);
        else
            universe->ExecuteCommand(command);
        return;
    }
    // Release sets each of the 512 channels, 0 through 511, to -1.
    for (int c = 0; c < 512; ++c)
        universe->SetChannel(c, -1);
}

namespace
{
// The pool's fixtures among the candidates, in pool order. Only the
// candidates are asked for in the walk: on a large show the first read of
// an object is a cache miss.
std::vector<tbFixture*> InPoolOrder(const std::vector<tbFixture*>& candidates)
{
    // A lookup table of the candidates is built, then the pool snapshot is walked once, keeping
    // each object found in the table that is a fixture. The result follows pool order, not
    // candidate order, and drops candidates no longer in the pool: candidates {C, A} with pool
    // order A, B, C give {A, C}.
    std::vector<tbFixture*> fixtures;
    if (candidates.empty() || !g_Pool)
        return fixtures;
    pqObjectTable table(candidates.size());
    for (tbFixture* fixture : candidates)
        table.Insert(fixture, false);
    fixtures.reserve(candidates.size());
    for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
        if (table.Find(object))
            if (tbFixture* fixture = tbFixture::FromObject(object))
                fixtures.push_back(fixture);
    return fixtures;
}

// The pool's fixtures whose ID is one of these, in pool order.
template <class Ids>
std::vector<tbFixture*> FixturesWithIds(const Ids& ids)
{
    // Negative IDs are skipped. Sorting by pointer and then unique removes repeats, so IDs {5, 5}
    // yield each matching fixture once.
    std::vector<tbFixture*> candidates;
    for (int id : ids)
        if (id >= 0)
            tbFixtureIdProperty::AppendFixturesWithId(std::uint32_t(id), candidates);
    // An ID listed twice finds its fixtures twice.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return InPoolOrder(candidates);
}

}  // namespace

std::vector<tbFixture*> tbToolObject::CollectFixtures()
{
    std::vector<tbFixture*> fixtures;
    if (!g_Pool)
        return fixtures;
    // The same number serves as the group ID or as the fixture ID, depending on the select type.
    const std::uint32_t number = m_SelectNr.GetValue();
    switch (m_SelectType.GetValue())
    {
        case SELECT_ALL:
            for (pqObjectWithProperties* object : g_Pool->GetSnapshot())
                if (tbFixture* fixture = tbFixture::FromObject(object))
                    fixtures.push_back(fixture);
            break;
        case SELECT_GROUP:
            // The first group with a matching ID decides; with no such group the result is empty.
            for (tbGroup* group : tbPoolObjectsOfKind<tbGroup>())
                if (group->GetId() == number)
                    return FixturesWithIds(group->m_FixtureIDs);
            break;
        case SELECT_FIXTURE:
        {
            // A number above INT32_MAX could not pass through the int cast below, so it selects
            // nothing.
            if (number > std::uint32_t(INT32_MAX))
                break;
            std::vector<tbFixture*> all = FixturesWithIds(std::vector<int>{int(number)});
            // Where several fixtures share the ID, only the first in pool order is kept.
            if (!all.empty())
                fixtures.push_back(all.front());
            break;
        }
        case SELECT_CUSTOM:
            return FixturesWithIds(m_FixtureIDs);
        case SELECT_LIVE:
            return tbFixture::GetSelectedFixtures();
        default:
            break;
    }
    return fixtures;
}

void tbToolObject::RunFixtures()
{
    // Everything the walk needs is read first: a fixture tells its listeners
    // of its new status, and a listener may delete the tool or a fixture.
    const std::vector<tbFixture*> fixtures = CollectFixtures();
    if (fixtures.empty())
        return;
    const int action = m_FixtureAction.GetValue();
    // The preference value is multiplied by 1000 when Use Fade is on; otherwise the fade is 0.
    const int fade = m_UseFade.GetValue() ? tbPreferences::ms_ControlFadeTime.load() * 1000 : 0;
    const bool fadeIntensity = m_FadeIntensityType.GetValue() != 0;
    const wxString macro = m_Macro.GetValue();
    // Noted so that the pool's Contains is asked only once the pool has changed since the walk
    // began; an unchanged revision skips that lookup for every fixture.
    const unsigned long revision = g_Pool->GetRevision();
    for (tbFixture* fixture : fixtures)
    {
        // A fixture removed by a listener during the walk is skipped, and so is every fixture if
        // the pool itself has gone.
        if (!g_Pool || (g_Pool->GetRevision() != revision && !g_Pool->Contains(fixture)))
            continue;
        switch (action)
        {
            case FIXTURE_RELEASE:
                fixture->ApplyToParameters(0, -1, -1, fade);
                break;
            case FIXTURE_DEFAULT:
                fixture->ApplyToParameters(2, -1, tbLAYER_DIRECT, fade);
                break;
            case FIXTURE_LOCK:
                fixture->Lock();
                fixture->UpdateStatus();
                break;
            case FIXTURE_MACRO:
                // With an intensity fade, the fade starts first and the macro is given the same
                // length; without it, the macro starts with 0.
                if (fadeIntensity)
                {
                    fixture->BeginIntensityFade(false, kIntensityFadeMs);
                    fixture->StartMacro(macro, kIntensityFadeMs, tbLAYER_MACRO);
                }
                else
                    fixture->StartMacro(macro, 0, tbLAYER_MACRO);
                break;
            case FIXTURE_FADE_OUT:
                fixture->FadeOutIntensity(false, kIntensityFadeMs, tbLAYER_DIRECT);
                fixture->UpdateStatus();
                break;
            case FIXTURE_RELEASE_FADE_OUT:
                fixture->FadeOutIntensity(true, kIntensityFadeMs, tbLAYER_DIRECT);
                fixture->UpdateStatus();
                break;
            default:
                break;
        }
    }
}

void tbToolObject::RunScene()
{
    const std::uint32_t id = m_SceneId.GetValue();
    // Clamped before the cast so that a large unsigned value such as 4294967295 becomes 2147483647
    // rather than a negative int.
    const int fade = int(std::min<std::uint32_t>(m_FadeTime.GetValue(), INT32_MAX));
    // Value 1 is "Play" by the order given to Choices; any other value releases.
    const bool play = m_SceneAction.GetValue() == 1;
    // A scene's play may make a listener delete scenes: each is looked for
    // again before it acts.
    for (tbScene* scene : tbPoolObjectsOfKind<tbScene>())
    {
        // Every scene with the ID acts, not just the first, and a scene deleted by an earlier play
        // is passed over.
        if (!g_Pool || !g_Pool->Contains(scene) || scene->GetId() != id)
            continue;
        if (play)
            scene->Play(fade);
        else
            scene->Release(fade);
    }
}

void tbToolObject::RunGroupSelect()
{
    const std::uint32_t id = m_SelectNr.GetValue();
    // Every live group with the ID is selected.
    for (tbGroup* group : tbPoolObjectsOfKind<tbGroup>())
        if (g_Pool && g_Pool->Contains(group) && group->GetId() == id)
            group->SetSelected(true, true);
}

// ---------------------------------------------------------------- file

void tbToolObject::SaveExtraXml(wxXmlNode* element)
{
    // The custom list is written only for a custom selection with entries, while LoadExtraXml
    // reads it whatever the select type.
    if (m_SelectType.GetValue() == SELECT_CUSTOM && !m_FixtureIDs.empty())
        tbFixtureIdList::Save(element, m_FixtureIDs);
}

void tbToolObject::LoadExtraXml(wxXmlNode* element)
{
    tbFixtureIdList::Load(element, m_FixtureIDs);
}

void tbToolObject::LoadToolsFromXml(wxXmlNode* section, tbToolBar* toolBar, pqPool* pool)
{
    // With no pool given, the global one is used; with neither, nothing loads.
    if (!pool)
        pool = g_Pool;
    if (!section || !pool)
        return;
    // The numbers of the pool are gathered once for all the tools of the file.
    pqIntegerRules::TakenValues<std::uint32_t> taken(pool, kIdName);
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Tool"))
            continue;
        auto* tool = new tbToolObject();
        // A number that another tool of the pool has moves on to a free one.
        tool->m_Id.SetPool(pool);
        tool->LoadFromXml(child);
        // The kind text picks the tool's section when the show is saved again.
        tool->m_Description.SetValue(wxT("Tool"));
        // A tool without a "Generic" element kept the number it was made
        // with: it, too, moves on, or the web remote reaches only the first.
        tool->m_Id.SetValue(tool->m_Id.GetValue());
        // A tool the pool refuses is deleted and never reaches the bar.
        if (!pool->Add(tool, false, false))
        {
            delete tool;
            continue;
        }
        taken.Add(tool->m_Id.GetValue());
        // Read only after LoadFromXml so the loaded number picks the image; an out-of-range number
        // falls back to image 0.
        tool->SetBitmapByIndex(tool->m_BitmapNr.GetValue());
        if (toolBar)
            toolBar->AddTool(tool);
    }
}

// ---------------------------------------------------------------- images

void tbToolObject::SetBitmapByIndex(unsigned index)
{
    // Any index at or past kImageCount becomes 0. Clearing the bitmap makes the next GetBitmap
    // paint the new image.
    m_BitmapIndex = index < unsigned(kImageCount) ? int(index) : 0;
    m_Bitmap = wxBitmap();
}

const wxBitmap& tbToolObject::GetBitmap()
{
    // Painted on first request and then cached until SetBitmapByIndex clears it.
    if (!m_Bitmap.IsOk())
        m_Bitmap = MakeBitmap(unsigned(m_BitmapIndex));
    return m_Bitmap;
}

namespace
{
// A small painter over an RGBA image: the artwork of the built-in images.
class Painter
{
public:
    explicit Painter(int size) : m_Image(size, size), m_Size(size)
    {
        // Alpha starts at zero everywhere, so any pixel no shape touches stays transparent.
        m_Image.InitAlpha();
        std::fill(m_Image.GetAlpha(), m_Image.GetAlpha() + size * size, 0);
    }
    void Dot(int x, int y, const wxColour& c)
    {
        // Points off the image are ignored, so shapes may reach past its edges.
        if (x < 0 || y < 0 || x >= m_Size || y >= m_Size)
            return;
        m_Image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        m_Image.SetAlpha(x, y, 255);
    }
    // Every pixel whose centre lies within the shape (in units of the image's side).
    template <class Inside>
    void Fill(const wxColour& c, Inside inside)
    {
        for (int y = 0; y < m_Size; ++y)
            for (int x = 0; x < m_Size; ++x)
                if (inside((x + 0.5) / m_Size, (y + 0.5) / m_Size))
                    Dot(x, y, c);
    }
    void Disc(double cx, double cy, double r, const wxColour& c)
    {
        Fill(c, [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
    }
    void Ring(double cx, double cy, double r, double width, const wxColour& c)
    {
        // Pixels within half the width of the circle's radius, on either side of it.
        Fill(c, [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) <= width / 2; });
    }
    void Box(double x0, double y0, double x1, double y1, const wxColour& c)
    {
        Fill(c, [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
    }
    void Line(double x0, double y0, double x1, double y1, double width, const wxColour& c)
    {
        Fill(c, [=](double x, double y) {
            const double dx = x1 - x0, dy = y1 - y0;
            double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
            // Clamping the projection to the segment makes both ends round: a point past an end is
            // measured to that end point.
            t = std::max(0.0, std::min(1.0, t));
            return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
        });
    }
    wxImage m_Image;
    int m_Size;
};

const wxColour kYellow(250, 200, 40);
const wxColour kGrey(150, 150, 150);
const wxColour kWhite(230, 230, 230);
const wxColour kRed(178, 25, 42);

void DrawLamp(Painter& p, bool on)
{
    if (on)
        for (int i = 0; i < 8; ++i)
        {
            // Eight rays 45 degrees apart, each running from radius 0.3 to 0.42 around the bulb's
            // centre at (0.5, 0.45).
            const double a = i * M_PI / 4;
            p.Line(0.5 + 0.3 * std::cos(a), 0.45 + 0.3 * std::sin(a), 0.5 + 0.42 * std::cos(a), 0.45 + 0.42 * std::sin(a), 0.05,
                   kYellow);
        }
    if (on)
        p.Disc(0.5, 0.45, 0.2, kYellow);
    else
        p.Ring(0.5, 0.45, 0.2, 0.06, kGrey);
    p.Box(0.4, 0.68, 0.6, 0.82, on ? kWhite : kGrey);
}

void DrawCloud(Painter& p)
{
    p.Disc(0.32, 0.58, 0.16, kWhite);
    p.Disc(0.52, 0.45, 0.2, kWhite);
    p.Disc(0.7, 0.6, 0.14, kWhite);
    p.Box(0.3, 0.6, 0.72, 0.74, kWhite);
}
}  // namespace

wxBitmap tbToolObject::MakeBitmap(unsigned index)
{
    if (index >= unsigned(kImageCount))
        index = 0;
    // Images 1, 2, 3 and 5 are drawn at 64 x 64 and shown at half that size.
    const bool large = index == 1 || index == 2 || index == 3 || index == 5;
    Painter p(large ? 64 : 32);
    switch (index)
    {
        case 1:
            DrawLamp(p, true);
            break;
        case 2:
            DrawLamp(p, false);
            break;
        case 3:  // Reset: a turning arrow
            p.Fill(kWhite, [](double x, double y) {
                const double r = std::hypot(x - 0.5, y - 0.5);
                // A ring of radius 0.3 with the upper-right quarter left out, since y grows
                // downward; the arrowhead fills that gap.
                return std::fabs(r - 0.3) <= 0.05 && !(x > 0.5 && y < 0.5);
            });
            // A triangle right of x = 0.5 whose width peaks at 0.14 at y = 0.22 and narrows to
            // nothing at y = 0.08 and y = 0.36.
            p.Fill(kWhite, [](double x, double y) { return y >= 0.08 && y <= 0.36 && x >= 0.5 && x - 0.5 <= (0.14 - std::fabs(y - 0.22)); });
            break;
        case 4:  // Release: an arrow out of a box
            p.Box(0.2, 0.5, 0.8, 0.56, kGrey);
            p.Box(0.2, 0.5, 0.26, 0.85, kGrey);
            p.Box(0.74, 0.5, 0.8, 0.85, kGrey);
            p.Box(0.2, 0.8, 0.8, 0.85, kGrey);
            p.Line(0.5, 0.7, 0.5, 0.15, 0.08, kWhite);
            p.Line(0.5, 0.12, 0.35, 0.3, 0.08, kWhite);
            p.Line(0.5, 0.12, 0.65, 0.3, 0.08, kWhite);
            break;
        case 5:  // Default: a level bar at its home
            p.Box(0.2, 0.15, 0.3, 0.85, kGrey);
            p.Box(0.7, 0.15, 0.8, 0.85, kGrey);
            p.Box(0.15, 0.45, 0.85, 0.58, kWhite);
            break;
        case 6:  // Lock: a padlock
            // Only the upper part of a ring centred at (0.5, 0.42) is kept: the shackle above the
            // body.
            p.Fill(kGrey, [](double x, double y) { return y <= 0.5 && std::fabs(std::hypot(x - 0.5, y - 0.42) - 0.18) <= 0.05; });
            p.Box(0.25, 0.45, 0.75, 0.85, kYellow);
            p.Disc(0.5, 0.62, 0.05, kRed);
            break;
        case 7:
            DrawCloud(p);
            break;
        case 8:
            DrawCloud(p);
            p.Line(0.15, 0.15, 0.85, 0.85, 0.09, kRed);
            break;
        default:  // No Image: fully transparent
            break;
    }
    // A scale of 2 gives the 64-pixel images the same logical size as the 32-pixel ones.
    return wxBitmap(p.m_Image, -1, large ? 2.0 : 1.0);
}

void tbToolObject::FillImageList(wxImageList* images)
{
    if (!images)
        return;
    images->RemoveAll();
    for (int i = 0; i < kImageCount; ++i)
    {
        // The scale factor is not carried into the list, so the 64-pixel images are rescaled to 32
        // to keep every entry the same size.
        wxImage image = MakeBitmap(unsigned(i)).ConvertToImage();
        if (image.GetWidth() != 32)
            image.Rescale(32, 32, wxIMAGE_QUALITY_HIGH);
        images->Add(wxBitmap(image));
    }
}

wxArrayString tbToolObject::FillBitmapChoice()
{
    wxArrayString names;
    // Names in index order, as MakeBitmap draws them, and translated for display, unlike the
    // property labels.
    for (const wxChar* name : {wxT("No Image"), wxT("Lamp On"), wxT("Lamp Off"), wxT("Reset"), wxT("Release"), wxT("Default"), wxT("Lock"),
                               wxT("Smoke On"), wxT("Smoke Off")})
        names.Add(wxGetTranslation(name));
    return names;
}
