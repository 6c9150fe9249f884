#pragma once
// Where one cell of a fixture is patched: nowhere, on a universe at a start
// address, or on a port of a native node at a start address. A part never
// stands alone on an object: the fixture's multi-patch property owns one per
// cell, builds its grid rows and forwards to it.
//
// The owner (the fixture) is kept registered as a user of the universe that
// the part's universe fields name; the registration follows those fields, not
// the patch mode, and moves only where the typed texts move it.
#include "Library/PropertyGridBaseClasses/MultiProperty.h"
#include "common/CustomProperties/PatchText.h"

#include <wx/string.h>

class tbMultiPatchProperty;
class tbUniverse;
class wxPGChoices;
class wxPGProperty;

enum tbPatchMode : int
{
    tbPATCH_UNPATCHED = -1,
    tbPATCH_UNIVERSE = 0,
    tbPATCH_NODE_PORT = 1,
};

// One part's saved value for undo: the seven numbers, the item and the part.
struct tbPatchUndoValue
{
    int m_Numbers[7];
    wxString m_PatchItem;
    int m_PatchPart;
};

class tbPatchProperty : public pqMultiProperty
{
    wxDECLARE_DYNAMIC_CLASS(tbPatchProperty);

public:
    tbPatchProperty();
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes);
    tbPatchProperty(pqObjectWithProperties* owner, const wxString& patchItem, int defaultAlign, wxUint32 flags);
    ~tbPatchProperty() override;
    // Puts the part back into the state of a new one with these arguments.
    void Create(pqObjectWithProperties* owner, const wxString& patchItem, int defaultAlign, wxUint32 flags);

    // --- the patch as typed ---
    // "Node.Port.Address", "Universe.Address[/Align]", "Universe" or "-".
    // A refused text changes nothing of the part (fields and universe users)
    // and gives false; an empty text changes nothing and gives true. previous
    // is the patch of the fixture handled just before this one (each part
    // follows the same part there), partRow this part's grid row or null.
    bool SetFromText(const wxString& text, tbMultiPatchProperty* previous, wxPGProperty* partRow);
    // The same with the text read already (tbReadPatchPiece).
    bool ApplyPiece(const tbPatchPiece& piece, tbMultiPatchProperty* previous, wxPGProperty* partRow);
    // "Address" or "Address/Align"; false (Address unchanged) when refused.
    bool SetAddressText(const wxString& text, tbMultiPatchProperty* previous);
    // A universe text; false (nothing changed) when the reader refuses it.
    bool SetUniverseText(const wxString& text);
    // Sets both universe fields and moves the owner's registration; 0.
    int SetUniverse(int universeId, int universeType);
    static wxString GetUniverseName(int universeId, int universeType);

    // The seven numbers by index: 0 mode, 1 universe, 2 universe type,
    // 3 node, 4 port, 5 address, 6 default align. No user changes.
    void SetNumber(int index, int value);
    int GetNumber(int index) const;

    tbPatchUndoValue* SaveUndoValue() const;
    void RestoreUndoValue(const tbPatchUndoValue* value);
    void CopyFrom(const tbPatchProperty* other);
    void PrintDebug() const;

    // --- pqProperty ---
    void SaveToXml(wxXmlNode* parent) override;
    bool LoadValueFromXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    void MergeGridValue(wxPGProperty* row) override;
    // MergeGridValue for the next fixture of a selection that one text was
    // typed for; before is the same part of the fixture merged into these
    // rows just before (nothing else has written them since), or null.
    void MergeAfter(wxPGProperty* row, const tbPatchProperty* before);
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override;
    // 1 when this part orders first, -1 when after, 0 when equal: universe
    // patches, then node ports, then unpatched parts; a field that is -1
    // orders after a set one. A strict weak ordering.
    int Compare(const pqProperty* other) const override;
    wxVariant GetValueAsVariant() const override;
    void CopyFrom(pqMultiProperty* other) override;

    // --- grid rows (the part row and its five detail rows) ---
    void AppendGridRows(wxPGProperty* parent);
    void UpdateGridRows(wxPGProperty* partRow);
    void SetUniverseRowText(wxPGProperty* universeRow) const;
    // The text SetUniverseRowText shows on a row with these choices.
    wxString UniverseRowText(const wxPGChoices& choices) const;
    void SelectUniverseOnRow(wxPGProperty* universeRow, int universeId, int universeType) const;
    void SetNodeRowText(wxPGProperty* nodeRow) const;
    void SetAddressRowText(wxPGProperty* partRow) const;
    static int FindUniverseChoice(int universeId, int universeType, const wxPGChoices& choices);
    static int FindChoiceByValue(int value, const wxPGChoices& choices);
    // The value a universe choice carries for that universe.
    static int UniverseChoiceValue(int universeId, int universeType);

    // Asks for the memory that applying a patch reads, ahead of its use.
    void Prefetch() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_PatchMode);
        __builtin_prefetch(&m_PatchPart);
        __builtin_prefetch(&m_Parent);
    }

    void SetParent(tbMultiPatchProperty* parent) { m_Parent = parent; }
    tbMultiPatchProperty* GetParent() const { return m_Parent; }
    bool IsOnUniverse(int universeId, int universeType) const
    {
        return m_PatchMode == tbPATCH_UNIVERSE && m_Universe == universeId && m_UniverseType == universeType;
    }

    int m_PatchMode = tbPATCH_UNPATCHED;
    int m_Universe = -1;
    int m_UniverseType = 0;
    int m_NodeId = -1;
    int m_Port = -1;
    int m_Address = -1;
    int m_DefaultAlign = 0;
    wxString m_PatchItem;
    int m_PatchPart = 0;

