#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Child tests run only in a process that RunChild starts for one of them, by name: a normal run
// neither runs nor lists them. They check what needs a process of its own (settings read once, a
// crash, a library that stays loaded).
#define TQ_CHILD_TEST(suite, name) TQ_CHILD_TEST_IMPL_(suite, name, ::testing::Test)
#define TQ_CHILD_TEST_F(fixture, name) TQ_CHILD_TEST_IMPL_(fixture, name, fixture)

namespace tq
{
struct ChildResult
{
    unsigned long exitCode;    // 0 only when exactly the named child test ran and passed
    unsigned long processId;
    bool timedOut;
    bool started;              // the named child test began to run
};

// Runs this test program again for the named child test ("Suite.Name"), with extra environment
// variables, and waits for it. A child that never began its test (no child test of that name, a
// program that did not start) fails the calling test.
ChildResult RunChild(const std::string& test,
                     const std::vector<std::pair<std::string, std::string>>& environment = {},
                     unsigned long timeoutMs = 60000);
// The same with another copy of the program, started in the given current folder.
ChildResult RunChildIn(const std::string& program, const std::string& folder, const std::string& test,
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       unsigned long timeoutMs = 60000);

// This process's environment block with the given variables set or replaced, for a program that a
// test starts (CreateProcess).
std::string ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& environment);

// The test main's part: in a child process, registers and runs the one child test asked for and
// returns the process's exit code; -1 in a normal run.
int RunChildTestIfAsked();

int AddChildTest(const char* suite, const char* name, std::function<void()> registration);
}

#define TQ_CHILD_TEST_CLASS_(suite, name) suite##_##name##_ChildTest

#define TQ_CHILD_TEST_IMPL_(suite, name, parent)                                                          \
    class TQ_CHILD_TEST_CLASS_(suite, name) : public parent                                               \
    {                                                                                                     \
    public:                                                                                               \
        void TestBody() override;                                                                         \
    };                                                                                                    \
    static const int tq_child_test_##suite##_##name = ::tq::AddChildTest(#suite, #name, [] {              \
        ::testing::RegisterTest(#suite, #name, nullptr, nullptr, __FILE__, __LINE__,                      \
                                []() -> parent* { return new TQ_CHILD_TEST_CLASS_(suite, name); });       \
    });                                                                                                   \
    void TQ_CHILD_TEST_CLASS_(suite, name)::TestBody()
