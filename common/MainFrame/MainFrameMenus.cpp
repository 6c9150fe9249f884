/*
 * The main menu bar is kept as one flat table of entries, built once, and tbBuildMainMenuBar walks
 * it in order. Each Menu entry starts a new top-level wxMenu, SubmenuBegin and SubmenuEnd nest
 * submenus on a stack, and the RecentFiles entry becomes a submenu handed to a wxFileHistory.
 * Labels, help texts and menu titles are translated when the bar is built, but accelerators are
 * not. tbFollowRecentFiles is meant to run after the history changes, and enables or disables each
 * Open Recent item to match.
 */
#include "common/MainFrame/MainFrameMenus.h"

#include <wx/filehistory.h>
#include <wx/menu.h>

namespace
{
// A menu item whose help text is exactly what it is given: the toolkit fills
// an empty help of a standard id with a text of its own.
class tbMenuItem : public wxMenuItem
{
public:
    tbMenuItem(wxMenu* menu, int id, const wxString& text, const wxString& help) : wxMenuItem(menu, id, text, help) { m_help = help; }
};

// The table is read top to bottom: every entry up to the next Menu entry lands in that menu.
// Separators carry id -2, and menus and submenu markers carry -1. Every Item must have a non-null
// help, because the builder reads its first character; "" gives an item with no help text.
std::vector<tbMenuEntry> BuildTable()
{
    using E = tbMenuEntry;
    std::vector<E> t = {
        {E::Menu, -1, "&File", nullptr, nullptr},
        {E::Item, 5002, "&New", "Ctrl-n", "Create new Tembra file"},
        {E::Item, 5000, "&Open", "Ctrl-o", "Open Tembra file"},
        {E::RecentFiles, -1, "Open Recent", nullptr, ""},
        {E::Item, 5003, "&Save", "Ctrl-s", "Save Tembra file"},
        {E::Item, 5004, "Save As", "Ctrl-shift-s", "Save Tembra file as"},
        {E::Item, 5010, "Print", "", "Print the Tembra file"},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::SubmenuBegin, -1, "Synchronize", nullptr, ""},
        {E::Item, 6034, "Synchronize .tmb File", nullptr, "Download the tmb file from another computer in the network"},
        {E::Item, 6035, "Synchronize Fixture Library", nullptr, "Download the Fixture Library from another computer in the network"},
        {E::SubmenuEnd, -1, nullptr, nullptr, nullptr},
        {E::SubmenuBegin, -1, "Import", nullptr, ""},
        {E::Item, 6042, "Import .tmb File", nullptr, "Import Universes, Network Items, Fixtures, Groups, Layouts, Tools, Scenes and Draw Objects"},
        {E::Item, 6037, "Import Patch (csv or xml)", nullptr, "Import a Patch file"},
        {E::SubmenuEnd, -1, nullptr, nullptr, nullptr},
        {E::SubmenuBegin, -1, "Export", nullptr, ""},
        {E::Item, 6036, "Export to csv File", "Ctrl-e", "Export Tembra file as a csv-file"},
        {E::Item, 6038, "Publish tmb and Fixture Library to zip file", nullptr, "Create a zip from the Tembra file and the Fixture Library"},
        {E::SubmenuEnd, -1, nullptr, nullptr, nullptr},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::SubmenuBegin, -1, "Partial Files", nullptr, ""},
        {E::Item, 6039, "Partially Save", nullptr, "Save the configuration of the selected nodes in a partially file"},
        {E::Item, 6040, "Partially Load", nullptr, "Load the configuration of a partial file"},
        {E::SubmenuEnd, -1, nullptr, nullptr, nullptr},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Item, 5006, "E&xit", "Ctrl-q", "Quit Tembra"},

        {E::Menu, -1, "&Edit", nullptr, nullptr},
        {E::Item, 6045, "Add &Universe", "Ctrl-u", "Add new universe"},
        {E::Item, 6043, "Add &Fixture", "Ctrl-f", "Add new fixture"},
        {E::Item, 6044, "Add Network &Item", "Ctrl-i", "Add new network item"},
        {E::Item, 6046, "Add Tool", "Alt-t", "Add new tool"},
        {E::Item, 6047, "Add VLAN", "Alt-v", "Add new VLAN"},
        {E::Item, 6048, "Capture Scene", "Alt-s", "Capture new scene"},
        {E::Item, 6049, "Remove Selected Item(s)", nullptr, "Remove all selected items"},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Item, 6050, "Record &Group", "Ctrl-g", "Create a group from the selected fixtures"},
        {E::Item, 6051, "Auto Generate &Groups", "Shift-Ctrl-g", "Auto Generate Groups"},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Item, 6019, "Update Network Items", "Alt-u", "Update all the modified network items"},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Item, 6021, "Highlight", "Ctrl-h", "Switch Highlight on/off"},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Item, 5022, "Preferences", "Ctrl-,", "Open the preferences dialog"},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Item, 6080, "Set Password", nullptr, "Set a password in the selected network item"},
        {E::Separator, -2, nullptr, nullptr, nullptr},
        {E::Item, 6082, "Undo", "Ctrl-z", "Undo the last changes"},
        {E::Item, 6083, "Redo", "Ctrl-shift-z", "Redo the last Undo"},

        {E::Menu, -1, "&View", nullptr, nullptr},
        {E::Item, 6007, "Add &Panel", "Ctrl-p", "Add new tabbed panel"},
        {E::Item, 6008, "Add &Tab", "Ctrl-t", "Add new tab to the selected panel"},
        {E::Item, 6009, "Show Property Panel", "Ctrl-shift-p", "Shows the property panel"},
        {E::Item, 6010, "Show Control Panel", "Ctrl-shift-c", "Shows the control panel"},
        {E::Item, 6011, "Show ToolBar", "Ctrl-shift-t", "Shows the toolbar"},
        {E::Item, 6056, "Show Log", "Ctrl-shift-l", "Shows the log"},
        {E::Item, 6057, "Show Chat Panel", nullptr, "Shows the chat panel"},

        {E::Menu, -1, "&Layout", nullptr, nullptr},
        {E::Item, 6058, "Load Default Layout", nullptr, "Load the default Layout"},
        {E::Item, 6059, "Save &Layout", "Ctrl-l", "Save the current Layout"},
    };

    // The ten shortcut items of each layout submenu; their texts stay alive
    // with the table.
    static std::vector<std::string> texts;
    // The load submenu stores 10 × 3 strings and the update submenu 10 × 2, which is 50 in all.
    // With 60 reserved, no push_back reallocates, so every c_str() handed out stays valid. The
    // table itself is built once through the static in tbGetMainMenuTable.
    texts.reserve(60);
    // keep stores a copy and returns a pointer into that stored copy, never into the temporary
    // argument. It relies on the reserve above to keep that pointer from moving.
    auto keep = [](const std::string& s) {
        texts.push_back(s);
        return texts.back().c_str();
    };
    t.push_back({E::SubmenuBegin, -1, "Load Layout", nullptr, ""});
    // Ids run from 6060 to 6069, which the frame's load handler maps back by subtracting 6060. For
    // n = 3 this gives id 6063, label "Load Layout #3" and accelerator "Ctrl-3".
    for (int n = 0; n < 10; ++n)
        t.push_back({E::Item, 6060 + n, keep("Load Layout #" + std::to_string(n)), keep("Ctrl-" + std::to_string(n)),
                     keep("Load the Layout with shortcut " + std::to_string(n))});
    t.push_back({E::SubmenuEnd, -1, nullptr, nullptr, nullptr});
    t.push_back({E::SubmenuBegin, -1, "Update Layout", nullptr, ""});
    // Ids run from 6070 to 6079, with no accelerator, so Ctrl-digit stays with the load items.
    for (int n = 0; n < 10; ++n)
        t.push_back({E::Item, 6070 + n, keep("Update Layout #" + std::to_string(n)), nullptr,
                     keep("Update the Layout with shortcut " + std::to_string(n))});
    t.push_back({E::SubmenuEnd, -1, nullptr, nullptr, nullptr});

    // These menus are appended after the two layout submenus, so those submenus stay the last
    // entries of the Layout menu.
    const std::vector<E> rest = {
        {E::Menu, -1, "&RDM", nullptr, nullptr},
        {E::Item, 6084, "Enable/Disable RDM", nullptr, "Global Enable/Disable RDM Communication"},
        {E::Item, 6085, "RDM Discovery", nullptr, "Do a RDM Discovery routine"},
        {E::Item, 6086, "RDM Additional Discovery", nullptr, "Do a RDM Additional Discovery routine"},
        {E::Item, 6087, "Auto Match Fixtures", nullptr, "Automatic match discovered RDM fixtures with the Fixture list"},
        {E::Item, 6088, "Manual Match Fixtures", nullptr, "Manual match discovered RDM fixtures with the Fixture list"},

        {E::Menu, -1, "&Utilities", nullptr, nullptr},
        {E::Item, 6015, "Check Patch", nullptr, "Check the patch for double patched fixtures"},
        {E::Item, 6017, "&Detect sACN Universes", "Ctrl-d", "Detect sACN universes on the network"},
        {E::Item, 6014, "Get File Info", "Ctrl-shift-i", "Show information about the current file"},
        {E::Item, 6018, "Update Fixture Library", nullptr, "Update to the latest fixture library"},

        {E::Menu, -1, "&Window", nullptr, nullptr},
        {E::Item, 5136, "Zoom", nullptr, "Zoom window to fit Screen"},

        {E::Menu, -1, "&Help", nullptr, nullptr},
        {E::Item, 5014, "&About", nullptr, ""},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}
}  // namespace

