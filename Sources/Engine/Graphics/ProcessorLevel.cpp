#include "ProcessorLevel.h"

#include "EngineSettings.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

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

// The level the process setting allows; the core builds on the build machine too, so it reads the
// environment through the C library rather than the engine's Windows reader.
KProcessorLevel SettingCap()
{
    const char* pszValue = std::getenv(kSettingProcessorLevel);
    if (pszValue && strcmp(pszValue, "sse2") == 0)
        return KProcessorLevel::Sse2;
    if (pszValue && strcmp(pszValue, "avx2") == 0)
        return KProcessorLevel::Avx2;
    return KProcessorLevel::Avx512;
}

KProcessorLevel Offered()
{
    const KProcessorLevel detected = Detect();
    const KProcessorLevel allowed  = SettingCap();
    return detected < allowed ? detected : allowed;
}

std::atomic<int> s_nCap{static_cast<int>(KProcessorLevel::Avx512)};
}

KProcessorLevel g_DetectedProcessorLevel()
{
    static const KProcessorLevel s_Detected = Offered();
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
