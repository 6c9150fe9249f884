#pragma once
// Member properties of the device models: initialised in the constructor,
// taken out of the owner's property list in the destructor (last first), so
// the list never names a destroyed member.
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <cstddef>

// Takes the property out of the owner's list when it is listed there; a
// member never initialised (its name may equal another's) stays untouched.
inline void tbRemoveMemberProperty(pqObjectWithProperties* owner, pqProperty* property)
{
    for (size_t i = 0; i < owner->GetPropertyCount(); ++i)
        if (owner->GetProperty(i) == property)
        {
            owner->RemoveProperty(property);
            return;
        }
}

template <class P>
void tbRemoveMemberProperties(pqObjectWithProperties* owner, P* ports, size_t count)
{
    for (size_t i = count; i-- > 0;)
        tbRemoveMemberProperty(owner, &ports[i]);
}