// The function-local static is built on the first call, with thread-safe initialisation. Every
// later call returns the same table, so the char pointers in its entries stay valid for the rest
// of the program.
const std::vector<tbMenuEntry>& tbGetMainMenuTable()
{
    static const std::vector<tbMenuEntry> table = BuildTable();
    return table;
}

// The label is translated from UTF-8; the accelerator is appended untranslated after a tab. For
// example, "&Save" with "Ctrl-s" gives "&Save\tCtrl-s" when no translation exists. An accelerator
// of "" still adds the tab.
wxString tbMenuItemText(const tbMenuEntry& entry)
{
    wxString text = wxGetTranslation(wxString::FromUTF8(entry.label));
    if (entry.accelerator)
        text += wxT("\t") + wxString::FromUTF8(entry.accelerator);
    return text;
}

wxMenuBar* tbBuildMainMenuBar(wxFileHistory* history, int* openRecentItemId)
{
    wxMenuBar* bar = new wxMenuBar();
    wxMenu* menu = nullptr;
    wxString menuTitle;
    std::vector<std::pair<wxMenu*, wxString>> submenus;  // open submenus with their labels
    // current is the innermost open submenu, or else the top menu. An Item or Separator that comes
    // before any Menu entry would find no menu here.
    auto current = [&]() { return submenus.empty() ? menu : submenus.back().first; };
    // finishMenu appends the finished menu under its translated title and clears menu. The first
    // Menu entry calls it while menu is still null, which is skipped.
    auto finishMenu = [&]() {
        if (menu)
            bar->Append(menu, wxGetTranslation(menuTitle));
        menu = nullptr;
    };
    for (const tbMenuEntry& e : tbGetMainMenuTable())
    {
        switch (e.kind)
        {
            case tbMenuEntry::Menu:
                finishMenu();
                menu = new wxMenu();
                menuTitle = wxString::FromUTF8(e.label);
                break;
            case tbMenuEntry::Item:
            {
                // An empty help stays an empty wxString and is never passed to translation.
                const wxString help = e.help[0] ? wxGetTranslation(wxString::FromUTF8(e.help)) : wxString();
                current()->Append(new tbMenuItem(current(), e.id, tbMenuItemText(e), help));
            }
                break;
            case tbMenuEntry::Separator:
                current()->AppendSeparator();
                break;
            case tbMenuEntry::SubmenuBegin:
                // The submenu's label is translated now and kept on the stack with the menu until
                // its SubmenuEnd.
                submenus.push_back({new wxMenu(), wxGetTranslation(wxString::FromUTF8(e.label))});
                break;
            case tbMenuEntry::SubmenuEnd:
            {
                // The submenu is popped before current() is called, so it goes into the enclosing
                // menu. For example, the Synchronize items fill their submenu, and SubmenuEnd then
                // appends that submenu to File. Each SubmenuEnd needs a matching begin, because
                // back() is called on the stack.
                auto sub = submenus.back();
                submenus.pop_back();
                current()->AppendSubMenu(sub.first, sub.second, wxString());
                break;
            }
            case tbMenuEntry::RecentFiles:
            {
                // UseMenu registers the submenu so the history keeps it in step later, and
                // AddFilesToMenu lists the files already held. With no history, the submenu stays
                // empty.
                wxMenu* recent = new wxMenu();
                if (history)
                {
                    history->UseMenu(recent);
                    history->AddFilesToMenu(recent);
                }
                wxMenuItem* item = current()->AppendSubMenu(recent, wxGetTranslation(wxString::FromUTF8(e.label)), wxString());
                // The id belongs to the item wx creates for the submenu, and the caller receives
                // it.
                if (openRecentItemId)
                    *openRecentItemId = item->GetId();
                break;
            }
        }
    }
    // The last menu, Help, has no Menu entry after it, so it is appended here.
    finishMenu();
    return bar;
}

void tbFollowRecentFiles(wxFileHistory& history)
{
    // Each Open Recent item is enabled exactly when the history holds at least one file.
    const bool any = history.GetCount() > 0;
    for (wxObject* menu : history.GetMenus())
    {
        auto* recent = wxDynamicCast(menu, wxMenu);
        // A recent menu that has not been appended yet has no parent and is skipped. Otherwise,
        // the parent's item whose submenu is that menu is the one enabled or disabled.
        wxMenu* parent = recent ? recent->GetParent() : nullptr;
        if (!parent)
            continue;
        for (wxMenuItem* item : parent->GetMenuItems())
            if (item->GetSubMenu() == recent)
                item->Enable(any);
    }
}
