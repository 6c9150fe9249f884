// Reads arbitrary bytes as the XML element of an object that holds every
// property kind under labels and categories that are no XML names as they
// stand; what it then writes must read back to the same text. The same
// bytes also go to the value-series and text-compare readers.
#include "FuzzText.h"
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

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
// The two choices carry the values 0 and 2 rather than their positions, so a stored value and its
// index differ once past the first choice; mode and level both use this list.
wxPGChoices Modes()
{
    wxPGChoices c;
    c.Add(wxT("Off"), 0);
    c.Add(wxT("Fade"), 2);
    return c;
}

// Component labels for the two multi-value properties; the second holds a space and parentheses.
wxArrayString XY()
{
    wxArrayString a;
    a.Add(wxT("x"));
    a.Add(wxT("y (mm)"));
    return a;
}

// Holds one property of each kind under labels with spaces and characters such as &, <, %, ? and
// /, so saving has to turn each label into a usable XML name and loading has to match it back.
class Target : public pqObjectWithProperties
{
public:
    Target()
    {
        loose.Init(this, wxT("Loose"));
        net.Init(this, wxT("Art-Net & sACN"));
        name.Init(this, wxT("Name"));
        // The limit must also hold for loaded text: the test traps if a loaded name is longer than
        // 8.
        name.SetMaxLength(8);
        fade.Init(this, wxT("Fade In/Out"));
        id.Init(this, wxT("1st ID"));
        offset.Init(this, wxT("Offset %"));
        rate.Init(this, wxT("Rate (Hz)"));
        width.Init(this, wxT("Width"));
        visible.Init(this, wxT("Visible?"));
        colour.Init(this, wxT("Colour"));
        mode.Init(this, wxT("Mode"), Modes());
        level.Init(this, wxT("Level"), Modes());
        image.Init(this, wxT("Image"));
        at.Init(this, wxT("At"), XY(), 0);
        size.Init(this, wxT("Size/Scale"), XY(), 0);
        // Properties are written in the order they are added, so a save and a reload into a fresh
        // Target produce the same order.
        for (pqProperty* p : std::initializer_list<pqProperty*>{&loose, &net, &name, &fade, &id, &offset, &rate, &width, &visible,
                                                                 &colour, &mode, &level, &image, &at, &size})
            AddProperty(p);
        // Placed under the category labelled like net, which the loop above has already added, so
        // a property nested in a category is covered too.
        extra.Init(this, wxT("Merge <HTP>"));
        AddPropertyToCategory(&extra, wxT("Art-Net & sACN"));
        SetXmlName(wxT("Odd Item"));
    }
    // Wraps the object in a fresh Show root and saves without indentation, so two saves compare as
    // plain strings.
    wxString Save()
    {
        wxXmlDocument doc;
        doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Show")));
        SaveToXml(doc.GetRoot());
        wxStringOutputStream out;
        doc.Save(out, wxXML_NO_INDENTATION);
        return out.GetString();
    }

    pqStringProperty loose, name, fade, extra;
    pqCategoryProperty net, rate;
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
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The file property traces its paths; keep the fuzzer's output readable.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Suppresses log messages for the whole call.
    wxLogNull quiet;
    // The XML reader takes the raw bytes, as it does from a show file.
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (doc.Load(in) && doc.GetRoot())
    {
        Target first;
        first.LoadFromXml(doc.GetRoot());
        if (first.name.GetValue().length() > 8)
            __builtin_trap();
        const wxString once = first.Save();
        wxStringInputStream again(once);
        wxXmlDocument written;
        // Save put the object's element inside Show, so that element is the root's first child;
        // second loads it, whereas first loaded the input's root itself.
        if (!written.Load(again) || !written.GetRoot() || !written.GetRoot()->GetChildren())
            __builtin_trap();  // what we write must be readable
        Target second;
        second.LoadFromXml(written.GetRoot()->GetChildren());
        // A second round must give exactly the first saved text.
        if (second.Save() != once)
            __builtin_trap();
    }
    const wxString text = FuzzText(data, size);
    double value = 0;
    // Only crashes count here; the parsed value and the split result are not checked.
    ParseSeriesValue(text, 3, value);
    SplitString(text, wxT(','));
    // Splits the text into two pieces, for example length 5 gives a left piece of 2 characters and
    // a right piece of 3, then compares them both ways.
    const wxString half = text.Left(text.length() / 2);
    const int ab = pqStringProperty::CompareTexts(half, text.Mid(half.length()));
    const int ba = pqStringProperty::CompareTexts(text.Mid(half.length()), half);
    // Either order must give only -1, 0 or 1.
    if (ab < -1 || ab > 1 || ba < -1 || ba > 1)
        __builtin_trap();
    return 0;
}
