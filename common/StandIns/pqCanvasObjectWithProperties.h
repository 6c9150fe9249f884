/*
 * Gives a property object a plan position of two float values, both starting at 0.
 */
#pragma once
// Stand-in: an object with a plan position.
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

class pqCanvasPositionProperty
{
public:
    void SetValue(int index, float value)
    {
        // Writes to indexes other than 0 and 1 are dropped; reads of them give 0.
        if (index >= 0 && index < 2)
            m_Values[index] = value;
    }
    float GetValue(int index) const { return (index >= 0 && index < 2) ? m_Values[index] : 0.0f; }

private:
    float m_Values[2] = {0.0f, 0.0f};
};

class pqCanvasObjectWithProperties : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(pqCanvasObjectWithProperties);

public:
    pqCanvasPositionProperty m_Position;
};
