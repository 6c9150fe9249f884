// The "TabbedPanel" element of a layout, written and read without any window.
#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "common/MainFrame/Layout.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TabPanel/TabPanel.h"

#include <wx/xml/xml.h>

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;
    return p;
}

// The leading integer of a text ("12abc" gives 12); 0 without one. Values
// beyond the range of a long long are clamped.
long long LeadingInteger(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* end = utf8.data() + utf8.length();
    const char* p = SkipBlanks(utf8.data(), end);
    if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-')
        ++p;
    long long value = 0;
    const auto r = std::from_chars(p, end, value);
    if (r.ec == std::errc::result_out_of_range)
        return (p < end && *p == '-') ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return r.ec == std::errc() ? value : 0;
}

// The leading integer clamped to the int range.
int LeadingInt(const wxString& text)
{
    const long long value = LeadingInteger(text);
    return (int)std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// The leading integer as the 32 bits that are written back: a negative one
// as its two's complement ("-1" reads as 4294967295, which is then written),
// so a second save writes what the first did.
uint32_t LeadingU32(const wxString& text)
{
    const long long value = LeadingInteger(text);
    return (uint32_t)std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<uint32_t>::max());
}

// The leading decimal number of a text, read in the C locale; 0 without one.
// Texts that are no finite number ("nan", "inf", overflow) read as 0 too.
double LeadingDouble(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* end = utf8.data() + utf8.length();
    const char* p = SkipBlanks(utf8.data(), end);
    if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-')
        ++p;
    if (p < end && (*p == 'n' || *p == 'N' || *p == 'i' || *p == 'I'))
        return 0;
    if (p + 1 < end && *p == '-' && (p[1] == 'n' || p[1] == 'N' || p[1] == 'i' || p[1] == 'I'))
        return 0;
    double value = 0;
    const auto r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

float ToFloat(double value)
{
    const double limit = std::numeric_limits<float>::max();
    if (value > limit || value < -limit)
        return 0;
    return (float)value;
}

wxString Int(long value)
{
    return wxString::Format(wxT("%ld"), value);
}

// Two decimals and a point, whatever the process locale.
wxString Fixed2(double value)
{
    return pqFormatCDouble(value, 2);
}

int IntAttribute(wxXmlNode* element, const wxString& name, const wxString& fallback)
{
    return LeadingInt(element->GetAttribute(name, fallback));
}

double RealAttribute(wxXmlNode* element, const wxString& name, const wxString& fallback)
{
    return LeadingDouble(element->GetAttribute(name, fallback));
}

// A child appended after the element's existing children, so the file keeps
// the order in which they are made.
wxXmlNode* AppendElement(wxXmlNode* parent, const wxString& name)
{
    wxXmlNode* child = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(child);
    return child;
}
}  // namespace

void tbTabPanel::SaveTabPanelInfoXml(const tbTabPanelInfo& info, wxXmlNode* element)
{
    wxXmlNode* aui = AppendElement(element, wxT("AuiInfo"));
    aui->AddAttribute(wxT("Name"), info.Name);
    aui->AddAttribute(wxT("SelectedTab"), Int(info.SelectedTab));
    aui->AddAttribute(wxT("Floating"), Int(info.Floating ? 1 : 0));
    aui->AddAttribute(wxT("DisplayNr"), Int(info.DisplayNr));
    aui->AddAttribute(wxT("PositionX"), Int(info.PositionX));
    aui->AddAttribute(wxT("PositionY"), Int(info.PositionY));
    aui->AddAttribute(wxT("SizeX"), Int(info.SizeX));
    aui->AddAttribute(wxT("SizeY"), Int(info.SizeY));
    wxXmlNode* tabs = AppendElement(element, wxT("Tabs"));
    for (const auto& tab : info.Tabs)
        SaveTabInfoXml(*tab, AppendElement(tabs, wxT("TabInfo")));
}

