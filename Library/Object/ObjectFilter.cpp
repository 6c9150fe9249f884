/*
 * Turns filter texts or coded queries into at most ten conditions and applies them to a source
 * pool of property objects. A text splits at unescaped commas into parts, and each part splits at
 * '+' into alternatives. Every part must hold, and a part holds when any of its alternatives
 * matches, so each part in turn removes the objects that none of its alternatives match. Parse or
 * SetConditions fills the condition slots, and PrepareConditions caches the numeric and
 * lower-cased values that Match and MatchTexts read, so a parse must come before the matches that
 * rely on it. The cached paths match on column texts read in advance, tagged with a stamp that
 * each change to the columns renews.
 */
#include "Library/Object/ObjectFilter.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <locale.h>

wxDEFINE_EVENT(pqEVT_FILTER_APPLIED, wxCommandEvent);
wxDEFINE_EVENT(pqEVT_FILTER_TEXT_CHANGED, wxCommandEvent);

namespace
{
// Only the six ASCII white-space characters count; other Unicode spaces are kept by TrimBlanks.
bool IsBlank(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    return v == ' ' || v == '\t' || v == '\n' || v == '\v' || v == '\f' || v == '\r';
}

// The contains operator's case folding: the C library's wide lower-case mapping.
wxString LowerText(const wxString& text)
{
    std::wstring s = text.ToStdWstring();
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return wxString(s);
}

pqFilterCondition MakeCondition(const wxString& name, pqFilterOperator op, const wxString& value)
{
    pqFilterCondition c;
    c.m_Name = name;
    c.m_Operator = op;
    // The contains value is stored lower-cased, as Parse stores it.
    c.m_Value = op == pqFILTER_CONTAINS ? LowerText(value) : value;
    return c;
}
}  // namespace

// ---------------------------------------------------------------------------
// Query built in code

pqFilterQuery& pqFilterQuery::Where(const wxString& name, pqFilterOperator op, const wxString& value)
{
    // Where always opens a new part, so two Where calls must both hold.
    m_Parts.emplace_back();
    m_Parts.back().push_back(MakeCondition(name, op, value));
    return *this;
}

pqFilterQuery& pqFilterQuery::Or(const wxString& name, pqFilterOperator op, const wxString& value)
{
    // Or with no part yet starts one, so a query that opens with Or acts like Where.
    if (m_Parts.empty())
        m_Parts.emplace_back();
    m_Parts.back().push_back(MakeCondition(name, op, value));
    return *this;
}

// ---------------------------------------------------------------------------

pqObjectFilter::pqObjectFilter(pqObjectWithPropertiesPool* source) : m_Source(source)
{
    // Stamps start at 1, so a default pqFilterTexts, with stamp 0, never passes as current.
    NewColumnsStamp();
}

void pqObjectFilter::NewColumnsStamp()
{
    // Unique across filters, so texts read for one never pass for another's.
    static unsigned long s_Stamp = 0;
    m_ColumnsStamp = ++s_Stamp;
}

pqObjectFilter::~pqObjectFilter()
{
    m_Result.Clear();
}

void pqObjectFilter::Apply(const wxString& text)
{
    m_Result.Clear();
    // ApplyTo only appends, so Apply empties the stored result first.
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
    // The first match is the first in source order, since ApplyTo appends in that order and only
    // erases.
    return m_Result.IsEmpty() ? nullptr : m_Result.GetFirst()->GetData();
}

void pqObjectFilter::FilterInto(pqObjectWithPropertiesPool& list, const wxString& text)
{
    ApplyTo(list, text);
}

void pqObjectFilter::ApplyTo(pqObjectWithPropertiesPool& list, const wxString& text)
{
    // Without a source the list is left as it was.
    if (!m_Source)
        return;
    // All source objects are appended first and then each part cuts the list; an empty text keeps
    // every object. Entries already in the caller's list stay and are cut as well.
    for (auto node = m_Source->GetFirst(); node; node = node->GetNext())
        list.Append(node->GetData());
    // For "A==1, B=x+C<3" the parts are "A==1" and "B=x+C<3"; the second keeps objects whose B
    // contains x or whose C is below 3.
    const wxArrayString parts = SplitEscaped(text, wxT(','));
    for (const wxString& part : parts)
    {
        Parse(part);
        RemoveFailing(list);
    }
}

void pqObjectFilter::ApplyQuery(const pqFilterQuery& query)
{
    m_Result.Clear();
    ApplyQueryTo(m_Result, query);
}

