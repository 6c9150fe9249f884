/*
 * Index-checked access to one float of a multi-float property; an index past the stored values
 * asserts and changes nothing, and reading one gives 0.
 */
#include "Library/PropertyGridBaseClasses/MultiFloatProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(pqMultiFloatProperty, pqObject);

void pqMultiFloatProperty::SetValue(float value, unsigned index)
{
    if (!IndexValid(index))
    {
        wxFAIL_COND_MSG(GetChildrenCount()>(int)index, "index beyond the child names");
        return;
    }
    // Only a real change marks the property modified; storing the same value again leaves the flag
    // as it was.
    if (m_Values[index] != value)
        m_Modified = true;
    m_Values[index] = value;
}

float pqMultiFloatProperty::GetValue(unsigned index) const
{
    if (!IndexValid(index))
    {
        wxFAIL_COND_MSG(GetChildrenCount()>(int)index, "index beyond the child names");
        return 0.0f;
    }
    return m_Values[index];
}
