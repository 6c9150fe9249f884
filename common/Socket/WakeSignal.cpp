/*
 * Wraps an eventfd as a wake descriptor: Notify adds 1 to its counter, which makes it readable,
 * and Drain reads the counter back to zero.
 */
#include "common/Socket/WakeSignal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// eventfd returns -1 on failure, which Notify, Drain and the destructor all test.
tbWakeDescriptor::tbWakeDescriptor() : m_Descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

tbWakeDescriptor::~tbWakeDescriptor()
{
    if (m_Descriptor >= 0)
        close(m_Descriptor);
}

void tbWakeDescriptor::Notify()
{
    if (m_Descriptor < 0)
        return;
    const uint64_t one = 1;
    // Fails only when the counter is full, and then it is readable anyway.
    while (write(m_Descriptor, &one, sizeof(one)) < 0 && errno == EINTR)
    {
    }
}

void tbWakeDescriptor::Drain()
{
    if (m_Descriptor < 0)
        return;
    uint64_t count = 0;
    // In the default non-semaphore mode a single read resets the counter to zero, however many
    // notifications came. Because the descriptor is non-blocking, reading an empty counter fails
    // at once instead of waiting.
    while (read(m_Descriptor, &count, sizeof(count)) < 0 && errno == EINTR)
    {
    }
}
