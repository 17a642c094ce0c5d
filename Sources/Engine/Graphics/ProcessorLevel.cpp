#include "ProcessorLevel.h"

#include <atomic>

namespace
{
KProcessorLevel Detect()
{
#if defined(__i386__) || defined(__x86_64__)
    // The compiler's own detection also checks that the operating system saves the wide registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"))
        return KProcessorLevel::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return KProcessorLevel::Avx2;
#endif
    return KProcessorLevel::Sse2;
}

std::atomic<int> s_nCap{static_cast<int>(KProcessorLevel::Avx512)};
}

KProcessorLevel g_DetectedProcessorLevel()
{
    static const KProcessorLevel s_Detected = Detect();
    return s_Detected;
}

KProcessorLevel g_ProcessorLevel()
{
    const int detected = static_cast<int>(g_DetectedProcessorLevel());
    const int cap      = s_nCap.load(std::memory_order_relaxed);
    return static_cast<KProcessorLevel>(detected < cap ? detected : cap);
}

void g_CapProcessorLevel(KProcessorLevel cap)
{
    s_nCap.store(static_cast<int>(cap), std::memory_order_relaxed);
}
