#pragma once

// The UI clock: milliseconds sampled once per main-loop pass, so that everything painted or ticked
// in one pass sees the same time and the many timed windows do not each ask the system.

// The system tick count, stored as the UI clock and returned.
unsigned int g_UpdateUiTickCount();
unsigned int g_GetUiTickCount();
// 1 when at least uInterval has passed since *puLast, which then grows by one interval, so that
// repeated calls catch up one interval each; else 0.
int          g_CheckInterval(unsigned int uInterval, unsigned int* puLast);

// Where the UI clock is sampled from (GetTickCount).
extern unsigned int (*g_pfnUiClock)();
