#include "Library/Object/ObjectFilter.h"

#include <wx/crt.h>

#include <cwctype>

wxDEFINE_EVENT(pqEVT_FILTER_APPLIED, wxCommandEvent);
wxDEFINE_EVENT(pqEVT_FILTER_TEXT_CHANGED, wxCommandEvent);

namespace
{
bool IsBlank(wxUniChar c)
{
    const auto v = c.GetValue();
    return v == ' ' || v == '\t' || v == '\n' || v == '\v' || v == '\f' || v == '\r';
}

wxString Trim(const wxString& s)
{
    size_t b = 0, e = s.length();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

wxString Lower(const wxString& s)
{
    wxString out;
    out.reserve(s.length());
    for (wxUniChar c : s)
        out += wxUniChar(static_cast<wxUint32>(std::towlower(static_cast<wint_t>(c.GetValue()))));
    return out;
}

bool ToNumber(const wxString& s, double& v)
{
    if (s.empty())
        return false;
    return s.ToDouble(&v);
}
}  // namespace

pqObjectFilter::pqObjectFilter(pqObjectWithPropertiesPool* source) : m_Source(source) {}

pqObjectFilter::~pqObjectFilter()
{
    m_Result.Clear();
}

void pqObjectFilter::Apply(const wxString& text)
{
    m_Result.Clear();
    ApplyTo(m_Result, text);
}

pqObjectWithPropertiesPool& pqObjectFilter::Filter(const wxString& text)
{
    Apply(text);
    return m_Result;
}

pqObjectWithProperties* pqObjectFilter::GetFirstMatch(const wxString& text)
{
    Apply(text);
    return m_Result.IsEmpty() ? nullptr : m_Result.GetFirst()->GetData();
}

void pqObjectFilter::FilterInto(pqObjectWithPropertiesPool& list, const wxString& text)
{
    ApplyTo(list, text);
}

void pqObjectFilter::ApplyTo(pqObjectWithPropertiesPool& list, const wxString& text)
{
    if (!m_Source)
        return;
    for (auto node = m_Source->GetFirst(); node; node = node->GetNext())
        list.Append(node->GetData());
    const wxArrayString parts = SplitEscaped(text, ',');
    for (const wxString& part : parts)
    {
        Parse(part);
        for (auto node = list.GetFirst(); node;)
        {
            auto next = node->GetNext();
            if (!Match(node->GetData()))
                list.DeleteNode(node);
            node = next;
        }
    }
}

void pqObjectFilter::AddColumn(const wxString& title, const wxString& name)
{
    if (m_ColumnNames.Index(name, true, false) != wxNOT_FOUND)
        return;
    m_ColumnNames.Add(name);
    m_ColumnTitles.Add(title);
}

void pqObjectFilter::RemoveColumn(const wxString& title, const wxString& name)
{
    const int n = m_ColumnNames.Index(name, true, false);
    if (n != wxNOT_FOUND)
        m_ColumnNames.RemoveAt(n);
    const int t = m_ColumnTitles.Index(title, true, false);
    if (t != wxNOT_FOUND)
        m_ColumnTitles.RemoveAt(t);
}

void pqObjectFilter::ClearColumns()
{
    m_ColumnNames.Clear();
    m_ColumnTitles.Clear();
}

int pqObjectFilter::Parse(const wxString& part)
{
    for (Condition& c : m_Conditions)
        c = Condition();
    const wxArrayString alternatives = SplitEscaped(part, '+');
    int count = 0;
    for (const wxString& alt : alternatives)
    {
        if (count == 10)
            break;
        Condition& c = m_Conditions[count++];
        if (alt.Find(wxT("==")) != wxNOT_FOUND)
        {
            c.op = Equal;
            c.name = Trim(alt.BeforeFirst('='));
            c.value = Trim(alt.AfterLast('='));
        }
        else if (alt.Find(wxT("!=")) != wxNOT_FOUND)
        {
            c.op = NotEqual;
            c.name = Trim(alt.BeforeFirst('!'));
            c.value = Trim(alt.AfterFirst('='));
        }
        else if (alt.Find('=') != wxNOT_FOUND)
        {
            c.op = Contains;
            c.name = Trim(alt.BeforeFirst('='));
            c.value = Lower(Trim(alt.AfterFirst('=')));
        }
        else if (alt.Find('<') != wxNOT_FOUND)
        {
            c.op = Less;
            c.name = Trim(alt.BeforeFirst('<'));
            c.value = Trim(alt.AfterFirst('<'));
        }
        else if (alt.Find('>') != wxNOT_FOUND)
        {
            c.op = Greater;
            c.name = Trim(alt.BeforeFirst('>'));
            c.value = Trim(alt.AfterFirst('>'));
        }
        else
        {
            c.op = Contains;
            c.value = alt;
        }
    }
    m_ConditionCount = count;
    return count;
}

bool pqObjectFilter::Match(pqObjectWithProperties* object)
{
    for (int i = 0; i < m_ConditionCount; ++i)
    {
        const Condition& c = m_Conditions[i];
        wxString text;
        if (c.name.empty())
        {
            for (const wxString& name : m_ColumnNames)
                text += GetPropertyText(object, name);
        }
        else
            text = GetPropertyText(object, c.name);
        switch (c.op)
        {
        case Contains:
            if (Lower(text).Find(Lower(c.value)) != wxNOT_FOUND)
                return true;
            break;
        case Equal:
            if (text == c.value)
                return true;
            break;
        case NotEqual:
            if (text != c.value)
                return true;
            break;
        case Less:
        case Greater:
        {
            double a = 0, b = 0;
            if (ToNumber(text, a) && ToNumber(c.value, b) && (c.op == Less ? a < b : a > b))
                return true;
            break;
        }
        }
    }
    return false;
}

wxString pqObjectFilter::GetPropertyText(pqObjectWithProperties* object, const wxString& name)
{
    wxString text = object->GetDisplayText(name);
    if (!text.empty())
        return text;
    for (size_t i = 0; i < m_ColumnTitles.size() && i < m_ColumnNames.size(); ++i)
    {
        if (m_ColumnTitles[i].CmpNoCase(name) != 0)
            continue;
        text = object->GetDisplayText(m_ColumnNames[i]);
        if (!text.empty())
            return text;
    }
    return wxString();
}

wxArrayString pqObjectFilter::SplitEscaped(const wxString& text, wxChar separator)
{
    wxArrayString result;
    wxString pending;
    wxString rest = text;
    while (!rest.empty())
    {
        const int at = rest.Find(separator);
        wxString piece = at == wxNOT_FOUND ? rest : rest.Left(at);
        if (piece.EndsWith(wxT("\\")))
        {
            piece.RemoveLast();
            pending += piece + separator;
        }
        else
        {
            result.Add(Trim(pending + piece));
            pending.clear();
        }
        rest = at == wxNOT_FOUND ? wxString() : rest.Mid(at + 1);
    }
    if (!pending.empty())
        result.Add(Trim(pending));
    return result;
}
