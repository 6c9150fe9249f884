#pragma once
// Stand-in: the Group kind with its name and description rows only, so that
// a list of this kind can take its columns from it.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

class tbGroup : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbGroup);

public:
    tbGroup();

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
};
