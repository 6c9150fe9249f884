#pragma once
// A user tool of the tool bar. Stand-in: the name and kind that the tool bar
// and the main frame use until the tools arrive.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

class tbToolObject : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbToolObject);

public:
    tbToolObject();

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
};

class wxWindow;

// The add-tool wizard. Stand-in: it has no pages yet, so it never finishes.
class tbToolWizard
{
public:
    tbToolWizard(wxWindow* parent, tbToolObject* tool);
    bool Run();
    int GetReturnCode() const { return m_ReturnCode; }
    // After a finished run: the new tool (the caller owns it).
    tbToolObject* BuildTool();
    void Destroy() {}

private:
    tbToolObject* m_Tool;
    int m_ReturnCode;
};
