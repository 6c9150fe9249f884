#include "Library/PropertyGridBaseClasses/PropertyGrid.h"

#include <memory>

#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/props.h>

#include <memory>
#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(pqPropertyGrid, wxPropertyGrid);

int pqPropertyGrid::PeerSelection::ms_Depth = 0;

// clang-format off
wxBEGIN_EVENT_TABLE(pqPropertyGrid, wxPropertyGrid)
    EVT_PG_CHANGED(wxID_ANY, pqPropertyGrid::OnPropertyChanged)
    EVT_PG_ITEM_EXPANDED(wxID_ANY, pqPropertyGrid::OnItemExpanded)
    EVT_PG_ITEM_COLLAPSED(wxID_ANY, pqPropertyGrid::OnItemCollapsed)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DELETED, pqPropertyGrid::OnObjectDeleted)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_CHANGED, pqPropertyGrid::OnObjectChanged)
    EVT_TIMER(pqPropertyGrid::ID_TIMER, pqPropertyGrid::OnIdleUpdate)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
// Masks a row and every row below it, so that the child rows of a composed
// password row do not show its parts in the clear.
void MaskRows(wxPGProperty* row)
{
    row->SetAttribute(wxPG_STRING_PASSWORD, true);
    for (unsigned int i = 0; i < row->GetChildCount(); ++i)
        MaskRows(row->Item(i));
}
}  // namespace

// Child rows are compared too: a multi-value property compares only child
// rows, and without this its child rows would show the first object's
// values as if every object shared them.
void pqPropertyGrid::MergeChildRows(pqObjectWithProperties* object, wxPGProperty* row)
{
    for (unsigned int i = 0; i < row->GetChildCount(); ++i)
    {
        wxPGProperty* child = row->Item(i);
        if (pqProperty* own = object->FindProperty(child->GetName()))
            own->MergeGridValue(child);
        MergeChildRows(object, child);
    }
}

pqPropertyGrid::pqPropertyGrid() : m_Timer(this, ID_TIMER, 100)
{
    InitFields();
}

pqPropertyGrid::pqPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxPropertyGrid(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name), m_Timer(this, ID_TIMER, 100)
{
    InitFields();
    SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
    SetWindowStyleFlag(wxPG_NO_INTERNAL_BORDER);
    m_Timer.StartPeriodic();
}

void pqPropertyGrid::InitFields()
{
    wxPGCell unspecified;
    unspecified.SetText(wxT("<..>"));
    SetUnspecifiedValueAppearance(unspecified);
    m_UndoController = nullptr;
    m_FillOnlyWhenShown = false;
    m_RefillPending = true;
    m_Applying = false;
    m_SavedState.clear();
}

pqPropertyGrid::~pqPropertyGrid()
{
    m_Timer.Stop();
    m_Objects.Clear();
    m_ObjectSet.clear();
}

// ---------------------------------------------------------------------------
// Shown objects

void pqPropertyGrid::ObjectSelected(pqObjectWithProperties* object)
{
    if (!object || m_ObjectSet.count(object))
        return;
    // The rows are built anew for the new objects: what was typed goes to
    // the objects it was typed for.
    if (!PeerSelection::Active())
    {
        ApplyTypedValue();
        if (m_ObjectSet.count(object))
            return;
    }
    object->AddReference(this);
    m_Objects.Append(object);
    m_ObjectSet.insert(object);
    MarkRefill();
}

void pqPropertyGrid::MarkRefill()
{
    m_RefillPending = true;
    m_Timer.Wake();
}

bool pqPropertyGrid::ObjectDeselected(pqObjectWithProperties* object, bool removeReference)
{
    if (!object)
        return false;
    // Typed for the objects shown until now, this one included.
    if (m_ObjectSet.count(object) && !PeerSelection::Active())
        ApplyTypedValue();
    if (removeReference)
        object->RemoveReference(this);
    if (!RemoveShown(object))
        return false;
    MarkRefill();
    return true;
}

void pqPropertyGrid::ApplyTypedValue()
{
    // Inside an edit the value is being applied already (its question may be
    // open), and the editor's flag is cleared once it has been.
    if (m_Applying || m_Objects.IsEmpty() || !GetSelection() || !IsEditorsValueModified())
        return;
    CommitChangesFromEditor();
}

void pqPropertyGrid::DiscardTypedValue()
{
    if (IsEditorsValueModified())
        EditorsValueWasNotModified();
}

