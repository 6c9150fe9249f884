#pragma once
// A user tool of the tool bar. Stand-in: the name, kind, number and
// confirmation option that the tool bar, the main frame and the web remote
// use until the tools arrive.
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

class wxWindow;

class tbToolObject : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbToolObject);

public:
    tbToolObject();

    // Runs the tool; with a parent and Confirmation on it asks first.
    // Stand-in: the tool's actions come with the tools, so it does nothing.
    void Execute(wxWindow* parent);

    pqCategoryProperty m_Generic;
    pqUIntProperty m_Id;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqBoolProperty m_Confirmation;
};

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
