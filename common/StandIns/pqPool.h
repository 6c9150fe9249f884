#pragma once
// Stand-in: the container of the show's objects.
#include "common/StandIns/pqObjectWithProperties.h"

#include <vector>

class pqPool;
extern pqPool* g_Pool;

wxDECLARE_EVENT(pqEVT_POOL_CHANGED, wxCommandEvent);

class pqPool : public pqObjectWithReference
{
public:
    explicit pqPool(int capacity) : m_Capacity(capacity) {}
    ~pqPool() override
    {
        for (pqObjectWithProperties* o : m_Objects)
            delete o;
    }

    bool Add(pqObjectWithProperties* object, bool notify = true, bool allowDuplicates = false)
    {
        if ((long long)m_Objects.size() >= m_Capacity)
            return false;
        if (!allowDuplicates)
            for (size_t i = 0; i < m_Objects.size(); ++i)
                if (m_Objects[i] == object)
                {
                    m_Objects.erase(m_Objects.begin() + i);
                    break;
                }
        m_Objects.push_back(object);
        if (notify)
            NotifyListeners(pqEVT_POOL_CHANGED, object, 6002, wxString());
        return true;
    }
    void Clear(bool deleteObjects = true)
    {
        if (deleteObjects)
            for (pqObjectWithProperties* o : m_Objects)
                delete o;
        m_Objects.clear();
        NotifyListeners(pqEVT_POOL_CHANGED, nullptr, 6005, wxString());
    }
    void GetFiltered(std::vector<pqObjectWithProperties*>& out, const wxString& filter) const
    {
        // Only "Name==Value" conditions are understood here.
        const wxString name = filter.BeforeFirst('=');
        const wxString value = filter.AfterFirst('=').AfterFirst('=');
        for (pqObjectWithProperties* o : m_Objects)
            if (filter.empty() || o->GetValueText(name) == value)
                out.push_back(o);
    }
    size_t GetCount() const { return m_Objects.size(); }
    bool IsEmpty() const { return m_Objects.empty(); }
    const std::vector<pqObjectWithProperties*>& GetList() const { return m_Objects; }

private:
    long long m_Capacity;
    std::vector<pqObjectWithProperties*> m_Objects;
};
