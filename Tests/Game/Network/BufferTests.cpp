/*
 * Tests the network layer's pooled I/O buffers, its thread wrapper and its error texts. An
 * allocator hands out buffers, data is added at the end and consumed from the front, and Release
 * gives a buffer back to the pool. Misuse is reported by exceptions, which Thrown turns into text
 * so that a test can compare location and message in one line.
 */
#include <gtest/gtest.h>

#include "CException.h"
#include "CIOBufferAllocator.h"
#include "CManualResetEvent.h"
#include "CThread.h"
#include "CWin32Exception.h"

#include <winsock2.h>

#include <string>
#include <vector>

using Tessnet::Win32::CException;
using Tessnet::Win32::CIOBuffer;
using Tessnet::Win32::CThread;

namespace
{
// The location and message of what the call threw; empty when it threw nothing.
template <typename Call>
std::string Thrown(Call call)
{
    try
    {
        call();
    }
    catch (const CException& failure)
    {
        // Even with both parts empty the text holds ": ", so a caught exception never looks like
        // no exception.
        return std::string(failure.Where()) + ": " + failure.Message();
    }
    return std::string();
}
}

TEST(NetworkBuffer, AddsDataUpToItsCapacityAndNotAByteMore)
{
    CIOBuffer::Allocator allocator(8, 0);
    CIOBuffer* buffer = allocator.Allocate();
    EXPECT_EQ(8u, buffer->GetSize());
    EXPECT_EQ(0u, buffer->GetUsed());
    buffer->AddData("abc", 3);
    buffer->AddData("defgh", 5);
    EXPECT_EQ("abcdefgh", std::string(reinterpret_cast<char*>(buffer->GetBuffer()), buffer->GetUsed()));

    const std::string overflow = "CIOBuffer::AddData_CIOBuffer: Invalid data or buffer capacity exceeded";
    EXPECT_EQ(overflow, Thrown([&] { buffer->AddData("i", 1); }));
    EXPECT_EQ(8u, buffer->GetUsed());
    // Emptied first, so that the next refusal is due to the null pointer and not to a full buffer.
    buffer->Empty();
    EXPECT_EQ(overflow, Thrown([&] { buffer->AddData(nullptr, 1); }));
    EXPECT_EQ("", Thrown([&] { buffer->AddData(nullptr, 0); }));
    EXPECT_EQ(0u, buffer->GetUsed());
    buffer->Release();
}

// Asking for more than is there takes nothing: 7 of 6 bytes leaves all 6, then 2 leaves "cdef" and
// 4 leaves none.
TEST(NetworkBuffer, ConsumesFromTheFrontOrNotAtAll)
{
    CIOBuffer::Allocator allocator(16, 0);
    CIOBuffer* buffer = allocator.Allocate();
    buffer->AddData("abcdef", 6);
    buffer->Consume(7);
    EXPECT_EQ(6u, buffer->GetUsed());
    buffer->Consume(2);
    EXPECT_EQ("cdef", std::string(reinterpret_cast<char*>(buffer->GetBuffer()), buffer->GetUsed()));
    buffer->Consume(4);
    EXPECT_EQ(0u, buffer->GetUsed());
    buffer->Release();
}

TEST(NetworkBuffer, ASecondReleaseOfOneAllocationThrows)
{
    CIOBuffer::Allocator allocator(16, 0);
    CIOBuffer* buffer = allocator.Allocate();
    EXPECT_EQ("", Thrown([&] { buffer->Release(); }));
    EXPECT_EQ("CIOBuffer::Release(): m_ref is already zero", Thrown([&] { buffer->Release(); }));
    // One free buffer: the refused release did not put it into the pool a second time.
    EXPECT_EQ(1u, allocator.GetFreeCount());
}

TEST(NetworkBuffer, ThePoolKeepsAtMostItsLimitOfFreeBuffers)
{
    CIOBuffer::Allocator allocator(64, 32);
    std::vector<CIOBuffer*> taken;
    // One more than the limit of 32, so one of the 33 released buffers is not kept.
    for (int i = 0; i < 33; ++i)
        taken.push_back(allocator.Allocate());
    EXPECT_EQ(33u, allocator.GetActiveCount());
    for (CIOBuffer* buffer : taken)
        buffer->Release();
    EXPECT_EQ(0u, allocator.GetActiveCount());
    EXPECT_EQ(32u, allocator.GetFreeCount());

    // A free buffer comes back empty, and is not made anew.
    CIOBuffer* again = allocator.Allocate();
    EXPECT_EQ(0u, again->GetUsed());
    EXPECT_EQ(31u, allocator.GetFreeCount());
    // Written to before it goes back, so that the next Allocate would show bytes left over.
    again->AddData("x", 1);
    again->Release();
    EXPECT_EQ(0u, allocator.Allocate()->GetUsed());
    // What is still handed out dies with the allocator.
}

TEST(NetworkThread, StartsOnceAndWaitsOnlyWhenStarted)
{
    class Ends : public CThread
    {
    public:
        // The wait belongs here and not in a base destructor: by then ran would be gone while Run
        // may still use it.
        ~Ends() override { Wait(); }
        Tessnet::Win32::CManualResetEvent ran{false};

    protected:
        int Run() override
        {
            ran.Set();
            throw CException("Ends::Run()", "the thread's failure stays inside it");
        }
    };
    Ends neverStarted;
    EXPECT_EQ("", Thrown([&] { neverStarted.Wait(); }));

    Ends thread;
    thread.Start();
    // Run may have ended already, so the refusal cannot rest on the thread still being alive.
    EXPECT_EQ("CThread::Start(): Thread already running - you can only call Start() once!",
              Thrown([&] { thread.Start(); }));
    thread.Wait();
    EXPECT_TRUE(thread.ran.Wait(0));
}

TEST(NetworkErrors, CarryTheSystemsTextForTheirCode)
{
    Tessnet::Win32::CWin32Exception failure("Connect", WSAETIMEDOUT);
    EXPECT_STREQ("Connect", failure.Where());
    EXPECT_EQ(static_cast<unsigned long>(WSAETIMEDOUT), failure.GetError());
    const std::string text = failure.Message();
    EXPECT_FALSE(text.empty());
    EXPECT_NE('\n', text.back());
    // A code without a text still tells which it was.
    EXPECT_EQ("Windows Sockets error 10999", Tessnet::Win32::CWin32Exception::ErrorText(10999));
}
