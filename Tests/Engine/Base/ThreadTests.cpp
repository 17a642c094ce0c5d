/*
 * Checks threads, events, mutexes and timers with real threads and real time. A pair of events
 * holds a worker at a known point, so that its state can be examined while it surely runs. The
 * mutex test provokes lost updates, and the timer tests use lower bounds or compare two timers,
 * since a busy machine may make any sleep longer.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "KAutoMutex.h"
#include "KEvent.h"
#include "KMutex.h"
#include "KThread.h"
#include "KTimer.h"

namespace
{
// The worker signals started once its fields are filled in, then waits until the test signals
// release. A test must release it before waiting for its exit.
struct Gate
{
    KEvent started;
    KEvent release;
    std::atomic<int> runs{0};
    std::atomic<DWORD> threadId{0};
};

void WaitAtGate(void* argument)
{
    Gate* gate = static_cast<Gate*>(argument);
    gate->threadId = GetCurrentThreadId();
    ++gate->runs;
    gate->started.Signal();
    gate->release.Wait();
}
}

TEST(Thread, RunsOnAnotherThreadAndRefusesASecondWhileRunning)
{
    Gate gate;
    KThread thread;
    EXPECT_EQ(thread.IsRunning(), 0);
    ASSERT_EQ(thread.Create(&WaitAtGate, &gate), 1);
    // The time limit turns a thread that never starts into a failed test instead of a hang.
    ASSERT_TRUE(gate.started.TimedWait(10000));
    EXPECT_NE(gate.threadId.load(), GetCurrentThreadId());
    EXPECT_EQ(thread.IsRunning(), 1);
    // The refused call must not run the function either: the count of runs is 2 at the end, one
    // for each Create that succeeded.
    EXPECT_EQ(thread.Create(&WaitAtGate, &gate), 0);

    gate.release.Signal();
    thread.WaitForExit();
    EXPECT_EQ(thread.IsRunning(), 0);

    // The gate can be used again because each signal was used up by the wait it ended.
    ASSERT_EQ(thread.Create(&WaitAtGate, &gate), 1);
    ASSERT_TRUE(gate.started.TimedWait(10000));
    gate.release.Signal();
    thread.WaitForExit();
    EXPECT_EQ(gate.runs.load(), 2);
}

TEST(Thread, PriorityIsReadBack)
{
    Gate gate;
    KThread thread;
    ASSERT_EQ(thread.Create(&WaitAtGate, &gate), 1);
    ASSERT_TRUE(gate.started.TimedWait(10000));
    // The worker is still held at the gate, so there is a live thread whose priority can be set
    // and read.
    EXPECT_NE(thread.SetPriority(THREAD_PRIORITY_BELOW_NORMAL), 0);
    EXPECT_EQ(thread.GetPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    gate.release.Signal();
    thread.WaitForExit();
}

TEST(Event, TimedWaitResetsAutomatically)
{
    KEvent event;
    EXPECT_FALSE(event.TimedWait(0));
    event.Signal();
    // The successful wait uses up the signal, so the same wait fails right after it.
    EXPECT_TRUE(event.TimedWait(0));
    EXPECT_FALSE(event.TimedWait(0));
}

namespace
{
struct Counter
{
    KMutex mutex;
    long value = 0;
};

void AddManyTimes(void* argument)
{
    Counter* counter = static_cast<Counter*>(argument);
    for (int i = 0; i < 20000; ++i)
    {
        KAutoMutex hold(&counter->mutex);
        long seen = counter->value;
        // Gives up the processor between the read and the write, once in 256 rounds. Without the
        // lock another thread could read the same value here, and one of the two additions would
        // be lost.
        if ((i & 255) == 0)
            Sleep(0);
        counter->value = seen + 1;
    }
}
}

TEST(Mutex, SerialisesThreadsAndIsRecursive)
{
    Counter counter;
    KThread threads[4];
    for (KThread& thread : threads)
        ASSERT_EQ(thread.Create(&AddManyTimes, &counter), 1);
    for (KThread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(counter.value, 4 * 20000);

    counter.mutex.Lock();
    {
        // Locks a mutex this thread already holds; one that is not recursive would block here for
        // good.
        KAutoMutex again(&counter.mutex);
    }
    counter.mutex.Unlock();
    // A null mutex is accepted: there is nothing to lock here or to unlock at the end of the test.
    KAutoMutex none(nullptr);
}

TEST(Timer, PassedZeroAlwaysPassesAndLongerWaits)
{
    KTimer timer;
    timer.Start();
    EXPECT_EQ(timer.Passed(0), 1);
    EXPECT_EQ(timer.Passed(0), 1);
    EXPECT_EQ(timer.Passed(60000), 0);
    Sleep(30);
    // The bound is a little below the 30 ms slept, to allow for the coarse steps of the clock.
    EXPECT_GE(timer.GetElapse(), 25u);
    // Passed starts the timer again: what it measures next lies inside what a timer started just
    // before the call measures, however long the machine takes between the calls.
    KTimer bracket;
    bracket.Start();
    EXPECT_EQ(timer.Passed(20), 1);
    const unsigned long sincePassed = timer.GetElapse();
    EXPECT_LE(sincePassed, bracket.GetElapse());
}

TEST(Timer, IntervalIsFromStartToStop)
{
    KTimer timer;
    timer.Start();
    Sleep(40);
    timer.Stop();
    Sleep(40);
    EXPECT_GE(timer.GetInterval(), 35u);
    // The second sleep comes after Stop, so it lengthens the elapsed time but not the interval.
    EXPECT_LT(timer.GetInterval(), timer.GetElapse());
}

TEST(Timer, FramesPerSecondReportedOnceASecond)
{
    KTimer timer;
    KTimer clock;
    timer.Start();
    clock.Start();
    int fps = -1, reports = 0, frames = 0;
    while (reports == 0)
    {
        Sleep(10);
        ++frames;
        reports += timer.GetFPS(&fps);
    }
    // The reporting call itself is not counted, and it comes once a second has passed, however
    // few frames a busy machine let through in it.
    EXPECT_EQ(fps, frames - 1);
    EXPECT_GE(clock.GetElapse(), 1000u);
    // The report began a new second, so a call right after it has nothing to report.
    EXPECT_EQ(timer.GetFPS(&fps), 0);
}
