// The RDM device's reading sequence: DEVICE_INFO first, which attaches the
// device to its model record; the record's reader then asks for the model's
// supported parameters and data, every device for its own values. Each run
// queues the GETs of one step; the answers move the step on.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"

#include <algorithm>

namespace
{
// Slot descriptions asked for at most: a DMX line has 512 slots.
constexpr uint32_t kMaxSlots = 512;
}  // namespace

void tbRdmDevice::ReadNextStep()
{
    switch (m_ReadStep)
    {
    case 1:
        // Not Online: nothing goes out, and the step waits for a restart.
        QueueGet(tbRDM_PID_DEVICE_INFO, nullptr, 0);
        m_ReadStep = 2;
        break;
    case 3:
        if (m_LibDevice)
            m_LibDevice->SetSupportedPids(wxArrayInt());
        QueueGet(tbRDM_PID_SOFTWARE_VERSION_LABEL, nullptr, 0);
        QueueGet(tbRDM_PID_SUPPORTED_PARAMETERS, nullptr, 0);
        m_ReadStep = 4;
        break;
    case 5:
    {
        m_ReadStep = 0;
        const tbRdmLibDevice* record = m_LibDevice;
        if (!record)
            break;
        auto listed = [record](uint16_t pid) { return record->IsPidSupported(pid); };
        auto get = [this, &listed](uint16_t pid) {
            if (listed(pid))
                QueueGet(pid, nullptr, 0);
        };
        if (m_FullRead)
        {
            DebugPrint(wxT("** Loading Lib Device ") + m_UidText.GetValue() + wxT("! **\n"));
            get(tbRDM_PID_MANUFACTURER_LABEL);
            get(tbRDM_PID_DEVICE_MODEL_DESCRIPTION);
            if (IsLibPidPending(tbRDM_PID_DMX_PERSONALITY_DESCRIPTION))
            {
                m_LibDevice->m_PersonalityNames.Clear();
                for (uint32_t p = 1; p <= m_PersonalityCount; ++p)
                {
                    const uint8_t number = (uint8_t)p;
                    QueueGet(tbRDM_PID_DMX_PERSONALITY_DESCRIPTION, &number, 1);
                }
            }
            if (IsLibPidPending(tbRDM_PID_SENSOR_DEFINITION))
                for (uint32_t s = 0; s < m_SensorCount; ++s)
                {
                    const uint8_t number = (uint8_t)s;
                    QueueGet(tbRDM_PID_SENSOR_DEFINITION, &number, 1);
                }
            get(tbRDM_PID_SLOT_INFO);
            get(tbRDM_PID_DEFAULT_SLOT_VALUE);
            if (IsLibPidPending(tbRDM_PID_SLOT_DESCRIPTION))
                for (uint32_t slot = 0; slot < std::min<uint32_t>(m_Footprint, kMaxSlots); ++slot)
                {
                    const uint8_t number[2] = {(uint8_t)(slot >> 8), (uint8_t)slot};
                    QueueGet(tbRDM_PID_SLOT_DESCRIPTION, number, 2);
                }
            get(tbRDM_PID_CURVE);
            for (const auto& entry : record->m_ManufacturerPids)
            {
                const uint8_t pid[2] = {(uint8_t)(entry->m_Pid >> 8), (uint8_t)entry->m_Pid};
                QueueGet(tbRDM_PID_PARAMETER_DESCRIPTION, pid, 2);
            }
        }
        get(tbRDM_PID_DEVICE_LABEL);
        get(tbRDM_PID_IDENTIFY_MODE);
        for (uint16_t pid : {tbRDM_PID_PAN_INVERT, tbRDM_PID_TILT_INVERT, tbRDM_PID_PAN_TILT_SWAP,
                             tbRDM_PID_DISPLAY_LEVEL, tbRDM_PID_DISPLAY_INVERT, tbRDM_PID_LAMP_ON_MODE,
                             tbRDM_PID_LAMP_STATE})
            get(pid);
        // Live values only where the port reads everything at once; a device
        // heard over Art-Net reads them when asked.
        if (!m_ViaArtNet && m_Port && m_Port->m_RdmMode == 2)
        {
            for (uint32_t s = 0; s < m_SensorCount; ++s)
            {
                const uint8_t number = (uint8_t)s;
                QueueGet(tbRDM_PID_SENSOR_VALUE, &number, 1);
            }
            for (uint16_t pid : {tbRDM_PID_LAMP_HOURS, tbRDM_PID_LAMP_STRIKES, tbRDM_PID_DEVICE_HOURS,
                                 tbRDM_PID_DEVICE_POWER_CYCLES})
                get(pid);
        }
        get(tbRDM_PID_LOCK_STATE);
        break;
    }
    default: break;
    }
}
