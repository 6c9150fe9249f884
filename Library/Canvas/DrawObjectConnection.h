#pragma once
#include "Library/Canvas/DrawObject.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"

#include <wx/arrstr.h>

#include <vector>

// Lines between show objects of three kinds: fixtures, network items and
// universes. The connection holds one text key per object ("F12", "N<ip>",
// "US1", "UA3", "UN7") and finds the objects again in the show's pool at every
// drawing and after it is read, so it follows the pool without listening to
// it. A key whose object is not there at the moment is kept: the object may
// appear later (drawing objects can be read before fixtures), and a key is
// never dropped from inside a paint. The lines run as a chain from the first
// object through the others, or with "Start connection" as a star from the
// first object. The connection sits on its first object and is never hit by
// pointing at it.
class pqDrawObjectConnection : public pqDrawObject
{
public:
    pqDrawObjectConnection();
    ~pqDrawObjectConnection() override;

    void SaveExtraXml(wxXmlNode* element) override;
    void LoadExtraXml(wxXmlNode* element) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;

    // Takes the keys as its own and finds their objects in g_Pool, in key
    // order; keys without an object stay. Moves the connection onto the first
    // object found (and notifies) when it is elsewhere. A key that several
    // objects share (fixtures of one ID, items without an address) finds the
    // one of its saved occurrence, else the first.
    void ResolveItems(const wxArrayString& keys);
    // Keys the fixtures, network items and universes among the objects, in
    // their order; other kinds are passed over.
    void BuildFromObjects(const pqObjectWithPropertiesPool& objects);
    // BuildFromObjects over the objects the grid shows (the selection); the
    // first form takes the connection's owner grid.
    void ConnectSelection();
    void ConnectSelection(pqPropertyGrid* grid);

    // The key of an object, or empty when its kind takes no part.
    static wxString MakeKey(pqObjectWithProperties* object);

    const wxArrayString& GetItems() const { return m_Items; }
    const pqObjectWithPropertiesPool& GetConnectedObjects() const { return m_ConnectedObjects; }
    pqCanvasObjectWithProperties* GetFirstObject() const { return m_FirstObject; }
    // Lines drawn by the last drawing.
    int m_LinesDrawn = 0;

    pqColorProperty m_Color;
    pqBoolProperty m_StartConnection;

private:
    void Clear();
    void Append(pqObjectWithProperties* object);
    void FollowFirstObject();
    // Every key's object of the last resolution is still in g_Pool under
    // the same key, so a new resolution would find the same objects.
    bool StillFound() const;
    // Every object the last resolution found is still there under its key
    // (keys it found nothing for aside).
    bool FoundStillThere() const;

    wxArrayString m_Items;
    // Per key, which of the pool's objects under it (in pool order, from 1)
    // the key was saved for; the file names it only when it is not the first.
    std::vector<unsigned> m_Occurrences;
    unsigned OccurrenceOf(size_t key) const;
    // Per key, the occurrence of the object the last resolution found for
    // it, counted in g_Pool now; 0 where none is found there under the key.
    std::vector<unsigned> FoundOccurrences() const;
    // Per key, the object the last resolution found for it, or null.
    std::vector<pqObjectWithProperties*> m_Found;
    pqObjectWithPropertiesPool m_ConnectedObjects;
    pqCanvasObjectWithProperties* m_FirstObject = nullptr;
    // Looks for the objects of keys that found nothing in the next `limit`
    // objects of the pool, going on from where the last call stopped.
    void SearchMissing(size_t limit);

    // The pool and its revision at the last resolution. While neither changed,
    // keys that found nothing are looked for a slice of the pool per drawing
    // (an object may have been given their key), so a connection to a deleted
    // object does not walk a large show in every frame.
    const pqPool* m_ResolvedPool = nullptr;
    unsigned long m_ResolvedRevision = 0;
    // Where the sliced search goes on; only valid while the revision stands.
    pqObjectWithPropertiesPool::compatibility_iterator m_SearchNode{};

    wxDECLARE_DYNAMIC_CLASS(pqDrawObjectConnection);
};
