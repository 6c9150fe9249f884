#pragma once
// A typed patch read once into a form that can be applied to many parts.
// When one text is typed for a whole selection every fixture takes the same
// pieces: only what depends on the fixture (the fixture before it, its
// aligns, a universe's next free address) is worked out for each one.
#include <wx/string.h>

#include <vector>

// "Address" or "Address/Align" as typed.
struct tbPatchAddressText
{
    bool m_AddressRead = false;  // the text before "/" is a number
    int m_Address = 0;
    bool m_HasAlign = false;    // there is a "/"
    bool m_AlignRead = false;   // the text after it is a number
    int m_Align = 0;
};

enum class tbPatchForm
{
    Empty,            // no piece: the part is left as it is
    NodePort,         // "Node Id.Port.Address"
    UniverseAddress,  // "Universe.Address[/Align]"
    Unpatch,          // "-"
    Universe,         // "Universe" alone
    Refused,          // four pieces or more
};

class tbUniverse;

// The universe a piece names as the universe list gave it, kept with the
// list and its revision then: good while the list has not changed.
struct tbPatchFoundUniverse
{
    const void* m_List = nullptr;
    unsigned long m_Revision = 0;
    tbUniverse* m_Universe = nullptr;
};

// One part's piece of a typed patch.
struct tbPatchPiece
{
    tbPatchForm m_Form = tbPatchForm::Empty;
    // NodePort: node and port read; UniverseAddress and Universe: the
    // universe text read.
    bool m_Read = false;
    int m_Node = 0;
    int m_Port = -1;
    int m_UniverseType = -1;
    int m_UniverseId = -1;
    tbPatchAddressText m_Address;
    // A piece applied to every fixture of a selection looks its universe up
    // for the first one only.
    mutable tbPatchFoundUniverse m_Found;
};

// One piece per part, in part order.
using tbPatchText = std::vector<tbPatchPiece>;

tbPatchAddressText tbReadPatchAddress(const wxString& text);
tbPatchPiece tbReadPatchPiece(const wxString& text);
// The text split at "," into the parts' pieces.
tbPatchText tbReadPatchText(const wxString& text);
