/*
 * Keeps one value per child name in m_Values, with value i belonging to name i; Setup sizes both
 * together, and each index check tests m_Values. The grid shows a string summary row with one
 * string child row per value. XML holds one element named for the label, with one attribute per
 * child. Undo states are heap copies of the whole vector, put back only when the counts still
 * match.
 */
#pragma once
// The shared body of the two complete multi-value kinds (signed integers and
// floats). Traits give what differs: the formats, how a number becomes a
// value and when a grid row's number counts as different.
#include "Library/PropertyGridBaseClasses/MultiProperty.h"
#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <vector>

template <typename Traits>
class pqMultiValueProperty : public pqMultiProperty
{
public:
    using Value = typename Traits::Value;

    // A default-constructed property has no children or values until Init is called.
    pqMultiValueProperty() { pqProperty::Init(nullptr, wxEmptyString); }

    pqMultiValueProperty(pqObjectWithProperties* owner, const wxString& label, const wxArrayString& childNames,
                         wxUint32 flags)
        : pqMultiProperty(owner)
    {
        Setup(owner, label, childNames, flags);
    }

    ~pqMultiValueProperty() override { pqForgetUndoStates(this); }

    // Sets up a default-constructed property; called once, before it has children.
    void Init(pqObjectWithProperties* owner, const wxString& label, const wxArrayString& childNames, wxUint32 flags)
    {
        // Refused once names exist, so names and values never fall out of step.
        wxCHECK_RET(m_ChildNames.IsEmpty(), "Init on a property that has child names");
        Setup(owner, label, childNames, flags);
    }

    const wxString& GetElementName() const { return m_ElementName; }

    // With names x and y holding 1 and 2, the integer kind gives "x=1,y=2,", trailing comma
    // included.
    wxString GetValueAsString() const override
    {
        wxString text;
        for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
            text += m_ChildNames[i] + wxT("=") + Traits::ValueText(m_Values[i]) + wxT(",");
        return text;
    }

    wxVariant GetValueAsVariant() const override { return wxVariant(GetValueAsString()); }

    // Any two properties of this kind compare as equal.
    int Compare(const pqProperty*) const override { return 0; }

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override
    {
        // The summary row is created before its children; the caller owns it when there is no
        // grid.
        wxPGProperty* summary = new wxStringProperty(GetLabel(), GetName(), SummaryText());
        if (grid)
            grid->Append(summary);
        for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
            summary->InsertChild(-1, new wxStringProperty(m_ChildNames[i], m_ChildNames[i],
                                                          Traits::ChildText(m_Values[i])));
        return summary;
    }

    void SaveToXml(wxXmlNode* element) override
    {
        if (!element)
            return;
        // The element name is made XML-safe, as the attribute names are.
        wxXmlNode* node = new wxXmlNode(element, wxXML_ELEMENT_NODE, MakeXmlName(m_ElementName));
        // E.g. label Pos with x and y gives one child element whose attributes x and y hold the
        // FileText of each value.
        for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
            node->AddAttribute(MakeXmlName(m_ChildNames[i]), Traits::FileText(m_Values[i]));
    }

    bool LoadValueFromXml(wxXmlNode* element) override
    {
        // A property with no children has nothing to read and counts as loaded.
        if (m_ChildNames.IsEmpty())
            return true;
        if (!element)
            return false;
        // Several such properties share one category element, each with an
        // element of its own: the one named for this property holds its values.
        const wxString name = MakeXmlName(m_ElementName);
        wxXmlNode* node = element->GetChildren();
        while (node && !(node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name))
            node = node->GetNext();
        if (!node)
            return false;
        bool answer = true;
        for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        {
            wxString text;
            // A missing attribute keeps the current value and does not count as failure.
            if (!node->GetAttribute(MakeXmlName(m_ChildNames[i]), &text))
                continue;
            // An empty attribute makes the load report false, but it is still passed on, and text
            // that cannot be read as a number sets the value to 0.
            if (text.empty())
                answer = false;
            SetValueFromVariant(wxVariant(text), static_cast<int>(i));
        }
        return answer;
    }