bool pqPropertyGrid::RemoveShown(const wxObject* object)
{
    if (!m_ObjectSet.erase(object))
        return false;
    ++m_Removals;
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
    {
        if (static_cast<const wxObject*>(node->GetData()) == object)
        {
            m_Objects.Erase(node);
            break;
        }
    }
    return true;
}

bool pqPropertyGrid::IsShowing(const pqObjectWithProperties* object) const
{
    return m_ObjectSet.count(object) != 0;
}

void pqPropertyGrid::ClearObjects()
{
    Clear();
    m_Objects.Clear();
    m_ObjectSet.clear();
    ++m_Removals;
}

void pqPropertyGrid::CopyShown(std::vector<pqObjectWithProperties*>& objects) const
{
    objects.clear();
    objects.reserve(m_Objects.GetCount());
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        objects.push_back(static_cast<pqObjectWithProperties*>(node->GetData()));
}

void pqPropertyGrid::GetObjects(pqObjectWithPropertiesPool& list) const
{
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        list.Append(static_cast<pqObjectWithProperties*>(node->GetData()));
}

void pqPropertyGrid::GetObjects(pqObjectList& list) const
{
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        list.Append(node->GetData());
}

// ---------------------------------------------------------------------------
// Rebuilding

wxPGProperty* pqPropertyGrid::AddPropertyRows(pqProperty* property)
{
    wxPGProperty* row = property->AddPropertyToPropertyGrid(this);
    if (!row)
        return nullptr;
    if (property->HasFlag(pqPROPERTY_READONLY))
        EnableProperty(row, false);
    if (property->HasFlag(pqPROPERTY_HIDDEN))
        row->Hide(true, wxPG_RECURSE);
    if (property->HasFlag(pqPROPERTY_PASSWORD))
        MaskRows(row);
    return row;
}

void pqPropertyGrid::BeginRebuild()
{
    // Only a grid that was visible comes back visible: a rebuild must not
    // bring up a grid its owner has hidden.
    m_WasShown = IsShown();
    Show(false);
    m_SavedState = SaveEditableState(ScrollPosState);
    Clear();
}

void pqPropertyGrid::EndRebuild()
{
    RestoreEditableState(m_SavedState, AllStates);
    Show(m_WasShown);
}

void pqPropertyGrid::FillFromSelection()
{
    if (m_FillOnlyWhenShown && !IsShownOnScreen())
        return;
    BeginRebuild();
    if (m_Objects.IsEmpty())
    {
        Show(m_WasShown);
        return;
    }

    auto* first = static_cast<pqObjectWithProperties*>(m_Objects.GetFirst()->GetData());
    pqPropertyList* properties = first->GetProperties();
    for (auto pnode = properties->GetFirst(); pnode; pnode = pnode->GetNext())
    {
        pqProperty* property = pnode->GetData();
        wxPGProperty* row = AddPropertyRows(property);
        if (!row)
            continue;
        const wxString name = row->GetName();
        for (auto onode = m_Objects.GetFirst(); onode; onode = onode->GetNext())
        {
            auto* object = static_cast<pqObjectWithProperties*>(onode->GetData());
            pqProperty* own = object->FindProperty(name);
            if (!own)
            {
                if (row->IsCategory())
                    HideProperty(row, true, wxPG_RECURSE);
                else
                    DeleteProperty(row);
                break;
            }
            own->MergeGridValue(row);
            MergeChildRows(object, row);
        }
    }
    EndRebuild();
}

void pqPropertyGrid::FillFromObject(pqObjectWithProperties* object)
{
    if (m_FillOnlyWhenShown && !IsShownOnScreen())
        return;
    BeginRebuild();
    if (object)
    {
        pqPropertyList* properties = object->GetProperties();
        for (auto node = properties->GetFirst(); node; node = node->GetNext())
            AddPropertyRows(node->GetData());
    }
    EndRebuild();
}

void pqPropertyGrid::AppendObjectProperties(pqObjectWithProperties* object)
{
    if (m_FillOnlyWhenShown && !IsShownOnScreen())
        return;
    if (!object)
        return;
    m_SavedState = SaveEditableState(ScrollPosState);

    wxPGProperty* lastKept = nullptr;
    wxPropertyGridIterator it = GetIterator(wxPG_ITERATE_ALL);
    while (!it.AtEnd())
    {
        wxPGProperty* row = *it;
        pqProperty* own = object->FindProperty(row->GetName());
        if (own)
        {
            own->MergeGridValue(row);
            lastKept = row;
            ++it;
            continue;
        }
        // Deleting takes the row's children along; start again behind the
        // last row that stays.
        DeleteProperty(row);
        if (lastKept)
        {
            it = GetIterator(wxPG_ITERATE_ALL, lastKept);
            ++it;
        }
        else
        {
            it = GetIterator(wxPG_ITERATE_ALL);
        }
    }
}

