#pragma once
// Stand-in: a live, lock-guarded list of the pool's objects of one type.
#include "common/StandIns/pqPool.h"

#include <wx/thread.h>

class tbSingleTypeList;
extern tbSingleTypeList* g_UniverseList;
extern tbSingleTypeList* g_NetworkItemList;

class tbSingleTypeList : public wxEvtHandler
{
public:
    tbSingleTypeList(wxWindow* owner, const wxString& typeName, pqPool* pool) : m_TypeName(typeName), m_Pool(pool) { (void)owner; }
    const wxString& GetTypeName() const { return m_TypeName; }
    wxCriticalSection m_Lock;

private:
    wxString m_TypeName;
    pqPool* m_Pool;
};
