// Every show object, property kind and window that files, layouts and tab
// descriptions name by class can be made from its name, and says what it is.
#include "Library/Dialogs/FilterList.h"
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/ButtonProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/FileProperty.h"
#include "Library/PropertyGridBaseClasses/FloatProperty.h"
#include "Library/PropertyGridBaseClasses/IntProperty.h"
#include "Library/PropertyGridBaseClasses/MultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/MultiIntProperty.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "common/CustomProperties/ButtonProperty.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/Dialogs/FilterList.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/PropertyGridWithPool.h"
#include "common/App/SettingsDialog.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <gtest/gtest.h>
#include <wx/object.h>

#include <memory>

// Each case checks the pairing that creation by name depends on: the lookup name must give back an
// object of exactly that class, derived from the base the case names.
TEST(RunTimeClass, EveryRegisteredClassIsCreatableByName)
{
    // CLASSINFO links each class into this program, as its callers do in the
    // application; the lookup itself goes by name.
    struct Case
    {
        // Taking CLASSINFO of the class keeps it linked into the program, so that the lookup by
        // name can find it.
        const wxClassInfo* linked;
        const char* name;
        // Only the first base name is compared, as reported by GetBaseClassName1.
        const char* base;
    } cases[] = {
        {CLASSINFO(pqObject), "pqObject", "wxObject"},
        {CLASSINFO(pqObjectWithReference), "pqObjectWithReference", "pqObject"},
        {CLASSINFO(pqObjectWithProperties), "pqObjectWithProperties", "pqObjectWithReference"},
        {CLASSINFO(pqCanvasObjectWithProperties), "pqCanvasObjectWithProperties", "pqObjectWithProperties"},
        {CLASSINFO(pqStringProperty), "pqStringProperty", "pqObject"},
        {CLASSINFO(pqCategoryProperty), "pqCategoryProperty", "pqObject"},
        {CLASSINFO(pqBoolProperty), "pqBoolProperty", "pqObject"},
        {CLASSINFO(pqColorProperty), "pqColorProperty", "pqObject"},
        {CLASSINFO(pqEnumProperty), "pqEnumProperty", "pqObject"},
        {CLASSINFO(pqEditEnumProperty), "pqEditEnumProperty", "pqObject"},
        {CLASSINFO(pqFileProperty), "pqFileProperty", "pqObject"},
        {CLASSINFO(pqFloatProperty), "pqFloatProperty", "pqObject"},
        {CLASSINFO(pqIntProperty), "pqIntProperty", "pqObject"},
        {CLASSINFO(pqUIntProperty), "pqUIntProperty", "pqObject"},
        {CLASSINFO(pqMultiIntProperty), "pqMultiIntProperty", "pqObject"},
        {CLASSINFO(pqMultiFloatProperty), "pqMultiFloatProperty", "pqObject"},
        {CLASSINFO(pqButtonProperty), "pqButtonProperty", "wxStringProperty"},
        {CLASSINFO(pqButtonEnumProperty), "pqButtonEnumProperty", "wxEnumProperty"},
        {CLASSINFO(tbButtonProperty), "tbButtonProperty", "pqButtonProperty"},
        {CLASSINFO(tbButtonEnumProperty), "tbButtonEnumProperty", "pqButtonEnumProperty"},
        {CLASSINFO(pqFilterList), "pqFilterList", "wxPanel"},
        {CLASSINFO(tbFilterList), "tbFilterList", "pqFilterList"},
        {CLASSINFO(pqPropertyGrid), "pqPropertyGrid", "wxPropertyGrid"},
        {CLASSINFO(tbPropertyGridWithPool), "tbPropertyGridWithPool", "pqPropertyGrid"},
        {CLASSINFO(tbSettingsDialog), "tbSettingsDialog", "wxDialog"},  // tbBaseDialog has no class information of its own
        {CLASSINFO(tbLog), "tbLog", "wxPanel"},
        {CLASSINFO(tbUniverse), "tbUniverse", "pqCanvasObjectWithProperties"},
        {CLASSINFO(tbNetworkItem), "tbNetworkItem", "pqCanvasObjectWithProperties"},
        {CLASSINFO(tbFixture), "tbFixture", "pqCanvasObjectWithProperties"},
        {CLASSINFO(tbPatchProperty), "tbPatchProperty", "pqObject"},
        {CLASSINFO(tbMultiPatchProperty), "tbMultiPatchProperty", "pqObject"},
    };
    for (const Case& c : cases)
    {
        const wxString name = wxString::FromAscii(c.name);
        // unique_ptr owns the created object and deletes it at the end of each loop turn.
        // wxCreateDynamicObject returns null for a name it has no constructor for.
        std::unique_ptr<wxObject> made(wxCreateDynamicObject(name));
        ASSERT_NE(c.linked, nullptr);
        // ASSERT stops the test at the first class that cannot be made, because the checks below
        // would dereference a null pointer.
        ASSERT_NE(made, nullptr) << c.name;
        // The created object must report the name it was looked up by, not the name of a base or a
        // neighbouring class.
        EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), name);
        EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), wxString::FromAscii(c.base)) << c.name;
    }
}
