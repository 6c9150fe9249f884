#pragma once
// A DMX universe (type 0 sACN, 1 Art-Net, 2 Orbalis, and a number).
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"

class pqPool;

class tbUniverse : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbUniverse);

public:
    tbUniverse();
    void SetUniverse(int type, int number);
    static tbUniverse* FindInPool(int number, int type);
    static wxString MakeDefaultName(int type, int number);
    void ApplyIdRange() {}

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqStringProperty m_Id;
    pqStringProperty m_UniverseType;
};
