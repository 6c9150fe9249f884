#pragma once
// Displays of the test's own for the layouts applied while it lives.
#include "common/MainFrame/Layout.h"

#include <vector>

namespace tbtest
{
class InjectedDisplays
{
public:
    explicit InjectedDisplays(std::vector<wxRect> displays) : m_Old(tbLayoutGeometry::SetDisplaySource([displays]() { return displays; }))
    {
    }
    ~InjectedDisplays() { tbLayoutGeometry::SetDisplaySource(m_Old); }
    InjectedDisplays(const InjectedDisplays&) = delete;
    InjectedDisplays& operator=(const InjectedDisplays&) = delete;

private:
    tbLayoutGeometry::DisplaySource m_Old;
};
}  // namespace tbtest
