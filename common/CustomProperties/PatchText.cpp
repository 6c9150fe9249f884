/*
 * Turns typed patch text into pieces without applying any of it. The text splits at commas into
 * one piece per part. Each piece splits at dots, and its count of fields picks the form. An
 * address splits once more at its first slash into address and align, and each piece records which
 * of its numbers read.
 */
#include "common/CustomProperties/PatchText.h"

#include "Library/PropertyGridBaseClasses/Property.h"
#include "common/CustomProperties/PatchProperty.h"
#include "common/TembraObjects/Universe.h"

tbPatchAddressText tbReadPatchAddress(const wxString& text)
{
    tbPatchAddressText read;
    const int slash = text.Find(wxT('/'));
    // Only the first slash splits: "12/4" gives address 12 and align 4, while "1/2/3" hands "2/3"
    // to the align read.
    read.m_AddressRead = tbReadPatchNumber(slash == wxNOT_FOUND ? text : text.Left(slash), read.m_Address);
    read.m_HasAlign = slash != wxNOT_FOUND;
    if (read.m_HasAlign)
        read.m_AlignRead = tbReadPatchNumber(text.Mid(slash + 1), read.m_Align);
    return read;
}

tbPatchPiece tbReadPatchPiece(const wxString& text)
{
    tbPatchPiece piece;
    const wxArrayString pieces = SplitString(text, wxT('.'));
    switch (pieces.GetCount())
    {
    case 0:
        piece.m_Form = tbPatchForm::Empty;
        break;
    case 3:
    {
        piece.m_Form = tbPatchForm::NodePort;
        bool portRead = true;
        const wxString& portText = pieces[1];
        // An empty port text yields a zero character, which matches no letter and falls through to
        // the number read.
        const wxUniChar first = portText.empty() ? wxUniChar(0) : portText[0];
        // Letters A to H in either case map to ports 0 to 7, so "1.c.5" is node 1, port 2, address
        // 5.
        if (first >= wxT('A') && first <= wxT('H'))
            piece.m_Port = (int)(first.GetValue() - 'A');
        else if (first >= wxT('a') && first <= wxT('h'))
            piece.m_Port = (int)(first.GetValue() - 'a');
        else
        {
            // Port numbers count from 1; 0 is no port, anything else no port
            // at all, and the patch is refused whole.
            int n = 0;
            portRead = tbReadPatchNumber(portText, n) && n >= 0 && n <= 8;
            piece.m_Port = n - 1;
        }
        // m_Read covers only node and port; the address keeps its own read flags.
        piece.m_Read = tbReadPatchNumber(pieces[0], piece.m_Node) && portRead;
        piece.m_Address = tbReadPatchAddress(pieces[2]);
        break;
    }
    case 2:
        piece.m_Form = tbPatchForm::UniverseAddress;
        piece.m_Read = tbUniverse::ParseUniverse(pieces[0], piece.m_UniverseType, piece.m_UniverseId);
        piece.m_Address = tbReadPatchAddress(pieces[1]);
        break;
    case 1:
        if (pieces[0] == wxT("-"))
        {
            piece.m_Form = tbPatchForm::Unpatch;
            break;
        }
        // Read here though a part after a previous fixture takes that
        // fixture's universe instead.
        piece.m_Form = tbPatchForm::Universe;
        piece.m_Read = tbUniverse::ParseUniverse(pieces[0], piece.m_UniverseType, piece.m_UniverseId);
        break;
    default:
        piece.m_Form = tbPatchForm::Refused;
        break;
    }
    return piece;
}

tbPatchText tbReadPatchText(const wxString& text)
{
    const wxArrayString pieces = SplitString(text, wxT(','));
    tbPatchText read;
    read.reserve(pieces.GetCount());
    for (const wxString& piece : pieces)
        read.push_back(tbReadPatchPiece(piece));
    return read;
}