pqObjectWithPropertiesPool& pqObjectFilter::Filter(const pqFilterQuery& query)
{
    ApplyQuery(query);
    return m_Result;
}

void pqObjectFilter::ApplyQueryTo(pqObjectWithPropertiesPool& list, const pqFilterQuery& query)
{
    if (!m_Source)
        return;
    const auto& parts = query.GetParts();
    auto part = parts.begin();
    // The shortcut needs an empty list. A list that already holds entries gets the whole source
    // appended, and then every part, the first included, cuts it.
    if (list.IsEmpty() && part != parts.end())
    {
        // The first part picks from the source as it goes: a list of every
        // object, most of them erased at once, is not made only to be cut.
        SetConditions(*part);
        for (auto node = m_Source->GetFirst(); node; node = node->GetNext())
            if (Match(node->GetData()))
                list.Append(node->GetData());
        ++part;
    }
    else
    {
        // An empty query also ends up here and keeps every source object.
        for (auto node = m_Source->GetFirst(); node; node = node->GetNext())
            list.Append(node->GetData());
    }
    for (; part != parts.end(); ++part)
    {
        SetConditions(*part);
        RemoveFailing(list);
    }
}

void pqObjectFilter::RemoveFailing(pqObjectWithPropertiesPool& list)
{
    auto node = list.GetFirst();
    while (node)
    {
        // The next node is saved before Erase frees the current one.
        auto next = node->GetNext();
        if (!Match(node->GetData()))
            list.Erase(node);
        node = next;
    }
}

// ---------------------------------------------------------------------------
// Columns

void pqObjectFilter::AddColumn(const wxString& title, const wxString& name)
{
    // Names are unique, with case counting. A repeated name is ignored even with a new title, and
    // the stamp stays unchanged.
    if (m_ColumnNames.Index(name, true) != wxNOT_FOUND)
        return;
    m_ColumnNames.Add(name);
    m_ColumnTitles.Add(title);
    NewColumnsStamp();
}

void pqObjectFilter::RemoveColumn(const wxString& title, const wxString& name)
{
    // Name and title are each removed by a lookup of their own, not as a pair. The stamp is
    // renewed even when neither was found.
    const int n = m_ColumnNames.Index(name, true);
    if (n != wxNOT_FOUND)
        m_ColumnNames.RemoveAt(n);
    const int t = m_ColumnTitles.Index(title, true);
    if (t != wxNOT_FOUND)
        m_ColumnTitles.RemoveAt(t);
    NewColumnsStamp();
}

void pqObjectFilter::ClearColumns()
{
    m_ColumnNames.Clear();
    m_ColumnTitles.Clear();
    NewColumnsStamp();
}

// ---------------------------------------------------------------------------
// Parsing

wxString pqObjectFilter::TrimBlanks(const wxString& text)
{
    size_t begin = 0;
    size_t end = text.length();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    // The text is returned unchanged when neither end is blank.
    if (begin == 0 && end == text.length())
        return text;
    return text.Mid(begin, end - begin);
}

wxArrayString pqObjectFilter::SplitEscaped(const wxString& text, wxChar separator, size_t maxPieces)
{
    wxArrayString result;
    wxString pending;
    // Example: "a\,b, c" at ',' gives "a,b" and "c". The first comma follows a backslash, so "a,"
    // waits in pending; the next comma ends "a,b"; the rest " c" is trimmed to "c". "a,,b" gives
    // an empty middle piece, and a trailing "a," gives only "a".
    const std::wstring s = text.ToStdWstring();
    size_t pos = 0;  // start of the rest
    const size_t length = s.length();
    while (pos < length)
    {
        if (maxPieces > 0 && result.GetCount() >= maxPieces)
            return result;
        const size_t sep = s.find(separator, pos);
        const size_t pieceEnd = sep == std::wstring::npos ? length : sep;
        // The backslash is dropped and the separator is kept as text; the piece then runs on into
        // the next one.
        if (pieceEnd > pos && s[pieceEnd - 1] == L'\\')
        {
            pending.append(s.data() + pos, pieceEnd - 1 - pos);
            pending.append(separator);
        }
        else
        {
            pending.append(s.data() + pos, pieceEnd - pos);
            result.Add(TrimBlanks(pending));
            pending.clear();
        }
        pos = sep == std::wstring::npos ? length : sep + 1;
    }
    // Pending text left after the loop comes from an escaped separator at the very end, as "a\,"
    // gives "a,".
    if (!pending.empty() && (maxPieces == 0 || result.GetCount() < maxPieces))
        result.Add(TrimBlanks(pending));
    return result;
}

