#pragma once
// The property as kind T when it is one (by its run-time class information),
// else null. Unlike wxDynamicCast it never forms a pointer of the wrong type.
#include "Library/PropertyGridBaseClasses/Property.h"

template <typename T>
const T* pqKindCast(const pqProperty* property)
{
    return property && property->IsKindOf(wxCLASSINFO(T)) ? static_cast<const T*>(property) : nullptr;
}
