#pragma once
#include "Library/Object/Object.h"

#include <wx/arrstr.h>
#include <wx/list.h>
#include <wx/string.h>
#include <wx/variant.h>
#include <wx/propgrid/property.h>

#include <atomic>
#include <cstddef>

class pqObjectWithProperties;
class wxPropertyGrid;
class wxXmlNode;
class wxWindow;
class wxEvent;

// Property flags; several combine (a read-only, hidden, unsaved key property is 0x53).
enum pqPropertyFlags : wxUint32
{
    pqPROPERTY_READONLY = 0x01,      // grid row disabled
    pqPROPERTY_HIDDEN = 0x02,        // grid row hidden, with its children
    pqPROPERTY_PASSWORD = 0x04,      // grid row masked
    pqPROPERTY_UNIQUE = 0x08,        // integer moved on until unique in the pool
    pqPROPERTY_NOT_SAVED = 0x10,     // never written to nor read from XML
    pqPROPERTY_KEY = 0x40,           // list column and searched column
    pqPROPERTY_CONFIRM = 0x100,      // ask before a grid edit is applied
    pqPROPERTY_TELL_OWNER = 0x200,   // owner's OnPropertyChanged after a grid edit
    pqPROPERTY_NO_UNDO = 0x400,      // never recorded by the undo controller
    pqPROPERTY_SERIES = 0x800,       // value series across the edited objects
};

// The texts that name a property. The properties that the objects of one
// kind make alike (by Init, then AddProperty) share one counted copy, so a
// show's thousands of objects do not each hold their own; a property whose
// text is changed otherwise gets a copy of its own first, so no other
// property sees the change. A shared copy is never changed.
struct pqPropertyTexts
{
    wxString name, label, category, xmlName;
    std::atomic<long> refs{1};
    // How it was made from the texts it came from (held while it lives):
    // 0 a property's own copy (no source), else the step that made it.
    pqPropertyTexts* source = nullptr;
    unsigned char step = 0;
    size_t key = 0;
};

// Abstract base of every property kind. A property is one grid row, one XML
// attribute, one undo snapshot and one value that copies, filters and lists use.
class pqProperty : public pqObject
{
public:
    explicit pqProperty(pqObjectWithProperties* owner = nullptr);
    ~pqProperty() override;

    pqProperty(const pqProperty&) = delete;
    pqProperty& operator=(const pqProperty&) = delete;