void pqPropertyGrid::RefreshComposedRow(wxPGProperty* row, pqProperty* property)
{
    // The rows the property would make now carry the texts a rebuild shows:
    // the summary, not the raw value text, and one text per child.
    std::unique_ptr<wxPGProperty> fresh(property->AddPropertyToPropertyGrid(nullptr));
    if (!fresh)
        return;
    row->SetValue(fresh->GetValue(), nullptr, wxPG_SETVAL_REFRESH_EDITOR);
    for (unsigned i = 0; i < row->GetChildCount() && i < fresh->GetChildCount(); ++i)
        row->Item(i)->SetValue(fresh->Item(i)->GetValue());
    EnableProperty(row, !property->HasFlag(pqPROPERTY_READONLY));
    const bool hidden = property->HasFlag(pqPROPERTY_HIDDEN);
    if (row->HasFlag(wxPG_PROP_HIDDEN) != hidden)
        HideProperty(row, hidden, wxPG_RECURSE);
    RefreshProperty(row);
}

void pqPropertyGrid::RefreshValues()
{
    for (wxPropertyGridIterator it = GetIterator(wxPG_ITERATE_NORMAL); !it.AtEnd(); ++it)
    {
        wxPGProperty* row = *it;
        const wxString name = row->GetName();
        bool differs = false;
        pqProperty* reference = nullptr;
        wxUint32 referenceFlags = 0;
        bool first = true;
        for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        {
            auto* object = static_cast<pqObjectWithProperties*>(node->GetData());
            pqProperty* property = object->FindProperty(name);
            if (first)
            {
                first = false;
                reference = property;
                referenceFlags = property ? property->GetFlags() : 0;
            }
            else
            {
                if (reference && property &&
                    (reference->Compare(property) != 0 || referenceFlags != property->GetFlags()))
                    differs = true;
                if (differs)
                {
                    // Differing values show "<..>", never one object's value alone.
                    if (!row->IsValueUnspecified())
                        row->SetValueToUnspecified();
                    continue;
                }
            }
            if (!property || !object->IsChanged() || !property->IsModified())
                continue;
            if (property->IsMulti())
            {
                // A composed row is refreshed whole from its summary row, so
                // the flag stays set until the child rows have their values
                // too; a child row has nothing left to do then.
                if (row->GetName() != property->GetName())
                    continue;
                RefreshComposedRow(row, property);
                property->SetModified(false);
                continue;
            }
            const wxVariant value = property->GetValueAsVariant();
            if (!value.IsNull())
            {
                row->SetValue(value, nullptr, wxPG_SETVAL_REFRESH_EDITOR);
                EnableProperty(row, !property->HasFlag(pqPROPERTY_READONLY));
                const bool hidden = property->HasFlag(pqPROPERTY_HIDDEN);
                if (row->HasFlag(wxPG_PROP_HIDDEN) != hidden)
                    HideProperty(row, hidden, wxPG_RECURSE);
                RefreshProperty(row);
            }
            property->SetModified(false);
        }
    }
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        static_cast<pqObjectWithProperties*>(node->GetData())->SetChangeSource(nullptr, false);
}


// ---------------------------------------------------------------------------
// Edits

