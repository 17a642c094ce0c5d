#pragma once

// Milliseconds per step of the sliding windows (50 until set).
extern unsigned g_nShowAnimateInterval;

// At least 10 ms.
void g_SetShowAnimateInterval(unsigned nMilliseconds);
