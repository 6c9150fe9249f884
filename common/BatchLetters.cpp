#include "common/BatchLetters.h"

wxString tbBatchLetters(long long index)
{
    if (index < 0)
        return wxString();
    // Bijective base 26: every length has its own block of names, so there is
    // no digit zero and "A" after "Z" starts the next length.
    wxChar letters[16];
    size_t n = 0;
    unsigned long long rest = (unsigned long long)index + 1;
    while (rest > 0)
    {
        --rest;
        letters[n++] = wxChar(wxT('A') + rest % 26);
        rest /= 26;
    }
    wxString text;
    text.reserve(n);
    while (n > 0)
        text += letters[--n];
    return text;
}