int pqObjectFilter::Parse(const wxString& part)
{
    // All ten slots are reset, so slots past the new count never keep conditions from an earlier
    // parse.
    for (pqFilterCondition& c : m_Conditions)
        c = pqFilterCondition();
    // Splitting stops after ten alternatives; anything after them in the part is ignored.
    const wxArrayString alternatives = SplitEscaped(part, wxT('+'), MaxConditions);
    int count = 0;
    for (const wxString& alt : alternatives)
    {
        if (count >= MaxConditions)
            break;
        pqFilterCondition& c = m_Conditions[count++];
        // The operators are tried in this order, so "==" wins over "!=" and '=', and any '=' wins
        // over '<' and '>'. "a<=3" is read as contains, with name "a<" and value "3". The value of
        // "==" is the text after the last '='.
        if (alt.find(wxT("==")) != wxString::npos)
        {
            c.m_Operator = pqFILTER_EQUAL;
            c.m_Name = TrimBlanks(alt.BeforeFirst(wxT('=')));
            c.m_Value = TrimBlanks(alt.AfterLast(wxT('=')));
        }
        else if (alt.find(wxT("!=")) != wxString::npos)
        {
            c.m_Operator = pqFILTER_NOT_EQUAL;
            c.m_Name = TrimBlanks(alt.BeforeFirst(wxT('!')));
            c.m_Value = TrimBlanks(alt.AfterFirst(wxT('=')));
        }
        else if (alt.find(wxT('=')) != wxString::npos)
        {
            c.m_Operator = pqFILTER_CONTAINS;
            c.m_Name = TrimBlanks(alt.BeforeFirst(wxT('=')));
            c.m_Value = LowerText(TrimBlanks(alt.AfterFirst(wxT('='))));
        }
        else if (alt.find(wxT('<')) != wxString::npos)
        {
            c.m_Operator = pqFILTER_LESS;
            c.m_Name = TrimBlanks(alt.BeforeFirst(wxT('<')));
            c.m_Value = TrimBlanks(alt.AfterFirst(wxT('<')));
        }
        else if (alt.find(wxT('>')) != wxString::npos)
        {
            c.m_Operator = pqFILTER_GREATER;
            c.m_Name = TrimBlanks(alt.BeforeFirst(wxT('>')));
            c.m_Value = TrimBlanks(alt.AfterFirst(wxT('>')));
        }
        else
        {
            // With no operator the whole trimmed alternative is a nameless contains value,
            // searched in the joined search columns. m_Value keeps its case here, and
            // PrepareConditions lowers it for matching.
            c.m_Operator = pqFILTER_CONTAINS;
            c.m_Value = alt;
        }
    }
    m_ConditionCount = count;
    // This must follow every change to the conditions, because Match reads only the prepared
    // values for contains, '<' and '>'.
    PrepareConditions();
    return count;
}

int pqObjectFilter::SetConditions(const std::vector<pqFilterCondition>& conditions)
{
    for (pqFilterCondition& c : m_Conditions)
        c = pqFilterCondition();
    int count = 0;
    for (const pqFilterCondition& c : conditions)
    {
        if (count >= MaxConditions)
            break;
        m_Conditions[count++] = c;
    }
    m_ConditionCount = count;
    PrepareConditions();
    return count;
}

void pqObjectFilter::PrepareConditions()
{
    for (int i = 0; i < MaxConditions; ++i)
    {
        const pqFilterCondition& c = m_Conditions[i];
        m_ValueIsNumber[i] = false;
        m_ValueLower[i].clear();
        // Slots past the count are cleared but not prepared.
        if (i >= m_ConditionCount)
            continue;
        if (c.m_Operator == pqFILTER_LESS || c.m_Operator == pqFILTER_GREATER)
            m_ValueIsNumber[i] = ToNumber(c.m_Value, m_ValueNumber[i]);
        else if (c.m_Operator == pqFILTER_CONTAINS)
            m_ValueLower[i] = LowerText(c.m_Value);
    }
}

// ---------------------------------------------------------------------------
// Matching

