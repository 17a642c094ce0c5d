/*
 * Checks the random generator by exact numbers: from a given seed, a draw must return a known
 * result and leave a known seed. ExpectDraws seeds once and walks a list, so each draw starts from
 * the seed the one before it left. The seed set at load can be seen only before anything reseeds,
 * so that check runs in a child process.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Random.h"
#include "TestSupport.h"

namespace
{
struct Draw
{
    unsigned int range;
    unsigned int result;
    unsigned int seed;   // after the draw
};

void ExpectDraws(unsigned int seed, const std::vector<Draw>& draws)
{
    g_RandomSeed(seed);
    for (size_t i = 0; i < draws.size(); ++i)
    {
        EXPECT_EQ(g_Random(draws[i].range), draws[i].result) << "seed " << seed << ", draw " << i;
        EXPECT_EQ(g_GetRandomSeed(), draws[i].seed) << "seed " << seed << ", draw " << i;
    }
}
}

// The tests reseed the one generator of the process, and put its seed back afterwards.
class Random : public testing::Test
{
protected:
    void SetUp() override { m_uSeed = g_GetRandomSeed(); }
    void TearDown() override { g_RandomSeed(m_uSeed); }

private:
    unsigned int m_uSeed = 0;
};

TQ_CHILD_TEST(RandomChild, SeedIs42AtLoad)
{
    EXPECT_EQ(g_GetRandomSeed(), 42u);
    // The seed moves first, then the new one is scaled: 1000 * 52439 / 139968 = 374.
    EXPECT_EQ(g_Random(1000), 374u);
    EXPECT_EQ(g_GetRandomSeed(), 52439u);
}

TEST_F(Random, FreshProcessStartsFromSeed42)
{
    EXPECT_EQ(tq::RunChild("RandomChild.SeedIs42AtLoad").exitCode, 0u);
}

TEST_F(Random, SeededSequences)
{
    ExpectDraws(0, {{100, 21, 29573}});
    // A range of 0 returns 0 and leaves the seed alone, while a range of 1 returns 0 but moves it.
    ExpectDraws(42, {{1000, 374, 52439}, {100000, 11531, 102040}, {1, 0, 89085}, {50, 39, 111062}, {0, 0, 111062}, {7, 3, 75379}});
    // The product of range and seed wraps at 32 bits.
    ExpectDraws(42, {{100000, 6779, 52439}});
    ExpectDraws(139967, {{10, 1, 25696}, {10, 9, 135717}, {10, 4, 64670}});
    // 30685 is the largest range whose product with the top seed, 139967, fits 32 bits.
    ExpectDraws(12345, {{30685, 4841, 22082}, {30686, 26536, 121039}, {4294967295u, 30684, 125040}, {2, 1, 100469}});
}

TEST_F(Random, SeedIsTakenModulo139968)
{
    g_RandomSeed(139968 + 7);
    EXPECT_EQ(g_GetRandomSeed(), 7u);
    g_RandomSeed(0xFFFFFFFF);
    EXPECT_EQ(g_GetRandomSeed(), 0xFFFFFFFFu % 139968);
}

TEST_F(Random, SmallRangesStayInRange)
{
    g_RandomSeed(1);
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_EQ(g_Random(1), 0u);
        EXPECT_LT(g_Random(30685), 30685u);
        ASSERT_LT(g_GetRandomSeed(), 139968u);
    }
}
