/*
 * Checks the memory layer from the bottom up: plain allocation and block functions, the two buffer
 * holders, the manager with its size classes and guards, and the chunked stack. Much of the
 * behaviour is seen indirectly, through distances between returned addresses, reuse of a freed
 * address, and the text of message boxes or debug lines. Captures are set up before the calls they
 * watch, and the leak test lets its manager go out of scope while the capture is still alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KMemClass.h"
#include "KMemClass1.h"
#include "KMemManager.h"
#include "KMemStack.h"
#include "MemoryFunctions.h"
#include "TestSupport.h"

TEST(MemBase, AllocRefusesZeroAndHugeSizes)
{
    tq::DebugLogCapture log;
    // A size of zero is refused silently, so the only line logged comes from the huge request. The
    // limit itself, 0x4000000, is still granted.
    EXPECT_EQ(g_MemAlloc(0), nullptr);
    EXPECT_EQ(g_MemAlloc(0x4000001), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "[MEM][ERROR] huge alloc size=67108865");
    void* largest = g_MemAlloc(0x4000000);
    EXPECT_NE(largest, nullptr);
    g_MemFree(largest);
    g_MemFree(nullptr);
}

TEST(MemBase, FillCompareAndXor)
{
    unsigned char bytes[8];
    // The type of the value picks the overload, and the count is in units of that type: 8 bytes,
    // then 2 shorts over bytes 0 to 3, then 1 long over bytes 4 to 7. The expected bytes are
    // little-endian.
    g_MemFill(bytes, 8, static_cast<unsigned char>(0xAB));
    g_MemFill(bytes, 2, static_cast<unsigned short>(0x1234));
    g_MemFill(bytes + 4, 1, static_cast<unsigned long>(0x89ABCDEF));
    const unsigned char filled[8] = {0x34, 0x12, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89};
    EXPECT_EQ(memcmp(bytes, filled, 8), 0);

    // The result is 1 for equal, the reverse of memcmp, and a length of 0 counts as equal.
    EXPECT_EQ(g_MemComp(bytes, filled, 8), 1);
    EXPECT_EQ(g_MemComp("a", "b", 0), 1);
    EXPECT_EQ(g_MemComp("ab", "ac", 2), 0);

    unsigned char seven[7] = {1, 2, 3, 4, 5, 6, 7};
    // Only whole groups of 4 bytes are changed: of 7 bytes the last three stay as they were, and
    // of 3 bytes none changes.
    g_MemXore(seven, 7, 0xFFFFFFFF);
    const unsigned char xored[7] = {0xFE, 0xFD, 0xFC, 0xFB, 5, 6, 7};
    EXPECT_EQ(memcmp(seven, xored, 7), 0);
    unsigned char three[3] = {1, 2, 3};
    g_MemXore(three, 3, 0xFFFFFFFF);
    EXPECT_EQ(three[0], 1);
}

TEST(MemClass, SameSizeKeepsContentsOtherSizeReallocates)
{
    KMemClass buffer;
    char* first = static_cast<char*>(buffer.Alloc(16));
    ASSERT_NE(first, nullptr);
    strcpy(first, "kept");
    EXPECT_EQ(buffer.Alloc(16), first);
    EXPECT_STREQ(static_cast<char*>(buffer.GetMemPtr()), "kept");
    ASSERT_NE(buffer.Alloc(32), nullptr);
    EXPECT_EQ(buffer.GetMemLen(), 32u);
    buffer.Fill(static_cast<unsigned long>(0x01020304));
    // Byte 31 is the top byte of the last little-endian word, so it shows that the fill reached
    // the end of the block.
    EXPECT_EQ(static_cast<unsigned char*>(buffer.GetMemPtr())[31], 1);
    EXPECT_EQ(buffer.Alloc(0), nullptr);
    EXPECT_EQ(buffer.GetMemLen(), 0u);
}

TEST(MemClass1, FreeCannotReleaseTwice)
{
    KMemClass1 holder;
    ASSERT_NE(holder.Alloc(8), nullptr);
    EXPECT_EQ(holder.GetMemLen(), 8u);
    // The pointer is cleared by the first Free, which leaves the second nothing to release.
    holder.Free();
    EXPECT_EQ(holder.GetMemPtr(), nullptr);
    holder.Free();
}

TEST(MemManager, SizeClassesAndLargeBlocks)
{
    KMemManager manager;
    // Blocks of one class come from one chunk in address order; the stride shows the class.
    const struct
    {
        int size;
        // Each stride is a class size of 16, 32, 128, 512 or 1024 plus 24 bytes. A size equal to a
        // class moves up to the next, so 16 gets 56, except that 1024 stays in the last class.
        ptrdiff_t stride;
    } cases[] = {{0, 40}, {15, 40}, {16, 56}, {31, 56}, {100, 152}, {511, 536}, {512, 1048}, {1024, 1048}};
    for (const auto& c : cases)
    {
        // A new manager for each case has no freed blocks to hand out, so the two blocks are
        // neighbours.
        KMemManager fresh;
        char* a = static_cast<char*>(fresh.Malloc(c.size));
        char* b = static_cast<char*>(fresh.Malloc(c.size));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(b - a, c.stride) << "size " << c.size;
        fresh.Free(a);
        fresh.Free(b);
    }

    tq::DebugLogCapture log;
    // One byte more than the largest class. Writing the full size and freeing it without a report
    // shows that the guards lie outside the caller's bytes.
    void* large = manager.Malloc(1025);
    ASSERT_NE(large, nullptr);
    memset(large, 0x5A, 1025);
    manager.Free(large);
    EXPECT_TRUE(tq::TakeShownBoxes().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MemManager, FreedBlockIsReusedFirst)
{
    KMemManager manager;
    void* a = manager.Malloc(40);
    void* b = manager.Malloc(40);
    manager.Free(a);
    // The freed block comes back at once; b is still in use and must not be given out again.
    EXPECT_EQ(manager.Malloc(40), a);
    EXPECT_NE(manager.Malloc(40), b);
    unsigned char* zeroed = static_cast<unsigned char*>(manager.Calloc(20));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(zeroed[i], 0);
}

TEST(MemManager, DamagedGuardIsReportedAndTheBlockNotReused)
{
    KMemManager manager;
    tq::TakeShownBoxes();
    char* tail = static_cast<char*>(manager.Malloc(10));
    tail[10] = 0;   // one byte past the end, on the tail guard
    manager.Free(tail);
    char* head = static_cast<char*>(manager.Malloc(10));
    head[-1] = 0;   // on the head guard
    manager.Free(head);
    auto boxes = tq::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The report names the size asked for, 10, not the size of its class.
    EXPECT_EQ(boxes[0].text, "Memory Corrupted : Size = 10");
    EXPECT_EQ(boxes[0].caption, "ERROR");

    // A freed block would be handed out first, so a different address shows that neither damaged
    // block went back to the free list.
    void* next = manager.Malloc(10);
    EXPECT_NE(next, tail);
    EXPECT_NE(next, head);
}

TEST(MemManager, SecondFreeOfABlockLeavesTheFreeListSound)
{
    KMemManager manager;
    void* a = manager.Malloc(8);
    manager.Free(a);
    // If this put the block on the free list twice, both requests below would get the same address
    // and two owners would share it.
    manager.Free(a);
    void* first = manager.Malloc(8);
    void* second = manager.Malloc(8);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    EXPECT_TRUE(tq::TakeShownBoxes().empty());
}

TEST(MemManager, ReportsEachLeakWhenDestroyed)
{
    tq::DebugLogCapture log;
    {
        KMemManager manager;
        manager.Malloc(24);
        // Freed before the manager goes, so of three blocks only two are reported.
        manager.Free(manager.Malloc(100));
        manager.Malloc(2000);
    }
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "KMemManager::Leak Detected, Size = 24");
    EXPECT_EQ(lines[1], "KMemManager::Leak Detected, Size = 2000");
}

TEST(MemManager, FreeOfNullIsLogged)
{
    tq::DebugLogCapture log;
    g_MemManager.Free(nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "KMemManager::Free(p); p = NULL!");
}

TEST(MemStack, ChunksGrowForLargePushesAndStopAtTwenty)
{
    KMemStack stack;
    EXPECT_EQ(stack.Push(0), nullptr);
    char* big = static_cast<char*>(stack.Push(0x40000));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(stack.GetStackSize(), 0x40000);
    char* small = static_cast<char*>(stack.Push(16));
    ASSERT_NE(small, nullptr);
    // The big push filled its own chunk, so the small one starts a default-size chunk.
    EXPECT_EQ(stack.GetStackSize(), 0x30000 + 16);
    char* adjacent = static_cast<char*>(stack.Push(5));
    EXPECT_EQ(adjacent, small + 16);

    tq::DebugLogCapture log;
    // With chunks of 64 bytes each push of 64 fills one chunk. Twenty pushes use up the chunks,
    // and even a single byte then needs a twenty-first and fails.
    stack.Init(64);
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(stack.Push(64), nullptr) << i;
    EXPECT_EQ(stack.Push(1), nullptr);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back(), "[MEMSTACK][ERROR] chunk overflow top=20 max=20");
}

TEST(MemStack, RefusesInvalidChunkSizes)
{
    tq::DebugLogCapture log;
    KMemStack stack;
    // Init itself reports nothing; the size is judged when a chunk is allocated. 0x1000001 is
    // refused, while 0x200000 is logged as large but still granted.
    stack.Init(0x1000001);
    EXPECT_EQ(stack.AllocNewChunk(), 0);
    stack.Init(0x200000);
    EXPECT_NE(stack.Push(1), nullptr);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[MEMSTACK][ERROR] invalid chunk size=16777217 top=0");
    EXPECT_EQ(lines[1], "[MEMSTACK] large chunk alloc size=2097152 top=0");
}
