#include <gtest/gtest.h>

#include <string>

#include "PackageFixture.h"

namespace
{
std::string CacheName(int n)
{
    return "\\cache\\e" + std::to_string(n) + ".txt";
}

// The element cache is shared by all packages and emptied when they close; each test starts with
// none open, so slots count from 0.
class ElementCacheTest : public PackageTest
{
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        ASSERT_TRUE(OpenList("\\cache.ini"));
    }

    // Reads element n whole and tells the cache slot that now holds it.
    int Read(int n)
    {
        XPackElemFileRef ref = {};
        EXPECT_TRUE(m_List.FindElemFile(CacheName(n).c_str(), ref)) << n;
        char text[32] = {};
        EXPECT_EQ(m_List.ElemFileRead(ref, text, sizeof(text) - 1), n > 9 ? 11u : 10u) << n;
        EXPECT_EQ(std::string(text), "element " + std::to_string(n) + "\n");
        return ref.nCacheIndex;
    }

    // The slot of element n when it is cached (which counts as a use), else -1.
    int Slot(int n)
    {
        XPackElemFileRef ref = {};
        EXPECT_TRUE(m_List.FindElemFile(CacheName(n).c_str(), ref)) << n;
        return ref.nCacheIndex;
    }
};
}

TEST_F(ElementCacheTest, TheTwentyFirstElementTakesSlotZeroAndUsedElementsOutliveTheOthers)
{
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(Read(n), n - 1);
    // All ages are equal until the first eviction: using element 1 again does not save it.
    EXPECT_EQ(Read(1), 0);
    EXPECT_EQ(Read(21), 0);
    EXPECT_EQ(Slot(1), -1);

    // Used since the eviction: element 5 stays, element 2 (slot 1) goes.
    EXPECT_EQ(Read(5), 4);
    EXPECT_EQ(Read(22), 1);
    EXPECT_EQ(Slot(2), -1);
    EXPECT_EQ(Slot(5), 4);
    EXPECT_EQ(Slot(21), 0);
    EXPECT_EQ(Slot(22), 1);
    // Elements 21, 22 and 5 were all used since; element 3 goes.
    EXPECT_EQ(Read(23), 2);
    EXPECT_EQ(Slot(3), -1);
    for (int n : {4, 6, 20})
        EXPECT_EQ(Slot(n), n - 1);
    // An evicted element is decoded again on its next read.
    EXPECT_GE(Read(1), 0);
}

TEST_F(ElementCacheTest, ClosingThePackagesEmptiesTheCache)
{
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(Read(n), n - 1);
    XPackElemFileRef ref = {};
    ASSERT_TRUE(m_List.FindElemFile(CacheName(2).c_str(), ref));
    ref.nOffset = 5;
    ASSERT_TRUE(m_List.FindElemFile(CacheName(2).c_str(), ref));
    EXPECT_EQ(ref.nOffset, 0) << "a cache hit starts at the beginning";

    ASSERT_TRUE(OpenList("\\cache.ini"));
    EXPECT_EQ(Slot(1), -1);
    EXPECT_EQ(Read(3), 0);
}
