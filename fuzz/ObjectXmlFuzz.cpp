// Reads arbitrary bytes as an object's XML element, and the same text as a
// value series and as compared texts.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>

namespace
{
class Target : public pqObjectWithProperties
{
public:
    Target()
    {
        loose.Init(this, wxT("Loose"));
        generic.Init(this, wxT("Generic"));
        name.Init(this, wxT("Name"));
        name.SetMaxLength(8);
        note.Init(this, wxT("Universe Type"));
        position.Init(this, wxT("Position"));
        x.Init(this, wxT("x"));
        AddProperty(&loose);
        AddProperty(&generic);
        AddProperty(&name);
        AddProperty(&note);
        AddProperty(&position);
        AddProperty(&x);
        SetXmlName(wxT("Item"));
    }
    pqStringProperty loose, name, note, x;
    pqCategoryProperty generic, position;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (doc.Load(in) && doc.GetRoot())
    {
        Target t;
        t.LoadFromXml(doc.GetRoot());
        if (t.name.GetValue().length() > 8)
            __builtin_trap();
        wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("P"));
        t.SaveToXml(&parent);
    }
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    double value = 0;
    ParseSeriesValue(text, 3, value);
    SplitString(text, wxT(','));
    const wxString half = text.Left(text.length() / 2);
    const int ab = pqStringProperty::CompareTexts(half, text.Mid(half.length()));
    const int ba = pqStringProperty::CompareTexts(text.Mid(half.length()), half);
    if (ab < -1 || ab > 1 || ba < -1 || ba > 1)
        __builtin_trap();
    return 0;
}
