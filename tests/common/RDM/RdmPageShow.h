#pragma once
// The RDM device page against the fake Art-Net node: a network item at the
// node, the page a test makes (destroyed after it), and the test program's
// own modal answers given back after a test replaced them.
#include "ArtNetRdmShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/Control/ControlPanelRdmDevice.h"

namespace tbtest
{
class RdmPageShow : public ArtNetRdmShow
{
protected:
    void SetUp() override
    {
        ArtNetRdmShow::SetUp();
        // Setting a handler is the only way to read the one in place.
        m_PreviousHandler = pqSetModalHandler(nullptr);
        pqSetModalHandler(m_PreviousHandler);
        if (m_Socket)
            m_Item = AddItem();
    }
    void TearDown() override
    {
        pqSetModalHandler(m_PreviousHandler);
        if (m_Page)
            m_Page->Destroy();
        m_Page = nullptr;
        PumpEvents();
        ArtNetRdmShow::TearDown();
    }

    pqModalHandler m_PreviousHandler;
    tbNetworkItem* m_Item = nullptr;
    tbControlPanelRdmDevice* m_Page = nullptr;
};
}  // namespace tbtest
