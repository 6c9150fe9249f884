#pragma once
#include "Library/Object/ObjectWithReference.h"
#include "Library/PropertyGridBaseClasses/Property.h"

#include <wx/arrstr.h>
#include <wx/list.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class pqPropertyGrid;
class pqUndoController;
class wxXmlNode;
class wxListItem;
class wxMenu;
class wxWindow;
class wxPGChoices;

wxDECLARE_EVENT(pqEVT_OBJECT_SELECTED, wxCommandEvent);
wxDECLARE_EVENT(pqEVT_OBJECT_DESELECTED, wxCommandEvent);
wxDECLARE_EVENT(pqEVT_OBJECT_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(pqEVT_OBJECT_STATE_CHANGED, wxCommandEvent);

// Modifier code carried by SetSelected: how the user selected.
enum pqModifierCode : int
{
    pqMODIFIER_CONTROL = 0x01,  // Ctrl (the command key)
    pqMODIFIER_SHIFT = 0x02,
    pqMODIFIER_ALT = 0x04,
    pqMODIFIER_LEFT_BUTTON = 8,
    pqMODIFIER_RIGHT_BUTTON = 16,
    pqMODIFIER_MIDDLE_BUTTON = 32,
};

class pqObjectWithProperties;
// Typed list of objects with properties passed between pools, filters, grids
// and canvases; it never owns its objects.
WX_DECLARE_LIST(pqObjectWithProperties, pqObjectWithPropertiesPool);

// Base of every editable show object: an ordered list of properties grouped
// under category properties, selection, a changed flag with the source of the
// last change, the owner grid and the undo controller.
class pqObjectWithProperties : public pqObjectWithReference
{
public:
    explicit pqObjectWithProperties(pqPropertyGrid* owner = nullptr);
    ~pqObjectWithProperties() override;

    // Records client data as change source and sets the changed flag for
    // pqEVT_OBJECT_CHANGED, then tells the listeners.
    void NotifyListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                         const wxString& text = wxEmptyString) override;

    // --- virtual operations ---
    virtual void CopyPropertiesFrom(pqObjectWithProperties* source);
    virtual pqObjectWithProperties* CreateInstance();
    // Writes the object's element as the parent's first child.
    virtual void SaveToXml(wxXmlNode* parent);
    virtual void SaveExtraXml(wxXmlNode* element);
    virtual void LoadFromXml(wxXmlNode* element);
    virtual void LoadExtraXml(wxXmlNode* element);
    virtual wxString GetDisplayText(const wxString& name);
    virtual void GetCellInfo(const wxString& name, wxListItem& cell);
    virtual void SetSelected(bool select, bool notify = true, int modifiers = 0);
    virtual void AppendContextMenu(wxMenu* menu);
    virtual void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr);
    virtual void UpdateChoices(pqProperty* property, wxPGChoices& choices);
    virtual void OnPropertyChanged(const wxString& name);
    virtual void OnTimer(int elapsedMs);
    // Asks for the memory the next OnTimer reads, some objects ahead in a
    // walk (see pqTickObjects): stage 0 may use only the object's address,
    // stage 1 comes later and may read what stage 0 asked for.
    virtual void PrefetchTick(int /*stage*/) const {}
    // False while OnTimer would do nothing: the main timer's walk leaves the
    // object out. A class that answers false must call TickNeedsChanged
    // whenever it may start to need ticks again.
    virtual bool NeedsTick() const { return true; }
    // After a change that may make NeedsTick true: the walk takes the object
    // in again unless its last making held it already.
    void WakeTick()
    {
        if (!m_InTickWalk)
        {
            m_InTickWalk = true;
            TickNeedsChanged();
        }
    }
    // Whether the walk's last making held the object (pqTickWalk keeps it).
    bool m_InTickWalk = false;
    // Some object's NeedsTick may have changed: the walk is made again.
    static void TickNeedsChanged()
    {
        ++ms_TickNeedsGeneration;
        if (ms_TickWakeHook)
            ms_TickWakeHook();
    }
    // Called when the walk may have gained objects (a need changed, the pool
    // changed), so a timer that rests while nothing needs ticks can wake.
    static inline void (*ms_TickWakeHook)() = nullptr;  // GUI thread
    static unsigned long GetTickNeedsGeneration() { return ms_TickNeedsGeneration; }
    static inline unsigned long ms_TickNeedsGeneration = 0;  // GUI thread
    virtual void MoveOrder(bool up);
    virtual void OnActivated();
    virtual wxArrayString GetSortKeys();
    virtual wxString GetHtmlHeader();
    virtual wxString GetHtmlRow();
    virtual wxString GetHtmlFooter();
    virtual void OnSelectionChanged(bool selected);

    // --- building the property list ---
    void AddProperty(pqProperty* property);
    void AddPropertyToCategory(pqProperty* property, const wxString& categoryLabel);
    void InsertProperty(pqProperty* category, const wxString& categoryName);
    void RemoveProperty(pqProperty* property);
    void SetXmlName(const wxString& name);
    const wxString& GetXmlName() const { return m_XmlName; }
    static wxString MakeKey(const wxString& text);

    // --- finding properties ---
    pqProperty* FindProperty(const wxString& name) const;
    // Changes whenever FindProperty may answer a name without a full stop
    // otherwise: a property of the list added, removed, renamed or gone, or
    // the list handed out by GetProperties.
    unsigned long GetLookupVersion() const { return m_LookupVersion; }
    // True while no property of the list has been added, removed, renamed or
    // gone since GetLookupVersion() was version: a property found then is
    // still there.
    bool IsLookupUnchanged(unsigned long version) const
    {
        return version == m_LookupVersion && m_NameIndex.size() == m_Properties.GetCount();
    }
    // FindProperty(name), given what it answered when GetLookupVersion() was
    // version: that answer while it still holds, else a new lookup.
    pqProperty* FindPropertyAgain(const wxString& name, pqProperty* found, unsigned long version) const;
    pqProperty* FindPropertyByLabel(const wxString& label) const;
    pqProperty* FindPropertyById(int id) const;
    pqProperty* GetChangedProperty(const wxString& name) const;
    pqProperty* GetProperty(size_t index) const;
    size_t GetPropertyCount() const { return m_Properties.GetCount(); }
    pqPropertyList* GetProperties(pqPropertyList* list = nullptr);
    void GetKeyProperties(pqPropertyList& list) const;
    wxArrayString GetPropertyNames(const wxString& categoryKey) const;

    // --- texts of properties ---
    wxString GetValueText(const wxString& name) const;
    wxString GetValueByLabel(const wxString& label) const;

    // --- selection and change state ---
    bool IsSelected() const { return m_Selected; }
    // Raised each time any object becomes selected (GUI thread): a list can
    // tell from it that no selection happened since it last looked.
    static unsigned long GetSelectionSerial() { return ms_SelectionSerial; }
    // Every object selected now, in no particular order (GUI thread): who
    // needs the selection of a large show reads it without walking the show.
    // An object enters with its selection and leaves with its deselection or
    // its end.
    static const std::vector<pqObjectWithProperties*>& GetSelectedObjects();
    bool IsChanged() const { return m_Changed; }
    void* GetChangeSource() const { return m_ChangeSource; }
    void SetChangeSource(void* source, bool changed);

    pqPropertyGrid* GetOwner() const { return m_Owner; }
    void SetOwner(pqPropertyGrid* owner) { m_Owner = owner; }
    pqUndoController* GetUndoController() const { return m_UndoController; }
    void SetUndoController(pqUndoController* controller) { m_UndoController = controller; }
    bool IsPrintable() const { return m_Printable; }
    void SetPrintable(bool printable) { m_Printable = printable; }

    // --- saving many objects ---
    // Elements end in list order, all before the parent's earlier children.
    static void SaveObjectsToXml(wxXmlNode* parent, pqObjectWithPropertiesPool& objects);
    // Elements end in the order of the sort keys (needs the sorted pool).
    static void SaveSortedObjectsToXml(wxXmlNode* parent, pqObjectWithPropertiesPool& objects,
                                       const wxString& sortKeys, bool continuing);

