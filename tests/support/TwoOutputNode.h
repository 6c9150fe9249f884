#pragma once
// A native node of a chosen generation with two output ports, "Output 1"
// and "Output 2", for the tests of output ports and of what views them.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"

namespace tbtest
{
class TwoOutputNode : public tbRVTNode
{
public:
    explicit TwoOutputNode(int generation)
    {
        m_NodeGeneration.SetValue((uint32_t)generation);
        m_A.Create(this, wxT("Output 1"), wxPG_LABEL_STRING, generation, 512, 1, 0);
        AddProperty(&m_A);
        m_B.Create(this, wxT("Output 2"), wxPG_LABEL_STRING, generation, 512, 1, 1);
        AddProperty(&m_B);
        BuildPortArray();
    }
    ~TwoOutputNode() override
    {
        RemoveProperty(&m_A);
        RemoveProperty(&m_B);
    }
    tbOutputPortProperty m_A, m_B;
};
}  // namespace tbtest