bool pqObjectFilter::ToNumber(const wxString& text, double& value)
{
    // The C locale is made once, so '.' is the decimal point whatever the process locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (text.empty())
        return false;
    const wchar_t* begin = text.wc_str();
    // An embedded NUL would end the conversion early.
    if (std::wcslen(begin) != text.length())
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    const double v = wcstod_l(begin, &end, cLocale);
    // Nothing converted, or anything left over, fails: "3 " is no number, while " 3" is one, since
    // leading blanks are skipped.
    if (end == begin || *end != L'\0')
        return false;
    // Overflow to infinity is refused; an underflow, which gives a finite result with ERANGE, is
    // accepted.
    if (errno == ERANGE && std::isinf(v))
        return false;
    value = v;
    return true;
}

wxString pqObjectFilter::GetPropertyText(pqObjectWithProperties* object, const wxString& name)
{
    // The property's own display text comes first. Only when it is empty are the columns whose
    // title equals the name, ignoring case, tried in order, and the first non-empty text wins.
    wxString text = object->GetDisplayText(name);
    if (!text.empty())
        return text;
    const size_t columns = std::min(m_ColumnTitles.GetCount(), m_ColumnNames.GetCount());
    for (size_t i = 0; i < columns; ++i)
    {
        if (!m_ColumnTitles[i].IsSameAs(name, false))
            continue;
        text = object->GetDisplayText(m_ColumnNames[i]);
        if (!text.empty())
            return text;
    }
    return wxString();
}

