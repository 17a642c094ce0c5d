#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ChildTest.h"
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

// A process started with the setting: its level lies between TQ_TEST_LEVEL_AT_LEAST and the
// setting's, and the tests' cap cannot lift it.
TQ_CHILD_TEST(ProcessorLevelChild, HeldBySetting)
{
    const std::string setting = std::getenv("TQ_PROCESSOR_LEVEL");
    const int highest = setting == "sse2" ? 0 : 1;
    const int least   = std::atoi(std::getenv("TQ_TEST_LEVEL_AT_LEAST"));
    g_CapProcessorLevel(KProcessorLevel::Avx512);
    EXPECT_LE(static_cast<int>(g_ProcessorLevel()), highest);
    EXPECT_GE(static_cast<int>(g_ProcessorLevel()), least);
    EXPECT_EQ(g_DetectedProcessorLevel(), g_ProcessorLevel());
}

// The setting holds a whole process at SSE2 or AVX2, so that a machine with wider registers runs
// the paths of machines without them; where the processor offers less it stays at that.
TEST(ProcessorLevel, TheSettingHoldsTheProcessAtItsLevel)
{
    const int offered = static_cast<int>(g_DetectedProcessorLevel());
    const struct
    {
        const char* setting;
        int         least;
    } cases[] = {{"sse2", 0}, {"avx2", offered < 1 ? offered : 1}};
    for (const auto& c : cases)
    {
        const tq::ChildResult child = tq::RunChild(
            "ProcessorLevelChild.HeldBySetting",
            {{"TQ_PROCESSOR_LEVEL", c.setting}, {"TQ_TEST_LEVEL_AT_LEAST", std::to_string(c.least)}});
        EXPECT_EQ(child.exitCode, 0u) << c.setting;
    }
}
