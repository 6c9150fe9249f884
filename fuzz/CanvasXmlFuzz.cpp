// Hands arbitrary bytes to the reader of a show file's drawing objects (with
// a class for every kind) and, as a canvas object's element, to the position
// property. Checks that every coordinate read is finite, that what was read
// writes and reads back to the same text, and that colour texts of any shape
// parse.
#include "Library/Canvas/BaseCanvas.h"
#include "Library/Canvas/DrawObject.h"
#include "Library/Object/Pool.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
class AnyKind : public pqDrawObject
{
public:
    AnyKind() { m_Type.SetValue(wxT("Line")); }
    void UpdateSize() override { SetSize(false, 10 + m_Name.GetValue().length(), 20); }
};

pqDrawObject* MakeKind()
{
    return new AnyKind();
}

wxString Save(pqObjectWithProperties& object)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("DrawObjects")));
    object.SaveToXml(doc.GetRoot());
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString();
}

void CheckObject(pqDrawObject& object)
{
    if (!std::isfinite(object.m_Position.GetValue(0)) || !std::isfinite(object.m_Position.GetValue(1)))
        __builtin_trap();
    const wxString once = Save(object);
    // An object whose file gave it a kind without a class is not read back.
    if (!pqDrawObject::GetKindFactory(object.m_Type.GetValue()))
        return;
    wxStringInputStream in(once);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        __builtin_trap();
    pqPool pool;
    pqDrawObject::CreateFromXml(doc.GetRoot(), &pool, nullptr);
    if (pool.GetCount() != 1)
        __builtin_trap();  // a written object reads back
    if (Save(*static_cast<pqDrawObject*>(pool.GetList().GetFirst()->GetData())) != once)
        __builtin_trap();
    pool.Clear(false, true);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const wxChar* kind : pqDrawObject::Kinds)
        pqDrawObject::SetKindFactory(kind, &MakeKind);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const wxColour colour = pqBaseCanvas::ParseColour(wxString::FromUTF8(reinterpret_cast<const char*>(data), size));
    if (colour.Alpha() != 255)
        __builtin_trap();

    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (!doc.Load(in) || !doc.GetRoot())
        return 0;
    pqPool pool;
    pqDrawObject::CreateFromXml(doc.GetRoot(), &pool, nullptr);
    for (pqObjectWithProperties* o : pool.GetList())
        CheckObject(*static_cast<pqDrawObject*>(o));
    pool.Clear(false, true);

    AnyKind single;
    single.LoadFromXml(doc.GetRoot());
    CheckObject(single);
    return 0;
}