// The conditions are alternatives: the first one that holds returns true. With no conditions, as
// for the empty part of "a,,b", every object fails.
bool pqObjectFilter::Match(pqObjectWithProperties* object)
{
    for (int i = 0; i < m_ConditionCount; ++i)
    {
        const pqFilterCondition& c = m_Conditions[i];
        wxString text;
        if (c.m_Name.empty())
        {
            // The column texts are joined without a separator, so a contains value can match
            // across a border: columns "ab" and "cd" match "bc".
            for (const wxString& column : m_ColumnNames)
                text += GetPropertyText(object, column);
        }
        else
        {
            text = GetPropertyText(object, c.m_Name);
        }
        switch (c.m_Operator)
        {
        case pqFILTER_CONTAINS:
            // An empty contains value matches every object.
            if (m_ValueLower[i].empty() || LowerText(text).find(m_ValueLower[i]) != wxString::npos)
                return true;
            break;
        case pqFILTER_EQUAL:
            if (text == c.m_Value)
                return true;
            break;
        case pqFILTER_NOT_EQUAL:
            // An object without the property has an empty text, so it passes "!=" against any
            // non-empty value.
            if (text != c.m_Value)
                return true;
            break;
        case pqFILTER_LESS:
        case pqFILTER_GREATER:
        {
            double number = 0;
            // An object text that is not a number fails both '<' and '>'.
            if (!m_ValueIsNumber[i] || !ToNumber(text, number))
                break;
            if (c.m_Operator == pqFILTER_LESS ? number < m_ValueNumber[i] : number > m_ValueNumber[i])
                return true;
            break;
        }
        default:
            break;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Matching on read texts

void pqObjectFilter::ReadTexts(pqObjectWithProperties* object, pqFilterTexts& texts)
{
    // Builds the same joined text that Match uses for a nameless condition and records where each
    // column ends, so MatchTexts can cut out a named column: columns "ab" and "c" give "abc" with
    // ends {2,3}.
    texts.m_Joined.clear();
    texts.m_Ends.clear();
    for (const wxString& column : m_ColumnNames)
    {
        texts.m_Joined += GetPropertyText(object, column).ToStdWstring();
        texts.m_Ends.push_back(texts.m_Joined.size());
    }
    texts.m_Lower = texts.m_Joined;
    for (wchar_t& c : texts.m_Lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    // The stamp ties these texts to the current column set; a later column change makes them
    // stale.
    texts.m_Columns = m_ColumnsStamp;
}

bool pqObjectFilter::UsesColumnsOnly() const
{
    for (int i = 0; i < m_ConditionCount; ++i)
        if (!m_Conditions[i].m_Name.empty() && m_ColumnNames.Index(m_Conditions[i].m_Name, true) == wxNOT_FOUND)
            return false;
    return true;
}

bool pqObjectFilter::MatchTexts(const pqFilterTexts& texts) const
{
    for (int i = 0; i < m_ConditionCount; ++i)
    {
        const pqFilterCondition& c = m_Conditions[i];
        size_t begin = 0;
        size_t end = texts.m_Joined.size();
        if (!c.m_Name.empty())
        {
            const int column = m_ColumnNames.Index(c.m_Name, true);
            // A column outside the read texts makes this condition not hold.
            if (column == wxNOT_FOUND || static_cast<size_t>(column) >= texts.m_Ends.size())
                continue;
            // With ends {2,3}, column 0 spans 0 to 2 and column 1 spans 2 to 3.
            begin = column == 0 ? 0 : texts.m_Ends[static_cast<size_t>(column) - 1];
            end = texts.m_Ends[static_cast<size_t>(column)];
        }
        const std::wstring_view text = std::wstring_view(texts.m_Joined).substr(begin, end - begin);
        switch (c.m_Operator)
        {
        case pqFILTER_CONTAINS:
        {
            const std::wstring_view lower = std::wstring_view(texts.m_Lower).substr(begin, end - begin);
            // The same range of m_Lower is used, since towlower maps each wide character to
            // exactly one and keeps the offsets aligned.
            if (m_ValueLower[i].empty() || lower.find(m_ValueLower[i].wc_str(), 0, m_ValueLower[i].length()) !=
                                               std::wstring_view::npos)
                return true;
            break;
        }
        case pqFILTER_EQUAL:
            if (text == std::wstring_view(c.m_Value.wc_str(), c.m_Value.length()))
                return true;
            break;
        case pqFILTER_NOT_EQUAL:
            if (text != std::wstring_view(c.m_Value.wc_str(), c.m_Value.length()))
                return true;
            break;
        case pqFILTER_LESS:
        case pqFILTER_GREATER:
        {
            double number = 0;
            // The slice is copied into a wxString, because ToNumber needs a text ending in NUL.
            if (!m_ValueIsNumber[i] || !ToNumber(wxString(text.data(), text.size()), number))
                break;
            if (c.m_Operator == pqFILTER_LESS ? number < m_ValueNumber[i] : number > m_ValueNumber[i])
                return true;
            break;
        }
        default:
            break;
        }
    }
    return false;
}

void pqObjectFilter::ApplyCachedAt(std::vector<size_t>& kept, const wxString& text,
                                   const std::vector<pqObjectWithProperties*>& objects,
                                   const std::function<const pqFilterTexts*(size_t)>& texts)
{
    // kept starts as every index from 0 to n-1 and is compacted in place after each part, keeping
    // order. The texts callback is asked by index, not by object.
    kept.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        kept[i] = i;
    const wxArrayString parts = SplitEscaped(text, wxT(','));
    for (const wxString& part : parts)
    {
        Parse(part);
        // The callback is consulted only when every condition of this part can be answered from
        // read texts; otherwise each object is matched on its properties.
        const bool onTexts = UsesColumnsOnly();
        size_t out = 0;
        for (size_t i : kept)
        {
            const pqFilterTexts* t = onTexts ? texts(i) : nullptr;
            // Texts read for another column set, or by another filter, are ignored, and the object
            // is matched directly.
            if (t && t->m_Columns != m_ColumnsStamp)
                t = nullptr;
            // Writing at out never passes the element being read, so the loop over kept stays
            // valid until the resize.
            if (t ? MatchTexts(*t) : Match(objects[i]))
                kept[out++] = i;
        }
        kept.resize(out);
    }
}

void pqObjectFilter::ApplyCached(std::vector<pqObjectWithProperties*>& out, const wxString& text,
                                 const std::function<const pqFilterTexts*(pqObjectWithProperties*)>& cached)
{
    out.clear();
    if (!m_Source)
        return;
    for (auto node = m_Source->GetFirst(); node; node = node->GetNext())
        out.push_back(node->GetData());
    const wxArrayString parts = SplitEscaped(text, wxT(','));
    for (const wxString& part : parts)
    {
        Parse(part);
        // A null callback sends every object through Match.
        const bool onTexts = UsesColumnsOnly() && cached;
        size_t kept = 0;
        for (pqObjectWithProperties* object : out)
        {
            const pqFilterTexts* texts = onTexts ? cached(object) : nullptr;
            if (texts && texts->m_Columns != m_ColumnsStamp)
                texts = nullptr;
            // The survivors are moved to the front in place, in source order, and the resize drops
            // the rest.
            if (texts ? MatchTexts(*texts) : Match(object))
                out[kept++] = object;
        }
        out.resize(kept);
    }
}
