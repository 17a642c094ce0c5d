#include <gtest/gtest.h>

#include "ProcessorLevel.h"

// The routines' tests lean on the cap to run each narrower path: it must hold and let go again.
TEST(ProcessorLevel, TheCapHoldsTheRoutinesAtOrBelowItsLevel)
{
    const KProcessorLevel detected = g_DetectedProcessorLevel();
    const KProcessorLevel levels[] = {KProcessorLevel::Sse2, KProcessorLevel::Avx2, KProcessorLevel::Avx512};
    for (KProcessorLevel cap : levels)
    {
        g_CapProcessorLevel(cap);
        EXPECT_EQ(g_ProcessorLevel(), detected < cap ? detected : cap) << "cap " << static_cast<int>(cap);
    }
    g_CapProcessorLevel(KProcessorLevel::Avx512);
    EXPECT_EQ(g_ProcessorLevel(), detected);
}
