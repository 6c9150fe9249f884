/*
 * Turns a list of objects with properties into one HTML sheet, then prints or previews it.
 * MakeSheet writes a heading from the title and a line with the subtitle and print time, then one
 * table per kind of printable object, optionally sorted by that kind's keys. Print hands the sheet
 * to the toolkit's HTML printer, showing the print dialog through the modal seam first.
 */
#include "Library/Object/PoolPrint.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/SortedPool.h"

#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/printdlg.h>
#include <wx/prntbase.h>

#include <memory>
#include <vector>

// Escapes the five characters HTML treats specially, so object text cannot open tags or break
// quoted attributes.
wxString pqPoolPrint::EscapeHtml(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text)
    {
        switch (c.GetValue())
        {
        case '&': out += wxT("&amp;"); break;
        case '<': out += wxT("&lt;"); break;
        case '>': out += wxT("&gt;"); break;
        case '"': out += wxT("&quot;"); break;
        case '\'': out += wxT("&#39;"); break;
        default: out += c; break;
        }
    }
    return out;
}

// Keeps what follows the last slash, then cuts from the last dot: "shows/Stage.xml" gives "Stage",
// and an empty title gives "Print Sheet".
wxString pqPoolPrint::HeadingFromTitle(const wxString& title)
{
    wxString name = title.empty() ? wxString(wxT("Print Sheet")) : title;
    const size_t slash = name.find_last_of(wxT('/'));
    if (slash != wxString::npos)
        name = name.Mid(slash + 1);
    const size_t dot = name.find_last_of(wxT('.'));
    if (dot != wxString::npos)
        name = name.Left(dot);
    return name;
}

wxString pqPoolPrint::MakeSheet(const wxString& subtitle, const wxString& title, pqObjectWithPropertiesPool& list,
                                bool sort, const wxDateTime& printedOn)
{
    wxString html = wxT("<html><body>\n<h1>") + EscapeHtml(HeadingFromTitle(title)) + wxT("</h1\n>");
    html += wxT("<h4>") + EscapeHtml(subtitle);
    if (!subtitle.empty())
        html += wxT(", ");
    html += wxT("Printed On ") + EscapeHtml(printedOn.Format(wxT("%c"))) + wxT("</h4>\n");
    html += wxT("\n<hr/>\n");

    // Kinds in the order of their first printable object, each with its objects.
    std::vector<wxString> kinds;
    std::vector<std::vector<pqObjectWithProperties*>> members;
    for (auto node = list.GetFirst(); node; node = node->GetNext())
    {
        pqObjectWithProperties* object = node->GetData();
        if (!object->IsPrintable())
            continue;
        // Linear search of the kinds seen so far, so kinds keep the order of their first printable
        // object in the list.
        size_t k = 0;
        while (k < kinds.size() && kinds[k] != object->GetXmlName())
            ++k;
        if (k == kinds.size())
        {
            kinds.push_back(object->GetXmlName());
            members.emplace_back();
        }
        members[k].push_back(object);
    }

    for (const auto& objects : members)
    {
        // One temporary pool per kind, sized to the largest int so its capacity test never refuses
        // an object.
        pqSortedPool pool(2147483647);
        if (sort)
        {
            // Each group holds at least one object, so front() is valid; that object's sort keys
            // order the whole group.
            const wxArrayString keys = objects.front()->GetSortKeys();
            for (const wxString& key : keys)
                pool.AddSortKey(key);
        }
        for (pqObjectWithProperties* object : objects)
        {
            if (sort)
                pool.Add(object, false, false);
            else
                pool.pqPool::Add(object, false);
        }
        pqObjectWithPropertiesPool& sorted = pool.GetList();
        if (sorted.IsEmpty())
            continue;
        pqObjectWithProperties* first = sorted.GetFirst()->GetData();
        html += first->GetHtmlHeader();
        for (auto node = sorted.GetFirst(); node; node = node->GetNext())
            html += node->GetData()->GetHtmlRow();
        html += first->GetHtmlFooter();
        // Empties the temporary pool without notifying or deleting, so the caller's objects
        // outlive it.
        pool.Clear(false, false, false);
    }
    html += wxT("</html></body>\n");
    return html;
}

bool pqPoolPrint::Print(wxWindow* parent, const wxString& subtitle, const wxString& title,
                        pqObjectWithPropertiesPool& list, bool preview, bool sort)
{
    // An empty list prints nothing and reports false.
    if (list.IsEmpty())
        return false;
    const wxString html = MakeSheet(subtitle, title, list, sort, wxDateTime::Now());

    auto printing = std::make_unique<wxHtmlEasyPrinting>(wxT("Printing"), parent);
    static const int sizes[7] = {2, 4, 6, 8, 10, 12, 14};
    printing->SetFonts(wxEmptyString, wxEmptyString, sizes);
    if (preview)
        return printing->PreviewText(html, wxEmptyString);

    // The print dialog goes through the modal seam; the printing itself then
    // asks nothing more.
    wxPrintDialogData data(*printing->GetPrintData());
    std::unique_ptr<wxPrintDialogBase> dialog(wxPrintFactory::GetFactory()->CreatePrintDialog(parent, &data));
    // No dialog from the factory, or any answer but OK, cancels printing.
    if (!dialog || pqShowModal(dialog.get()) != wxID_OK)
        return false;
    *printing->GetPrintData() = dialog->GetPrintDialogData().GetPrintData();
    // The dialog has already been shown, so PrintText must not prompt again.
    printing->SetPromptMode(wxHtmlEasyPrinting::Prompt_Never);
    return printing->PrintText(html, wxEmptyString);
}
