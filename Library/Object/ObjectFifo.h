#pragma once
#include "Library/Object/Object.h"

#include <wx/list.h>
#include <wx/string.h>

#include <string>
#include <unordered_map>

// Bounded first-in first-out queue of objects; it does not own them and an
// object may stand in it more than once. Takes no lock: a queue shared between
// threads is guarded by its user.
class pqObjectFifo
{
public:
    explicit pqObjectFifo(int capacity);
    ~pqObjectFifo();

    pqObjectFifo(const pqObjectFifo&) = delete;
    pqObjectFifo& operator=(const pqObjectFifo&) = delete;

    // False (and "FiFo is Full!" on the trace) when the queue is full.
    bool Push(pqObject* object);
    // The oldest object, or null when the queue is empty.
    pqObject* Pop();
    // The oldest entry of the object, or every entry when all is set.
    void Remove(pqObject* object, bool all);

    size_t GetCount() const { return m_Queue.GetCount(); }
    int GetCapacity() const { return m_Capacity; }
    const pqObjectList& GetQueue() const { return m_Queue; }

private:
    int m_Capacity;
    pqObjectList m_Queue;
};

WX_DECLARE_LIST(wxString, pqLabelListBase);

// Distinct label texts, each stored once on the heap and owned by the list.
class pqLabelList : public pqLabelListBase
{
public:
    pqLabelList();
    ~pqLabelList();

    pqLabelList(const pqLabelList&) = delete;
    pqLabelList& operator=(const pqLabelList&) = delete;

    // The stored text equal to the given one (case counts), appending a copy
    // of it first when there is none.
    wxString* GetOrAdd(const wxString& text);

private:
    std::unordered_map<std::wstring, wxString*> m_Index;
};

// The process-wide label list, empty at start-up and freed with its texts at exit.
extern pqLabelList g_LabelList;
