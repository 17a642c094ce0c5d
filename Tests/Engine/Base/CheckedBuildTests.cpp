#include <gtest/gtest.h>

#include "TestSupport.h"

// Runs only in a child: an index past the end of an array.
TQ_CHILD_TEST(CheckedBuildChild, IndexesPastTheEnd)
{
    volatile int index = 4;
    int values[4] = {};
    values[index] = 1;
    EXPECT_EQ(values[0], 0);
}

TEST(CheckedBuild, BadIndexEndsTheProgramAtOnce)
{
#ifdef TQ_CHECKED_BUILD
    tq::ChildResult child = tq::RunChild("CheckedBuildChild.IndexesPastTheEnd", {}, 30000);
    EXPECT_FALSE(child.timedOut) << "a crash waited for someone";
    EXPECT_NE(child.exitCode, 0u);
#else
    GTEST_SKIP() << "only the checked build traps bad indexes";
#endif
}
