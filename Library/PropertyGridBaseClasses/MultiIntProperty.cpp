/*
 * Index-checked access to one signed integer of a multi-integer property; an index past the stored
 * values asserts and changes nothing, and reading one gives 0.
 */
#include "Library/PropertyGridBaseClasses/MultiIntProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(pqMultiIntProperty, pqObject);

void pqMultiIntProperty::SetValue(std::int32_t value, unsigned index)
{
    if (!IndexValid(index))
    {
        wxFAIL_COND_MSG(GetChildrenCount()>index, "index beyond the child names");
        return;
    }
    // The modified flag is set only when the stored number changes.
    if (m_Values[index] != value)
        m_Modified = true;
    m_Values[index] = value;
}

std::int32_t pqMultiIntProperty::GetValue(unsigned index) const
{
    if (!IndexValid(index))
    {
        wxFAIL_COND_MSG(GetChildrenCount()>index, "index beyond the child names");
        return 0;
    }
    return m_Values[index];
}