private:
    // The address that a text gives, without changing anything; false when
    // the text is refused.
    bool ReadAddressText(const wxString& text, tbMultiPatchProperty* previous, int& address) const;
    bool ResolveAddress(const tbPatchAddressText& text, tbMultiPatchProperty* previous, int& address) const;
    // Commits an address and tells the universe of the universe fields.
    void ApplyAddress(int address);
    // The same with the universe of the universe fields looked up already.
    void ApplyAddress(int address, tbUniverse* universe);
    // Moves the universe fields and the owner's registration.
    // Moves the universe fields and the owner's registration. True when the
    // owner was registered, with the universe it was registered with (null
    // when there is none) in *registered.
    bool MoveToUniverse(int universeId, int universeType, tbUniverse** registered = nullptr,
                        tbPatchFoundUniverse* found = nullptr);
    void Touch();
    // Brings every row of the part up to date after a typed patch.
    void RefreshRows(wxPGProperty* partRow, const wxString& typed, bool nodeForm);
    // MergeGridValue on a part row, leaving the row being edited as it is.
    // With before (see MergeAfter), a row that still shows a value shows
    // before's, and is compared with before's field instead of being read.
    void MergeRows(wxPGProperty* partRow, wxPGProperty* edited, const tbPatchProperty* before = nullptr);
    // The detail row of that index (0 mode ... 4 address), or null.
    static wxPGProperty* DetailRow(wxPGProperty* partRow, unsigned index);

    tbMultiPatchProperty* m_Parent = nullptr;  // not owned: the property that owns this part
};

// A grid row's full name (its parents' names and its own, joined by ".")
// compared, and its full stops counted, without putting the name together:
// every selected fixture asks this of the same rows.
bool tbRowNameIs(const wxPGProperty* row, const wxString& name);
size_t tbRowNameDots(const wxPGProperty* row);

// A whole number as typed: blanks around it, an optional sign, digits, and an
// optional fraction that is dropped. Anything else, or a value beyond an int,
// is refused.
bool tbReadPatchNumber(const wxString& text, int& value);
