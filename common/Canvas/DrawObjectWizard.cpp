/*
 * Builds one drawing object through a wizard: a kind page, then a colour page or (for an image) a
 * BMP file page, then a name page. CreatePage makes the pages on demand, and MakeObject rebuilds
 * the object each time the colour/file or name page is made, keeping m_LineColour and m_FillColour
 * pointing into it. The wizard owns the object until CreateDrawObject hands it over with its
 * position, colour, file and connection applied; otherwise the destructor frees it.
 * tbAddDrawObject runs the whole sequence and adds the result to the pool.
 */
#include "common/Canvas/DrawObjectWizard.h"

#include "Library/Canvas/DrawObjectConnection.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/PropertyGridWithPool.h"

#include <wx/intl.h>

namespace
{
// Pages chain Kind, ColourOrFile, then NameAfterColour or NameAfterFile, then End. End gets no
// page, so the name page is the last one.
enum PageId
{
    PageKind = 6000,
    PageColourOrFile = 6001,
    PageNameAfterColour = 6002,
    PageEnd = 6003,
    PageNameAfterFile = 6004
};

// Position i is the kind that the radio page stores in m_Kind, so this order matches the Kind
// values.
const char* const kKindNames[tbDrawObjectWizard::KindCount] = {"Line", "Rectangle", "Rounded Rectangle", "Circle",
                                                               "Text", "Image",     "Connection"};

struct Colour
{
    const char* name;
    unsigned char r, g, b;
};
const Colour kColours[tbDrawObjectWizard::ColourCount] = {
    {"Red", 255, 0, 0},     {"Orange", 255, 127, 0}, {"Yellow", 255, 255, 0},
    {"Green", 0, 255, 0},   {"Blue", 0, 0, 255},     {"Purple", 127, 0, 127},
    {"Black", 0, 0, 0},     {"Grey", 0, 0, 0},       {"White", 255, 255, 255},
};

// Each English name is translated when the list is built.
wxArrayString Translated(const char* const* names, int count)
{
    wxArrayString texts;
    for (int i = 0; i < count; ++i)
        texts.Add(wxGetTranslation(wxString::FromUTF8(names[i])));
    return texts;
}
}  // namespace

tbDrawObjectWizard::tbDrawObjectWizard(wxWindow* parent, double x, double y)
    : pqWizard(parent, _("Add Draw Object"), wxBitmap(GetLogoLarge())), m_X(x), m_Y(y)
{
}

tbDrawObjectWizard::~tbDrawObjectWizard()
{
    delete m_Object;
}

wxArrayString tbDrawObjectWizard::KindChoices()
{
    return Translated(kKindNames, KindCount);
}

wxArrayString tbDrawObjectWizard::ColourChoices()
{
    const char* names[ColourCount];
    for (int i = 0; i < ColourCount; ++i)
        names[i] = kColours[i].name;
    return Translated(names, ColourCount);
}

wxColour tbDrawObjectWizard::ColourOf(int index)
{
    // An out-of-range index such as -1 or 9 becomes DefaultColour, whose colour comes from
    // GetGreyColour and not from the table.
    if (index < 0 || index >= ColourCount)
        index = DefaultColour;
    if (index == DefaultColour)
        return GetGreyColour();
    return wxColour(kColours[index].r, kColours[index].g, kColours[index].b);
}

pqWizardPage* tbDrawObjectWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PageKind:
        // The kind resets to Line each time this page is created.
        m_Kind = KindLine;
        return new pqWizardPageRadio(this, PageColourOrFile, previous, &m_Kind, _("Object Type"), KindChoices(), wxString());
    case PageColourOrFile:
        // Building the object here and again for the name page is harmless, because the colour is
        // applied only in CreateDrawObject.
        MakeObject();
        if (m_Kind == KindImage)
            return new pqWizardPageFileSelect(this, PageNameAfterFile, previous, _("BMP File"), wxT("BMP File(*.bmp)|*.bmp"),
                                              &m_PicturePath, wxString());
        return new pqWizardPageRadio(this, PageNameAfterColour, previous, &m_Colour, _("Object Color"), ColourChoices(),
                                     wxString());
    case PageNameAfterColour:
    case PageNameAfterFile:
        MakeObject();
        // An unknown kind leaves no object, so no name page follows.
        if (!m_Object)
            return nullptr;
        // The page is bound to the name property of the object just built, so the typed name lands
        // in it.
        return new pqWizardPageTextCtrl(this, PageEnd, previous, _("Name"), m_Object->m_Name.GetValue(), &m_Object->m_Name,
                                        wxString());
    default:
        return nullptr;
    }
}

