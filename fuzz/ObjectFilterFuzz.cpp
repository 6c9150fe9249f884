// Filter texts come from users, show files and the web remote: every text
// must parse and evaluate without fault, with at most ten alternatives a part.
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/SortedPool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);

    pqObjectFilter filter(&world.source);
    filter.AddColumn(wxT("Type"), wxT("GenericDescription"));
    filter.AddColumn(wxT("Label"), wxT("GenericName"));
    pqObjectWithPropertiesPool& result = filter.Filter(text);
    if (result.GetCount() > world.source.GetCount())
        std::abort();
    if (filter.Parse(text) > pqObjectFilter::MaxConditions)
        std::abort();

    // The natural order of any two texts.
    const wxString half = text.Left(text.length() / 2);
    const wxString rest = text.Mid(text.length() / 2);
    const int ab = pqSortedPool::CompareValues(half, rest);
    const int ba = pqSortedPool::CompareValues(rest, half);
    if (ab < -1 || ab > 1 || ba < -1 || ba > 1)
        std::abort();
    return 0;
}