void tbTabPanel::SaveTabInfoXml(const tbTabInfo& tab, wxXmlNode* element)
{
    element->AddAttribute(wxT("Name"), tab.Name);
    element->AddAttribute(wxT("Filter"), tab.Filter);
    element->AddAttribute(wxT("Type"), tab.Type);
    if (tab.Type == wxT("tbUniverseCanvas"))
    {
        element->AddAttribute(wxT("Universe_ID"), Int((long)tab.UniverseID));
        element->AddAttribute(wxT("Universe_Type"), Int(tab.UniverseType));
        element->AddAttribute(wxT("Zoom"), Fixed2(tab.Zoom));
        element->AddAttribute(wxT("Options"), Int(tab.Options));
        // A port view names its node by address and its port by number.
        if (tab.PortNumber > 0)
        {
            element->AddAttribute(wxT("Node"), FormatIpAddress(tab.NodeAddress));
            element->AddAttribute(wxT("Port"), Int(tab.PortNumber));
        }
    }
    else if (tab.Type == wxT("tbFilterList"))
    {
        // Written last column first; the reader puts each in front again.
        // A width missing beside its label is written as 0.
        for (size_t i = 0; i < tab.ColumnLabels.size(); ++i)
        {
            wxXmlNode* column = new wxXmlNode(element, wxXML_ELEMENT_NODE, wxT("Column"));
            column->AddAttribute(wxT("Name"), tab.ColumnLabels[i]);
            column->AddAttribute(wxT("Size"), Int(i < tab.ColumnWidths.size() ? tab.ColumnWidths[i] : 0));
        }
    }
    else if (tab.Type == wxT("tbFilterCanvas"))
    {
        element->AddAttribute(wxT("PositionX"), Fixed2(tab.PositionX));
        element->AddAttribute(wxT("PositionY"), Fixed2(tab.PositionY));
        element->AddAttribute(wxT("Zoom"), Fixed2(tab.Zoom));
        element->AddAttribute(wxT("GridSize"), Fixed2(tab.GridSize));
        element->AddAttribute(wxT("Options"), Int(tab.Options));
    }
    else if (tab.Type == wxT("tbFilterFixtureCanvas"))
        element->AddAttribute(wxT("Options"), Int(tab.Options));
}

void tbTabPanel::LoadTabPanelInfoXml(tbTabPanelInfo& info, wxXmlNode* element)
{
    for (wxXmlNode* child = element ? element->GetChildren() : nullptr; child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == wxT("AuiInfo"))
        {
            info.Name = child->GetAttribute(wxT("Name"), wxString());
            info.SelectedTab = IntAttribute(child, wxT("SelectedTab"), wxT("0"));
            info.Floating = IntAttribute(child, wxT("Floating"), wxT("0")) != 0;
            info.DisplayNr = IntAttribute(child, wxT("DisplayNr"), wxT("-1"));
            info.PositionX = IntAttribute(child, wxT("PositionX"), wxT("-1"));
            info.PositionY = IntAttribute(child, wxT("PositionY"), wxT("-1"));
            info.SizeX = IntAttribute(child, wxT("SizeX"), wxT("500"));
            info.SizeY = IntAttribute(child, wxT("SizeY"), wxT("500"));
        }
        else if (child->GetName() == wxT("Tabs"))
        {
            for (wxXmlNode* t = child->GetChildren(); t; t = t->GetNext())
            {
                if (t->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                auto tab = std::make_unique<tbTabInfo>();
                LoadTabInfoXml(*tab, t);
                info.Tabs.push_back(std::move(tab));
            }
        }
    }
}

void tbTabPanel::LoadTabInfoXml(tbTabInfo& tab, wxXmlNode* element)
{
    if (!element || element->GetName() != wxT("TabInfo"))
        return;
    tab.Name = element->GetAttribute(wxT("Name"), wxString());
    tab.Filter = element->GetAttribute(wxT("Filter"), wxString());
    tab.Type = element->GetAttribute(wxT("Type"), wxString());
    if (tab.Type == wxT("tbUniverseCanvas"))
    {
        tab.UniverseID = LeadingU32(element->GetAttribute(wxT("Universe_ID"), wxT("0")));
        tab.UniverseType = IntAttribute(element, wxT("Universe_Type"), wxT("0"));
        tab.Zoom = ToFloat(RealAttribute(element, wxT("Zoom"), wxT("1")));
        tab.Options = IntAttribute(element, wxT("Options"), wxT("0"));
        // Without a port number from 1 the tab is no port view (a node
        // alone names nothing); MakePage then looks for the universe.
        tab.PortNumber = std::max(0, IntAttribute(element, wxT("Port"), wxT("0")));
        tab.NodeAddress = tab.PortNumber > 0 ? ParseIpAddress(element->GetAttribute(wxT("Node"), wxString())) : 0;
    }
    else if (tab.Type == wxT("tbFilterList"))
    {
        for (wxXmlNode* c = element->GetChildren(); c; c = c->GetNext())
        {
            if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != wxT("Column"))
                continue;
            tab.ColumnLabels.Insert(c->GetAttribute(wxT("Name"), wxString()), 0);
            tab.ColumnWidths.Insert(IntAttribute(c, wxT("Size"), wxT("0")), 0);
        }
    }
    else if (tab.Type == wxT("tbFilterCanvas"))
    {
        tab.PositionX = RealAttribute(element, wxT("PositionX"), wxT("0.00"));
        tab.PositionY = RealAttribute(element, wxT("PositionY"), wxT("0.00"));
        tab.Zoom = ToFloat(RealAttribute(element, wxT("Zoom"), wxT("1")));
        // A grid size that is not finite and positive is no grid at all.
        tab.GridSize = std::max(0.0f, ToFloat(RealAttribute(element, wxT("GridSize"), wxT("50.00"))));
        tab.Options = IntAttribute(element, wxT("Options"), wxT("0"));
    }
    else if (tab.Type == wxT("tbFilterFixtureCanvas"))
        tab.Options = IntAttribute(element, wxT("Options"), wxT("1"));
}
