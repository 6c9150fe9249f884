#pragma once
// A fixture's "ID". Besides the value it files its fixture under the value in
// an index of every fixture alive, so that whoever looks fixtures up by ID
// (selecting a group) reads those it wants instead of every fixture of the
// show. Every write of the value moves the entry (grid edit, undo, file,
// copy); the fixture's end takes it out. The index knows no pool: a fixture
// it names counts only where the reader finds it in its pool too (an undo
// step, a wizard or a list may hold fixtures of no show). GUI thread only,
// like the value's writers.
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <cstdint>
#include <vector>

class tbFixture;

class tbFixtureIdProperty : public pqUIntProperty
{
public:
    tbFixtureIdProperty() = default;
    ~tbFixtureIdProperty() override;
    tbFixtureIdProperty(const tbFixtureIdProperty&) = delete;
    // The value and the rest of the base's copy; the fixture filed stays.
    tbFixtureIdProperty& operator=(const tbFixtureIdProperty& other);
    using pqUIntProperty::operator=;

    // Files the fixture under the value now and under every later one.
    void Attach(tbFixture* fixture);
    // Takes the fixture out of the index; nothing when it is not in.
    void Detach();

    // Appends every fixture filed under the ID, in no particular order.
    static void AppendFixturesWithId(std::uint32_t id, std::vector<tbFixture*>& fixtures);
    // How many fixtures the index holds.
    static size_t CountFiled();

protected:
    void ValueChanged(std::uint32_t previous) override;

private:
    tbFixture* m_Fixture = nullptr;
};
