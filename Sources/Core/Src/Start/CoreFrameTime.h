#pragma once

// The frame time: the multimedia timer's milliseconds, taken once per core frame, which the scene
// and NPC drawing read to time their animations.

// The clock the frame time is read from (the multimedia timer); tests put their own clock here.
extern unsigned (*g_pfnFrameClock)();

// Reads the clock, keeps it as the frame time and returns it.
unsigned g_UpdateFrameTime();
// The frame time kept by the last update; 0 before the first.
unsigned g_GetFrameTime();

// Advances *pnFrame by the whole intervals that passed between *puLastTime and the frame time,
// moving *puLastTime on by as many intervals. Reaching nFrameCount wraps to frame 0 with
// *puLastTime set to the frame time. Nothing happens for nFrameCount <= 1 or uInterval 0.
void g_AdvanceFrameCounter(int* pnFrame, int nFrameCount, unsigned uInterval, unsigned* puLastTime);
