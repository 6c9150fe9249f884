#pragma once
// Looking at the show as a whole: the summary of what it holds and the check
// of its fixtures' IDs and patch. Both read the objects only.
#include <wx/string.h>

#include <vector>

class pqObjectWithProperties;
class tbKeptElements;
class tbUniverse;

struct tbShowInfo
{
    int m_Universes = 0;
    int m_ArtNet = 0;
    int m_Sacn = 0;
    int m_Orbalis = 0;
    int m_Items = 0;
    int m_KnownItems = 0;  // network items of a model the program knows
    int m_Fixtures = 0;
    int m_Parameters = 0;  // the channels of all fixtures' parts

    // Counts the objects by their kind's description; others are not counted.
    static tbShowInfo Count(const std::vector<pqObjectWithProperties*>& objects);
    wxString Text() const;
};

class tbPatchCheck
{
public:
    // The error lines of the fixtures among objects, in object order: IDs
    // used more than once (one line per repeat), parts past channel 512 or
    // unpatched, and parts that share a channel of a universe (one line per
    // pair of fixtures). A part on a node port is range-checked only.
    // universes: the show's universes; a part finds the first of its type
    // and number. The kept fixtures (those the library does not know) follow
    // the objects' fixtures: their IDs count as repeats, and the channel
    // each of their universe parts starts on as shared (the file holds no
    // width of theirs).
    static std::vector<wxString> Run(const std::vector<pqObjectWithProperties*>& objects, const std::vector<tbUniverse*>& universes,
                                     const tbKeptElements* kept = nullptr);
};
