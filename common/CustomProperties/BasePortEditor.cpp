// The softpatch editor opened from a port's grid buttons. The editor writes
// straight into the port's tables, so the port keeps it in a weak reference
// and detaches it before the tables go.
#include "common/CustomProperties/BasePortProperty.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/Softpatch/SoftpatchDialog.h"
#include "common/TembraObjects/Universe.h"

static_assert(sizeof(int) == sizeof(uint32_t) && sizeof(int) == sizeof(int32_t),
              "the editor's int tables are the port's 32-bit tables");

namespace
{
// The port's unsigned tables seen as the editor's ints (same size; the
// signed view of an unsigned object is an allowed alias).
int* AsInt(uint32_t* table)
{
    return reinterpret_cast<int*>(table);
}
}  // namespace

bool tbBasePortProperty::OpenSoftpatchEditor(wxWindow* parent, tbSoftpatchEditorKind kind, const wxString& title,
                                             const tbSoftpatchEditorFields& f)
{
    CloseSoftpatchEditor();

    tbSoftpatchDialog* dialog = nullptr;
    switch (kind)
    {
    case tbSOFTPATCH_EDITOR_DUAL_CUSTOM:
        if (f.primaryOffset && f.secondaryOffset && f.merge)
            dialog = new tbSoftpatchDialog(parent, title, *f.primaryOffset, *f.secondaryOffset, AsInt(f.merge));
        break;
    case tbSOFTPATCH_EDITOR_DUAL:
        if (f.primary && f.secondary && f.merge)
            dialog = new tbSoftpatchDialog(parent, title, AsInt(f.primary), AsInt(f.secondary), AsInt(f.merge));
        break;
    case tbSOFTPATCH_EDITOR_FLEX:
        if (f.primary && f.secondary && f.merge && f.flexMode && f.flexNumber && f.flexKind && f.flexChannel)
        {
            m_EditorFlexNumber = *f.flexNumber;
            m_EditorFlexKind = *f.flexKind;
            m_EditorFlexTarget[0] = f.flexNumber;
            m_EditorFlexTarget[1] = f.flexKind;
            dialog = new tbSoftpatchDialog(parent, title, AsInt(f.primary), AsInt(f.secondary), AsInt(f.merge),
                                           f.flexMode, &m_EditorFlexNumber, &m_EditorFlexKind, f.flexChannel);
        }
        break;
    case tbSOFTPATCH_EDITOR_TRIPLE:
        if (f.primary && f.secondary && f.tertiary && f.merge)
        {
            dialog = new tbSoftpatchDialog(parent, title, AsInt(f.primary), AsInt(f.secondary), AsInt(f.tertiary),
                                           AsInt(f.merge));
            dialog->SetPatchLabels(tbUniverse::FindInPool(f.sourceNumber[2], f.sourceKind[2]), 2);
        }
        break;
    }
    if (!dialog)
        return false;

    dialog->SetPatchLabels(tbUniverse::FindInPool(f.sourceNumber[0], f.sourceKind[0]), 0);
    dialog->SetPatchLabels(tbUniverse::FindInPool(f.sourceNumber[1], f.sourceKind[1]), 1);

    if (kind == tbSOFTPATCH_EDITOR_FLEX)
    {
        // The editor writes the flex universe into the copy when it closes
        // (and hides); the port takes it then, registration and all, once.
        // A port that went or detached the editor first has dropped the
        // token, so nothing is taken.
        m_EditorToken = std::make_shared<tbBasePortProperty*>(this);
        std::weak_ptr<tbBasePortProperty*> token = m_EditorToken;
        dialog->Bind(wxEVT_SHOW, [token, dialog](wxShowEvent& event) {
            event.Skip();
            if (event.GetEventObject() != dialog || event.IsShown())
                return;
            std::shared_ptr<tbBasePortProperty*> alive = token.lock();
            if (alive)
                (*alive)->TakeEditorFlexUniverse();
        });
    }

    pqObjectWithProperties* owner = GetOwner();
    if (owner && owner->GetUndoController())
    {
        pqUndoController* undo = owner->GetUndoController();
        undo->BeginUndoStep();
        undo->AddUndoState(this, CreateUndoState());
    }

    m_SoftpatchEditor = dialog;
    dialog->Show();
    if (owner)
        owner->OnPropertyChanged(GetName());
    return true;
}

void tbBasePortProperty::TakeEditorFlexUniverse()
{
    m_EditorToken.reset();
    if (m_EditorFlexTarget[0] && m_EditorFlexTarget[1])
        SetUniverse(*m_EditorFlexTarget[0], *m_EditorFlexTarget[1], m_EditorFlexNumber, m_EditorFlexKind);
    m_EditorFlexTarget[0] = m_EditorFlexTarget[1] = nullptr;
}

void tbBasePortProperty::CloseSoftpatchEditor()
{
    m_EditorToken.reset();
    tbSoftpatchDialog* dialog = m_SoftpatchEditor.get();
    m_SoftpatchEditor.Release();
    if (dialog && !dialog->IsDetached())
        dialog->DetachPort();
}
