// Reads arbitrary bytes as a "Layout" element of a show or default-layout
// file: the layout, its tab panels and their tabs. What is read and written
// again must read back the same.
#include "common/MainFrame/Layout.h"
#include "common/OutsideXml.h"
#include "common/TabPanel/TabPanel.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <set>

namespace
{
bool SameTab(const tbTabInfo& a, const tbTabInfo& b)
{
    return a.Name == b.Name && a.Filter == b.Filter && a.Type == b.Type && a.ColumnLabels == b.ColumnLabels &&
           a.ColumnWidths == b.ColumnWidths && a.UniverseID == b.UniverseID && a.UniverseType == b.UniverseType && a.Options == b.Options &&
           a.NodeAddress == b.NodeAddress && a.PortNumber == b.PortNumber;
}

bool SamePanels(const tbTabPanelInfoList& a, const tbTabPanelInfoList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const tbTabPanelInfo& p = *a[i];
        const tbTabPanelInfo& q = *b[i];
        if (p.Name != q.Name || p.SelectedTab != q.SelectedTab || p.Floating != q.Floating || p.DisplayNr != q.DisplayNr ||
            p.PositionX != q.PositionX || p.PositionY != q.PositionY || p.SizeX != q.SizeX || p.SizeY != q.SizeY ||
            p.Tabs.size() != q.Tabs.size())
            return false;
        for (size_t t = 0; t < p.Tabs.size(); ++t)
            if (!SameTab(*p.Tabs[t], *q.Tabs[t]))
                return false;
    }
    return true;
}

// Every panel read bears a panel number of its own: no pane of the program's
// name, no mark of a panel waiting for deletion, no second panel of a name.
bool NamesAreDistinctNumbers(const tbTabPanelInfoList& panels)
{
    std::set<wxString> seen;
    for (const auto& record : panels)
    {
        const wxString& name = record->Name;
        if (name.empty() || (name.length() > 1 && name[0] == wxT('0')) || !seen.insert(name).second)
            return false;
        for (wxUniChar c : name)
            if (c < wxT('0') || c > wxT('9'))
                return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    wxXmlDocument doc;
    if (tbOutsideXml::Parse(doc, reinterpret_cast<const char*>(data), size) != tbOutsideXml::Load::Loaded)
        return 0;
    tbLayout layout;
    layout.LoadFromXml(doc.GetRoot());
    if (!NamesAreDistinctNumbers(layout.m_TabPanels))
        __builtin_trap();
    const std::vector<wxRect> displays = {wxRect(0, 0, 1600, 1000), wxRect(1600, 0, 1920, 1080)};
    for (const auto& record : layout.m_TabPanels)
    {
        wxRect rect;
        tbLayoutGeometry::MainWindowRect(*record, displays, &rect);
        // A floating frame comes back wholly on the displays, whatever the file says.
        const wxRect floating =
            tbLayoutGeometry::FloatingRect(wxRect(record->PositionX, record->PositionY, record->SizeX, record->SizeY), displays);
        if (!tbLayoutGeometry::WhollyOnDisplays(floating, displays))
            __builtin_trap();
    }
    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("Layouts"));
    layout.SaveToXml(&section);
    tbLayout back;
    back.LoadFromXml(section.GetChildren());
    if (!SamePanels(layout.m_TabPanels, back.m_TabPanels))
        __builtin_trap();
    return 0;
}
