#pragma once
// The main timer's clock: local time in ms. Tests put their own, so the
// timer's rests and wakes run under a test's clock.
#include <cstdint>
#include <functional>

extern std::function<uint32_t()> g_MainTimerClock;
uint32_t tbLocalClockMs();