void pqPropertyGrid::OnPropertyChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* row = event.GetProperty();
    if (m_Objects.IsEmpty() || !row)
        return;
    const wxString name = row->GetName();

    // A copy: a listener or hook may change the selection while we apply.
    std::vector<pqObjectWithProperties*> objects;
    CopyShown(objects);
    // Each object's property as found here, and the object's lookup version
    // then: the edit looks again only where the answer may have changed.
    std::vector<std::pair<pqProperty*, unsigned long>> found;
    found.reserve(objects.size());

    // The question comes before any object changes, so that Cancel leaves
    // every object as it was and opens no undo step.
    m_Applying = true;
    for (pqObjectWithProperties* object : objects)
    {
        pqProperty* property = object->FindProperty(name);
        found.emplace_back(property, object->GetLookupVersion());
        if (!property || !property->HasFlag(pqPROPERTY_CONFIRM))
            continue;
        const int answer = pqMessageBox(property->GetChangeConfirmation(row), wxGetTranslation(wxT("Warning")),
                                        wxOK | wxCANCEL | wxICON_EXCLAMATION, this);
        if (answer != wxOK)
        {
            FillFromSelection();
            m_Applying = false;
            return;
        }
        // The selection may have changed while the question was open.
        CopyShown(objects);
        found.clear();
        break;
    }
    if (objects.empty())
    {
        m_Applying = false;
        return;
    }

    pqObjectWithProperties* firstObject = objects.front();
    if (m_UndoController && firstObject->GetUndoController())
        m_UndoController->BeginUndoStep();

    int index = 0;
    pqProperty* previous = nullptr;
    // While no object has left the shown ones, each is still shown.
    const unsigned long removals = m_Removals;
    // A large selection walks objects far apart in memory: a few objects
    // ahead, each property found before is asked for the memory its edit
    // reads, in stages (see pqProperty::PrefetchEdit), while its object is
    // shown and still holds it.
    const size_t ahead[] = {8, 4, 2};
    for (size_t i = 0; i < objects.size(); ++i)
    {
        for (int stage = 0; stage < 3 && m_Removals == removals; ++stage)
        {
            const size_t later = i + ahead[stage];
            if (later < found.size() && found[later].first && objects[later]->IsLookupUnchanged(found[later].second))
                found[later].first->PrefetchEdit(stage);
        }
        pqObjectWithProperties* object = objects[i];
        if (m_Removals != removals && !m_ObjectSet.count(object))
            continue;  // deselected or deleted by an earlier object's hook
        pqProperty* property = i < found.size() ? object->FindPropertyAgain(name, found[i].first, found[i].second)
                                                : object->FindProperty(name);
        if (!property)
            continue;
        if (pqUndoController* undo = object->GetUndoController())
            undo->AddUndoState(property, property->CreateUndoState());
        property->SetSelectionIndex(index);
        if (property->SetValueFromGrid(row, previous))
            row->SetValueFromString(property->GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
        object->PostToListeners(pqEVT_OBJECT_CHANGED, this, property->GetId(), wxEmptyString);
        if (property->HasFlag(pqPROPERTY_TELL_OWNER))
            object->OnPropertyChanged(property->GetName());
        ++index;
        previous = property;
    }
    m_Applying = false;
}

void pqPropertyGrid::SetExpandedOfObjects(wxPropertyGridEvent& event, bool expanded)
{
    wxPGProperty* row = event.GetProperty();
    if (m_Objects.IsEmpty() || !row)
        return;
    const wxString name = row->GetName();
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        if (pqProperty* property = static_cast<pqObjectWithProperties*>(node->GetData())->FindProperty(name))
            property->SetExpanded(expanded);
}

void pqPropertyGrid::OnItemExpanded(wxPropertyGridEvent& event)
{
    SetExpandedOfObjects(event, true);
}

void pqPropertyGrid::OnItemCollapsed(wxPropertyGridEvent& event)
{
    SetExpandedOfObjects(event, false);
}

// ---------------------------------------------------------------------------
// Notifications of the shown objects

void pqPropertyGrid::OnObjectDeleted(wxCommandEvent& event)
{
    // Not through the virtual ObjectDeselected: a derived grid that ignores
    // deselections must still never keep a deleted object.
    if (RemoveShown(event.GetEventObject()))
        MarkRefill();
}

void pqPropertyGrid::OnObjectChanged(wxCommandEvent& event)
{
    if (event.GetClientData() == static_cast<void*>(this))
        return;
    if (event.GetString().empty())
        MarkRefill();
}

void pqPropertyGrid::OnIdleUpdate(wxTimerEvent&)
{
    if (m_Applying)
        return;
    if (m_RefillPending)
    {
        m_RefillPending = false;
        if (m_Objects.GetCount() == 1)
            FillFromObject(static_cast<pqObjectWithProperties*>(m_Objects.GetFirst()->GetData()));
        else
            FillFromSelection();
        return;
    }
    // Nothing shown: nothing to look at until an object or a rebuild comes.
    if (m_Objects.IsEmpty())
    {
        m_Timer.Rest();
        return;
    }
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
    {
        auto* object = static_cast<pqObjectWithProperties*>(node->GetData());
        if (object->IsChanged() && object->GetChangeSource() != static_cast<void*>(this))
        {
            RefreshValues();
            break;
        }
    }
}
