#pragma once
// The "Patch" property of a fixture: one patch part per cell (patch item) of
// its library fixture, and the queries through which the rest of the program
// reads where a fixture's cells are patched.
#include "common/CustomProperties/PatchProperty.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/variant.h>

#include <memory>
#include <vector>

class tbUniverse;

// The parts of one property, in part order; the list owns them.
using tbPatchPropertyList = std::vector<std::unique_ptr<tbPatchProperty>>;

class tbMultiPatchProperty : public pqMultiProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbMultiPatchProperty);

public:
    tbMultiPatchProperty();
    tbMultiPatchProperty(pqObjectWithProperties* owner, const wxArrayString& itemNames, const wxArrayInt& defaultAligns,
                         wxUint32 flags);
    ~tbMultiPatchProperty() override;

    // Builds the property anew for a library fixture: one unpatched part per
    // item name (a single item is called "All"), the label "Patch".
    tbMultiPatchProperty* Create(pqObjectWithProperties* owner, const wxArrayString& itemNames,
                                 const wxArrayInt& defaultAligns, wxUint32 flags);

    // One piece per part, joined by ",". A piece that its part refuses ends
    // the call with false; the parts before it keep their new patch. gridRow
    // is this property's top row in the grid, or null.
    bool SetFromText(const wxString& text, tbMultiPatchProperty* previous, wxPGProperty* gridRow = nullptr);
    // The same with the text read already (tbReadPatchText).
    bool ApplyText(const tbPatchText& text, tbMultiPatchProperty* previous, wxPGProperty* gridRow = nullptr);

    // --- queries; an index is an item index from 0 ---
    int GetTotalAlign() const;
    int GetDefaultAlign(int index) const;  // -1 outside the aligns
    void SetDefaultAlign(int value, int index);
    int GetAddress(int index) const;  // -2 outside the parts, -1 without address
    // The universe of the list that the part's universe fields name, whatever
    // its mode; null when there is none.
    tbUniverse* GetUniverse(int index) const;
    wxString GetPatchItem(int index) const;
    wxArrayInt GetAlignsOnUniverse(const tbUniverse* universe) const;
    wxArrayInt GetPartsOnUniverse(const tbUniverse* universe) const;
    // Inline: every parameter value's output asks it.
    tbPatchProperty* GetPatchOfPart(int index) const
    {
        for (const auto& part : m_Parts)
            if (part->m_PatchPart == index)
                return part.get();
        return nullptr;
    }
    size_t GetPartCount() const { return m_Parts.size(); }
    tbPatchProperty* GetPart(size_t index) const { return index < m_Parts.size() ? m_Parts[index].get() : nullptr; }
    // Where the part list and its storage lie, for a tick that asks for
    // their memory ahead.
    const void* GetPartListAddress() const { return &m_Parts; }
    const void* GetPartStorage() const { return m_Parts.data(); }
    const wxArrayString& GetItemNames() const { return m_ItemNames.Get(); }
    // True when a part other than except has these universe fields.
    bool NamesUniverse(int universeId, int universeType, const tbPatchProperty* except) const;
    void PrintDebug() const;

    // --- pqProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* parent) override;
    bool LoadValueFromXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    // The parts in step, first with first; the first that differs decides.
    int Compare(const pqProperty* other) const override;
    wxVariant GetValueAsVariant() const override;
    void CopyFrom(pqMultiProperty* other) override;
    // 0: this property (and the parts' array's place); 1: the parts' array;
    // 2: the parts.
    void PrefetchEdit(int stage) const override;

private:
    void MakeChildNames();
    void DeleteParts();
    // Lets the grid's rows take this property's new values when the grid
    // shows the owner.
    void MergeIntoGrid(wxPGProperty* gridRow);
    // A text typed into the top row, for this fixture of the selection.
    void ApplyTopRow(wxPGProperty* row, pqProperty* previous);

    wxArrayInt m_DefaultAligns;
    // Shared with the patches of the same item names, as the child names.
    pqSharedStrings m_ItemNames;
    tbPatchPropertyList m_Parts;
    // The top row's text as read, handed from each fixture of a selection to
    // the next with the row value it was read from: the grid applies one
    // text to every selected fixture in turn, and it is read once.
    std::shared_ptr<const tbPatchText> m_Typed;
    wxVariant m_TypedFrom;
    // The top row this fixture merged into last, as the fixture after it in
    // the same edit: only compared, never followed.
    const wxPGProperty* m_MergedInto = nullptr;
};
