#pragma once
// Stand-in: the VLAN kind with its name and description rows only, so that
// a list of this kind can take its columns from it.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

class tbVLAN : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbVLAN);

public:
    tbVLAN();

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
};
