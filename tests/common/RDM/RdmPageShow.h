#pragma once
// The RDM device page against the fake Art-Net node: a network item at the
// node, the page a test makes (destroyed after it), and the test program's
// own modal answers given back after a test replaced them.
#include "ArtNetRdmShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/Control/ControlPanelRdmDevice.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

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

    // Every request the devices send until they are quiet, "CC PID data"
    // in hex, per UID ("4142-01020304") in the order the node saw them. The
    // node acknowledges each with the scripted data of its PID, else none.
    std::map<std::string, std::vector<std::string>> DrainRequests(std::initializer_list<tbRdmDevice*> devices,
                                                                  const std::map<uint16_t, RdmBytes>& answers = {})
    {
        std::map<std::string, std::vector<std::string>> out;
        for (int round = 0; round < 40 && m_Item; ++round)
        {
            for (tbRdmDevice* d : devices)
                d->OnTimer(50);
            m_Item->ServeRdm(50);
            const std::vector<Bytes> sent = Sent();
            if (sent.empty())
                break;
            for (const Bytes& d : sent)
            {
                if (d.size() < 47 || d[9] != 0x83)
                    continue;
                char buf[16];
                snprintf(buf, sizeof buf, "%02X%02X-%02X%02X%02X%02X", d[26], d[27], d[28], d[29], d[30], d[31]);
                const std::string uidText = buf;
                snprintf(buf, sizeof buf, "%02X %02X%02X", d[43], d[44], d[45]);
                std::string line = buf;
                for (size_t i = 0; i < d[46] && 47 + i < d.size(); ++i)
                {
                    snprintf(buf, sizeof buf, i == 0 ? " %02X" : "%02X", d[47 + i]);
                    line += buf;
                }
                out[uidText].push_back(line);
                Uid uid;
                std::copy(d.begin() + 26, d.begin() + 32, uid.begin());
                const uint16_t pid = (uint16_t)((d[44] << 8) | d[45]);
                const auto scripted = answers.find(pid);
                Rdm(ArtRdm(Answer(uid, (uint8_t)(d[43] + 1), pid,
                                  scripted == answers.end() ? RdmBytes{} : scripted->second)));
            }
            for (tbRdmDevice* d : devices)
            {
                d->SetRequestIdle();
                d->m_ReadStep = 0;
            }
        }
        return out;
    }

    pqModalHandler m_PreviousHandler;
    tbNetworkItem* m_Item = nullptr;
    tbControlPanelRdmDevice* m_Page = nullptr;
};
}  // namespace tbtest
