#include "common/ImportFile/PickList.h"

tbPickList::tbPickList(wxWindow* parent, wxWindowID id, const wxSize& size, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, size, style | wxLC_REPORT | wxLC_VIRTUAL)
{
}

void tbPickList::SetRows(std::vector<wxString> texts, size_t columns, const std::vector<wxColour>& colours)
{
    const long selected = GetSelectedRow();
    DeleteAllItems();
    m_Columns = columns ? columns : 1;
    m_Texts = std::move(texts);
    m_ColourIndex.assign(colours.size(), 0);
    m_Attributes.clear();
    for (size_t row = 0; row < colours.size(); ++row)
    {
        size_t k = 0;
        while (k < m_Attributes.size() && m_Attributes[k].GetTextColour() != colours[row])
            ++k;
        if (k == m_Attributes.size())
        {
            m_Attributes.emplace_back();
            m_Attributes.back().SetTextColour(colours[row]);
        }
        m_ColourIndex[row] = unsigned(k);
    }
    const long count = long(m_Texts.size() / m_Columns);
    SetItemCount(count);
    if (selected >= 0 && selected < count)
        EnsureVisible(selected);
    Refresh();
}

long tbPickList::GetSelectedRow() const
{
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

wxString tbPickList::GetCellText(long row, long column) const
{
    if (row < 0 || column < 0 || size_t(column) >= m_Columns)
        return wxString();
    const size_t index = size_t(row) * m_Columns + size_t(column);
    return index < m_Texts.size() ? m_Texts[index] : wxString();
}

wxString tbPickList::OnGetItemText(long item, long column) const
{
    return GetCellText(item, column);
}

wxItemAttr* tbPickList::OnGetItemAttr(long item) const
{
    if (item < 0 || size_t(item) >= m_ColourIndex.size())
        return nullptr;
    return &m_Attributes[m_ColourIndex[size_t(item)]];
}