void tbDrawObjectWizard::MakeObject()
{
    // Both colour pointers are cleared together with the object, so they never point into a
    // deleted one.
    delete m_Object;
    m_Object = nullptr;
    m_LineColour = nullptr;
    m_FillColour = nullptr;
    switch (m_Kind)
    {
    case KindLine:
    {
        auto* line = new pqDrawObjectLine();
        m_LineColour = &line->m_Color;
        m_Object = line;
        break;
    }
    case KindRectangle:
    case KindRoundedRectangle:
    {
        auto* rect = new pqDrawObjectRectangle();
        m_LineColour = &rect->m_Color;
        m_FillColour = &rect->m_FillColor;
        if (m_Kind == KindRoundedRectangle)
            rect->m_RoundingRadius.SetValue(10);
        m_Object = rect;
        break;
    }
    case KindCircle:
    {
        auto* circle = new pqDrawObjectCircel();
        m_LineColour = &circle->m_Color;
        m_FillColour = &circle->m_FillColor;
        m_Object = circle;
        break;
    }
    case KindText:
    {
        auto* text = new pqDrawObjectText();
        m_LineColour = &text->m_Color;
        m_Object = text;
        break;
    }
    // An image sets neither colour pointer, so the chosen colour is not applied to it.
    case KindImage:
        m_Object = new pqDrawObjectImage();
        break;
    case KindConnection:
    {
        auto* connection = new pqDrawObjectConnection();
        m_LineColour = &connection->m_Color;
        m_Object = connection;
        break;
    }
    // Returns before SetOwner and leaves m_Object null.
    default:
        return;
    }
    m_Object->SetOwner(g_PropertyGrid);
}

pqDrawObject* tbDrawObjectWizard::CreateDrawObject()
{
    // Ownership passes to the caller, and clearing m_Object keeps the destructor from freeing it.
    // A second call returns nullptr.
    pqDrawObject* object = m_Object;
    m_Object = nullptr;
    if (!object)
        return nullptr;
    const wxColour colour = ColourOf(m_Colour);
    // The position is the x and y given to the constructor.
    object->SetPosition(false, static_cast<float>(m_X), static_cast<float>(m_Y));
    if (m_LineColour)
        m_LineColour->SetColour(colour);
    if (m_FillColour)
        m_FillColour->SetColour(colour);
    // The pointers pointed into the object now owned by the caller.
    m_LineColour = nullptr;
    m_FillColour = nullptr;
    if (auto* image = dynamic_cast<pqDrawObjectImage*>(object))
    {
        image->m_File.SetValue(m_PicturePath);
        image->m_File.MakeRelative();
    }
    if (auto* connection = dynamic_cast<pqDrawObjectConnection*>(object))
        connection->ConnectSelection(g_PropertyGrid);
    return object;
}

pqDrawObject* tbAddDrawObject(wxWindow* parent, double x, double y)
{
    // The wizard is made on the heap and ended with Destroy. Its return code is read before
    // CreateDrawObject.
    tbDrawObjectWizard* wizard = new tbDrawObjectWizard(parent, x, y);
    wizard->Run();
    const int code = wizard->GetReturnCode();
    pqDrawObject* object = wizard->CreateDrawObject();
    // On success the pool owns the object, which is selected and returned. Otherwise it is deleted
    // and nullptr is returned.
    if (code == wxID_OK && object && g_Pool && g_Pool->Add(object, true))
    {
        object->SetSelected(true, true);
        object->UpdateSize();
    }
    else
    {
        delete object;
        object = nullptr;
    }
    wizard->Destroy();
    return object;
}
