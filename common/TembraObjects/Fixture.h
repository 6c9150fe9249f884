#pragma once
// A patched fixture: its identity texts, its binding to one mode of a library
// fixture, its patch and its look on the plan.
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "common/CustomProperties/MultiPatchProperty.h"

#include <vector>

extern bool g_HighlightOn;
class tbLibFixture;
class tbLibParameter;
class tbNetworkItem;
class wxGraphicsContext;
class tbUniverse;
class pqObjectWithPropertiesPool;

class tbFixture : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbFixture);

public:
    // The range of "ID".
    static constexpr std::uint32_t kMinId = 1, kMaxId = 100000;

    tbFixture();
    ~tbFixture() override;

    // A fixture that enters the show records its grid edits for undo.
    void AttachToShow();

    static void HighlightSelected() { g_HighlightOn = true; }
    static void UnhighlightSelected() { g_HighlightOn = false; }
    void CheckRdmLink(pqObjectWithPropertiesPool& rdmDevices) { (void)rdmDevices; }
    // Forgets a universe that is being deleted: its patch parts lose it.
    void RemoveUniverse(tbUniverse* universe)
    {
        for (auto& part : m_Patch.m_Parts)
            if (part.universe == universe)
                part.universe = nullptr;
    }

    // Binds the fixture to a library fixture mode (the library keeps it):
    // one patch part per cell, the standard parameter indexes. Null changes
    // nothing. "Manufacturer", "Type" and "Mode" are the caller's to set.
    void SetLibraryFixture(tbLibFixture* libFixture);
    tbLibFixture* GetLibraryFixture() const { return m_LibFixture; }
    // "Color" takes the library fixture's colour; null changes nothing.
    void SetColour(tbLibFixture* libFixture);
    // Copies the index of the standard parameters again and resolves the patch.
    void RefreshPatch();
    // A copy for the add and duplicate commands: the texts, colour, status and
    // binding of source; "ID" is baseId + offset (source's ID + offset for
    // baseId 0) without the uniqueness step. Note, info and patch are not copied.
    void CopyFrom(tbFixture* source, int offset, int baseId);

    // The fixture parameter view's header of the library fixture mode and
    // this fixture's row, drawn at the context's origin from parameter
    // firstParameter on; a value text of a row (FixtureCanvasDrawing.cpp).
    void DrawParameterList(wxGraphicsContext* gc, int firstParameter);
    void DrawOnFixtureCanvas(wxGraphicsContext* gc, int firstParameter, int viewMode);
    static void FormatParameterValue(wxGraphicsContext* gc, int level, int viewMode, const tbLibParameter* parameter, int column,
                                     int offset);
    static wxString FormatParameterText(int level, int viewMode, const tbLibParameter* parameter);

    // Drops this side of the partner link with a network item.
    void UnlinkPartner() { m_PartnerItem = nullptr; }
    // Its picture on the plan. Stand-in: a box in its colour with its ID
    // (FixturePlanDrawing.cpp).
    void DrawObject(wxGraphicsContext* gc, float zoom) override;

    // Links with a network item as its partner; the item keeps both sides
    // (and clears this one when it goes).
    void LinkPartner(tbNetworkItem* item);

    // The network item that is also this fixture (set by its LinkPartner).
    tbNetworkItem* m_PartnerItem = nullptr;
    pqCategoryProperty m_Generic;
    pqUIntProperty m_Id;
    pqStringProperty m_Name;
    pqStringProperty m_Location;
    pqStringProperty m_Note;
    pqStringProperty m_Info;
    pqStringProperty m_Description;
    pqStringProperty m_Manufacturer;
    pqStringProperty m_Type;
    pqStringProperty m_Mode;
    pqEnumProperty m_Status;
    pqCategoryProperty m_PlanView;
    pqColorProperty m_Colour;
    tbMultiPatchProperty m_Patch;

    // Library parameter indexes of Intensity, Pan, Tilt, Cyan, Magenta,
    // Yellow, Red, Green, Blue, White; -1 where the fixture has none.
    int m_ParameterIndexes[10];

private:
    void CopyParameterIndexes();

    tbLibFixture* m_LibFixture = nullptr;  // not owned: the library caches it
};
