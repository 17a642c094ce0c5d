/*
 * Two threads read one set of packaged elements, each through its own KPakFile objects, while the
 * main thread looks up names in the shared list. ReadAll walks the set forwards in one thread and
 * backwards in the other, and failures from all three threads go into one atomic counter. The test
 * passes if that counter is still zero once both threads have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "KPakFile.h"
#include "PackageFixture.h"
#include "TestSupport.h"

namespace
{
struct Expected
{
    std::string name;
    std::string bytes;
};

// More elements than the cache holds, so that the threads evict each other's elements while they
// read them.
std::vector<Expected> ThreadSet()
{
    std::vector<Expected> set;
    // These 25 elements, the six samples and the shared text make 32 in all.
    for (int n = 1; n <= 25; ++n)
        set.push_back({"\\cache\\e" + std::to_string(n) + ".txt", "element " + std::to_string(n) + "\n"});
    for (const char* sample : {"one", "text", "random", "mixed", "mixed-small", "zeros"})
        set.push_back({std::string("\\samples\\") + sample, tq::ReadWholeFile(FixturePath("raw\\samples\\") + sample)});
    set.push_back({"\\shared.txt", "package 0\r\n"});
    return set;
}

// Reads every element in pieces of a few sizes, seeking back and forth, and counts the elements
// whose bytes came out wrong.
void ReadAll(const std::vector<Expected>& set, bool backwards, int rounds, std::atomic<int>* wrong)
{
    for (int round = 0; round < rounds; ++round)
    {
        for (size_t i = 0; i < set.size(); ++i)
        {
            // With 32 elements the backward thread starts at index 31, so the two threads cross in
            // the middle of each round.
            const Expected& expected = set[backwards ? set.size() - 1 - i : i];
            KPakFile file;
            if (!file.Open(expected.name.c_str()) || !file.IsFileInPak() || file.Size() != expected.bytes.size())
            {
                ++*wrong;
                continue;
            }
            // Piece sizes vary by round and element but repeat from run to run, from 1 to 70000
            // bytes. In round 0, element 0 is read byte by byte and element 1 in pieces of 34730.
            const unsigned long piece = 1 + (round * 7919 + static_cast<unsigned long>(i) * 104729) % 70000;
            std::string bytes(expected.bytes.size(), '\0');
            unsigned long done = 0;
            while (done < bytes.size())
            {
                const unsigned long count = file.Read(&bytes[done], piece);
                if (count == 0)
                    break;
                done += count;
            }
            file.Seek(0, 0);
            char first = 0;
            // Rereading the first byte shows that seeking back works after a full read. The done
            // test skips this for an empty element, which has no first byte.
            if (done != bytes.size() || bytes != expected.bytes || (done && (file.Read(&first, 1) != 1 || first != bytes[0])))
                ++*wrong;
        }
    }
}
}

TEST_F(PackageTest, TwoThreadsReadTheSamePackagesAtOnce)
{
    const std::vector<Expected> set = ThreadSet();
    // Asserted before the threads start: a return while a std::thread is still joinable would end
    // the whole program.
    ASSERT_TRUE(OpenList("\\threads.ini"));
    std::atomic<int> wrong{0};
    // A std::thread copies its arguments, so cref is needed to share the set. The set and the
    // counter must outlive both threads, which the joins below ensure.
    std::thread first(ReadAll, std::cref(set), false, 6, &wrong);
    std::thread second(ReadAll, std::cref(set), true, 6, &wrong);
    // The main thread looks names up meanwhile.
    for (int i = 0; i < 2000; ++i)
    {
        XPackElemFileRef ref = {};
        if (!m_List.FindElemFile(set[i % set.size()].name.c_str(), ref))
            ++wrong;
    }
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}
