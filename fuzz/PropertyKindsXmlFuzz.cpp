// Loads arbitrary bytes as the XML element of an object that carries every
// property kind, then checks that what it holds is sane and that writing it
// out and reading it back gives the same text again.
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/FileProperty.h"
#include "Library/PropertyGridBaseClasses/FloatProperty.h"
#include "Library/PropertyGridBaseClasses/IntProperty.h"
#include "Library/PropertyGridBaseClasses/MultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/MultiIntProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
// The choice values are 0, 2 and 4, so an entry's index differs from its value: index 2 stands for
// 4. The enum and the editable enum both share this list.
wxPGChoices Modes()
{
    wxPGChoices c;
    c.Add(wxT("Off"), 0);
    c.Add(wxT("Fade"), 2);
    c.Add(wxT("Snap"), 4);
    return c;
}

// These are the component labels for the two multi-value properties, giving each two slots. Sane
// reads slots 0 and 1 of size.
wxArrayString XY()
{
    wxArrayString a;
    a.Add(wxT("x"));
    a.Add(wxT("y"));
    return a;
}

// One property of each kind under fixed names. relative sets the file property's m_UseRelative
// flag, and its base folder is /shows.
class Target : public pqObjectWithProperties
{
public:
    explicit Target(bool relative)
    {
        loose.Init(this, wxT("Loose"));
        generic.Init(this, wxT("Generic"));
        id.Init(this, wxT("ID"));
        // Sane checks id against this upper bound of 6000; offset's range is not checked there.
        id.SetRange(1, 6000);
        offset.Init(this, wxT("Offset"));
        offset.SetRange(-100, 100);
        width.Init(this, wxT("Width"));
        visible.Init(this, wxT("Visible"));
        look.Init(this, wxT("Look"));
        colour.Init(this, wxT("Colour"));
        mode.Init(this, wxT("Mode"), Modes());
        level.Init(this, wxT("Level"), Modes());
        // level has both a choice list and a range. An index of -1 means a value off the three
        // choices, and Sane then requires it to lie within -10 to 10.
        level.SetRange(-10, 10);
        image.Init(this, wxT("Image"));
        image.m_UseRelative = relative;
        image.m_BaseFolder = wxT("/shows");
        at.Init(this, wxT("At"), XY(), 0);
        size.Init(this, wxT("Size"), XY(), 0);
        for (pqProperty* p : std::initializer_list<pqProperty*>{&loose, &generic, &id, &offset, &width, &visible,
                                                                 &look, &colour, &mode, &level, &image, &at, &size})
            AddProperty(p);
        SetXmlName(wxT("Item"));
    }
    bool Sane() const
    {
        // Sane requires id to be at most 6000, the width and both size components to be finite,
        // and level to be on a choice (index 0 to 2) or, at index -1, to hold a value within its
        // range.
        return id.GetValue() <= 6000 && std::isfinite(width.GetValue()) && std::isfinite(size.GetValue(0)) &&
               std::isfinite(size.GetValue(1)) && (level.GetIndex() >= -1 && level.GetIndex() < 3) &&
               (level.GetIndex() != -1 || (level.GetValue() >= -10 && level.GetValue() <= 10));
    }
    wxString Save()
    {
        // The object is written under a Show root with no indentation, so two saves of the same
        // state compare equal as strings.
        wxXmlDocument doc;
        doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Show")));
        SaveToXml(doc.GetRoot());
        wxStringOutputStream out;
        doc.Save(out, wxXML_NO_INDENTATION);
        return out.GetString();
    }

    pqStringProperty loose;
    pqCategoryProperty generic, look;
    pqUIntProperty id;
    pqIntProperty offset;
    pqFloatProperty width;
    pqBoolProperty visible;
    pqColorProperty colour;
    pqEnumProperty mode;
    pqEditEnumProperty level;
    pqFileProperty image;
    pqMultiIntProperty at;
    pqMultiFloatProperty size;
};

void Check(wxXmlNode* element, bool relative)
{
    Target first(relative);
    first.LoadFromXml(element);
    if (!first.Sane())
        __builtin_trap();
    // The first save is the reference: saving again after reloading it must give the same text,
    // even when that text differs from the input.
    const wxString once = first.Save();

    wxStringInputStream in(once);
    wxXmlDocument doc;
    // The saved root is Show and the object sits in its first child, so the second load takes that
    // child, while the first load took the input's root itself.
    if (!doc.Load(in) || !doc.GetRoot() || !doc.GetRoot()->GetChildren())
        __builtin_trap();  // what we write must be readable
    Target second(relative);
    second.LoadFromXml(doc.GetRoot()->GetChildren());
    if (second.Save() != once)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The file property traces its paths; keep the fuzzer's output readable.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    // Returns 0 whether or not standard output could be discarded, so fuzzing still runs.
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // wxLogNull keeps the parser's messages about malformed input quiet. Input that fails to parse
    // or has no root is skipped.
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        return 0;
    Check(doc.GetRoot(), false);
    // Each input runs twice, on fresh objects: first with m_UseRelative off, then with it on.
    Check(doc.GetRoot(), true);
    return 0;
}
