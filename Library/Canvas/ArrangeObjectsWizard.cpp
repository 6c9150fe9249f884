/*
 * Makes the arrange wizard's pages on demand: CreatePage turns a page id into a page bound to one
 * answer field, and picks the third page from the arrange type answered on the first.
 */
#include "Library/Canvas/ArrangeObjectsWizard.h"

#include "Library/Dialogs/WizardPages.h"

#include <wx/intl.h>

namespace
{
// Each UTF-8 literal is translated at run time and added in order, giving the choices of a radio
// or check page.
wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString array;
    for (const char* text : texts)
        array.Add(wxGetTranslation(wxString::FromUTF8(text)));
    return array;
}

wxBitmap LogoBitmap(const char* const* logo)
{
    // A null logo gives a default-constructed, empty bitmap instead of reading XPM data.
    return logo ? wxBitmap(logo) : wxBitmap();
}
}  // namespace

pqArrangeObjectsWizard::pqArrangeObjectsWizard(wxWindow* parent, const char* const* logo)
    : pqWizard(parent, _("Arrange Selected Objects"), LogoBitmap(logo))
{
    SetTitle(_("Arrange Selected Objects"));
}

pqArrangeObjectsWizard::~pqArrangeObjectsWizard() = default;

pqWizardPage* pqArrangeObjectsWizard::CreatePage(int id, pqWizardPage* previous)
{
    switch (id)
    {
    // The id given to each page is the id of the page after it. 6004 and 6005 have no case and
    // fall to the default, so a page that names them is the last.
    case 6000:
        m_ArrangeType = 0;
        return new pqWizardPageRadio(this, 6001, previous, &m_ArrangeType, _("Arrange Types"),
                                     Texts({"Array", "Line", "Circle"}), wxEmptyString);
    case 6001:
        // 1 sets only the first bit: picked points snap to the grid, placed objects do not.
        m_ArrangeSnap = 1;
        return new pqWizardPageCheckListBox(this, 6002, previous, &m_ArrangeSnap, _("Snap to grid options"),
                                            Texts({"Snap Selectors to Grid", "Snap Objects to Grid"}), wxEmptyString);
    case 6002:
        // Reset whatever the type, so choosing another type after going back starts from the
        // defaults.
        m_ArrayWidth = 10;
        m_ArrangeDirection = 0;
        if (m_ArrangeType == 1)
        {
            m_ArrangeAlign = 1;
            return new pqWizardPageRadio(this, 6005, previous, &m_ArrangeAlign, _("Align mode"),
                                         Texts({"Distribute", "Align"}), wxEmptyString);
        }
        if (m_ArrangeType == 2)
            return new pqWizardPageRadio(this, 6004, previous, &m_ArrangeDirection, _("Direction"),
                                         Texts({"Clock Wise", "Counter Clock Wise"}), wxEmptyString);
        return new pqWizardPageSpinCtrl(this, 6003, previous, &m_ArrayWidth, _("Array Width"), 1, 40, wxEmptyString);
    case 6003:
        m_ArrangeAlign = 1;
        return new pqWizardPageRadio(this, 6005, previous, &m_ArrangeAlign, _("Align mode"),
                                     Texts({"Distribute", "Align"}), wxEmptyString);
    default:
        return nullptr;
    }
}