    bool SetValueFromGrid(wxPGProperty* row, pqProperty*) override
    {
        if (!row)
            return false;
        double number = 0;
        // A row without children is a child row whose position in its parent picks the value; text
        // that the parse rejects leaves the value as it was.
        if (row->GetChildCount() == 0)
        {
            const unsigned index = row->GetIndexInParent();
            if (index < m_Values.size() && ParseSeriesValue(GetRowText(row), m_SelectionIndex, number))
                m_Values[index] = Traits::FromNumber(number);
            wxPGProperty* summary = row->GetParent();
            if (summary && !summary->IsRoot() && !summary->IsCategory())
            {
                // The summary text is rebuilt so the parent row shows the new value at once.
                summary->SetValue(wxVariant(SummaryText()));
                if (wxPropertyGrid* grid = summary->GetGrid())
                    grid->RefreshEditor();
            }
            return false;
        }
        // An edited summary row sets the values in order from its comma-separated parts: "1,*,3"
        // sets the first and third and keeps the second, since "*" is skipped.
        const wxArrayString parts = SplitString(GetRowText(row), wxT(','));
        for (size_t j = 0; j < parts.GetCount() && j < m_ChildNames.GetCount(); ++j)
        {
            if (parts[j] == wxT("*") || !ParseSeriesValue(parts[j], m_SelectionIndex, number))
                continue;
            m_Values[j] = Traits::FromNumber(number);
            // The child row shows the value as stored (2.7 typed into an
            // integer row is stored and shown as 2).
            if (j < row->GetChildCount())
                row->Item(static_cast<unsigned>(j))->SetValueFromString(Traits::ChildText(m_Values[j]),
                                                                         wxPG_PROGRAMMATIC_VALUE);
        }
        // Always false, on either path.
        return false;
    }

    void* CreateUndoState() override { return new std::vector<Value>(m_Values); }

    void RestoreUndoState(void* saved) override
    {
        const auto* values = static_cast<std::vector<Value>*>(saved);
        // A record taken when the count differed is ignored.
        if (values && values->size() == m_Values.size())
            m_Values = *values;
    }

    void DeleteUndoState(void* saved) override { delete static_cast<std::vector<Value>*>(saved); }

    void SetValueFromVariant(const wxVariant& value, int index) override
    {
        // An index outside the values is ignored.
        if (index < 0 || static_cast<size_t>(index) >= m_Values.size())
            return;
        double number = 0;
        pqVariantToNumber(value, number);  // no finite number: 0
        // The flag compares the number as read, before FromNumber turns it into a stored value.
        if (number != static_cast<double>(m_Values[index]))
            m_Modified = true;
        m_Values[index] = Traits::FromNumber(number);
    }

    void MergeGridValue(wxPGProperty* row) override
    {
        // Only child rows are compared; a summary row is left as it is.
        if (!row || row->GetChildCount() != 0)
            return;
        const unsigned index = row->GetIndexInParent();
        if (index >= m_Values.size())
            return;
        double number = 0;
        const wxString text = GetRowText(row);
        // When the child's text is not a number or differs from this value, both the child and its
        // summary row become unspecified.
        if (!text.ToCDouble(&number) || Traits::Differs(number, m_Values[index]))
        {
            row->SetValueToUnspecified();
            wxPGProperty* summary = row->GetParent();
            if (summary && !summary->IsRoot() && !summary->IsCategory())
                summary->SetValueToUnspecified();
        }
    }

protected:
    // With x and y holding 1 and 2, the integer kind gives "x: 1 y: 2 ".
    wxString SummaryText() const
    {
        wxString text;
        for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
            text += m_ChildNames[i] + Traits::SummaryText(m_Values[i]);
        return text;
    }

    // Checked against the values, not the names, so an index beyond the values is rejected even
    // where a name exists.
    bool IndexValid(unsigned index) const { return index < m_Values.size(); }

    std::vector<Value> m_Values;
    wxString m_ElementName;

private:
    void Setup(pqObjectWithProperties* owner, const wxString& label, const wxArrayString& childNames, wxUint32 flags)
    {
        m_Values.assign(childNames.GetCount(), Value());
        // The label is kept as the element name for XML saving and loading.
        m_ElementName = label;
        pqProperty::Init(owner, label, wxPG_LABEL_STRING, flags);
        m_ChildNames.Clear();
        for (const wxString& child : childNames)
            m_ChildNames.Add(child);
    }
};
