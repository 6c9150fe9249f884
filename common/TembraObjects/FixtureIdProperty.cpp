#include "common/TembraObjects/FixtureIdProperty.h"

#include "common/TembraObjects/Fixture.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// IDs in the fixtures' range stand in an array, one fixture each: a group's
// members are looked up without hashing. A second fixture of the same ID, and
// an ID past the range (no setter gives one, but undo and Init store as
// given), go to the map beside it.
struct Index
{
    std::vector<tbFixture*> first;
    std::unordered_map<std::uint32_t, std::vector<tbFixture*>> more;
    size_t count = 0;
};

// Never destroyed: a fixture that ends during the program's exit still
// leaves it.
Index& TheIndex()
{
    static auto* index = new Index();
    return *index;
}

void File(std::uint32_t id, tbFixture* fixture)
{
    Index& index = TheIndex();
    ++index.count;
    if (id <= tbFixture::kMaxId)
    {
        if (index.first.size() <= id)
            index.first.resize(std::min<size_t>(tbFixture::kMaxId + 1, std::max<size_t>(id + 1, 2 * index.first.size())),
                               nullptr);
        if (!index.first[id])
        {
            index.first[id] = fixture;
            return;
        }
    }
    index.more[id].push_back(fixture);
}

void Unfile(std::uint32_t id, tbFixture* fixture)
{
    Index& index = TheIndex();
    auto more = index.more.empty() ? index.more.end() : index.more.find(id);
    if (id < index.first.size() && index.first[id] == fixture)
    {
        --index.count;
        index.first[id] = nullptr;
        if (more == index.more.end())
            return;
        // Another fixture of the ID takes the array's place.
        index.first[id] = more->second.back();
        more->second.pop_back();
    }
    else if (more != index.more.end())
    {
        std::vector<tbFixture*>& bucket = more->second;
        auto it = std::find(bucket.begin(), bucket.end(), fixture);
        if (it == bucket.end())
            return;
        --index.count;
        bucket.erase(it);
    }
    else
        return;
    if (more->second.empty())
        index.more.erase(more);
}
}  // namespace

tbFixtureIdProperty::~tbFixtureIdProperty() { Detach(); }

tbFixtureIdProperty& tbFixtureIdProperty::operator=(const tbFixtureIdProperty& other)
{
    pqUIntProperty::operator=(other);
    return *this;
}

void tbFixtureIdProperty::Attach(tbFixture* fixture)
{
    if (fixture == m_Fixture)
        return;
    Detach();
    m_Fixture = fixture;
    if (m_Fixture)
        File(m_Value, m_Fixture);
}

void tbFixtureIdProperty::Detach()
{
    if (m_Fixture)
        Unfile(m_Value, m_Fixture);
    m_Fixture = nullptr;
}

void tbFixtureIdProperty::ValueChanged(std::uint32_t previous)
{
    if (!m_Fixture)
        return;
    Unfile(previous, m_Fixture);
    File(m_Value, m_Fixture);
}

void tbFixtureIdProperty::AppendFixturesWithId(std::uint32_t id, std::vector<tbFixture*>& fixtures)
{
    const Index& index = TheIndex();
    if (id < index.first.size() && index.first[id])
        fixtures.push_back(index.first[id]);
    if (index.more.empty())
        return;
    auto more = index.more.find(id);
    if (more != index.more.end())
        fixtures.insert(fixtures.end(), more->second.begin(), more->second.end());
}

size_t tbFixtureIdProperty::CountFiled() { return TheIndex().count; }
