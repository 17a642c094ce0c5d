/*
 * Starts child tests by name in their own processes and checks what the parent learns from them: a
 * passing child, a failing one, and a name that no child test has.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "TestSupport.h"

// The child runs of the test kit: a parent learns whether exactly its child test ran, and passed.
TQ_CHILD_TEST(ChildRunChild, Passes)
{
    SUCCEED();
}

TQ_CHILD_TEST(ChildRunChild, Fails)
{
    ADD_FAILURE() << "the failure this child is for";
}

namespace
{
// Kept at file scope so that the result can still be checked after the expected failure has been
// caught.
tq::ChildResult s_child;

void RunUnknownChild()
{
    s_child = tq::RunChild("ChildRunChild.Renamed");
}
}

TEST(ChildRun, APassingChildEndsWithZero)
{
    const tq::ChildResult child = tq::RunChild("ChildRunChild.Passes");
    EXPECT_TRUE(child.started);
    EXPECT_EQ(child.exitCode, 0u);
}

TEST(ChildRun, AFailingChildEndsWithAnotherCode)
{
    const tq::ChildResult child = tq::RunChild("ChildRunChild.Fails");
    EXPECT_TRUE(child.started);
    EXPECT_NE(child.exitCode, 0u);
}

TEST(ChildRun, AChildOfNoKnownNameFailsItsParent)
{
    EXPECT_NONFATAL_FAILURE(RunUnknownChild(), "the child test ChildRunChild.Renamed did not run");
    EXPECT_FALSE(s_child.started);
    EXPECT_NE(s_child.exitCode, 0u);
}