protected:
    pqPropertyList m_Properties;
    wxString m_CurrentCategory;
    wxString m_XmlName;
    bool m_Selected = false;
    bool m_Changed = false;
    // Its place in GetSelectedObjects() while selected (beside m_Selected, whose
    // writer keeps it).
    std::uint32_t m_SelectedSlot = 0;
    void* m_ChangeSource = nullptr;
    pqPropertyGrid* m_Owner = nullptr;
    pqUndoController* m_UndoController = nullptr;
    bool m_Printable = true;

private:
    friend class pqProperty;
    // FindProperty's index: one entry per property of m_Properties, in the
    // same order, with the hash of its name, so that a lookup reads one small
    // array instead of every property of the object. Every change of the
    // list and every rename of a property in it updates it at once (on the
    // GUI thread, as the list itself); a lookup only reads it.
    struct NameEntry
    {
        size_t hash;
        pqProperty* property;  // null once the property is gone
        bool multi;            // asked for child names
        bool anyName;          // a multi property whose child names do not follow its name
    };
    std::vector<NameEntry> m_NameIndex;
    unsigned long m_LookupVersion = 0;
    // Entries of multi properties that answer names not under their own.
    size_t m_AnyNameEntries = 0;
    static size_t NameHash(const wxString& name);
    void IndexInsert(size_t place, pqProperty* property);
    void IndexErase(size_t place);
    // A property of the list was renamed, or is going.
    void ReindexProperty(pqProperty* property);
    void ForgetIndexedProperty(pqProperty* property);
    // The walk that the index stands in for.
    pqProperty* FindPropertyByWalk(const wxString& name) const;
    // The first property named as the name up to its first full stop.
    pqProperty* FindByWholeName(const wxString& name) const;

    static unsigned long ms_SelectionSerial;
    static std::vector<pqObjectWithProperties*>& SelectedObjects();
    void EnterSelection();
    void LeaveSelection();
    wxDECLARE_DYNAMIC_CLASS(pqObjectWithProperties);
};

// Ticks objects in order. Each tick waits on memory (the object, what it
// points to); asking a few objects ahead lets those waits overlap.
template <class T>
void pqTickObjects(T* const* objects, size_t count, int elapsedMs)
{
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < count; ++i)
    {
        if (i + 3 * kAhead < count)
            __builtin_prefetch(objects[i + 3 * kAhead]);
        if (i + 2 * kAhead < count)
            objects[i + 2 * kAhead]->PrefetchTick(0);
        if (i + kAhead < count)
            objects[i + kAhead]->PrefetchTick(1);
        objects[i]->OnTimer(elapsedMs);
    }
}