    // Name becomes the label when the toolkit's label marker (wxPG_LABEL) is
    // passed; ends by deriving the XML name from the label. The default is the
    // marker's text, which needs no initialised property-grid module.
    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0);

    // --- operations every kind implements or may override ---
    // Makes the property's grid row and appends it when grid is not null (base: none).
    virtual wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid);
    // Adds the attribute named by the XML name to the element.
    virtual void SaveToXml(wxXmlNode* element) = 0;
    // Reads from the child element named by the category key (or from the
    // element itself when the key is empty); false when there is none.
    virtual bool LoadFromXml(wxXmlNode* element);
    // Reads the attribute (empty text when missing); true when it was not empty.
    virtual bool LoadValueFromXml(wxXmlNode* element);
    // Takes the row's value; previous is the same property of the previously
    // edited object or null. True asks the grid to write the text back.
    virtual bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) = 0;
    // Heap copy of the value only this property can interpret (base: null).
    virtual void* CreateUndoState();
    // Puts a saved value back without setting the modified flag.
    virtual void RestoreUndoState(void* saved);
    virtual void DeleteUndoState(void* saved);
    // Sets the value, marking it modified when it differs; childIndex selects
    // the child of a kind with several values.
    virtual void SetValueFromVariant(const wxVariant& value, int childIndex = 0) = 0;
    // Makes the row's value unspecified when this property's value differs.
    virtual void MergeGridValue(wxPGProperty* row) = 0;
    virtual wxString GetValueAsString() const = 0;
    virtual wxString GetDisplayString() const;  // base: GetValueAsString
    virtual bool IsCategory() const;            // base: false
    // -1, 0 or 1 against a property of the same kind.
    virtual int Compare(const pqProperty* other) const = 0;
    virtual wxString GetChangeConfirmation(wxPGProperty* row) const;
    virtual void UpdateXmlName();
    virtual bool OnGridButton(wxPropertyGrid* grid, wxWindow* editor, wxEvent& event);
    virtual int GetValueAsInt() const;  // base: 0
    virtual wxVariant GetValueAsVariant() const = 0;
    virtual void SetExpanded(bool expanded);  // base: no effect
    // Asks for the memory that an edit of this property reads, a few objects
    // before the grid's edit of a selection comes to it: stage 0 first, then
    // 1, then 2, each reading only what the stage before asked for (base:
    // stage 0 asks for the property itself).
    virtual void PrefetchEdit(int stage) const
    {
        if (stage == 0)
            __builtin_prefetch(this);
    }

    // --- plain accessors ---
    const wxString& GetLabel() const { return m_Texts->label; }
    void SetLabel(const wxString& label);  // XML name untouched
    const wxString& GetName() const { return m_Texts->name; }
    // A property in an object's list keeps that object's name index true.
    void SetName(const wxString& name);
    const wxString& GetCategory() const { return m_Texts->category; }
    void SetCategory(const wxString& category);
    const wxString& GetXmlName() const { return m_Texts->xmlName; }
    void SetXmlName(const wxString& xmlName);
    // Whether the two share one copy of their texts (for tests).
    bool SharesTextsWith(const pqProperty& other) const { return m_Texts == other.m_Texts; }

    wxUint32 GetFlags() const { return m_Flags; }
    void SetFlags(wxUint32 flags) { m_Flags = flags; }
    bool HasFlag(wxUint32 flag) const { return (m_Flags & flag) != 0; }
    void AddFlag(wxUint32 flag) { m_Flags |= flag; }
    void RemoveFlag(wxUint32 flag) { m_Flags &= ~flag; }

    pqObjectWithProperties* GetOwner() const { return m_Owner; }
    void SetOwner(pqObjectWithProperties* owner) { m_Owner = owner; }

    bool IsMulti() const { return m_Multi; }
    int GetSelectionIndex() const { return m_SelectionIndex; }
    void SetSelectionIndex(int index) { m_SelectionIndex = index; }
    int GetId() const { return m_Id; }
    void SetId(int id) { m_Id = id; }
    bool IsModified() const { return m_Modified; }
    void SetModified(bool modified) { m_Modified = modified; }
    int GetSeriesStep() const { return m_SeriesStep; }
    void SetSeriesStep(int step) { m_SeriesStep = step; }

    // pqXmlName of the text; the empty text gives the XML name.
    wxString MakeXmlName(const wxString& text) const;

protected:
    // The full text of a grid row's value (a password row is not masked);
    // works for rows that are not in a grid; empty for an unspecified value.
    static wxString GetRowText(wxPGProperty* row);

    wxUint32 m_Flags = 0;
    pqObjectWithProperties* m_Owner = nullptr;
    bool m_Multi = false;
    int m_SelectionIndex = 0;
    int m_Id = -1;
    bool m_Modified = true;
    int m_SeriesStep = 1;

private:
    friend class pqObjectWithProperties;
    pqPropertyTexts* m_Texts;
    // Makes the texts this property's own copy when they are shared; returns
    // the texts it held before, to be let go (ReleaseTexts) once the change
    // is made (the new value may be one of them), or null.
    pqPropertyTexts* UnshareTexts();
    static void ReleaseTexts(pqPropertyTexts* texts);
    // Takes the texts (counted already) in place of the present ones; keeps
    // the name index true when the name changes.
    void TakeTexts(pqPropertyTexts* texts);
    // AddProperty's naming: the category key, and the name made of it and
    // the label (a category property keeps its name).
    void PlaceInCategory(const wxString& categoryKey);
    // The object whose name index holds this property; never copied along.
    struct IndexLink
    {
        pqObjectWithProperties* object = nullptr;
        IndexLink() = default;
        IndexLink(const IndexLink&) {}
        IndexLink& operator=(const IndexLink&) { return *this; }
    };
    IndexLink m_IndexLink;
};

// Typed list of properties; it never owns them (they are members of the kinds).
WX_DECLARE_LIST(pqProperty, pqPropertyList);

// Splits at the separator, trimming each part; a trailing separator adds no
// empty part, an empty text gives an empty array.
// The one way element, category and attribute names are made from labels,
// on writing and on reading: blanks become "_", & ' " < > ( ) are dropped,
// any other character that an XML name cannot hold becomes "_", and a name
// that cannot start as it is gets a leading "_". A text that already makes a
// valid name this way comes out as before, so existing files keep loading.
wxString pqXmlName(const wxString& text);

wxArrayString SplitString(const wxString& text, wxChar separator);

// "start" or "start/step": value = start + index * step. False for any other
// shape or a part that is not a number.
bool ParseSeriesValue(const wxString& text, int index, double& value);
