#pragma once

#include "EngineApi.h"

// The widest vector instructions the pixel routines may use on this processor. Every level writes the
// same pixels; a wider one only takes more of them per step. SSE2 is the floor on both widths.
enum class KProcessorLevel
{
    Sse2   = 0,
    Avx2   = 1, // AVX2 with the operating system saving the 256-bit registers
    Avx512 = 2  // AVX-512 F, BW, VL and VBMI with the 512-bit and mask registers saved
};

// The level the routines use: what the processor and operating system offer, at most the cap.
ENGINE_API KProcessorLevel g_ProcessorLevel();

// What the processor and operating system offer, at most the process's TQ_PROCESSOR_LEVEL setting
// (read once), whatever the cap.
ENGINE_API KProcessorLevel g_DetectedProcessorLevel();

// Holds the routines at or below a level, so that tests can run every path this machine offers.
ENGINE_API void g_CapProcessorLevel(KProcessorLevel cap);
