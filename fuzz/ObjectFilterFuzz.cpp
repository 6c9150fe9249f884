// Filter texts come from users, show files and the web remote: every text
// must parse and evaluate without fault, and agree with the meaning of a
// filter written out plainly; the same for queries built in code, and for
// the sorted pool's insertion.
#include "FuzzText.h"
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/SortedPool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <utility>
#include <memory>
#include <vector>

namespace
{
class Item : public pqObjectWithProperties
{
public:
    Item(const wxString& description, const wxString& id, const wxString& name)
    {
        generic.Init(this, wxT("Generic"));
        this->description.Init(this, wxT("Description"), wxPG_LABEL, pqPROPERTY_KEY, description);
        this->id.Init(this, wxT("ID"), wxPG_LABEL, 0, id);
        this->name.Init(this, wxT("Name"), wxPG_LABEL, pqPROPERTY_KEY, name);
        AddProperty(&generic);
        AddProperty(&this->description);
        AddProperty(&this->id);
        AddProperty(&this->name);
    }
    pqCategoryProperty generic;
    pqStringProperty description;
    pqStringProperty id;
    pqStringProperty name;
};

struct World
{
    World()
    {
        objects.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("1"), wxT("Spot 1")));
        objects.push_back(std::make_unique<Item>(wxT("Universe"), wxT("-2.5e1"), wxT("U+1,2")));
        objects.push_back(std::make_unique<Item>(wxT("fixture"), wxT("x9"), wxT("\u00e9\\")));
        for (auto& o : objects)
            source.Append(o.get());
    }
    std::vector<std::unique_ptr<Item>> objects;
    pqObjectWithPropertiesPool source;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The property kinds need the toolkit's modules.
    static wxInitializer toolkit;
    return toolkit.IsOk() ? 0 : 1;
}

namespace
{
const wxChar* const kNames[] = {wxT("GenericDescription"), wxT("GenericID"), wxT("GenericName")};

// The meaning of one condition, written out plainly.
bool Holds(pqObjectWithProperties* object, const pqFilterCondition& c, const wxString& rawValue)
{
    const wxString text = object->GetDisplayText(c.m_Name);
    switch (c.m_Operator)
    {
    case pqFILTER_CONTAINS:
    {
        std::wstring hay = text.ToStdWstring(), needle = rawValue.ToStdWstring();
        for (wchar_t& ch : hay)
            ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
        for (wchar_t& ch : needle)
            ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
        return hay.find(needle) != std::wstring::npos;
    }
    case pqFILTER_EQUAL:
        return text == rawValue;
    case pqFILTER_NOT_EQUAL:
        return text != rawValue;
    default:
    {
        double a = 0, b = 0;
        if (!pqObjectFilter::ToNumber(text, a) || !pqObjectFilter::ToNumber(rawValue, b))
            return false;
        return c.m_Operator == pqFILTER_LESS ? a < b : a > b;
    }
    }
}

// True when the list holds exactly the source objects for which keep says
// so, in source order.
template <typename Keep>
bool IsOrderedSelection(pqObjectWithPropertiesPool& list, pqObjectWithPropertiesPool& source, Keep keep)
{
    auto node = list.GetFirst();
    for (auto s = source.GetFirst(); s; s = s->GetNext())
    {
        if (!keep(s->GetData()))
            continue;
        if (!node || node->GetData() != s->GetData())
            return false;
        node = node->GetNext();
    }
    return node == nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const wxString text = FuzzText(data, size);

    // A filter text: the result is the source objects that match, in order,
    // each checked on its own through the same text.
    pqObjectFilter filter(&world.source);
    filter.AddColumn(wxT("Type"), wxT("GenericDescription"));
    filter.AddColumn(wxT("Label"), wxT("GenericName"));
    pqObjectWithPropertiesPool result;
    filter.FilterInto(result, text);
    pqObjectFilter single(&world.source);
    single.AddColumn(wxT("Type"), wxT("GenericDescription"));
    single.AddColumn(wxT("Label"), wxT("GenericName"));
    if (!IsOrderedSelection(result, world.source, [&](pqObjectWithProperties* o) {
            pqObjectWithPropertiesPool one;
            one.Append(o);
            pqObjectFilter each(&one);
            each.AddColumn(wxT("Type"), wxT("GenericDescription"));
            each.AddColumn(wxT("Label"), wxT("GenericName"));
            return each.Filter(text).GetCount() == 1;
        }))
        __builtin_trap();
    if (filter.Parse(text) > pqObjectFilter::MaxConditions)
        __builtin_trap();

    // A query built in code from the same bytes: every part must hold, a
    // part holds when one of its alternatives does; the values are never
    // read as filter syntax.
    pqFilterQuery query;
    std::vector<std::vector<std::pair<pqFilterCondition, wxString>>> parts;
    size_t at = 0;
    const wxString values = text;
    size_t valueAt = 0;
    while (at + 2 <= size && parts.size() < 3)
    {
        const bool newPart = parts.empty() || (data[at] & 0x80);
        const wxString name = kNames[data[at] % 3];
        const auto op = static_cast<pqFilterOperator>(data[at + 1] % 5);
        const size_t length = std::min<size_t>(data[at + 1] / 5 % 8, values.length() - std::min(valueAt, values.length()));
        const wxString value = values.Mid(valueAt, length);
        valueAt += length;
        at += 2;
        if (newPart)
        {
            query.Where(name, op, value);
            parts.emplace_back();
        }
        else
        {
            query.Or(name, op, value);
        }
        pqFilterCondition c;
        c.m_Name = name;
        c.m_Operator = op;
        parts.back().emplace_back(c, value);
    }
    pqObjectFilter byQuery(&world.source);
    if (!IsOrderedSelection(byQuery.Filter(query), world.source, [&](pqObjectWithProperties* o) {
            for (const auto& part : parts)
            {
                bool any = false;
                for (size_t i = 0; i < part.size() && i < size_t(pqObjectFilter::MaxConditions) && !any; ++i)
                    any = Holds(o, part[i].first, part[i].second);
                if (!any)
                    return false;
            }
            return true;
        }))
        __builtin_trap();

    // Sorted insertion: objects named from the text, added in the order of
    // the bytes, come out each once and in order of their names
    // (CompareValues is 1 when its first text sorts first).
    {
        const wxArrayString names = pqObjectFilter::SplitEscaped(text, wxT(','), 12);
        std::vector<std::unique_ptr<Item>> items;
        for (const wxString& n : names)
            items.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("1"), n));
        pqSortedPool sorted(wxT("GenericName"));
        for (auto& item : items)
            sorted.Add(item.get(), false);
        pqObjectWithPropertiesPool& list = sorted.GetList();
        if (list.GetCount() != items.size())
            __builtin_trap();
        for (auto node = list.GetFirst(); node && node->GetNext(); node = node->GetNext())
            if (pqSortedPool::CompareValues(node->GetData()->GetValueText(wxT("GenericName")),
                                            node->GetNext()->GetData()->GetValueText(wxT("GenericName"))) < 0)
                __builtin_trap();
    }

    // The natural order of any two texts is antisymmetric.
    const wxString half = text.Left(text.length() / 2);
    const wxString rest = text.Mid(text.length() / 2);
    const int ab = pqSortedPool::CompareValues(half, rest);
    const int ba = pqSortedPool::CompareValues(rest, half);
    if (ab < -1 || ab > 1 || ab != -ba)
        __builtin_trap();
    return 0;
}
